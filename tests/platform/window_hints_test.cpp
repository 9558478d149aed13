// Requests to the window manager: the test client takes the window
// manager's place on a private X server (it selects substructure redirect
// on the root window) and reads the client messages the program sends.
#include "platform/linux/window/ewmh.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include "support/x_root_messages.h"
#include "support/xvfb.h"

namespace melvo::window {
namespace {

constexpr auto kAsWindowManager = test::RootMessages::Role::window_manager;

// The times of the requests among `messages` to make `window` active.
std::vector<std::uint32_t> activation_times(const std::vector<xcb_client_message_event_t>& messages, xcb_atom_t active,
                                            std::uint32_t window) {
  std::vector<std::uint32_t> times;
  for (const auto& m : messages) {
    if (m.type == active && m.window == window) times.push_back(m.data.data32[1]);
  }
  return times;
}

TEST(WindowHints, EachRequestSendsItsClientMessageToTheWindowManager) {
  test::Xvfb x;
  ASSERT_TRUE(x.running());
  test::RootMessages wm(kAsWindowManager);
  ASSERT_TRUE(wm.ready());
  const xcb_atom_t state = wm.atom("_NET_WM_STATE");
  struct Case {
    const char* what;
    std::function<void(std::uint32_t)> request;
    xcb_atom_t type;
    std::array<std::uint32_t, 5> data;
  };
  const std::vector<Case> cases = {
      {"activation with the key press's time",
       [](std::uint32_t id) { activate_x11(id, 4242); },
       wm.atom("_NET_ACTIVE_WINDOW"),
       {1, 4242, 0, 0, 0}},
      {"keep above", set_keep_above, state, {1, wm.atom("_NET_WM_STATE_ABOVE"), 0, 1, 0}},
      {"skip taskbar and pager",
       set_skip_taskbar,
       state,
       {1, wm.atom("_NET_WM_STATE_SKIP_TASKBAR"), wm.atom("_NET_WM_STATE_SKIP_PAGER"), 1, 0}},
  };
  constexpr std::uint32_t kWindow = 0x00a00007;
  for (const Case& c : cases) {
    // A loaded X server now and then refuses a new client; the request then
    // ends quietly, so it is made again while nothing arrives.
    std::optional<xcb_client_message_event_t> m;
    for (int attempt = 0; attempt < 10 && !m; ++attempt) {
      c.request(kWindow);
      m = wm.next_message(std::chrono::seconds(2));
    }
    ASSERT_TRUE(m.has_value()) << c.what;
    EXPECT_EQ(m->format, 32) << c.what;
    EXPECT_EQ(m->window, kWindow) << c.what;
    EXPECT_EQ(m->type, c.type) << c.what;
    const std::array<std::uint32_t, 5> data = {m->data.data32[0], m->data.data32[1], m->data.data32[2],
                                               m->data.data32[3], m->data.data32[4]};
    EXPECT_EQ(data, c.data) << c.what;
  }
}

// A start that handed over to this instance: its launcher's start-up
// sequence is ended by a "remove" message that every listener on the root
// window hears (the launcher's busy cursor), and the window is made active
// with the time the id carries; an id without a time activates nothing.
TEST(WindowHints, EndingAStartUpSequenceBroadcastsItsRemovalAndActivatesWithItsTime) {
  test::Xvfb x;
  ASSERT_TRUE(x.running());
  test::RootMessages wm(kAsWindowManager);
  ASSERT_TRUE(wm.ready());
  const xcb_atom_t active = wm.atom("_NET_ACTIVE_WINDOW");
  constexpr std::uint32_t kWindow = 0x00a00009;
  struct Case {
    std::string id;
    std::optional<std::uint32_t> time;
  };
  // Lengths about the 20-byte pieces: "remove: ID=" is 11 bytes.
  const std::vector<Case> cases = {
      {"launcher/melvo/2817-0-host_TIME4242", 4242},
      {"a", std::nullopt},
      {"ninechars", std::nullopt},  // 20 bytes: the zero byte opens a piece of its own
      {"no-time_TIME", std::nullopt},
      {"too-late_TIME4294967296", std::nullopt},
      {"last_TIME1_TIME4294967295", 4294967295u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<xcb_client_message_event_t> after;
    std::optional<std::string> removed;
    for (int attempt = 0; attempt < 10 && !removed; ++attempt) {
      end_startup_x11(kWindow, c.id);
      removed = wm.next_startup_message(std::chrono::seconds(2), after);
    }
    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ(*removed, "remove: ID=" + c.id);
    EXPECT_EQ(activation_times(after, active, kWindow),
              c.time ? std::vector<std::uint32_t>{*c.time} : std::vector<std::uint32_t>{});
  }
}

std::size_t own_thread_count() {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator()));
}

// A same-user flood of later starts: every start-up id goes to the one
// worker, so the program holds one more thread however many arrive, and a
// start after the flood still ends its sequence and activates the window
// with its time.
TEST(WindowHints, AFloodOfStartUpSequencesHoldsOneWorkerAndTheLatestStillActs) {
  test::Xvfb x;
  ASSERT_TRUE(x.running());
  test::RootMessages wm(kAsWindowManager);
  ASSERT_TRUE(wm.ready());
  const xcb_atom_t active = wm.atom("_NET_ACTIVE_WINDOW");
  constexpr std::uint32_t kWindow = 0x00a0000b;
  constexpr std::uint32_t kStarts = 100'000;
  const auto id_of = [](std::uint32_t n) { return "flood-" + std::to_string(n) + "_TIME" + std::to_string(n); };

  const std::size_t before = own_thread_count();
  std::size_t most = before;
  for (std::uint32_t n = 1; n <= kStarts; ++n) {
    end_startups_later(kWindow, {id_of(n)});
    if (n % 500 == 0) most = std::max(most, own_thread_count());
  }
  EXPECT_LE(most, before + 1) << "threads while the requests came";

  // Once the rounds of the flood are done, a later start acts at once. A
  // loaded X server now and then refuses the worker's connection; the
  // round then ends quietly, so the start is handed over again.
  std::vector<xcb_client_message_event_t> after;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (wm.next_startup_message(std::chrono::seconds(2), after) && std::chrono::steady_clock::now() < deadline) {
  }
  std::optional<std::string> removed;
  for (int attempt = 0; attempt < 10 && !removed; ++attempt) {
    after.clear();
    end_startups_later(kWindow, {id_of(kStarts + 1)});
    removed = wm.next_startup_message(std::chrono::seconds(2), after);
  }
  EXPECT_EQ(removed, "remove: ID=" + id_of(kStarts + 1));
  EXPECT_EQ(activation_times(after, active, kWindow), std::vector<std::uint32_t>{kStarts + 1});
}

TEST(WindowHints, WithoutAnXServerTheRequestsEndQuietly) {
  setenv("DISPLAY", ":4091", 1);
  activate_x11(1, 1);
  set_keep_above(1);
  set_skip_taskbar(1);
  end_startup_x11(1, "id_TIME1");
  unsetenv("DISPLAY");
  activate_x11(1, 1);
  end_startup_x11(1, "id_TIME1");
}

}  // namespace
}  // namespace melvo::window
