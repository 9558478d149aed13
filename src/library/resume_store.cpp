#include "library/resume_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <system_error>
#include <thread>

#include "library/search.h"
#include "library/sqlite.h"

namespace melvo::library {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS playback_resume (singleton INTEGER PRIMARY KEY CHECK(singleton=1), path TEXT NOT "
    "NULL, position_ms INTEGER NOT NULL, duration_ms INTEGER, title TEXT NOT NULL, artist TEXT NOT NULL)";

constexpr const char* kUpsert =
    "INSERT INTO playback_resume VALUES (1,?1,?2,?3,?4,?5) ON CONFLICT(singleton) DO UPDATE SET "
    "path=excluded.path, position_ms=excluded.position_ms, duration_ms=excluded.duration_ms, "
    "title=excluded.title, artist=excluded.artist";

constexpr const char* kSelect =
    "SELECT path, position_ms, duration_ms, title, artist FROM playback_resume WHERE singleton=1";

}  // namespace

namespace {

// One try on a connection of its own; `held` tells whether it failed on
// another connection's lock.
Status write_once(const std::filesystem::path& file, const ResumePoint& point, bool& held) {
  auto db = Database::open(file.native(), OpenMode::ReadWriteCreate);
  if (!db) return db.status();
  const auto failed = [&](Status s) {
    held = db->held_by_another();
    return s;
  };
  if (Status s = db->set_busy_timeout(kBusyTimeoutMs); !s) return s;
  if (Status s = db->exec(kCreateTable); !s) return failed(s);
  auto upsert = db->prepare(kUpsert);
  if (!upsert) return failed(upsert.status());
  upsert->bind(1, point.path)
      .bind(2, point.position_ms)
      .bind(3, point.duration_ms)
      .bind(4, point.title)
      .bind(5, point.artist);
  if (Status s = upsert->run(); !s) return failed(s);
  return Status::ok();
}

}  // namespace

Status write_resume_point(const std::filesystem::path& file, const ResumePoint& point, HeldFile held) {
  if (!valid_utf8(point.path)) return Status::failure("la ruta de la pista no es UTF-8 válido");
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return Status::failure(ec.message());
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHeldFileRetryMs);
  for (;;) {
    bool held_by_another = false;
    Status s = write_once(file, point, held_by_another);
    if (s || !held_by_another) return s;
    if (held != HeldFile::keep_trying || std::chrono::steady_clock::now() >= give_up) return s;
    // SQLite refuses some waits at once (a reader of ours that would need
    // the lock the other holds): a pause keeps that from spinning.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

Result<std::optional<ResumePoint>> read_resume_point(const std::filesystem::path& file) {
  using Outcome = Result<std::optional<ResumePoint>>;
  struct stat metadata {};
  if (::stat(file.c_str(), &metadata) != 0) return std::optional<ResumePoint>{};
  auto db = Database::open(file.native(), OpenMode::ReadOnly);
  if (!db) return db.status();
  if (Status s = db->set_busy_timeout(kBusyTimeoutMs); !s) return s;
  auto select = db->prepare(kSelect);
  if (!select) return select.status();
  auto row = select->step();
  if (!row) return row.status();
  if (!*row) return std::optional<ResumePoint>{};

  const auto typed = [&](int column, int type, bool nullable) {
    const int actual = select->column_type(column);
    return actual == type || (nullable && actual == SQLITE_NULL);
  };
  if (!typed(0, SQLITE_TEXT, false) || !typed(1, SQLITE_INTEGER, false) || !typed(2, SQLITE_INTEGER, true) ||
      !typed(3, SQLITE_TEXT, false) || !typed(4, SQLITE_TEXT, false)) {
    return Outcome::failure("playback_resume: valor de tipo inesperado");
  }
  ResumePoint point;
  point.path = select->column_text(0);
  point.position_ms = select->column_int(1);
  point.duration_ms = select->column_optional_int(2);
  point.title = select->column_text(3);
  point.artist = select->column_text(4);
  return std::optional<ResumePoint>(std::move(point));
}

}  // namespace melvo::library
