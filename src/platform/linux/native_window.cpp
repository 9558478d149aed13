#include "platform/linux/native_window.h"

#include <QGuiApplication>
#include <QString>
#include <QWindow>

namespace melvo::surfaces {

NativeWindowId native_window_id(const QWindow& window) {
  // One platform plugin serves every window of the process; "wayland-egl"
  // and similar variants are all the Wayland back end.
  const QString platform = QGuiApplication::platformName();
  const bool x11 = platform == u"xcb";
  const bool wayland = platform.startsWith(u"wayland");
  if (!x11 && !wayland) return NativeWindowId::none();
  // handle() is checked first because winId() would create the native
  // window as a side effect, and this query must change nothing.
  if (window.handle() == nullptr) return NativeWindowId::none();
  if (wayland) return NativeWindowId::wayland();
  // X11 resource ids are 29-bit values carried in a 32-bit XID.
  return NativeWindowId::x11(static_cast<std::uint32_t>(window.winId()));
}

}  // namespace melvo::surfaces
