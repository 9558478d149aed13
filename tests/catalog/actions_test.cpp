#include <gtest/gtest.h>

#include <QThreadPool>

#include "app/catalog/columns.h"
#include "app/catalog/folder_tree.h"
#include "app/catalog/navigation.h"
#include "app/catalog/song_actions.h"
#include "app/config_dir.h"
#include "library_fixture.h"
#include "support/test_dirs.h"
#include "view_support.h"

namespace melvo::catalog {
namespace {

// Preferences kept in memory; a save can be made to fail.
struct Preferences {
  settings::Preferences prefs = settings::default_preferences();
  std::vector<std::string> saved_views;
  bool fail = false;
  PreferenceAccess access{prefs, [this](const settings::Preferences& p) {
                            if (fail) return Status::failure("disco lleno");
                            saved_views.push_back(p.view);
                            return Status::ok();
                          }};
};

std::unique_ptr<CatalogWorker> logged_worker(const std::filesystem::path& path, RequestLog& log) {
  auto worker = CatalogWorker::spawn(path, log.executor());
  return worker ? std::move(*worker) : nullptr;
}

struct NavigationFixture {
  std::filesystem::path path = test::dirs().work / "library.sqlite3";
  test::LibraryFixture library{path};
  RequestLog log;
  RecordingHost host;
  CatalogView view{host, logged_worker(path, log)};
  Preferences preferences;

  std::size_t requests_after(std::size_t before) {
    pump_until([&] { return log.offsets().size() > before && !view.state().catalog_busy; });
    return log.offsets().size();
  }
};

TEST(LibraryNavigation, OpeningCollectionsSetsTheViewAndAsksForItsFirstPage) {
  NavigationFixture n;
  auto& s = n.view.state();
  struct Case {
    ViewKey::Key from_view;
    bool tree;
    FilterKind::Kind kind;
    std::string title, key;
    ViewKey::Key view;
    std::string stored_key;
    // The preferences keep the view's text.
    std::optional<std::string> saved;
  };
  const std::vector<Case> cases = {
      {ViewKey::Playlists, false, FilterKind::Playlist, "Fiesta", "42", ViewKey::Playlists, "42", std::nullopt},
      {ViewKey::Home, false, FilterKind::Playlist, "Fiesta", "abc", ViewKey::Songs, "abc", std::nullopt},
      {ViewKey::Home, true, FilterKind::Source, "/music", "Rock", ViewKey::Folders, "", "Carpetas"},
      {ViewKey::Home, false, FilterKind::Source, "/music", "Rock", ViewKey::Songs, "Rock", "Canciones"},
      {ViewKey::Albums, false, FilterKind::Albums, "Disco", "Ana", ViewKey::Songs, "Ana", "Canciones"},
      {ViewKey::Home, false, FilterKind::Artists, "Ana", "", ViewKey::Songs, "", "Canciones"},
      {ViewKey::Home, false, FilterKind::Genres, "Rock", "", ViewKey::Songs, "", "Canciones"},
      {ViewKey::Home, false, FilterKind::Directory, "/music", "a/b", ViewKey::Folders, "a/b", "Carpetas"},
  };
  for (const auto& c : cases) {
    s.current_view = c.from_view;
    s.catalog_folder_tree = c.tree;
    s.library_search_text = "algo";
    s.current_row = 5;
    s.list_scroll = -100;
    n.preferences.saved_views.clear();
    const auto before = n.log.offsets().size();
    open_collection(n.view, n.preferences.access, c.kind, c.title, c.key);
    EXPECT_EQ(s.current_view, c.view) << c.kind;
    EXPECT_EQ(s.catalog_filter_kind, c.kind);
    EXPECT_EQ(s.catalog_filter_label, c.title);
    EXPECT_EQ(s.catalog_filter_value, c.stored_key) << c.kind;
    EXPECT_EQ(s.current_row, -1);
    EXPECT_EQ(s.list_scroll, 0);
    EXPECT_EQ(n.preferences.saved_views, c.saved ? std::vector<std::string>{*c.saved} : std::vector<std::string>{})
        << c.kind;
    ASSERT_EQ(n.requests_after(before), before + 1) << c.kind;
    EXPECT_EQ(n.log.offsets().back(), 0u);
  }
  open_collection(n.view, n.preferences.access, FilterKind::Playlist, "Fiesta", "42");
  EXPECT_EQ(s.open_playlist_id, 42);
  EXPECT_TRUE(s.library_search_text.empty());
  open_collection(n.view, n.preferences.access, FilterKind::Playlist, "Otra", "99999999999");
  EXPECT_EQ(s.open_playlist_id, -1);
  EXPECT_EQ(s.open_playlist_name, "Otra");

  // The two quick opens may collapse into one request.
  ASSERT_TRUE(pump_until([&] { return n.log.offsets().size() > cases.size() && !s.catalog_busy; }));
  const auto before = n.log.offsets().size();
  // Nothing to open as a collection, or a number from QML that names no kind.
  for (const int ignored :
       {int(FilterKind::Unfiltered), int(FilterKind::Individual), -1, int(FilterKind::Genres) + 1}) {
    open_collection(n.view, n.preferences.access, static_cast<FilterKind::Kind>(ignored), "x", "y");
  }
  EXPECT_EQ(s.catalog_filter_kind, FilterKind::Playlist);
  EXPECT_EQ(s.catalog_filter_label, "Otra");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(n.log.offsets().size(), before);
}

TEST(LibraryNavigation, BackClimbsFoldersThenLeavesTheCollection) {
  NavigationFixture n;
  auto& s = n.view.state();
  open_collection(n.view, n.preferences.access, FilterKind::Directory, "/music", "a/b/c");
  n.preferences.saved_views.clear();
  std::vector<std::tuple<FilterKind::Kind, std::string, ViewKey::Key>> steps;
  for (int i = 0; i < 4; ++i) {
    navigate_back(n.view, n.preferences.access);
    steps.emplace_back(s.catalog_filter_kind, s.catalog_filter_value, s.current_view);
  }
  EXPECT_EQ(steps, (std::vector<std::tuple<FilterKind::Kind, std::string, ViewKey::Key>>{
                       {FilterKind::Directory, "a/b", ViewKey::Folders},
                       {FilterKind::Directory, "a", ViewKey::Folders},
                       {FilterKind::Source, "", ViewKey::Folders},
                       {FilterKind::Unfiltered, "", ViewKey::Folders}}));
  EXPECT_EQ(n.preferences.saved_views, (std::vector<std::string>{"Carpetas"}));
  EXPECT_TRUE(s.catalog_filter_label.empty());

  const auto before = n.requests_after(0);
  navigate_back(n.view, n.preferences.access);
  EXPECT_EQ(s.current_view, ViewKey::Folders) << "nothing open: nothing happens";
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(n.log.offsets().size(), before);

  for (auto [kind, parent] :
       {std::pair{FilterKind::Albums, ViewKey::Albums}, std::pair{FilterKind::Artists, ViewKey::Artists},
        std::pair{FilterKind::Genres, ViewKey::Genres}, std::pair{FilterKind::Playlist, ViewKey::Playlists}}) {
    open_collection(n.view, n.preferences.access, kind, "x", "1");
    navigate_back(n.view, n.preferences.access);
    EXPECT_EQ(s.current_view, parent);
  }
}

TEST(LibraryNavigation, FailedPreferenceSaveIsLoggedAndStillRefreshes) {
  NavigationFixture n;
  n.preferences.fail = true;
  open_collection(n.view, n.preferences.access, FilterKind::Genres, "Rock", "");
  EXPECT_EQ(n.view.state().current_view, ViewKey::Songs);
  EXPECT_EQ(n.preferences.prefs.view, "Canciones") << "the record in memory keeps the new view";
  EXPECT_EQ(n.requests_after(0), 1u);
  const auto log = test::read_file(*settings::config_dir() / "errors.log");
  EXPECT_NE(log.find("preferences_save_failed"), std::string::npos) << log;
}

struct RecordingPorts : PlaybackPort, QueuePort, RevealPort {
  std::vector<std::pair<std::string, std::optional<PlaybackCollection>>> started, kept;
  std::vector<std::int64_t> queue_lengths;
  bool reveal_ok = true;
  std::vector<std::string> revealed;
  void start_track(const std::string& path, std::optional<PlaybackCollection> c) override {
    started.emplace_back(path, std::move(c));
  }
  void keep_place(const std::string& path, std::optional<PlaybackCollection> c) override {
    kept.emplace_back(path, std::move(c));
  }
  playlists::Queue* owner = nullptr;
  playlists::Queue& queue() override { return *owner; }
  void queue_changed(std::int64_t length) override { queue_lengths.push_back(length); }
  bool reveal_in_file_manager(const std::string& path) override {
    revealed.push_back(path);
    return reveal_ok;
  }
};

struct ActionFixture {
  std::filesystem::path path = test::dirs().work / "library.sqlite3";
  test::LibraryFixture library{path};
  RecordingHost host;
  CatalogView view{host, nullptr};
  playlists::Queue queue{&library.db()};
  playlists::WaitingWrites writes{&library.db()};
  playlists::WaitingWrites no_writes{nullptr};
  RecordingPorts ports;
  SongActions actions{view, &library.db(), writes, ports, ports, ports};
  std::int64_t song = 0;
  std::string file;

  ActionFixture() {
    ports.owner = &queue;
    file = (test::dirs().work / "song.mp3").string();
    test::write_file(file, "audio");
    song = library.add_track({.path = file, .title = "Tema"});
    view.track_paths()[song] = file;
  }
  std::int64_t id() const { return song; }
  std::string id_text() const { return std::to_string(song); }
};

TEST(SongActions, FavouriteToggleRoundTripsWithTheNextOrder) {
  ActionFixture a;
  const auto other = a.library.add_track({.path = "/m/other.mp3", .title = "o"});
  a.library.favorite(other, 7);
  a.actions.toggle_favorite(a.id());
  EXPECT_EQ(*a.library.db().query_int("SELECT added_order FROM favorites WHERE track_id = " + a.id_text()), 8);
  a.actions.toggle_favorite(a.id());
  EXPECT_EQ(*a.library.db().query_int("SELECT COUNT(*) FROM favorites"), 1);
  EXPECT_EQ(a.host.notices, (std::vector<std::string>{"Canción añadida a Favoritos", "Canción quitada de Favoritos"}));

  // A group row's cover sits in the same index under a negative key; it
  // is no song.
  a.view.track_paths()[-1] = "/m/cover.jpg";
  a.host.notices.clear();
  for (const std::int64_t bad : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{999}}) {
    a.actions.toggle_favorite(bad);
    a.actions.play_track(bad);
    a.actions.enqueue_track(bad);
  }
  EXPECT_TRUE(a.host.notices.empty()) << "ids that are not shown songs do nothing";
  EXPECT_TRUE(a.ports.started.empty());

  a.library.exec("DELETE FROM tracks WHERE id = " + a.id_text());
  a.actions.toggle_favorite(a.id());
  EXPECT_EQ(a.host.notices, (std::vector<std::string>{"La canción ya no está en la biblioteca"}));
  EXPECT_EQ(*a.library.db().query_int("SELECT COUNT(*) FROM favorites"), 1);
}

TEST(SongActions, FavouriteToggleWithoutLibraryLogsTheWriteFailure) {
  ActionFixture a;
  SongActions detached{a.view, nullptr, a.no_writes, a.ports, a.ports, a.ports};
  detached.toggle_favorite(a.id());
  EXPECT_EQ(a.host.notices, (std::vector<std::string>{"No se pudo actualizar Favoritos"}));
  const auto log = test::read_file(*settings::config_dir() / "errors.log");
  EXPECT_NE(log.find("library_write_failed"), std::string::npos);
}

TEST(SongActions, EnqueueAddsOnceAtTheEnd) {
  ActionFixture a;
  a.actions.enqueue_track(a.id());
  a.actions.enqueue_track(a.id());
  EXPECT_EQ(*a.library.db().query_int("SELECT position FROM queue"), 0);
  EXPECT_EQ(a.ports.queue_lengths, (std::vector<std::int64_t>{1, 1}));
  EXPECT_EQ(a.host.notices, (std::vector<std::string>{"Canción añadida a la cola sin iniciar reproducción",
                                                      "La canción ya estaba en la cola"}));
  std::filesystem::remove(a.file);
  a.host.notices.clear();
  a.actions.enqueue_track(a.id());
  EXPECT_EQ(a.host.notices, (std::vector<std::string>{"El archivo no está disponible; puedes quitarlo con Supr"}));
}

TEST(SongActions, PlayTakesTheCollectionOnlyForPlaylistsGenresAndFolders) {
  ActionFixture a;
  auto& s = a.view.state();
  s.catalog_filter_kind = FilterKind::Albums;
  s.catalog_filter_label = "Disco";
  a.actions.play_track(a.id());
  s.catalog_filter_kind = FilterKind::Genres;
  s.catalog_filter_label = "Rock";
  a.actions.play_track(a.id());
  s.catalog_busy = true;
  a.actions.play_track(a.id());
  ASSERT_EQ(a.ports.started.size(), 2u) << "a play while a page is on its way is ignored";
  EXPECT_FALSE(a.ports.started[0].second);
  ASSERT_TRUE(a.ports.started[1].second);
  EXPECT_EQ(a.ports.started[1].second->kind, PlaybackCollection::Kind::Genre);
  EXPECT_EQ(a.ports.started[1].first, a.file);

  // A song whose file is gone is refused, and keeps its place in the genre
  // it was asked for from; while a page is on its way the click is let go
  // whole, with no refusal told for a place it does not keep.
  std::filesystem::remove(a.file);
  a.actions.play_track(a.id());
  EXPECT_TRUE(a.ports.kept.empty());
  EXPECT_TRUE(a.host.notices.empty());
  s.catalog_busy = false;
  a.actions.play_track(a.id());
  EXPECT_EQ(a.ports.started.size(), 2u);
  ASSERT_EQ(a.ports.kept.size(), 1u);
  EXPECT_EQ(a.ports.kept[0].first, a.file);
  ASSERT_TRUE(a.ports.kept[0].second);
  EXPECT_EQ(a.ports.kept[0].second->kind, PlaybackCollection::Kind::Genre);
  EXPECT_EQ(a.host.notices, (std::vector<std::string>{"El archivo no está disponible; puedes quitarlo con Supr"}));
}

TEST(SongActions, RevealAndHistoryMessages) {
  ActionFixture a;
  a.actions.reveal_track(a.id());
  a.ports.reveal_ok = false;
  a.actions.reveal_track(a.id());
  a.actions.reveal_track(999);
  a.library.played(a.song, 1, 1);
  a.actions.clear_history();
  EXPECT_EQ(*a.library.db().query_int("SELECT COUNT(*) FROM recent_tracks"), 0);
  SongActions detached{a.view, nullptr, a.no_writes, a.ports, a.ports, a.ports};
  detached.clear_history();
  EXPECT_EQ(a.host.notices, (std::vector<std::string>{"Ubicación abierta en el gestor de archivos",
                                                      "No se pudo abrir la ubicación del archivo",
                                                      "La ubicación de esta canción no está disponible",
                                                      "Historial borrado", "No se pudo borrar el historial"}));
}

std::vector<std::string> labels(const std::vector<columns::CatalogColumn>& list) {
  std::vector<std::string> out;
  for (const auto& c : list) out.push_back(c.label + (c.visible ? "" : "-"));
  return out;
}

TEST(SongColumns, SavedChoicesAreReadWhole) {
  using columns::parse_column_order;
  const auto full = columns::default_columns();
  const auto compact = columns::default_compact_columns();
  EXPECT_EQ(labels(*parse_column_order("2,0,1", compact)),
            (std::vector<std::string>{"Título", "Número", "Carátula", "Artista", "Duración"}));
  EXPECT_EQ(labels(*parse_column_order("13", full))[0], "Carátula-");
  EXPECT_EQ(labels(*parse_column_order("14", full))[0], "Título") << "the title always shows";
  EXPECT_EQ(labels(*parse_column_order("+3", full))[0], "Artista");
  EXPECT_EQ(labels(*parse_column_order("4,0", compact)),
            (std::vector<std::string>{"Duración", "Número", "Carátula", "Título", "Artista"}));
  for (const char* bad : {"", "2,2", "24", "1,,2", "+", "-1", "x", "5,x", "0,0", " 1"}) {
    EXPECT_FALSE(parse_column_order(bad, full)) << bad;
  }
  EXPECT_FALSE(parse_column_order("10", compact));
  EXPECT_EQ(columns::column_order_text(full, full), "0,1,2,3,4,5,6,7,8,9,22,23");
}

TEST(SongColumns, ActionsSaveBeforeTheyShow) {
  Preferences p;
  p.prefs.catalog_compact_columns = "4,0";
  std::vector<std::string> notices;
  columns::ColumnsState state;
  columns::ColumnActions actions(state, p.access, [&](std::string_view t) { notices.emplace_back(t); });
  EXPECT_EQ(state.compact_columns[0].label, "Duración");
  actions.apply_column_action("toggle", 10, 0, false);
  EXPECT_EQ(p.prefs.catalog_columns, "0,1,2,3,4,5,6,7,8,9,10,23");
  EXPECT_TRUE(state.columns[10].visible);
  actions.apply_column_action("move", 0, 11, false);
  EXPECT_EQ(p.prefs.catalog_columns, "1,2,3,4,5,6,7,8,9,10,23,0");
  const auto saves = p.saved_views.size();
  for (auto [action, index, target] :
       {std::tuple{"toggle", 1, 0}, std::tuple{"move", 0, 12}, std::tuple{"move", -1, 0}, std::tuple{"erase", 0, 0}}) {
    actions.apply_column_action(action, index, target, false);
  }
  EXPECT_EQ(p.saved_views.size(), saves) << "the title toggle, bad indexes and unknown actions save nothing";
  actions.apply_column_action("reset", 0, 0, true);
  EXPECT_EQ(p.prefs.catalog_compact_columns, "0,1,2,3,4");
  EXPECT_EQ(p.prefs.catalog_columns, "1,2,3,4,5,6,7,8,9,10,23,0") << "the other set is untouched";
  p.fail = true;
  const auto before = state.columns;
  actions.apply_column_action("reset", 0, 0, false);
  EXPECT_EQ(state.columns, before);
  EXPECT_EQ(p.prefs.catalog_columns, "1,2,3,4,5,6,7,8,9,10,23,0");
  EXPECT_EQ(notices, (std::vector<std::string>{"No se pudieron guardar las columnas"}));
}

TEST(FolderTreeRows, FlattensExpandedNodesWithTheirMoreRow) {
  folder_tree::FolderTreeCache cache;
  EXPECT_TRUE(folder_tree::build_tree_rows(cache, {}).empty());
  auto& node = cache.nodes[{"/m", ""}];
  node.expanded = true;
  node.has_more = true;
  node.children = {{"a", "a", 3}, {"b", "b", 1}, {"c", "c", 2}};
  cache.nodes[{"/m", "b"}].children = {{"x", "b/x", 1}};  // folded: children stay hidden
  cache.nodes[{"/n", "a"}].expanded = true;               // another root's node
  auto rows = folder_tree::build_tree_rows(cache, {"/m", "/n"});
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0], (folder_tree::FolderTreeRow{"", "/m", "/m", 0, 0, 0, true, false}));
  EXPECT_EQ(rows[2], (folder_tree::FolderTreeRow{"b", "/m", "b", 1, 1, 0, false, false}));
  EXPECT_EQ(rows[4], (folder_tree::FolderTreeRow{"", "/m", "", 0, 1, 0, false, true}));
  EXPECT_EQ(rows[5], (folder_tree::FolderTreeRow{"", "/n", "/n", 0, 0, 1, false, false}));
  node.loading = true;
  EXPECT_EQ(folder_tree::build_tree_rows(cache, {"/m"}).size(), 4u) << "no more row while loading";
}

TEST(FolderTree, LoadsFortySubfoldersAtATime) {
  const auto path = test::dirs().work / "library.sqlite3";
  {
    test::LibraryFixture f(path);
    f.exec("BEGIN");
    const auto s = f.add_source("local-folder", "/music", "Música");
    for (int i = 0; i < 41; ++i) {
      char name[8];
      std::snprintf(name, sizeof name, "d%02d", i);
      f.link(s, f.add_track({.path = std::string("/music/") + name + "/s.mp3", .title = name}),
             std::string(name) + "/s.mp3");
    }
    f.exec("COMMIT");
  }
  RecordingHost host;
  QThreadPool pool;
  pool.setMaxThreadCount(2);
  folder_tree::FolderTree tree(host, path, pool);
  tree.music_folders() = {"/music"};
  const auto settled = [&] {
    std::lock_guard lock(tree.cache().mutex);
    return !tree.cache().nodes[{"/music", ""}].loading;
  };
  tree.toggle_folder("/music", "", false);
  tree.toggle_folder("/music", "", false);
  tree.toggle_folder("/music", "", false);
  ASSERT_TRUE(pump_until([&] { return settled() && tree.rows().size() > 1; }));
  ASSERT_EQ(tree.rows().size(), 1u + 40u + 1u) << "one load; 40 children and a more row";
  EXPECT_TRUE(tree.rows().front().expanded);
  EXPECT_TRUE(tree.rows().back().load_more);
  EXPECT_EQ(tree.rows()[1].label, "d00");
  EXPECT_EQ(tree.rows()[1].song_count, 1);
  tree.toggle_folder("/music", "", true);
  ASSERT_TRUE(pump_until([&] { return settled() && tree.rows().size() == 42u && !tree.rows().back().load_more; }));
  EXPECT_EQ(tree.rows().back().label, "d40");
  tree.toggle_folder("/music", "d40", true);  // load more on a folded folder
  EXPECT_EQ(tree.rows().size(), 42u);
  EXPECT_TRUE(host.notices.empty());
}

TEST(FolderTree, FailedLoadKeepsTheChildrenAndTellsTheUser) {
  const auto path = test::dirs().work / "library.sqlite3";
  { test::LibraryFixture f(path); }
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);  // the library is now a directory
  RecordingHost host;
  folder_tree::FolderTree tree(host, path, *QThreadPool::globalInstance());
  tree.music_folders() = {"/music"};
  tree.toggle_folder("/music", "", false);
  ASSERT_TRUE(pump_until([&] { return !host.notices.empty(); }));
  EXPECT_EQ(host.notices, (std::vector<std::string>{"No se pudieron cargar las subcarpetas"}));
  EXPECT_EQ(tree.rows().size(), 1u);

  folder_tree::FolderTree no_library(host, std::nullopt, *QThreadPool::globalInstance());
  no_library.toggle_folder("/music", "", false);
  std::lock_guard lock(no_library.cache().mutex);
  EXPECT_TRUE(no_library.cache().nodes.empty()) << "without a library nothing changes";
}

}  // namespace
}  // namespace melvo::catalog
