#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QThread>

namespace melvo::test {

// Waits up to `timeout_ms` for `done`, letting this thread's events run.
bool wait_until(const std::function<bool()>& done, int timeout_ms = 10000);

// A small D-Bus service that a test owns on its private session bus. It runs
// on its own thread, so code under test may call it synchronously from the
// test's thread. Every method call is recorded; `respond` builds the reply,
// or returns nothing to hold the call until reply_held.
class FakeBusService {
 public:
  using Respond = std::function<std::optional<QDBusMessage>(const QDBusMessage& call)>;

  FakeBusService(const QString& name, const QString& path, Respond respond);
  ~FakeBusService();
  FakeBusService(const FakeBusService&) = delete;
  FakeBusService& operator=(const FakeBusService&) = delete;

  bool ready() const { return ready_; }
  // Recorded calls whose member is `member` (all calls when empty).
  std::vector<QDBusMessage> calls(const QString& member = {}) const;
  bool wait_for_calls(const QString& member, std::size_t count, int timeout_ms = 10000) const;
  // Answers every held call with what `make` builds from it.
  void reply_held(const std::function<QDBusMessage(const QDBusMessage&)>& make);

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  QThread thread_;
  QObject* context_ = nullptr;
  bool ready_ = false;
};

// Collects every signal from one object path on a private connection of the
// test's thread (events must run for them to arrive: see wait_until).
class SignalRecorder : public QObject {
  Q_OBJECT
 public:
  SignalRecorder(const QString& path, const QString& interface, const QString& member);
  ~SignalRecorder() override;
  bool ready() const { return ready_; }
  const std::vector<QDBusMessage>& signals_seen() const { return seen_; }

 public slots:
  void on_signal(const QDBusMessage& message);

 private:
  QString connection_name_;
  bool ready_ = false;
  std::vector<QDBusMessage> seen_;
};

// Whether a thread of this process carries `full_name` (as the kernel keeps it).
bool thread_running(const std::string& full_name);

// Routes this process's standard error into a file while it lives.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  std::string text() const;

 private:
  int saved_fd_ = -1;
  std::string path_;
};

}  // namespace melvo::test
