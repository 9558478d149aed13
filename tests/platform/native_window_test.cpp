// The native window behind a toolkit window: none while it has no native
// window or is not on a desktop back end, and the real X11 id under X11.
#include "platform/linux/native_window.h"

#include <cstdlib>
#include <memory>
#include <string>

#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

#include <gtest/gtest.h>

#include "support/process.h"
#include "support/xvfb.h"

namespace melvo::surfaces {
namespace {

constexpr const char* kChildFlag = "MELVO_NATIVE_WINDOW_CHILD";

// Checks shared by every back end: the query never creates the native
// window, and a released one reads as none again.
void expect_none_without_native_window(QWindow& window) {
  EXPECT_EQ(native_window_id(window), NativeWindowId::none());
  EXPECT_EQ(window.handle(), nullptr) << "the query must not create the native window";
  window.create();
  window.destroy();
  EXPECT_EQ(window.handle(), nullptr);
  EXPECT_EQ(native_window_id(window), NativeWindowId::none());
}

TEST(NativeWindowId, OffscreenWindowsNeverHaveOne) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
  QWindow window;
  expect_none_without_native_window(window);
  // Shown, it has a native window, but not one of the desktop back end.
  window.resize(120, 80);
  window.show();
  ASSERT_NE(window.handle(), nullptr);
  EXPECT_EQ(native_window_id(window), NativeWindowId::none());
}

// Run by XvfbShowsTheRealWindowId in a child process on an X server.
TEST(NativeWindowIdOnX11, ChildOnXServer) {
  if (std::getenv(kChildFlag) == nullptr) GTEST_SKIP() << "runs only as the child of the X11 case";
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  QWindow window;
  expect_none_without_native_window(window);

  window.resize(137, 59);
  window.show();
  const NativeWindowId id = native_window_id(window);
  ASSERT_EQ(id.kind, NativeWindowId::Kind::X11);
  EXPECT_EQ(id.x11_id, static_cast<std::uint32_t>(window.winId()));

  // The id names a real window on the server, with this window's size.
  xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(conn), 0);
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
      xcb_get_geometry_reply(conn, xcb_get_geometry(conn, id.x11_id), nullptr), &std::free);
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->width, 137 * window.devicePixelRatio());
  EXPECT_EQ(geometry->height, 59 * window.devicePixelRatio());
  xcb_disconnect(conn);

  // A second window gets its own id.
  QWindow other;
  other.resize(20, 20);
  other.show();
  const NativeWindowId other_id = native_window_id(other);
  EXPECT_EQ(other_id.kind, NativeWindowId::Kind::X11);
  EXPECT_NE(other_id.x11_id, id.x11_id);

  window.destroy();
  EXPECT_EQ(native_window_id(window), NativeWindowId::none());
}

TEST(NativeWindowIdOnX11, XvfbShowsTheRealWindowId) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  test::Xvfb server(640, 480);
  ASSERT_TRUE(server.running()) << "Xvfb did not start";

  const auto child = test::run_x_client(QCoreApplication::applicationFilePath(),
                                        {QStringLiteral("--gtest_filter=NativeWindowIdOnX11.ChildOnXServer")},
                                        {QStringLiteral("%1=1").arg(QLatin1String(kChildFlag)),
                                         QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("WAYLAND_DISPLAY")});
  EXPECT_TRUE(child.finished);
  EXPECT_EQ(child.exit_code, 0) << child.out << child.err;
  EXPECT_NE(child.out.find("[  PASSED  ] 1 test"), std::string::npos) << child.out;
}

}  // namespace
}  // namespace melvo::surfaces
