#include "app/events/shortcut_events.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>

#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include "app/main_window/main_window.h"
#include "app/playback/controller.h"
#include "app/shell/context.h"
#include "app/shell/now_playing_state.h"
#include "app/window_factory.h"
#include "locale/format.h"
#include "locale/translation_table.h"
#include "platform/linux/window/activation.h"
#include "platform/linux/window/ewmh.h"
#include "vocab/catalog_keys.h"

namespace melvo::events {
namespace {

using hotkeys::GlobalShortcutAction;
namespace ev = hotkeys::hotkey_event;

// Raises the main window with the X time of the key press once the event
// loop gets to it, so the window manager sees the proof of a user action.
void raise_main_window_x11(QQuickWindow* window, std::uint32_t timestamp) {
  QTimer::singleShot(0, window, [w = QPointer<QQuickWindow>(window), timestamp] {
    if (w) surfaces::spawn_activate_x11(*w, timestamp);
  });
}

// What the desktop put in force, worded in the interface's language; the
// desktop's own trigger descriptions stay as they came.
QString bound_summary(const std::array<std::string, hotkeys::kActionCount>& triggers) {
  std::string parts;
  for (std::size_t i = 0; i < hotkeys::kActionCount; ++i) {
    if (i > 0) parts += " · ";
    parts += locale::fill_placeholders(
        "{}: {}", {locale::tr(hotkeys::action_description(static_cast<GlobalShortcutAction>(i))), triggers[i]});
  }
  return locale::tr_format_q("Asignaciones del escritorio: {}", {parts});
}

// What the portal's line last said, kept in Spanish (a status line) or as
// the desktop's triggers, so that a language switch words it again.
struct PortalLine {
  std::optional<std::string> status;
  std::optional<std::array<std::string, hotkeys::kActionCount>> bound;
  bool english = false;

  QString worded() const { return bound ? bound_summary(*bound) : locale::tr_q(status.value_or("")); }
  void show(app::MainWindow& w) {
    english = locale::english();
    w.set(mw::global_shortcuts_portal_text, worded());
  }
};

void handle_event(app::ShellContext& ctx, app::MainWindow& w, const hotkeys::HotkeyEvent& event, PortalLine& line) {
  // While a chord is captured the shortcuts act on nothing: the desktop's
  // portal keeps its keys, and a press may have come before the grabs
  // were let go.
  if (const auto* e = std::get_if<ev::Activated>(&event)) {
    if (!ctx.global_shortcuts_held) handle_shortcut_action(ctx, w, e->action, std::nullopt, e->timestamp);
  } else if (const auto* t = std::get_if<ev::ActivatedWithToken>(&event)) {
    if (!ctx.global_shortcuts_held) handle_shortcut_action(ctx, w, t->action, t->activation_token, std::nullopt);
  } else if (std::holds_alternative<ev::BindFailed>(event)) {
    show_notice(w,
                "No se pudieron activar todos los atajos globales; revisa conflictos o la autorización del escritorio");
  } else if (const auto* a = std::get_if<ev::Applied>(&event)) {
    w.raise(mw::global_shortcuts_answer, a->ok);
  } else if (const auto* v = std::get_if<ev::Availability>(&event)) {
    w.set(mw::global_shortcuts_available, v->available);
    if (!v->available) show_notice(w, "El escritorio no ofrece el portal de atajos globales");
  } else if (const auto* st = std::get_if<ev::Status>(&event)) {
    // Our own status lines come in Spanish from the service's thread and are
    // translated here, on the thread that speaks the interface's language;
    // the desktop's own words (its trigger names) are in no table and stay
    // as they came.
    line.status = st->text;
    line.bound.reset();
    line.show(w);
  } else if (const auto* b = std::get_if<ev::Bound>(&event)) {
    line.bound = b->triggers;
    line.status.reset();
    line.show(w);
  }
}

}  // namespace

void handle_shortcut_action(app::ShellContext& ctx, app::MainWindow& w, GlobalShortcutAction action,
                            const std::optional<std::string>& activation_token,
                            std::optional<std::uint32_t> timestamp) {
  const bool has_token = activation_token && !activation_token->empty();
  switch (action) {
    case GlobalShortcutAction::previous:
      if (ctx.controller) ctx.controller->previous();
      break;
    case GlobalShortcutAction::play_pause:
      // Away from the window the user sees nothing else: the pause or
      // resume is announced.
      w.raise(mw::play_pause_from_shortcut);
      break;
    case GlobalShortcutAction::next:
      if (ctx.controller) ctx.controller->play_next(false);
      break;
    case GlobalShortcutAction::search:
      app::present_window(w.window());
      w.raise(mw::open_view, catalog::ViewKey::Songs);
      w.focus_search();
      if (w.window() != nullptr) {
        if (timestamp) {
          raise_main_window_x11(w.window(), *timestamp);
        } else if (!has_token && hotkeys::is_wayland_session()) {
          // No proof of a user action to pass on: ask for attention instead.
          request_main_window_attention(*w.window());
        }
      }
      break;
    case GlobalShortcutAction::mini_player:
      w.raise(mw::show_compact_player);
      break;
    case GlobalShortcutAction::track_notice:
      if (app::shown_player(ctx).now_playing_title.isEmpty()) {
        show_notice(w, "No hay ninguna canción en reproducción");
      } else {
        w.raise(mw::notify_track, false);
      }
      break;
  }
  if (has_token && (action == GlobalShortcutAction::search || action == GlobalShortcutAction::mini_player)) {
    w.raise(mw::activate_with_token, QString::fromStdString(*activation_token),
            action == GlobalShortcutAction::mini_player);
  }
}

ShortcutDrain make_shortcut_drain(app::ShellContext& ctx) {
  if (!ctx.hotkeys) return {};
  return [&ctx, ended = false, line = PortalLine{}](app::MainWindow* w) mutable {
    if (w == nullptr) return;
    // The line follows the interface's language, also once the service ended.
    if ((line.status || line.bound) && line.english != locale::english()) line.show(*w);
    if (!ctx.hotkeys || ended) return;
    hotkeys::HotkeyEvent event;
    for (;;) {
      // A deadline already past: take what waits, and tell an empty channel
      // from one whose service has ended.
      const RecvStatus got = ctx.hotkeys->events.recv_until(event, std::chrono::steady_clock::time_point::min());
      if (got == RecvStatus::Timeout) return;
      if (got == RecvStatus::Disconnected) break;
      handle_event(ctx, *w, event, line);
    }
    // Nobody grabs or binds any more, and nobody will answer a waiting
    // change.
    ended = true;
    w->set(mw::global_shortcuts_available, false);
    if (ctx.hotkeys_closed) ctx.hotkeys_closed();
  };
}

}  // namespace melvo::events
