// Requests to the window manager: the test client takes the window
// manager's place on a private X server (it selects substructure redirect
// on the root window) and reads the client messages the program sends.
#include "platform/linux/window/ewmh.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include "support/xvfb.h"

namespace melvo::window {
namespace {

template <typename T>
using CPtr = std::unique_ptr<T, decltype(&std::free)>;

class FakeWindowManager {
 public:
  FakeWindowManager() : conn_(xcb_connect(nullptr, nullptr)) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    CPtr<xcb_generic_error_t> error(
        xcb_request_check(conn_, xcb_change_window_attributes_checked(conn_, root_, XCB_CW_EVENT_MASK, &mask)),
        &std::free);
    selected_ = !error;
  }
  ~FakeWindowManager() { xcb_disconnect(conn_); }
  bool ready() const { return selected_; }

  xcb_atom_t atom(const char* name) {
    CPtr<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return r ? r->atom : 0;
  }

  // The next client message, waiting up to `within`.
  std::optional<xcb_client_message_event_t> next_message(std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
      CPtr<xcb_generic_event_t> e(xcb_poll_for_event(conn_), &std::free);
      if (e) {
        if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
          return *reinterpret_cast<xcb_client_message_event_t*>(e.get());
        }
        continue;
      }
      pollfd fd{xcb_get_file_descriptor(conn_), POLLIN, 0};
      ::poll(&fd, 1, 100);
    }
    return std::nullopt;
  }

 private:
  xcb_connection_t* conn_;
  xcb_window_t root_ = 0;
  bool selected_ = false;
};

TEST(WindowHints, EachRequestSendsItsClientMessageToTheWindowManager) {
  test::Xvfb x;
  ASSERT_TRUE(x.running());
  FakeWindowManager wm;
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

TEST(WindowHints, WithoutAnXServerTheRequestsEndQuietly) {
  setenv("DISPLAY", ":4091", 1);
  activate_x11(1, 1);
  set_keep_above(1);
  set_skip_taskbar(1);
  unsetenv("DISPLAY");
  activate_x11(1, 1);
}

}  // namespace
}  // namespace melvo::window
