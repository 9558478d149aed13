// The Appearance, Notifications and Shortcuts settings pages of the real
// program: an interface size typed there scales the window, a shortcut
// recorded there works in the window, a notice position and duration chosen
// there show in the page's preview, and each is found in the preferences
// after a restart.
#include <string>

#include <gtest/gtest.h>

#include "real_window/real_window_fixture.h"

namespace melvo::test {
namespace {

// Places in a 1280 px wide window at 100 %: the section strip's entries,
// the interface-size box, and, with the page scrolled to its end, the first
// in-player chord field with the save button (720 px high window), and the
// notice position, its name, the duration presets and the custom duration
// box (600 px high window). The page's end stands above the settings'
// notice line.
constexpr QPoint kAppearanceEntry{662, kSettingsStripY};
constexpr QPoint kNotificationsEntry{890, kSettingsStripY};
constexpr QPoint kShortcutsEntry{1010, kSettingsStripY};
constexpr QPoint kInterfaceSizeBox{1160, 336};
constexpr int kNoticeLine = 50;
constexpr QPoint kPlayPauseChord{625, 146 - kNoticeLine};
constexpr QPoint kSaveShortcuts{1140, 654 - kNoticeLine};
constexpr QPoint kTopLeftPosition{797, 243 - kNoticeLine};
constexpr QRect kPositionName{930, 234 - kNoticeLine, 280, 28};
constexpr QPoint kCustomDuration{686, 389 - kNoticeLine};
constexpr QRect kDurationPresets{290, 328 - kNoticeLine, 430, 32};

class SettingsPagesWindow : public RealWindow {
 protected:
  void SetUp() override {
    RealWindow::SetUp();
    prefs.window_width = 1280;
    prefs.scan_at_start = false;
    prefs.language = settings::LanguageChoice::es;
  }

  // Opens a section, at its top or scrolled to its end.
  void open_section(QPoint entry, bool at_its_end) {
    const QImage before = screen(kContentArea);
    pointer_click(at(entry));
    ASSERT_TRUE(drawn_differently(before, kContentArea)) << "the section did not open";
    if (at_its_end) {
      ASSERT_NO_FATAL_FAILURE(scroll_settings_to(true));
    }
  }

  std::optional<XWindowGeometry> window_geometry() const {
    const auto window = find_x_window("Melvo", melvo->processId());
    return window ? x_window_geometry(*window) : std::nullopt;
  }
};

TEST_F(SettingsPagesWindow, InterfaceSizeTypedInItsBoxGrowsTheWindowAndHoldsAfterARestart) {
  prefs.window_height = 600;
  start();
  open_settings();
  open_section(kAppearanceEntry, false);

  pointer_click(at(kInterfaceSizeBox));
  keyboard_key(QStringLiteral("ctrl+a"));
  keyboard_type(QStringLiteral("110"));
  keyboard_key(QStringLiteral("Return"));
  ASSERT_TRUE(eventually([&] { return saved_preferences().interface_size == 110; })) << "110 % was not saved";
  // Grown to its preferred height at 110 % (792 px), as wide as it was.
  EXPECT_TRUE(eventually([&] {
    const auto frame = window_geometry();
    return frame && frame->height == 792 && frame->width == 1280;
  })) << "the window kept its size";

  // The size saved is the one the window had before it grew, below the
  // least height at 110 % (660 px): the next start opens at least that high.
  opens_at_saved_size = false;
  restart();
  EXPECT_EQ(saved_preferences().interface_size, 110);
  EXPECT_TRUE(eventually([&] {
    const auto frame = window_geometry();
    return frame && frame->width == 1280 && frame->height >= 660;
  })) << "the window opened below its least size at 110 %";
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

// A larger interface size chosen while the window is open grows the window
// to its preferred size at that scale where the screen has room, so its
// labels stay whole as in a window opened at that size; going back returns
// it to the size it had at each step.
TEST_F(SettingsPagesWindow, LargerInterfaceSizeGrowsTheWindowToItsPreferredSize) {
  prefs.window_width = 1100;
  prefs.window_height = 720;
  prefs.view = "Mi música";
  start();
  ASSERT_TRUE(eventually([&] {
    const auto frame = window_geometry();
    return frame && frame->width == 1100 && frame->height == 720;
  })) << "the window did not open at 1100 x 720";

  pointer_click(at({100, 560}));
  keyboard_key(QStringLiteral("ctrl+plus"));
  ASSERT_TRUE(eventually([&] { return saved_preferences().interface_size == 105; })) << "105 % was not saved";
  keyboard_key(QStringLiteral("ctrl+plus"));
  ASSERT_TRUE(eventually([&] { return saved_preferences().interface_size == 110; })) << "110 % was not saved";
  EXPECT_TRUE(eventually([&] {
    const auto frame = window_geometry();
    return frame && frame->width == 1210 && frame->height == 792;
  })) << "the window kept a size below its preferred one at 110 %";

  for (const auto& [percent, size] : {std::pair(105, QSize(1155, 756)), std::pair(100, QSize(1100, 720))}) {
    keyboard_key(QStringLiteral("ctrl+minus"));
    ASSERT_TRUE(eventually([&] { return saved_preferences().interface_size == percent; }))
        << percent << " % was not saved";
    EXPECT_TRUE(eventually([&] {
      const auto frame = window_geometry();
      return frame && QSize(frame->width, frame->height) == size;
    })) << "the window did not come back to its size at "
        << percent << " %";
  }
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

TEST_F(SettingsPagesWindow, RecordedPlayPauseShortcutPlaysAtOnceAndAfterARestart) {
  ASSERT_TRUE(remember_song(music / "1.wav", "Primera", 30));
  start();
  open_settings();
  open_section(kShortcutsEntry, true);

  pointer_click(at(kPlayPauseChord));
  keyboard_key(QStringLiteral("alt+p"));
  pointer_click(at(kSaveShortcuts));
  ASSERT_TRUE(eventually([&] { return saved_preferences().shortcut_play_pause == "Alt+P"; }))
      << "the recorded chord was not saved: " << saved_preferences().shortcut_play_pause;

  // In the library the chord plays the remembered song, heard from then on.
  // The song is outside the library, so the title it goes by may change
  // once it has played; the one shown while paused is the one to play.
  const auto chord_plays_remembered_song = [&] {
    pointer_click(at({kSidebarEntryX, kFirstSidebarEntryY}));
    ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
    const std::string title = playerctl({"metadata", "title"});
    const std::size_t mark = output.frames();
    keyboard_key(QStringLiteral("alt+p"));
    expect_playing(title, mark);
  };
  // The saved chord works at once, in the same session.
  chord_plays_remembered_song();

  restart();
  EXPECT_EQ(saved_preferences().shortcut_play_pause, "Alt+P");
  chord_plays_remembered_song();
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

TEST_F(SettingsPagesWindow, NoticePositionAndDurationShowInThePageAndHoldAfterARestart) {
  prefs.window_height = 600;
  start();
  open_settings();
  open_section(kNotificationsEntry, true);

  const QImage bottom_right = screen(kPositionName);
  pointer_click(at(kTopLeftPosition));
  ASSERT_TRUE(eventually([&] { return saved_preferences().notify_position == "top-left"; }))
      << "the position was not saved";
  EXPECT_TRUE(drawn_differently(bottom_right, kPositionName)) << "the position's name did not follow";

  const QImage four_seconds = screen(kDurationPresets);
  pointer_click(at(kCustomDuration));
  keyboard_key(QStringLiteral("ctrl+a"));
  keyboard_type(QStringLiteral("12"));
  keyboard_key(QStringLiteral("Return"));
  ASSERT_TRUE(eventually([&] { return saved_preferences().notify_duration == 12; })) << "the duration was not saved";
  EXPECT_TRUE(drawn_differently(four_seconds, kDurationPresets)) << "the 4 s preset still shows as chosen";

  restart();
  EXPECT_EQ(saved_preferences().notify_position, "top-left");
  EXPECT_EQ(saved_preferences().notify_duration, 12);
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

}  // namespace
}  // namespace melvo::test
