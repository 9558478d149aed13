#include <gtest/gtest.h>

#include "app/playlists/collections.h"
#include "app/playlists/playback_collection.h"
#include "playlists/fixture.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

namespace ViewKey = catalog::ViewKey;
using playlists::PlaybackCollection;
using Kind = PlaybackCollection::Kind;

class CollectionsTest : public ::testing::Test {
 protected:
  std::string p(const std::string& rel) { return (f.music / rel).string(); }
  // Every path of the collection in play order, walking the next-track look-up.
  std::vector<std::string> walk(const PlaybackCollection& c) {
    std::vector<std::string> order;
    std::optional<std::string> current;
    for (int guard = 0; guard < 50; ++guard) {
      auto next = collections::collection_next_path(f.db(), c, current);
      EXPECT_TRUE(next.is_ok()) << next.message();
      if (!next || !*next) break;
      order.push_back(**next);
      current = *next;
    }
    return order;
  }
  PlaylistsFixture f;
};

TEST_F(CollectionsTest, AlbumOrderPutsNumberedTracksFirst) {
  for (const auto& [name, number] : std::vector<std::pair<std::string, std::string>>{
           {"ten", "'10'"}, {"two", "'2/12'"}, {"blank", "NULL"}, {"zero", "'0'"}})
    f.add_track(p(name + ".mp3"), name, true, ", album, artist, track_number", ", 'Album', 'Band', " + number);
  f.add_track(p("other.mp3"), "other", true, ", album, artist, track_number", ", 'Album', 'Other', '1'");
  EXPECT_EQ(walk({Kind::Album, -1, "Album", "Band", {}}),
            (std::vector<std::string>{p("two.mp3"), p("ten.mp3"), p("blank.mp3"), p("zero.mp3")}));
}

TEST_F(CollectionsTest, GenreFolderAndFavouriteMembership) {
  const auto a = f.add_track(p("Rock/a.mp3"), "a", true, ", genre", ", '  '");
  const auto b = f.add_track(p("Rock/x/b.mp3"), "b", true, ", genre", ", NULL");
  const auto c = f.add_track(p("Rockabilly/c.mp3"), "c", true, ", genre", ", 'Jazz'");
  f.exec("INSERT INTO sources(id, kind, locator, display_name) VALUES (1, 'local-folder', '/m', 'm')");
  f.exec("INSERT INTO source_tracks VALUES (1, " + std::to_string(a) + ", 'Rock/a.mp3'), (1, " + std::to_string(b) +
         ", 'Rock\\x\\b.mp3'), (1, " + std::to_string(c) + ", 'Rockabilly/c.mp3')");
  EXPECT_EQ(walk({Kind::Genre, -1, "Sin clasificar", "", {}}),
            (std::vector<std::string>{p("Rock/a.mp3"), p("Rock/x/b.mp3")}));
  EXPECT_EQ(walk({Kind::Folders, -1, "", "", {{"/m", "Rock"}}}),
            (std::vector<std::string>{p("Rock/a.mp3"), p("Rock/x/b.mp3")}));
  EXPECT_EQ(walk({Kind::Folders, -1, "", "", {{"/m", ""}}}).size(), 3u);
  EXPECT_TRUE(walk({Kind::Folders, -1, "", "", {{"/other", ""}}}).empty());

  f.exec("INSERT INTO favorites VALUES (" + std::to_string(a) + ", 1), (" + std::to_string(b) + ", 2), (" +
         std::to_string(c) + ", 3)");
  EXPECT_EQ(walk({Kind::Favorites, -1, "", "", {}}),
            (std::vector<std::string>{p("Rockabilly/c.mp3"), p("Rock/x/b.mp3"), p("Rock/a.mp3")}));
  // Missing and damaged files are passed over.
  std::filesystem::remove(p("Rock/a.mp3"));
  f.exec("INSERT INTO track_issues VALUES ('" + p("Rock/x/b.mp3") + "', 'damaged')");
  EXPECT_EQ(walk({Kind::Genre, -1, "Sin clasificar", "", {}}), std::vector<std::string>{});
}

// The favourites start from the newest after no song or one outside them,
// and end after the oldest.
TEST_F(CollectionsTest, FavouritesStartFromTheNewestAfterASongOutsideThem) {
  const auto a = f.add_track(p("a.mp3"), "a");
  const auto b = f.add_track(p("b.mp3"), "b");
  f.add_track(p("c.mp3"), "c");
  f.exec("INSERT INTO favorites VALUES (" + std::to_string(a) + ", 5), (" + std::to_string(b) + ", 9)");
  const PlaybackCollection favourites{Kind::Favorites, -1, "", "", {}};
  for (const std::optional<std::string>& from :
       std::vector<std::optional<std::string>>{std::nullopt, p("c.mp3"), p("elsewhere.mp3")}) {
    auto next = collections::collection_next_path(f.db(), favourites, from);
    ASSERT_TRUE(next) << next.message();
    EXPECT_EQ(*next, p("b.mp3")) << from.value_or("none");
  }
  EXPECT_EQ(*collections::collection_next_path(f.db(), favourites, p("b.mp3")), p("a.mp3"));
  EXPECT_EQ(*collections::collection_next_path(f.db(), favourites, p("a.mp3")), std::nullopt);
}

// Titles equal but for their case play in path order, in every collection
// kind ordered by title and every way of playing one; songs outside it stay
// out.
TEST_F(CollectionsTest, TitleOrderBreaksCaseBlindTiesByPath) {
  f.exec("INSERT INTO sources(id, kind, locator, display_name) VALUES (1, 'local-folder', '/m', 'm')");
  // Added out of play order, so that the rows' own order gives nothing away.
  for (const auto& [file, title] : std::vector<std::pair<std::string, std::string>>{
           {"a.mp3", "gamma"}, {"e.mp3", "BETA"}, {"c.mp3", "beta"}, {"b.mp3", "Beta"}, {"d.mp3", "alpha"}}) {
    const auto id = f.add_track(p(file), title, true, ", artist, genre", ", 'Band', 'Pop'");
    f.exec("INSERT INTO source_tracks VALUES (1, " + std::to_string(id) + ", '" + file + "')");
  }
  f.add_track(p("outside.mp3"), "alpha", true, ", artist, genre", ", 'Other', 'Jazz'");
  const std::vector<std::string> order = {p("d.mp3"), p("b.mp3"), p("c.mp3"), p("e.mp3"), p("a.mp3")};
  const std::vector<std::string> rest(order.begin() + 1, order.end());

  for (const PlaybackCollection& c : std::vector<PlaybackCollection>{{Kind::Artist, -1, "Band", "", {}},
                                                                     {Kind::Genre, -1, "Pop", "", {}},
                                                                     {Kind::Folders, -1, "", "", {{"/m", ""}}}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(walk(c), order);
    auto counted = collections::count_collection(f.db(), c);
    ASSERT_TRUE(counted.is_ok()) << counted.message();
    EXPECT_EQ(*counted, 5);

    f.queue({"/q/0.mp3"});
    auto replaced = collections::replace_queue_with_rest(f.db(), c, p("outside.mp3"));
    ASSERT_TRUE(replaced.is_ok()) << replaced.message();
    EXPECT_FALSE(*replaced);
    EXPECT_EQ(f.queue_paths(), std::vector<std::string>{"/q/0.mp3"});
    replaced = collections::replace_queue_with_rest(f.db(), c, order[0]);
    ASSERT_TRUE(replaced.is_ok()) << replaced.message();
    EXPECT_TRUE(*replaced);
    EXPECT_EQ(f.queue_paths(), rest);

    f.exec("DELETE FROM queue");
    auto added = collections::enqueue_collection(f.db(), c);
    ASSERT_TRUE(added.is_ok()) << added.message();
    EXPECT_EQ(*added, 5);
    EXPECT_EQ(f.queue_paths(), order);
    f.exec("DELETE FROM queue");
  }
}

// A folder selection finds its next song from the title index onwards; the
// genre of the same songs numbers them all in the same order. From every
// song (one with a playback issue, one whose file is gone), from outside
// and from none, both must name the same next song.
TEST_F(CollectionsTest, FolderNextSongAgreesWithTheNumberedOrder) {
  f.exec("INSERT INTO sources(id, kind, locator, display_name) VALUES (1, 'local-folder', '/m', 'm')");
  std::vector<std::optional<std::string>> anchors = {std::nullopt, p("outside.mp3"), "/not/in/library.mp3"};
  for (const auto& [file, title] : std::vector<std::pair<std::string, std::string>>{{"k.mp3", "Beta"},
                                                                                    {"a.mp3", "beta"},
                                                                                    {"m.mp3", "BETA"},
                                                                                    {"z.mp3", "alpha"},
                                                                                    {"b.mp3", "gamma"},
                                                                                    {"gone.mp3", "beta"},
                                                                                    {"bad.mp3", "Beta"},
                                                                                    {"c.mp3", "Gamma"},
                                                                                    {"d.mp3", "ómega"}}) {
    const auto id = f.add_track(p(file), title, true, ", genre", ", 'Pop'");
    f.exec("INSERT INTO source_tracks VALUES (1, " + std::to_string(id) + ", '" + file + "')");
    anchors.push_back(p(file));
  }
  f.add_track(p("outside.mp3"), "beta", true, ", genre", ", 'Jazz'");
  std::filesystem::remove(p("gone.mp3"));
  f.exec("INSERT INTO track_issues VALUES ('" + p("bad.mp3") + "', 'damaged')");
  const PlaybackCollection folders{Kind::Folders, -1, "", "", {{"/m", ""}}};
  const PlaybackCollection genre{Kind::Genre, -1, "Pop", "", {}};
  for (const auto& anchor : anchors) {
    SCOPED_TRACE(anchor.value_or("none"));
    auto from_folders = collections::collection_next_path(f.db(), folders, anchor);
    auto numbered = collections::collection_next_path(f.db(), genre, anchor);
    ASSERT_TRUE(from_folders.is_ok() && numbered.is_ok()) << from_folders.message() << numbered.message();
    EXPECT_EQ(*from_folders, *numbered);
  }
  EXPECT_EQ(walk(folders), (std::vector<std::string>{p("z.mp3"), p("a.mp3"), p("k.mp3"), p("m.mp3"), p("b.mp3"),
                                                     p("c.mp3"), p("d.mp3")}));
}

TEST_F(CollectionsTest, PlaylistNextTrackFollowsPositionsWithGaps) {
  const auto pl = f.add_playlist("P");
  const auto a = f.add_track(p("a.mp3"), "a");
  const auto b = f.add_track(p("b.mp3"), "b");
  const auto c = f.add_track(p("c.mp3"), "c");
  f.add_to_playlist(pl, a, 0);
  f.add_to_playlist(pl, b, 2);
  f.add_to_playlist(pl, c, 5);
  f.exec("INSERT INTO track_issues VALUES ('" + p("b.mp3") + "', 'damaged')");
  auto next = collections::playlist_next_path(f.db(), pl, p("b.mp3"), false);
  ASSERT_TRUE(next.is_ok());
  EXPECT_EQ(next->value_or(""), p("c.mp3"));
  next = collections::playlist_next_path(f.db(), pl, p("c.mp3"), false);
  EXPECT_FALSE(next->has_value());
  next = collections::playlist_next_path(f.db(), pl, "/elsewhere.mp3", false);
  EXPECT_EQ(next->value_or(""), p("a.mp3"));
  // Shuffle never repeats the one song that plays.
  const auto solo = f.add_playlist("Solo");
  f.add_to_playlist(solo, a, 0);
  next = collections::playlist_next_path(f.db(), solo, p("a.mp3"), true);
  EXPECT_FALSE(next->has_value());
}

TEST_F(CollectionsTest, FolderSelectionJsonStateAndToggle) {
  collections::FolderSelection s;
  EXPECT_EQ(collections::folder_selection_json(s), "[]");
  collections::toggle_folder(s, "/music", "rock/80s");
  EXPECT_EQ(collections::folder_selection_json(s), R"([["/music","rock/80s"]])");
  struct Case {
    std::string locator, folder;
    int state;
  };
  for (const Case& c : std::vector<Case>{{"/music", "rock/80s", 2},
                                         {"/music", "rock", 1},
                                         {"/music", "", 1},
                                         {"/music", "rock/8", 0},
                                         {"/other", "", 0}})
    EXPECT_EQ(collections::folder_selection_state(s, c.locator, c.folder), c.state) << c.locator << " " << c.folder;
  // Quotes and backslashes stay inside their JSON string.
  collections::toggle_folder(s, "/a\"b", "c\\d");
  EXPECT_EQ(collections::folder_selection_json(s), R"([["/music","rock/80s"],["/a\"b","c\\d"]])");
  collections::toggle_folder(s, "/music", "rock/80s");
  collections::toggle_folder(s, "/music", "rock/80s");
  EXPECT_EQ(s.back(), (std::pair<std::string, std::string>{"/music", "rock/80s"}));
}

TEST_F(CollectionsTest, CountingFoldersUpdatesTheCounters) {
  const auto a = f.add_track(p("Rock/a.mp3"), "a");
  f.exec("INSERT INTO sources(id, kind, locator, display_name) VALUES (1, 'local-folder', '/m', 'm')");
  f.exec("INSERT INTO source_tracks VALUES (1, " + std::to_string(a) + ", 'Rock/a.mp3')");
  f.handlers.count_folder_selection("/m", "Rock");
  EXPECT_EQ(f.state.selected_folder_count, 1);
  EXPECT_EQ(f.state.folder_song_count, 1);
  EXPECT_EQ(f.handlers.folder_selection_state("/m", "Rock"), 2);
  f.handlers.play_selected_folders();
  ASSERT_EQ(f.host.started.size(), 1u);
  EXPECT_EQ(f.host.started[0].first, p("Rock/a.mp3"));
  f.handlers.count_folder_selection("/m", "Rock");
  EXPECT_EQ(f.state.selected_folder_count, 0);
  EXPECT_EQ(f.state.folder_song_count, 0);
  EXPECT_EQ(f.state.folder_count_generation, 2);
  f.handlers.play_selected_folders();
  EXPECT_EQ(f.host.last_notice(), "No hay canciones en las carpetas seleccionadas");
}

TEST_F(CollectionsTest, PlayEnqueueAndSaveTheShownCollection) {
  f.queue({"/q/0.mp3", "/q/1.mp3", "/q/2.mp3"});
  const auto x = f.add_track(p("x.mp3"), "x");
  const auto y = f.add_track(p("y.mp3"), "y");
  const auto z = f.add_track(p("z.mp3"), "z");
  f.exec("INSERT INTO favorites VALUES (" + std::to_string(x) + ", 1), (" + std::to_string(y) + ", 2), (" +
         std::to_string(z) + ", 3)");
  f.state.current_view = catalog::ViewKey::Favorites;

  f.handlers.play_collection();
  ASSERT_EQ(f.host.started.size(), 1u);
  EXPECT_EQ(f.host.started[0].first, p("z.mp3"));

  f.handlers.enqueue_collection();
  EXPECT_EQ(f.queue_paths(),
            (std::vector<std::string>{"/q/0.mp3", "/q/1.mp3", "/q/2.mp3", p("z.mp3"), p("y.mp3"), p("x.mp3")}));
  EXPECT_EQ(f.host.last_notice(), "3 canciones añadidas a la cola");
  EXPECT_EQ(f.state.queue_length, 6);
  f.handlers.enqueue_collection();
  EXPECT_EQ(f.host.last_notice(), "0 canciones añadidas a la cola");
  EXPECT_EQ(f.queue_paths().size(), 6u);

  EXPECT_FALSE(f.handlers.save_collection_as_playlist(std::string(81, 'n')));
  EXPECT_EQ(f.host.last_notice(), "No se pudo guardar la PlayList. Revisa el nombre y la colección.");
  EXPECT_TRUE(f.handlers.save_collection_as_playlist(" Faves "));
  EXPECT_EQ(f.host.last_notice(), "PlayList creada con 3 canciones");
  ASSERT_EQ(f.host.opened.size(), 1u);
  EXPECT_EQ(f.host.opened[0][1], "Faves");
  const std::int64_t id = std::stoll(f.host.opened[0][2]);
  EXPECT_EQ(f.playlist_tracks(id, true), (std::vector<std::int64_t>{z, y, x}));

  // An empty collection saves nothing.
  f.state.current_view = catalog::ViewKey::Songs;
  f.state.catalog_filter_kind = catalog::FilterKind::Artists;
  f.state.catalog_filter_label = "Nobody";
  EXPECT_FALSE(f.handlers.save_collection_as_playlist("Empty"));
  EXPECT_EQ(f.count("SELECT COUNT(*) FROM playlists"), 1);
  f.handlers.play_collection();
  EXPECT_EQ(f.host.last_notice(), "No hay canciones en esta selección");
}

TEST_F(CollectionsTest, ShuffledPlaylistStartsAnywhereInIt) {
  const auto pl = f.add_playlist("P");
  for (int i = 0; i < 3; ++i) f.add_to_playlist(pl, f.add_track(p(std::to_string(i) + ".mp3"), "t"), i);
  f.state.catalog_filter_kind = catalog::FilterKind::Playlist;
  f.state.open_playlist_id = static_cast<int>(pl);
  f.state.playback.shuffle = true;
  f.handlers.play_collection();
  ASSERT_EQ(f.host.started.size(), 1u);
  EXPECT_EQ(f.host.started[0].second.kind, Kind::Playlist);
  EXPECT_EQ(f.host.started[0].second.playlist_id, pl);
}

// The browser's view and filter kind name the collection that plays on;
// nothing open, or a kind that is no collection, names none.
TEST(BrowsedCollection, TheViewAndFilterNameTheCollection) {
  namespace FilterKind = catalog::FilterKind;
  struct Case {
    playlists::BrowsedFilter shown;
    std::optional<PlaybackCollection> want;
  };
  const std::vector<Case> cases = {
      {{ViewKey::Playlists, FilterKind::Playlist, "Viaje", "7", 7}, PlaybackCollection{Kind::Playlist, 7, "", "", {}}},
      {{ViewKey::Favorites, FilterKind::Playlist, "Viaje", "3", 3}, PlaybackCollection{Kind::Playlist, 3, "", "", {}}},
      {{ViewKey::Playlists, FilterKind::Playlist, "Viaje", "7", -1}, std::nullopt},
      {{ViewKey::Favorites, FilterKind::Unfiltered, "", "", -1}, PlaybackCollection{}},
      {{ViewKey::Songs, FilterKind::Albums, "Album", "Band", -1},
       PlaybackCollection{Kind::Album, -1, "Album", "Band", {}}},
      {{ViewKey::Songs, FilterKind::Artists, "Band", "x", -1}, PlaybackCollection{Kind::Artist, -1, "Band", "", {}}},
      {{ViewKey::Genres, FilterKind::Genres, "Rock", "x", -1}, PlaybackCollection{Kind::Genre, -1, "Rock", "", {}}},
      {{ViewKey::Folders, FilterKind::Directory, "/music", "sub", -1},
       PlaybackCollection{Kind::Folders, -1, "", "", {{"/music", "sub"}}}},
      {{ViewKey::Folders, FilterKind::Source, "/music", "sub", -1},
       PlaybackCollection{Kind::Folders, -1, "", "", {{"/music", ""}}}},
      {{ViewKey::Files, FilterKind::Individual, "x", "y", -1}, std::nullopt},
      {{ViewKey::Songs, FilterKind::Unfiltered, "", "", -1}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(catalog::qtext_of(c.shown.view).toStdString() + " / " + std::string(catalog::text_of(c.shown.kind)));
    EXPECT_EQ(playlists::browsed_collection(c.shown), c.want);
  }
}

}  // namespace
}  // namespace melvo::test
