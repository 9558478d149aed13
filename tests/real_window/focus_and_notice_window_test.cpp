// Focus mode and the playback notice of the real program on a private X
// server: focus mode opens from the title bar and closes from its exit
// button; it is saved as on, and a restart opens the main window alone. A
// song started shows the notice at its saved corner for its saved time,
// and the notice's play/pause button drives playback (seen through MPRIS).
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "app/config_dir.h"
#include "app/settings/preferences.h"
#include "real_window/real_window_fixture.h"

namespace melvo::test {
namespace {

constexpr QSize kNoticeWithRowSize{312, 108};
// Inside the focus window at 100 %, a floating card 8 px in from the
// window's edges: the centre of the round exit button.
constexpr QPoint kFocusExit{476, 42};
// Inside the notice at 100 %: the centre of the play/pause button of the
// control row.
constexpr QPoint kNoticePlayPause{156, 85};

class FocusAndNoticeWindows : public RealWindow {
 protected:
  // The program's viewable top-level window of one of these sizes.
  static std::optional<XWindowGeometry> shown_window(std::initializer_list<QSize> sizes) {
    const std::optional<std::string> id = shown_window_id(sizes);
    return id ? x_window_geometry(*id) : std::nullopt;
  }
  static std::optional<XWindowGeometry> focus_window() { return shown_window({kFocusSize}); }
  static std::optional<XWindowGeometry> notice_window() { return shown_window({kNoticeSize, kNoticeWithRowSize}); }
};

TEST_F(FocusAndNoticeWindows, FocusModeOpensFromTheTitleBarAndClosesFromItsExitButton) {
  start();
  pointer_click(at(kFocusModeButton));
  std::optional<XWindowGeometry> focus;
  ASSERT_TRUE(eventually([&] { return (focus = focus_window()).has_value(); })) << "focus mode did not open";
  EXPECT_TRUE(eventually([&] { return saved_preferences().focus_mode; })) << "focus mode was not saved as on";

  pointer_click(QPoint(focus->x, focus->y) + kFocusExit);
  EXPECT_TRUE(eventually([&] { return !focus_window().has_value(); })) << "focus mode did not close";
  EXPECT_TRUE(eventually([&] { return !saved_preferences().focus_mode; })) << "focus mode was not saved as off";

  // Open when the program ends: the next start shows the main window alone,
  // and the button opens focus mode again.
  pointer_click(at(kFocusModeButton));
  ASSERT_TRUE(eventually([&] { return focus_window().has_value(); }));
  quit();
  prefs = saved_preferences();
  EXPECT_TRUE(prefs.focus_mode);
  start();
  EXPECT_FALSE(focus_window().has_value());
  pointer_click(at(kFocusModeButton));
  EXPECT_TRUE(eventually([&] { return focus_window().has_value(); }));
}

TEST_F(FocusAndNoticeWindows, AStartedSongShowsTheNoticeAtItsCornerForItsTime) {
  write_audio_fixture(music / "1.wav", song("Primera", 30));
  prefs.view = "Canciones";
  prefs.notify_position = "top-left";
  prefs.notify_duration = 2;
  prefs.notify_controls = "hidden";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 1; }));
  EXPECT_FALSE(notice_window().has_value());

  QElapsedTimer clock;
  double_click_plays(row(0), "Primera");
  std::optional<XWindowGeometry> notice;
  ASSERT_TRUE(eventually([&] { return (notice = notice_window()).has_value(); })) << "no notice for the started song";
  clock.start();
  EXPECT_EQ(*notice, (XWindowGeometry{18, 18, 312, 76}));
  ASSERT_TRUE(eventually([&] { return !notice_window().has_value(); }, std::chrono::seconds(15)))
      << "the notice stayed up";
  EXPECT_GE(clock.elapsed(), 1000);
}

TEST_F(FocusAndNoticeWindows, TheNoticesPlayPauseButtonPausesPlayback) {
  write_audio_fixture(music / "1.wav", song("Primera", 30));
  prefs.view = "Canciones";
  prefs.notify_position = "bottom-right";
  prefs.notify_duration = 30;
  prefs.notify_controls = "always";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 1; }));
  double_click_plays(row(0), "Primera");
  std::optional<XWindowGeometry> notice;
  ASSERT_TRUE(eventually([&] { return (notice = notice_window()).has_value(); }));
  // 1280 x 800 screen, 18 px from the right and 58 px from the bottom.
  EXPECT_EQ(*notice, (XWindowGeometry{1280 - 312 - 18, 800 - 108 - 58, 312, 108}));
  // The button as the pointer rests on it: its icon and its tooltip, which
  // opens 8 px below the pointer (the pointer first off the card, then the
  // tooltip waited for, so that it shows).
  const QPoint button = QPoint(notice->x, notice->y) + kNoticePlayPause;
  const QRect card = QRect(notice->x, notice->y, notice->width, notice->height).translated(-origin);
  const auto resting_on_button = [&] {
    pointer_move(button + QPoint(0, 200));
    const QImage away = stood_still(card);
    pointer_move(button);
    EXPECT_TRUE(drawn_differently(away, card)) << "the pointer on the button changed nothing";
    return stood_still(card);
  };
  const QImage playing = resting_on_button();
  ASSERT_FALSE(playing.isNull());
  playing.save(QString::fromStdString((dirs().work / "notice-playing.png").string()));

  pointer_click(button);
  EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  // The notice is still up: its buttons give it its full time again.
  EXPECT_TRUE(notice_window().has_value());
  // Its button now offers to resume: another icon and tooltip ("Reanudar")
  // than while playing.
  const QImage paused = resting_on_button();
  ASSERT_FALSE(paused.isNull());
  paused.save(QString::fromStdString((dirs().work / "notice-paused.png").string()));
  const QRect icon(kNoticePlayPause - QPoint(9, 9), QSize(18, 16));
  const QRect tooltip(kNoticePlayPause + QPoint(0, 8), card.size());
  EXPECT_GT(changed_pixels(playing, paused, icon), 20) << "the icon still shows pause";
  EXPECT_GT(changed_pixels(playing, paused, tooltip), 20) << "the tooltip still says the same";

  // Resumed from the same button: the button is as it was while playing.
  pointer_click(button);
  EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Playing"; })) << playerctl({"status"});
  const QImage resumed = resting_on_button();
  EXPECT_EQ(changed_pixels(playing, resumed, icon), 0) << "the icon does not show pause again";
  EXPECT_EQ(changed_pixels(playing, resumed, tooltip), 0) << "the tooltip does not say pause again";
}

// The global play/pause chord, pressed as an X key event away from the
// window's keyboard: it pauses the song and the notice says so, then
// resumes it and the notice says that. The notice keeps out of the taskbar
// and the pager.
TEST_F(FocusAndNoticeWindows, TheGlobalPlayPauseChordAnnouncesThePauseAndTheResume) {
  ASSERT_TRUE(remember_song(music / "1.wav", "Primera", 30));
  prefs.global_shortcuts_enabled = true;
  prefs.global_play_pause = "Control+Alt+-";
  prefs.notify_track_changes = false;
  // Without a window manager the main window stays above the notice: the
  // notice opens clear of it.
  prefs.window_width = 1100;
  prefs.window_height = 620;
  prefs.notify_position = "bottom-right";
  prefs.notify_duration = 30;
  prefs.notify_controls = "hidden";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  playerctl({"play"});
  ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Playing"; })) << playerctl({"status"});
  // 18 px from the right and 58 px from the bottom of the 1280 x 800 screen.
  const QRect card = QRect(1280 - 312 - 18, 800 - 76 - 58, 312, 76).translated(-origin);
  const QImage before = stood_still(card);
  ASSERT_FALSE(before.isNull());

  keyboard_key(QStringLiteral("ctrl+alt+minus"));
  EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  EXPECT_TRUE(drawn_differently(before, card)) << "the pause was not announced";
  const std::optional<std::string> notice = shown_window_id({kNoticeSize});
  ASSERT_TRUE(notice.has_value());
  const std::string states = x_window_states(*notice);
  EXPECT_NE(states.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << states;
  EXPECT_NE(states.find("_NET_WM_STATE_SKIP_PAGER"), std::string::npos) << states;
  const QImage paused = stood_still(card);
  ASSERT_FALSE(paused.isNull());

  // The notice on screen takes the resume's own heading.
  keyboard_key(QStringLiteral("ctrl+alt+minus"));
  EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Playing"; })) << playerctl({"status"});
  EXPECT_TRUE(drawn_differently(paused, card)) << "the resume was not announced";
}

}  // namespace
}  // namespace melvo::test
