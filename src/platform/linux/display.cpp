#include "platform/linux/display.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include <wayland-client.h>
#include <xcb/xcb.h>

#include "util/env.h"

namespace melvo::platform {
namespace {

bool env_set(const char* name) { return non_empty_env(name).has_value(); }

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

// What the compositor announces that decides whether Qt's Wayland text
// input can work.
struct TextInputGlobals {
  bool seat = false;
  bool text_input = false;
};

void on_global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  // The text-input managers Qt 6.4's Wayland plugin binds.
  static constexpr const char* kTextInput[] = {"zwp_text_input_manager_v1", "zwp_text_input_manager_v2",
                                               "zwp_text_input_manager_v4", "qt_text_input_method_manager_v1"};
  auto* found = static_cast<TextInputGlobals*>(data);
  if (std::strcmp(interface, "wl_seat") == 0) found->seat = true;
  for (const char* name : kTextInput)
    if (std::strcmp(interface, name) == 0) found->text_input = true;
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {on_global, on_global_remove};

bool wayland_platform_possible() {
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  return qpa == nullptr || *qpa == '\0' || std::string_view(qpa).find("wayland") != std::string_view::npos;
}

}  // namespace

void avoid_seatless_wayland_text_input() {
  // A handed-over socket (WAYLAND_SOCKET) is used up by a connection, and
  // Qt needs it: it is left alone.
  if (std::getenv("QT_IM_MODULE") != nullptr || !env_set("WAYLAND_DISPLAY") || env_set("WAYLAND_SOCKET") ||
      !wayland_platform_possible())
    return;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return;
  TextInputGlobals found;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &found);
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (answered && found.text_input && !found.seat) ::setenv("QT_IM_MODULE", "compose", 1);
}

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
