// The user's writes while another program holds the library's write lock
// (a user's sqlite3, a backup tool): a playlist's save, a favourite and a
// queued song. The window goes on serving its events while a write waits,
// a write the wait covers is stored and told, and one it does not is told
// as the library being busy and logged with that cause.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "app/catalog/song_actions.h"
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

// Runs `give` (the user's writes) while `seconds` of another program's
// write hold `file`, then the event loop until `told` holds. Answers
// whether the loop served a closure posted after `give` while that write
// still held the lock.
bool beside_a_writer(const std::filesystem::path& file, double seconds, const std::function<void()>& give,
                     const std::function<bool()>& told) {
  HeldSqliteFile other(file, "BEGIN IMMEDIATE; INSERT INTO tracks(local_path, title) VALUES ('/otro.mp3', 'Otro')",
                       seconds);
  EXPECT_TRUE(other.holding()) << other.error();
  give();
  bool served_while_held = false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { served_while_held = write_lock_taken(file); }, Qt::QueuedConnection);
  EXPECT_TRUE(eventually(
      [&] {
        QCoreApplication::processEvents();
        return told();
      },
      std::chrono::seconds(30)));
  EXPECT_TRUE(other.wait_for_end());
  return served_while_held;
}

// How many lines the event log holds, and how many of them are a write
// failure whose cause is the busy library.
std::pair<long, long> logged_lines_and_busy() {
  const std::string log = error_log();
  long busy = 0;
  for (auto at = log.find(" library_write_failed library_busy\n"); at != std::string::npos;
       at = log.find(" library_write_failed library_busy\n", at + 1))
    ++busy;
  return {static_cast<long>(std::count(log.begin(), log.end(), '\n')), busy};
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

  // The rename and the new playlist, beside `seconds` of another
  // program's write.
  bool save_both_beside_a_writer(double seconds) {
    return beside_a_writer(
        connection_.path, seconds,
        [&] {
          EXPECT_TRUE(handlers.save_playlist_details("Después", playlist, "nueva"));
          EXPECT_TRUE(handlers.save_playlist_details("Creada", -1, ""));
          EXPECT_EQ(host.notices, std::vector<std::string>{}) << "a save waited on the window's thread";
        },
        [&] { return host.notices.size() >= 2; });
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
  EXPECT_EQ(logged_lines_and_busy(), std::make_pair(2L, 2L)) << error_log();

  // Once the other program let go, the same save goes through at once.
  EXPECT_TRUE(f.handlers.save_playlist_details("Después", f.playlist, ""));
  EXPECT_EQ(f.host.last_notice(), "PlayList actualizada");
  EXPECT_EQ(f.host.browse.open_playlist_name, "Después");
}

// The song list's actions over the same library: a favourite and a song
// added to the queue.
struct SongsBesideAWriter : PlaylistsFixture,
                            catalog::CatalogHost,
                            catalog::PlaybackPort,
                            catalog::QueuePort,
                            catalog::RevealPort {
  std::vector<std::string> told;
  std::vector<std::int64_t> queue_lengths;
  catalog::CatalogView view{*this, nullptr};
  catalog::SongActions actions{view, &db(), *this, *this, *this};
  std::int64_t song = 0;

  SongsBesideAWriter() {
    const std::string path = (music / "tema.mp3").string();
    song = add_track(path, "Tema");
    view.track_paths()[song] = path;
  }
  void show_notice(std::string_view spanish) override { told.emplace_back(spanish); }
  void catalog_changed() override {}
  void start_track(const std::string&, std::optional<catalog::PlaybackCollection>) override {}
  // Not marked: the port may or may not ask for it.
  void keep_place(const std::string&, std::optional<catalog::PlaybackCollection>) {}
  playlists::Queue& queue() override { return owner; }
  void queue_changed(std::int64_t length) override { queue_lengths.push_back(length); }
  bool reveal_in_file_manager(const std::string&) override { return false; }

  bool both_beside_a_writer(double seconds) {
    return beside_a_writer(
        connection_.path, seconds,
        [&] {
          actions.toggle_favorite(song);
          actions.enqueue_track(song);
          EXPECT_EQ(told, std::vector<std::string>{}) << "a write waited on the window's thread";
        },
        [&] { return told.size() >= 2; });
  }
};

TEST(HeldLibrary, AFavouriteAndAQueuedSongTheWaitCoversAreStoredWhileTheWindowServesItsEvents) {
  SongsBesideAWriter f;
  EXPECT_TRUE(f.both_beside_a_writer(1.5)) << "the window served nothing while the other program wrote";
  EXPECT_EQ(f.told, (std::vector<std::string>{"Canción añadida a Favoritos",
                                              "Canción añadida a la cola sin iniciar reproducción"}));
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM favorites WHERE track_id = " + std::to_string(f.song)), 1);
  EXPECT_EQ(f.queue_paths(), std::vector<std::string>{(f.music / "tema.mp3").string()});
  EXPECT_EQ(f.queue_lengths, std::vector<std::int64_t>{1});
  EXPECT_EQ(error_log(), "");
}

TEST(HeldLibrary, AFavouriteAndAQueuedSongPastTheWaitAreToldAsTheLibraryBusyAndLoggedWithThatCause) {
  SongsBesideAWriter f;
  EXPECT_TRUE(f.both_beside_a_writer(6));
  EXPECT_EQ(f.told, (std::vector<std::string>{playlists::kLibraryBusy, playlists::kLibraryBusy}));
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM favorites"), 0);
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM queue"), 0);
  EXPECT_EQ(f.queue_lengths, std::vector<std::int64_t>{});
  EXPECT_EQ(logged_lines_and_busy(), std::make_pair(2L, 2L)) << error_log();
}

}  // namespace
}  // namespace melvo::test
