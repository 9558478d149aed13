// A start from a launcher with startup notification while Melvo runs, on a
// private X server: the launcher shows a busy cursor until the program ends
// the start-up sequence it named in DESKTOP_STARTUP_ID. The second start
// hands over and exits, so the running program must end it.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QProcess>

#include "support/process.h"
#include "support/session_bus.h"
#include "support/test_dirs.h"
#include "support/x_root_messages.h"
#include "support/xvfb.h"

namespace melvo::test {
namespace {

const QStringList kOnTheXServer = {"QT_QPA_PLATFORM=xcb", "QT_QUICK_BACKEND=software", "QT_QUICK_CONTROLS_STYLE=Basic"};

// The X server times of the _NET_ACTIVE_WINDOW requests about `window`.
std::vector<std::uint32_t> activation_times(RootMessages& root, const std::vector<xcb_client_message_event_t>& messages,
                                            xcb_window_t window) {
  const xcb_atom_t active = root.atom("_NET_ACTIVE_WINDOW");
  std::vector<std::uint32_t> times;
  for (const auto& m : messages) {
    if (m.type == active && m.window == window && m.format == 32) times.push_back(m.data.data32[1]);
  }
  return times;
}

TEST(LaunchHandover, ASecondStartFromALauncherEndsItsStartUpSequenceAndActivatesWithItsTime) {
  SessionBus bus;
  ASSERT_TRUE(bus.running());
  Xvfb x;
  ASSERT_TRUE(x.running());
  RootMessages root;
  ASSERT_TRUE(root.ready());

  QProcess melvo;
  melvo.setProcessEnvironment(child_environment(kOnTheXServer + QStringList{"DESKTOP_STARTUP_ID=menu-1_TIME100"}));
  std::optional<std::string> window;
  ASSERT_TRUE(start_x_client(melvo, QStringLiteral(MELVO_EXECUTABLE), {}, dirs().work / "melvo.stderr", [&] {
    return (window = find_x_window("Melvo", melvo.processId())).has_value();
  })) << read_file(dirs().work / "melvo.stderr");
  const auto window_id = static_cast<xcb_window_t>(std::stoul(*window));

  // Its own start ends its own sequence (the toolkit does, on the first
  // showing).
  std::vector<xcb_client_message_event_t> others;
  const std::optional<std::string> own = root.next_startup_message(std::chrono::seconds(20), others);
  EXPECT_EQ(own.value_or("none"), "remove: ID=menu-1_TIME100");

  const ProcessResult second = run_x_client(QStringLiteral(MELVO_EXECUTABLE), {},
                                            kOnTheXServer + QStringList{"DESKTOP_STARTUP_ID=menu-2_TIME4242"});
  EXPECT_EQ(second.exit_code, 0) << second.err;
  others.clear();
  const std::optional<std::string> handed_over = root.next_startup_message(std::chrono::seconds(20), others);
  EXPECT_EQ(handed_over.value_or("none"), "remove: ID=menu-2_TIME4242");
  // The toolkit may ask with a time of its own as well.
  const std::vector<std::uint32_t> times = activation_times(root, others, window_id);
  EXPECT_EQ(std::count(times.begin(), times.end(), 4242u), 1) << "activations: " << times.size();

  melvo.terminate();
  EXPECT_TRUE(melvo.waitForFinished(20000));
  EXPECT_EQ(melvo.exitCode(), 0) << read_file(dirs().work / "melvo.stderr");
}

}  // namespace
}  // namespace melvo::test
