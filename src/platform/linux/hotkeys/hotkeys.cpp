#include "platform/linux/hotkeys/hotkeys.h"

#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include <xcb/xcb.h>

#include "platform/linux/hotkeys/portal_hotkeys.h"
#include "platform/linux/threads.h"

namespace melvo::hotkeys {

bool is_wayland_session() {
  const char* type = std::getenv("XDG_SESSION_TYPE");
  if (type != nullptr && std::strcmp(type, "wayland") == 0) return true;
  return std::getenv("WAYLAND_DISPLAY") != nullptr;
}

namespace {

// The root window of screen `number`; none when the server has fewer
// screens than DISPLAY asks for.
std::optional<xcb_window_t> root_of_screen(xcb_connection_t* conn, int number) {
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
  for (int i = 0; it.rem > 0; ++i, xcb_screen_next(&it)) {
    if (i == number) return it.data->root;
  }
  return std::nullopt;
}

}  // namespace

std::optional<HotkeyService> start(ShortcutChords initial) {
  // The desktop portal serves Wayland sessions; X11 grabs there would only
  // reach the X clients of the compositor. Whether a portal answers is told
  // later, by the service's first event.
  if (is_wayland_session()) {
    auto [command_tx, command_rx] = make_channel<ShortcutChords>();
    auto [event_tx, event_rx] = make_channel<HotkeyEvent>();
    try {
      std::thread([initial = std::move(initial), rx = std::move(command_rx), tx = std::move(event_tx)]() mutable {
        platform::set_thread_name("melvo-portal-hotkeys");
        wayland_hotkeys::run_portal_service(std::move(tx), std::move(rx), std::move(initial));
      }).detach();
    } catch (const std::system_error&) {
      return std::nullopt;
    }
    return HotkeyService{std::move(command_tx), std::move(event_rx), {}};
  }
  if (std::getenv("DISPLAY") == nullptr) return std::nullopt;
  int screen = 0;
  xcb_connection_t* conn = xcb_connect(nullptr, &screen);
  if (xcb_connection_has_error(conn) != 0) {
    xcb_disconnect(conn);
    return std::nullopt;
  }
  const std::optional<xcb_window_t> root = root_of_screen(conn, screen);
  if (!root) {
    xcb_disconnect(conn);
    return std::nullopt;
  }
  auto [command_tx, command_rx] = make_channel<ShortcutChords>();
  auto [event_tx, event_rx] = make_channel<HotkeyEvent>();
  auto [hold_tx, hold_rx] = make_channel<bool>();
  try {
    std::thread([initial = std::move(initial), conn, root = *root, rx = std::move(command_rx), tx = std::move(event_tx),
                 hold = std::move(hold_rx)]() mutable {
      platform::set_thread_name("melvo-x11-hotkeys");
      run_x11_service(std::move(initial), conn, root, std::move(rx), std::move(tx), std::move(hold));
    }).detach();
  } catch (const std::system_error&) {
    // The lambda owned the channel ends; only the connection is left.
    xcb_disconnect(conn);
    return std::nullopt;
  }
  return HotkeyService{std::move(command_tx), std::move(event_rx), std::move(hold_tx)};
}

}  // namespace melvo::hotkeys
