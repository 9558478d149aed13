#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include "app/library/integrity_check.h"
#include "db_helpers.h"
#include "library/database.h"
#include "library/file_check.h"
#include "support/process.h"
#include "support/test_dirs.h"

namespace melvo::app {
namespace {

namespace fs = std::filesystem;
using test::dirs;

library::LibraryConnection library_with_rows() {
  auto conn = connect_library_db(dirs().work / "library.sqlite3");
  EXPECT_TRUE(conn) << conn.message();
  for (int i = 0; i < 20; ++i) {
    test::exec_ok(conn->db, "INSERT INTO tracks (local_path, title) VALUES ('/m/" + std::to_string(i) + ".mp3', 'T')");
  }
  test::exec_ok(conn->db, "PRAGMA wal_checkpoint(TRUNCATE)");
  return std::move(*conn);
}

// Runs the event loop until `shown` holds `count` notices (or a generous
// bound passes, so a lost notice fails the test instead of hanging it).
void pump_until(const std::vector<std::string>& shown, std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (shown.size() < count && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

struct Check {
  std::vector<std::string> shown;
  CheckNotice sink() {
    return [this](std::string_view text) { shown.emplace_back(text); };
  }
};

// What one check of the library shows, its end included.
std::vector<std::string> check_notices(const library::LibraryConnection& conn, QObject& window) {
  Check check;
  start_library_check(&conn, &window, check.sink());
  pump_until(check.shown, 2);
  return check.shown;
}

const std::vector<std::string> kPassed = {"Comprobando la biblioteca…", "La base de datos pasó la comprobación"};

TEST(IntegrityCheck, ReportsHealthyDamagedAndMissingFiles) {
  auto conn = library_with_rows();
  QObject window;

  Check healthy;
  start_library_check(&conn, &window, healthy.sink());
  pump_until(healthy.shown, 2);
  EXPECT_EQ(healthy.shown,
            (std::vector<std::string>{"Comprobando la biblioteca…", "La base de datos pasó la comprobación"}));

  // The tracks table's page claims more fragmented bytes than it has.
  const auto page_size = static_cast<std::streamoff>(test::int_of(conn.db, "PRAGMA page_size"));
  const auto root =
      static_cast<std::streamoff>(test::int_of(conn.db, "SELECT rootpage FROM sqlite_master WHERE name = 'tracks'"));
  {
    std::fstream file(conn.path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((root - 1) * page_size + 7);
    file.put(static_cast<char>(60));
  }
  Check damaged;
  start_library_check(&conn, &window, damaged.sink());
  pump_until(damaged.shown, 2);
  EXPECT_EQ(damaged.shown.back(), "La comprobación encontró un problema en la base de datos");

  fs::remove(conn.path);
  Check removed;
  start_library_check(&conn, &window, removed.sink());
  pump_until(removed.shown, 2);
  EXPECT_EQ(removed.shown.back(), "No se pudo comprobar la base de datos");
  EXPECT_FALSE(fs::exists(conn.path));  // the check never creates the file
}

// Another program holds the library's lock on a file in the rollback
// journal (an earlier build's file, or one a tool turned back to it),
// where a writer's lock keeps readers out too: the check of the action and
// the start's look at whose file it is wait for it, and judge the file as
// they would without it.
TEST(IntegrityCheck, WaitsForAnotherProgramsLockOnARollbackModeFile) {
  const fs::path path = library_with_rows().path;
  {
    auto db = test::raw_db(path);
    ASSERT_EQ(test::rows_of(db, "PRAGMA journal_mode = DELETE"), std::vector<std::string>{"delete"});
  }
  const library::LibraryConnection conn{library::Database(), path};
  QObject window;

  test::HeldSqliteFile checked(path, "BEGIN EXCLUSIVE; UPDATE tracks SET title = title", 1);
  ASSERT_TRUE(checked.holding()) << checked.error();
  EXPECT_EQ(check_notices(conn, window), kPassed);
  EXPECT_TRUE(checked.wait_for_end());

  test::HeldSqliteFile judged(path, "BEGIN EXCLUSIVE; UPDATE tracks SET title = title", 1);
  ASSERT_TRUE(judged.holding()) << judged.error();
  const Status ours = library::check_library_file(path);
  EXPECT_TRUE(ours) << ours.message();
  EXPECT_TRUE(judged.wait_for_end());
}

// Another program has the library open in its write-ahead log mode, the
// log and the log's index in use: while it writes, readers go on beside
// it; in exclusive locking mode it keeps every other connection out until
// it lets go, and then, the last to close, takes the log and its index
// away. The check of the action and the start's look at whose file it is
// wait for it, and judge the file as they would without it.
TEST(IntegrityCheck, WaitsForAnotherProgramHoldingAWalModeFile) {
  const fs::path path = library_with_rows().path;
  const struct {
    const char* name;
    std::string sql;
  } holders[] = {
      {"a write", "BEGIN IMMEDIATE; UPDATE tracks SET title = title"},
      {"exclusive locking mode",
       "SELECT COUNT(*) FROM tracks; PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE tracks SET title = "
       "title"},
  };
  const library::LibraryConnection conn{library::Database(), path};
  QObject window;
  for (const auto& h : holders) {
    SCOPED_TRACE(h.name);
    {
      auto db = test::raw_db(path);
      ASSERT_EQ(test::rows_of(db, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    }
    ASSERT_FALSE(fs::exists(path.native() + "-wal"));

    test::HeldSqliteFile checked(path, h.sql, 1);
    ASSERT_TRUE(checked.holding()) << checked.error();
    ASSERT_TRUE(fs::exists(path.native() + "-wal") && fs::exists(path.native() + "-shm"));
    EXPECT_EQ(check_notices(conn, window), kPassed);
    EXPECT_TRUE(checked.wait_for_end());

    test::HeldSqliteFile judged(path, h.sql, 1);
    ASSERT_TRUE(judged.holding()) << judged.error();
    const Status ours = library::check_library_file(path);
    EXPECT_TRUE(ours) << ours.message();
    EXPECT_TRUE(judged.wait_for_end());
    // Nothing of the check's stays beside the file.
    EXPECT_FALSE(fs::exists(path.native() + "-wal"));
    EXPECT_FALSE(fs::exists(path.native() + "-shm"));
  }
}

TEST(IntegrityCheck, WithoutLibraryOrWindowNothingRuns) {
  Check none;
  start_library_check(nullptr, nullptr, none.sink());
  EXPECT_EQ(none.shown, std::vector<std::string>{"La biblioteca no está disponible"});

  auto conn = library_with_rows();
  auto window = std::make_unique<QObject>();
  Check closed;
  check_library_integrity(IntegrityCheckRequest{conn.path, window.get()}, closed.sink());
  window.reset();
  QCoreApplication::processEvents();
  EXPECT_TRUE(closed.shown.empty());
}

}  // namespace
}  // namespace melvo::app
