#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "app/playlists/store.h"
#include "playlists/fixture.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

class PlaylistsTest : public ::testing::Test {
 protected:
  std::string p(const std::string& rel) { return (f.music / rel).string(); }
  // A playlist of four songs a, b, c, d at the given positions, open in the window.
  std::vector<std::int64_t> open_abcd(std::vector<std::int64_t> positions = {0, 1, 2, 3}) {
    pl = f.add_playlist("P");
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 4; ++i) {
      ids.push_back(f.add_track(p(std::string(1, static_cast<char>('a' + i)) + ".mp3"), std::string(1, 'a' + i)));
      f.add_to_playlist(pl, ids.back(), positions[static_cast<std::size_t>(i)]);
    }
    f.host.browse.open_playlist_id = static_cast<int>(pl);
    f.host.browse.catalog_filter_kind = catalog::FilterKind::Playlist;
    return ids;
  }
  std::string id(std::int64_t v) { return std::to_string(v); }
  PlaylistsFixture f;
  std::int64_t pl = 0;
};

TEST_F(PlaylistsTest, MovesRenumberTheWholePlaylist) {
  struct Case {
    int moved, target;
    bool after;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {0, 2, true, {1, 2, 0, 3}}, {0, 3, false, {1, 2, 0, 3}}, {3, 0, false, {3, 0, 1, 2}},
      {2, 3, true, {0, 1, 3, 2}}, {3, 1, false, {0, 3, 1, 2}},
  };
  for (const auto& positions : std::vector<std::vector<std::int64_t>>{{0, 1, 2, 3}, {0, 2, 5, 9}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.moved) + " onto " + std::to_string(c.target) + " gaps " +
                   std::to_string(positions[1] != 1));
      f.exec("DELETE FROM playlists; DELETE FROM tracks");
      const auto ids = open_abcd(positions);
      f.host.browse.catalog_page_start = 40;
      f.host.refreshes.clear();
      f.handlers.move_playlist_track(ids[c.moved], ids[c.target], c.after);
      std::vector<std::int64_t> expected;
      for (int i : c.expected) expected.push_back(ids[i]);
      EXPECT_EQ(f.playlist_tracks(pl, true), expected);
      EXPECT_EQ(f.host.refreshes, std::vector<std::int64_t>{40});
    }
  }
}

TEST_F(PlaylistsTest, MovesThatCannotHappenChangeNothing) {
  const auto ids = open_abcd({0, 2, 5, 9});
  const auto outsider = f.add_track(p("e.mp3"), "e");
  for (const auto& [moved, target] : std::vector<std::pair<std::int64_t, std::int64_t>>{
           {ids[1], ids[1]}, {0, ids[0]}, {ids[0], -1}, {outsider, ids[0]}}) {
    f.handlers.move_playlist_track(moved, target, true);
  }
  EXPECT_EQ(f.playlist_positions(pl), (std::vector<std::int64_t>{0, 2, 5, 9}));
  EXPECT_TRUE(f.host.notices.empty());
  EXPECT_TRUE(f.host.refreshes.empty());
}

TEST_F(PlaylistsTest, AddingAndRemovingSongs) {
  const auto ids = open_abcd({0, 2, 5, 7});
  const auto e = f.add_track(p("e.mp3"), "e");
  f.host.shown_tracks = {e, ids[0]};
  f.handlers.add_track_to_playlist(e);
  EXPECT_EQ(f.host.last_notice(), "Canción añadida a la PlayList");
  EXPECT_EQ(f.playlist_positions(pl), (std::vector<std::int64_t>{0, 2, 5, 7, 8}));
  f.handlers.add_track_to_playlist(e);
  EXPECT_EQ(f.host.last_notice(), "La canción ya está en la PlayList");
  EXPECT_EQ(f.host.refreshes, (std::vector<std::int64_t>{0, 0}));
  f.handlers.add_track_to_playlist(ids[2]);  // not among the shown rows
  EXPECT_EQ(f.host.last_notice(), "Selecciona una PlayList y una canción de la biblioteca");
  f.handlers.add_track_to_playlist(0);
  EXPECT_EQ(f.host.notices.size(), 3u);

  f.handlers.remove_track_from_playlist(ids[1]);
  EXPECT_EQ(f.host.last_notice(), "Canción quitada de la PlayList");
  EXPECT_EQ(f.playlist_positions(pl), (std::vector<std::int64_t>{0, 5, 7, 8}));
  f.handlers.remove_track_from_playlist(ids[1]);
  EXPECT_EQ(f.host.last_notice(), "La canción ya no está en la PlayList");

  // A playlist deleted meanwhile takes nothing.
  f.exec("DELETE FROM playlists");
  f.handlers.add_track_to_playlist(e);
  EXPECT_EQ(f.host.last_notice(), "La canción ya está en la PlayList");
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM playlist_tracks"), 0);
}

TEST_F(PlaylistsTest, PickerSelectionAndCommit) {
  const auto mix = f.add_playlist("Mix");
  const auto w = f.add_track(p("w.mp3"), "w");
  f.add_to_playlist(mix, w, 4);  // m = 4
  const auto x = f.add_track(p("x.mp3"), "x");
  const auto y = f.add_track(p("F/y.mp3"), "y");
  const auto z = f.add_track(p("F/z.mp3"), "z");

  f.handlers.open_picker(static_cast<int>(mix), "Mix");
  EXPECT_EQ(f.state.picker.picker_playlist_id, mix);
  EXPECT_EQ(f.host.views, std::vector{catalog::ViewKey::Songs});
  const int revision = f.state.picker.selection_revision;
  f.handlers.toggle_picked_song(x);
  f.handlers.toggle_picked_song(x);
  EXPECT_EQ(f.state.picker.selection_revision, revision + 2);
  EXPECT_EQ(f.state.picker.picked_track_count, 0);
  f.handlers.toggle_picked_song(0);
  EXPECT_FALSE(f.handlers.is_song_picked(0));
  EXPECT_EQ(f.state.picker.selection_revision, revision + 2) << "no song is no change";

  f.handlers.toggle_picked_song(x);
  f.handlers.toggle_picked_song(y);
  f.handlers.toggle_picked_folder(p("F"));
  EXPECT_TRUE(f.handlers.is_song_picked(y));
  EXPECT_FALSE(f.handlers.is_song_picked(z));
  EXPECT_TRUE(f.handlers.is_folder_picked(p("F")));
  EXPECT_EQ(f.state.picker.picked_folder_count, 1);
  f.handlers.add_picked(true);
  EXPECT_EQ(f.host.last_notice(), "3 canciones añadidas a la PlayList");
  EXPECT_EQ(f.playlist_tracks(mix), (std::vector<std::int64_t>{w, x, y, z}));
  EXPECT_EQ(f.playlist_positions(mix), (std::vector<std::int64_t>{4, 5, 6, 8}));
  EXPECT_EQ(f.state.picker.picker_playlist_id, -1);
  EXPECT_EQ(f.host.browse.current_view, catalog::ViewKey::Playlists);
  EXPECT_EQ(f.host.browse.catalog_filter_kind, catalog::FilterKind::Playlist);
  EXPECT_EQ(f.host.browse.catalog_filter_value, id(mix));
  EXPECT_EQ(f.host.browse.open_playlist_id, mix);

  // Everything is in the playlist already: none added, the panel closes.
  f.handlers.open_picker(static_cast<int>(mix), "Mix");
  f.handlers.pick_all_matches("", true);
  EXPECT_EQ(f.state.picker.picked_track_count, 0);
  f.handlers.toggle_picked_song(x);
  f.handlers.add_picked(true);
  EXPECT_EQ(f.host.last_notice(), "0 canciones añadidas a la PlayList");
  EXPECT_EQ(f.state.picker.picker_playlist_id, -1);
}

TEST_F(PlaylistsTest, PickAllMatchesInFolderAndTitleOrder) {
  const auto mix = f.add_playlist("Mix");
  const auto b2 = f.add_track(p("B/beta.mp3"), "beta");
  const auto a2 = f.add_track(p("A/Zed.mp3"), "Zed");
  const auto a1 = f.add_track(p("A/alpha.mp3"), "alpha");
  const auto inside = f.add_track(p("A/in.mp3"), "in");
  f.add_to_playlist(mix, inside, 0);
  f.handlers.open_picker(static_cast<int>(mix), "Mix");
  f.handlers.pick_all_matches("", true);
  f.handlers.pick_all_matches("", true);
  EXPECT_EQ(f.handlers.picker_selection().track_ids, (std::vector<std::int64_t>{a1, a2, b2}));
  f.handlers.pick_all_matches("", false);
  EXPECT_EQ(f.state.picker.picked_track_count, 0);
  f.handlers.pick_all_matches("zed", true);
  EXPECT_EQ(f.handlers.picker_selection().track_ids, (std::vector<std::int64_t>{a2}));
  // A song retagged after a search is judged by its new fields; a folder
  // name matches its songs' paths.
  f.exec("UPDATE tracks SET title = 'Zedilla' WHERE id = " + std::to_string(b2));
  f.handlers.pick_all_matches("", false);
  f.handlers.pick_all_matches("ZED", true);
  EXPECT_EQ(f.handlers.picker_selection().track_ids, (std::vector<std::int64_t>{a2, b2}));
  f.handlers.pick_all_matches("", false);
  f.handlers.pick_all_matches("/b/", true);
  EXPECT_EQ(f.handlers.picker_selection().track_ids, (std::vector<std::int64_t>{b2}));
  f.handlers.pick_all_matches("", false);
  // An id past what a search's set holds is judged from its row.
  constexpr std::int64_t far = std::int64_t{1} << 25;
  f.exec("INSERT INTO tracks (id, local_path, folder_length, title) VALUES (" + std::to_string(far) + ", '" +
         p("C/far.mp3") + "', length('" + p("C") + "'), 'Zed lejano')");
  f.handlers.pick_all_matches("zed", true);
  EXPECT_EQ(f.handlers.picker_selection().track_ids, (std::vector<std::int64_t>{a2, b2, far}));
  f.handlers.pick_all_matches("", false);

  // Cancelling writes nothing and goes back to the playlist.
  f.handlers.add_picked(false);
  EXPECT_EQ(f.playlist_tracks(mix), std::vector<std::int64_t>{inside});
  EXPECT_EQ(f.host.browse.catalog_filter_label, "Mix");
}

// A rename made while songs are picked for the playlist names it from then
// on: in the picker, and on the page that closing the picker goes back to.
TEST_F(PlaylistsTest, PickerFollowsARenameOfItsPlaylist) {
  const auto mix = f.add_playlist("Mix");
  f.handlers.open_picker(static_cast<int>(mix), "Mix");
  f.host.browse.current_view = catalog::ViewKey::Playlists;
  f.host.browse.catalog_filter_kind = catalog::FilterKind::Playlist;
  f.host.browse.catalog_filter_value = id(mix);
  f.host.browse.open_playlist_id = static_cast<int>(mix);
  ASSERT_TRUE(f.handlers.save_playlist_details("Mix X", mix, ""));
  EXPECT_EQ(f.state.picker.picker_playlist_name, "Mix X");
  f.handlers.add_picked(false);
  EXPECT_EQ(f.host.browse.catalog_filter_label, "Mix X");
  EXPECT_EQ(f.host.browse.open_playlist_name, "Mix X");
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM playlists WHERE name = 'Mix X'"), 1);
}

TEST_F(PlaylistsTest, PlaylistListPagesOfTwelve) {
  for (int i = 0; i < 13; ++i) f.add_playlist((i % 2 ? "list " : "List ") + std::string(1, static_cast<char>('a' + i)));
  f.add_track(p("a.mp3"), "a");
  f.handlers.refresh_playlists("", 0);
  EXPECT_EQ(f.state.picker.playlists.size(), 12u);
  EXPECT_TRUE(f.state.picker.many_playlists);
  EXPECT_EQ(f.state.picker.library_song_count, 1);
  EXPECT_EQ(f.state.picker.playlists[1], (playlists::PlaylistEntry{"list b", 0, 2}));

  f.add_track(p("b.mp3"), "b");
  f.handlers.refresh_playlists("", 12);
  EXPECT_EQ(f.state.picker.playlists.size(), 1u);
  EXPECT_FALSE(f.state.picker.many_playlists);
  f.handlers.refresh_playlists("", -4);
  EXPECT_EQ(f.state.picker.playlists.size(), 12u);
  EXPECT_EQ(f.state.picker.library_song_count, 1);  // only offset 0 without search counts
  f.handlers.refresh_playlists("   ", 0);
  EXPECT_EQ(f.state.picker.library_song_count, 2);

  f.exec("DELETE FROM playlists WHERE name = 'List m'");
  f.handlers.refresh_playlists("", 0);
  EXPECT_EQ(f.state.picker.playlists.size(), 12u);
  EXPECT_FALSE(f.state.picker.many_playlists);

  const std::string long_name = std::string(128, 'q');
  f.add_playlist(long_name);
  f.handlers.refresh_playlists(long_name + std::string(72, 'z'), 0);
  ASSERT_EQ(f.state.picker.playlists.size(), 1u);
  EXPECT_EQ(f.state.picker.playlists[0].name, long_name);
}

TEST_F(PlaylistsTest, DeleteAndOpenThePlayingPlaylist) {
  const auto ids = open_abcd();
  f.host.browse.open_playlist_name = "P";
  f.exec("INSERT INTO playlist_artwork VALUES (" + id(pl) + ", x'00')");
  f.handlers.delete_playlist();
  EXPECT_EQ(f.host.last_notice(), "PlayList eliminada; los archivos permanecen en tu biblioteca");
  EXPECT_EQ(f.host.browse.open_playlist_id, -1);
  EXPECT_EQ(f.host.browse.catalog_filter_kind, catalog::FilterKind::Unfiltered);
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM playlist_tracks") + f.count("SELECT COUNT(*) FROM playlist_artwork"), 0);
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM tracks"), 4);
  f.host.browse.open_playlist_id = static_cast<int>(pl);
  f.host.browse.catalog_filter_kind = catalog::FilterKind::Playlist;
  f.handlers.delete_playlist();
  EXPECT_EQ(f.host.last_notice(), "La PlayList ya no está disponible");
  EXPECT_EQ(f.host.browse.catalog_filter_kind, catalog::FilterKind::Playlist);

  const auto other = f.add_playlist("Other");
  f.state.playing_playlist_id = -1;
  f.handlers.open_playlist();
  EXPECT_TRUE(f.host.opened.empty());
  f.state.playing_playlist_id = static_cast<int>(other);
  f.handlers.open_playlist();
  EXPECT_EQ(f.host.opened, (std::vector<std::vector<std::string>>{{"Lista", "Other", id(other)}}));
}

TEST_F(PlaylistsTest, NamesAndLookups) {
  struct Case {
    std::string in;
    std::optional<std::string> out;
  };
  for (const Case& c : std::vector<Case>{{"  Mix  ", "Mix"},
                                         {std::string(80, 'a'), std::string(80, 'a')},
                                         {std::string(81, 'a'), std::nullopt},
                                         {"   ", std::nullopt},
                                         {"\u00a0Canción\u2003", "Canción"}}) {
    auto r = playlists::validate_playlist_name(c.in);
    EXPECT_EQ(r.is_ok(), c.out.has_value()) << c.in;
    if (r && c.out) {
      EXPECT_EQ(*r, *c.out);
    }
  }
  EXPECT_TRUE(playlists::validate_playlist_name([] {
                std::string s;
                for (int i = 0; i < 80; ++i) s += "ñ";
                return s;
              }())
                  .is_ok());

  for (const auto& [path, name] : std::vector<std::pair<std::string, std::optional<std::string>>>{
           {"/x/Mix.m3u8", "Mix"},
           {"/x/.m3u", ".m3u"},
           {"/x/   .m3u", std::nullopt},
           {"/x/", "Lista importada"},
           {"/x/\xff.m3u", "Lista importada"},
           {"/x/" + std::string(90, 's') + ".m3u", std::string(70, 's')}})
    EXPECT_EQ(playlists::import_playlist_name(path), name) << path;

  f.add_playlist("Mix");
  f.add_playlist("mix (2)");
  auto id3 = playlists::create_unique_playlist(f.db(), "Mix");
  ASSERT_TRUE(id3.is_ok());
  EXPECT_EQ(*playlists::playlist_name(f.db(), *id3), "Mix (3)");
  EXPECT_FALSE(playlists::playlist_name(f.db(), 999).is_ok());

  f.add_track("/m/Song.mp3", "s", false);
  EXPECT_TRUE(playlists::track_id_for_path(f.db(), "/m/Song.mp3")->has_value());
  EXPECT_FALSE(playlists::track_id_for_path(f.db(), "/m/song.mp3")->has_value());
  EXPECT_FALSE(playlists::track_id_for_path(f.db(), "/m/Song.mp3/")->has_value());
}

QByteArray png_of(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

TEST_F(PlaylistsTest, SavingDetailsCreatesOrUpdatesInOneStep) {
  const std::string failed = "No se pudo guardar la PlayList; revisa el nombre";
  EXPECT_FALSE(f.handlers.save_playlist_details(std::string(81, 'n'), -1, ""));
  EXPECT_EQ(f.host.last_notice(), failed);
  EXPECT_TRUE(f.handlers.save_playlist_details("  New  ", -1, "  " + std::string(600, 'd')));
  EXPECT_EQ(f.host.last_notice(), "PlayList local creada");
  ASSERT_EQ(f.host.opened.size(), 1u);
  const std::int64_t created = std::stoll(f.host.opened[0][2]);
  EXPECT_EQ(f.host.opened[0][1], "New");
  auto stmt = f.db().prepare("SELECT name, description FROM playlists WHERE id = ?1");
  stmt->bind(1, created);
  ASSERT_TRUE(*stmt->step());
  EXPECT_EQ(stmt->column_text(1), std::string(500, 'd'));

  const auto other = f.add_playlist("Other");
  EXPECT_FALSE(f.handlers.save_playlist_details("NEW", other, ""));
  EXPECT_EQ(f.host.last_notice(), failed);

  // A cover that is too large fails the whole save, the rename included.
  f.state.playlist_cover_request = 3;
  f.handlers.apply_cover_image(3, png_of(10, 10));
  const QByteArray valid = std::get<playlists::CoverReplace>(f.handlers.pending_cover()).png;
  QByteArray huge = valid;
  huge.append(QByteArray(playlists::kArtworkLimit, '\0'));  // trailing bytes after IEND still decode
  f.handlers.apply_cover_image(3, huge);
  ASSERT_TRUE(std::holds_alternative<playlists::CoverReplace>(f.handlers.pending_cover()));
  EXPECT_FALSE(f.handlers.save_playlist_details("Renamed", other, ""));
  EXPECT_EQ(*playlists::playlist_name(f.db(), other), "Other");

  f.handlers.apply_cover_image(3, valid);
  f.state.playing_playlist_id = static_cast<int>(other);
  f.host.browse.open_playlist_id = static_cast<int>(other);
  EXPECT_TRUE(f.handlers.save_playlist_details("Renamed", other, "desc"));
  EXPECT_EQ(f.host.last_notice(), "PlayList actualizada");
  EXPECT_EQ(f.state.playing_playlist_name, "Renamed");
  EXPECT_EQ(f.host.browse.open_playlist_name, "Renamed");
  EXPECT_EQ(f.host.browse.catalog_filter_label, "Renamed");
  EXPECT_EQ(f.state.playlist_editor_description, "desc");
  EXPECT_EQ(f.state.playlist_editor_cover.size(), QSize(10, 10));
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM playlist_artwork"), 1);

  f.handlers.reset_cover_editor(true);  // Unchanged keeps the artwork
  EXPECT_EQ(f.state.playlist_cover_pending.size(), QSize(10, 10));
  EXPECT_TRUE(f.handlers.save_playlist_details("Renamed", other, "desc"));
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM playlist_artwork"), 1);
  f.handlers.clear_pending_cover();
  EXPECT_TRUE(f.state.playlist_cover_pending.isNull());
  EXPECT_TRUE(f.handlers.save_playlist_details("Renamed", other, "desc"));
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM playlist_artwork"), 0);
  EXPECT_TRUE(f.state.playlist_editor_cover.isNull());

  f.exec("DELETE FROM playlists WHERE id = " + id(other));
  EXPECT_FALSE(f.handlers.save_playlist_details("Gone", other, ""));
}

TEST_F(PlaylistsTest, StoredCoversAreReadOnlyWhenTheyFit) {
  const auto covered = f.add_playlist("P");
  f.host.browse.open_playlist_id = static_cast<int>(covered);
  EXPECT_FALSE(playlists::store_artwork(f.db(), covered, QByteArray(playlists::kArtworkLimit + 1, 'x')).is_ok());
  EXPECT_TRUE(playlists::store_artwork(f.db(), covered, QByteArray(playlists::kArtworkLimit, 'x')).is_ok());
  f.handlers.load_playlist_editor();
  EXPECT_TRUE(f.state.playlist_editor_cover.isNull());  // not a PNG
  f.exec("UPDATE playlist_artwork SET png = zeroblob(1048577)");
  f.handlers.load_playlist_editor();
  EXPECT_TRUE(f.state.playlist_editor_cover.isNull());
  ASSERT_TRUE(playlists::store_artwork(f.db(), covered, png_of(384, 384)).is_ok());
  f.handlers.load_playlist_editor();
  EXPECT_EQ(f.state.playlist_editor_cover.size(), QSize(384, 384));
  EXPECT_EQ(f.state.playlist_editor_cover.format(), QImage::Format_RGBA8888);
}

}  // namespace
}  // namespace melvo::test
