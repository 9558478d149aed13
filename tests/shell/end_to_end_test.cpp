#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <QProcess>

#include "app/config_dir.h"
#include "app/library/resume_point.h"
#include "app/settings/preferences.h"
#include "library/sqlite.h"
#include "support/alsa_capture.h"
#include "support/audio_fixtures.h"
#include "support/process.h"
#include "support/session_bus.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 20s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// One value from a database file that the running program also has open.
std::string query_text(const fs::path& file, const std::string& sql) {
  if (!fs::exists(file)) return {};
  auto db = library::Database::open(file.string(), library::OpenMode::ReadOnly);
  if (!db) return {};
  auto stmt = db->prepare(sql);
  if (!stmt) return {};
  auto row = stmt->step();
  return row && *row ? stmt->column_text(0) : std::string();
}

std::string playerctl(const QStringList& args) {
  const ProcessResult r = run_process(QStringLiteral("playerctl"), QStringList{"-p", "melvo"} + args, {}, 10000);
  std::string out = r.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return r.exit_code == 0 ? out : std::string();
}

// The real program in the test's HOME, its sound captured, on a private
// session bus, with the offscreen platform.
class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus.running());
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

  std::unique_ptr<QProcess> start(const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(child_environment({}));
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(MELVO_EXECUTABLE), args);
    EXPECT_TRUE(p->waitForStarted(5000));
    return p;
  }

  // SIGTERM ends the program like its own quit.
  static void quit(QProcess& p) {
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
  }

  fs::path config() const { return *settings::config_dir(); }
  fs::path library_file() const { return config() / "library.sqlite3"; }
  int track_count() const {
    const std::string n = query_text(library_file(), "SELECT COUNT(*) FROM tracks");
    return n.empty() ? 0 : std::stoi(n);
  }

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
  EXPECT_EQ(settings::parse_preferences(read_file(config() / settings::kPreferencesFileName)), staged);

  // A second start only brings the first one forward.
  const auto begun = std::chrono::steady_clock::now();
  const ProcessResult second =
      run_process(QStringLiteral(MELVO_EXECUTABLE), {QString::fromStdString((music / "1.wav").string())}, {}, 10000);
  EXPECT_TRUE(second.finished);
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - begun, 5s);
  EXPECT_EQ(melvo->state(), QProcess::Running);

  quit(*melvo);
  // Nothing was added twice, and the instance lock is free again.
  EXPECT_EQ(track_count(), 2);
  auto again = start({});
  EXPECT_TRUE(eventually([&] { return fs::exists(config() / "library.sqlite3"); }));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(again->state(), QProcess::Running);
  quit(*again);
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
  playback::ResumeSnapshot last;
  last.remember_track = true;
  last.current_path = (music / "1.wav").string();
  last.position = {0, 500'000'000};
  last.duration = playback::PlayTime{3, 0};
  last.title = "Primera";
  last.artist = "Intérprete";
  ASSERT_TRUE(playback::save_resume_point(last, {}));

  auto melvo = start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return track_count() == 2; }));
  ASSERT_TRUE(eventually([] { return !playerctl({"status"}).empty(); })) << "no MPRIS service";
  EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  EXPECT_EQ(playerctl({"metadata", "title"}), "Primera");
  EXPECT_EQ(playerctl({"metadata", "artist"}), "Intérprete");
  EXPECT_TRUE(playerctl({"volume"}).starts_with("0.3")) << playerctl({"volume"});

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
  EXPECT_TRUE(eventually([] { return playerctl({"metadata", "title"}) == "Primera"; }))
      << playerctl({"metadata", "title"});
  EXPECT_EQ(playerctl({"status"}), "Paused");
  EXPECT_TRUE(playerctl({"volume"}).starts_with("0.3")) << playerctl({"volume"});
  quit(*again);
}

}  // namespace
}  // namespace melvo::test
