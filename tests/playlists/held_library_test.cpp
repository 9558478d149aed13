// Playlist saves while another program holds the library's write lock (a
// user's sqlite3, a backup tool): the window goes on serving its events
// while the save waits, a save the wait covers is stored and told, and one
// it does not is told as the library being busy and logged with that cause.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "app/config_dir.h"
#include "app/playlists/db_util.h"
#include "playlists/fixture.h"
#include "support/process.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

// Whether another connection would find the write lock taken right now.
bool write_lock_taken(const std::filesystem::path& file) {
  auto other = library::Database::open(file.string(), library::OpenMode::ReadWrite);
  if (!other) return false;
  const bool taken = !other->exec("BEGIN IMMEDIATE").is_ok();
  if (!taken) (void)other->exec("ROLLBACK");
  return taken;
}

std::string error_log() {
  const auto path = *settings::config_dir() / "errors.log";
  return std::filesystem::exists(path) ? read_file(path) : std::string();
}

struct HeldLibrary : PlaylistsFixture {
  std::int64_t playlist = add_playlist("Antes");
  // Late answers reach the window the way the shell runs its callbacks.
  int delivered = 0;

  HeldLibrary() {
    handlers.set_late_delivery([this](std::function<void()> tell) {
      ++delivered;
      tell();
    });
  }

  // The rename and the new playlist, given while `seconds` of another
  // program's write hold the file. Answers whether the event loop served a
  // posted closure while that write still held the lock.
  bool save_both_beside_a_writer(double seconds) {
    HeldSqliteFile other(connection_.path,
                         "BEGIN IMMEDIATE; INSERT INTO tracks(local_path, title) VALUES ('/otro.mp3', 'Otro')",
                         seconds);
    EXPECT_TRUE(other.holding()) << other.error();
    EXPECT_TRUE(handlers.save_playlist_details("Después", playlist, "nueva"));
    EXPECT_TRUE(handlers.save_playlist_details("Creada", -1, ""));
    EXPECT_EQ(host.notices, std::vector<std::string>{}) << "a save waited on the window's thread";
    bool served_while_held = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { served_while_held = write_lock_taken(connection_.path); },
        Qt::QueuedConnection);
    EXPECT_TRUE(eventually(
        [&] {
          QCoreApplication::processEvents();
          return host.notices.size() >= 2;
        },
        std::chrono::seconds(30)));
    EXPECT_TRUE(other.wait_for_end());
    return served_while_held;
  }
};

TEST(HeldLibrary, PlaylistSavesTheWaitCoversAreStoredWhileTheWindowServesItsEvents) {
  HeldLibrary f;
  EXPECT_TRUE(f.save_both_beside_a_writer(1.5)) << "the window served nothing while the other program wrote";
  EXPECT_EQ(f.host.notices, (std::vector<std::string>{"PlayList actualizada", "PlayList local creada"}));
  EXPECT_EQ(f.delivered, 2);
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM playlists WHERE name = 'Después' AND description = 'nueva' AND id = " +
                    std::to_string(f.playlist)),
            1);
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM playlists WHERE name = 'Creada'"), 1);
  ASSERT_EQ(f.host.opened.size(), 1u) << "the new playlist is opened once it is stored";
  EXPECT_EQ(f.host.opened[0][1], "Creada");
  EXPECT_EQ(error_log(), "");
}

TEST(HeldLibrary, PlaylistSavesPastTheWaitAreToldAsTheLibraryBusyAndLoggedWithThatCause) {
  HeldLibrary f;
  f.host.browse.open_playlist_id = static_cast<int>(f.playlist);
  f.host.browse.open_playlist_name = "Antes";
  EXPECT_TRUE(f.save_both_beside_a_writer(6));
  EXPECT_EQ(f.host.notices, (std::vector<std::string>{playlists::kLibraryBusy, playlists::kLibraryBusy}))
      << "the user's name is not what failed";
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM playlists WHERE name IN ('Después', 'Creada')"), 0);
  EXPECT_EQ(f.host.browse.open_playlist_name, "Antes");
  // Each line is the time, the code and its cause.
  const std::string log = error_log();
  const auto lines = std::count(log.begin(), log.end(), '\n');
  std::size_t busy = 0;
  for (auto at = log.find(" library_write_failed library_busy\n"); at != std::string::npos;
       at = log.find(" library_write_failed library_busy\n", at + 1))
    ++busy;
  EXPECT_EQ(lines, 2) << log;
  EXPECT_EQ(busy, 2u) << log;

  // Once the other program let go, the same save goes through at once.
  EXPECT_TRUE(f.handlers.save_playlist_details("Después", f.playlist, ""));
  EXPECT_EQ(f.host.last_notice(), "PlayList actualizada");
  EXPECT_EQ(f.host.browse.open_playlist_name, "Después");
}

}  // namespace
}  // namespace melvo::test
