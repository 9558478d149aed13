// The user's writes while another program holds the library's write lock
// (a user's sqlite3, a backup tool): a playlist's save, a favourite, a
// queued song, and the queue's and playlists' own changes. The window goes
// on serving its events while a write waits, a write the wait covers is
// stored and told, and one it does not is told as the library being busy
// and logged with that cause.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/catalog/song_actions.h"
#include "app/config_dir.h"
#include "app/playlists/db_util.h"
#include "playlists/fixture.h"
#include "support/held_library.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

std::string error_log() {
  const auto path = *settings::config_dir() / "errors.log";
  return std::filesystem::exists(path) ? read_file(path) : std::string();
}

std::pair<long, long> logged_lines_and_busy() { return lines_and_busy(error_log()); }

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

// The song list's actions over a fixture's library, in its line of writes.
struct SongMenu : catalog::CatalogHost, catalog::PlaybackPort, catalog::QueuePort, catalog::RevealPort {
  PlaylistsFixture& f;
  std::vector<std::string> told;
  std::vector<std::int64_t> queue_lengths;
  catalog::CatalogView view{*this, nullptr};
  catalog::SongActions actions{view, &f.db(), f.writes, *this, *this, *this};

  explicit SongMenu(PlaylistsFixture& fixture) : f(fixture) {}
  // A library song the list shows.
  std::int64_t shown(const std::string& path, const std::string& title) {
    const std::int64_t id = f.add_track(path, title);
    view.track_paths()[id] = path;
    return id;
  }
  void show_notice(std::string_view spanish) override { told.emplace_back(spanish); }
  void catalog_changed() override {}
  void start_track(const std::string&, std::optional<catalog::PlaybackCollection>) override {}
  // Not marked: the port may or may not ask for it.
  void keep_place(const std::string&, std::optional<catalog::PlaybackCollection>) {}
  playlists::Queue& queue() override { return f.owner; }
  void queue_changed(std::int64_t length) override { queue_lengths.push_back(length); }
  bool reveal_in_file_manager(const std::string&) override { return false; }
};

// A favourite, a song added to the queue and the history cleared from the
// song list.
struct SongsBesideAWriter : PlaylistsFixture {
  SongMenu menu{*this};
  std::int64_t song = menu.shown((music / "tema.mp3").string(), "Tema");

  SongsBesideAWriter() {
    exec("INSERT INTO recent_tracks(track_id, played_order) VALUES (" + std::to_string(song) + ", 1)");
  }

  bool both_beside_a_writer(double seconds) {
    return beside_a_writer(
        connection_.path, seconds,
        [&] {
          menu.actions.toggle_favorite(song);
          menu.actions.enqueue_track(song);
          menu.actions.clear_history();
          EXPECT_EQ(menu.told, std::vector<std::string>{}) << "a write waited on the window's thread";
        },
        [&] { return menu.told.size() >= 3; });
  }
};

TEST(HeldLibrary, TheSongListsWritesTheWaitCoversAreStoredWhileTheWindowServesItsEvents) {
  SongsBesideAWriter f;
  EXPECT_TRUE(f.both_beside_a_writer(1.5)) << "the window served nothing while the other program wrote";
  EXPECT_EQ(f.menu.told,
            (std::vector<std::string>{"Canción añadida a Favoritos",
                                      "Canción añadida a la cola sin iniciar reproducción", "Historial borrado"}));
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM recent_tracks"), 0);
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM favorites WHERE track_id = " + std::to_string(f.song)), 1);
  EXPECT_EQ(f.queue_paths(), std::vector<std::string>{(f.music / "tema.mp3").string()});
  EXPECT_EQ(f.menu.queue_lengths, std::vector<std::int64_t>{1});
  EXPECT_EQ(error_log(), "");
}

TEST(HeldLibrary, TheSongListsWritesPastTheWaitAreToldAsTheLibraryBusyAndLoggedWithThatCause) {
  SongsBesideAWriter f;
  EXPECT_TRUE(f.both_beside_a_writer(6));
  EXPECT_EQ(f.menu.told, std::vector<std::string>(3, playlists::kLibraryBusy));
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM recent_tracks"), 1);
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM favorites"), 0);
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM queue"), 0);
  EXPECT_EQ(f.menu.queue_lengths, std::vector<std::int64_t>{});
  EXPECT_EQ(logged_lines_and_busy(), std::make_pair(3L, 3L)) << error_log();
}

// The queue panel's and view's own changes, given one after another while
// the other program holds the library: the undo of a removal, a song added
// from the song list, a drag, two key moves of one song, two clicks on
// another's remove and a save of the queue as a playlist. Each finds its
// songs when it is made, so one made late applies to the queue the earlier
// ones left.
struct QueueChangesBesideAWriter : HeldLibrary {
  std::map<std::string, std::int64_t> ids;
  std::string a = song("a"), b = song("b"), c = song("c"), d = song("d"), x = song("x");
  SongMenu menu{*this};
  std::string y = (music / "y.mp3").string();
  std::int64_t y_id = menu.shown(y, "y");

  QueueChangesBesideAWriter() {
    queue({a, b, c, d, x});
    queue_handlers.remove_from_queue(4);
    EXPECT_EQ(state.queue.removed_path, x);
    host.notices.clear();
    state.queue.notice.clear();
  }
  std::string song(const std::string& name) {
    const std::string path = (music / (name + ".mp3")).string();
    ids[path] = add_track(path, name);
    return path;
  }

  bool all_beside_a_writer(double seconds) {
    return beside_a_writer(
        connection_.path, seconds,
        [&] {
          queue_handlers.restore_removed_track();
          menu.actions.enqueue_track(y_id);
          queue_handlers.move_queued_song(c, a, false);
          state.queue_selected_path = d;
          queue_handlers.step_queue_selection(-1, true);
          queue_handlers.step_queue_selection(-1, true);
          queue_handlers.remove_from_queue(1);
          queue_handlers.remove_from_queue(1);
          queue_handlers.save_queue_as_playlist("Cola");
          EXPECT_EQ(host.notices, std::vector<std::string>{}) << "a change waited on the window's thread";
          EXPECT_EQ(state.queue.notice, "") << "the undo waited on the window's thread";
        },
        [&] { return state.queue.notice == "Cola guardada como PlayList" || host.notices.size() >= 6; });
  }
};

TEST(HeldLibrary, QueueChangesTheWaitCoversAreMadeInOrderOnceEachWhileTheWindowServesItsEvents) {
  QueueChangesBesideAWriter f;
  EXPECT_TRUE(f.all_beside_a_writer(1.5)) << "the window served nothing while the other program wrote";
  // x back at the end, y after it; c dragged to the head; d up two
  // places; b, clicked at its place then, taken out where the moves had
  // put it, and once.
  const std::vector<std::string> expected{f.c, f.d, f.a, f.x, f.y};
  EXPECT_EQ(f.queue_paths(), expected);
  EXPECT_EQ(f.owner.length(), 5);
  EXPECT_EQ(f.menu.queue_lengths, std::vector<std::int64_t>{6}) << "the song list's add went out of turn";
  EXPECT_EQ(f.menu.told, std::vector<std::string>{"Canción añadida a la cola sin iniciar reproducción"});
  EXPECT_EQ(f.host.notices, std::vector<std::string>{"Canción quitada de la cola"});
  EXPECT_EQ(f.state.queue.removed_path, f.b) << "the undo keeps the removal it was told";
  EXPECT_EQ(f.state.queue.removed_position, 3);
  EXPECT_EQ(f.state.queue_selected_path, f.d);
  EXPECT_EQ(f.state.queue.notice, "Cola guardada como PlayList");
  EXPECT_EQ(f.delivered, 8);
  // The saved playlist holds the queue the changes before it left.
  const std::int64_t saved = f.count("SELECT id FROM playlists WHERE name = 'Cola'");
  EXPECT_EQ(f.playlist_tracks(saved, true),
            (std::vector<std::int64_t>{f.ids[f.c], f.ids[f.d], f.ids[f.a], f.ids[f.x], f.y_id}));
  EXPECT_EQ(error_log(), "");
}

TEST(HeldLibrary, QueueChangesPastTheWaitAreToldAsTheLibraryBusyAndLoggedWithThatCause) {
  QueueChangesBesideAWriter f;
  EXPECT_TRUE(f.all_beside_a_writer(6));
  EXPECT_EQ(f.queue_paths(), (std::vector<std::string>{f.a, f.b, f.c, f.d}));
  EXPECT_EQ(f.owner.length(), 4);
  EXPECT_EQ(f.host.notices, std::vector<std::string>(6, playlists::kLibraryBusy));
  EXPECT_EQ(f.menu.told, std::vector<std::string>{playlists::kLibraryBusy});
  EXPECT_EQ(f.state.queue.notice, playlists::kLibraryBusy);
  EXPECT_EQ(f.state.queue.removed_path, f.x) << "the undo not made can be asked again";
  EXPECT_EQ(f.state.queue.removed_position, 4);
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM playlists WHERE name = 'Cola'"), 0);
  EXPECT_EQ(f.delivered, 8);
  EXPECT_EQ(logged_lines_and_busy(), std::make_pair(8L, 8L)) << error_log();
}

// The playlist changes, given one after another beside the same writer:
// a song added to the open playlist, moved and another taken out, the
// queue emptied and given the playlist, the playlist saved as another, an
// M3U file imported, another playlist deleted and a song picked in the
// add-songs panel.
struct PlaylistChangesBesideAWriter : HeldLibrary {
  std::int64_t a = 0, b = 0, c = 0, d = 0, e = 0;
  std::int64_t old = add_playlist("Vieja");

  PlaylistChangesBesideAWriter() {
    for (auto [id, name] : {std::pair{&a, "a"}, {&b, "b"}, {&c, "c"}, {&d, "d"}, {&e, "e"}})
      *id = add_track((music / (std::string(name) + ".mp3")).string(), name);
    add_to_playlist(playlist, a, 0);
    add_to_playlist(playlist, e, 1);
    queue({(music / "b.mp3").string()});
    host.shown_tracks = {c};
    host.browse.current_view = catalog::ViewKey::Playlists;
    host.set_collection(catalog::FilterKind::Playlist, "Antes", std::to_string(playlist));
    host.set_open_playlist(static_cast<int>(playlist), "Antes");
    write_file(dirs().work / "importada.m3u", (music / "b.mp3").string() + "\n");
    host.dialog_answer = (dirs().work / "importada.m3u").string();
  }

  bool all_beside_a_writer(double seconds, std::size_t notices) {
    return beside_a_writer(
        connection_.path, seconds,
        [&] {
          handlers.add_track_to_playlist(c);
          handlers.move_playlist_track(c, a, false);
          handlers.remove_track_from_playlist(e);
          queue_handlers.clear_queue();
          handlers.enqueue_collection();
          EXPECT_TRUE(handlers.save_collection_as_playlist("Copia"));
          handlers.import_m3u();
          host.browse.open_playlist_id = static_cast<int>(old);
          handlers.delete_playlist();
          handlers.open_picker(static_cast<int>(playlist), "Antes");
          handlers.toggle_picked_song(d);
          handlers.add_picked(true);
          EXPECT_EQ(host.notices, std::vector<std::string>{}) << "a change waited on the window's thread";
        },
        [&] { return host.notices.size() >= notices; });
  }
  std::int64_t named(const std::string& name) {
    return count("SELECT COUNT(*) FROM playlists WHERE name = '" + name + "'");
  }
};

TEST(HeldLibrary, PlaylistChangesTheWaitCoversAreMadeInOrderWhileTheWindowServesItsEvents) {
  PlaylistChangesBesideAWriter f;
  EXPECT_TRUE(f.all_beside_a_writer(1.5, 7)) << "the window served nothing while the other program wrote";
  EXPECT_EQ(f.host.notices,
            (std::vector<std::string>{
                "Canción añadida a la PlayList", "Canción quitada de la PlayList", "2 canciones añadidas a la cola",
                "PlayList creada con 2 canciones", "PlayList importada: 1 canción, 0 omitidas",
                "PlayList eliminada; los archivos permanecen en tu biblioteca", "1 canción añadida a la PlayList"}));
  EXPECT_EQ(f.delivered, 9);
  EXPECT_EQ(f.playlist_tracks(f.playlist), (std::vector<std::int64_t>{f.c, f.a, f.d}));
  EXPECT_EQ(f.playlist_tracks(f.count("SELECT id FROM playlists WHERE name = 'Copia'"), true),
            (std::vector<std::int64_t>{f.c, f.a}));
  EXPECT_EQ(f.playlist_tracks(f.count("SELECT id FROM playlists WHERE name = 'importada'"), true),
            std::vector<std::int64_t>{f.b});
  EXPECT_EQ(f.named("Vieja"), 0);
  // Emptied, then given the playlist as it was by then.
  EXPECT_EQ(f.queue_paths(), (std::vector<std::string>{(f.music / "c.mp3").string(), (f.music / "a.mp3").string()}));
  EXPECT_EQ(f.owner.length(), 2);
  EXPECT_EQ(f.state.queue.notice, "Cola vaciada");
  EXPECT_EQ(f.state.picker.picker_playlist_id, -1) << "the picker closes once its songs are stored";
  EXPECT_EQ(error_log(), "");
}

TEST(HeldLibrary, PlaylistChangesPastTheWaitAreToldAsTheLibraryBusyAndLoggedWithThatCause) {
  PlaylistChangesBesideAWriter f;
  EXPECT_TRUE(f.all_beside_a_writer(6, 9));
  EXPECT_EQ(f.host.notices, std::vector<std::string>(9, playlists::kLibraryBusy));
  EXPECT_EQ(f.delivered, 9);
  EXPECT_EQ(f.playlist_tracks(f.playlist), (std::vector<std::int64_t>{f.a, f.e}));
  EXPECT_EQ(f.named("Copia") + f.named("importada"), 0);
  EXPECT_EQ(f.named("Vieja"), 1);
  EXPECT_EQ(f.queue_paths(), std::vector<std::string>{(f.music / "b.mp3").string()});
  EXPECT_EQ(f.owner.length(), 1);
  EXPECT_EQ(f.state.picker.picker_playlist_id, f.playlist) << "the picker stays open with its songs";
  EXPECT_EQ(f.handlers.picker_selection().track_ids, std::vector<std::int64_t>{f.d});
  EXPECT_EQ(logged_lines_and_busy(), std::make_pair(9L, 9L)) << error_log();
}

}  // namespace
}  // namespace melvo::test
