// Requests to the window manager: the test client takes the window
// manager's place on a private X server (it selects substructure redirect
// on the root window) and reads the client messages the program sends.
#include "platform/linux/window/ewmh.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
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
    std::vector<std::uint32_t> activations;
    for (const auto& m : after) {
      if (m.type == active && m.window == kWindow) activations.push_back(m.data.data32[1]);
    }
    EXPECT_EQ(activations, c.time ? std::vector<std::uint32_t>{*c.time} : std::vector<std::uint32_t>{});
  }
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
