#include "app/windows/own_engine_window.h"

#include <QPointer>

#include "app/main_window/main_window.h"
#include "app/main_window/window_link.h"

namespace melvo::app {
namespace {

// The look's members, by the same QML names in every such window.
inline constexpr Property<bool, Access::write> dark_mode{"dark_mode"};
inline constexpr Property<bool, Access::write> classic_look{"classic_look"};

}  // namespace

OwnEngineWindow::OwnEngineWindow(WindowInstance instance) : instance_(std::move(instance)) {}

OwnEngineWindow::~OwnEngineWindow() = default;

void OwnEngineWindow::set_interface_size(int percent) {
  if (window() == nullptr) return;
  QMetaObject::invokeMethod(window(), "set_interface_size", Q_ARG(int, percent));
}

void OwnEngineWindow::copy_look(const MainWindow& main) {
  write(dark_mode, main.get_value(mw::dark));
  write(classic_look, main.get_value(mw::classic_theme));
  set_interface_size(main.get_value(mw::theme::interface_scale_percent).toInt());
}

bool OwnEngineWindow::write(PropertyName property, const QVariant& value) {
  return write_listed(window(), engine(), property, value);
}

QVariant OwnEngineWindow::read(PropertyName property) const { return read_listed(window(), engine(), property); }

// The windows outlive every handler here (all live until shutdown); the
// main window may go first, so it is checked.
void forward_to_main(QQuickWindow* window, const char* signal, MainWindow& main, Callback<> callback,
                     std::function<bool()> allowed) {
  const QPointer<QQuickWindow> main_alive(main.window());
  MainWindow* main_ptr = &main;
  connect_listed_signal(window, signal, 0,
                        [main_ptr, main_alive, callback, allowed = std::move(allowed)](const QVariantList&) {
                          if (main_alive && (!allowed || allowed())) main_ptr->raise(callback);
                        });
}

void forward_to_main(QQuickWindow* window, const char* signal, MainWindow& main, Callback<double> callback) {
  const QPointer<QQuickWindow> main_alive(main.window());
  MainWindow* main_ptr = &main;
  connect_listed_signal(window, signal, 1, [main_ptr, main_alive, callback](const QVariantList& args) {
    if (main_alive) main_ptr->raise(callback, args.value(0).toDouble());
  });
}

}  // namespace melvo::app
