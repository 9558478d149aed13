// The compact player of the real program under a window manager, as on a
// desktop: at every interface size, the one it starts with and one changed
// while it is shown, its window takes the player's scaled size, so its
// buttons lie inside the window and work. A bare X server gives a window
// any size it asks for; a window manager holds it within the limits the
// window gave before.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "real_window/real_window_fixture.h"
#include "real_window/window_manager.h"

namespace melvo::test {
namespace {

// Inside the player at 100 %, drawn as a card 2 px in from the window's
// edges: the middles of the play and close buttons.
constexpr QPointF kPlayMiddle{306, 26};
constexpr QPointF kCloseMiddle{351.5, 26};
const std::string kCompactTitle = "Melvo · Reproductor compacto";
// The title bar's compact player button, which keeps to the right edge of
// the window: in a 1280 px wide window at 80 and 100 %, and at 150 % in a
// window at its least size there (1638 x 900) or a little wider.
constexpr int kWideWindowWidth = 1650;
constexpr QPoint kButtonAt80{1280 - (1100 - kCompactPlayerButton.x()) * 4 / 5, kCompactPlayerButton.y() * 4 / 5};
constexpr QPoint kButtonAt100{1280 - (1100 - kCompactPlayerButton.x()), kCompactPlayerButton.y()};
constexpr QPoint kButtonAt150{kWideWindowWidth - (1100 - kCompactPlayerButton.x()) * 3 / 2,
                              kCompactPlayerButton.y() * 3 / 2};

class CompactPlayerSize : public RealWindow {
 protected:
  // A screen that holds the main window at its least size at 150 %.
  explicit CompactPlayerSize(QSize screen_size = {1700, 1000}) : RealWindow(screen_size) {}

  void SetUp() override {
    RealWindow::SetUp();
    ASSERT_TRUE(manager.running()) << "openbox did not start";
    prefs.window_width = 1280;
    prefs.language = settings::LanguageChoice::es;
    // The song's notice opens in another corner than the player.
    prefs.notify_position = "top-left";
  }

  static QSize scaled_size(int percent) {
    return QSize(kCompactSize.width() * percent / 100, kCompactSize.height() * percent / 100);
  }
  static QPoint scaled(QPointF at, int percent) { return (at * percent / 100.0).toPoint(); }

  // Where the shown compact player is, if it is shown.
  std::optional<XWindowGeometry> compact_geometry() {
    const auto id = find_x_window(kCompactTitle, melvo->processId());
    return id ? x_window_geometry(*id) : std::nullopt;
  }

  // Opens the player from the title bar's button and waits until its
  // window has the size the player has at the interface size in force.
  XWindowGeometry open_compact(QPoint button, int percent) {
    pointer_click(at(button));
    return compact_of_size(percent);
  }

  XWindowGeometry compact_of_size(int percent) {
    std::optional<XWindowGeometry> found;
    EXPECT_TRUE(eventually([&] {
      found = compact_geometry();
      return found && QSize(found->width, found->height) == scaled_size(percent);
    })) << "the compact player at "
        << percent << " % is " << found.value_or(XWindowGeometry{});
    return found.value_or(XWindowGeometry{});
  }

  // Its play button plays the remembered song and its close button hides
  // it: both lie inside the window.
  void expect_controls_work(const XWindowGeometry& compact, int percent) {
    const QPoint corner(compact.x, compact.y);
    const std::size_t mark = output.frames();
    pointer_click(corner + scaled(kPlayMiddle, percent));
    expect_playing("Primera", mark);
    pointer_click(corner + scaled(kCloseMiddle, percent));
    EXPECT_TRUE(eventually([&] { return !compact_geometry().has_value(); })) << "the close button did not close it";
  }

  WindowManager manager;
};

TEST_F(CompactPlayerSize, TakesTheScaledSizeItStartsWithAndItsButtonsWork) {
  for (const auto& [percent, button] : {std::pair(80, kButtonAt80), std::pair(150, kButtonAt150)}) {
    SCOPED_TRACE(percent);
    ASSERT_TRUE(remember_song(music / "1.wav", "Primera", 30));
    prefs.interface_size = percent;
    // At 150 % the window may not be smaller.
    prefs.window_width = percent == 150 ? kWideWindowWidth : 1280;
    prefs.window_height = percent == 150 ? 900 : 720;
    start({QString::fromStdString(music.string())});
    ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
    const XWindowGeometry compact = open_compact(button, percent);
    ASSERT_EQ(QSize(compact.width, compact.height), scaled_size(percent));
    expect_controls_work(compact, percent);
    quit();
  }
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

// Places in a 1280 px wide window at 100 %: the Appearance entry of the
// settings' section strip and its interface-size box.
constexpr QPoint kAppearanceEntry{662, kSettingsStripY};
constexpr QPoint kInterfaceSizeBox{1160, 336};

TEST_F(CompactPlayerSize, FollowsAnInterfaceSizeChangedWhileItIsShown) {
  ASSERT_TRUE(remember_song(music / "1.wav", "Primera", 30));
  // Where the grown player still lies on the screen.
  prefs.mini_position = settings::Position{100, 300};
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  const XWindowGeometry before_change = open_compact(kButtonAt100, 100);
  ASSERT_EQ(QSize(before_change.width, before_change.height), scaled_size(100));

  open_settings();
  const QImage library = screen(kContentArea);
  pointer_click(at(kAppearanceEntry));
  ASSERT_TRUE(drawn_differently(library, kContentArea)) << "Apariencia did not open";
  pointer_click(at(kInterfaceSizeBox));
  keyboard_key(QStringLiteral("ctrl+a"));
  keyboard_type(QStringLiteral("150"));
  keyboard_key(QStringLiteral("Return"));
  ASSERT_TRUE(eventually([&] { return saved_preferences().interface_size == 150; })) << "150 % was not saved";
  // The player's content is drawn at the new size, so the window of that
  // size holds all of it. (Its buttons are clicked over a grown main window
  // in the case below.)
  const XWindowGeometry compact = compact_of_size(150);
  EXPECT_EQ(QSize(compact.width, compact.height), scaled_size(150));
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

// A screen a little narrower than the main window's preferred width at
// 150 % (1650 px), and wider than its least one: grown to 150 % the window
// fills the work area, and openbox stacks a window of exactly the screen's
// size above every other window, as a full-screen one, while it has the
// focus.
class CompactPlayerOverALargeMainWindow : public CompactPlayerSize {
 protected:
  CompactPlayerOverALargeMainWindow() : CompactPlayerSize(QSize(kScreen.width(), kScreen.height())) {}
  void SetUp() override {
    CompactPlayerSize::SetUp();
    prefs.window_width = 1100;
    prefs.view = "Mi música";
    prefs.notify_position = "bottom-right";
    prefs.notify_duration = 60;
    prefs.notify_controls = "hidden";
  }

  static constexpr QRect kScreen{0, 0, 1648, 1000};
  const std::string kNoticeTitle = "Melvo · Aviso de reproducción";
};

// Grown to 150 % live, the main window keeps within the work area, which
// it fills maximised, and the compact player, shown from its global
// shortcut, comes above it each time, even after the main window took the
// focus back; the playback notice then stands beside the player instead
// of covering it.
TEST_F(CompactPlayerOverALargeMainWindow, ComesAboveTheGrownMainWindowWithTheNoticeBesideIt) {
  ASSERT_TRUE(remember_song(music / "1.wav", "Primera", 30));
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  const std::string main_id = *find_x_window("Melvo", melvo->processId());

  pointer_click(at({100, 560}));
  for (int percent = 105; percent <= 150; percent += 5) {
    keyboard_key(QStringLiteral("ctrl+plus"));
    ASSERT_TRUE(eventually([&] { return saved_preferences().interface_size == percent; }))
        << percent << " % was not saved";
  }
  std::optional<XWindowGeometry> main_frame;
  EXPECT_TRUE(eventually([&] {
    main_frame = x_window_geometry(main_id);
    return main_frame && QRect(main_frame->x, main_frame->y, main_frame->width, main_frame->height) == kScreen;
  })) << "the grown window is "
      << main_frame.value_or(XWindowGeometry{}) << ", not the work area";
  // Maximised, as window managers treat a window that fills the work area.
  EXPECT_NE(x_window_states(main_id).find("_NET_WM_STATE_MAXIMIZED_HORZ"), std::string::npos)
      << x_window_states(main_id);

  const std::size_t mark = output.frames();
  ASSERT_EQ(playerctl({"play"}), "");
  expect_playing("Primera", mark);
  std::optional<std::string> notice;
  ASSERT_TRUE(eventually([&] { return (notice = find_x_window(kNoticeTitle, melvo->processId())).has_value(); }))
      << "no playback notice";

  keyboard_key(QStringLiteral("ctrl+alt+m"));
  XWindowGeometry compact = compact_of_size(150);
  const auto rect = [](const XWindowGeometry& g) { return QRect(g.x, g.y, g.width, g.height); };
  EXPECT_TRUE(kScreen.contains(rect(compact))) << compact;
  std::optional<XWindowGeometry> notice_frame;
  EXPECT_TRUE(eventually([&] {
    notice_frame = x_window_geometry(*notice);
    return notice_frame && kScreen.contains(rect(*notice_frame)) && !rect(*notice_frame).intersects(rect(compact));
  })) << "the notice at "
      << notice_frame.value_or(XWindowGeometry{}) << " covers the player at " << compact;

  // Its play button answers: the player is on top.
  pointer_click(QPoint(compact.x, compact.y) + scaled(kPlayMiddle, 150));
  EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << "the player lies under another window";

  // The main window takes the focus back; the shortcut brings the player
  // above it again, and its close button hides it.
  pointer_click(at({100, 560}));
  keyboard_key(QStringLiteral("ctrl+alt+m"));
  compact = compact_of_size(150);
  pointer_click(QPoint(compact.x, compact.y) + scaled(kCloseMiddle, 150));
  EXPECT_TRUE(eventually([&] { return !compact_geometry().has_value(); })) << "the player stayed under the main window";
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

}  // namespace
}  // namespace melvo::test
