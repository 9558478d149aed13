#include <gtest/gtest.h>

#include "app/settings/handlers.h"
#include "app/settings/palette.h"
#include "recording_window.h"
#include "settings_fixtures.h"

namespace melvo::settings {
namespace {

using namespace testing_support;
using settings_tools::Palette;

Preferences saved() { return parse_preferences(test::read_file(prefs_path())); }

TEST(PaletteText, ReadsLooseFormsAndWritesTheCanonicalOne) {
  const auto p = settings_tools::parse_palette("#2877EF , 3788F5,4a91f5,\u00a04a91f5 ,\n#00000A");
  ASSERT_TRUE(p);
  EXPECT_EQ(settings_tools::format_palette(*p), "2877ef,3788f5,4a91f5,4a91f5,00000a");
  EXPECT_EQ(settings_tools::display_colour((*p)[4]), "#00000a");
  EXPECT_EQ(settings_tools::format_palette(*settings_tools::parse_palette(settings_tools::kDefaultPaletteText)),
            settings_tools::kDefaultPaletteText);
  for (const char* invalid : {"", "a,b,c,d,e", "111111,222222,333333,444444", "111111,222222,333333,444444,555555,",
                              "111111,222222,333333,444444,555555,666666", "fff,222222,333333,444444,555555",
                              "11111111,222222,333333,444444,555555", "111111,,333333,444444,555555",
                              "##111111,222222,333333,444444,555555"}) {
    EXPECT_FALSE(settings_tools::parse_palette(invalid)) << invalid;
  }
}

struct ModeCase {
  const char* mode;
  bool system_dark;
  bool classic;
  bool dark;
};

class ChooseMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ChooseMode, SavesTheModeItsFlagsAndSwitchesThePaletteOff) {
  const auto& c = GetParam();
  Harness h;
  h.prefs().custom_palette = true;
  h.w().flags[WindowFlag::system_prefers_dark] = c.system_dark;
  choose_theme_mode(h.ctx, c.mode);
  EXPECT_EQ(h.prefs().theme_mode, c.mode);
  EXPECT_EQ(h.prefs().classic_theme, c.classic);
  EXPECT_EQ(h.prefs().dark, c.dark);
  EXPECT_FALSE(h.prefs().custom_palette);
  EXPECT_EQ(h.w().text(Setting::theme_mode), c.mode);
  EXPECT_EQ(h.w().flag(Setting::dark), c.dark);
  EXPECT_FALSE(h.w().flag(Setting::custom_palette));
  EXPECT_EQ(saved().theme_mode, c.mode);
  EXPECT_EQ(h.w().notice(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ChooseMode,
    ::testing::Values(ModeCase{"light", true, false, false}, ModeCase{"dark", false, false, true},
                      ModeCase{"midnight", false, false, true}, ModeCase{"transparent", false, false, true},
                      ModeCase{"system", true, false, true}, ModeCase{"system", false, false, false},
                      ModeCase{"classic", false, true, true}, ModeCase{"classic-light", true, true, false}));

TEST(ThemeModes, UnknownModesAndFailedSavesChangeNothing) {
  Harness h;
  choose_theme_mode(h.ctx, "Dark");
  EXPECT_EQ(h.prefs(), default_preferences());
  EXPECT_TRUE(h.w().texts.empty());
  {
    WritesFail guard;
    choose_theme_mode(h.ctx, "dark");
  }
  EXPECT_EQ(h.w().notice(), "No se pudo aplicar el tema");
  EXPECT_EQ(h.prefs().theme_mode, "classic-light");
  EXPECT_EQ(h.w().text(Setting::theme_mode), "");
  EXPECT_EQ(count_of(error_log(), "preferences_save_failed"), 1);
}

TEST(ThemeModes, ToggleSwitchesBetweenLightAndDarkOfTheLook) {
  Harness h;
  h.w().shown[Setting::theme_mode] = std::string("midnight");
  h.w().shown[Setting::dark] = true;
  navigation::toggle_theme(h.ctx);
  EXPECT_EQ(h.prefs().theme_mode, "light");
  EXPECT_FALSE(h.w().flag(Setting::dark));
  navigation::toggle_theme(h.ctx);
  EXPECT_EQ(h.w().text(Setting::theme_mode), "dark");
  EXPECT_EQ(saved().theme_mode, "dark");

  h.w().shown[Setting::classic_theme] = true;
  navigation::toggle_theme(h.ctx);
  EXPECT_EQ(h.prefs().theme_mode, "classic-light");
  {
    WritesFail guard;
    navigation::toggle_theme(h.ctx);
  }
  // The toggle keeps its new mode in memory even when the save failed.
  EXPECT_EQ(h.prefs().theme_mode, "classic");
  EXPECT_EQ(h.w().notice(), "No se pudo guardar el tema");
  EXPECT_EQ(saved().theme_mode, "classic-light");
}

TEST(ThemePalette, AccentColoursAreSavedCanonicallyOrRefused) {
  Harness h;
  settings_tools::save_accent_colours(h.ctx, {"#FF0000", "00ff00", " #0000ff ", "#123456", "#abcdef"});
  EXPECT_EQ(h.w().notice(), "Tema guardado");
  EXPECT_TRUE(h.w().notice_confirmed());
  EXPECT_EQ(saved().theme_colors, "ff0000,00ff00,0000ff,123456,abcdef");
  EXPECT_TRUE(h.prefs().custom_palette);
  EXPECT_EQ(h.w().lists[WindowList::palette_choices][0], "#ff0000");
  EXPECT_EQ((*h.w().theme_colours)[2], 0x0000ffu);

  settings_tools::save_accent_colours(h.ctx, {"#FF0000,#00ff00", "00ff00", "0000ff", "123456", "abcdef"});
  EXPECT_EQ(h.w().notice(), "Escribe colores en formato #RRGGBB");
  EXPECT_EQ(h.prefs().theme_colors, "ff0000,00ff00,0000ff,123456,abcdef");

  settings_tools::reset_palette(h.ctx, h.w());
  EXPECT_EQ(h.w().notice(), "Paleta original aplicada");
  EXPECT_FALSE(saved().custom_palette);
  EXPECT_EQ(saved().theme_colors, "ff0000,00ff00,0000ff,123456,abcdef");
}

TEST(ThemeFile, WritesFiftyBytesAndReadsBackTheLooseForms) {
  const auto path = test::dirs().work / "melvo.melvotheme";
  const Palette def = *settings_tools::parse_palette(settings_tools::kDefaultPaletteText);
  ASSERT_TRUE(settings_tools::write_theme_file(path, def));
  EXPECT_EQ(test::read_file(path), "MelvoPalette:1\n2877ef,3788f5,4a91f5,4a91f5,4a91f5\n");

  struct Case {
    std::string bytes;
    bool valid;
  };
  const std::string body = "2877ef,3788f5,4a91f5,4a91f5,4a91f5";
  const std::string head = "MelvoPalette:1\n";
  std::string padded = head + body;
  padded += std::string(255 - padded.size(), ' ');
  const std::vector<Case> cases = {
      {padded, true},
      {padded + " ", false},  // 256 bytes
      {"\n\n  " + head + body, true},
      {"MelvoPalette:1\r\n" + body, false},
      {"MelvoPalette:2\n" + body, false},
      {body, false},
      {head + "#2877EF,\n#3788F5,\n4a91f5,4a91f5,4a91f5\n", true},
      {head + "2877ef,3788f5,4a91f5,4a91f5", false},
      {head + body + ",", false},
      {head + body + ",111111", false},
      {head + body + " x", false},
      {head + "2877ef,3788f5,4a91f5,4a91f5,\xff", false},
  };
  for (const auto& c : cases) {
    test::write_file(path, c.bytes);
    EXPECT_EQ(settings_tools::read_theme_file(path).is_ok(), c.valid) << c.bytes;
  }
  EXPECT_FALSE(settings_tools::read_theme_file(test::dirs().work / "missing.melvotheme"));
}

TEST(ThemeFile, ExportWritesTheActivePaletteAndImportSavesIt) {
  Harness h;
  const auto path = test::dirs().work / "out.melvotheme";
  // Custom palette off: the colours the UI paints in the active mode.
  h.w().lists[WindowList::active_palette_colours] = {"#111111", "#222222", "#333333", "#444444", "#555555"};
  h.dialogs->answers = {path};
  settings_tools::handle_settings_action(h.ctx, settings::SettingsAction::ExportTheme);
  EXPECT_EQ(h.w().notice(), "Tema exportado");
  EXPECT_EQ(h.dialogs->asked[0].title, "Exportar tema de Melvo");
  EXPECT_EQ(h.dialogs->asked[0].suggested, "melvo.melvotheme");
  EXPECT_EQ(test::read_file(path), "MelvoPalette:1\n111111,222222,333333,444444,555555\n");

  h.w().lists[WindowList::active_palette_colours].pop_back();
  h.w().texts[WindowText::notice_text] = "";
  settings_tools::handle_settings_action(h.ctx, settings::SettingsAction::ExportTheme);
  EXPECT_EQ(h.dialogs->asked.size(), 1u);  // four colours: nothing to export

  h.prefs().theme_mode = "dark";
  h.dialogs->answers = {path};
  settings_tools::handle_settings_action(h.ctx, settings::SettingsAction::ImportTheme);
  EXPECT_EQ(h.dialogs->asked[1].filter->extensions, std::vector<std::string>{"melvotheme"});
  EXPECT_EQ(h.w().notice(), "Tema guardado");
  EXPECT_TRUE(saved().custom_palette);
  EXPECT_EQ(saved().theme_colors, "111111,222222,333333,444444,555555");
  EXPECT_EQ(saved().theme_mode, "dark");

  test::write_file(path, "not a theme");
  h.dialogs->answers = {path};
  settings_tools::handle_settings_action(h.ctx, settings::SettingsAction::ImportTheme);
  EXPECT_EQ(h.w().notice(), "El tema no contiene una paleta válida");

  h.dialogs->answers = {test::dirs().work / "no-such-dir" / "x.melvotheme"};
  settings_tools::handle_settings_action(h.ctx, settings::SettingsAction::ExportTheme);
  EXPECT_EQ(h.w().notice(), "No se pudo exportar el tema");
}

// The desktop's chooser stays open while the program runs on: a theme
// picked after the window went is dropped, and the record stays as it was.
TEST(ThemeFiles, AThemePickedAfterTheWindowWentIsDropped) {
  const auto path = test::dirs().work / "late.melvotheme";
  test::write_file(path, "MelvoPalette:1\n111111,222222,333333,444444,555555\n");
  Harness h;
  h.dialogs->hold = true;
  h.dialogs->answers = {path};
  settings_tools::handle_settings_action(h.ctx, SettingsAction::ImportTheme);
  ASSERT_TRUE(h.dialogs->held);
  h.window.reset();
  h.dialogs->answer_held();
  EXPECT_FALSE(h.prefs().custom_palette);
  EXPECT_FALSE(std::filesystem::exists(prefs_path()));
}

}  // namespace
}  // namespace melvo::settings
