// The MPRIS service against real clients (playerctl, gdbus, dbus-send) on a
// private session bus.
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include "desktop/bus_doubles.h"
#include "platform/linux/bus/session_bus.h"
#include "platform/linux/mpris/metadata.h"
#include "platform/linux/mpris/remote.h"
#include "platform/linux/mpris/service.h"
#include "platform/linux/threads.h"
#include "support/process.h"
#include "support/session_bus.h"
#include "support/test_dirs.h"
#include "support/thread_waits.h"

namespace melvo::mpris {
namespace {

using test::run_process;
using Kind = MprisRequest::Kind;

const QString kDest = QStringLiteral("org.mpris.MediaPlayer2.melvo");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");

PlayerState loaded_track() {
  PlayerState s;
  s.title = QStringLiteral("Señales");
  s.artist = QStringLiteral("Ana, Bea & Co");
  s.playback_status = QStringLiteral("Playing");
  s.repeat = RepeatMode::Track;
  s.art_url = QStringLiteral("file:///covers/a.png");
  s.position_us = 12'500'000;
  s.length_us = 215'500'000;
  s.volume = 0.6;
  s.can_go_next = true;
  s.can_seek = true;
  s.shuffle = true;
  return s;
}

class MprisServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.running());
    auto started = start_service();
    ASSERT_TRUE(started.is_ok());
    handle_ = *started;
    ASSERT_TRUE(bus_.wait_for_name(kDest));
    EXPECT_TRUE(test::thread_running(kThreadName));
  }

  std::vector<MprisRequest> drain() {
    std::vector<MprisRequest> out;
    while (auto r = handle_->take_request()) out.push_back(*r);
    return out;
  }

  static test::ProcessResult playerctl(const QStringList& args) {
    return run_process(QStringLiteral("playerctl"), QStringList{QStringLiteral("--player=melvo")} + args);
  }

  static test::ProcessResult gdbus_call(const QString& method, const QStringList& args = {}) {
    return run_process(
        QStringLiteral("gdbus"),
        QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), kDest,
                    QStringLiteral("--object-path"), kPath, QStringLiteral("--method"), method, QStringLiteral("--")} +
            args);
  }

  static test::ProcessResult set_property(const QString& name, const QString& gvariant) {
    return gdbus_call(QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                      {QStringLiteral("org.mpris.MediaPlayer2.Player"), name, gvariant});
  }

  static test::ProcessResult get_property(const QString& iface, const QString& name) {
    return gdbus_call(QStringLiteral("org.freedesktop.DBus.Properties.Get"), {iface, name});
  }

  test::SessionBus bus_;
  std::shared_ptr<MprisHandle> handle_;
};

TEST_F(MprisServiceTest, ClientCommandsArriveAsRequests) {
  // playerctl only sends what the Can* properties allow.
  PlayerState s = loaded_track();
  s.can_go_previous = true;
  ASSERT_TRUE(handle_->publish(s));
  struct Case {
    const char* label;
    QString program;
    QStringList args;
    MprisRequest expected;
  };
  const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player.");
  const std::vector<Case> cases = {
      {"play-pause", "playerctl", {"play-pause"}, MprisRequest::simple(Kind::PlayPause)},
      {"play", "playerctl", {"play"}, MprisRequest::simple(Kind::Play)},
      {"pause", "playerctl", {"pause"}, MprisRequest::simple(Kind::Pause)},
      {"stop", "playerctl", {"stop"}, MprisRequest::simple(Kind::Stop)},
      {"next", "playerctl", {"next"}, MprisRequest::simple(Kind::Next)},
      {"previous", "playerctl", {"previous"}, MprisRequest::simple(Kind::Previous)},
      {"seek back", "gdbus", {player + "Seek", "-10000000"}, MprisRequest::seek(-10'000'000)},
      {"set position",
       "gdbus",
       {player + "SetPosition", "/not/the/current/track", "42000000"},
       MprisRequest::set_position(42'000'000)},
      {"negative position", "gdbus", {player + "SetPosition", "/x", "-1"}, MprisRequest::set_position(0)},
      {"volume", "playerctl", {"volume", "0.25"}, MprisRequest::set_volume(0.25)},
      {"volume above 1", "set", {"Volume", "<1.5>"}, MprisRequest::set_volume(1.0)},
      {"volume below 0", "set", {"Volume", "<-0.2>"}, MprisRequest::set_volume(0.0)},
      {"shuffle", "playerctl", {"shuffle", "On"}, MprisRequest::set_shuffle(true)},
      {"loop track", "playerctl", {"loop", "Track"}, MprisRequest::set_loop_status(RepeatMode::Track)},
      {"loop playlist", "set", {"LoopStatus", "<'Playlist'>"}, MprisRequest::set_loop_status(RepeatMode::Off)},
      {"raise", "gdbus", {"org.mpris.MediaPlayer2.Raise"}, MprisRequest::simple(Kind::Raise)},
      {"quit", "gdbus", {"org.mpris.MediaPlayer2.Quit"}, MprisRequest::simple(Kind::Quit)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::ProcessResult r;
    if (c.program == "playerctl") {
      r = playerctl(c.args);
    } else if (c.program == "gdbus") {
      r = gdbus_call(c.args.front(), c.args.mid(1));
    } else {
      r = set_property(c.args.at(0), c.args.at(1));
    }
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const auto got = drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got.front(), c.expected);
  }
}

TEST_F(MprisServiceTest, BadCallsAreRefusedAndQueueNothing) {
  ASSERT_TRUE(handle_->publish(loaded_track()));
  struct Case {
    const char* label;
    QString method;
    QStringList args;   // dbus-send's typed arguments
    const char* error;  // expected in its message
  };
  const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player.");
  const QString set = QStringLiteral("org.freedesktop.DBus.Properties.Set");
  const QString get = QStringLiteral("org.freedesktop.DBus.Properties.Get");
  const QString iface = QStringLiteral("string:org.mpris.MediaPlayer2.Player");
  const std::vector<Case> cases = {
      {"volume as int32", set, {iface, "string:Volume", "variant:int32:1"}, "InvalidArgs"},
      {"volume as uint32", set, {iface, "string:Volume", "variant:uint32:1"}, "InvalidArgs"},
      {"volume NaN", set, {iface, "string:Volume", "variant:double:nan"}, "InvalidArgs"},
      {"shuffle as text", set, {iface, "string:Shuffle", "variant:string:true"}, "InvalidArgs"},
      {"loop as int", set, {iface, "string:LoopStatus", "variant:int32:1"}, "InvalidArgs"},
      {"set without value", set, {iface, "string:Volume"}, "InvalidArgs"},
      {"read-only property", set, {iface, "string:PlaybackStatus", "variant:string:Playing"}, "PropertyReadOnly"},
      {"rate write", set, {iface, "string:Rate", "variant:double:1.0"}, "UnknownProperty"},
      {"rate read", get, {iface, "string:Rate"}, "UnknownProperty"},
      {"fullscreen read", get, {"string:org.mpris.MediaPlayer2", "string:Fullscreen"}, "UnknownProperty"},
      {"unknown interface", get, {"string:org.example.Nothing", "string:Volume"}, "UnknownInterface"},
      {"seek with text", player + "Seek", {"string:far"}, "InvalidArgs"},
      {"seek with int32", player + "Seek", {"int32:5"}, "InvalidArgs"},
      {"position without path", player + "SetPosition", {"int64:5"}, "InvalidArgs"},
      {"next with an argument", player + "Next", {"int32:1"}, "InvalidArgs"},
      {"unknown method", player + "Rewind", {}, "UnknownMethod"},
      {"open uri",
       player + "OpenUri",
       {"string:file:///music/a.mp3"},
       "NotSupported: Melvo solo admite archivos locales añadidos a la biblioteca"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto r = run_process(QStringLiteral("dbus-send"),
                               QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                           QStringLiteral("--dest=") + kDest, kPath, c.method} +
                                   c.args);
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    EXPECT_TRUE(drain().empty());
  }
}

TEST_F(MprisServiceTest, PublishedStateReadsBackThroughClients) {
  ASSERT_TRUE(handle_->publish(loaded_track()));
  auto expect_out = [](const test::ProcessResult& r, const std::string& want) {
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, want + "\n");
  };
  expect_out(playerctl({"status"}), "Playing");
  expect_out(playerctl({"loop"}), "Track");
  expect_out(playerctl({"shuffle"}), "On");
  expect_out(playerctl({"volume"}), "0.600000");
  expect_out(playerctl({"metadata", "--format", "{{title}}|{{artist}}|{{mpris:length}}|{{mpris:artUrl}}"}),
             "Señales|Ana, Bea & Co|215500000|file:///covers/a.png");
  expect_out(playerctl({"--list-all"}), "melvo");

  // The exact D-Bus types, and nothing beyond the five keys.
  const auto meta = get_property("org.mpris.MediaPlayer2.Player", "Metadata");
  ASSERT_EQ(meta.exit_code, 0) << meta.err;
  for (const char* part : {"'mpris:trackid': <objectpath '/org/mpris/MediaPlayer2/Track/Current'>",
                           "'mpris:length': <int64 215500000>", "'xesam:artist': <['Ana, Bea & Co']>",
                           "'xesam:title': <'Señales'>", "'mpris:artUrl': <'file:///covers/a.png'>"}) {
    EXPECT_NE(meta.out.find(part), std::string::npos) << meta.out;
  }
  std::size_t keys = 0;
  for (std::size_t at = meta.out.find("': <"); at != std::string::npos; at = meta.out.find("': <", at + 1)) ++keys;
  EXPECT_EQ(keys, 5u) << meta.out;

  const auto all = gdbus_call(QStringLiteral("org.freedesktop.DBus.Properties.GetAll"),
                              {QStringLiteral("org.mpris.MediaPlayer2.Player")});
  // Paused, so that playerctl does not move the position on by itself.
  PlayerState paused = loaded_track();
  paused.playback_status = QStringLiteral("Paused");
  ASSERT_TRUE(handle_->publish(paused));
  expect_out(playerctl({"position"}), "12.500000");
  for (const char* part : {"'Position': <int64 12500000>", "'CanPlay': <true>", "'CanPause': <true>",
                           "'CanGoPrevious': <false>", "'CanControl': <true>", "'CanSeek': <true>"}) {
    EXPECT_NE(all.out.find(part), std::string::npos) << all.out;
  }
}

TEST_F(MprisServiceTest, RootPropertiesAreFixed) {
  const auto all =
      gdbus_call(QStringLiteral("org.freedesktop.DBus.Properties.GetAll"), {QStringLiteral("org.mpris.MediaPlayer2")});
  ASSERT_EQ(all.exit_code, 0) << all.err;
  for (const char* part :
       {"'CanQuit': <true>", "'CanRaise': <true>", "'HasTrackList': <false>", "'Identity': <'Melvo'>",
        "'DesktopEntry': <'io.github.qorvath.Melvo'>", "'SupportedUriSchemes': <@as []>",
        "'SupportedMimeTypes': <['audio/mpeg', 'audio/flac', 'audio/ogg', 'audio/wav']>"}) {
    EXPECT_NE(all.out.find(part), std::string::npos) << all.out;
  }
}

TEST_F(MprisServiceTest, NothingLoadedReadsAsNothingPlayable) {
  PlayerState s;
  s.artist = QStringLiteral("Solo artista");
  s.playback_status = QStringLiteral("Playing");
  ASSERT_TRUE(handle_->publish(s));
  const auto all = gdbus_call(QStringLiteral("org.freedesktop.DBus.Properties.GetAll"),
                              {QStringLiteral("org.mpris.MediaPlayer2.Player")});
  EXPECT_NE(all.out.find("'CanPlay': <false>"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("'CanPause': <false>"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("'CanControl': <true>"), std::string::npos) << all.out;
}

TEST_F(MprisServiceTest, DamagedStateReadsAsDefaultsAndRefusesWrites) {
  ASSERT_TRUE(handle_->publish(loaded_track()));
  handle_->state().mark_damaged();
  EXPECT_FALSE(handle_->publish(loaded_track()));
  const auto all = gdbus_call(QStringLiteral("org.freedesktop.DBus.Properties.GetAll"),
                              {QStringLiteral("org.mpris.MediaPlayer2.Player")});
  for (const char* part : {"'PlaybackStatus': <'Stopped'>", "'LoopStatus': <'None'>", "'Metadata': <@a{sv} {}>",
                           "'Volume': <0.0>", "'Position': <int64 0>", "'Shuffle': <false>"}) {
    EXPECT_NE(all.out.find(part), std::string::npos) << all.out;
  }
}

TEST_F(MprisServiceTest, PropertyWriteAnnouncesTheStoredValueAtOnce) {
  PlayerState s = loaded_track();
  s.volume = 0.25;
  test::SignalRecorder changes(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                               QStringLiteral("PropertiesChanged"));
  ASSERT_TRUE(changes.ready());
  ASSERT_TRUE(handle_->publish(s));
  // Let the publisher announce the published state first.
  ASSERT_TRUE(test::wait_until([&] { return !changes.signals_seen().empty(); }));
  const std::size_t before = changes.signals_seen().size();

  ASSERT_EQ(set_property(QStringLiteral("Volume"), QStringLiteral("<0.8>")).exit_code, 0);
  // Until the UI thread applies the request, readers see the old volume.
  EXPECT_NE(get_property("org.mpris.MediaPlayer2.Player", "Volume").out.find("<0.25>"), std::string::npos);
  ASSERT_TRUE(test::wait_until([&] { return changes.signals_seen().size() > before; }));
  const QDBusMessage sig = changes.signals_seen().at(before);
  EXPECT_EQ(sig.arguments().at(0).toString(), QStringLiteral("org.mpris.MediaPlayer2.Player"));
  const QVariantMap changed = qdbus_cast<QVariantMap>(sig.arguments().at(1));
  ASSERT_EQ(changed.keys(), QStringList{QStringLiteral("Volume")});
  EXPECT_DOUBLE_EQ(changed.value(QStringLiteral("Volume")).toDouble(), 0.25);
  EXPECT_EQ(drain(), std::vector<MprisRequest>{MprisRequest::set_volume(0.8)});

  // A loop status the player does not know: no request, still announced, still success.
  const auto r = set_property(QStringLiteral("LoopStatus"), QStringLiteral("<'playlist'>"));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  ASSERT_TRUE(test::wait_until([&] { return changes.signals_seen().size() > before + 1; }));
  const QVariantMap loop = qdbus_cast<QVariantMap>(changes.signals_seen().back().arguments().at(1));
  EXPECT_EQ(loop.value(QStringLiteral("LoopStatus")).toString(), QStringLiteral("Track"));
  EXPECT_TRUE(drain().empty());
}

TEST_F(MprisServiceTest, PublisherAnnouncesChangesAndSeeks) {
  test::SignalRecorder changes(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                               QStringLiteral("PropertiesChanged"));
  test::SignalRecorder seeks(kPath, QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Seeked"));
  ASSERT_TRUE(changes.ready() && seeks.ready());

  // The state still equals the initial value: several passes announce nothing.
  test::wait_until([] { return false; }, 700);
  EXPECT_TRUE(changes.signals_seen().empty());

  PlayerState s;
  s.title = QStringLiteral("Uno");
  s.playback_status = QStringLiteral("Playing");
  ASSERT_TRUE(handle_->publish(s));
  ASSERT_TRUE(test::wait_until([&] { return changes.signals_seen().size() == 1; }));
  const QVariantMap first = qdbus_cast<QVariantMap>(changes.signals_seen().front().arguments().at(1));
  EXPECT_EQ(first.keys(), (QStringList{"CanPause", "CanPlay", "Metadata", "PlaybackStatus"}));
  EXPECT_TRUE(first.value("CanPlay").toBool());
  EXPECT_EQ(changes.signals_seen().front().arguments().at(2).toStringList(), QStringList{});

  handle_->announce_seeked(93'000'000);
  ASSERT_TRUE(test::wait_until([&] { return seeks.signals_seen().size() == 1; }));
  EXPECT_EQ(seeks.signals_seen().front().arguments().at(0).toLongLong(), 93'000'000);
}

// Between changes the service sleeps on its connection with no time-out; a
// published change wakes it and exactly what changed is announced, a
// position still within its second being no change.
TEST_F(MprisServiceTest, SleepsUntilAPublishedChange) {
  test::SignalRecorder changes(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                               QStringLiteral("PropertiesChanged"));
  ASSERT_TRUE(changes.ready());
  const std::string name = platform::kernel_thread_name(kThreadName);
  const auto asleep = [&] { return test::all_sleep_without_timeout(name); };
  ASSERT_TRUE(test::wait_until(asleep)) << "the publisher polls on a clock";

  PlayerState s = loaded_track();
  ASSERT_TRUE(handle_->publish(s));
  ASSERT_TRUE(test::wait_until([&] { return changes.signals_seen().size() == 1; }));
  EXPECT_TRUE(test::wait_until(asleep));
  s.position_us += 400'000;
  ASSERT_TRUE(handle_->publish(s));
  s.volume = 0.3;
  ASSERT_TRUE(handle_->publish(s));
  ASSERT_TRUE(test::wait_until([&] { return changes.signals_seen().size() == 2; }));
  const QVariantMap second = qdbus_cast<QVariantMap>(changes.signals_seen().back().arguments().at(1));
  EXPECT_EQ(second.keys(), QStringList{QStringLiteral("Volume")});
  EXPECT_TRUE(test::wait_until(asleep));
}

TEST_F(MprisServiceTest, SeventeenthWaitingRequestIsDroppedButAnswered) {
  ASSERT_TRUE(handle_->publish(loaded_track()));
  platform::BusConnection client;
  for (int i = 0; i < 17; ++i) {
    const QDBusMessage reply = client.get().call(QDBusMessage::createMethodCall(
        kDest, kPath, QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Next")));
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << i;
  }
  EXPECT_EQ(drain().size(), RequestQueue::kCapacity);
  // Taking them made room again.
  EXPECT_EQ(playerctl({"next"}).exit_code, 0);
  EXPECT_EQ(playerctl({"stop"}).exit_code, 0);
  // With the main window gone, waiting requests are consumed without effect.
  carry_out_waiting(*handle_, nullptr);
  EXPECT_TRUE(drain().empty());
}

TEST(MprisServiceStart, WithoutSessionBusEndsQuietly) {
  test::unset_env("DBUS_SESSION_BUS_ADDRESS");
  test::StderrCapture err;
  {
    auto started = start_service();
    ASSERT_TRUE(started.is_ok());
  }
  // An address that leads nowhere behaves the same.
  {
    auto started = start_service(QStringLiteral("unix:path=/nonexistent/bus"));
    ASSERT_TRUE(started.is_ok());
    EXPECT_FALSE((*started)->take_request().has_value());
  }
  EXPECT_EQ(err.text(), "");
  EXPECT_FALSE(std::filesystem::exists(test::dirs().config_home / "melvo" / "errors.log"));
}

TEST(MprisServiceStart, NameOwnedByAnotherPlayerLeavesItAlone) {
  test::SessionBus bus;
  platform::BusConnection other;
  ASSERT_TRUE(other.get().registerService(kDest));
  test::StderrCapture err;
  auto started = start_service();
  ASSERT_TRUE(started.is_ok());
  test::wait_until([] { return false; }, 300);
  EXPECT_EQ(other.get().interface()->serviceOwner(kDest).value(), other.get().baseService());
  started = Result<std::shared_ptr<MprisHandle>>::failure("released");
  EXPECT_FALSE(test::thread_running(kThreadName));
  EXPECT_EQ(err.text(), "");
}

// Pure parts: what the publisher announces, and the Metadata dictionary.

TEST(MprisPublisher, AnnouncesOnlyRealChanges) {
  struct Case {
    const char* label;
    std::function<void(PlayerState&)> change;
    QStringList expected;
  };
  const double eps = std::numeric_limits<double>::epsilon();
  const std::vector<Case> cases = {
      {"nothing", [](PlayerState&) {}, {}},
      {"position crosses a second", [](PlayerState& s) { s.position_us = 2'000'000; }, {"Position"}},
      {"position within a second", [](PlayerState& s) { s.position_us = 1'000'001; }, {}},
      {"volume within epsilon", [&](PlayerState& s) { s.volume = 0.5 + eps / 4; }, {}},
      {"volume", [](PlayerState& s) { s.volume = 0.51; }, {"Volume"}},
      {"other track", [](PlayerState& s) { s.title = "Otra"; }, {"Metadata"}},
      {"cover appears empty", [](PlayerState& s) { s.art_url = QString(); }, {"Metadata"}},
      {"unloaded", [](PlayerState& s) { s.title.clear(); }, {"Metadata", "CanPlay", "CanPause"}},
      {"all flags",
       [](PlayerState& s) {
         s.playback_status = "Paused";
         s.shuffle = true;
         s.repeat = RepeatMode::Track;
         s.can_go_next = s.can_go_previous = s.can_seek = true;
       },
       {"PlaybackStatus", "Shuffle", "LoopStatus", "CanGoNext", "CanGoPrevious", "CanSeek"}},
  };
  PlayerState base;
  base.title = "Una";
  base.position_us = 1'999'999 - 999'999;  // 1.0 s
  base.volume = 0.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PlayerState now = base;
    c.change(now);
    EXPECT_EQ(changed_properties(base, now), c.expected);
  }
  PlayerState a;
  a.position_us = 1'999'999;
  PlayerState b = a;
  b.position_us = 2'000'000;
  EXPECT_EQ(changed_properties(a, b), QStringList{"Position"});
  a.position_us = 2'000'000;
  b.position_us = 2'999'999;
  EXPECT_TRUE(changed_properties(a, b).isEmpty());
}

TEST(MprisMetadata, KeysFollowWhatIsKnown) {
  struct Case {
    const char* label;
    std::function<void(PlayerState&)> fill;
    QStringList keys;
  };
  const std::vector<Case> cases = {
      {"nothing loaded", [](PlayerState&) {}, {}},
      {"full track",
       [](PlayerState& s) {
         s.title = "T";
         s.artist = "A";
         s.art_url = "file:///c.png";
         s.length_us = 215'500'000;
       },
       {"mpris:artUrl", "mpris:length", "mpris:trackid", "xesam:artist", "xesam:title"}},
      {"length still unknown", [](PlayerState& s) { s.title = "T"; }, {"mpris:trackid", "xesam:title"}},
      {"empty artist", [](PlayerState& s) { s.title = "T", s.artist = ""; }, {"mpris:trackid", "xesam:title"}},
      {"artist without title",
       [](PlayerState& s) {
         s.artist = "A";
         s.art_url = "file:///c.png";
         s.length_us = 5;
       },
       {"mpris:artUrl", "xesam:artist"}},
      {"empty cover url", [](PlayerState& s) { s.art_url = QString(""); }, {"mpris:artUrl"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PlayerState s;
    c.fill(s);
    QStringList keys = build_metadata(s).keys();
    keys.sort();
    EXPECT_EQ(keys, c.keys);
  }
  PlayerState s;
  s.title = "T";
  s.artist = "Uno, Dos";
  s.art_url = QString("");
  s.length_us = 215'500'000;
  const QVariantMap m = build_metadata(s);
  EXPECT_EQ(m.value("xesam:artist").toStringList(), QStringList{"Uno, Dos"});
  EXPECT_EQ(m.value("mpris:length").metaType().id(), QMetaType::LongLong);
  EXPECT_EQ(m.value("mpris:length").toLongLong(), 215'500'000);
  EXPECT_EQ(m.value("mpris:artUrl").toString(), QString(""));
  EXPECT_EQ(m.value("mpris:trackid").value<QDBusObjectPath>().path(), QString(kCurrentTrackId));
}

}  // namespace
}  // namespace melvo::mpris
