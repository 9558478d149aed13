// The real program on a Wayland desktop names its windows by the
// application identifier: the app id is the desktop entry's name, so the
// compositor matches the windows to the installed entry and its icon, and
// the desktop portal can tell which application asks.
#include <regex>
#include <string>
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

TEST(WaylandAppId, TheMainWindowIsNamedByTheDesktopEntry) {
  SessionBus bus;
  ASSERT_TRUE(bus.running());
  AlsaCapture sound;
  HeadlessCompositor weston(HeadlessCompositor::Kind::weston_desktop);
  ASSERT_TRUE(weston.ready()) << weston.error();
  const std::filesystem::path log = dirs().work / "melvo.stderr";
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

}  // namespace
}  // namespace melvo::test
