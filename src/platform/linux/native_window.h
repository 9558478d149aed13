#pragma once

#include <cstdint>

class QWindow;

namespace melvo::surfaces {

// Which native window backs a toolkit window. The X11 window-hint helpers
// need the id; on Wayland no identifier is handed out and they do nothing.
struct NativeWindowId {
  enum class Kind { None, X11, Wayland };
  Kind kind = Kind::None;
  std::uint32_t x11_id = 0;  // only meaningful for Kind::X11

  static NativeWindowId none() { return {}; }
  static NativeWindowId wayland() { return {Kind::Wayland, 0}; }
  static NativeWindowId x11(std::uint32_t id) { return {Kind::X11, id}; }
  bool operator==(const NativeWindowId&) const = default;
};

// UI thread only. Never creates the native window: a window that has none
// yet (or has released it) gives none, as does any window not shown through
// the X11 or Wayland back end (offscreen, VNC, …).
NativeWindowId native_window_id(const QWindow& window);

}  // namespace melvo::surfaces
