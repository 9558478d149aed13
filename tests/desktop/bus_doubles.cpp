#include "desktop/bus_doubles.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QMetaObject>

#include <fcntl.h>
#include <unistd.h>

#include "platform/linux/threads.h"
#include "support/test_dirs.h"

namespace melvo::test {

bool wait_until(const std::function<bool()>& done, int timeout_ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeout_ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

namespace {

QString unique_connection_name(const char* prefix) {
  static std::atomic<int> counter{0};
  return QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(counter.fetch_add(1));
}

}  // namespace

struct FakeBusService::Shared {
  mutable std::mutex mutex;
  std::vector<QDBusMessage> calls;
  std::vector<QDBusMessage> held;
  std::optional<QDBusConnection> connection;
  Respond respond;
};

namespace {

class RecordingObject : public QDBusVirtualObject {
 public:
  explicit RecordingObject(std::shared_ptr<FakeBusService::Shared> shared) : shared_(std::move(shared)) {}
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() == QLatin1String("org.freedesktop.DBus.Introspectable")) return false;
    std::optional<QDBusMessage> reply = shared_->respond(message);
    {
      std::lock_guard lock(shared_->mutex);
      shared_->calls.push_back(message);
      if (!reply) shared_->held.push_back(message);
    }
    if (reply) connection.send(*reply);
    return true;
  }

 private:
  std::shared_ptr<FakeBusService::Shared> shared_;
};

}  // namespace

FakeBusService::FakeBusService(const QString& name, const QString& path, Respond respond)
    : shared_(std::make_shared<Shared>()) {
  shared_->respond = std::move(respond);
  thread_.start();
  context_ = new QObject;
  context_->moveToThread(&thread_);
  const QString connection_name = unique_connection_name("fake-service");
  QMetaObject::invokeMethod(
      context_,
      [this, name, path, connection_name] {
        QDBusConnection c =
            QDBusConnection::connectToBus(QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), connection_name);
        auto* object = new RecordingObject(shared_);
        object->setParent(context_);
        ready_ = c.isConnected() && c.registerVirtualObject(path, object) && c.registerService(name);
        std::lock_guard lock(shared_->mutex);
        shared_->connection = c;
      },
      Qt::BlockingQueuedConnection);
}

FakeBusService::~FakeBusService() {
  QMetaObject::invokeMethod(
      context_,
      [this] {
        std::optional<QDBusConnection> c;
        {
          std::lock_guard lock(shared_->mutex);
          c.swap(shared_->connection);
        }
        if (c) {
          const QString name = c->name();
          c.reset();
          QDBusConnection::disconnectFromBus(name);
        }
        delete context_;
      },
      Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
}

std::vector<QDBusMessage> FakeBusService::calls(const QString& member) const {
  std::lock_guard lock(shared_->mutex);
  std::vector<QDBusMessage> out;
  for (const QDBusMessage& m : shared_->calls) {
    if (member.isEmpty() || m.member() == member) out.push_back(m);
  }
  return out;
}

bool FakeBusService::wait_for_calls(const QString& member, std::size_t count, int timeout_ms) const {
  return wait_until([&] { return calls(member).size() >= count; }, timeout_ms);
}

void FakeBusService::reply_held(const std::function<QDBusMessage(const QDBusMessage&)>& make) {
  std::vector<QDBusMessage> held;
  std::optional<QDBusConnection> c;
  {
    std::lock_guard lock(shared_->mutex);
    held.swap(shared_->held);
    c = shared_->connection;
  }
  for (const QDBusMessage& m : held) {
    if (c) c->send(make(m));
  }
}

SignalRecorder::SignalRecorder(const QString& path, const QString& interface, const QString& member)
    : connection_name_(unique_connection_name("signal-recorder")) {
  QDBusConnection c =
      QDBusConnection::connectToBus(QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), connection_name_);
  ready_ = c.isConnected() && c.connect(QString(), path, interface, member, this, SLOT(on_signal(QDBusMessage)));
}

SignalRecorder::~SignalRecorder() { QDBusConnection::disconnectFromBus(connection_name_); }

void SignalRecorder::on_signal(const QDBusMessage& message) { seen_.push_back(message); }

bool thread_running(const std::string& full_name) {
  const std::string want = platform::kernel_thread_name(full_name) + "\n";
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    if (read_file(task.path() / "comm") == want) return true;
  }
  return false;
}

StderrCapture::StderrCapture() : path_((dirs().work / "stderr.txt").string()) {
  std::fflush(stderr);
  saved_fd_ = ::dup(2);
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(fd, 2);
  ::close(fd);
}

StderrCapture::~StderrCapture() {
  std::fflush(stderr);
  ::dup2(saved_fd_, 2);
  ::close(saved_fd_);
}

std::string StderrCapture::text() const {
  std::fflush(stderr);
  return read_file(path_);
}

}  // namespace melvo::test
