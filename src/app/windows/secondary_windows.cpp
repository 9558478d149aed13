#include "app/windows/secondary_windows.h"

#include <QGuiApplication>
#include <QTimer>

#include "app/event_log.h"
#include "app/main_window/main_window.h"
#include "app/settings/preferences.h"
#include "app/windows/compact_window.h"
#include "app/windows/focus_window.h"
#include "app/windows/notice_window.h"
#include "platform/linux/floating/windows.h"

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

  // The focus-mode window, then the playback notice. The focus window is a
  // floating card (transparent, inset) off Wayland.
  if (auto focus = FocusWindow::create()) {
    windows->focus = std::move(focus.value());
    windows->focus->set_interface_size(interface_size);
    write_listed(windows->focus->window(), windows->focus->engine(), fw::floating_surface,
                 !QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
    floating::reset_event_hook(windows->focus->window());
  } else {
    qWarning("focus-mode window: %s", focus.message().c_str());
  }
  if (auto notice = NoticeWindow::create()) {
    windows->notice = std::move(notice.value());
  } else {
    qWarning("playback notice window: %s", notice.message().c_str());
  }

  ctx.secondary_windows = std::move(windows);
}

void sync_secondary_windows(ShellContext& ctx) {
  SecondaryWindows* windows = ctx.secondary_windows.get();
  if (windows == nullptr || ctx.window == nullptr || ctx.window->window() == nullptr) return;
  const bool compact_shown = windows->compact && windows->compact->shown();
  const bool focus_shown = windows->focus && windows->focus->shown();
  if (!compact_shown && !focus_shown) return;
  if (windows->compact) windows->compact->sync_from(*ctx.window);
  if (windows->focus) windows->focus->sync_from(*ctx.window);
}

void wire_secondary_windows(ShellContext& ctx) {
  SecondaryWindows* windows = ctx.secondary_windows.get();
  if (windows == nullptr || ctx.window == nullptr) return;
  if (windows->compact) wire_compact_window(*windows->compact, *ctx.window, ctx.prefs);

  if (windows->focus) wire_focus_window(*windows->focus, *ctx.window);

  windows->sync_timer = std::make_unique<QTimer>();
  windows->sync_timer->setInterval(kSyncIntervalMs);
  QObject::connect(windows->sync_timer.get(), &QTimer::timeout, [&ctx] { sync_secondary_windows(ctx); });
  windows->sync_timer->start();
}

}  // namespace melvo::app
