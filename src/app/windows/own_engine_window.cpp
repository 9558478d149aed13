#include "app/windows/own_engine_window.h"

#include <QPointer>

#include "app/main_window/main_window.h"
#include "app/main_window/window_link.h"
#include "app/windows/interface_font.h"
#include "app/windows/secondary_window_names.h"

namespace melvo::app {

OwnEngineWindow::OwnEngineWindow(std::function<Result<WindowInstance>()> maker, std::string what)
    : maker_(std::move(maker)), what_(std::move(what)) {}

OwnEngineWindow::~OwnEngineWindow() = default;

bool OwnEngineWindow::make() {
  if (window() != nullptr) return true;
  if (!maker_ || !failure_.empty()) return false;
  Result<WindowInstance> made = maker_();
  if (!made || made->window == nullptr) {
    failure_ = made ? std::string("no window") : made.message();
    qWarning("%s: %s", what_.c_str(), failure_.c_str());
    return false;
  }
  instance_ = std::move(made.value());
  maker_ = nullptr;
  // A hook may add another; each runs once.
  for (std::size_t i = 0; i < made_hooks_.size(); ++i) {
    auto hook = std::move(made_hooks_[i]);
    hook(*window());
  }
  made_hooks_.clear();
  if (interface_size_) set_interface_size(*interface_size_);
  return true;
}

void OwnEngineWindow::when_made(std::function<void(QQuickWindow&)> hook) {
  if (window() != nullptr) {
    hook(*window());
  } else if (maker_) {
    made_hooks_.push_back(std::move(hook));
  }
}

void OwnEngineWindow::set_interface_size(int percent) {
  interface_size_ = percent;
  if (window() == nullptr) return;
  const QMetaMethod function = find_method(window(), look::set_interface_size.name, false);
  if (!function.isValid() || function.parameterCount() != 1 ||
      !function.invoke(window(), Qt::DirectConnection, Q_ARG(int, percent))) {
    report_broken_link(look::set_interface_size.name, "is not a function of the window taking one number");
  }
}

void OwnEngineWindow::copy_look(const MainWindow& main, const ActiveSettings& settings, const Appearance& appearance) {
  write(look::dark_mode, main.get(mw::dark));
  write(look::classic_look, settings.classic_theme);
  set_interface_size(appearance.interface_scale_percent);
  if (window() != nullptr) follow_interface_font(*window(), settings.font_family_label);
}

bool OwnEngineWindow::write(PropertyName property, const QVariant& value) {
  return write_listed(window(), engine(), property, value);
}

QVariant OwnEngineWindow::read(PropertyName property) const { return read_listed(window(), engine(), property); }

// The windows outlive every handler here (all live until shutdown); the
// main window may go first, so it is checked.
void forward_to_main(QQuickWindow* window, Callback<> signal, MainWindow& main, Callback<> callback,
                     std::function<bool()> allowed) {
  const QPointer<QQuickWindow> main_alive(main.window());
  MainWindow* main_ptr = &main;
  on_signal(window, signal, [main_ptr, main_alive, callback, allowed = std::move(allowed)] {
    if (main_alive && (!allowed || allowed())) main_ptr->raise(callback);
  });
}

void forward_to_main(QQuickWindow* window, Callback<double> signal, MainWindow& main, Callback<double> callback) {
  const QPointer<QQuickWindow> main_alive(main.window());
  MainWindow* main_ptr = &main;
  on_signal(window, signal, [main_ptr, main_alive, callback](double value) {
    if (main_alive) main_ptr->raise(callback, value);
  });
}

void forward_transport_to_main(QQuickWindow* window, MainWindow& main) {
  forward_to_main(window, transport::play_pause_clicked, main, mw::play_pause_plain);
  forward_to_main(window, transport::previous_clicked, main, mw::start_stored_track);
  forward_to_main(window, transport::next_clicked, main, mw::play_random);
  forward_to_main(window, transport::shuffle_clicked, main, mw::toggle_shuffle);
  forward_to_main(window, transport::seek_requested, main, mw::seek);
}

}  // namespace melvo::app
