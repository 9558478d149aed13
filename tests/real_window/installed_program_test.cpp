// The installed program on a private X server, as the desktop sees it:
// started from PREFIX/bin/melvo, every window it shows (main, playback
// notice, compact player, focus mode) carries the application's 256 px
// icon, and its window class is the one the desktop entry names, so task
// lists and Alt+Tab show Melvo's icon and the entry matches its windows;
// the tray host reads the tray item's title as "Melvo".
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QImage>
#include <QImageReader>

#include "real_window/real_window_fixture.h"
#include "support/installed_tree.h"
#include "support/tray_watcher.h"

namespace melvo::test {
namespace {

constexpr QSize kMainSize{1100, 720};

// The pictures of a window's _NET_WM_ICON: width, height, then width x
// height ARGB values, for each size it offers. xprop shows only the first
// 250,000 bytes of a property unless told otherwise.
std::vector<QImage> window_icons(const std::string& id) {
  const ProcessResult r = run_x_client(
      QStringLiteral("xprop"),
      {QStringLiteral("-id"), QString::fromStdString(id), QStringLiteral("-len"), QStringLiteral("16000000"),
       QStringLiteral("-notype"), QStringLiteral("32c"), QStringLiteral("_NET_WM_ICON")},
      {}, 30000);
  std::string values = r.out.substr(std::min(r.out.find('='), r.out.size()));
  if (!values.empty()) values.erase(0, 1);
  for (char& c : values)
    if (c == ',') c = ' ';
  std::istringstream numbers(values);
  std::vector<QImage> icons;
  for (unsigned long long width = 0, height = 0; numbers >> width >> height;) {
    if (width == 0 || height == 0 || width > 1024 || height > 1024) break;
    QImage icon(int(width), int(height), QImage::Format_ARGB32);
    for (int y = 0; y < icon.height(); ++y) {
      for (int x = 0; x < icon.width(); ++x) {
        unsigned long long argb = 0;
        if (!(numbers >> argb)) return icons;
        icon.setPixel(x, y, QRgb(argb));
      }
    }
    icons.push_back(icon);
  }
  return icons;
}

// The window's WM_CLASS: "instance", "class".
std::string window_class(const std::string& id) {
  const ProcessResult r =
      run_x_client(QStringLiteral("xprop"),
                   {QStringLiteral("-id"), QString::fromStdString(id), QStringLiteral("WM_CLASS")}, {}, 10000);
  const std::size_t eq = r.out.find("= ");
  return eq == std::string::npos ? r.out : r.out.substr(eq + 2, r.out.find('\n') - eq - 2);
}

// Whether two pictures agree to within rounding (the window system keeps
// straight alpha, the toolkit premultiplied).
bool same_picture(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int row = 0; row < x.height(); ++row) {
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
      if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1 || std::abs(qBlue(p) - qBlue(q)) > 1 ||
          std::abs(qAlpha(p) - qAlpha(q)) > 1)
        return false;
    }
  }
  return true;
}

class InstalledProgram : public RealWindow {
 protected:
  // Checks the shown window of `size`, once it is there.
  void expect_desktop_identity(const char* which, QSize size) {
    std::optional<std::string> id;
    ASSERT_TRUE(eventually([&] { return (id = shown_window_id({size})).has_value(); })) << which << " did not show";
    const std::vector<QImage> icons = window_icons(*id);
    ASSERT_EQ(icons.size(), 1u) << which << ": the window offers " << icons.size() << " icons";
    EXPECT_EQ(icons.front().size(), QSize(256, 256)) << which;
    EXPECT_TRUE(same_picture(icons.front(), app_icon)) << which << " carries another picture";
    // The instance is the program's file name; the class is what the entry
    // names.
    EXPECT_EQ(window_class(*id), "\"melvo\", \"" + wm_class + "\"") << which;
  }

  QImage app_icon;
  std::string wm_class;
};

TEST_F(InstalledProgram, EveryWindowCarriesTheApplicationIconAndTheEntrysWindowClass) {
  const fs::path prefix = dirs().home / ".local";
  const ProcessResult install = install_build(prefix);
  ASSERT_EQ(install.exit_code, 0) << install.out << install.err;
  program = QString::fromStdString((prefix / "bin/melvo").string());
  QImageReader icon(
      QString::fromStdString((prefix / "share/icons/hicolor/256x256/apps/io.github.qorvath.Melvo.png").string()),
      "png");
  app_icon = icon.read();
  ASSERT_FALSE(app_icon.isNull());
  wm_class =
      desktop_entry_value(read_file(prefix / "share/applications/io.github.qorvath.Melvo.desktop"), "StartupWMClass");
  ASSERT_FALSE(wm_class.empty());

  write_audio_fixture(music / "1.wav", song("Primera", 30));
  prefs.view = "Canciones";
  prefs.notify_position = "top-left";
  prefs.notify_duration = 30;
  prefs.notify_controls = "hidden";
  WatcherThread tray_host(bus.address(), QVariant(true));
  start({QString::fromStdString(music.string())});
  expect_desktop_identity("the main window", kMainSize);
  ASSERT_TRUE(eventually([&] { return !tray_host.watcher().item().first.isEmpty(); }))
      << "the tray item never registered with the host";
  {
    QDBusConnection reader = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "ip-reader");
    const QDBusMessage title = read_item_property(reader, tray_host.watcher().item(), "Title");
    ASSERT_EQ(title.type(), QDBusMessage::ReplyMessage) << title.errorMessage().toStdString();
    EXPECT_EQ(title.arguments().front().value<QDBusVariant>().variant().toString(), QStringLiteral("Melvo"));
    // Media controls find their icon and name through the entry MPRIS names.
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.mpris.MediaPlayer2.melvo"), QStringLiteral("/org/mpris/MediaPlayer2"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.mpris.MediaPlayer2") << QStringLiteral("DesktopEntry");
    const QDBusMessage entry = reader.call(get);
    ASSERT_EQ(entry.type(), QDBusMessage::ReplyMessage) << entry.errorMessage().toStdString();
    const std::string entry_name = entry.arguments().front().value<QDBusVariant>().variant().toString().toStdString();
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/applications" / (entry_name + ".desktop"))) << entry_name;
  }
  QDBusConnection::disconnectFromBus("ip-reader");

  ASSERT_TRUE(eventually([&] { return count("tracks") == 1; }));
  double_click_plays(row(0), "Primera");
  expect_desktop_identity("the playback notice", kNoticeSize);
  pointer_click(at(kCompactPlayerButton));
  expect_desktop_identity("the compact player", kCompactSize);
  pointer_click(at(kFocusModeButton));
  expect_desktop_identity("focus mode", kFocusSize);
}

}  // namespace
}  // namespace melvo::test
