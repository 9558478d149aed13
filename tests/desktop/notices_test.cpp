// Desktop track notices through the real notify-send, against a
// notification service that the test owns on a private session bus.
#include <atomic>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>

#include "app/desktop/native_notices.h"
#include "desktop/bus_doubles.h"
#include "support/session_bus.h"
#include "support/test_dirs.h"

namespace melvo::notifications {
namespace {

namespace fs = std::filesystem;

// Puts an executable script named `name` into a fresh directory and makes
// that directory the whole PATH (an empty `body` leaves the program out).
void only_on_path(const char* name, const std::string& body) {
  const fs::path bin = test::dirs().work / "bin";
  fs::create_directories(bin);
  if (!body.empty()) {
    test::write_file(bin / name, "#!/bin/sh\n" + body);
    fs::permissions(bin / name, fs::perms::owner_all);
  }
  test::set_env("PATH", bin.string());
}

// A script (shell built-ins only: PATH holds nothing else) that appends its arguments, one per line and then "--end--",
// to calls.txt and prints what `printed` says.
std::string recording_script(const std::string& printed) {
  const std::string log = (test::dirs().work / "calls.txt").string();
  return "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log + "'; done\n" + "echo --end-- >> '" + log +
         "'\nprintf '" + printed + "'\n";
}

std::vector<std::vector<std::string>> recorded_calls() {
  std::vector<std::vector<std::string>> calls(1);
  std::string text = test::read_file(test::dirs().work / "calls.txt");
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t nl = text.find('\n', at);
    const std::string line = text.substr(at, nl - at);
    at = nl == std::string::npos ? text.size() : nl + 1;
    if (line == "--end--") {
      calls.emplace_back();
    } else {
      calls.back().push_back(line);
    }
  }
  calls.pop_back();
  return calls;
}

class DesktopNoticeTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.running());
    service_.emplace(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
                     [this](const QDBusMessage& m) { return respond(m); });
    ASSERT_TRUE(service_->ready());
    sender_ = start_native_notices({.notice_window_has_layer_surface = false, .wayland_session = true});
    ASSERT_TRUE(sender_.has_value());
    EXPECT_TRUE(test::wait_until([] { return test::thread_running(kNoticeThreadName); }));
  }

  std::optional<QDBusMessage> respond(const QDBusMessage& m) {
    const QString member = m.member();
    if (member == QLatin1String("Notify")) {
      if (hold_next_notify_.exchange(false)) return std::nullopt;
      return m.createReply(QVariant::fromValue(next_id_++));
    }
    if (member == QLatin1String("CloseNotification")) {
      return m.createErrorReply(QStringLiteral("org.freedesktop.Notifications.Error.Gone"), QStringLiteral("gone"));
    }
    if (member == QLatin1String("GetServerInformation")) {
      return m.createReply(QVariantList{"test", "test", "1", "1.2"});
    }
    if (member == QLatin1String("GetCapabilities")) {
      return m.createReply(QVariant(QStringList{QStringLiteral("body"), QStringLiteral("body-markup")}));
    }
    return m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
  }

  std::vector<QDBusMessage> notifies() const { return service_->calls(QStringLiteral("Notify")); }

  test::SessionBus bus_;
  std::optional<test::FakeBusService> service_;
  std::optional<NativeNoticeSender> sender_;
  std::atomic<uint> next_id_{17};
  std::atomic<bool> hold_next_notify_{false};
};

TEST_F(DesktopNoticeTest, NotificationCarriesTheNoticeAndReplacesTheLastOne) {
  sender_->send(NativeNotice::show(QStringLiteral("Melvo · Reproducción pausada"),
                                   QStringLiteral("<b>Tom & Jerry</b>\nLos <Otros>"), 4));
  ASSERT_TRUE(service_->wait_for_calls(QStringLiteral("Notify"), 1));
  const QVariantList a = notifies().at(0).arguments();
  ASSERT_EQ(a.size(), 8);
  EXPECT_EQ(a[0].toString(), QStringLiteral("Melvo"));
  EXPECT_EQ(a[1].toUInt(), 0u);
  EXPECT_EQ(a[2].toString(), QStringLiteral("io.github.qorvath.Melvo"));
  EXPECT_EQ(a[3].toString(), QStringLiteral("Melvo · Reproducción pausada"));
  EXPECT_EQ(a[4].toString(), QStringLiteral("&lt;b&gt;Tom &amp; Jerry&lt;/b&gt;\nLos &lt;Otros&gt;"));
  const QVariantMap hints = qdbus_cast<QVariantMap>(a[6]);
  EXPECT_EQ(hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("io.github.qorvath.Melvo"));
  EXPECT_EQ(hints.value(QStringLiteral("urgency")).toInt(), 0);
  EXPECT_EQ(a[7].toInt(), 4000);

  // Titles from tags that look like options stay text.
  sender_->send(NativeNotice::show(QStringLiteral("--help"), QStringLiteral("-v"), 9));
  ASSERT_TRUE(service_->wait_for_calls(QStringLiteral("Notify"), 2));
  const QVariantList b = notifies().at(1).arguments();
  EXPECT_EQ(b[1].toUInt(), 17u);
  EXPECT_EQ(b[3].toString(), QStringLiteral("--help"));
  EXPECT_EQ(b[4].toString(), QStringLiteral("-v"));
  EXPECT_EQ(b[7].toInt(), 9000);
}

TEST_F(DesktopNoticeTest, BurstWhileBusyShowsOnlyTheNewest) {
  hold_next_notify_ = true;
  sender_->send(NativeNotice::show(QStringLiteral("uno"), {}, 4));
  ASSERT_TRUE(service_->wait_for_calls(QStringLiteral("Notify"), 1));
  for (const char* s : {"dos", "tres", "cuatro"}) sender_->send(NativeNotice::show(QString::fromUtf8(s), {}, 4));
  service_->reply_held([](const QDBusMessage& m) { return m.createReply(QVariant::fromValue(5u)); });
  ASSERT_TRUE(service_->wait_for_calls(QStringLiteral("Notify"), 2));
  test::wait_until([] { return false; }, 300);
  ASSERT_EQ(notifies().size(), 2u);
  EXPECT_EQ(notifies().at(1).arguments().at(3).toString(), QStringLiteral("cuatro"));
  EXPECT_EQ(notifies().at(1).arguments().at(1).toUInt(), 5u);
}

TEST_F(DesktopNoticeTest, CloseWithdrawsOnceAndForgetsTheId) {
  sender_->send(NativeNotice::show(QStringLiteral("uno"), {}, 4));
  ASSERT_TRUE(service_->wait_for_calls(QStringLiteral("Notify"), 1));
  // The service answers with an error: the id is forgotten all the same.
  sender_->send(NativeNotice::close());
  ASSERT_TRUE(service_->wait_for_calls(QStringLiteral("CloseNotification"), 1));
  EXPECT_EQ(service_->calls(QStringLiteral("CloseNotification")).at(0).arguments().at(0).toUInt(), 17u);
  sender_->send(NativeNotice::close());
  sender_->send(NativeNotice::show(QStringLiteral("dos"), {}, 4));
  ASSERT_TRUE(service_->wait_for_calls(QStringLiteral("Notify"), 2));
  EXPECT_EQ(notifies().at(1).arguments().at(1).toUInt(), 0u);
  EXPECT_EQ(service_->calls(QStringLiteral("CloseNotification")).size(), 1u);
}

TEST(DesktopNoticeArguments, ExactCommandLineAndIdHandling) {
  // Printed ids in turn: a padded one, a negative one, letters.
  const std::string count = (test::dirs().work / "n").string();
  only_on_path("notify-send",
               "[ \"$1\" = --version ] && exit 0\n"
               "read n < '" +
                   count + "' 2>/dev/null || n=0; n=$((n+1)); echo $n > '" + count + "'\n" + recording_script("") +
                   "case $n in 1) printf ' 17 \\n\\n';; 2) printf '%s' -5;; *) printf abc;; esac\n");
  auto sender = start_native_notices({.notice_window_has_layer_surface = false, .wayland_session = true});
  ASSERT_TRUE(sender.has_value());
  for (int i = 1; i <= 3; ++i) {
    sender->send(NativeNotice::show(QStringLiteral("Título %1").arg(i), QStringLiteral("a & b"), 4));
    ASSERT_TRUE(test::wait_until([&] { return recorded_calls().size() == static_cast<std::size_t>(i); }));
  }
  const auto calls = recorded_calls();
  const std::vector<std::string> first = {"--app-name=Melvo",
                                          "--icon=io.github.qorvath.Melvo",
                                          "--hint=string:desktop-entry:io.github.qorvath.Melvo",
                                          "--urgency=low",
                                          "--expire-time=4000",
                                          "--print-id",
                                          "--",
                                          "Título 1",
                                          "a &amp; b"};
  EXPECT_EQ(calls.at(0), first);
  std::vector<std::string> replacing = first;
  replacing.insert(replacing.begin() + 6, "--replace-id=17");
  replacing[8] = "Título 2";
  EXPECT_EQ(calls.at(1), replacing);
  // "-5" was no id: the third still replaces 17.
  replacing[8] = "Título 3";
  EXPECT_EQ(calls.at(2), replacing);
}

TEST(DesktopNoticeStart, DecidesOnceFromTheSession) {
  struct Case {
    const char* label;
    NoticeSession session;
    bool notify_send_installed;
    bool expect_sender;
    bool expect_probe;
  };
  const std::vector<Case> cases = {
      {"layer-shell window", {true, true}, true, false, false},
      {"X11 session", {false, false}, true, false, false},
      {"Wayland without notify-send", {false, true}, false, false, false},
      {"Wayland without layer shell", {false, true}, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(test::dirs().work);
    only_on_path("notify-send", c.notify_send_installed ? recording_script("") : "");
    const auto sender = start_native_notices(c.session);
    EXPECT_EQ(sender.has_value(), c.expect_sender);
    const auto calls = recorded_calls();
    if (c.expect_probe) {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls.front(), std::vector<std::string>{"--version"});
    } else {
      EXPECT_TRUE(calls.empty());
    }
  }
}

TEST(DesktopNoticeId, OnlyAPlainUnsigned32BitNumberCounts) {
  struct Case {
    QByteArray out;
    std::optional<std::uint32_t> id;
  };
  const std::vector<Case> cases = {
      {"17\n", 17u},
      {"  17 \n\n", 17u},
      {"+17", 17u},
      {"007", 7u},
      {"4294967295", 4294967295u},
      {"4294967296", {}},
      {"99999999999999999999", {}},
      {"-1", {}},
      {"+", {}},
      {"", {}},
      {"abc", {}},
      {"17a", {}},
      {"1 7", {}},
      {"+-1", {}},
      {"\xff"
       "17",
       {}},
      {"１７", {}},  // full-width digits are no decimal number here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out.toStdString());
    EXPECT_EQ(parse_notification_id(c.out), c.id);
  }
}

TEST(DesktopNoticeSender, ThreadServesUntilTheLastCopyIsGone) {
  only_on_path("notify-send", recording_script(""));
  auto sender = start_native_notices({.notice_window_has_layer_surface = false, .wayland_session = true});
  ASSERT_TRUE(sender.has_value());
  std::optional<NativeNoticeSender> copy = *sender;
  sender.reset();
  copy->send(NativeNotice::show(QStringLiteral("sigue"), {}, 4));
  EXPECT_TRUE(test::wait_until([] { return recorded_calls().size() == 2; }));
  EXPECT_TRUE(test::thread_running(kNoticeThreadName));
  copy.reset();
  EXPECT_TRUE(test::wait_until([] { return !test::thread_running(kNoticeThreadName); }));
}

}  // namespace
}  // namespace melvo::notifications
