// Global shortcuts through the desktop portal: the service talks to a
// stand-in GlobalShortcuts portal on a private session bus, which answers
// the way the portal request protocol lays down (Response signals on
// request objects) and can refuse, misreport or emit Activated signals.
#include "platform/linux/hotkeys/portal_hotkeys.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/settings/shortcuts.h"
#include "platform/linux/bus/session_bus.h"
#include "platform/linux/threads.h"
#include "support/process.h"
#include "support/session_bus.h"
#include "support/thread_waits.h"

namespace melvo::wayland_hotkeys {
namespace {

using namespace std::chrono_literals;
using hotkeys::GlobalShortcutAction;
using hotkeys::HotkeyEvent;
using hotkeys::ShortcutChords;
namespace event = hotkeys::hotkey_event;

ShortcutChords chords_of(const std::array<const char*, hotkeys::kActionCount>& texts, bool enabled = true) {
  ShortcutChords set;
  for (std::size_t i = 0; i < hotkeys::kActionCount; ++i) set.chords[i] = settings::parse_shortcut(texts[i]);
  set.enabled = enabled;
  return set;
}

ShortcutChords default_chords(bool enabled = true) {
  return chords_of(
      {"Control+Alt+,", "Control+Alt+-", "Control+Alt+.", "Control+Alt+K", "Control+Alt+M", "Control+Alt+I"}, enabled);
}

TEST(PortalTrigger, ConvertsShortcutTextsToThePortalSpelling) {
  const std::pair<const char*, const char*> cases[] = {
      {"Control+Alt+,", "CTRL+ALT+comma"},
      {"Control+Alt+-", "CTRL+ALT+minus"},
      {"Control+Alt+.", "CTRL+ALT+period"},
      {"Control+Alt+K", "CTRL+ALT+k"},
      {"Shift+Control+a", "CTRL+SHIFT+a"},
      {"Super+Space", "LOGO+space"},
      {"Meta+Space", "LOGO+space"},
      {"Alt+=", "ALT+equal"},
      // No portal name, no digit key, no modifier.
      {"Control+Alt+/", nullptr},
      {"Control+Alt+1", nullptr},
      {"k", nullptr},
  };
  for (const auto& [text, expected] : cases) {
    const Result<std::string> trigger = portal_trigger(settings::parse_shortcut(text));
    if (expected == nullptr) {
      ASSERT_FALSE(trigger) << text;
      EXPECT_EQ(trigger.message(), "Invalid shortcut") << text;
    } else {
      ASSERT_TRUE(trigger) << text << ": " << trigger.message();
      EXPECT_EQ(*trigger, expected) << text;
    }
  }
}

TEST(PortalRequestPath, SenderPartDropsEveryLeadingColonAndReplacesDots) {
  EXPECT_EQ(portal::sender_part(":1.87"), "1_87");
  EXPECT_EQ(portal::sender_part("::1.2.3"), "1_2_3");
  EXPECT_EQ(portal::sender_part("a:b.c"), "a:b_c");
  EXPECT_EQ(portal::request_path(":1.87", "melvo_7_2"), "/org/freedesktop/portal/desktop/request/1_87/melvo_7_2");
}

// A stand-in portal that keeps the one call it gets until the test answers.
class HeldCall : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
    std::lock_guard lock(mutex_);
    call_ = message;
    return true;
  }
  std::optional<QDBusMessage> call() {
    std::lock_guard lock(mutex_);
    return call_;
  }

 private:
  std::mutex mutex_;
  std::optional<QDBusMessage> call_;
};

QDBusMessage response_on(const QString& path, uint code, const QString& who) {
  QDBusMessage response = QDBusMessage::createSignal(path, kRequestInterface, "Response");
  response << code << QVariantMap{{"who", who}};
  return response;
}

// A private bus with the held-call portal on it and a client that asks it
// one question.
struct HeldPortalBus {
  std::optional<test::SessionBus> bus{std::in_place};
  QString address = QString::fromStdString(bus->address());
  HeldCall stand_in;
  platform::BusConnection portal_bus{address};
  platform::BusConnection client_bus{address};

  bool ready() {
    return bus->running() && portal_bus.get().registerVirtualObject(kPortalPath, &stand_in, QDBusConnection::SubPath) &&
           portal_bus.get().registerService(kPortalService);
  }
  Result<portal::Response> ask(const QString& token) {
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface, "Ask");
    call << QVariantMap{{"handle_token", token}};
    return portal::run_request(client_bus.get(), token, call, QDBus::BlockWithGui, 20000);
  }
};

// Where a Response is taken from: only the Request object the handle token
// names (watched before the call goes out, so an answer that beats the
// reply counts), and only from the portal's own bus name. A reply naming
// another Request object fails, wherever the portal then answers.
TEST(PortalRequestReply, AnswerComesFromThePortalOnTheExpectedPathOnly) {
  enum class Path { Expected, Other };
  struct Case {
    const char* name;
    Path returned;     // the path the reply names
    Path answered_on;  // where the portal's Response goes
    bool impostor;     // another connection answers first on the expected path
  };
  const Case cases[] = {
      {"Response on the expected path before the reply", Path::Expected, Path::Expected, false},
      {"reply names another path, Response there after the reply", Path::Other, Path::Other, false},
      {"reply names another path, Response on the expected one before it", Path::Other, Path::Expected, false},
      {"Response from another sender on the expected path", Path::Expected, Path::Expected, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeldPortalBus held;
    ASSERT_TRUE(held.ready());
    platform::BusConnection impostor_bus(held.address);

    const QString token = "melvo_reply_path";
    const QString expected = portal::request_path(held.client_bus.get().baseService(), token);
    const QString other = QString("%1/request/elsewhere/%2").arg(kPortalPath, token);
    const QString returned = c.returned == Path::Expected ? expected : other;
    const QString answer_path = c.answered_on == Path::Expected ? expected : other;

    // The portal answers from this thread once the call is there. A Response
    // after the reply goes out again on every tick: it counts only once the
    // client has taken up the path the reply named.
    bool replied = false;
    QTimer portal;
    portal.callOnTimeout([&] {
      if (replied) {
        if (c.answered_on == Path::Other) held.portal_bus.get().send(response_on(answer_path, 0, "portal"));
        return;
      }
      const std::optional<QDBusMessage> call = held.stand_in.call();
      if (!call) return;
      if (c.impostor) {
        impostor_bus.get().send(response_on(expected, 7, "impostor"));
        // A round trip behind it: the bus has routed the impostor's
        // signal before the portal's answer below.
        ASSERT_TRUE(impostor_bus.get().interface()->isServiceRegistered(kPortalService).value());
      }
      if (c.answered_on == Path::Expected) held.portal_bus.get().send(response_on(answer_path, 0, "portal"));
      held.portal_bus.get().send(call->createReply(QVariant::fromValue(QDBusObjectPath(returned))));
      replied = true;
    });
    portal.start(5);

    const Result<portal::Response> response = held.ask(token);
    portal.stop();
    if (c.returned == Path::Other) {
      ASSERT_FALSE(response);
      EXPECT_EQ(response.message(), "Unexpected portal request path");
      continue;
    }
    ASSERT_TRUE(response) << response.message();
    EXPECT_EQ(response->code, 0u);
    EXPECT_EQ(response->results, (QVariantMap{{"who", "portal"}}));
  }
}

// A reply that is not one object path leaves nothing to wait for.
TEST(PortalRequestReply, ReplyWithoutARequestPathFails) {
  HeldPortalBus held;
  ASSERT_TRUE(held.ready());
  QTimer portal;
  portal.callOnTimeout([&] {
    if (const std::optional<QDBusMessage> call = held.stand_in.call()) {
      held.portal_bus.get().send(call->createReply(QString("/not/a/path")));
      portal.stop();
    }
  });
  portal.start(5);
  const Result<portal::Response> response = held.ask("melvo_t");
  ASSERT_FALSE(response);
  EXPECT_EQ(response.message(), "Unexpected portal request path");
}

// A request that waits for its Response sleeps on its connection alone,
// and the connection closing under it ends the request, as a portal that
// leaves the bus does: nothing can answer it any more.
TEST(PortalRequestReply, WaitSleepsOnTheConnectionAndEndsWhenItCloses) {
  HeldPortalBus held;
  ASSERT_TRUE(held.ready());
  const QString token = "melvo_closed";
  const QString expected = portal::request_path(held.client_bus.get().baseService(), token);
  std::optional<Result<portal::Response>> response;
  std::thread asker([&] {
    platform::set_thread_name("melvo-test-ask");
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface, "Ask");
    call << QVariantMap{{"handle_token", token}};
    response = portal::run_request(held.client_bus.get(), token, call, QDBus::Block, 20000);
  });
  // The stand-in portal is served by this thread's events.
  const bool called = test::eventually([&] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return held.stand_in.call().has_value();
  });
  EXPECT_TRUE(called);
  if (called) {
    held.portal_bus.get().send(held.stand_in.call()->createReply(QVariant::fromValue(QDBusObjectPath(expected))));
    const std::string name = platform::kernel_thread_name("melvo-test-ask");
    // Back in its loop, past the call's own wait for the reply.
    EXPECT_TRUE(test::eventually([&] { return test::all_poll_without_timeout(name); }))
        << "the wait looks at its connection on a clock";
  }
  held.bus.reset();
  asker.join();
  ASSERT_TRUE(response.has_value());
  ASSERT_FALSE(*response);
  EXPECT_EQ(response->message(), "Portal closed");
}

// The stand-in portal: CreateSession, BindShortcuts, Session.Close, the
// registry and the version property, all behind one virtual object.
class StandInPortal : public QDBusVirtualObject {
 public:
  struct Bind {
    QString session;
    PortalShortcuts shortcuts;
  };
  std::mutex mutex;
  QString register_error;                       // empty: Register succeeds
  uint bind_code = 0;                           // the response code of BindShortcuts
  bool bind_answers = true;                     // false: BindShortcuts never gets its Response
  std::optional<PortalShortcuts> bound_answer;  // none: echo the request, described
  std::vector<QString> sessions;                // handles handed out, in order
  std::vector<Bind> binds;
  std::vector<QString> closed;

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    QDBusConnection bus = connection;
    std::lock_guard lock(mutex);
    const QString member = message.member();
    const QString sender = portal::sender_part(message.service());
    if (member == "Register") {
      bus.send(register_error.isEmpty() ? message.createReply() : message.createErrorReply(register_error, "no"));
    } else if (member == "Get") {
      bus.send(message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint{1})))));
    } else if (member == "Close") {
      closed.push_back(message.path());
      bus.send(message.createReply());
    } else if (member == "CreateSession") {
      const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments()[0].value<QDBusArgument>());
      const QString handle =
          QString("%1/session/%2/%3").arg(kPortalPath, sender, options["session_handle_token"].toString());
      sessions.push_back(handle);
      respond(bus, message, sender, options, 0, {{"session_handle", handle}});
    } else if (member == "BindShortcuts") {
      const QList<QVariant> args = message.arguments();
      Bind bind{args[0].value<QDBusObjectPath>().path(), qdbus_cast<PortalShortcuts>(args[1].value<QDBusArgument>())};
      binds.push_back(bind);
      PortalShortcuts answer = bound_answer.value_or(PortalShortcuts{});
      if (!bound_answer) {
        for (const PortalShortcut& s : bind.shortcuts)
          answer.append({s.id, {{"trigger_description", "Desk " + s.properties["preferred_trigger"].toString()}}});
      }
      const QVariantMap options = qdbus_cast<QVariantMap>(args[3].value<QDBusArgument>());
      if (!bind_answers) {
        bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request_of(sender, options)))));
        return true;
      }
      respond(bus, message, sender, options, bind_code, {{"shortcuts", QVariant::fromValue(answer)}});
    } else {
      return false;
    }
    return true;
  }

 private:
  // The Response goes out before the method's reply: a client that
  // subscribes only after the call returns would miss it.
  static QString request_of(const QString& sender, const QVariantMap& options) {
    return QString("%1/request/%2/%3").arg(kPortalPath, sender, options["handle_token"].toString());
  }

  static void respond(QDBusConnection& bus, const QDBusMessage& call, const QString& sender, const QVariantMap& options,
                      uint code, const QVariantMap& results) {
    const QString request = request_of(sender, options);
    QDBusMessage response = QDBusMessage::createSignal(request, kRequestInterface, "Response");
    response << code << results;
    bus.send(response);
    bus.send(call.createReply(QVariant::fromValue(QDBusObjectPath(request))));
  }
};

class PortalService : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_->running());
    register_portal_types();
    portal_ = std::make_unique<platform::BusConnection>(QString::fromStdString(bus_->address()));
    ASSERT_TRUE(portal_->get().registerVirtualObject(kPortalPath, &stand_in_, QDBusConnection::SubPath));
    ASSERT_TRUE(portal_->get().registerService(kPortalService));
  }

  // The service of the previous start, if any, ends first.
  void start(ShortcutChords initial) {
    end_service();
    auto [command_tx, command_rx] = make_channel<ShortcutChords>();
    auto [event_tx, event_rx] = make_channel<HotkeyEvent>();
    commands_ = std::move(command_tx);
    events_ = std::move(event_rx);
    service_ended_ = std::make_shared<std::atomic<bool>>(false);
    service_ = std::thread([tx = std::move(event_tx), rx = std::move(command_rx), initial,
                            address = QString::fromStdString(bus_->address()), ended = service_ended_]() mutable {
      run_portal_service(std::move(tx), std::move(rx), std::move(initial), address);
      ended->store(true);
    });
  }

  // Closes the command channel and waits until the service has returned,
  // the stand-in answering meanwhile; nothing of it may outlive the case
  // or meet the next start. A service still held by a request after 20 s
  // loses its portal and bus, which ends every request.
  void end_service() {
    if (!service_.joinable()) return;
    commands_ = Sender<ShortcutChords>();
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!service_ended_->load() && std::chrono::steady_clock::now() < deadline)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!service_ended_->load()) {
      ADD_FAILURE() << "the service did not end with its command channel";
      portal_.reset();
      bus_.reset();
    }
    service_.join();
  }

  void TearDown() override { end_service(); }

  // Keeps the stand-in answering while waiting for the service's next event.
  HotkeyEvent next_event() {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (std::optional<HotkeyEvent> e = events_.try_recv()) return *e;
      std::this_thread::sleep_for(5ms);
    }
    ADD_FAILURE() << "no event from the portal service";
    return event::Status{"<none>"};
  }

  template <typename E>
  E next_as() {
    HotkeyEvent e = next_event();
    EXPECT_TRUE(std::holds_alternative<E>(e)) << "event index " << e.index();
    return std::holds_alternative<E>(e) ? std::get<E>(e) : E{};
  }

  // No event within a short while (the stand-in keeps being served).
  void expect_quiet(std::chrono::milliseconds window = 300ms) {
    const auto until = std::chrono::steady_clock::now() + window;
    while (std::chrono::steady_clock::now() < until) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (std::optional<HotkeyEvent> e = events_.try_recv()) ADD_FAILURE() << "unexpected event index " << e->index();
    }
  }

  QString session(std::size_t i) {
    std::lock_guard lock(stand_in_.mutex);
    return i < stand_in_.sessions.size() ? stand_in_.sessions[i] : QString();
  }
  std::vector<QString> closed() {
    std::lock_guard lock(stand_in_.mutex);
    return stand_in_.closed;
  }

  static void emit_activated(QDBusConnection& from, const QString& session, const QString& id,
                             const QVariantMap& options = {}) {
    QDBusMessage signal = QDBusMessage::createSignal(kPortalPath, kShortcutsInterface, "Activated");
    signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong{42} << options;
    from.send(signal);
  }
  void activate(const QString& session, const QString& id, const QVariantMap& options = {}) {
    emit_activated(portal_->get(), session, id, options);
  }

  std::unique_ptr<test::SessionBus> bus_ = std::make_unique<test::SessionBus>();
  StandInPortal stand_in_;
  std::unique_ptr<platform::BusConnection> portal_;
  Sender<ShortcutChords> commands_;
  Receiver<HotkeyEvent> events_;
  std::thread service_;
  std::shared_ptr<std::atomic<bool>> service_ended_;
};

TEST_F(PortalService, BindsTheSixActionsAndForwardsActivationsOfItsSession) {
  start(default_chords());
  EXPECT_TRUE(next_as<event::Availability>().available);
  // The desktop's descriptions, in action order, as they came.
  const std::array<std::string, hotkeys::kActionCount> triggers = next_as<event::Bound>().triggers;
  EXPECT_EQ(triggers, (std::array<std::string, hotkeys::kActionCount>{"Desk CTRL+ALT+comma", "Desk CTRL+ALT+minus",
                                                                      "Desk CTRL+ALT+period", "Desk CTRL+ALT+k",
                                                                      "Desk CTRL+ALT+m", "Desk CTRL+ALT+i"}));
  {
    std::lock_guard lock(stand_in_.mutex);
    ASSERT_EQ(stand_in_.binds.size(), 1u);
    const StandInPortal::Bind& bind = stand_in_.binds[0];
    EXPECT_EQ(bind.session, stand_in_.sessions[0]);
    ASSERT_EQ(bind.shortcuts.size(), 6);
    EXPECT_EQ(bind.shortcuts[3].id, "search");
    EXPECT_EQ(bind.shortcuts[3].properties["description"].toString(), "Mostrar Melvo y buscar música");
    EXPECT_EQ(bind.shortcuts[3].properties["preferred_trigger"].toString(), "CTRL+ALT+k");
  }
  const QString handle = session(0);

  // Someone else on the bus, or another session, cannot drive the player.
  platform::BusConnection stranger(QString::fromStdString(bus_->address()));
  emit_activated(stranger.get(), handle, "next");
  stranger.get().call(
      QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId"));
  activate(kPortalPath + QString("/session/other/x"), "next");
  activate(handle, "Next");
  activate(handle, "next ");

  struct TokenCase {
    const char* id;
    QVariantMap options;
    std::optional<std::string> token;
    GlobalShortcutAction action;
  };
  const TokenCase cases[] = {
      {"search", {{"activation_token", "tok-1"}}, "tok-1", GlobalShortcutAction::search},
      {"mini_player", {{"activation_token", ""}}, "", GlobalShortcutAction::mini_player},
      {"play_pause", {{"activation_token", 7}}, std::nullopt, GlobalShortcutAction::play_pause},
      {"previous", {}, std::nullopt, GlobalShortcutAction::previous},
  };
  for (const TokenCase& c : cases) {
    activate(handle, c.id, c.options);
    const auto got = next_as<event::ActivatedWithToken>();
    EXPECT_EQ(got.action, c.action) << c.id;
    EXPECT_EQ(got.activation_token, c.token) << c.id;
  }
}

TEST_F(PortalService, RefusedBindKeepsTheSessionInForce) {
  start(default_chords());
  next_as<event::Availability>();
  next_as<event::Bound>();
  const QString first = session(0);
  {
    std::lock_guard lock(stand_in_.mutex);
    stand_in_.bind_code = 1;
  }
  commands_.send(default_chords());
  EXPECT_FALSE(next_as<event::Applied>().ok);
  // The refused attempt's own session is closed; the first one stays.
  EXPECT_EQ(closed(), std::vector<QString>{session(1)});
  activate(first, "next");
  EXPECT_EQ(next_as<event::ActivatedWithToken>().action, GlobalShortcutAction::next);

  {
    std::lock_guard lock(stand_in_.mutex);
    stand_in_.bind_code = 0;
  }
  commands_.send(default_chords());
  next_as<event::Bound>();
  EXPECT_TRUE(next_as<event::Applied>().ok);
  EXPECT_EQ(closed(), (std::vector<QString>{session(1), first}));
  activate(first, "next");  // replaced: ignored
  activate(session(2), "previous");
  EXPECT_EQ(next_as<event::ActivatedWithToken>().action, GlobalShortcutAction::previous);
}

TEST_F(PortalService, DisablingClosesTheSessionAndSilencesIt) {
  start(default_chords());
  next_as<event::Availability>();
  next_as<event::Bound>();
  commands_.send(default_chords(false));
  EXPECT_EQ(next_as<event::Status>().text, "Atajos globales desactivados");
  EXPECT_TRUE(next_as<event::Applied>().ok);
  EXPECT_EQ(closed(), std::vector<QString>{session(0)});
  activate(session(0), "next");
  expect_quiet();

  // Ending the program's side closes the session in force.
  commands_.send(default_chords());
  next_as<event::Bound>();
  EXPECT_TRUE(next_as<event::Applied>().ok);
  commands_ = Sender<ShortcutChords>();
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (closed().size() < 2 && std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(closed(), (std::vector<QString>{session(0), session(1)}));
}

TEST_F(PortalService, AnswerThatDoesNotBindAllSixFailsAndClosesTheSession) {
  const auto described = [](std::initializer_list<const char*> ids, const QString& description = "X") {
    PortalShortcuts list;
    for (const char* id : ids) list.append({id, {{"trigger_description", description}}});
    return list;
  };
  const std::pair<const char*, PortalShortcuts> cases[] = {
      {"seven", described({"previous", "play_pause", "next", "search", "mini_player", "track_notice", "extra"})},
      {"duplicate", described({"previous", "previous", "next", "search", "mini_player", "track_notice"})},
      {"blank", described({"previous", "play_pause", "next", "search", "mini_player", "track_notice"}, " \u00a0 ")},
  };
  start(default_chords(false));
  next_as<event::Availability>();
  std::size_t sessions = 0;
  for (const auto& [name, answer] : cases) {
    {
      std::lock_guard lock(stand_in_.mutex);
      stand_in_.bound_answer = answer;
    }
    commands_.send(default_chords());
    EXPECT_FALSE(next_as<event::Applied>().ok) << name;
    ++sessions;
    EXPECT_EQ(closed().size(), sessions) << name;
    EXPECT_EQ(closed().back(), session(sessions - 1)) << name;
  }
  // An invalid trigger still opens one session, and closes it.
  commands_.send(chords_of(
      {"Control+Alt+,", "Control+Alt+-", "Control+Alt+/", "Control+Alt+K", "Control+Alt+M", "Control+Alt+I"}));
  EXPECT_FALSE(next_as<event::Applied>().ok);
  EXPECT_EQ(closed().back(), session(sessions));
}

TEST_F(PortalService, FirstBindingRefusedReportsBindFailed) {
  {
    std::lock_guard lock(stand_in_.mutex);
    stand_in_.bind_code = 2;
  }
  start(default_chords());
  EXPECT_TRUE(next_as<event::Availability>().available);
  next_as<event::BindFailed>();
  EXPECT_EQ(closed(), std::vector<QString>{session(0)});
}

TEST_F(PortalService, RegistryErrorsOtherThanAMissingRegistryMakeShortcutsUnavailable) {
  const std::pair<const char*, bool> cases[] = {
      {"org.freedesktop.DBus.Error.UnknownMethod", true},
      {"org.freedesktop.DBus.Error.UnknownInterface", true},
      {"org.freedesktop.portal.Error.Failed", false},
  };
  for (const auto& [error, available] : cases) {
    {
      std::lock_guard lock(stand_in_.mutex);
      stand_in_.register_error = error;
    }
    start(default_chords(false));
    EXPECT_EQ(next_as<event::Availability>().available, available) << error;
    if (!available) {
      EXPECT_EQ(next_as<event::Status>().text,
                "No se pudo identificar Melvo ante el portal; instala su acceso de escritorio y vuelve a abrirlo");
    }
    expect_quiet(100ms);
  }
}

// The program's end closes the command channel: the service then ends its
// listener too, so no thread of it is left on the bus while the program
// tears down, and the end is not taken for a lost portal.
TEST_F(PortalService, EndingTheServiceEndsItsListenerWithIt) {
  const std::string listener = platform::kernel_thread_name("melvo-portal-activated");
  for (const bool enabled : {false, true}) {
    SCOPED_TRACE(enabled);
    start(default_chords(enabled));
    EXPECT_TRUE(next_as<event::Availability>().available);
    if (enabled) next_as<event::Bound>();
    EXPECT_EQ(test::threads_named(listener).size(), 1u);
    end_service();
    EXPECT_TRUE(test::threads_named(listener).empty()) << "the listener outlived its service";
    EXPECT_EQ(events_.try_recv().has_value(), false) << "the service's end was reported";
    EXPECT_EQ(closed().size(), enabled ? 1u : 0u);
  }
}

TEST_F(PortalService, LosingThePortalIsReportedAndEndsTheService) {
  start(default_chords());
  next_as<event::Availability>();
  next_as<event::Bound>();
  // Until then the listener sleeps on its connection alone.
  EXPECT_TRUE(test::eventually([] {
    return test::all_sleep_without_timeout(platform::kernel_thread_name("melvo-portal-activated"));
  })) << "the listener looks at its connection on a clock";
  portal_.reset();
  bus_.reset();  // the session bus goes away under both threads
  EXPECT_FALSE(next_as<event::Availability>().available);
  EXPECT_EQ(next_as<event::Status>().text, "Se perdió el portal de atajos; vuelve a abrir Melvo para reconectar");
  commands_.send(default_chords());
  EXPECT_FALSE(next_as<event::Applied>().ok);
  // The service has ended: nobody takes commands any more.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (commands_.send(default_chords()) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(commands_.send(default_chords()));
}

// A portal that leaves the bus while the desktop is still asking can never
// answer: the request ends there, instead of holding the service (and every
// later command) for good.
TEST_F(PortalService, PortalLeavingMidRequestRefusesTheCommandAndServesTheNext) {
  start(default_chords(false));
  next_as<event::Availability>();
  {
    std::lock_guard lock(stand_in_.mutex);
    stand_in_.bind_answers = false;
  }
  commands_.send(default_chords());
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::lock_guard lock(stand_in_.mutex);
    if (!stand_in_.binds.empty()) break;
  }
  ASSERT_TRUE(portal_->get().unregisterService(kPortalService));
  EXPECT_FALSE(next_as<event::Applied>().ok);
  commands_.send(default_chords(false));
  next_as<event::Status>();
  EXPECT_TRUE(next_as<event::Applied>().ok);
}

// In a Wayland session the service start picks the portal, found on the
// session bus of the environment.
TEST_F(PortalService, WaylandSessionStartsThePortalBackEnd) {
  ::unsetenv("XDG_SESSION_TYPE");
  ::setenv("WAYLAND_DISPLAY", "", 1);
  std::optional<hotkeys::HotkeyService> service = hotkeys::start(default_chords());
  ::unsetenv("WAYLAND_DISPLAY");
  ASSERT_TRUE(service);
  commands_ = std::move(service->commands);
  events_ = std::move(service->events);
  EXPECT_TRUE(next_as<event::Availability>().available);
  next_as<event::Bound>();
  activate(session(0), "play_pause");
  EXPECT_EQ(next_as<event::ActivatedWithToken>().action, GlobalShortcutAction::play_pause);
}

TEST(PortalServiceWithoutPortal, ReportsShortcutsUnavailable) {
  test::SessionBus bus;
  ASSERT_TRUE(bus.running());
  auto [command_tx, command_rx] = make_channel<ShortcutChords>();
  auto [event_tx, event_rx] = make_channel<HotkeyEvent>();
  ::setenv("FLATPAK_ID", "", 1);  // no registry call: the presence check is what fails
  std::thread([tx = std::move(event_tx), rx = std::move(command_rx),
               address = QString::fromStdString(bus.address())]() mutable {
    run_portal_service(std::move(tx), std::move(rx), default_chords(), address);
  }).join();
  ::unsetenv("FLATPAK_ID");
  std::vector<HotkeyEvent> events;
  while (std::optional<HotkeyEvent> e = event_rx.try_recv()) events.push_back(*e);
  ASSERT_EQ(events.size(), 1u);
  ASSERT_TRUE(std::holds_alternative<event::Availability>(events[0]));
  EXPECT_FALSE(std::get<event::Availability>(events[0]).available);
}

}  // namespace
}  // namespace melvo::wayland_hotkeys
