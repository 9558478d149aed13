// The real program started on weston, which has no layer shell: headless
// with the text-input protocol but no seat at all, and on the X11 back end
// with a seat that has a keyboard. Each time the main window is made and
// shown, the media service answers, and a terminate ends the program
// cleanly; keys pressed on the seat's keyboard reach the window.
#include <filesystem>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <QProcess>

#include "app/settings/preferences.h"
#include "floating/compositor.h"
#include "floating/paused_song.h"
#include "real_window/paced_output.h"
#include "support/process.h"
#include "support/program_probes.h"
#include "support/session_bus.h"
#include "support/test_dirs.h"
#include "support/xvfb.h"

namespace melvo::test {
namespace {

namespace fs = std::filesystem;

// Whether a client's protocol log (WAYLAND_DEBUG=client) shows a picture
// attached to a surface that was made a desktop window.
bool window_shown(const std::string& log) {
  static const std::regex kWindow(R"(get_xdg_surface\(new id xdg_surface@\d+, wl_surface@(\d+)\))");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), kWindow); it != std::sregex_iterator(); ++it) {
    if (log.find(" -> wl_surface@" + (*it)[1].str() + ".attach(wl_buffer@", it->position()) != std::string::npos)
      return true;
  }
  return false;
}

class WestonStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus.running());
    ASSERT_TRUE(x.running()) << "Xvfb did not start";
    ASSERT_TRUE(output.ready());
    settings::Preferences prefs = settings::default_preferences();
    prefs.startup_sound = false;
    ASSERT_TRUE(settings::save_preferences(prefs));
    // A song to come back to, paused: a key on the keyboard plays it.
    ASSERT_TRUE(write_paused_song(dirs().work / "canción.wav"));
  }

  void TearDown() override {
    if (melvo && melvo->state() != QProcess::NotRunning) {
      melvo->kill();
      melvo->waitForFinished(5000);
    }
    if (!HasFailure()) return;
    // Without the protocol log, which is long.
    static const std::regex kProtocol(R"(^\[ *\d+\.\d+\] )");
    std::istringstream lines(read_file(errors_file()));
    std::cerr << "--- the program's standard error ---\n";
    for (std::string line; std::getline(lines, line);)
      if (!std::regex_search(line, kProtocol)) std::cerr << line << "\n";
  }

  static fs::path errors_file() { return dirs().work / "melvo.stderr"; }

  // Starts the program on the compositor and waits until its main window
  // has been given a picture and its media service has restored the song.
  void start_on(const HeadlessCompositor& weston) {
    melvo = std::make_unique<QProcess>();
    // The client's own protocol log tells when the window got its picture.
    ASSERT_TRUE(
        weston.start_client(*melvo, QStringLiteral(MELVO_EXECUTABLE), {}, {"WAYLAND_DEBUG=client"}, errors_file()));
    // Shown, or ended: a QProcess learns of the end only when it waits.
    ASSERT_TRUE(eventually([&] { return melvo->waitForFinished(0) || window_shown(read_file(errors_file())); },
                           std::chrono::seconds(60)))
        << "the window was never shown";
    ASSERT_EQ(melvo->state(), QProcess::Running)
        << "the program ended at start: "
        << (melvo->exitStatus() == QProcess::CrashExit ? "it crashed" : "status " + std::to_string(melvo->exitCode()));
    ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  }

  void quit() {
    melvo->terminate();
    ASSERT_TRUE(melvo->waitForFinished(20000)) << "still running";
    EXPECT_EQ(melvo->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(melvo->exitCode(), 0);
  }

  SessionBus bus;
  Xvfb x;
  PacedOutput output;
  std::unique_ptr<QProcess> melvo;
};

TEST_F(WestonStart, WithTheTextInputProtocolAndNoSeatTheProgramStarts) {
  HeadlessCompositor weston(HeadlessCompositor::Kind::weston_desktop);
  ASSERT_TRUE(weston.ready()) << weston.error();
  start_on(weston);
  quit();
}

TEST_F(WestonStart, WithAKeyboardTheProgramStartsAndTakesItsKeys) {
  HeadlessCompositor weston(HeadlessCompositor::Kind::weston_desktop_keyboard);
  ASSERT_TRUE(weston.ready()) << weston.error();
  // weston's output is a window on the X server, which hands weston the
  // keys while that window holds the X focus. It takes the focus before the
  // program starts: a focus that moves later makes weston take the keyboard
  // from the window for a while.
  std::string output_window;
  ASSERT_TRUE(eventually([&] {
    // weston names it in _NET_WM_NAME alone, which xdotool's name search skips.
    const ProcessResult r =
        run_x_client(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--class", "^Weston Compositor$"});
    output_window = r.out.substr(0, r.out.find('\n'));
    return r.exit_code == 0 && !output_window.empty();
  })) << "weston's window is not on the X server";
  run_x_client(QStringLiteral("xdotool"), {"windowfocus", QString::fromStdString(output_window)});
  ASSERT_TRUE(eventually([&] {
    const ProcessResult r = run_x_client(QStringLiteral("xdotool"), {"getwindowfocus"});
    return r.exit_code == 0 && r.out.substr(0, r.out.find('\n')) == output_window;
  })) << "weston's window did not take the X focus";
  start_on(weston);
  // The window holds the keyboard once weston's last word on it was "enter".
  ASSERT_TRUE(eventually([] {
    const std::string log = read_file(errors_file());
    static const std::regex kKeyboardFocus(R"(wl_keyboard@\d+\.(enter|leave)\()");
    std::string last;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), kKeyboardFocus); it != std::sregex_iterator(); ++it)
      last = (*it)[1].str();
    return last == "enter";
  })) << "the window was never given the keyboard";
  // The keyboard's "enter" and the window's activation come in separate
  // events, and Qt Quick gives keys to a window only once it is active: on
  // a loaded machine a key pressed between the two is dropped, so a press
  // that has not played the song after a while is made again.
  bool played = false;
  for (int i = 0; i < 3 && !played; ++i) {
    run_x_client(QStringLiteral("xdotool"), {"key", "space"});
    played = eventually([] { return playerctl({"status"}) == "Playing"; }, std::chrono::seconds(10));
  }
  EXPECT_TRUE(played) << "Space did not play the song, " << playerctl({"status"});
  quit();
}

}  // namespace
}  // namespace melvo::test
