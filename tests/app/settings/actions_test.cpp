#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "app/event_log.h"
#include "app/settings/handlers.h"
#include "locale/language.h"
#include "locale/translation_table.h"
#include "recording_window.h"
#include "settings_fixtures.h"

namespace melvo::settings_tools {
namespace {

using namespace settings::testing_support;
using settings::Preferences;
using settings::WindowSignal;
using test::read_file;
using test::write_file;

Preferences saved() { return settings::parse_preferences(read_file(prefs_path())); }

TEST(SettingsActions, LibraryGroupSavesAndResendsTheScanOptions) {
  Harness h;
  handle_settings_action(h.ctx, settings::SettingsAction::ScanMinimum5);
  EXPECT_EQ(h.indexer->sent, std::vector<std::string>{"options 1 1 5000000"});
  EXPECT_EQ(h.w().notice(), "Preferencias guardadas");
  EXPECT_TRUE(h.w().notice_confirmed());
  handle_settings_action(h.ctx, settings::SettingsAction::RememberWindow);
  EXPECT_EQ(h.indexer->sent.back(), "options 1 1 5000000");
  EXPECT_FALSE(saved().remember_window);
  EXPECT_FALSE(h.w().flag(Setting::remember_window));

  h.ctx.indexer = nullptr;
  handle_settings_action(h.ctx, settings::SettingsAction::WatchLibrary);
  EXPECT_EQ(h.w().notice(), "Preferencias guardadas");
  EXPECT_FALSE(saved().watch_library);
  handle_settings_action(h.ctx, settings::SettingsAction::Rescan);
  EXPECT_EQ(h.w().notice(), "El indexador no está disponible");
}

TEST(SettingsActions, PlaybackSwitchesSendBothEngineSettings) {
  Harness h;
  h.w().flags[WindowFlag::shuffle] = false;
  handle_settings_action(h.ctx, settings::SettingsAction::RememberShuffle);
  EXPECT_EQ(h.engine->sent, (std::vector<std::string>{"normalize=0", "skip_silence=0"}));
  EXPECT_TRUE(h.prefs().remember_shuffle);
  EXPECT_FALSE(h.prefs().last_shuffle);
  handle_settings_action(h.ctx, settings::SettingsAction::SkipSilence);
  EXPECT_EQ(h.engine->sent.back(), "skip_silence=1");
  EXPECT_EQ(h.w().notice(), "Preferencias de reproducción guardadas");
  EXPECT_TRUE(h.w().flag(Setting::skip_silence));
}

TEST(SettingsActions, AFailedSaveLeavesEverythingSoTheNextClickAsksAgain) {
  Harness h;
  {
    WritesFail guard;
    handle_settings_action(h.ctx, settings::SettingsAction::NormalizeVolume);
  }
  EXPECT_EQ(h.w().notice(), "No se pudieron guardar las preferencias");
  EXPECT_TRUE(h.engine->sent.empty());
  EXPECT_FALSE(h.prefs().normalize_volume);
  handle_settings_action(h.ctx, settings::SettingsAction::NormalizeVolume);
  EXPECT_TRUE(h.prefs().normalize_volume);
  EXPECT_EQ(error_log(), "");
}

TEST(SettingsActions, VisualisationAndSingleSwitches) {
  Harness h;
  handle_settings_action(h.ctx, settings::SettingsAction::WaveformOff);
  handle_settings_action(h.ctx, settings::SettingsAction::LiveLevels);
  handle_settings_action(h.ctx, settings::SettingsAction::LiveLevelsSquare);
  EXPECT_FALSE(h.w().flag(Setting::waveform));
  EXPECT_TRUE(h.w().flag(Setting::live_levels));
  EXPECT_FALSE(h.w().flag(Setting::rounded_live_levels));
  EXPECT_EQ(h.w().notice(), "");
  handle_settings_action(h.ctx, settings::SettingsAction::RememberTrack);
  EXPECT_FALSE(h.w().flag(Setting::remember_track));
  EXPECT_EQ(h.w().notice(), "Preferencia de reproducción guardada");
  handle_settings_action(h.ctx, settings::SettingsAction::PreferPrimaryMonitor);
  EXPECT_FALSE(h.w().flag(Setting::prefer_primary_monitor));
  const Preferences s = saved();
  EXPECT_FALSE(s.waveform);
  EXPECT_TRUE(s.live_levels);
  EXPECT_FALSE(s.rounded_live_levels);
  EXPECT_FALSE(s.remember_track);
  EXPECT_FALSE(s.prefer_primary_monitor);
}

// A number from the window outside the list is no action, and the actions
// the window answers itself change nothing here.
TEST(SettingsActions, NumbersOutsideTheListAndTheWindowsOwnActionsDoNothing) {
  using namespace settings::SettingsAction;
  EXPECT_EQ(settings_action_from(-1), std::nullopt);
  EXPECT_EQ(settings_action_from(kCount), std::nullopt);
  EXPECT_EQ(settings_action_from(0), WatchLibrary);
  EXPECT_EQ(settings_action_from(kCount - 1), PlayEcho);
  Harness h;
  for (const Action action : {Credits, StartupSound, PlayEcho}) handle_settings_action(h.ctx, action);
  EXPECT_EQ(h.prefs(), settings::default_preferences());
  EXPECT_FALSE(std::filesystem::exists(prefs_path()));
  EXPECT_EQ(h.w().notice(), "");
  EXPECT_TRUE(h.w().raised.empty());
}

TEST(SettingsActions, HandsClicksOnToTheirOwners) {
  Harness h;
  handle_settings_action(h.ctx, settings::SettingsAction::ThemeMidnight);
  EXPECT_EQ(h.prefs().theme_mode, "midnight");
  handle_settings_action(h.ctx, settings::SettingsAction::PreviewNotification);
  handle_settings_action(h.ctx, settings::SettingsAction::OpenCompactPlayer);
  handle_settings_action(h.ctx, settings::SettingsAction::AddFolder);
  EXPECT_EQ(h.w().raised,
            (std::vector{WindowSignal::preview_notice, WindowSignal::show_compact_player, WindowSignal::add_folder}));
  handle_settings_action(h.ctx, settings::SettingsAction::UpdatesAuto);
  EXPECT_EQ(h.w().update_actions, std::vector<ui::UpdateAction::Action>{ui::UpdateAction::ToggleAutomatic});
  handle_settings_action(h.ctx, settings::SettingsAction::Rescan);
  EXPECT_EQ(h.indexer->sent.back(), "rescan");
  EXPECT_EQ(h.w().notice(), "Revisión de biblioteca solicitada");
  handle_settings_action(h.ctx, settings::SettingsAction::SystemInfo);
  EXPECT_EQ(h.w().notice(), "Melvo 1.0.0 · linux · x86_64");
}

TEST(SettingsActions, LegalPageFollowsTheInterfaceLanguage) {
  Harness h;
  locale::apply_language(locale::LanguagePreference::English);
  handle_settings_action(h.ctx, settings::SettingsAction::Legal);
  locale::apply_language(locale::LanguagePreference::Spanish);
  h.w().url_opens = false;
  handle_settings_action(h.ctx, settings::SettingsAction::Legal);
  ASSERT_EQ(h.w().opened_urls.size(), 2u);
  EXPECT_TRUE(h.w().opened_urls[0].ends_with("/en/legal/"));
  EXPECT_TRUE(h.w().opened_urls[1].ends_with("/legal/"));
  EXPECT_FALSE(h.w().opened_urls[1].ends_with("/en/legal/"));
  EXPECT_EQ(h.w().notice(), "No se pudo abrir el navegador");
}

// The rescan's answer, sent or not, reads in the interface's language.
TEST(SettingsActions, RescanAnswersInEnglishOnTheEnglishInterface) {
  Harness h;
  locale::apply_language(locale::LanguagePreference::English);
  handle_settings_action(h.ctx, settings::SettingsAction::Rescan);
  const std::string sent = h.w().notice();
  h.ctx.indexer = nullptr;
  handle_settings_action(h.ctx, settings::SettingsAction::Rescan);
  const std::string refused = h.w().notice();
  locale::apply_language(locale::LanguagePreference::Spanish);
  EXPECT_EQ(sent, "Library rescan requested");
  EXPECT_EQ(refused, "The indexer is not available");
}

TEST(MaintenanceTools, ExportedLogKeepsItsPrivateMode) {
  Harness h;
  const auto out = test::dirs().work / "melvo-diagnostico.log";
  h.dialogs->answers = {out};
  handle_settings_action(h.ctx, settings::SettingsAction::ExportLog);
  EXPECT_EQ(h.w().notice(), "No se pudo exportar el registro de errores");  // nothing logged yet

  ASSERT_TRUE(app::log_error_code(app::ErrorCode::library_scan_failed));
  write_file(out, "old");
  ::chmod(out.c_str(), 0644);
  h.dialogs->answers = {out};
  handle_settings_action(h.ctx, settings::SettingsAction::ExportLog);
  EXPECT_EQ(h.w().notice(), "Registro exportado");
  EXPECT_EQ(read_file(out), error_log());
  struct stat st {};
  ::stat(out.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(h.dialogs->asked[1].suggested, "melvo-diagnostico.log");

  h.w().texts[settings::WindowText::notice_text] = "";
  handle_settings_action(h.ctx, settings::SettingsAction::ExportLog);  // cancelled
  EXPECT_EQ(h.w().notice(), "");
}

TEST(MaintenanceTools, CacheClearingRemovesOnlyRegularRgbaFiles) {
  Harness h;
  const auto covers = config() / "covers";
  std::filesystem::create_directories(covers / "nested.rgba");
  for (const char* name : {"a.rgba", "b.c.rgba", ".rgba", "d.rgba.bak", "e.png"}) write_file(covers / name, "x");
  std::filesystem::create_symlink(covers / "e.png", covers / "link.rgba");
  std::filesystem::create_directories(test::dirs().work / "elsewhere");
  write_file(test::dirs().work / "elsewhere" / "keep.rgba", "x");
  std::filesystem::create_directory_symlink(test::dirs().work / "elsewhere", config() / "thumbnails");

  handle_settings_action(h.ctx, settings::SettingsAction::ClearCoverCache);
  EXPECT_TRUE(pump_until([&] { return !h.w().notice().empty(); }));
  EXPECT_EQ(h.w().notice(), "Caché de miniaturas limpiada");
  std::set<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(covers)) left.insert(e.path().filename());
  EXPECT_EQ(left, (std::set<std::string>{"nested.rgba", ".rgba", "d.rgba.bak", "e.png", "link.rgba"}));
  EXPECT_TRUE(std::filesystem::exists(test::dirs().work / "elsewhere" / "keep.rgba"));
}

TEST(MaintenanceTools, BackupRestoreAndReset) {
  Harness h;
  h.prefs().volume = 0.33f;
  const auto backup = test::dirs().work / "melvo-preferencias.conf";
  h.dialogs->answers = {backup};
  handle_settings_action(h.ctx, settings::SettingsAction::ExportPreferences);
  EXPECT_EQ(h.w().notice(), "Respaldo guardado");
  EXPECT_FLOAT_EQ(settings::parse_preferences(read_file(backup)).volume, 0.33f);

  h.dialogs->answers = {backup};
  handle_settings_action(h.ctx, settings::SettingsAction::ImportPreferences);
  EXPECT_EQ(h.w().notice(), "El respaldo se aplicará al volver a abrir Melvo");
  EXPECT_EQ(h.dialogs->asked[1].filter->extensions, std::vector<std::string>{"conf"});
  EXPECT_FLOAT_EQ(settings::parse_preferences(read_file(staged_path())).volume, 0.33f);

  write_file(backup, "volume=0.1\n");
  h.dialogs->answers = {backup};
  handle_settings_action(h.ctx, settings::SettingsAction::ImportPreferences);
  EXPECT_EQ(h.w().notice(), "No se pudo importar el respaldo");

  h.dialogs->confirms = false;
  h.w().texts[settings::WindowText::notice_text] = "";
  handle_settings_action(h.ctx, settings::SettingsAction::ResetPreferences);
  EXPECT_EQ(h.w().notice(), "");
  h.dialogs->confirms = true;
  handle_settings_action(h.ctx, settings::SettingsAction::ResetPreferences);
  EXPECT_EQ(h.w().notice(), "Los valores por defecto se aplicarán al volver a abrir Melvo");
  EXPECT_EQ(settings::parse_preferences(read_file(staged_path())), settings::default_preferences());
  EXPECT_FLOAT_EQ(h.prefs().volume, 0.33f);
}

// A named pipe (which can arrive under any name in an unpacked archive) or a
// folder picked for an import is refused at once: nothing waits for a
// writer, and nothing the user has is changed. A theme exported onto a pipe
// takes its place, without waiting for a reader.
TEST(MaintenanceTools, PickedPipesAndFoldersHoldNothingUp) {
  const auto pipe = test::dirs().work / "party.melvotheme";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto folder = test::dirs().work / "respaldo.conf";
  std::filesystem::create_directories(folder);
  struct Case {
    settings::SettingsAction::Action action;
    std::filesystem::path chosen;
    const char* notice;
  };
  const Case cases[] = {
      {settings::SettingsAction::ImportTheme, pipe, "El tema no contiene una paleta válida"},
      {settings::SettingsAction::ImportTheme, folder, "El tema no contiene una paleta válida"},
      {settings::SettingsAction::ImportPreferences, pipe, "No se pudo importar el respaldo"},
      {settings::SettingsAction::ImportPreferences, folder, "No se pudo importar el respaldo"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.dialogs->answers = {c.chosen};
    handle_settings_action(h.ctx, c.action);
    EXPECT_EQ(h.w().notice(), c.notice) << c.chosen;
    EXPECT_FALSE(h.prefs().custom_palette) << c.chosen;
  }
  EXPECT_FALSE(std::filesystem::exists(staged_path()));
  EXPECT_FALSE(std::filesystem::exists(prefs_path()));

  Harness h;
  h.w().lists[settings::WindowList::active_palette_colours] = {"#111111", "#222222", "#333333", "#444444", "#555555"};
  h.dialogs->answers = {pipe};
  handle_settings_action(h.ctx, settings::SettingsAction::ExportTheme);
  EXPECT_EQ(h.w().notice(), "Tema exportado");
  EXPECT_EQ(read_file(pipe), "MelvoPalette:1\n111111,222222,333333,444444,555555\n");
}

}  // namespace
}  // namespace melvo::settings_tools
