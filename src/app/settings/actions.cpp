#include <sys/stat.h>

#include <functional>
#include <optional>
#include <system_error>

#include "app/config_dir.h"
#include "app/settings/apply.h"
#include "app/settings/background.h"
#include "app/settings/commit.h"
#include "app/settings/handlers.h"
#include "app/settings/notice.h"
#include "locale/format.h"
#include "locale/language.h"
#include "locale/translation_table.h"

namespace melvo::settings_tools {
namespace {

namespace fs = std::filesystem;
using settings::Preferences;
using settings::run_detached;
using settings::SettingsContext;
using settings::SettingsWindow;
using settings::WindowFlag;

// The maker's site; only the paths of the legal pages are fixed.
constexpr std::string_view kSiteAddress = "https://melvo.app";

using Toggle = std::function<void(Preferences&, SettingsWindow&)>;

void library_group(const SettingsContext& ctx, SettingsWindow& w, const Toggle& change) {
  const bool done = settings::commit_copy(
      ctx, w, [&](Preferences& c) { change(c, w); }, "No se pudieron guardar las preferencias",
      [&](const Preferences& c) {
        if (ctx.indexer) {
          (void)ctx.indexer->set_scan_options(c.watch_library, c.scan_subfolders,
                                              static_cast<std::uint64_t>(c.scan_minimum_mb) * 1'000'000u);
        }
        settings::apply_option_toggles(w, c);
      });
  if (done) show_saved_message(w, "Preferencias guardadas");
}

void playback_group(const SettingsContext& ctx, SettingsWindow& w, const Toggle& change) {
  const bool done = settings::commit_copy(
      ctx, w, [&](Preferences& c) { change(c, w); }, "No se pudieron guardar las preferencias",
      [&](const Preferences& c) {
        if (ctx.engine) {
          (void)ctx.engine->set_normalize_volume(c.normalize_volume);
          (void)ctx.engine->set_skip_silence(c.skip_silence);
        }
        settings::apply_option_toggles(w, c);
      });
  if (done) show_saved_message(w, "Preferencias de reproducción guardadas");
}

void visuals_group(const SettingsContext& ctx, SettingsWindow& w, const Toggle& change) {
  settings::commit_copy(
      ctx, w, [&](Preferences& c) { change(c, w); }, "No se pudo guardar la visualización",
      [&](const Preferences& c) { settings::apply_visuals(w, c); });
}

using Group = void (*)(const SettingsContext&, SettingsWindow&, const Toggle&);

struct Grouped {
  Group group;
  Toggle change;
};

using settings::SettingsAction::Action;

// The switches that save one preference of a group; nothing for any other
// action.
std::optional<Grouped> grouped_action(Action action) {
  using namespace settings::SettingsAction;
  switch (action) {
    case WatchLibrary:
      return Grouped{library_group, [](Preferences& c, SettingsWindow&) { c.watch_library = !c.watch_library; }};
    case ScanAtStart:
      return Grouped{library_group, [](Preferences& c, SettingsWindow&) { c.scan_at_start = !c.scan_at_start; }};
    case ScanSubfolders:
      return Grouped{library_group, [](Preferences& c, SettingsWindow&) { c.scan_subfolders = !c.scan_subfolders; }};
    case RememberWindow:
      return Grouped{library_group, [](Preferences& c, SettingsWindow&) { c.remember_window = !c.remember_window; }};
    case ScanMinimum0:
      return Grouped{library_group, [](Preferences& c, SettingsWindow&) { c.scan_minimum_mb = 0; }};
    case ScanMinimum1:
      return Grouped{library_group, [](Preferences& c, SettingsWindow&) { c.scan_minimum_mb = 1; }};
    case ScanMinimum5:
      return Grouped{library_group, [](Preferences& c, SettingsWindow&) { c.scan_minimum_mb = 5; }};
    case SkipSilence:
      return Grouped{playback_group, [](Preferences& c, SettingsWindow&) { c.skip_silence = !c.skip_silence; }};
    case InitialRepeat:
      return Grouped{playback_group, [](Preferences& c, SettingsWindow&) { c.initial_repeat = !c.initial_repeat; }};
    case RememberVolume:
      return Grouped{playback_group, [](Preferences& c, SettingsWindow&) { c.remember_volume = !c.remember_volume; }};
    case NormalizeVolume:
      return Grouped{playback_group, [](Preferences& c, SettingsWindow&) { c.normalize_volume = !c.normalize_volume; }};
    case RememberShuffle:
      return Grouped{playback_group, [](Preferences& c, SettingsWindow& w) {
                       c.remember_shuffle = !c.remember_shuffle;
                       c.last_shuffle = w.flag(WindowFlag::shuffle);
                     }};
    case AdvanceAfterTrack:
      return Grouped{playback_group,
                     [](Preferences& c, SettingsWindow&) { c.advance_after_track = !c.advance_after_track; }};
    case WaveformOn:
      return Grouped{visuals_group, [](Preferences& c, SettingsWindow&) { c.waveform = true; }};
    case WaveformOff:
      return Grouped{visuals_group, [](Preferences& c, SettingsWindow&) { c.waveform = false; }};
    case LiveLevels:
      return Grouped{visuals_group, [](Preferences& c, SettingsWindow&) { c.live_levels = !c.live_levels; }};
    case LiveLevelsRounded:
      return Grouped{visuals_group, [](Preferences& c, SettingsWindow&) { c.rounded_live_levels = true; }};
    case LiveLevelsSquare:
      return Grouped{visuals_group, [](Preferences& c, SettingsWindow&) { c.rounded_live_levels = false; }};
    default:
      return std::nullopt;
  }
}

// The theme mode a theme card chooses, as the preferences store it.
std::optional<std::string> theme_mode_of(Action action) {
  using namespace settings::SettingsAction;
  switch (action) {
    case ThemeLight:
      return "light";
    case ThemeDark:
      return "dark";
    case ThemeMidnight:
      return "midnight";
    case ThemeTransparent:
      return "transparent";
    case ThemeSystem:
      return "system";
    case ThemeClassic:
      return "classic";
    case ThemeClassicLight:
      return "classic-light";
    default:
      return std::nullopt;
  }
}

void clear_cover_cache(const SettingsContext& ctx) {
  run_detached([handle = ctx.window] {
    const bool ok = clear_image_caches().is_ok();
    settings::post_to_ui(handle, [ok](SettingsWindow& win) {
      show_message(win, ok ? "Caché de miniaturas limpiada" : "No se pudo limpiar la caché de miniaturas");
    });
  });
}

void export_log(const SettingsContext& ctx, SettingsWindow&) {
  if (!ctx.dialogs) return;
  ctx.dialogs->save_file(std::string(locale::tr("Exportar registro de Melvo")), "melvo-diagnostico.log",
                         settings::with_window(ctx.window, [](SettingsWindow& w, const std::filesystem::path& path) {
                           const auto dir = settings::config_dir();
                           if (dir && export_error_log(path, *dir)) {
                             show_message(w, "Registro exportado");
                           } else {
                             show_message(w, "No se pudo exportar el registro de errores");
                           }
                         }));
}

void export_preferences_tool(const SettingsContext& ctx, SettingsWindow&) {
  if (!ctx.dialogs) return;
  // The record as it is when the user has chosen where it goes.
  ctx.dialogs->save_file(
      std::string(locale::tr("Respaldar preferencias")), "melvo-preferencias.conf",
      settings::with_window(ctx.window, [prefs = ctx.prefs](SettingsWindow& w, const std::filesystem::path& path) {
        show_message(
            w, settings::export_preferences(*prefs, path) ? "Respaldo guardado" : "No se pudo guardar el respaldo");
      }));
}

void import_preferences_tool(const SettingsContext& ctx, SettingsWindow&) {
  if (!ctx.dialogs) return;
  ctx.dialogs->open_file(std::string(locale::tr("Importar respaldo de Melvo")),
                         settings::FileFilter{std::string(locale::tr("Preferencias de Melvo")), {"conf"}}, std::nullopt,
                         settings::with_window(ctx.window, [](SettingsWindow& w, const std::filesystem::path& path) {
                           show_message(w, settings::import_backup(path)
                                               ? "El respaldo se aplicará al volver a abrir Melvo"
                                               : "No se pudo importar el respaldo");
                         }));
}

void reset_preferences_tool(const SettingsContext& ctx, SettingsWindow&) {
  if (!ctx.dialogs) return;
  ctx.dialogs->confirm(std::string(locale::tr("Restablecer preferencias de Melvo")),
                       std::string(locale::tr("La configuración inicial se aplicará al volver a abrir. Se "
                                              "conservarán tu música y tus listas.")),
                       [handle = ctx.window] {
                         auto w = handle.lock();
                         if (!w) return;
                         show_message(*w, settings::stage_next_preferences(settings::default_preferences())
                                              ? "Los valores por defecto se aplicarán al volver a abrir Melvo"
                                              : "No se pudieron restablecer las preferencias");
                       });
}

}  // namespace

void handle_settings_action(const SettingsContext& ctx, Action action) {
  auto w = ctx.window.lock();
  if (!w) return;
  if (const auto grouped = grouped_action(action)) {
    grouped->group(ctx, *w, grouped->change);
    return;
  }
  if (const auto mode = theme_mode_of(action)) {
    settings::choose_theme_mode(ctx, *mode);
    return;
  }
  using namespace settings::SettingsAction;
  switch (action) {
    case RememberTrack: {
      const bool done = settings::commit_copy(
          ctx, *w, [](Preferences& c) { c.remember_track = !c.remember_track; }, "No se pudo guardar la preferencia",
          [&](const Preferences& c) { w->show<settings::Setting::remember_track>(c.remember_track); });
      if (done) show_saved_message(*w, "Preferencia de reproducción guardada");
      return;
    }
    case PreferPrimaryMonitor:
      settings::commit_copy(
          ctx, *w, [](Preferences& c) { c.prefer_primary_monitor = !c.prefer_primary_monitor; },
          "No se pudieron guardar las preferencias",
          [&](const Preferences& c) { w->show<settings::Setting::prefer_primary_monitor>(c.prefer_primary_monitor); });
      return;
    case ThemeDefault:
      reset_palette(ctx, *w);
      return;
    case BackgroundUse1:
    case BackgroundUse2:
    case BackgroundPick1:
    case BackgroundPick2:
    case BackgroundReset:
      theme_background::handle_action(ctx, *w, action);
      return;
    case ExportTheme:
      export_theme(ctx, *w);
      return;
    case ImportTheme:
      import_theme(ctx, *w);
      return;
    case ResetNotifications:
      settings::reset_notifications(ctx);
      return;
    case PreviewNotification:
      w->raise(settings::WindowSignal::preview_notice);
      return;
    case OpenCompactPlayer:
      w->raise(settings::WindowSignal::show_compact_player);
      return;
    case AddFolder:
      w->raise(settings::WindowSignal::add_folder);
      return;
    case Updates:
      w->update_action(ui::UpdateAction::Check);
      return;
    case UpdatesAuto:
      w->update_action(ui::UpdateAction::ToggleAutomatic);
      return;
    case Autostart:
      set_autostart(ctx, *w, !w->flag(WindowFlag::start_with_system));
      return;
    case Rescan:
      show_message(*w, ctx.indexer && ctx.indexer->rescan_folders() ? "Revisión de biblioteca solicitada"
                                                                    : "El indexador no está disponible");
      return;
    case Legal: {
      const bool english = locale::active_language() == locale::Language::English;
      if (!w->open_url(std::string(kSiteAddress) + (english ? "/en/legal/" : "/legal/"))) {
        show_message(*w, "No se pudo abrir el navegador");
      }
      return;
    }
    case SystemInfo:
      show_notice(*w, system_summary(), false);
      return;
    case ExportLog:
      export_log(ctx, *w);
      return;
    case ClearCoverCache:
      clear_cover_cache(ctx);
      return;
    case ExportPreferences:
      export_preferences_tool(ctx, *w);
      return;
    case ImportPreferences:
      import_preferences_tool(ctx, *w);
      return;
    case ResetPreferences:
      reset_preferences_tool(ctx, *w);
      return;
    // The window answers these itself; the grouped switches and the theme
    // modes were taken above. The library check is the shell's own
    // (app::start_library_check), which reads through the library's
    // connection, so it never comes here.
    default:
      return;
  }
}

std::optional<settings::SettingsAction::Action> settings_action_from(int value) {
  if (value < 0 || value >= settings::SettingsAction::kCount) return std::nullopt;
  return static_cast<settings::SettingsAction::Action>(value);
}

std::string system_summary() { return locale::tr_format("Melvo 1.0.0 · {} · {}", {"linux", "x86_64"}); }

Result<std::uintmax_t> export_error_log(const fs::path& destination, const fs::path& config_dir) {
  const fs::path source = config_dir / "errors.log";
  std::error_code ec;
  if (!fs::is_regular_file(fs::status(source, ec))) return Result<std::uintmax_t>::failure("no event log");
  fs::copy_file(source, destination, fs::copy_options::overwrite_existing, ec);
  if (ec) return Result<std::uintmax_t>::failure(ec.message());
  // An existing destination keeps its own bits through the copy: the log
  // stays private.
  fs::permissions(destination, fs::status(source).permissions(), ec);
  if (ec) return Result<std::uintmax_t>::failure(ec.message());
  const auto size = fs::file_size(destination, ec);
  if (ec) return Result<std::uintmax_t>::failure(ec.message());
  return size;
}

Status clear_image_caches() {
  const auto dir = settings::config_dir();
  if (!dir) return Status::failure("No hay directorio de datos");
  for (const char* name : {"covers", "thumbnails"}) {
    std::error_code ec;
    const fs::path cache = *dir / name;
    const auto st = fs::symlink_status(cache, ec);
    if (ec == std::errc::no_such_file_or_directory || !fs::is_directory(st)) continue;
    if (ec) return Status::failure(ec.message());
    fs::directory_iterator it(cache, ec);
    if (ec == std::errc::no_such_file_or_directory) continue;
    if (ec) return Status::failure(ec.message());
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      const fs::path& entry = it->path();
      const std::string file = entry.filename().string();
      const auto dot = file.rfind('.');
      if (dot == std::string::npos || dot == 0 || file.substr(dot + 1) != "rgba") continue;
      std::error_code entry_ec;
      const auto entry_status = fs::symlink_status(entry, entry_ec);
      if (entry_ec == std::errc::no_such_file_or_directory) continue;
      if (entry_ec) return Status::failure(entry_ec.message());
      if (!fs::is_regular_file(entry_status)) continue;
      if (!fs::remove(entry, entry_ec) && entry_ec && entry_ec != std::errc::no_such_file_or_directory) {
        return Status::failure(entry_ec.message());
      }
    }
    if (ec && ec != std::errc::no_such_file_or_directory) return Status::failure(ec.message());
  }
  return Status::ok();
}

}  // namespace melvo::settings_tools
