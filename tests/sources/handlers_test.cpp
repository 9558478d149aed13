#include "app/sources/handlers.h"

#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/playlists/queue_table.h"
#include "app/sources/sources.h"
#include "platform/linux/dialogs/file_dialogs.h"
#include "sources_fixtures.h"
#include "support/test_dirs.h"

namespace melvo::sources {
namespace {

using namespace testing;
using test::dirs;

// The main window as the handlers see it, recording what they do.
struct RecordingWindow : SourcesWindow {
  std::optional<QStringList> folders;
  QStringList notices;
  int selected = -1, total = 0, first = 0;
  std::vector<int> refreshes;
  int queue_refreshes = 0;

  void set_music_folders(const QStringList& f) override { folders = f; }
  void show_notice(const QString& text) override { notices << text; }
  int catalog_selected_row() const override { return selected; }
  void set_catalog_selected_row(int row) override { selected = row; }
  int catalog_total_rows() const override { return total; }
  int catalog_first_row() const override { return first; }
  void refresh_catalog(int first_row) override { refreshes.push_back(first_row); }
  void refresh_queue() override { ++queue_refreshes; }
};

// Dialogs that answer what the test prepared and keep the requests.
struct PreparedDialogs : dialogs::FileDialogs {
  dialogs::DialogAnswer answer;
  dialogs::Answer yes_no = dialogs::Answer::No;
  std::vector<dialogs::DialogRequest> requests;
  int questions = 0;

  void choose(const dialogs::DialogRequest& r, dialogs::ChoiceDone done) override {
    requests.push_back(r);
    done(answer);
  }
  void ask_yes_no(const std::string&, const std::string&, dialogs::AnswerDone done) override {
    ++questions;
    done(yes_no);
  }
  void pick(std::vector<std::string> paths) { answer = {dialogs::DialogOutcome::Chosen, std::move(paths)}; }
};

class SourceHandlers : public ::testing::Test {
 protected:
  void SetUp() override {
    conn_ = open_library();
    dialogs::set_file_dialogs(dialogs_);
    auto [tx, rx] = make_channel<IndexerCommand>();
    indexer_.emplace(tx);
    commands_.emplace(std::move(rx));
  }
  void TearDown() override { dialogs::set_file_dialogs(nullptr); }

  SourcesContext ctx() {
    SourcesContext c;
    c.window = [this]() -> SourcesWindow* { return window_alive_ ? &window_ : nullptr; };
    c.library = [this]() -> library::Database* { return has_library_ ? &conn_.db : nullptr; };
    c.indexer = &indexer_;
    c.count_individual_tracks = [](library::Database& db) {
      return db.query_int(
          "SELECT COUNT(DISTINCT st.track_id) FROM source_tracks st JOIN sources s ON s.id = st.source_id "
          "WHERE s.kind = 'local-file'");
    };
    c.drop_queued_path = queue_view::drop_queued_path;
    return c;
  }
  library::Database& db() { return conn_.db; }
  std::vector<IndexerCommand> sent() {
    std::vector<IndexerCommand> out;
    while (auto c = commands_->try_recv()) out.push_back(std::move(*c));
    return out;
  }
  std::string errors_log() { return test::read_file(dirs().config_home / "melvo" / "errors.log"); }
  std::int64_t id_of(const std::string& path) {
    return count(db(), "SELECT id FROM tracks WHERE local_path = '" + path + "'");
  }
  // A music folder with indexed tracks, as the indexer would leave it.
  std::string indexed_folder(const std::string& name, const std::vector<std::string>& files) {
    const std::string folder = (dirs().work / name).string();
    fs::create_directories(folder);
    EXPECT_TRUE(add_folder_source(db(), folder).value());
    for (const std::string& f : files)
      EXPECT_TRUE(db().exec("INSERT INTO tracks(local_path, title) VALUES ('" + folder + "/" + f + "', '" + f +
                            "'); INSERT INTO source_tracks SELECT s.id, last_insert_rowid(), '" + f +
                            "' FROM sources s WHERE s.locator = '" + folder + "';"));
    return folder;
  }

  library::LibraryConnection conn_;
  bool has_library_ = true;
  bool window_alive_ = true;
  RecordingWindow window_;
  std::shared_ptr<PreparedDialogs> dialogs_ = std::make_shared<PreparedDialogs>();
  std::optional<CommandSender> indexer_;
  std::optional<CommandReceiver> commands_;
};

TEST_F(SourceHandlers, AddMusicFilesRegistersAndAsksForIndexing) {
  const std::string a = make_song(dirs().work / "a.wav", "A").string();
  const std::string b = make_song(dirs().work / "b.mp3", "B", "", test::AudioFormat::Mp3).string();
  const std::string c = make_song(dirs().work / "c.flac", "C", "", test::AudioFormat::Flac).string();
  ASSERT_EQ(add_individual_files(db(), {a}).value(), 1);
  dialogs_->pick({a, b, c});
  on_add_music_files(ctx());
  ASSERT_EQ(dialogs_->requests.size(), 1u);
  const auto& r = dialogs_->requests[0];
  EXPECT_EQ(r.kind, dialogs::DialogKind::OpenFiles);
  EXPECT_EQ(r.title, "Agregar música a Melvo");
  EXPECT_TRUE(r.multiple);
  ASSERT_EQ(r.filters.size(), 1u);
  EXPECT_EQ(r.filters[0].name, "Archivos de audio");
  EXPECT_EQ(r.filters[0].extensions, (std::vector<std::string>{"mp3", "flac", "wav", "ogg"}));
  EXPECT_EQ(window_.notices, QStringList{"Se importaron 2 canciones a la biblioteca"});
  EXPECT_EQ(window_.refreshes, std::vector<int>{0});
  const auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(std::get<IndexFiles>(commands[0]).paths, (std::vector<std::string>{a, b, c}));

  on_add_music_files(ctx());
  EXPECT_EQ(window_.notices.last(), "No se importaron canciones nuevas");
}

// What cannot become a source (a named pipe or a folder with a song's
// name) is not sent to the indexer, whose failed pass would promise a
// retry of it; the notice counts it as skipped.
TEST_F(SourceHandlers, AddMusicFilesSkipsWhatIsNoSongFile) {
  const std::string song = make_song(dirs().work / "a.wav", "A").string();
  const std::string pipe = (dirs().work / "pipe.mp3").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string folder = (dirs().work / "folder.flac").string();
  fs::create_directories(folder);

  dialogs_->pick({pipe});
  on_add_music_files(ctx());
  EXPECT_EQ(window_.notices.last(), "No se importaron canciones nuevas; 1 elemento no compatible ignorado");
  EXPECT_TRUE(sent().empty());

  dialogs_->pick({pipe, song, folder});
  on_add_music_files(ctx());
  EXPECT_EQ(window_.notices.last(), "Se importó 1 canción a la biblioteca; 2 elementos no compatibles ignorados");
  const auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(std::get<IndexFiles>(commands[0]).paths, std::vector<std::string>{song});
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM sources"), 1);
}

TEST_F(SourceHandlers, AddMusicFilesFailures) {
  const std::string a = make_song(dirs().work / "a.wav", "A").string();
  // Cancelled: silent. No dialog at all: said so.
  dialogs_->answer = {dialogs::DialogOutcome::Cancelled, {}};
  on_add_music_files(ctx());
  EXPECT_TRUE(window_.notices.isEmpty());
  dialogs_->answer = {dialogs::DialogOutcome::Unavailable, {}};
  on_add_music_files(ctx());
  EXPECT_EQ(window_.notices.last(), dialogs::kNoDialogNotice);

  dialogs_->pick({a});
  has_library_ = false;
  on_add_music_files(ctx());
  EXPECT_EQ(window_.notices.last(), "La base local no está disponible; no se añadió la música");
  has_library_ = true;
  ASSERT_TRUE(db().exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON tracks BEGIN SELECT RAISE(ABORT, 'no'); END;"));
  on_add_music_files(ctx());
  EXPECT_EQ(window_.notices.last(), "No se pudo importar la música a la biblioteca");
  EXPECT_NE(errors_log().find("library_write_failed"), std::string::npos);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(window_.refreshes.empty());
}

TEST_F(SourceHandlers, AddMusicFoldersSendsOnlyNewFolders) {
  const fs::path music = dirs().work / "music";
  fs::create_directories(music);
  fs::create_symlink(music, dirs().work / "link");
  dialogs_->pick({(dirs().work / "link").string()});
  on_add_music_folders(ctx());
  EXPECT_EQ(dialogs_->requests[0].kind, dialogs::DialogKind::OpenFolders);
  EXPECT_EQ(dialogs_->requests[0].title, "Agregar carpetas de música");
  EXPECT_EQ(window_.notices.last(), "Indexando 1 carpeta…");
  EXPECT_EQ(window_.folders, QStringList{QString::fromStdString(music.string())});
  auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(std::get<IndexFolders>(commands[0]).paths, std::vector<std::string>{music.string()});

  dialogs_->pick({music.string()});
  on_add_music_folders(ctx());
  EXPECT_EQ(window_.notices.last(), "No se añadieron carpetas nuevas");
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(window_.refreshes.empty());
}

TEST_F(SourceHandlers, AddMusicFoldersWithoutAWorkingIndexer) {
  fs::create_directories(dirs().work / "one");
  fs::create_directories(dirs().work / "two");
  dialogs_->pick({(dirs().work / "one").string()});
  auto no_indexer = ctx();
  std::optional<CommandSender> none;
  no_indexer.indexer = &none;
  on_add_music_folders(no_indexer);
  EXPECT_EQ(window_.notices.last(), "Se guardaron las carpetas, pero el indexador no está disponible");

  commands_.reset();  // the indexer thread has ended
  dialogs_->pick({(dirs().work / "two").string()});
  on_add_music_folders(ctx());
  EXPECT_EQ(window_.notices.last(), "Se guardaron las carpetas, pero no se pudo iniciar la indexación");
  EXPECT_NE(errors_log().find("library_scan_failed"), std::string::npos);
  EXPECT_EQ(window_.folders->size(), 2);
}

TEST_F(SourceHandlers, RemoveMusicFolderSweepsOnlyUnlinkedTracks) {
  const std::string rock = indexed_folder("rock", {"a.mp3", "b.mp3"});
  const std::string jazz = indexed_folder("jazz", {"c.mp3"});
  make_song(rock + "/b.mp3", "B", "", test::AudioFormat::Mp3);
  ASSERT_EQ(add_individual_files(db(), {rock + "/b.mp3"}).value(), 1);
  ASSERT_TRUE(
      db().exec("INSERT INTO playlists(id, name) VALUES (1, 'L');"
                "INSERT INTO playlist_tracks SELECT 1, id, id FROM tracks;"
                "INSERT INTO queue(position, path) VALUES (0, '" +
                rock + "/a.mp3');"));
  on_remove_music_folder(ctx(), 1);  // "rock" sorts after "jazz"
  EXPECT_EQ(window_.notices, QStringList{"Carpeta quitada de las fuentes"});
  EXPECT_EQ(window_.folders, QStringList{QString::fromStdString(jazz)});
  EXPECT_EQ(window_.refreshes, std::vector<int>{0});
  EXPECT_FALSE(track(db(), rock + "/a.mp3"));
  EXPECT_TRUE(track(db(), rock + "/b.mp3"));  // still an individual file
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM playlist_tracks"), 2);
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM queue"), 1);

  on_remove_music_folder(ctx(), 5);
  on_remove_music_folder(ctx(), -1);
  EXPECT_EQ(window_.refreshes, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(window_.notices.size(), 1);
}

TEST_F(SourceHandlers, RemoveMusicFolderUsesTheStoredLocator) {
  const std::string a = indexed_folder("a", {"x.mp3"});
  const std::string b = indexed_folder("b", {"y.mp3"});
  // "a" is now a link to "b": canonicalising the stored path would name b.
  fs::rename(a, dirs().work / "a-moved");
  fs::create_symlink(b, a);
  on_remove_music_folder(ctx(), 0);
  EXPECT_EQ(list_source_locators(db()).value(), std::vector<std::string>{b});
  EXPECT_TRUE(track(db(), b + "/y.mp3"));
}

// An id that is no song's does nothing and says nothing.
TEST_F(SourceHandlers, IdsOfNoSongDoNothing) {
  for (const std::int64_t id : {std::int64_t{0}, std::int64_t{-1}}) {
    on_exclude_track(ctx(), id);
    on_remove_individual_file(ctx(), id);
  }
  EXPECT_TRUE(window_.notices.isEmpty());
}

TEST_F(SourceHandlers, RemoveIndividualFiles) {
  const std::string a = make_song(dirs().work / "a.wav", "A").string();
  const std::string b = make_song(dirs().work / "b.wav", "B").string();
  ASSERT_EQ(add_individual_files(db(), {a, b}).value(), 2);
  on_remove_individual_file(ctx(), id_of(a));
  EXPECT_EQ(window_.notices.last(),
            "Archivo quitado de las fuentes individuales; el archivo físico y la cola se conservan");
  EXPECT_FALSE(track(db(), a));
  on_remove_individual_file(ctx(), 999);
  EXPECT_EQ(window_.notices.last(), "El archivo ya no está entre las fuentes individuales");

  // Removing them all asks first.
  on_remove_all_individual_files(ctx());
  EXPECT_EQ(dialogs_->questions, 1);
  EXPECT_TRUE(track(db(), b));
  dialogs_->yes_no = dialogs::Answer::Yes;
  on_remove_all_individual_files(ctx());
  EXPECT_EQ(window_.notices.last(), "Se quitó 1 fuente individual; la cola y los archivos físicos se conservan");
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM tracks"), 0);
  on_remove_all_individual_files(ctx());
  EXPECT_EQ(window_.notices.last(), "No hay archivos individuales para quitar");
  EXPECT_EQ(dialogs_->questions, 2);
}

TEST_F(SourceHandlers, ExcludeClosesTheQueueGapAndKeepsTheSelectionInRange) {
  const std::string folder = indexed_folder("m", {"0.mp3", "1.mp3", "2.mp3", "3.mp3", "4.mp3"});
  const std::string loose = make_song(dirs().work / "loose.wav", "L").string();
  test::write_file(folder + "/4.mp3", "x");
  ASSERT_EQ(add_individual_files(db(), {folder + "/4.mp3", loose}).value(), 2);
  ASSERT_TRUE(
      db().exec("INSERT INTO queue(position, path) SELECT id - 1, local_path FROM tracks WHERE id <= 5;"
                "INSERT INTO track_issues VALUES ('" +
                folder + "/4.mp3', 'missing');"));
  window_.selected = 4;
  window_.total = 5;
  window_.first = -3;
  on_exclude_track(ctx(), id_of(folder + "/4.mp3"));
  EXPECT_EQ(window_.notices.last(), "Canción excluida de la biblioteca; el archivo original se conserva");
  EXPECT_EQ(window_.selected, 3);
  EXPECT_EQ(window_.queue_refreshes, 1);
  EXPECT_EQ(window_.refreshes, std::vector<int>{0});
  EXPECT_EQ(text(db(), "SELECT group_concat(local_path || '=' || restore_as_file) FROM excluded_tracks"),
            folder + "/4.mp3=1");
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM track_issues"), 0);

  // A row in the middle of the queue: the songs after it move up a place,
  // as every reader counts them.
  window_.first = 2;
  on_exclude_track(ctx(), id_of(folder + "/1.mp3"));
  auto page = queue_view::query_queue_page(db(), "", 0);
  ASSERT_TRUE(page.is_ok());
  std::string places;
  for (const queue_view::QueuePageRow& row : *page)
    places += (places.empty() ? "" : " ") + std::to_string(row.position) + ":" + row.path.substr(row.path.size() - 5);
  EXPECT_EQ(places, "0:0.mp3 1:2.mp3 2:3.mp3");
  EXPECT_EQ(text(db(), "SELECT restore_as_file FROM excluded_tracks WHERE local_path LIKE '%1.mp3'"), "0");
  EXPECT_EQ(window_.refreshes.back(), 2);

  on_exclude_track(ctx(), 999);
  EXPECT_EQ(window_.notices.last(), "La canción ya no está en la biblioteca");
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM excluded_tracks"), 2);
}

TEST_F(SourceHandlers, SelectionAfterExclusion) {
  EXPECT_EQ(row_after_exclusion(4, 5), 3);
  EXPECT_EQ(row_after_exclusion(1, 5), 1);
  EXPECT_EQ(row_after_exclusion(0, 1), -1);
  EXPECT_EQ(row_after_exclusion(0, INT_MIN), INT_MIN);
  EXPECT_EQ(row_after_exclusion(-1, 5), -1);
}

TEST_F(SourceHandlers, RestoreBringsFilesBackAndReindexesFolders) {
  const std::string folder = indexed_folder("m", {"a.mp3", "b.mp3"});
  const std::string loose = make_song(dirs().work / "loose.wav", "L").string();
  ASSERT_EQ(add_individual_files(db(), {loose}).value(), 1);
  for (const std::string& p : {folder + "/a.mp3", folder + "/b.mp3", loose}) on_exclude_track(ctx(), id_of(p));
  ASSERT_TRUE(set_folder_state(db(), folder, IndexState::Complete));
  sent();
  on_restore_excluded_tracks(ctx());
  EXPECT_EQ(window_.notices.last(), "Restaurando 3 canciones excluidas…");
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM excluded_tracks"), 0);
  EXPECT_TRUE(track(db(), loose));
  EXPECT_EQ(source_state(db(), "local-folder", folder), "pending");
  const auto commands = sent();
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(std::get<IndexFiles>(commands[0]).paths, std::vector<std::string>{loose});
  EXPECT_EQ(std::get<IndexFolders>(commands[1]).paths, std::vector<std::string>{folder});

  on_restore_excluded_tracks(ctx());
  EXPECT_EQ(window_.notices.last(), "No hay canciones excluidas");
}

TEST_F(SourceHandlers, DroppedFoldersAndFiles) {
  const fs::path drop = dirs().work / "drop";
  const std::string song1 = make_song(drop / "one.wav", "1").string();
  const std::string song2 = make_song(drop / "two.ogg", "2", "", test::AudioFormat::OggVorbis).string();
  test::write_file(drop / "notes.txt", "x");
  fs::create_directories(drop / "album");
  on_files_dropped(
      ctx(),
      {QUrl::fromLocalFile(QString::fromStdString((drop / "album").string())),
       QUrl::fromLocalFile(QString::fromStdString(song1)), QUrl::fromLocalFile(QString::fromStdString(song2)),
       QUrl::fromLocalFile(QString::fromStdString((drop / "notes.txt").string())), QUrl("https://example.com/x.mp3")});
  EXPECT_EQ(window_.notices.last(), "2 músicas y 1 carpeta añadidas; 1 elemento no compatible ignorado");
  const auto commands = sent();
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(std::get<IndexFolders>(commands[0]).paths, std::vector<std::string>{(drop / "album").string()});
  EXPECT_EQ(std::get<IndexFiles>(commands[1]).paths, (std::vector<std::string>{song1, song2}));
  EXPECT_EQ(window_.refreshes, std::vector<int>{0});

  import_dropped_paths(ctx(), {(drop / "album").string()});
  EXPECT_EQ(window_.notices.last(), "0 músicas y 0 carpetas añadidas");
  EXPECT_TRUE(sent().empty());
  import_dropped_paths(ctx(), {});
  EXPECT_EQ(window_.notices.last(), "No se recibieron archivos locales válidos");
  on_files_dropped(ctx(), {QUrl("https://example.com/x.mp3")});
  EXPECT_EQ(window_.notices.last(), "No se recibieron archivos locales válidos");

  EXPECT_TRUE(can_drop_files({QUrl("https://x/y"), QUrl::fromLocalFile("/a")}));
  EXPECT_FALSE(can_drop_files({QUrl("https://x/y")}));
}

TEST_F(SourceHandlers, NothingHappensWithoutTheWindowOrOffTheUiThread) {
  fs::create_directories(dirs().work / "music");
  const std::vector<std::string> paths{(dirs().work / "music").string()};
  window_alive_ = false;
  import_dropped_paths(ctx(), paths);
  window_alive_ = true;
  std::thread([&] { import_dropped_paths(ctx(), paths); }).join();
  EXPECT_TRUE(window_.notices.isEmpty());
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM sources"), 0);
}

// Each path is made absolute against the working directory and cleaned
// by its text, links kept: a file given in two ways is one path, listed
// once, so one track indexed once.
TEST(CommandLinePaths, MadeAbsoluteAndCleanedWithoutResolvingLinks) {
  const fs::path music = dirs().work / "música";
  fs::create_directories(dirs().work / "real");
  fs::create_symlink(dirs().work / "real", dirs().work / "link");
  fs::create_directories(music);
  test::write_file(dirs().work / "real" / "a.MP3", "x");
  test::write_file(music / "uno.flac", "x");
  test::write_file(dirs().work / "sueltos" / "dos.flac", "x");
  fs::create_symlink("uno.flac", music / "enlace.flac");
  fs::current_path(music);
  const std::string uno = (music / "uno.flac").string();
  const std::string dos = (dirs().work / "sueltos" / "dos.flac").string();
  const struct {
    const char* name;
    std::vector<std::string> given;
    std::vector<std::string> folders, files;
    std::uint64_t ignored;
  } cases[] = {
      {"one file written four ways", {"uno.flac", "./uno.flac", uno, music.string() + "/./uno.flac"}, {}, {uno}, 0},
      {"a parent folder's file", {"../sueltos/dos.flac", dos, "../música/../sueltos//dos.flac"}, {}, {dos}, 0},
      {"links kept",
       {"../link", "../link/a.MP3", "../link/."},
       {(dirs().work / "link").string()},
       {(dirs().work / "link" / "a.MP3").string()},
       0},
      {"a link to a file beside it",
       {"enlace.flac", "uno.flac", "./enlace.flac"},
       {},
       {(music / "enlace.flac").string(), uno},
       0},
      {"the working folder itself", {".", "./"}, {music.string()}, {}, 0},
      // A launcher's empty "%f" must not add the working directory.
      {"an empty argument and a missing file", {"", "missing.mp3"}, {}, {}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SplitPaths split = split_paths(c.given);
    EXPECT_EQ(split.folders, c.folders);
    EXPECT_EQ(split.files, c.files);
    EXPECT_EQ(split.ignored, c.ignored);
  }
}

}  // namespace
}  // namespace melvo::sources
