#include "app/main_window/main_window.h"

#include <cctype>

#include <QGuiApplication>
#include <QImage>
#include <QJSValue>
#include <QMetaMethod>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQmlProperty>
#include <QSurfaceFormat>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "app/window_factory.h"
#include "main/main_window_handlers.h"

namespace melvo::app {
namespace {

QByteArray to_bytes(std::string_view text) { return QByteArray(text.data(), qsizetype(text.size())); }

// The window's signal or function of that name; an invalid method when
// there is none.
QMetaMethod find_method(const QObject* object, std::string_view name, bool signals_only) {
  const QMetaObject* meta = object->metaObject();
  const QByteArray wanted = to_bytes(name);
  for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
    QMetaMethod method = meta->method(i);
    if (method.name() != wanted) continue;
    if (signals_only && method.methodType() != QMetaMethod::Signal) continue;
    return method;
  }
  return {};
}

// A QML `var` argument arrives as a QVariant, JS arrays and objects as
// QJSValue; both reach the shell as plain QVariants.
QVariant plain(QVariant value) {
  if (value.metaType() == QMetaType::fromType<QJSValue>()) return value.value<QJSValue>().toVariant();
  return value;
}

// Receives one signal of the window and hands its arguments, as
// QVariants, to the installed handler.
class CallbackRelay : public QObject {
 public:
  CallbackRelay(QObject* sender, const QMetaMethod& signal, MainWindow::Callback handler)
      : QObject(sender), signal_(signal), handler_(std::move(handler)) {
    setObjectName(QString::fromLatin1(signal.name()));
    QMetaObject::connect(sender, signal.methodIndex(), this, QObject::staticMetaObject.methodCount(),
                         Qt::DirectConnection);
  }

  void replace(MainWindow::Callback handler) { handler_ = std::move(handler); }

  int qt_metacall(QMetaObject::Call call, int id, void** argv) override {
    id = QObject::qt_metacall(call, id, argv);
    if (id < 0 || call != QMetaObject::InvokeMetaMethod) return id;
    if (id == 0) relay(argv);
    return -1;
  }

 private:
  void relay(void** argv) {
    QVariantList args;
    for (int i = 0; i < signal_.parameterCount(); ++i) {
      const QMetaType type = signal_.parameterMetaType(i);
      if (type == QMetaType::fromType<QVariant>()) {
        args.append(plain(*static_cast<const QVariant*>(argv[i + 1])));
      } else {
        args.append(QVariant(type, argv[i + 1]));
      }
    }
    // A copy, so a handler that replaces itself keeps running safely.
    auto handler = handler_;
    if (handler) handler(args);
  }

  QMetaMethod signal_;
  MainWindow::Callback handler_;
};

}  // namespace

QVariantMap KeyChord::to_variant() const {
  return {{QStringLiteral("key"), key},
          {QStringLiteral("alt"), alt},
          {QStringLiteral("control"), control},
          {QStringLiteral("shift"), shift},
          {QStringLiteral("meta"), meta},
          {QStringLiteral("ignore_shift"), ignore_shift},
          {QStringLiteral("ignore_alt"), ignore_alt}};
}

Result<std::unique_ptr<MainWindow>> MainWindow::create() {
  auto instance = create_window(QStringLiteral("main/MainWindow.qml"));
  if (!instance) return instance.status();
  // The window draws its own frame, with rounded transparent corners.
  QQuickWindow* window = instance->window.get();
  window->setFlags(Qt::Window | Qt::FramelessWindowHint);
  QSurfaceFormat format = window->requestedFormat();
  format.setAlphaBufferSize(8);
  window->setFormat(format);
  std::unique_ptr<MainWindow> main(new MainWindow());
  main->engine_ = std::move(instance->engine);
  main->window_ = instance->window.release();
  return main;
}

MainWindow::~MainWindow() {
  *alive_ = false;
  delete window_.data();
  engine_.reset();
}

ui::MainWindowHandlers* MainWindow::handlers() const {
  if (!window_) return nullptr;
  return qobject_cast<ui::MainWindowHandlers*>(window_->property("handlers").value<QObject*>());
}

bool MainWindow::set(std::string_view property, const QVariant& value) {
  if (!window_) return false;
  QQmlProperty target(window_.data(), QString::fromUtf8(to_bytes(property)), engine_.get());
  return target.isValid() && target.isWritable() && target.write(value);
}

bool MainWindow::set_chord(std::string_view property, const KeyChord& chord) {
  return set(property, chord.to_variant());
}

QVariant MainWindow::get(std::string_view property) const {
  if (!window_) return {};
  QQmlProperty source(window_.data(), QString::fromUtf8(to_bytes(property)), engine_.get());
  return source.isValid() ? plain(source.read()) : QVariant();
}

bool MainWindow::connect_callback(std::string_view name, Callback handler) {
  if (!window_) return false;
  const QMetaMethod signal = find_method(window_.data(), name, true);
  if (!signal.isValid()) return false;
  const QString relay_name = QString::fromLatin1(signal.name());
  for (QObject* child : window_->children()) {
    if (auto* relay = dynamic_cast<CallbackRelay*>(child); relay != nullptr && relay->objectName() == relay_name) {
      relay->replace(std::move(handler));
      return true;
    }
  }
  new CallbackRelay(window_.data(), signal, std::move(handler));
  return true;
}

bool MainWindow::raise(std::string_view name, const QVariantList& args) {
  if (!window_) return false;
  const QMetaMethod method = find_method(window_.data(), name, false);
  if (!method.isValid() || method.parameterCount() != args.size() || args.size() > 10) return false;
  // Converted values must outlive the call; keep them here.
  QVariantList values = args;
  QGenericArgument generic[10];
  for (int i = 0; i < method.parameterCount(); ++i) {
    const QMetaType type = method.parameterMetaType(i);
    if (type == QMetaType::fromType<QVariant>()) {
      generic[i] = QGenericArgument("QVariant", &values[i]);
      continue;
    }
    if (values[i].metaType() != type && !values[i].convert(type)) return false;
    generic[i] = QGenericArgument(type.name(), values[i].constData());
  }
  return method.invoke(window_.data(), Qt::DirectConnection, generic[0], generic[1], generic[2], generic[3], generic[4],
                       generic[5], generic[6], generic[7], generic[8], generic[9]);
}

void MainWindow::show_notice(const QString& text, bool auto_hide) { raise("show_notice", {text, auto_hide}); }

void MainWindow::focus_search() { raise("focus_search"); }

bool MainWindow::open_url(const QString& address) {
  if (!window_ || QThread::currentThread() != window_->thread()) return false;
  return ui::MainWindowHandlers::open_url(address);
}

void MainWindow::install_support_page(const QString& address) {
  ui::MainWindowHandlers* slot = handlers();
  if (slot == nullptr) return;
  const bool available = !address.isEmpty();
  set("support_available", available);
  if (!available) {
    slot->set_open_support_page(nullptr);
    return;
  }
  slot->set_open_support_page([address] { return ui::MainWindowHandlers::open_url(address); });
}

void MainWindow::post(std::function<void(MainWindow&)> task) {
  QPointer<QQuickWindow> target = window_;
  if (!target) return;
  std::weak_ptr<bool> alive = alive_;
  QMetaObject::invokeMethod(
      target.data(),
      [this, alive, task = std::move(task)] {
        auto flag = alive.lock();
        if (!flag || !*flag) return;
        task(*this);
      },
      Qt::QueuedConnection);
}

QTimer* MainWindow::start_timer(int interval_ms, std::function<void()> tick, bool repeat) {
  if (!window_) return nullptr;
  auto* timer = new QTimer(window_.data());
  timer->setInterval(interval_ms);
  timer->setSingleShot(!repeat);
  QObject::connect(timer, &QTimer::timeout, timer, [tick = std::move(tick)] { tick(); });
  timer->start();
  return timer;
}

QObject* MainWindow::global(std::string_view name) const {
  if (!window_ || name.empty()) return nullptr;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return nullptr;
  }
  // Evaluated in the window's own context, so QML and C++ globals both
  // resolve, as the window's instance.
  QQmlExpression expression(qmlContext(window_.data()), window_.data(), QString::fromLatin1(to_bytes(name)));
  const QVariant value = expression.evaluate();
  if (expression.hasError()) return nullptr;
  return value.value<QObject*>();
}

void set_wayland_parent(QWindow* child, QWindow* parent) {
  if (child == nullptr || parent == nullptr || child == parent) return;
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  // On Wayland a transient parent is sent as xdg_toplevel.set_parent.
  child->setTransientParent(parent);
}

void forward_player_state(const MainWindow& main, QQuickWindow* focus_window) {
  if (focus_window == nullptr || main.window() == nullptr) return;
  static constexpr const char* kForwarded[] = {
      "now_playing_title", "now_playing_artist", "playback_status",  "position_text", "duration_text",
      "duration_seconds",  "seekable",           "playing",          "track_loaded",  "shuffle",
      "awaiting_engine",   "can_go_next",        "can_go_previous",  "cover_accent",  "cover_accent_soft",
      "cover_accent_3",    "cover_backdrop",     "cover_backdrop_2", "classic_theme", "dark",
  };
  for (const char* name : kForwarded) {
    QQmlProperty target(focus_window, QString::fromLatin1(name));
    if (target.isValid()) target.write(main.get(name));
  }
  const QVariant backdrop = main.get("cover_backdrop_2");
  const bool has_backdrop = backdrop.canConvert<QImage>() && !backdrop.value<QImage>().isNull();
  QQmlProperty(focus_window, QStringLiteral("has_cover_backdrop")).write(has_backdrop);
}

}  // namespace melvo::app
