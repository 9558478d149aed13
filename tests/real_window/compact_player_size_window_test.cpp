// The compact player of the real program under a window manager, as on a
// desktop: at every interface size, the one it starts with and one changed
// while it is shown, its window takes the player's scaled size, so its
// buttons lie inside the window and work. A bare X server gives a window
// any size it asks for; a window manager holds it within the limits the
// window gave before. Its tooltips there: the × it was closed by is unlit
// when it comes back, and the seek strip's bubble, held inside the short
// window over the pointer, stays open and follows the position.
#include <functional>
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

// What the shown player looks like: the whole of it, read from the screen.
QImage player_picture(const XWindowGeometry& compact) {
  const QImage all = screenshot();
  return all.isNull() ? QImage() : all.copy(compact.x, compact.y, compact.width, compact.height);
}

// Whether the player's × is lit: its box drawn otherwise than unlit.
bool cross_lit(const QImage& player, const QImage& unlit) {
  return !player.isNull() && changed_pixels(unlit.copy(kCompactCloseBox), player.copy(kCompactCloseBox),
                                            unlit.copy(kCompactCloseBox).rect()) >= 60;
}

// The × that closed the player under the pointer, its tooltip open, is
// neither lit nor showing its tooltip when the player comes back: shown
// from the title bar's button, where the pointer then rests, the first time
// and the next; and shown by its shortcut with the pointer left on the ×'s
// place, whatever it shows under the pointer there, once the pointer has
// gone to that button. The pointer's next visit lights it again.
TEST_F(CompactPlayerSize, APlayerClosedByItsCrossComesBackWithNothingLit) {
  start();
  XWindowGeometry compact = open_compact(kButtonAt100, 100);
  const QPoint corner(compact.x, compact.y);
  const QPoint cross = corner + scaled(kCloseMiddle, 100);
  const QPoint button = at(kButtonAt100);
  const QRect player_area = QRect(corner, kCompactSize).translated(-origin);
  // Drawn and at rest, with the pointer away from it.
  const QImage unlit = stood_still(player_area, 5);
  ASSERT_FALSE(unlit.isNull());
  ASSERT_TRUE(bubble_in(unlit).isEmpty());
  const auto lit_with_tooltip = [&] {
    const QImage now = player_picture(compact);
    return cross_lit(now, unlit) && !bubble_in(now).isEmpty();
  };
  const struct {
    const char* name;
    bool by_shortcut;
  } showings[] = {{"from the title bar", false}, {"from the title bar again", false}, {"by its shortcut", true}};
  for (const auto& showing : showings) {
    SCOPED_TRACE(showing.name);
    pointer_glide(button, cross);
    ASSERT_TRUE(eventually(lit_with_tooltip)) << "the × was not lit with its tooltip open";
    pointer_click(cross);
    ASSERT_TRUE(eventually([&] { return !compact_geometry().has_value(); })) << "the × did not close it";
    if (showing.by_shortcut) {
      keyboard_key(QStringLiteral("ctrl+alt+m"));
      compact = compact_of_size(100);
      // Come back under the pointer: what that shows has settled.
      ASSERT_FALSE(stood_still(player_area, 10).isNull()) << "the player never stood still";
      pointer_glide(cross, button);
    } else {
      pointer_glide(cross, button);
      compact = open_compact(kButtonAt100, 100);
    }
    ASSERT_EQ(QPoint(compact.x, compact.y), corner);
    // Past the rest a tooltip waits for, as the picture stands still.
    const QImage back = stood_still(player_area, 10);
    ASSERT_FALSE(back.isNull()) << "the player never stood still";
    EXPECT_FALSE(cross_lit(back, unlit)) << "the × came back lit";
    EXPECT_TRUE(bubble_in(back).isEmpty()) << "the × came back with its tooltip open";
  }
  pointer_glide(button, cross);
  EXPECT_TRUE(eventually(lit_with_tooltip)) << "the pointer's visit no longer lights the ×";
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

// Resting on the seek strip of the playing player, the pointer opens the
// strip's bubble, which the 74 px high window holds over the pointer: it
// stays open, every picture of it, while the position moves on a second and
// more, and its text follows the position; it stays while paused, and a
// click under it still seeks.
TEST_F(CompactPlayerSize, TheSeekStripsBubbleOverThePointerStaysOpenAndFollowsThePosition) {
  ASSERT_TRUE(remember_song(music / "1.wav", "Primera", 30));
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  const XWindowGeometry compact = open_compact(kButtonAt100, 100);
  const std::size_t mark = output.frames();
  ASSERT_EQ(playerctl({"play"}), "");
  expect_playing("Primera", mark);
  // Three quarters along the track, where a click seeks to 22.5 s.
  const QPoint in_player(kSeekTrackLeft + kSeekTrackWidth * 3 / 4, kSeekY);
  const QPoint on_strip = QPoint(compact.x, compact.y) + in_player;
  pointer_glide(at(kButtonAt100), on_strip);
  QRect bubble;
  QImage first;
  ASSERT_TRUE(eventually([&] {
    first = player_picture(compact);
    return !(bubble = bubble_in(first)).isEmpty();
  })) << "no bubble opened";
  EXPECT_TRUE(bubble.contains(in_player)) << "the bubble at " << bubble.x() << "," << bubble.y() << " "
                                          << bubble.width() << "x" << bubble.height() << " is not over the pointer";
  // One line as wide as the position and the length with their words.
  EXPECT_TRUE(bubble_fits(bubble.width(), "Posición: 00:00 de 00:30")) << bubble.width() << " px wide";
  EXPECT_NEAR(bubble.height(), 18, 1);

  // Every picture until the position has moved on by more than a second
  // shows the bubble where it opened; a closing and opening again would
  // leave it away for the whole rest a tooltip waits for.
  const auto stays_open_while = [&](const std::function<bool(const QImage&)>& until) {
    QImage now;
    int pictures = 0;
    const bool ended = eventually([&] {
      now = player_picture(compact);
      if (now.isNull()) return false;
      ++pictures;
      if (bubble_in(now) != bubble) {
        ADD_FAILURE() << "picture " << pictures << " shows no bubble where it opened";
        return true;
      }
      return until(now);
    });
    EXPECT_TRUE(ended) << "what the bubble was watched for never came";
    return now;
  };
  const double opened_at = playerctl_number({"position"});
  ASSERT_GE(opened_at, 0);
  const QImage later =
      stays_open_while([&](const QImage&) { return playerctl_number({"position"}) > opened_at + 1.5; });
  EXPECT_GE(changed_pixels(first.copy(bubble), later.copy(bubble), QRect(QPoint(0, 0), bubble.size())), 10)
      << "the bubble's text did not follow the position";

  // Paused, the bubble stays while its picture stands still.
  ASSERT_EQ(playerctl({"pause"}), "");
  ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  QImage last;
  int same = 0;
  stays_open_while([&](const QImage& now) {
    same = !last.isNull() && changed_pixels(last, now, now.rect()) == 0 ? same + 1 : 0;
    last = now;
    return same >= 10;
  });

  // A click where the bubble lies over the strip seeks there.
  pointer_click(on_strip);
  EXPECT_TRUE(eventually([] {
    const double position = playerctl_number({"position"});
    return position > 21 && position < 24;
  })) << playerctl({"position"});
  quit();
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
