// The music sources reached through the window's own callbacks.
#include <algorithm>

#include "app/playlists/queue_table.h"
#include "app/sources/indexer.h"
#include "app/sources/sources.h"
#include "platform/linux/dialogs/file_dialogs.h"
#include "support/audio_fixtures.h"
#include "support/test_dirs.h"
#include "wiring_fixture.h"

namespace melvo::test {
namespace {

namespace fs = std::filesystem;

// The file picker's answer, given at once.
struct PickedFiles : dialogs::FileDialogs {
  std::vector<std::string> paths;
  void choose(const dialogs::DialogRequest&, dialogs::ChoiceDone done) override {
    done({dialogs::DialogOutcome::Chosen, paths});
  }
  void ask_yes_no(const std::string&, const std::string&, dialogs::AnswerDone done) override {
    done(dialogs::Answer::No);
  }
};

// Over the library, the real indexer whose passes the window reports.
class SourcesWiring : public WiringFixture {
 protected:
  void TearDown() override {
    dialogs::set_file_dialogs(nullptr);
    ctx.indexer_commands.reset();
    WiringFixture::TearDown();
  }
  void start_indexer() {
    auto indexer = sources::spawn_indexer(ctx.library->path);
    ASSERT_TRUE(indexer) << indexer.message();
    ctx.indexer_commands = std::move(indexer->commands);
    events.emplace(std::move(indexer->events));
  }
  // The changes the indexer's next pass reports ("Biblioteca actualizada:
  // {} cambios"); -1 when no pass ended.
  std::int64_t next_pass_changes() {
    sources::IndexerEvent event;
    if (events->recv_for(event, std::chrono::seconds(20)) != RecvStatus::Value) return -1;
    return event.ok ? static_cast<std::int64_t>(event.changes) : -1;
  }
  // Every track's path and every file source's locator, in order.
  std::string stored() {
    auto text = ctx.library->db.query_text(
        "SELECT (SELECT group_concat(local_path, '|') FROM (SELECT local_path FROM tracks ORDER BY 1)) || ' / ' || "
        "(SELECT group_concat(locator, '|') FROM (SELECT locator FROM sources WHERE kind = 'local-file' ORDER BY 1))");
    return text ? *text : text.message();
  }
  std::string notice() { return qml(*main).get("notice_text").toString().toStdString(); }

  std::optional<sources::EventReceiver> events;
};

// A song already in the library, dropped or picked again under another
// spelling ("./", ".."), alone, beside another file or in several
// spellings at once, is still the one track with its one source; the
// other file is added.
TEST_F(SourcesWiring, ASongDroppedOrPickedInOtherSpellingsIsTheTrackAlreadyThere) {
  open_library();
  const fs::path music = dirs().work / "música";
  fs::create_directories(music / "otra");
  const std::string song = (music / "a.wav").string();
  write_audio_fixture(song, AudioFixture{});
  ASSERT_EQ(sources::add_individual_files(ctx.library->db, {song}).value(), 1);
  ASSERT_EQ(stored(), song + " / " + song);
  auto picker = std::make_shared<PickedFiles>();
  dialogs::set_file_dialogs(picker);
  register_all();

  struct Case {
    const char* name;
    std::vector<std::string> spellings;
    bool beside_another_file;
  };
  const std::string dot = music.string() + "/./a.wav";
  const std::string up = (music / "otra" / ".." / "a.wav").string();
  const std::vector<Case> cases = {
      {"\"./\" alone", {dot}, false},
      {"\"..\" alone", {up}, false},
      {"\"./\" beside another file", {dot}, true},
      {"\"..\" beside another file", {up}, true},
      {"three spellings at once", {dot, up, music.string() + "/otra/.././a.wav"}, false},
  };
  // Every song the library holds by now, in path order.
  std::vector<std::string> songs = {song};
  const auto expected = [&] {
    std::sort(songs.begin(), songs.end());
    std::string all;
    for (const std::string& one : songs) all += (all.empty() ? "" : "|") + one;
    return all + " / " + all;
  };
  int others = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Another new file each time, listed first.
    const auto given = [&] {
      std::vector<std::string> paths;
      if (c.beside_another_file) {
        paths.push_back((music / ("otra canción " + std::to_string(++others) + ".wav")).string());
        write_audio_fixture(paths.back(), AudioFixture{});
        songs.push_back(paths.back());
      }
      paths.insert(paths.end(), c.spellings.begin(), c.spellings.end());
      return paths;
    };

    QStringList dropped;
    for (const std::string& path : given()) dropped << QString::fromStdString(path);
    ASSERT_TRUE(main->raise(mw::files_dropped, dropped));
    EXPECT_EQ(stored(), expected()) << "dropped";
    EXPECT_EQ(notice(), c.beside_another_file ? "1 música y 0 carpetas añadidas" : "0 músicas y 0 carpetas añadidas");

    picker->paths = given();
    ASSERT_TRUE(main->raise(mw::add_music_files));
    EXPECT_EQ(stored(), expected()) << "picked";
    EXPECT_EQ(notice(),
              c.beside_another_file ? "Se importó 1 canción a la biblioteca" : "No se importaron canciones nuevas");
  }
}

// Five spellings of three files (the path, "./", "..", a link kept as its
// own path) picked in "Añadir archivos": three songs added, and the
// indexer's pass counts three changes.
TEST_F(SourcesWiring, PickedSpellingsOfThreeFilesAreThreeSongsAndThreeChanges) {
  open_library();
  start_indexer();
  const fs::path music = dirs().work / "música";
  fs::create_directories(music / "otra");
  const std::string a = (music / "a.wav").string(), b = (music / "b.wav").string();
  const std::string link = (music / "enlace.wav").string();
  write_audio_fixture(a, AudioFixture{});
  write_audio_fixture(b, AudioFixture{});
  fs::create_symlink("a.wav", link);
  auto picker = std::make_shared<PickedFiles>();
  picker->paths = {a, music.string() + "/./a.wav", (music / "otra" / ".." / "b.wav").string(), b, link};
  dialogs::set_file_dialogs(picker);
  register_all();

  ASSERT_TRUE(main->raise(mw::add_music_files));
  EXPECT_EQ(notice(), "Se importaron 3 canciones a la biblioteca");
  EXPECT_EQ(stored(), a + "|" + b + "|" + link + " / " + a + "|" + b + "|" + link);
  EXPECT_EQ(next_pass_changes(), 3);
}

// The sources know nothing of the queue table: the wiring hands them the
// queue's own removal, which runs inside the exclusion.
TEST_F(SourcesWiring, ExcludingASongFromTheLibraryTakesItOutOfTheQueue) {
  open_library();
  std::vector<std::string> paths;
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
    paths.push_back((dirs().work / name).string());
    write_file(paths.back(), "x");
  }
  ASSERT_EQ(sources::add_individual_files(ctx.library->db, paths).value(), 3);
  ASSERT_TRUE(ctx.library->db.exec("INSERT INTO queue(position, path) SELECT id - 1, local_path FROM tracks"));
  register_all();
  const auto id_of = [&](const std::string& path) {
    auto stmt = ctx.library->db.prepare("SELECT id FROM tracks WHERE local_path = ?1");
    stmt->bind(1, path);
    EXPECT_TRUE(stmt->step().value());
    return qint64{stmt->column_int(0)};
  };

  ASSERT_TRUE(main->raise(mw::remove_from_library, id_of(paths[1])));
  EXPECT_EQ(qml(*main).get("notice_text").toString(),
            QStringLiteral("Canción excluida de la biblioteca; el archivo original se conserva"));
  EXPECT_EQ(qml(*main).get("queue_panel_paths").toStringList(),
            (QStringList{QString::fromStdString(paths[0]), QString::fromStdString(paths[2])}));
  // The song after it moved up: the two songs left hold the first two places.
  EXPECT_EQ(queue_view::position_of_path(ctx.library->db, paths[0]).value(), std::optional<std::int64_t>(0));
  EXPECT_EQ(queue_view::position_of_path(ctx.library->db, paths[2]).value(), std::optional<std::int64_t>(1));
  const auto left = ctx.library->db.query_int("SELECT COUNT(*) FROM tracks");
  ASSERT_TRUE(left);
  EXPECT_EQ(*left, 2);
}

}  // namespace
}  // namespace melvo::test
