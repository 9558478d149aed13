#include <algorithm>

#include <QSaveFile>

#include "app/event_log.h"
#include "app/settings/apply.h"
#include "app/settings/background.h"
#include "app/settings/commit.h"
#include "app/settings/handlers.h"
#include "app/settings/notice.h"
#include "app/settings/text_util.h"
#include "locale/translation_table.h"
#include "util/regular_file.h"

namespace melvo::settings {

void choose_theme_mode(const SettingsContext& ctx, const std::string& mode) {
  auto w = ctx.window.lock();
  if (!w) return;
  static constexpr std::array<std::string_view, 7> kModes = {"light",  "dark",    "midnight",     "transparent",
                                                             "system", "classic", "classic-light"};
  if (std::find(kModes.begin(), kModes.end(), mode) == kModes.end()) return;
  Preferences copy = clone_preferences(*ctx.prefs);
  copy.theme_mode = mode;
  copy.classic_theme = mode_is_classic(mode);
  copy.dark = mode_is_dark(mode, w->flag(WindowFlag::system_prefers_dark));
  copy.custom_palette = false;
  if (!save_preferences(copy)) {
    (void)app::log_error_code(app::ErrorCode::preferences_save_failed);
    settings_tools::show_message(*w, "No se pudo aplicar el tema");
    return;
  }
  w->show<Setting::theme_mode>(copy.theme_mode);
  w->show<Setting::classic_theme>(copy.classic_theme);
  w->show<Setting::dark>(copy.dark);
  settings_tools::apply_palette(*w, copy);
  theme_background::apply_to_window(*w, copy);
  *ctx.prefs = std::move(copy);
}

}  // namespace melvo::settings

namespace melvo::navigation {

void toggle_theme(const settings::SettingsContext& ctx) {
  auto w = ctx.window.lock();
  if (!w) return;
  using settings::Setting;
  settings::Preferences& p = *ctx.prefs;
  // The look in force: the mode and classic look the settings state holds,
  // whose dark flag follows the desktop in the system mode, as the
  // window's own does.
  const std::string shown = w->in_force<Setting::theme_mode>();
  const bool dark = !settings::mode_is_dark(shown, w->flag(settings::WindowFlag::system_prefers_dark));
  w->show<Setting::dark>(dark);
  p.dark = dark;
  const bool classic = w->in_force<Setting::classic_theme>();
  p.theme_mode = classic ? (dark ? "classic" : "classic-light") : (dark ? "dark" : "light");
  w->show<Setting::theme_mode>(p.theme_mode);
  theme_background::apply_to_window(*w, p);
  if (!settings::save_preferences(p)) {
    (void)app::log_error_code(app::ErrorCode::preferences_save_failed);
    settings_tools::show_message(*w, "No se pudo guardar el tema");
  }
}

}  // namespace melvo::navigation

namespace melvo::settings_tools {

void save_theme(const settings::SettingsContext& ctx, settings::SettingsWindow& window, const Palette& palette) {
  const bool done = settings::commit_copy(
      ctx, window,
      [&](settings::Preferences& c) {
        c.theme_colors = format_palette(palette);
        c.custom_palette = true;
      },
      "No se pudo guardar el tema", [&](const settings::Preferences& c) { apply_palette(window, c); });
  if (done) show_saved_message(window, "Tema guardado");
}

void save_accent_colours(const settings::SettingsContext& ctx, const std::array<std::string, 5>& texts) {
  auto w = ctx.window.lock();
  if (!w) return;
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) joined += (i ? "," : "") + texts[i];
  const auto palette = parse_palette(joined);
  if (!palette) {
    show_message(*w, "Escribe colores en formato #RRGGBB");
    return;
  }
  save_theme(ctx, *w, *palette);
}

void reset_palette(const settings::SettingsContext& ctx, settings::SettingsWindow& window) {
  const bool done = settings::commit_copy(
      ctx, window, [](settings::Preferences& c) { c.custom_palette = false; },
      "No se pudo restaurar la paleta original", [&](const settings::Preferences& c) { apply_palette(window, c); });
  if (done) show_message(window, "Paleta original aplicada");
}

Result<Palette> read_theme_file(const std::filesystem::path& path) {
  // Only a regular file is read: a named pipe would hold the window.
  auto read = read_regular_file(path, 256);
  if (std::holds_alternative<FileRefusal>(read)) return Result<Palette>::failure("cannot open");
  const std::string& bytes = std::get<std::string>(read);
  if (!settings::text_util::is_valid_utf8(bytes))
    return Result<Palette>::failure(std::string(settings::kNotUtf8Message));
  if (bytes.size() >= 256) return Result<Palette>::failure("Tema demasiado largo");
  std::string_view text = settings::text_util::trim_unicode_space(bytes);
  if (!text.starts_with(kThemeHeader)) return Result<Palette>::failure("Tema no válido");
  text.remove_prefix(kThemeHeader.size());
  auto palette = parse_palette(text);
  if (!palette) return Result<Palette>::failure("Tema no válido");
  return *palette;
}

Status write_theme_file(const std::filesystem::path& path, const Palette& palette) {
  // Written whole beside the chosen file and then put in its place: opening
  // the chosen name itself would wait for ever on a named pipe, and a short
  // write (a full disk) would leave half a theme. Unbuffered, so that short
  // write is seen before the commit.
  const QByteArray text = QByteArray::fromStdString(std::string(kThemeHeader) + format_palette(palette) + "\n");
  QSaveFile out(QString::fromStdString(path.string()));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return Status::failure("cannot create " + path.string());
  if (out.write(text) != text.size() || !out.commit()) {
    out.cancelWriting();
    return Status::failure("cannot write " + path.string());
  }
  return Status::ok();
}

void export_theme(const settings::SettingsContext& ctx, settings::SettingsWindow& window) {
  std::optional<Palette> palette;
  if (ctx.prefs->custom_palette) {
    palette = parse_palette(ctx.prefs->theme_colors);
  } else if (const auto shown = window.list(settings::WindowList::active_palette_colours);
             shown && shown->size() == 5) {
    Palette p{};
    bool ok = true;
    for (std::size_t i = 0; i < 5 && ok; ++i) {
      const auto c = parse_hex_colour((*shown)[i]);
      ok = c.has_value();
      if (ok) p[i] = *c;
    }
    if (ok) palette = p;
  }
  if (!palette || !ctx.dialogs) return;
  // The palette written is the one in force when the user asked.
  ctx.dialogs->save_file(
      std::string(locale::tr("Exportar tema de Melvo")), "melvo.melvotheme",
      settings::with_window(
          ctx.window, [palette = *palette](settings::SettingsWindow& w, const std::filesystem::path& path) {
            show_message(w, write_theme_file(path, palette) ? "Tema exportado" : "No se pudo exportar el tema");
          }));
}

void import_theme(const settings::SettingsContext& ctx, settings::SettingsWindow&) {
  if (!ctx.dialogs) return;
  ctx.dialogs->open_file(
      std::string(locale::tr("Importar tema de Melvo")),
      settings::FileFilter{std::string(locale::tr("Tema Melvo")), {"melvotheme"}}, std::nullopt,
      settings::with_window(ctx.window, [ctx](settings::SettingsWindow& w, const std::filesystem::path& path) {
        const auto palette = read_theme_file(path);
        if (!palette) {
          show_message(w, "El tema no contiene una paleta válida");
          return;
        }
        save_theme(ctx, w, *palette);
      }));
}

}  // namespace melvo::settings_tools
