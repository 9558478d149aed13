#include <algorithm>
#include <cmath>

#include "app/settings/apply.h"
#include "app/settings/commit.h"
#include "app/settings/handlers.h"
#include "app/settings/notice.h"

namespace melvo::settings {
namespace {

using settings_tools::show_message;
using settings_tools::show_saved_message;

template <std::size_t N>
bool is_one_of(const std::string& value, const std::array<std::string_view, N>& allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

}  // namespace

void save_notification_options(const SettingsContext& ctx, const std::string& controls, int duration, float opacity,
                               const std::string& position, bool show_cover, const std::string& mode) {
  auto w = ctx.window.lock();
  if (!w) return;
  const bool valid = is_one_of(controls, kNoticeControls) && std::isfinite(opacity) && duration >= 2 &&
                     duration <= 30 && opacity >= 0.5f && opacity <= 1.0f && is_one_of(position, kNoticePositions) &&
                     is_one_of(mode, kNoticeOrigins);
  if (!valid) {
    apply_to_main_window(*w, *ctx.prefs);
    show_message(*w, "Configuración de avisos no válida");
    return;
  }
  Preferences& p = *ctx.prefs;
  p.notify_controls = controls;
  p.notify_duration = static_cast<std::uint8_t>(duration);
  p.notify_opacity = opacity;
  p.notify_position = position;
  p.notify_show_cover = show_cover;
  p.notify_origin = mode;
  save_preferences_or_report(*w, p);
}

void reset_notifications(const SettingsContext& ctx) {
  auto w = ctx.window.lock();
  if (!w) return;
  const Preferences defaults = default_preferences();
  const bool done = commit_copy(
      ctx, *w,
      [&](Preferences& c) {
        c.notify_track_changes = defaults.notify_track_changes;
        c.notify_controls = defaults.notify_controls;
        c.notify_duration = defaults.notify_duration;
        c.notify_opacity = defaults.notify_opacity;
        c.notify_position = defaults.notify_position;
        c.notify_show_cover = defaults.notify_show_cover;
        c.notify_origin = defaults.notify_origin;
      },
      "No se pudieron restablecer las notificaciones", [&](const Preferences& c) { apply_notice_options(*w, c); });
  if (!done) return;
  w->raise(WindowSignal::refresh_notice_title);
  show_message(*w, "Notificaciones restablecidas");
}

void toggle_track_notices(const SettingsContext& ctx) {
  auto w = ctx.window.lock();
  if (!w) return;
  const bool was_on = w->in_force<Setting::notify_track_changes>();
  w->show<Setting::notify_track_changes>(!was_on);
  if (was_on) w->raise(WindowSignal::close_notice);
  ctx.prefs->notify_track_changes = !was_on;
  save_preferences_or_report(*w, *ctx.prefs);
}

void set_folder_tree(const SettingsContext& ctx, bool shown) {
  auto w = ctx.window.lock();
  if (!w) return;
  ctx.prefs->catalog_folder_tree = shown;
  save_preferences_or_report(*w, *ctx.prefs);
  if (ctx.catalog) ctx.catalog->show_folder_tree(shown);
}

void set_interface_size(const SettingsContext& ctx, int percent) {
  auto w = ctx.window.lock();
  if (!w) return;
  const int size = std::clamp(percent, 80, 150);
  if (size == ctx.prefs->interface_size) return;
  const bool done = commit_copy(
      ctx, *w, [&](Preferences& c) { c.interface_size = static_cast<std::uint16_t>(size); },
      "No se pudo guardar el tamaño de interfaz", [](const Preferences&) {});
  if (!done) return;
  show_saved_message(*w, "Tamaño de interfaz guardado");
  w->show<Setting::interface_size>(size);
  // The song list keeps its place and selection: its rows grow or shrink
  // under the row at its top, which stays there.
  for (auto offset : {WindowReal::queue_scroll, WindowReal::settings_search_scroll}) {
    w->set_real(offset, 0.0);
  }
  w->set_secondary_interface_size(size);
}

void set_catalog_view(const SettingsContext& ctx, const std::string& display, const std::string& sort) {
  auto w = ctx.window.lock();
  if (!w) return;
  if (!is_one_of(display, kCatalogDisplays) || !is_one_of(sort, kCatalogSorts)) return;
  w->show<Setting::catalog_display>(display);
  w->show<Setting::catalog_sort>(sort);
  ctx.prefs->catalog_display = display;
  ctx.prefs->catalog_sort = sort;
  save_preferences_or_report(*w, *ctx.prefs);
  if (ctx.catalog) ctx.catalog->reload_view(0);
}

void toggle_focus_mode(const SettingsContext& ctx) {
  auto w = ctx.window.lock();
  if (!w) return;
  const bool was_on = w->in_force<Setting::focus_mode>();
  if (w->secondary_windows_exist()) {
    w->show<Setting::focus_mode>(!was_on);
    if (was_on) {
      w->hide_focus_window();
    } else {
      w->show_focus_window();
    }
  }
  ctx.prefs->focus_mode = !was_on;
  save_preferences_or_report(*w, *ctx.prefs);
}

}  // namespace melvo::settings

namespace melvo::settings_tools {

void set_track_mixing(const settings::SettingsContext& ctx, bool on, int seconds) {
  auto w = ctx.window.lock();
  if (!w) return;
  const auto s = static_cast<std::uint8_t>(std::clamp(seconds, 0, 15));
  if (ctx.prefs->mix_tracks == on && ctx.prefs->mix_seconds == s) return;
  settings::commit_copy(
      ctx, *w,
      [&](settings::Preferences& c) {
        c.mix_tracks = on;
        c.mix_seconds = s;
      },
      "No se pudo guardar la mezcla de pistas",
      [&](const settings::Preferences&) {
        w->show<settings::Setting::mix_tracks>(on);
        w->show<settings::Setting::mix_seconds>(s);
      });
}

}  // namespace melvo::settings_tools
