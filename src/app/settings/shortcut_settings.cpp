#include <QCoreApplication>
#include <QTimer>

#include <optional>
#include <utility>

#include "app/event_log.h"
#include "app/settings/apply.h"
#include "app/settings/handlers.h"
#include "app/settings/notice.h"
#include "app/settings/text_util.h"

namespace melvo::settings {
namespace {

using settings_tools::show_message;
using settings_tools::show_saved_message;

constexpr std::string_view kRejected = "No se guardaron los atajos: el escritorio rechazó o canceló el registro";

// Nothing is stored, and the stored shortcuts come back into the fields and
// everything that names them (the player bar's tooltips): a refused chord
// left in place would be shown as the key in force while the old one acts.
void refuse_local(const SettingsContext& ctx, SettingsWindow& w, std::string_view message) {
  apply_local_shortcuts(w, *ctx.prefs);
  show_message(w, message);
}

// Ends the wait for the hotkey service: hands out the waiting request, if
// any, and stops its time-out.
std::optional<Preferences> take_pending(const SettingsContext& ctx) {
  delete ctx.pending->timeout.data();
  return std::exchange(ctx.pending->record, std::nullopt);
}

// Drops a waiting request that will never be answered, as a refusal.
void drop_pending(const SettingsContext& ctx, SettingsWindow& w) {
  if (!take_pending(ctx)) return;
  apply_to_main_window(w, *ctx.prefs);
  show_message(w, kRejected);
}

void arm_pending_timeout(const SettingsContext& ctx) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  auto* timer = new QTimer(app);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, timer, [ctx, timer] {
    // The time-out ends the wait by itself; its timer goes once this returns.
    ctx.pending->timeout = nullptr;
    timer->deleteLater();
    ++ctx.pending->abandoned;
    if (auto w = ctx.window.lock()) {
      drop_pending(ctx, *w);
    } else {
      ctx.pending->record.reset();
    }
  });
  ctx.pending->timeout = timer;
  timer->start(ctx.pending->timeout_ms);
}

}  // namespace

void save_preferences_or_report(SettingsWindow& window, const Preferences& prefs) {
  if (save_preferences(prefs)) return;
  (void)app::log_error_code(app::ErrorCode::preferences_save_failed);
  show_message(window, "No se pudieron guardar las preferencias");
}

void save_local_shortcuts(const SettingsContext& ctx, const std::array<std::string, 7>& texts) {
  auto w = ctx.window.lock();
  if (!w) return;
  std::array<std::string, 7> trimmed;
  std::vector<KeyBinding> accepted;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    trimmed[i] = std::string(text_util::trim_unicode_space(texts[i]));
    const auto binding = parse_key_binding(trimmed[i]);
    // A blank shortcut would leave the action without a key.
    if (!binding || trimmed[i].empty()) {
      return refuse_local(ctx, *w, "Atajo no válido. Usa una tecla o modificador+tecla (por ejemplo Control+P).");
    }
    for (const auto& earlier : accepted) {
      if (earlier == *binding) return refuse_local(ctx, *w, "Un atajo está asignado a más de una acción");
    }
    if (is_library_navigation_shortcut(trimmed[i])) {
      return refuse_local(ctx, *w, "Ese atajo está reservado para navegar por la biblioteca");
    }
    if (is_interface_size_shortcut(*binding)) {
      return refuse_local(ctx, *w, "Ese atajo está reservado para cambiar el tamaño de la interfaz");
    }
    accepted.push_back(*binding);
  }
  for (const auto& text : trimmed) {
    for (const auto& slot : global_shortcut_slots()) {
      if (same_shortcut(text, (*ctx.prefs).*slot.field)) {
        return refuse_local(ctx, *w, "Un atajo local coincide con uno global");
      }
    }
  }
  Preferences& prefs = *ctx.prefs;
  const auto& shortcut_slots = local_shortcut_slots();
  for (std::size_t i = 0; i < shortcut_slots.size(); ++i) prefs.*shortcut_slots[i].field = trimmed[i];
  // Every text passed its checks, so each is shown and bound as stored.
  apply_local_shortcuts(*w, prefs);
  if (!save_preferences(prefs)) {
    (void)app::log_error_code(app::ErrorCode::preferences_save_failed);
    show_message(*w, "No se pudieron guardar los atajos");
    return;
  }
  show_saved_message(*w, "Atajos guardados");
}

void save_global_shortcuts(const SettingsContext& ctx, const std::array<std::string, 6>& texts, bool enabled) {
  auto w = ctx.window.lock();
  if (!w) return;
  // Every refusal puts the stored shortcuts back on the page, so the switch
  // and the texts show what is registered and saved.
  if (ctx.pending->record || ctx.pending->abandoned > 0 || ctx.pending->restoring > 0) {
    apply_to_main_window(*w, *ctx.prefs);
    show_message(*w, "Hay una solicitud de atajos pendiente; responde al diálogo del escritorio");
    return;
  }
  std::array<std::string, 6> trimmed;
  bool valid = true;
  for (std::size_t i = 0; i < texts.size() && valid; ++i) {
    trimmed[i] = std::string(text_util::trim_unicode_space(texts[i]));
    valid = parse_shortcut(trimmed[i]).has_value();
    for (std::size_t j = 0; j < i && valid; ++j) valid = !same_shortcut(trimmed[i], trimmed[j]);
  }
  if (!valid) {
    apply_to_main_window(*w, *ctx.prefs);
    show_message(*w, "Atajos globales inválidos o repetidos");
    return;
  }
  for (const auto& text : trimmed) {
    for (const auto& slot : local_shortcut_slots()) {
      if (same_shortcut(text, (*ctx.prefs).*slot.field)) {
        apply_to_main_window(*w, *ctx.prefs);
        show_message(*w, "Un atajo global coincide con uno local");
        return;
      }
    }
  }
  const Preferences old = clone_preferences(*ctx.prefs);
  Preferences next = clone_preferences(old);
  for (std::size_t i = 0; i < trimmed.size(); ++i) next.*global_shortcut_slots()[i].field = trimmed[i];
  next.global_shortcuts_enabled = enabled;

  if (!ctx.hotkeys) {
    if (enabled) {
      apply_to_main_window(*w, old);
      show_message(*w, "Los atajos globales no están disponibles en este escritorio");
      return;
    }
    if (!save_preferences(next)) {
      apply_to_main_window(*w, old);
      show_message(*w, "No se pudieron guardar los atajos globales");
      return;
    }
    *ctx.prefs = next;
    apply_to_main_window(*w, next);
    show_message(*w, "Atajos globales desactivados");
    return;
  }
  const GlobalShortcutSettings request = global_shortcut_settings(next);
  ctx.pending->record = std::move(next);
  if (ctx.hotkeys->send(request)) {
    arm_pending_timeout(ctx);
    show_message(*w, "Esperando confirmación del escritorio para los atajos…");
  } else {
    ctx.pending->record.reset();
    apply_to_main_window(*w, *ctx.prefs);
    show_message(*w, "No se pudo contactar al adaptador de atajos");
  }
}

void apply_global_shortcut_result(const SettingsContext& ctx, bool accepted) {
  auto w = ctx.window.lock();
  if (!w) return;
  if (ctx.pending->abandoned > 0) {
    --ctx.pending->abandoned;
    // The desktop took shortcuts that were never stored: put the stored
    // ones back, so what it holds is what the preferences say.
    if (accepted && ctx.hotkeys && ctx.hotkeys->send(global_shortcut_settings(*ctx.prefs))) ++ctx.pending->restoring;
    return;
  }
  if (ctx.pending->restoring > 0) {
    --ctx.pending->restoring;
    if (!accepted) show_message(*w, "No se pudieron restaurar los atajos anteriores");
    return;
  }
  std::optional<Preferences> pending = take_pending(ctx);
  if (!pending) {
    if (!accepted) show_message(*w, "No se pudieron restaurar los atajos anteriores");
    return;
  }
  if (!accepted) {
    apply_to_main_window(*w, *ctx.prefs);
    show_message(*w, kRejected);
    return;
  }
  // Only the global shortcuts come from the request: other settings may
  // have changed while it waited.
  Preferences merged = clone_preferences(*ctx.prefs);
  for (const auto& slot : global_shortcut_slots()) merged.*slot.field = (*pending).*slot.field;
  merged.global_shortcuts_enabled = pending->global_shortcuts_enabled;
  if (save_preferences(merged)) {
    *ctx.prefs = std::move(merged);
    apply_to_main_window(*w, *ctx.prefs);
    show_saved_message(*w, "Atajos globales confirmados por el escritorio y guardados");
    return;
  }
  if (ctx.hotkeys) (void)ctx.hotkeys->send(global_shortcut_settings(*ctx.prefs));
  apply_to_main_window(*w, *ctx.prefs);
  show_message(*w, "No se pudieron guardar los atajos; se solicitó restaurar los anteriores");
}

void global_shortcut_channel_closed(const SettingsContext& ctx) {
  // No answer comes any more.
  ctx.pending->abandoned = 0;
  ctx.pending->restoring = 0;
  if (auto w = ctx.window.lock()) drop_pending(ctx, *w);
}

void restore_local_shortcuts(const SettingsContext& ctx) {
  auto w = ctx.window.lock();
  if (!w) return;
  const Preferences defaults = default_preferences();
  for (const auto& slot : local_shortcut_slots()) (*ctx.prefs).*slot.field = defaults.*slot.field;
  // Only the shortcuts inside the player change: global chords held unsaved
  // on the page stay as they are.
  apply_local_shortcuts(*w, *ctx.prefs);
  save_preferences_or_report(*w, *ctx.prefs);
}

}  // namespace melvo::settings
