// A tray host's watcher on a private session bus, as a desktop runs it:
// answers whether a host is registered and records the items that
// register, so a test can read an item's properties as the host does.
#pragma once

#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <QThread>
#include <QVariant>

namespace melvo::test {

// Answers the question for a registered host with `answer` (no answer at
// all when it is invalid).
class StandInWatcher final : public QDBusVirtualObject {
 public:
  explicit StandInWatcher(QVariant answer) : answer_(std::move(answer)) {}
  QString introspect(const QString&) const override;
  // The bus name and the object path of the item that registered last;
  // empty until one has.
  std::pair<QString, QString> item() const;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
  // A host registers now: the answer becomes true and the watcher says so
  // on `bus`, as a panel's host does when it starts after its watcher.
  void register_host(const QDBusConnection& bus);

 private:
  QVariant answer_;
  mutable std::mutex mutex_;
  std::pair<QString, QString> item_;
};

// The watcher on a thread of its own, so a blocking probe on the test's
// thread does not starve it.
class WatcherThread {
 public:
  WatcherThread(const std::string& address, QVariant answer);
  ~WatcherThread();
  StandInWatcher& watcher() { return *watcher_; }
  // StandInWatcher::register_host on the watcher's own thread.
  void register_host();

 private:
  QThread thread_;
  StandInWatcher* watcher_ = nullptr;
};

// A property of the StatusNotifierItem `item` (bus name, object path) read
// over `reader` as a tray host reads it; the reply, or the error.
QDBusMessage read_item_property(const QDBusConnection& reader, const std::pair<QString, QString>& item,
                                const char* name);

// The entries of a dbusmenu layout (GetLayout's second value) as the tray
// host reads them: label → id, into `out`.
void read_menu_layout(const QDBusArgument& layout, std::map<QString, int>& out);

// The menu of the item that registered with `watcher` last, driven over
// the bus at `address` as a tray host drives it.
class TrayMenu {
 public:
  TrayMenu(const std::string& address, const StandInWatcher& watcher);
  ~TrayMenu();
  TrayMenu(const TrayMenu&) = delete;
  TrayMenu& operator=(const TrayMenu&) = delete;

  // Reads the item's menu once it has registered and offers an entry
  // labelled one of `labels`; false when it did not within a minute.
  bool wait_for(std::initializer_list<const char*> labels);
  // The id of the first entry labelled one of `labels`; -1 when none.
  int entry(std::initializer_list<const char*> labels) const;
  // Clicks an entry.
  void choose(int id);

 private:
  std::string address_;
  const StandInWatcher& watcher_;
  QString connection_name_;
  QString service_;
  QString menu_;
  std::map<QString, int> ids_;
};

}  // namespace melvo::test
