#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QProcess>

#include "app/config_dir.h"
#include "app/library/resume_point.h"
#include "app/settings/preferences.h"
#include "library/database.h"
#include "library/sqlite.h"
#include "support/alsa_capture.h"
#include "support/audio_fixtures.h"
#include "support/process.h"
#include "support/program_probes.h"
#include "support/session_bus.h"
#include "support/test_dirs.h"
#include "support/xvfb.h"

namespace melvo::test {
namespace {

namespace fs = std::filesystem;

// Calls a method of the player's MPRIS object ("org.mpris.MediaPlayer2.Quit"),
// for what playerctl does not offer or refuses.
void mpris_call(const QString& method) {
  run_process(QStringLiteral("gdbus"), {"call", "--session", "--dest", "org.mpris.MediaPlayer2.melvo", "--object-path",
                                        "/org/mpris/MediaPlayer2", "--method", method});
}

// Processes that lost their parent and came to this test (a subreaper):
// what the program started and left behind.
std::vector<std::string> orphans() {
  std::vector<std::string> names;
  const std::string self = std::to_string(::getpid());
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string stat = read_file(entry.path() / "stat");
    // pid (comm) state ppid …; comm may hold spaces and parentheses.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state, ppid;
    rest >> state >> ppid;
    const std::string comm = stat.substr(stat.find('(') + 1, close - stat.find('(') - 1);
    if (ppid == self && state != "Z" && comm != "Xvfb" && comm != "dbus-daemon" && comm != "xclock") {
      names.push_back(comm);
    }
  }
  return names;
}

// The real program in the test's HOME, its sound captured, on a private
// session bus and a private X server.
class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    ASSERT_TRUE(bus.running());
    ASSERT_TRUE(x.running()) << "Xvfb did not start";
    music = dirs().work / "música";
    fs::create_directories(music);
    AudioFixture one;
    one.seconds = 3;
    one.tags = {"Primera", "Intérprete", "Álbum", "", "", "1", 0};
    AudioFixture two = one;
    two.tags.title = "Segunda";
    two.tags.track = "2";
    write_audio_fixture(music / "1.wav", one);
    write_audio_fixture(music / "2.wav", two);
  }

  void TearDown() override {
    const std::string errors = read_file(errors_file());
    if (!errors.empty()) std::cerr << "--- the program's standard error ---\n" << errors;
  }

  // Starts the program and waits for its main window: up to then it may
  // still end because the display refused it.
  std::unique_ptr<QProcess> start(const QStringList& args, const fs::path& working_dir = {}) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(child_environment({QStringLiteral("QT_QPA_PLATFORM=xcb")}));
    if (!working_dir.empty()) p->setWorkingDirectory(QString::fromStdString(working_dir.string()));
    EXPECT_TRUE(start_x_client(*p, QStringLiteral(MELVO_EXECUTABLE), args, errors_file(),
                               [&] { return find_x_window("Melvo", p->processId()).has_value(); }))
        << "no main window\n"
        << read_file(errors_file());
    return p;
  }
  static fs::path errors_file() { return dirs().work / "melvo.stderr"; }

  // SIGTERM ends the program like its own quit.
  static void quit(QProcess& p) {
    p.terminate();
    expect_clean_exit(p);
  }
  // A worker left running would hold the exit up or end it with a crash,
  // and a helper program it started would outlive it.
  static void expect_clean_exit(QProcess& p) {
    ASSERT_TRUE(p.waitForFinished(20000)) << "still running";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(orphans(), std::vector<std::string>{});
  }

  // The main window once it is on screen.
  static std::string main_window(const QProcess& p) {
    std::optional<std::string> id;
    EXPECT_TRUE(eventually([&] { return (id = find_x_window("Melvo", p.processId())).has_value(); }))
        << "no main window";
    return id.value_or(std::string());
  }

  // The resume point of a last session that left the first song at
  // `position`.
  bool remember_first_song(playback::PlayTime position) const {
    playback::ResumeSnapshot last;
    last.remember_track = true;
    last.current_path = (music / "1.wav").string();
    last.position = position;
    last.duration = playback::PlayTime{3, 0};
    last.title = "Primera";
    last.artist = "Intérprete";
    return static_cast<bool>(playback::save_resume_point(last, {}));
  }

  fs::path config() const { return *settings::config_dir(); }
  fs::path library_file() const { return config() / "library.sqlite3"; }
  settings::Preferences saved_preferences() const {
    return settings::parse_preferences(read_file(config() / settings::kPreferencesFileName));
  }
  int track_count() const {
    const std::string n = query_text(library_file(), "SELECT COUNT(*) FROM tracks");
    return n.empty() ? 0 : std::stoi(n);
  }

  Xvfb x;
  AlsaCapture capture;
  SessionBus bus;
  fs::path music;
};

TEST_F(EndToEnd, StagedPreferencesAndCommandLineFolderAtFirstStart) {
  settings::Preferences staged = settings::default_preferences();
  staged.startup_sound = false;
  staged.volume = 0.5f;
  staged.view = "Canciones";
  ASSERT_TRUE(settings::stage_next_preferences(staged));

  auto melvo = start({QString::fromStdString(music.string())});
  // The folder becomes a source and the indexer reads both songs.
  EXPECT_TRUE(eventually([&] { return track_count() == 2; })) << track_count();
  EXPECT_EQ(query_text(library_file(), "SELECT locator FROM sources WHERE kind = 'local-folder'"), music.string());
  EXPECT_FALSE(fs::exists(config() / settings::kStagedPreferencesFileName));
  EXPECT_EQ(saved_preferences(), staged);

  // Another window covers the player when a second start comes with a
  // song the library does not hold yet.
  const std::string window = main_window(*melvo);
  QProcess other;
  std::optional<std::string> clock;
  ASSERT_TRUE(start_x_client(other, QStringLiteral("xclock"), {}, dirs().work / "xclock.stderr",
                             [&] { return (clock = find_x_window("xclock")).has_value(); }));
  const auto on_top = [&] {
    for (const std::string& w : x_windows_top_down()) {
      if (w == window || w == *clock) return w;
    }
    return std::string();
  };
  run_process(QStringLiteral("xdotool"), {"windowraise", QString::fromStdString(*clock)});
  ASSERT_TRUE(eventually([&] { return on_top() == *clock; }));
  const fs::path outside = dirs().work / "otra.wav";
  write_audio_fixture(outside, AudioFixture{});

  // The second start only brings the first one forward: its file is not
  // passed on.
  const ProcessResult second =
      run_x_client(QStringLiteral(MELVO_EXECUTABLE), {QString::fromStdString(outside.string())},
                   {QStringLiteral("QT_QPA_PLATFORM=xcb")}, 60000);
  EXPECT_TRUE(second.finished);
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_NE(second.err.find("Melvo ya está abierto"), std::string::npos) << second.err;
  EXPECT_TRUE(eventually([&] { return on_top() == window; }));
  EXPECT_FALSE(melvo->waitForFinished(1)) << "the first start ended";
  other.kill();
  other.waitForFinished(3000);

  quit(*melvo);
  // Nothing was added, and the instance lock is free again.
  EXPECT_EQ(track_count(), 2);
  EXPECT_EQ(query_text(library_file(), "SELECT COUNT(*) FROM sources"), "1");
  // start() waits for the main window, which a start that found the lock
  // taken never shows.
  auto again = start({});
  quit(*again);
}

// A logout or a `kill` can come at any moment of the start: the program
// ends as promptly and as cleanly as after it, whatever it was waiting for.
TEST_F(EndToEnd, SigtermDuringTheStartEndsTheProgramPromptlyAndNormally) {
  const std::vector<std::pair<const char*, std::function<bool(const QProcess&)>>> moments = {
      {"as soon as it catches the signal", [](const QProcess& p) { return catches_signal(p.processId(), SIGTERM); }},
      {"once the library file exists", [&](const QProcess&) { return fs::exists(library_file()); }},
      {"once its window is on screen",
       [](const QProcess& p) { return find_x_window("Melvo", p.processId()).has_value(); }},
      {"once its media service answers", [](const QProcess&) { return !playerctl({"status"}).empty(); }},
  };
  for (const auto& [moment, reached] : moments) {
    SCOPED_TRACE(moment);
    // Each start a first one, with the folder to scan.
    fs::remove_all(config());
    QProcess p;
    p.setProcessEnvironment(child_environment({QStringLiteral("QT_QPA_PLATFORM=xcb")}));
    ASSERT_TRUE(start_x_client(p, QStringLiteral(MELVO_EXECUTABLE), {QString::fromStdString(music.string())},
                               errors_file(), [&] { return reached(p); }))
        << read_file(errors_file());
    quit(p);
  }
}

// Another program reads the new library from the moment its file exists
// (a backup tool, a file indexer, the user's sqlite3), at its own pace,
// while a first start adds the folder it was given.
TEST_F(EndToEnd, AFirstStartBesideAReaderOfTheNewLibraryAddsItsFolder) {
  for (const char* pace : {"0", "0.1", "0.5"}) {
    SCOPED_TRACE(std::string("a read every ") + pace + " s");
    fs::remove_all(config());
    const fs::path stop = dirs().work / "reader.stop";
    fs::remove(stop);
    QProcess reader;
    reader.setProcessEnvironment(child_environment({}));
    reader.start(QStringLiteral("sh"),
                 {"-c",
                  "while [ ! -e \"$1\" ]; do sleep 0.005; done\n"
                  "while [ ! -e \"$3\" ]; do\n"
                  "  sqlite3 -readonly \"$1\" 'SELECT COUNT(*) FROM tracks' >/dev/null 2>&1\n"
                  "  [ \"$2\" = 0 ] || sleep \"$2\"\n"
                  "done",
                  "sh", QString::fromStdString(library_file().string()), pace, QString::fromStdString(stop.string())});
    ASSERT_TRUE(reader.waitForStarted(5000));

    auto melvo = start({QString::fromStdString(music.string())});
    EXPECT_TRUE(eventually([&] { return track_count() == 2; })) << track_count();
    EXPECT_EQ(query_text(library_file(), "SELECT locator FROM sources"), music.string());

    write_file(stop, "");
    EXPECT_TRUE(reader.waitForFinished(20000));
    quit(*melvo);
    const std::string errors = read_file(config() / "errors.log");
    EXPECT_EQ(errors.find(" library_"), std::string::npos) << errors;
  }
}

// Another program writes the library for 6 s from before a start that
// is given a folder (the library there from an earlier run, no settings
// yet): the window comes meanwhile, and every song is added once the
// writer ends, with nothing logged.
TEST_F(EndToEnd, AStartBesideAWriterOfTheLibraryAddsItsFolderOnceTheWriterEnds) {
  fs::create_directories(config());
  ASSERT_TRUE(app::connect_library_db(library_file()));
  HeldSqliteFile writer(library_file(), "BEGIN IMMEDIATE; UPDATE tracks SET title = title", 6);
  ASSERT_TRUE(writer.holding()) << writer.error();

  auto melvo = start({QString::fromStdString(music.string())});
  EXPECT_TRUE(writer.wait_for_end());
  EXPECT_TRUE(eventually([&] { return track_count() == 2; })) << track_count();
  EXPECT_EQ(query_text(library_file(), "SELECT locator FROM sources"), music.string());
  quit(*melvo);
  const std::string errors = read_file(config() / "errors.log");
  EXPECT_EQ(errors.find(" library_"), std::string::npos) << errors;
}

// A song given on the command line in any way, relative to where the
// program starts ("./", "../") or by its whole path, is one track with
// one file source; the links on the way are kept as written.
TEST_F(EndToEnd, ASongGivenInTwoWaysAtTwoStartsIsOneTrack) {
  const fs::path loose = dirs().work / "sueltos";
  fs::create_directories(loose);
  write_audio_fixture(loose / "3.wav", AudioFixture{});
  const QString one = QString::fromStdString((music / "1.wav").string());
  const QString two = QString::fromStdString((music / "2.wav").string());
  const QString three = QString::fromStdString((loose / "3.wav").string());
  // The paths `column` holds in `rows`, in order.
  const auto paths = [&](const std::string& column, const std::string& rows) {
    return query_text(library_file(),
                      "SELECT group_concat(p, '|') FROM (SELECT " + column + " AS p FROM " + rows + " ORDER BY 1)");
  };
  const std::string expected =
      (music / "1.wav").string() + "|" + (music / "2.wav").string() + "|" + (loose / "3.wav").string();

  const std::vector<std::pair<const char*, QStringList>> starts = {
      {"relative to the working folder", {"1.wav", "./2.wav", "../sueltos/3.wav"}},
      {"by whole paths", {one, two, three}},
      {"by whole paths with dots",
       {QString::fromStdString(music.string()) + "/./1.wav",
        QString::fromStdString(music.string()) + "/../música/2.wav", three}},
  };
  for (const auto& [how, args] : starts) {
    SCOPED_TRACE(how);
    auto melvo = start(args, music);
    quit(*melvo);
    EXPECT_EQ(paths("local_path", "tracks"), expected);
    EXPECT_EQ(paths("locator", "sources WHERE kind = 'local-file'"), expected);
  }
}

// A library file this build does not know, another program's or a newer
// build's: the real program runs on no library with a folder to index,
// logs why once, quits, and leaves the file byte for byte as it was.
TEST_F(EndToEnd, ALibraryFileThisBuildDoesNotKnowIsLeftByteForByte) {
  const struct {
    const char* name;
    bool from_a_library;  // a library of this build, then edited
    std::string sql;
  } cases[] = {
      {"another program's database", false,
       "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes (body) VALUES ('uno');"
       "PRAGMA user_version = 4242"},
      {"a newer build's library", true,
       "INSERT INTO tracks (local_path, title) VALUES ('/m/a.wav', 'A'); PRAGMA user_version = " +
           std::to_string(library::kLibrarySchemaVersion + 1)},
  };
  fs::create_directories(config());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(library_file());
    fs::remove(config() / "errors.log");
    if (c.from_a_library) {
      ASSERT_TRUE(app::connect_library_db(library_file()));
    }
    {
      auto db = library::Database::open(library_file().native(), library::OpenMode::ReadWriteCreate);
      ASSERT_TRUE(db && db->exec(c.sql));
    }
    const std::string before = read_file(library_file());

    auto melvo = start({QString::fromStdString(music.string())});
    EXPECT_TRUE(eventually(
        [&] { return read_file(config() / "errors.log").find("library_read_failed") != std::string::npos; }));
    quit(*melvo);
    EXPECT_TRUE(read_file(library_file()) == before) << "the file changed";
    // One refusal, one line: the search that cannot start without the
    // library adds none of its own.
    const std::string errors = read_file(config() / "errors.log");
    EXPECT_EQ(errors.find("library_read_failed"), errors.rfind("library_read_failed")) << errors;
  }
}

TEST_F(EndToEnd, PlaysOverMediaControlsAndResumesAfterARestart) {
  settings::Preferences prefs = settings::default_preferences();
  prefs.startup_sound = false;
  prefs.volume = 0.3f;
  // One track, then silence: the captured output is not paced in real time,
  // so a running library walk would never stop.
  prefs.advance_after_track = false;
  ASSERT_TRUE(settings::save_preferences(prefs));
  // The song of the last session, remembered half a second in.
  ASSERT_TRUE(remember_first_song({0, 500'000'000}));

  auto melvo = start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return track_count() == 2; }));
  ASSERT_TRUE(eventually([] { return !playerctl({"status"}).empty(); })) << "no MPRIS service";
  EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  EXPECT_EQ(playerctl({"metadata", "title"}), "Primera");
  EXPECT_EQ(playerctl({"metadata", "artist"}), "Intérprete");
  EXPECT_TRUE(eventually([] { return playerctl({"volume"}).starts_with("0.3"); })) << playerctl({"volume"});

  run_process(QStringLiteral("playerctl"), {"-p", "melvo", "play"});
  // The captured output is not paced: the song plays to its end at once,
  // and playback stops there.
  EXPECT_TRUE(eventually([&] { return capture.peak() > 0; }));
  EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Stopped"; })) << playerctl({"status"});
  EXPECT_EQ(playerctl({"metadata", "title"}), "Primera");

  quit(*melvo);
  // Saved at the end: the song, played to its end, starts over next time.
  const fs::path state_file = config() / "playback-state.sqlite3";
  EXPECT_EQ(query_text(state_file, "SELECT path FROM playback_resume"), (music / "1.wav").string());
  EXPECT_EQ(query_text(state_file, "SELECT position_ms FROM playback_resume"), "0");

  // The next start brings the song back, paused, at the same volume.
  auto again = start({});
  ASSERT_TRUE(eventually([] { return !playerctl({"status"}).empty(); }));
  EXPECT_TRUE(eventually([] {
    return playerctl({"metadata", "title"}) == "Primera";
  })) << playerctl({"metadata", "title"});
  EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  EXPECT_TRUE(eventually([] { return playerctl({"volume"}).starts_with("0.3"); })) << playerctl({"volume"});
  quit(*again);
}

// Another program reads the resume file (the user's sqlite3, a backup)
// while the program quits: the quit waits for it, within the busy timeout
// and past it, and the point is saved.
TEST_F(EndToEnd, AQuitBesideAReaderOfTheResumeFileSavesThePoint) {
  settings::Preferences prefs = settings::default_preferences();
  prefs.startup_sound = false;
  ASSERT_TRUE(settings::save_preferences(prefs));
  const fs::path state_file = config() / "playback-state.sqlite3";
  for (const double read_seconds : {1.0, 4.0}) {
    SCOPED_TRACE(std::to_string(read_seconds) + " s read");
    fs::remove(config() / "errors.log");
    ASSERT_TRUE(remember_first_song({1, 500'000'000}));

    auto melvo = start({});
    ASSERT_TRUE(eventually([] { return playerctl({"metadata", "title"}) == "Primera"; }));
    // The point on file changes under the program, which still holds the
    // one it restored: only the quit's save brings that back.
    ASSERT_TRUE(remember_first_song({0, 0}));
    test::HeldSqliteFile reader(state_file, "BEGIN; SELECT COUNT(*) FROM playback_resume", read_seconds);
    ASSERT_TRUE(reader.holding()) << reader.error();
    melvo->terminate();
    // The reader, a child of this test too, is gone before the program's
    // end is judged.
    EXPECT_TRUE(reader.wait_for_end());
    expect_clean_exit(*melvo);

    EXPECT_EQ(query_text(state_file, "SELECT position_ms FROM playback_resume"), "1500");
    EXPECT_EQ(read_file(config() / "errors.log"), "");
  }
}

TEST_F(EndToEnd, VolumeWindowAndQueueSurviveAQuitFromTheDesktop) {
  settings::Preferences prefs = settings::default_preferences();
  prefs.startup_sound = false;
  prefs.volume = 0.3f;
  prefs.advance_after_track = false;
  // The saved position is used instead of the primary monitor's middle.
  prefs.prefer_primary_monitor = false;
  // The library plays in the user's order, not at random.
  prefs.remember_shuffle = true;
  prefs.last_shuffle = false;
  ASSERT_TRUE(settings::save_preferences(prefs));
  const fs::path state_file = config() / "playback-state.sqlite3";

  auto melvo = start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return track_count() == 2; }));
  ASSERT_TRUE(eventually([] { return !playerctl({"status"}).empty(); })) << "no MPRIS service";
  const std::string window = main_window(*melvo);
  // First start: the default size.
  EXPECT_TRUE(eventually([&] { return x_window_geometry(window).value_or(XWindowGeometry{}).width == 1100; }));
  EXPECT_EQ(x_window_geometry(window).value_or(XWindowGeometry{}).height, 720);

  // Play with nothing current starts the library in the user's order
  // (playerctl itself refuses while CanPlay is false).
  EXPECT_EQ(playerctl({"status"}), "Stopped");
  mpris_call(QStringLiteral("org.mpris.MediaPlayer2.Player.Play"));
  EXPECT_TRUE(eventually([&] { return capture.peak() > 0; }));
  EXPECT_TRUE(eventually([] { return playerctl({"metadata", "title"}) == "Primera"; }));
  EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Stopped"; })) << playerctl({"status"});

  // The desktop sets the volume; the user moves and resizes the window.
  run_process(QStringLiteral("playerctl"), {"-p", "melvo", "volume", "0.4"});
  EXPECT_TRUE(eventually([] { return playerctl({"volume"}).starts_with("0.4"); })) << playerctl({"volume"});
  // Saved at once, not only by the quit.
  EXPECT_TRUE(eventually([&] { return saved_preferences().volume == 0.4f; }));
  // A size the window can take: its least width at 100 % is 1092 px.
  const XWindowGeometry placed{120, 90, 1150, 650};
  ASSERT_TRUE(place_x_window(window, placed));
  eventually([&] { return x_window_geometry(window) == placed; });
  EXPECT_EQ(x_window_geometry(window), placed);

  // Quit from the desktop.
  mpris_call(QStringLiteral("org.mpris.MediaPlayer2.Quit"));
  expect_clean_exit(*melvo);
  const settings::Preferences saved = saved_preferences();
  EXPECT_FLOAT_EQ(saved.volume, 0.4f);
  EXPECT_FALSE(saved.muted);
  EXPECT_EQ(saved.window_width, 1150u);
  EXPECT_EQ(saved.window_height, 650u);
  EXPECT_FALSE(saved.window_maximized);
  EXPECT_EQ(saved.main_position, (settings::Position{120, 90}));
  EXPECT_EQ(query_text(state_file, "SELECT path FROM playback_resume"), (music / "1.wav").string());

  // Two songs wait in the queue for the next run.
  {
    auto db = library::Database::open(library_file().string(), library::OpenMode::ReadWrite);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->exec("INSERT INTO queue(position, path) VALUES (0, '" + (music / "2.wav").string() + "'), (1, '" +
                         (music / "1.wav").string() + "')"));
  }

  auto again = start({});
  ASSERT_TRUE(eventually([] { return !playerctl({"status"}).empty(); }));
  EXPECT_TRUE(eventually([] { return playerctl({"metadata", "title"}) == "Primera"; }));
  EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  EXPECT_TRUE(eventually([] { return playerctl({"volume"}).starts_with("0.4"); })) << playerctl({"volume"});
  const std::string reopened = main_window(*again);
  eventually([&] { return x_window_geometry(reopened) == placed; });
  EXPECT_EQ(x_window_geometry(reopened), placed);

  // Next plays the head of the queue, which then leaves it.
  run_process(QStringLiteral("playerctl"), {"-p", "melvo", "next"});
  EXPECT_TRUE(eventually([] { return playerctl({"metadata", "title"}) == "Segunda"; }));
  EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Stopped"; })) << playerctl({"status"});
  quit(*again);
  EXPECT_EQ(
      query_text(library_file(), "SELECT group_concat(path, '|') FROM (SELECT path FROM queue ORDER BY position)"),
      (music / "1.wav").string());
  EXPECT_EQ(query_text(state_file, "SELECT path FROM playback_resume"), (music / "2.wav").string());
}

TEST_F(EndToEnd, GlobalShortcutsDrivePlaybackWhileAnotherWindowHasTheFocus) {
  settings::Preferences prefs = settings::default_preferences();
  prefs.startup_sound = false;
  prefs.advance_after_track = false;
  prefs.remember_shuffle = true;
  prefs.last_shuffle = false;
  ASSERT_TRUE(settings::save_preferences(prefs));
  ASSERT_TRUE(remember_first_song({}));

  auto melvo = start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return track_count() == 2; }));
  ASSERT_TRUE(eventually([] { return playerctl({"metadata", "title"}) == "Primera"; })) << "no MPRIS service";
  // Another program takes the focus; the shortcuts are grabbed on the root
  // window and reach the player all the same.
  QProcess other;
  other.setProcessEnvironment(child_environment({}));
  ASSERT_TRUE(start_x_client(other, QStringLiteral("xclock"), {}, dirs().work / "xclock.stderr",
                             [&] { return find_x_window("xclock", other.processId()).has_value(); }));
  run_process(QStringLiteral("xdotool"), {"search", "--class", "xclock", "windowfocus"});
  // The service drops a press that comes within 170 ms of the one it last
  // took, as a held key's repeats; the effect of a press is seen only after
  // the press was taken, so waiting a little longer after it is always enough.
  const auto past_the_repeat_gap = [] { std::this_thread::sleep_for(std::chrono::milliseconds(250)); };

  // The default chord of "next track".
  run_process(QStringLiteral("xdotool"), {"key", "ctrl+alt+period"});
  EXPECT_TRUE(eventually([] {
    return playerctl({"metadata", "title"}) == "Segunda";
  })) << playerctl({"metadata", "title"});
  past_the_repeat_gap();
  // And of "previous track".
  run_process(QStringLiteral("xdotool"), {"key", "ctrl+alt+comma"});
  EXPECT_TRUE(eventually([] {
    return playerctl({"metadata", "title"}) == "Primera";
  })) << playerctl({"metadata", "title"});
  // "Search" brings the player to the front with the keyboard focus.
  const std::string window = main_window(*melvo);
  const auto focused = [] {
    std::string out = run_process(QStringLiteral("xdotool"), {"getwindowfocus"}).out;
    return out.substr(0, out.find('\n'));
  };
  ASSERT_NE(focused(), window);
  past_the_repeat_gap();
  run_process(QStringLiteral("xdotool"), {"key", "ctrl+alt+k"});
  EXPECT_TRUE(eventually([&] { return focused() == window; })) << focused();
  other.terminate();
  other.waitForFinished(10000);
  quit(*melvo);
}

}  // namespace
}  // namespace melvo::test
