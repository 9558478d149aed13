#include "platform/linux/display.h"

#include <cstdlib>
#include <string_view>

#include <wayland-client.h>
#include <xcb/xcb.h>

namespace melvo::platform {
namespace {

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

bool wayland_reachable() {
  if (!env_set("WAYLAND_DISPLAY") && !env_set("WAYLAND_SOCKET")) return false;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return false;
  wl_display_disconnect(display);
  return true;
}

bool x11_reachable() {
  if (!env_set("DISPLAY")) return false;
  xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
  const bool ok = conn != nullptr && xcb_connection_has_error(conn) == 0;
  if (conn != nullptr) xcb_disconnect(conn);
  return ok;
}

}  // namespace

bool graphical_session_reachable() {
  if (const char* qpa = std::getenv("QT_QPA_PLATFORM"); qpa != nullptr && *qpa != '\0') {
    const std::string_view name(qpa);
    // "xcb", "wayland", "wayland-egl", optionally with ":options" or a
    // ";"-separated fallback list: check what those back ends need.
    const bool native = name.starts_with("xcb") || name.starts_with("wayland");
    if (!native) return true;
  }
  return wayland_reachable() || x11_reachable();
}

}  // namespace melvo::platform
