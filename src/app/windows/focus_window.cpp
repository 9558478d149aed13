#include "app/windows/focus_window.h"

#include <QImage>

#include "app/main_window/main_window.h"
#include "platform/linux/window/ewmh.h"

namespace melvo::app {
namespace {

bool has_picture(const QImage& image) { return !image.isNull() && !image.size().isEmpty(); }

}  // namespace

FocusWindow::FocusWindow() : OwnEngineWindow(&make_instance, "focus-mode window") {}

Result<WindowInstance> FocusWindow::make_instance() {
  auto instance = create_window(QStringLiteral("focus_mode/FocusModeWindow.qml"));
  if (instance) instance->window->create();
  return instance;
}

std::unique_ptr<FocusWindow> FocusWindow::deferred() { return std::unique_ptr<FocusWindow>(new FocusWindow()); }

Result<std::unique_ptr<FocusWindow>> FocusWindow::create() { return made_now(deferred()); }

bool FocusWindow::shown() const { return window() != nullptr && window()->isVisible(); }

void FocusWindow::sync_from(const MainWindow& main, const ShownPlayer& player, const ActiveSettings& settings,
                            const Appearance& appearance) {
  if (window() == nullptr || main.window() == nullptr) return;
  // On Wayland the focus window follows the main window's toplevel.
  set_wayland_parent(window(), main.window());
#define MELVO_FOCUS_COPY(name, main_name) write(fw::name, QVariant::fromValue(player.main_name));
  MELVO_FOCUS_WINDOW_FORWARDED(MELVO_FOCUS_COPY)
#undef MELVO_FOCUS_COPY
  write(fw::has_cover, has_picture(player.cover_backdrop));
  copy_look(main, settings, appearance);
  // A seek drag in progress owns the position.
  if (!seeking()) write(fw::position_seconds, player.position_seconds);
}

bool FocusWindow::seeking() const { return read(fw::seeking).toBool(); }

void FocusWindow::show(const MainWindow& main, const ShownPlayer& player, const ActiveSettings& settings,
                       const Appearance& appearance) {
  if (!make()) return;
  sync_from(main, player, settings, appearance);
  window()->show();
  window()->raise();
  surfaces::spawn_skip_taskbar(*window());
}

void FocusWindow::hide() {
  if (window() == nullptr) return;
  window()->hide();
  write(fw::cover_image, QVariant::fromValue(QImage()));
  write(fw::backdrop_image, QVariant::fromValue(QImage()));
  write(fw::has_cover, false);
}

void wire_focus_window(FocusWindow& focus, MainWindow& main, std::function<ActiveSettings()> settings) {
  if (main.window() == nullptr) return;
  // The focus window outlives every handler here; the main window may go
  // first, so it is checked.
  const QPointer<QQuickWindow> main_alive(main.window());
  MainWindow* main_ptr = &main;
  FocusWindow* focus_ptr = &focus;
  // The window's controls, once it is made (on its first show).
  focus.when_made([main_ptr, main_alive, focus_ptr, settings = std::move(settings)](QQuickWindow& made) {
    QQuickWindow* window = &made;
    forward_transport_to_main(window, *main_ptr);
    const auto leave_focus_mode = [main_ptr, main_alive, settings] {
      if (main_alive && settings && settings().focus_mode_active) main_ptr->raise(mw::toggle_focus_mode);
    };
    on_signal(window, fw::exit_clicked, leave_focus_mode);
    on_signal(window, fw::close_requested, [focus_ptr, leave_focus_mode] {
      focus_ptr->hide();
      leave_focus_mode();
    });
  });
}

}  // namespace melvo::app
