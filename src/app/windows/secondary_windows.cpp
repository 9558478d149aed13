#include "app/windows/secondary_windows.h"

#include <QTimer>

#include "app/event_log.h"
#include "app/main_window/main_window.h"
#include "app/settings/preferences.h"
#include "app/windows/compact_window.h"

namespace melvo::app {
namespace {

constexpr int kSyncIntervalMs = 500;

}  // namespace

SecondaryWindows::SecondaryWindows() = default;
SecondaryWindows::~SecondaryWindows() = default;

void SecondaryWindows::close_compact() {
  if (compact) compact->close();
}

void create_secondary_windows(ShellContext& ctx) {
  auto windows = std::make_shared<SecondaryWindows>();
  const int interface_size = ctx.prefs ? ctx.prefs->interface_size : 100;

  // The compact player. Off Wayland it is always drawn as a floating
  // surface (transparent window, inset rounded card).
  if (auto compact = CompactWindow::create()) {
    windows->compact = std::move(compact.value());
    windows->compact->set_interface_size(interface_size);
  } else {
    qWarning("compact player window: %s", compact.message().c_str());
  }

  // ---- The focus-mode window is made here, after the compact player,
  // then the playback notice window. ----

  ctx.secondary_windows = std::move(windows);
}

void sync_secondary_windows(ShellContext& ctx) {
  SecondaryWindows* windows = ctx.secondary_windows.get();
  if (windows == nullptr || ctx.window == nullptr || ctx.window->window() == nullptr) return;
  const bool compact_shown = windows->compact && windows->compact->shown();
  // ---- A shown focus-mode window also asks for the copy. ----
  const bool any_shown = compact_shown;
  if (!any_shown) return;
  if (windows->compact) windows->compact->sync_from(*ctx.window);
  // ---- The focus-mode window takes its copy here. ----
}

void wire_secondary_windows(ShellContext& ctx) {
  SecondaryWindows* windows = ctx.secondary_windows.get();
  if (windows == nullptr || ctx.window == nullptr) return;
  if (windows->compact) wire_compact_window(*windows->compact, *ctx.window, ctx.prefs);

  // ---- The focus-mode window's controls are wired here. ----

  windows->sync_timer = std::make_unique<QTimer>();
  windows->sync_timer->setInterval(kSyncIntervalMs);
  QObject::connect(windows->sync_timer.get(), &QTimer::timeout, [&ctx] { sync_secondary_windows(ctx); });
  windows->sync_timer->start();
}

}  // namespace melvo::app
