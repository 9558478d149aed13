#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QQuickWindow>
#include <QThread>

#include "app/catalog/page_rows.h"
#include "app/catalog/view.h"
#include "app/config_dir.h"
#include "app/library/resume_point.h"
#include "app/main_window/main_window.h"
#include "app/playback/controller.h"
#include "app/playback/state.h"
#include "app/playlists/queue.h"
#include "app/settings/preferences.h"
#include "app/shell/context.h"
#include "app/shell/now_playing_state.h"
#include "app/shell/panel_state.h"
#include "app/shell/startup.h"
#include "app/sources/sources.h"
#include "library/database.h"
#include "main_window/notice_log.h"
#include "main_window/window_fixture.h"
#include "support/alsa_capture.h"
#include "support/audio_fixtures.h"
#include "support/process.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> error_codes() {
  std::vector<std::string> codes;
  const std::string log = read_file(*settings::config_dir() / "errors.log");
  std::size_t at = 0;
  while (at < log.size()) {
    const std::size_t end = log.find('\n', at);
    const std::string line = log.substr(at, end - at);
    codes.push_back(line.substr(line.find(' ') + 1));
    at = end == std::string::npos ? log.size() : end + 1;
  }
  return codes;
}

std::string describe(const sources::IndexerCommand& command) {
  auto join = [](const std::vector<std::string>& paths) {
    std::string out;
    for (const std::string& p : paths) out += (out.empty() ? "" : ",") + fs::path(p).filename().string();
    return out;
  };
  return std::visit(
      [&](const auto& c) -> std::string {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, sources::SetScanOptions>) {
          return "SetScanOptions watch=" + std::to_string(c.watch_library) +
                 " subfolders=" + std::to_string(c.scan_subfolders) + " min=" + std::to_string(c.minimum_file_bytes);
        } else if constexpr (std::is_same_v<T, sources::RescanFolders>) {
          return "RescanFolders";
        } else if constexpr (std::is_same_v<T, sources::RetryUnfinished>) {
          return "RetryUnfinished";
        } else if constexpr (std::is_same_v<T, sources::IndexFiles>) {
          return "IndexFiles " + join(c.paths);
        } else {
          return "IndexFolders " + join(c.paths);
        }
      },
      command);
}

// The names of this process's own worker threads (the kernel keeps 15
// bytes of each name).
std::multiset<std::string> worker_threads() {
  std::multiset<std::string> names;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::string name = read_file(task.path() / "comm");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    if (name.starts_with("melvo-")) names.insert(name);
  }
  return names;
}

// Makes a file unwritable for this process, whoever runs it: root writes
// to any file its mode forbids, but not to an immutable one.
bool make_read_only(const fs::path& file) {
  if (geteuid() != 0) return chmod(file.c_str(), 0444) == 0;
  return run_process("chattr", {"+i", QString::fromStdString(file.string())}, {}, 10000).exit_code == 0;
}

void make_writable(const fs::path& file) {
  if (geteuid() == 0) run_process("chattr", {"-i", QString::fromStdString(file.string())}, {}, 10000);
  chmod(file.c_str(), 0644);
}

// Runs `sql` on a file through a plain connection, as another program
// would write it.
bool edited(const fs::path& file, const std::string& sql) {
  auto db = library::Database::open(file.native(), library::OpenMode::ReadWriteCreate);
  return db && db->exec(sql);
}

// A real offscreen main window with a fresh context over it.
class StartupTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(main);
    window = main.get();
    ctx.window = window;
    ctx.prefs = std::make_shared<settings::Preferences>(settings::default_preferences());
    notices = std::make_unique<NoticeLog>(*window);
  }
  void TearDown() override {
    app::release_context(ctx);
    notices.reset();
  }

  // An indexer channel whose far end the test reads.
  void own_indexer() {
    auto [tx, rx] = make_channel<sources::IndexerCommand>();
    ctx.indexer_commands = std::move(tx);
    indexer = std::move(rx);
  }
  // The library opened for a start given the song "a.wav" and the folder
  // "album" of `music`, the indexer's commands kept for the test.
  void open_with_a_song_and_a_folder(const fs::path& music) {
    fs::create_directories(music / "album");
    write_audio_fixture(music / "a.wav", {});
    ctx.command_line_paths = {(music / "a.wav").string(), (music / "album").string()};
    app::open_library_and_workers(ctx);
    ASSERT_TRUE(ctx.library);
    ctx.indexer_commands.reset();
    own_indexer();
  }
  std::vector<std::string> sent() {
    std::vector<std::string> out;
    while (auto c = indexer.try_recv()) out.push_back(describe(*c));
    return out;
  }
  QVariant prop(const char* name) const { return qml(*window).get(name); }
  std::string text(const char* name) const { return qml(*window).get(name).toString().toStdString(); }

  app::MainWindow* window = nullptr;
  app::ShellContext ctx;
  std::unique_ptr<NoticeLog> notices;
  sources::CommandReceiver indexer;
};

TEST_F(StartupTest, FirstValuesFollowTheVolumePreferences) {
  struct Case {
    bool remember;
    float volume;
    bool muted;
    double want_volume;
    bool want_muted;
  };
  const std::vector<Case> cases = {
      {true, 0.5f, true, 0.0, true},    // muted: starts at 0
      {true, 0.0f, false, 0.0, true},   // a remembered 0 counts as muted
      {true, 0.6f, false, 0.6, false},  // remembered as it was
      {false, 0.3f, true, 0.8, false},  // not remembered: the default, never muted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.remember) + " " + std::to_string(c.volume) + " " + std::to_string(c.muted));
    ctx.prefs->remember_volume = c.remember;
    ctx.prefs->volume = c.volume;
    ctx.prefs->muted = c.muted;
    app::apply_first_values(ctx);
    EXPECT_NEAR(ctx.start_volume, c.want_volume, 1e-6);
    EXPECT_NEAR(prop("volume").toDouble(), c.want_volume, 1e-6);
    EXPECT_NEAR(prop("volume_percent").toDouble(), c.want_volume * 100.0, 1e-4);
    EXPECT_EQ(prop("volume_zero").toBool(), c.want_muted);
  }
}

// The preferences keep a view as its text, as earlier versions saved it;
// the window opens on the view that text names.
TEST_F(StartupTest, TheSavedViewTextOpensItsView) {
  const std::pair<const char*, catalog::ViewKey::Key> cases[] = {
      {"Álbumes", catalog::ViewKey::Albums},
      {"Mi música", catalog::ViewKey::Home},
      {"Apoyar a Melvo", catalog::ViewKey::Support},
  };
  for (const auto& [text, view] : cases) {
    SCOPED_TRACE(text);
    ctx.prefs->view = text;
    app::apply_first_values(ctx);
    EXPECT_EQ(qml(*window).get("current_view").toInt(), view);
  }
}

TEST_F(StartupTest, FirstValuesNameTheAppTheViewAndTheLanguage) {
  ctx.prefs->view = "Canciones";
  ctx.prefs->language = settings::LanguageChoice::en;
  app::apply_first_values(ctx);
  EXPECT_EQ(text("window_title"), "Melvo");
  EXPECT_EQ(qml(*window).get("current_view").toInt(), catalog::ViewKey::Songs);
  EXPECT_EQ(prop("language_index").toInt(), 2);
  EXPECT_EQ(prop("language_choices").toStringList(), (QStringList{"Sistema", "Español", "English"}));
}

TEST_F(StartupTest, IndexerGetsItsOptionsThenTheRescanThenTheRetry) {
  struct Case {
    bool watch, subfolders, scan_at_start;
    int minimum_mb;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {true, false, false, 3, {"SetScanOptions watch=1 subfolders=0 min=3000000", "RetryUnfinished"}},
      {false, true, true, 0, {"SetScanOptions watch=0 subfolders=1 min=0", "RescanFolders", "RetryUnfinished"}},
      {true, true, false, 255, {"SetScanOptions watch=1 subfolders=1 min=255000000", "RetryUnfinished"}},
  };
  for (const Case& c : cases) {
    own_indexer();
    ctx.prefs->watch_library = c.watch;
    ctx.prefs->scan_subfolders = c.subfolders;
    ctx.prefs->scan_at_start = c.scan_at_start;
    ctx.prefs->scan_minimum_mb = static_cast<std::uint8_t>(c.minimum_mb);
    app::send_first_indexer_commands(ctx);
    EXPECT_EQ(sent(), c.want);
  }
  EXPECT_TRUE(notices->texts.empty());
}

TEST_F(StartupTest, RetryThatCannotBeSentIsLoggedAndShown) {
  own_indexer();
  indexer = sources::CommandReceiver();  // the indexer has gone away
  app::send_first_indexer_commands(ctx);
  EXPECT_EQ(error_codes(), std::vector<std::string>{"library_scan_failed"});
  EXPECT_EQ(notices->texts, std::vector<std::string>{"No se pudieron recuperar las tareas de indexación pendientes"});
}

// A library without sources gives the indexer nothing to rescan or retry,
// so it opens no connection of its own at start.
TEST_F(StartupTest, AnEmptyLibraryGivesTheIndexerItsOptionsAlone) {
  ctx.prefs->scan_at_start = true;
  app::open_library_and_workers(ctx);
  ASSERT_TRUE(ctx.library);
  ctx.indexer_commands.reset();
  own_indexer();
  app::send_first_indexer_commands(ctx);
  EXPECT_EQ(sent(), std::vector<std::string>{"SetScanOptions watch=1 subfolders=1 min=0"});

  write_audio_fixture(dirs().work / "a.wav", {});
  ASSERT_EQ(sources::add_individual_files(ctx.library->db, {(dirs().work / "a.wav").string()}).value(), 1);
  app::send_first_indexer_commands(ctx);
  EXPECT_EQ(sent(), (std::vector<std::string>{"SetScanOptions watch=1 subfolders=1 min=0", "RescanFolders",
                                              "RetryUnfinished"}));
  EXPECT_TRUE(notices->texts.empty());
}

TEST_F(StartupTest, CommandLinePathsBecomeSourcesAndReachTheIndexer) {
  const fs::path music = dirs().work / "music";
  fs::create_directories(music / "album");
  write_audio_fixture(music / "a.wav", {});
  write_audio_fixture(music / "b.wav", {});
  write_audio_fixture(music / "album" / "c.wav", {});
  write_file(music / "notes.txt", "not music");
  // A relative path is taken from the directory melvo was started in.
  const fs::path before = fs::current_path();
  fs::current_path(music);
  ctx.command_line_paths = {"a.wav", (music / "b.wav").string(), "album", "notes.txt"};

  app::open_library_and_workers(ctx);
  ASSERT_TRUE(ctx.library);
  ctx.indexer_commands.reset();  // the real indexer's channel: the test reads its own
  own_indexer();
  app::send_first_indexer_commands(ctx);
  app::add_command_line_paths(ctx);
  fs::current_path(before);

  EXPECT_EQ(sent(), (std::vector<std::string>{"SetScanOptions watch=1 subfolders=1 min=0", "IndexFolders album",
                                              "IndexFiles a.wav,b.wav"}));
  auto files = ctx.library->db.prepare("SELECT locator FROM sources WHERE kind = 'local-file' ORDER BY locator");
  ASSERT_TRUE(files);
  std::vector<std::string> locators;
  while (*files->step()) locators.push_back(files->column_text(0));
  EXPECT_EQ(locators, (std::vector<std::string>{(music / "a.wav").string(), (music / "b.wav").string()}));
  const auto folders = sources::list_source_locators(ctx.library->db);
  ASSERT_TRUE(folders);
  EXPECT_EQ(*folders, std::vector<std::string>{(music / "album").string()});
  EXPECT_TRUE(notices->texts.empty());
}

// The library takes no write at that moment: the start says so and logs
// it, and the indexer is sent nothing of what was not stored.
TEST_F(StartupTest, CommandLinePathsTheLibraryCannotTakeAreToldLoggedAndNotIndexed) {
  const fs::path music = dirs().work / "music";
  ASSERT_NO_FATAL_FAILURE(open_with_a_song_and_a_folder(music));
  ASSERT_TRUE(ctx.library->db.exec("PRAGMA query_only = ON"));
  app::add_command_line_paths(ctx);

  EXPECT_EQ(sent(), std::vector<std::string>{});
  EXPECT_EQ(error_codes(), std::vector<std::string>{"library_write_failed"});
  EXPECT_EQ(notices->texts, std::vector<std::string>{"No se pudieron añadir las rutas recibidas al iniciar"});
}

// Another process holds the library's write lock past the busy timeout as
// the paths come: nothing is told or logged, and once it lets go they are
// stored and indexed as a free library takes them.
TEST_F(StartupTest, CommandLinePathsALockKeepsOutAreAddedAndIndexedOnceTheFileIsFree) {
  const fs::path music = dirs().work / "music";
  ASSERT_NO_FATAL_FAILURE(open_with_a_song_and_a_folder(music));
  HeldSqliteFile writer(ctx.library->path, "BEGIN IMMEDIATE; UPDATE tracks SET title = title", 3);
  ASSERT_TRUE(writer.holding()) << writer.error();
  app::add_command_line_paths(ctx);
  std::vector<std::string> commands = sent();
  EXPECT_EQ(commands, std::vector<std::string>{});

  EXPECT_TRUE(writer.wait_for_end());
  QElapsedTimer waited;
  waited.start();
  while (commands.size() < 2 && waited.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (std::string& c : sent()) commands.push_back(std::move(c));
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"IndexFolders album", "IndexFiles a.wav"}));
  const auto folders = sources::list_source_locators(ctx.library->db);
  ASSERT_TRUE(folders);
  EXPECT_EQ(*folders, std::vector<std::string>{(music / "album").string()});
  EXPECT_EQ(error_codes(), std::vector<std::string>{});
  EXPECT_TRUE(notices->texts.empty());
}

TEST_F(StartupTest, UnopenableLibraryGivesOneReadFailureAndItsOwnNoticeAndIgnoresThePaths) {
  // A directory where the library file should be: SQLite cannot open it.
  fs::create_directories(*settings::config_dir() / "library.sqlite3");
  write_audio_fixture(dirs().work / "a.wav", {});
  ctx.command_line_paths = {(dirs().work / "a.wav").string()};

  app::open_library_and_workers(ctx);
  app::add_command_line_paths(ctx);
  app::restore_playback(ctx);

  EXPECT_FALSE(ctx.library);
  EXPECT_FALSE(ctx.indexer_commands);
  EXPECT_TRUE(ctx.catalog);  // browsing state still works, it sends no request
  // The search cannot start without a library: one refusal, one line, and
  // the notice line keeps the library's own notice, which says what went
  // wrong.
  EXPECT_EQ(error_codes(), (std::vector<std::string>{"library_read_failed"}));
  EXPECT_EQ(notices->texts, (std::vector<std::string>{"No se pudo abrir la base local de música"}));
  EXPECT_EQ(text("notice_text"), "No se pudo abrir la base local de música");
  EXPECT_EQ(prop("queue_length").toInt(), 0);
  EXPECT_FALSE(prop("track_loaded").toBool());
}

// A library file that exists but cannot serve as the library (damaged,
// unwritable, or not one this build knows): the program says so, runs
// without it and leaves the file exactly as it was.
TEST_F(StartupTest, DamagedLibraryFileIsReportedAndLeftAsItWas) {
  const fs::path file = *settings::config_dir() / "library.sqlite3";
  // The temporary home is removed after the test, whatever it ends with.
  struct Unlock {
    fs::path file;
    ~Unlock() { make_writable(file); }
  } unlock{file};
  // A library of a few songs, closed cleanly, as a start-up finds it.
  const auto saved_library = [&] {
    auto made = app::connect_library_db(file);
    if (!made) return false;
    for (int i = 0; i < 200; ++i) {
      const std::string path = "/música/" + std::to_string(i) + ".wav";
      if (!made->db.exec("INSERT INTO tracks (local_path, title) VALUES ('" + path + "', 'Canción " +
                         std::to_string(i) + "')")) {
        return false;
      }
    }
    return true;
  };
  struct Case {
    const char* name;
    std::function<bool()> damage;
    // Some file systems refuse to make a file unwritable for root.
    bool may_be_unavailable = false;
    // A file this build does not know says why.
    const char* notice = "No se pudo abrir la base local de música";
  };
  const std::vector<Case> cases{
      {"not a database",
       [&] {
         write_file(file, std::string(64 * 1024, '\x5a'));
         return true;
       }},
      {"cut short",
       [&] {
         if (!saved_library()) return false;
         fs::resize_file(file, fs::file_size(file) / 2);
         return true;
       }},
      {"header only",
       [&] {
         if (!saved_library()) return false;
         fs::resize_file(file, 100);
         return true;
       }},
      {"read-only", [&] { return saved_library() && make_read_only(file); }, true},
      // Files this build does not know: not migrated into a library of ours.
      {"another program's database",
       [&] {
         return edited(file, "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); PRAGMA user_version = 4242");
       },
       false, "No se pudo abrir la base local de música: library.sqlite3 no es una base de música de Melvo"},
      {"a newer build's library",
       [&] {
         return saved_library() &&
                edited(file, "PRAGMA user_version = " + std::to_string(library::kLibrarySchemaVersion + 1));
       },
       false, "No se pudo abrir la base local de música: es de una versión más nueva de Melvo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file);
    fs::remove(*settings::config_dir() / "errors.log");
    notices->texts.clear();
    window->set(mw::notice_text, QString());
    if (!c.damage()) {
      ASSERT_TRUE(c.may_be_unavailable);
      std::cout << "[ SKIPPED  ] " << c.name << ": the file could not be made unwritable here\n";
      continue;
    }
    const std::string before = read_file(file);

    app::open_library_and_workers(ctx);

    EXPECT_FALSE(ctx.library);
    EXPECT_EQ(notices->texts, std::vector<std::string>{c.notice});
    EXPECT_EQ(error_codes(), std::vector<std::string>{"library_read_failed"});
    EXPECT_EQ(read_file(file), before);
    app::release_context(ctx);
    ctx.window = window;
    make_writable(file);
  }
}

TEST_F(StartupTest, CatalogStateAndWindowStayInStep) {
  app::open_library_and_workers(ctx);
  ASSERT_TRUE(ctx.catalog);
  catalog::BrowseState& state = ctx.catalog->state();

  state.catalog_busy = true;
  state.list_row_count = 7;
  state.lists.page_titles = {"Uno", "Dos"};
  state.lists.page_row_kinds = {catalog::RowKind::Track, catalog::RowKind::Track};
  ctx.catalog_host->catalog_changed();
  EXPECT_TRUE(prop("catalog_busy").toBool());
  EXPECT_EQ(prop("list_row_count").toInt(), 7);
  // The page reaches the window as one row model, and keeps doing so.
  const auto* rows = qobject_cast<const catalog::PageRows*>(prop("page_rows").value<QObject*>());
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->rowCount(), 2);
  EXPECT_EQ(rows->data(rows->index(1), catalog::PageRows::role_of("title")).toString(), "Dos");
  state.lists.page_titles[1] = "Tres";
  ctx.catalog_host->catalog_changed();
  EXPECT_EQ(rows->data(rows->index(1), catalog::PageRows::role_of("title")).toString(), "Tres");
  // A list the catalog does not page itself is a row model too: one row per
  // slot not folded away, with that slot's columns.
  state.visible_slots = {1};
  ctx.catalog_host->catalog_changed();
  const auto* list = qobject_cast<const QAbstractListModel*>(prop("song_rows").value<QObject*>());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->rowCount(), 1);
  EXPECT_EQ(list->data(list->index(0), Qt::UserRole).toInt(), 1);
  EXPECT_EQ(list->data(list->index(0), catalog::PageRows::role_of("title")).toString(), "Tres");
  state.lists.page_titles[1] = "Cuatro";
  ctx.catalog_host->catalog_changed();
  EXPECT_EQ(list->data(list->index(0), catalog::PageRows::role_of("title")).toString(), "Cuatro");

  // What the UI writes flows back at once, and only that member: a change
  // of the catalog not yet published is not overwritten.
  state.current_row = 3;
  window->set(mw::catalog_sort, QStringLiteral("artist-asc"));
  window->set(mw::library_search_text, QStringLiteral("jazz"));
  EXPECT_EQ(state.catalog_sort, "artist-asc");
  EXPECT_EQ(state.library_search_text, "jazz");
  EXPECT_EQ(state.current_row, 3);
  ctx.catalog_host->catalog_changed();
  EXPECT_EQ(prop("current_row").toInt(), 3);
  // The row the user selects in the list flows back the same way.
  window->set(mw::current_row, 7);
  EXPECT_EQ(state.current_row, 7);

  // What the catalog owns goes to the window only: another write of the
  // window's copy does not come back into the state.
  state.current_view = catalog::ViewKey::Albums;
  state.open_playlist_id = 4;
  state.open_playlist_name = "Viaje";
  state.folded_groups = {"/m/a", "/m/b"};
  state.expanded_group_key = "/m/b";
  state.catalog_folder_tree = !prop("catalog_folder_tree").toBool();
  const bool folder_tree = state.catalog_folder_tree;
  ctx.catalog_host->catalog_changed();
  EXPECT_EQ(prop("current_view").toInt(), catalog::ViewKey::Albums);
  EXPECT_EQ(prop("open_playlist_id").toInt(), 4);
  EXPECT_EQ(text("open_playlist_name"), "Viaje");
  EXPECT_EQ(prop("folded_groups").toStringList(), (QStringList{"/m/a", "/m/b"}));
  EXPECT_EQ(text("expanded_group_key"), "/m/b");
  EXPECT_EQ(prop("catalog_folder_tree").toBool(), folder_tree);
  window->set(mw::current_view, catalog::ViewKey::Songs);
  window->set(mw::open_playlist_id, 8);
  window->set(mw::open_playlist_name, QStringLiteral("Otra"));
  window->set(mw::folded_groups, QVariant(QStringList{"/x"}));
  window->set(mw::expanded_group_key, QStringLiteral("/x"));
  window->set(mw::catalog_folder_tree, !folder_tree);
  EXPECT_EQ(state.current_view, catalog::ViewKey::Albums);
  EXPECT_EQ(state.open_playlist_id, 4);
  EXPECT_EQ(state.open_playlist_name, "Viaje");
  EXPECT_EQ(state.folded_groups, (std::vector<std::string>{"/m/a", "/m/b"}));
  EXPECT_EQ(state.expanded_group_key, "/m/b");
  EXPECT_EQ(state.catalog_folder_tree, folder_tree);
}

// The window declares values of its own (the folder grouping on) and may
// hold others by the time the catalog exists: the host's first hand-over
// gives it each browsing member as the state has it.
TEST_F(StartupTest, TheCatalogsFirstHandOverGivesTheWindowEveryMemberAsTheStateHasIt) {
  ctx.prefs->catalog_folder_tree = false;
  ASSERT_TRUE(prop("catalog_folder_tree").toBool());
  const std::pair<const char*, QVariant> held[] = {
      {"list_row_count", 5},          {"open_playlist_id", 9}, {"open_playlist_name", "Otra"},
      {"expanded_group_key", "/m/x"}, {"home_track_count", 4}, {"home_recent_count", 3},
  };
  for (const auto& [name, value] : held) ASSERT_TRUE(qml(*window).set(name, value)) << name;
  app::open_library_and_workers(ctx);
  ASSERT_TRUE(ctx.catalog);
  const catalog::BrowseState& state = ctx.catalog->state();
  ctx.catalog_host->catalog_changed();
  EXPECT_FALSE(prop("catalog_folder_tree").toBool());
  EXPECT_EQ(prop("list_row_count").toInt(), state.list_row_count);
  EXPECT_EQ(prop("open_playlist_id").toInt(), state.open_playlist_id);
  EXPECT_EQ(text("open_playlist_name"), state.open_playlist_name);
  EXPECT_EQ(text("expanded_group_key"), state.expanded_group_key);
  EXPECT_EQ(prop("home_track_count").toInt(), state.home_recent_count);
  EXPECT_EQ(prop("home_recent_count").toInt(), state.home_recent_count);
}

TEST_F(StartupTest, ShuffleAndRepeatStartFromThePreferences) {
  struct Case {
    bool remember_shuffle, last_shuffle, initial_repeat;
    bool want_shuffle;
    std::string want_repeat;
  };
  const std::vector<Case> cases = {
      {false, false, false, true, "Repetir: no"},  // not remembered: shuffle starts on
      {true, false, true, false, "Repetir: pista"},
      {true, true, false, true, "Repetir: no"},
  };
  for (const Case& c : cases) {
    ctx.prefs->remember_shuffle = c.remember_shuffle;
    ctx.prefs->last_shuffle = c.last_shuffle;
    ctx.prefs->initial_repeat = c.initial_repeat;
    app::restore_playback(ctx);
    EXPECT_EQ(prop("shuffle").toBool(), c.want_shuffle);
    EXPECT_EQ(ctx.playback->shuffle, c.want_shuffle);
    EXPECT_EQ(text("repeat_status"), c.want_repeat);
    EXPECT_EQ(ctx.playback->repeat_mode == RepeatMode::Track, c.initial_repeat);
  }
}

TEST_F(StartupTest, QueueAndFoldersComeBackFromTheLibrary) {
  app::open_library_and_workers(ctx);
  ASSERT_TRUE(ctx.library);
  window->set(mw::playback_source, QStringLiteral("unchanged"));
  app::restore_playback(ctx);
  EXPECT_EQ(prop("queue_length").toInt(), 0);
  EXPECT_FALSE(prop("track_loaded").toBool());
  // With nothing started Next walks the library from its first song (as Play
  // does; an empty one says it has none).
  EXPECT_TRUE(prop("can_go_next").toBool());
  EXPECT_EQ(text("playback_source"), "Selección aleatoria de la biblioteca");

  library::Database& db = ctx.library->db;
  ASSERT_TRUE(app::queue_of(ctx).insert_at("/music/a.flac", 0));
  ASSERT_TRUE(app::queue_of(ctx).insert_at("/music/b.flac", 1));
  fs::create_directories(dirs().work / "z");
  fs::create_directories(dirs().work / "m");
  ASSERT_TRUE(sources::add_folder_source(db, (dirs().work / "z").string()));
  ASSERT_TRUE(sources::add_folder_source(db, (dirs().work / "m").string()));
  app::restore_playback(ctx);
  EXPECT_EQ(prop("queue_length").toInt(), 2);
  EXPECT_EQ(playback::queue_length(*ctx.playback), 2);
  EXPECT_TRUE(prop("track_loaded").toBool());
  EXPECT_TRUE(prop("can_go_next").toBool());
  EXPECT_EQ(text("playback_source"), "a.flac");
  EXPECT_EQ(prop("music_folders").toStringList(), (QStringList{QString::fromStdString((dirs().work / "m").string()),
                                                               QString::fromStdString((dirs().work / "z").string())}));
}

TEST_F(StartupTest, RememberedTrackComesBackPausedOnlyWhenAskedFor) {
  playback::ResumeSnapshot snapshot;
  snapshot.remember_track = true;
  snapshot.current_path = "/music/song.flac";
  snapshot.position = {130, 0};
  snapshot.duration = playback::PlayTime{240, 0};
  snapshot.title = "Canción";
  snapshot.artist = "Artista";
  ASSERT_TRUE(playback::save_resume_point(snapshot, {}));

  ctx.prefs->remember_track = false;
  app::restore_playback(ctx);
  EXPECT_FALSE(ctx.playback->current_path);
  EXPECT_FALSE(prop("track_loaded").toBool());
  EXPECT_EQ(text("now_playing_title"), "");

  ctx.prefs->remember_track = true;
  app::restore_playback(ctx);
  const playback::PlaybackState& state = *ctx.playback;
  EXPECT_EQ(state.current_path, std::optional<std::string>("/music/song.flac"));
  EXPECT_TRUE(state.paused);
  EXPECT_FALSE(state.playing);
  ASSERT_TRUE(state.resume_position);
  EXPECT_EQ(state.resume_position->secs, 130u);
  EXPECT_EQ(text("now_playing_title"), "Canción");
  EXPECT_EQ(text("now_playing_artist"), "Artista");
  EXPECT_EQ(text("position_text"), "02:10");
  EXPECT_EQ(text("duration_text"), "04:00");
  EXPECT_DOUBLE_EQ(prop("seek_value").toDouble(), 130.0);
  EXPECT_TRUE(prop("seekable").toBool());
  EXPECT_TRUE(prop("track_loaded").toBool());
  EXPECT_TRUE(prop("can_go_next").toBool());  // the library walk goes on from it
  EXPECT_EQ(prop("playback_status").toInt(), int(playback::PlaybackStatus::PausedToResume));
  EXPECT_TRUE(notices->texts.empty());
}

TEST_F(StartupTest, ShutdownSavesThePointAndLeavesNoWorkerRunning) {
  AlsaCapture capture;
  app::open_library_and_workers(ctx);
  app::restore_playback(ctx);
  ASSERT_TRUE(app::start_audio(ctx));
  ASSERT_TRUE(ctx.controller);
  ASSERT_TRUE(ctx.engine);
  // Each worker names itself once it runs.
  for (const char* name : {"melvo-audio", "melvo-library-i", "melvo-catalog-q", "melvo-cover-cac"}) {
    QElapsedTimer clock;
    clock.start();
    while (worker_threads().count(name) == 0 && clock.elapsed() < 5000) QThread::msleep(10);
    EXPECT_EQ(worker_threads().count(name), 1u) << name;
  }

  ctx.playback->current_path = "/music/last.flac";
  ctx.playback->position = {42, 0};
  ctx.playback->current_title = "Última";
  app::save_resume_point_at_exit(ctx);
  app::release_context(ctx);

  // The indexer thread is detached: it ends on its own once its last
  // command sender is gone, a moment after the release.
  QElapsedTimer clock;
  clock.start();
  while (!worker_threads().empty() && clock.elapsed() < 5000) QThread::msleep(10);
  EXPECT_TRUE(worker_threads().empty()) << *worker_threads().begin();
  const auto point = playback::restore_resume_point({});
  ASSERT_TRUE(point);
  EXPECT_EQ(point->path, "/music/last.flac");
  EXPECT_EQ(point->position_ms, 42000u);
  EXPECT_EQ(point->title, "Última");
}

TEST_F(StartupTest, TheExitSaveSkipsValuesTheQuitActionAlreadySaved) {
  AlsaCapture capture;
  app::open_library_and_workers(ctx);
  app::restore_playback(ctx);
  ASSERT_TRUE(app::start_audio(ctx));
  ctx.playback->current_path = "/music/last.flac";
  ctx.playback->position = {42, 0};
  ctx.playback->current_title = "Última";
  // Quitting from the window saves before the event loop ends.
  ASSERT_TRUE(ctx.controller->save_resume_point());

  // A second write would replace what another hand left in the row.
  const auto state_file = playback::resume_state_path();
  ASSERT_TRUE(state_file);
  auto mark = [&] {
    auto db = library::Database::open(state_file->string(), library::OpenMode::ReadWrite);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->exec("UPDATE playback_resume SET title = 'marca'"));
  };
  mark();
  app::save_resume_point_at_exit(ctx);
  EXPECT_EQ(playback::restore_resume_point({})->title, "marca");

  // Values that moved on after the quit action are still saved at the end.
  mark();
  ctx.playback->position = {43, 0};
  app::save_resume_point_at_exit(ctx);
  const auto point = playback::restore_resume_point({});
  ASSERT_TRUE(point);
  EXPECT_EQ(point->title, "Última");
  EXPECT_EQ(point->position_ms, 43000u);
}

}  // namespace
}  // namespace melvo::test
