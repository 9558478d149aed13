#include <gtest/gtest.h>

#include <thread>

#include "app/settings/apply.h"
#include "app/settings/notice.h"
#include "locale/translation_table.h"
#include "recording_window.h"

namespace melvo::settings {
namespace {

using namespace testing_support;

struct ModeCase {
  bool classic;
  const char* stored;
  bool system_dark;
  const char* shown;
  bool classic_look;
  bool dark;
};

class ThemePush : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ThemePush, DerivesTheModeAndItsFlags) {
  const auto& c = GetParam();
  RecordingWindow w;
  w.flags[WindowFlag::system_prefers_dark] = c.system_dark;
  Preferences p;
  p.classic_theme = c.classic;
  p.theme_mode = c.stored;
  apply_to_main_window(w, p);
  EXPECT_EQ(w.text(Setting::theme_mode), c.shown);
  EXPECT_EQ(w.flag(Setting::classic_theme), c.classic_look);
  EXPECT_EQ(w.flag(Setting::dark), c.dark);
}

INSTANTIATE_TEST_SUITE_P(Modes, ThemePush,
                         ::testing::Values(ModeCase{true, "dark", false, "classic", true, true},
                                           ModeCase{true, "classic-light", false, "classic-light", true, false},
                                           ModeCase{false, "midnight", false, "midnight", false, true},
                                           ModeCase{false, "system", true, "system", false, true},
                                           ModeCase{false, "system", false, "system", false, false},
                                           ModeCase{false, "light", true, "light", false, false},
                                           ModeCase{false, "transparent", false, "transparent", false, true}));

TEST(PreferencePush, FallsBackToDefaultShortcutsAndShowsGlobalsAsStored) {
  RecordingWindow w;
  Preferences p;
  p.shortcut_search = "control+f";    // not a key binding
  p.shortcut_queue = "Control+Plus";  // reserved for the interface size
  p.global_next = "not a chord";
  apply_to_main_window(w, p);
  EXPECT_EQ(w.text(Setting::shortcut_search), "Control+F");
  EXPECT_EQ(w.bindings[WindowBinding::search_keys], *parse_key_binding("Control+F"));
  EXPECT_EQ(w.text(Setting::shortcut_queue), "Q");
  EXPECT_EQ(w.text(Setting::global_next), "not a chord");
  EXPECT_EQ(p.shortcut_search, "control+f");
  EXPECT_EQ(global_shortcut_settings(p).triggers[2], "not a chord");
  EXPECT_TRUE(global_shortcut_settings(p).enabled);
}

TEST(PreferencePush, UnknownFontSelectsTheSystemRowButKeepsTheName) {
  RecordingWindow w;
  w.lists[WindowList::font_choices] = {"Fuente del sistema", "DejaVu Sans", "DejaVu Serif"};
  Preferences p;
  p.font_family = "DejaVu Serif";
  apply_option_toggles(w, p);
  EXPECT_EQ(w.number(WindowNumber::font_index), 2);
  p.font_family = "Gone Font";
  apply_option_toggles(w, p);
  EXPECT_EQ(w.number(WindowNumber::font_index), 0);
  EXPECT_EQ(w.text(Setting::font_family), "Gone Font");
}

TEST(PreferencePush, OnlyTheStartUpPushEndsFocusMode) {
  RecordingWindow w;
  Preferences p;
  p.focus_mode = true;
  w.shown[Setting::focus_mode] = true;
  apply_to_main_window(w, p, PushMoment::startup);
  EXPECT_FALSE(w.flag(Setting::focus_mode));
  w.shown[Setting::focus_mode] = true;
  apply_to_main_window(w, p);
  EXPECT_TRUE(w.flag(Setting::focus_mode));
}

TEST(PreferencePush, PushesEveryGroupAndTheInvalidPaletteAsDefault) {
  RecordingWindow w;
  Preferences p;
  p.interface_size = 120;
  p.mix_seconds = 9;
  p.waveform = false;
  p.notify_opacity = 0.5f;
  p.custom_palette = true;
  p.theme_colors = "broken";
  apply_to_main_window(w, p);
  EXPECT_EQ(w.number(Setting::interface_size), 120);
  EXPECT_EQ(w.number(Setting::mix_seconds), 9);
  EXPECT_FALSE(w.flag(Setting::waveform));
  EXPECT_DOUBLE_EQ(w.real(Setting::notify_opacity), 0.5);
  EXPECT_TRUE(w.flag(Setting::custom_palette));
  EXPECT_EQ(w.lists[WindowList::palette_choices],
            (std::vector<std::string>{"#2877ef", "#3788f5", "#4a91f5", "#4a91f5", "#4a91f5"}));
  EXPECT_EQ(w.lists[WindowList::background_slot_names], (std::vector<std::string>{"Azul nocturno", "Cian y rosa"}));
}

TEST(SettingsNotice, ConfirmationsRunTheTimerAndMessagesStopIt) {
  RecordingWindow w;
  settings_tools::show_saved_message(w, "Atajos guardados");
  EXPECT_TRUE(w.flag(WindowFlag::notice_timer_running));
  EXPECT_EQ(w.timer_restarts, 0);
  settings_tools::show_saved_message(w, "Idioma guardado");
  EXPECT_EQ(w.timer_restarts, 1);
  EXPECT_TRUE(w.notice_confirmed());
  settings_tools::show_message(w, "No se pudo guardar el idioma");
  EXPECT_FALSE(w.flag(WindowFlag::notice_timer_running));
  EXPECT_FALSE(w.notice_confirmed());

  locale::set_english(true);
  settings_tools::show_message(w, "No se pudieron guardar las preferencias");
  EXPECT_EQ(w.notice(), "Could not save the preferences");
  settings_tools::show_message(w, "Texto que no está en la tabla");
  EXPECT_EQ(w.notice(), "Texto que no está en la tabla");
  locale::set_english(false);
}

TEST(WindowHandle, RefusesOtherThreadsAndClosedWindows) {
  auto window = std::make_shared<RecordingWindow>();
  const WindowHandle handle = handle_for(*window);
  EXPECT_TRUE(handle.lock());
  bool from_worker = true;
  std::thread([&] { from_worker = handle.lock() != nullptr; }).join();
  EXPECT_FALSE(from_worker);
  window.reset();
  EXPECT_FALSE(handle.lock());
}

}  // namespace
}  // namespace melvo::settings
