// The real program on a Wayland desktop names its windows by the
// application identifier: the app id is the desktop entry's name, so the
// compositor matches the windows to the installed entry and its icon, and
// the desktop portal can tell which application asks.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QProcess>

#include "floating/compositor.h"
#include "support/alsa_capture.h"
#include "support/installed_tree.h"
#include "support/process.h"
#include "support/session_bus.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

// The app ids the program gave its desktop windows, from its protocol log
// (WAYLAND_DEBUG=client), in order.
std::vector<std::string> app_ids(const std::string& log) {
  static const std::regex kAppId(R"re(xdg_toplevel@\d+\.set_app_id\("([^"]*)"\))re");
  std::vector<std::string> ids;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), kAppId); it != std::sregex_iterator(); ++it)
    ids.push_back((*it)[1].str());
  return ids;
}

// How many desktop windows the program destroyed, from its protocol log:
// each destroyed window ends its toplevel.
std::size_t toplevels_destroyed(const std::string& log) {
  static const std::regex kDestroy(R"re(-> xdg_toplevel@\d+\.destroy\(\))re");
  return static_cast<std::size_t>(
      std::distance(std::sregex_iterator(log.begin(), log.end(), kDestroy), std::sregex_iterator()));
}

// The program on a weston desktop, with its protocol log in `log`.
class OnWeston : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus.running());
    ASSERT_TRUE(weston.ready()) << weston.error();
  }

  SessionBus bus;
  AlsaCapture sound;
  HeadlessCompositor weston{HeadlessCompositor::Kind::weston_desktop};
  const std::filesystem::path log = dirs().work / "melvo.stderr";
};
using WaylandAppId = OnWeston;
using WaylandExit = OnWeston;

TEST_F(WaylandAppId, TheMainWindowIsNamedByTheDesktopEntry) {
  QProcess melvo;
  ASSERT_TRUE(weston.start_client(melvo, QStringLiteral(MELVO_EXECUTABLE), {}, {"WAYLAND_DEBUG=client"}, log));
  // Named, or ended: a QProcess learns of the end only when it waits.
  EXPECT_TRUE(eventually([&] { return melvo.waitForFinished(0) || !app_ids(read_file(log)).empty(); },
                         std::chrono::seconds(60)))
      << "no window was given an app id";
  for (const std::string& id : app_ids(read_file(log))) EXPECT_EQ(id, kAppId);
  melvo.terminate();
  EXPECT_TRUE(melvo.waitForFinished(20000));
  EXPECT_EQ(melvo.exitCode(), 0);
}

// A SIGTERM at any moment of the start ends the program promptly with its
// normal exit, the toolkit's Wayland display included, whose teardown could
// wait for good when the signal came while it was being read.
TEST_F(WaylandExit, SigtermDuringTheStartEndsTheProgramPromptly) {
  const std::vector<std::pair<const char*, std::function<bool(const QProcess&)>>> moments = {
      {"as soon as it catches the signal", [](const QProcess& p) { return catches_signal(p.processId(), SIGTERM); }},
      {"once its window has its app id", [&](const QProcess&) { return !app_ids(read_file(log)).empty(); }},
      {"once a picture reaches a surface",
       [&](const QProcess&) { return read_file(log).find(".attach(wl_buffer@") != std::string::npos; }},
  };
  for (const auto& [moment, reached] : moments) {
    SCOPED_TRACE(moment);
    QProcess melvo;
    ASSERT_TRUE(weston.start_client(melvo, QStringLiteral(MELVO_EXECUTABLE), {}, {"WAYLAND_DEBUG=client"}, log));
    ASSERT_TRUE(eventually([&] { return melvo.waitForFinished(0) || reached(melvo); }, std::chrono::seconds(60)));
    ASSERT_EQ(melvo.state(), QProcess::Running) << "ended before the signal";
    melvo.terminate();
    EXPECT_TRUE(melvo.waitForFinished(20000)) << "still running";
    EXPECT_EQ(melvo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(melvo.exitCode(), 0);
    std::filesystem::remove(log);
  }
}

// The windows are left to the process's end: one destroyed while the
// compositor's answer to its last frame is on its way can abort the
// program (about one end in thirty), so none is destroyed on the way out,
// whatever moment the signal comes at.
TEST_F(WaylandExit, NoWindowIsDestroyedBeforeTheProcessEnds) {
  QProcess melvo;
  ASSERT_TRUE(weston.start_client(melvo, QStringLiteral(MELVO_EXECUTABLE), {}, {"WAYLAND_DEBUG=client"}, log));
  ASSERT_TRUE(eventually(
      [&] { return melvo.waitForFinished(0) || read_file(log).find(".attach(wl_buffer@") != std::string::npos; },
      std::chrono::seconds(60)));
  ASSERT_EQ(melvo.state(), QProcess::Running) << "ended before the signal";
  const std::size_t before = toplevels_destroyed(read_file(log));
  melvo.terminate();
  ASSERT_TRUE(melvo.waitForFinished(20000)) << "still running";
  EXPECT_EQ(melvo.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(melvo.exitCode(), 0);
  EXPECT_EQ(toplevels_destroyed(read_file(log)), before) << "windows destroyed on the way out";
}

}  // namespace
}  // namespace melvo::test
