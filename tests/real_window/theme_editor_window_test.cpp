// The Themes section of the real program: a theme card and a custom accent
// colour change what the window draws, and both are found in the
// preferences after a restart.
#include <string>

#include <gtest/gtest.h>

#include "real_window/real_window_fixture.h"

namespace melvo::test {
namespace {

// Places in a 1280 x 800 window at 100 %, with the Themes section open: the
// "Aplicar" button of the "Oscuro" card and "Crear tema" above the fold
// (the settings' notice line under it), and, with the palette editor open
// and the section scrolled to its end, the text box of the "Controles"
// colour, "Guardar tema" and the accent coloured "Importar" and "Exportar"
// under it, "Exportar" the right one.
constexpr int kThemesTabX = 770;
constexpr QPoint kDarkCardApply{526, 482};
constexpr QPoint kCreateTheme{1153, 674};
constexpr QPoint kControlsColourText{1118, 552};
constexpr QPoint kSaveTheme{745, 601};
constexpr QRect kWindow{0, 0, 1280, 800};
constexpr QRect kFileButtons{1010, 655, 205, 45};
constexpr QPoint kExportTheme{1161, 677};

TEST_F(RealWindow, ThemeCardAndCustomAccentChangeTheWindowAndHoldAfterARestart) {
  prefs.window_width = 1280;
  prefs.window_height = 800;
  prefs.language = settings::LanguageChoice::es;
  prefs.theme_mode = "light";
  prefs.classic_theme = false;
  prefs.dark = false;
  const fs::path exported = dirs().work / "oscuro.melvotheme";
  start({}, {answering_zenity(exported)});
  open_settings();
  const QImage general = screen(kContentArea);
  pointer_click(at({kThemesTabX, kSettingsStripY}));
  ASSERT_TRUE(drawn_differently(general, kContentArea)) << "Temas did not open";

  // The dark card turns the whole window dark.
  const QImage light = screen(kWindow);
  pointer_click(at(kDarkCardApply));
  ASSERT_TRUE(eventually([&] { return saved_preferences().theme_mode == "dark"; })) << "the dark theme was not saved";
  EXPECT_TRUE(drawn_differently(light, kWindow, 20s, 200000)) << "the window did not turn dark";

  // The editor opens under its row, at the section's end.
  pointer_click(at(kCreateTheme));
  ASSERT_NO_FATAL_FAILURE(scroll_settings_to(true));

  // A built-in theme exports the palette it paints.
  pointer_click(at(kExportTheme));
  ASSERT_TRUE(eventually([&] { return fs::exists(exported); })) << "the theme was not exported";
  EXPECT_EQ(read_file(exported), "MelvoPalette:1\n2877ef,3788f5,4a91f5,4a91f5,4a91f5\n");

  // A custom colour for the controls is the new accent.
  const QImage dark_accent = screen(kFileButtons);
  pointer_click(at(kControlsColourText));
  keyboard_key(QStringLiteral("ctrl+a"));
  keyboard_type(QStringLiteral("#E0115F"));
  pointer_click(at(kSaveTheme));
  ASSERT_TRUE(eventually([&] { return saved_preferences().custom_palette; })) << "the palette was not saved";
  EXPECT_EQ(saved_preferences().theme_colors, "2877ef,3788f5,4a91f5,4a91f5,e0115f");
  EXPECT_TRUE(drawn_differently(dark_accent, kFileButtons)) << "the accent did not change";

  restart();
  quit();
  const settings::Preferences after = saved_preferences();
  EXPECT_EQ(after.theme_mode, "dark");
  EXPECT_TRUE(after.dark);
  EXPECT_TRUE(after.custom_palette);
  EXPECT_EQ(after.theme_colors, "2877ef,3788f5,4a91f5,4a91f5,e0115f");
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

}  // namespace
}  // namespace melvo::test
