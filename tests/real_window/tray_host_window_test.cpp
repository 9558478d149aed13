// A panel that starts after the program, as one often does when the
// program starts with the session: its tray host brings the icon once it
// appears, and from then on closing the window only hides it, until the
// host goes again.
#include <gtest/gtest.h>

#include <memory>

#include <QDBusConnection>
#include <QDBusMessage>

#include "real_window/real_window_fixture.h"
#include "real_window/x_input.h"
#include "support/tray_watcher.h"

namespace melvo::test {
namespace {

constexpr QSize kMainSize{1100, 720};
// The title bar's close button: its middle's distance from the window's
// right edge, and its height, at 100 %.
constexpr int kCloseFromRight = 28;
constexpr int kTitleButtonY = 25;

class LateTrayHost : public RealWindow {
 protected:
  void click_close() { pointer_click(at({kMainSize.width() - kCloseFromRight, kTitleButtonY})); }
  static bool main_window_shown() { return shown_window_id({kMainSize}).has_value(); }
};

TEST_F(LateTrayHost, AHostThatComesAfterTheStartBringsTheIconAndClosingThenOnlyHidesTheWindow) {
  start();
  // The start asked for a host and found none; the panel comes now.
  auto tray_host = std::make_unique<WatcherThread>(bus.address(), QVariant(true));
  {
    TrayMenu tray(bus.address(), tray_host->watcher());
    ASSERT_TRUE(tray.wait_for({"Mostrar Melvo", "Show Melvo"})) << "the icon never registered with the late host";

    click_close();
    ASSERT_TRUE(eventually([] { return !main_window_shown(); })) << "closing did not hide the window";
    EXPECT_EQ(melvo->state(), QProcess::Running) << "the program ended although its icon is in the tray";

    tray.choose(tray.entry({"Mostrar Melvo", "Show Melvo"}));
    ASSERT_TRUE(eventually([] { return main_window_shown(); })) << "the tray's entry did not bring the window back";
  }

  // The panel goes and comes back: the icon registers again.
  tray_host.reset();
  tray_host = std::make_unique<WatcherThread>(bus.address(), QVariant(true));
  ASSERT_TRUE(eventually([&] { return !tray_host->watcher().item().first.isEmpty(); }))
      << "the icon did not register with the host that came back";

  // Without a host nothing would bring a hidden window back: once the
  // program has taken its icon away, closing ends it.
  const auto item = tray_host->watcher().item();
  tray_host.reset();
  {
    QDBusConnection reader = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "lth-reader");
    ASSERT_TRUE(eventually([&] {
      return read_item_property(reader, item, "Title").type() != QDBusMessage::ReplyMessage;
    })) << "the icon stayed on the bus after the host went";
  }
  QDBusConnection::disconnectFromBus("lth-reader");
  click_close();
  ASSERT_TRUE(melvo->waitForFinished(60000)) << "closing the window did not end the program after the host went";
  EXPECT_EQ(melvo->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(melvo->exitCode(), 0);
}

TEST_F(LateTrayHost, AHostThatRegistersWithTheWatcherAfterTheStartBringsTheIcon) {
  // The panel's watcher runs, its host has not started yet.
  WatcherThread tray_host(bus.address(), QVariant(false));
  start();
  EXPECT_TRUE(tray_host.watcher().item().first.isEmpty()) << "an icon registered while no host was there";
  tray_host.register_host();
  TrayMenu tray(bus.address(), tray_host.watcher());
  ASSERT_TRUE(tray.wait_for({"Mostrar Melvo", "Show Melvo"})) << "the icon never registered with the late host";
  click_close();
  ASSERT_TRUE(eventually([] { return !main_window_shown(); })) << "closing did not hide the window";
  EXPECT_EQ(melvo->state(), QProcess::Running);
}

}  // namespace
}  // namespace melvo::test
