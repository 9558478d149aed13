#include "app/main_window/main_window.h"

#include <cmath>
#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QMetaMethod>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQmlProperty>
#include <QSurfaceFormat>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "app/window_factory.h"
#include "locale/format.h"
#include "main/main_window_handlers.h"

namespace melvo::app {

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

namespace {

// A member only the shell writes is read from its owner: what the window
// shows of it may be a binding's or a stale assignment's.
constexpr const char* kOwnersMember = "is written only by the shell and read from its owner, never from the window";

}  // namespace

MainWindow::~MainWindow() {
  *alive_ = false;
  delete window_.data();
  engine_.reset();
}

ui::MainWindowHandlers* MainWindow::handlers() const { return get(mw::handlers); }

bool MainWindow::set_value(PropertyName property, const QVariant& value) {
  return write_listed(window_.data(), engine_.get(), property, value);
}

bool MainWindow::set_chord(Property<QVariant, Access::write> property, const KeyChord& chord) {
  return set_value(property, chord.to_variant());
}

QVariant MainWindow::get_value(PropertyName property) const {
  if (!property.readable()) {
    report_broken_link(property.name(), kOwnersMember);
    return {};
  }
  return read_listed(window_.data(), engine_.get(), property);
}

bool MainWindow::set_value(GlobalPropertyName property, const QVariant& value) {
  const std::string member = property.key();
  if (!property.written) {
    report_broken_link(member, "is listed as read-only but was written");
    return false;
  }
  QObject* object = global(property.global);
  if (object == nullptr) return false;
  QQmlProperty target(object, QString::fromLatin1(property.name), engine_.get());
  if (!target.isValid() || !target.isProperty() || !target.isWritable()) {
    report_broken_link(member, "is not a writable property of the global");
    return false;
  }
  if (!target.write(value)) {
    report_broken_link(member, std::string("does not take a value of type ") +
                                   (value.metaType().isValid() ? value.metaType().name() : "(none)"));
    return false;
  }
  return true;
}

QVariant MainWindow::get_value(GlobalPropertyName property) const {
  if (!property.readable) {
    report_broken_link(property.key(), kOwnersMember);
    return {};
  }
  QObject* object = global(property.global);
  if (object == nullptr) return {};
  QQmlProperty source(object, QString::fromLatin1(property.name), engine_.get());
  if (!source.isValid() || !source.isProperty()) {
    report_broken_link(property.key(), "is not a property of the global");
    return {};
  }
  return plain_value(source.read());
}

bool MainWindow::connect_callback(const char* name, std::size_t arguments, Handler handler) {
  if (!window_) return false;
  return connect_listed_signal(window_.data(), name, arguments, std::move(handler));
}

bool MainWindow::invoke(const char* name, const QVariantList& args) {
  if (!window_) return false;
  const QMetaMethod method = find_method(window_.data(), name, false);
  if (!method.isValid()) {
    report_broken_link(name, "is not a signal or function of the window");
    return false;
  }
  if (method.parameterCount() != args.size() || args.size() > 10) {
    report_broken_link(name, "has " + std::to_string(method.parameterCount()) + " arguments in the window, " +
                                 std::to_string(args.size()) + " given");
    return false;
  }
  // Converted values must outlive the call; keep them here.
  QVariantList values = args;
  QGenericArgument generic[10];
  for (int i = 0; i < method.parameterCount(); ++i) {
    const QMetaType type = method.parameterMetaType(i);
    if (type == QMetaType::fromType<QVariant>()) {
      generic[i] = QGenericArgument("QVariant", &values[i]);
      continue;
    }
    if (values[i].metaType() != type && !values[i].convert(type)) {
      report_broken_link(name, "argument " + std::to_string(i + 1) + " does not convert to " + type.name());
      return false;
    }
    generic[i] = QGenericArgument(type.name(), values[i].constData());
  }
  if (!method.invoke(window_.data(), Qt::DirectConnection, generic[0], generic[1], generic[2], generic[3], generic[4],
                     generic[5], generic[6], generic[7], generic[8], generic[9])) {
    report_broken_link(name, "could not be called");
    return false;
  }
  return true;
}

void MainWindow::show_notice(const QString& text, bool auto_hide) { raise(mw::show_notice, text, auto_hide); }

void show_notice(MainWindow& main, std::string_view spanish) { main.show_notice(locale::tr_q(spanish), false); }

void show_timed_notice(MainWindow& main, std::string_view spanish) { main.show_notice(locale::tr_q(spanish), true); }

void MainWindow::focus_search() { raise(mw::focus_search); }

bool MainWindow::open_url(const QString& address) {
  if (!window_ || QThread::currentThread() != window_->thread()) return false;
  return ui::MainWindowHandlers::open_url(address);
}

void MainWindow::install_support_page(const QString& address) {
  ui::MainWindowHandlers* slot = handlers();
  if (slot == nullptr) return;
  const bool available = !address.isEmpty();
  set(mw::support_available, available);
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

QObject* MainWindow::global(Global name) const {
  if (!window_) return nullptr;
  // Evaluated in the window's own context, so QML and C++ globals both
  // resolve, as the window's instance.
  QQmlExpression expression(qmlContext(window_.data()), window_.data(), QString::fromLatin1(name.name));
  const QVariant value = expression.evaluate();
  auto* object = expression.hasError() ? nullptr : value.value<QObject*>();
  if (object == nullptr) report_broken_link(name.name, "is not a global of the window");
  return object;
}

qint64 song_id_value(const QVariant& value) {
  constexpr double kExact = 9007199254740992.0;  // 2^53
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
      return value.toLongLong();
    case QMetaType::Double: {
      const double number = value.toDouble();
      if (!(number >= -kExact && number <= kExact) || std::trunc(number) != number) return 0;
      return static_cast<qint64>(number);
    }
    default:
      return 0;
  }
}

void set_wayland_parent(QWindow* child, QWindow* parent) {
  if (child == nullptr || parent == nullptr || child == parent) return;
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  // On Wayland a transient parent is sent as xdg_toplevel.set_parent.
  child->setTransientParent(parent);
}

}  // namespace melvo::app
