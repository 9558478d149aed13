#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "app/main_window/main_window_names.h"
#include "app/main_window/window_link.h"
#include "util/status.h"

class QTimer;
class QWindow;

namespace melvo::ui {
class MainWindowHandlers;
}

namespace melvo::test {
class WindowProbe;
}

namespace melvo::app {

// A keyboard shortcut as the window's key bindings compare it: a Qt key
// code and the modifiers that must be held; an ignored modifier is not
// compared.
struct KeyChord {
  int key = 0;
  bool alt = false;
  bool control = false;
  bool shift = false;
  bool meta = false;
  bool ignore_shift = false;
  bool ignore_alt = false;

  QVariantMap to_variant() const;
};

// A song id as the window sends it: QML numbers are doubles, which hold
// every whole number up to 2^53 exactly. Anything that is not such a whole
// number is no song (0), never a rounded or truncated neighbour.
qint64 song_id_value(const QVariant& value);

// The shell's handle on the main window. Everything here runs on the UI
// thread, except `post`, which any thread may call. Once the window is gone
// every operation does nothing and answers with the zero value.
class MainWindow {
 public:
  using Handler = std::function<void(const QVariantList& args)>;

  // Creates the window (hidden) with its own engine.
  static Result<std::unique_ptr<MainWindow>> create();

  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  QQuickWindow* window() const { return window_; }
  QQmlEngine* engine() const { return engine_.get(); }
  ui::MainWindowHandlers* handlers() const;

  // Writes a property the way a QML assignment does (a binding it had is
  // removed). False while the window is gone; an unknown or read-only
  // property, or a value that does not fit, is a broken link (see
  // window_link.h) and answers false too.
  template <typename T, Access A>
  requires(A != Access::read) bool set(Property<T, A> property, const std::type_identity_t<T>& value) {
    return set_value(property, QVariant::fromValue(value));
  }
  // The same for a property of one of the window's UI globals.
  template <Access A, typename V>
  requires(A != Access::read) bool set(GlobalProperty<A> property, const V& value) {
    return set_value(property, QVariant::fromValue(value));
  }
  bool set_chord(Property<QVariant, Access::write> property, const KeyChord& chord);
  // The value the window holds, for members the window writes (what the
  // user typed, moved or scrolled; what the window works out itself). A
  // member only the shell writes has no reader here: its owner keeps it,
  // and a read of one does not compile. T's zero value while the window is
  // gone or the link is broken.
  template <typename T, Access A>
  requires(A != Access::write) T get(Property<T, A> property)
  const { return get_value(property).template value<T>(); }
  // For tables that move values of several types, by name. Only what the
  // window writes is read here too: a read of a member only the shell
  // writes does not compile, and through a name from a table it is a
  // broken link (see window_link.h).
  bool set_value(PropertyName property, const QVariant& value);
  QVariant get_value(PropertyName property) const;
  template <typename T>
  QVariant get_value(Property<T, Access::write>) const = delete;
  // A property of one of the window's UI globals, the same way.
  bool set_value(GlobalPropertyName property, const QVariant& value);
  QVariant get_value(GlobalPropertyName property) const;
  QVariant get_value(GlobalProperty<Access::write>) const = delete;

  // Installs the handler of a callback, replacing the one installed
  // before: on(mw::open_view, [](const QString& view) {…}).
  template <typename... Args, typename F>
  bool on(Callback<Args...> callback, F handler) {
    return connect_callback(callback.name, sizeof...(Args), [handler](const QVariantList& args) {
      invoke_typed<Args...>(handler, args, std::index_sequence_for<Args...>{});
    });
  }

  // Raises a callback, or calls one of the window's own functions, with
  // the given arguments.
  template <typename... Args>
  bool raise(Callback<Args...> callback, const std::type_identity_t<Args>&... args) {
    return invoke(callback.name, {QVariant::fromValue(args)...});
  }
  template <typename... Args>
  bool raise(Function<Args...> function, const std::type_identity_t<Args>&... args) {
    return invoke(function.name, {QVariant::fromValue(args)...});
  }

  // The in-app notice line: a transient notice disappears after 4 s.
  void show_notice(const QString& text, bool auto_hide = false);
  void show_timed_notice(const QString& text) { show_notice(text, true); }

  void focus_search();
  // Opens an https address in the browser; false for any other address.
  bool open_url(const QString& address);

  // Offers contributions through the donation page at `address`: the
  // support button opens it in the browser. An empty address offers none.
  void install_support_page(const QString& address);

  // Runs `task` on the UI thread once the event loop gets to it, if the
  // window still exists then. Safe to call from any thread.
  void post(std::function<void(MainWindow&)> task);

  // A timer that lives as long as the window and runs `tick` on the UI
  // thread every `interval_ms` (once when `repeat` is false).
  QTimer* start_timer(int interval_ms, std::function<void()> tick, bool repeat = true);

  // The window's instance of one of its UI globals.
  QObject* global(Global name) const;

 private:
  // Tests play the window's side through it, by QML name.
  friend class test::WindowProbe;

  MainWindow() = default;

  bool connect_callback(const char* name, std::size_t arguments, Handler handler);
  bool invoke(const char* name, const QVariantList& args);

  template <typename... Args, typename F, std::size_t... I>
  static void invoke_typed(F& handler, const QVariantList& args, std::index_sequence<I...>) {
    handler(argument_value<Args>(args.value(qsizetype(I)))...);
  }
  template <typename T>
  static T argument_value(const QVariant& value) {
    if constexpr (std::is_same_v<T, qint64>) {
      return song_id_value(value);
    } else {
      return value.template value<T>();
    }
  }

  std::unique_ptr<QQmlEngine> engine_;
  QPointer<QQuickWindow> window_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Makes `child` a child window of `parent` for a Wayland compositor. Does
// nothing on any other platform, or while either window is missing.
void set_wayland_parent(QWindow* child, QWindow* parent);

// The one way our own code shows a notice: the Spanish text, as the
// program's messages are written, shown in the interface's language. A
// plain notice stays until replaced; a timed one goes after 4 s.
void show_notice(MainWindow& main, std::string_view spanish);
void show_timed_notice(MainWindow& main, std::string_view spanish);

}  // namespace melvo::app
