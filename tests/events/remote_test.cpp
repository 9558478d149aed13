// Desktop media controls through a private session bus: real playerctl and
// gdbus calls reach the controller, and the desktop sees what the window shows.
#include <string>

#include <gtest/gtest.h>

#include <QQuickWindow>

#include "app/config_dir.h"
#include "app/settings/preferences.h"
#include "app/shell/startup.h"
#include "platform/linux/mpris/service.h"
#include "pump_rig.h"
#include "support/process.h"
#include "support/session_bus.h"

namespace melvo::test {
namespace {

namespace engine = audio::backend;
using audio::Duration;

class RemoteTest : public PumpRig {
 protected:
  void SetUp() override {
    PumpRig::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(bus_.running());
    auto service = mpris::start_service();
    ASSERT_TRUE(service);
    ctx.mpris = *service;
    ASSERT_TRUE(bus_.wait_for_name(mpris::kBusName));
    ctx.engine = engine_.handle;
    make_controller();
    install_running();
  }

  static std::string playerctl(const QStringList& args) {
    auto result = run_process(QStringLiteral("playerctl"), QStringList{QStringLiteral("--player=melvo")} + args);
    std::string out = result.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }

  static void gdbus_player(const QString& method, const QStringList& args) {
    run_process(QStringLiteral("gdbus"),
                QStringList{"call", "--session", "--dest", "org.mpris.MediaPlayer2.melvo", "--object-path",
                            "/org/mpris/MediaPlayer2", "--method", "org.mpris.MediaPlayer2.Player." + method, "--"} +
                    args);
  }

  // With the pump running, every command sent up to and including the
  // first one that starts with `command`.
  std::vector<std::string> wait_command(const std::string& command) {
    std::vector<std::string> seen;
    wait_for([&] {
      for (auto& c : engine_.sent()) seen.push_back(std::move(c));
      for (const auto& c : seen) {
        if (c.rfind(command, 0) == 0) return true;
      }
      return false;
    });
    return seen;
  }

  SessionBus bus_;
  ScriptedEngine engine_;
};

TEST_F(RemoteTest, RequestsRunThroughTheControllerAndTheStateIsPublished) {
  const std::string a = add_song("a.wav", "Alfa");
  ASSERT_TRUE(ctx.controller->start_track({.path = a}));
  engine_.sent();
  engine_.events.send(engine::TrackStarted{a, Duration{200, 0}});
  engine_.events.send(engine::Position{Duration{4, 0}});
  ASSERT_TRUE(wait_for([&] { return ctx.mpris->state().snapshot().title == QStringLiteral("Alfa"); }));
  EXPECT_EQ(playerctl({"metadata", "title"}), "Alfa");
  EXPECT_EQ(playerctl({"status"}), "Playing");

  // Play while playing does nothing; pause goes through the controller.
  playerctl({"play"});
  playerctl({"pause"});
  EXPECT_EQ(wait_command("Pause"), std::vector<std::string>{"Pause"});
  engine_.events.send(engine::Paused{});
  ASSERT_TRUE(wait_for([&] { return ctx.mpris->state().snapshot().playback_status == QStringLiteral("Paused"); }));
  EXPECT_EQ(playerctl({"status"}), "Paused");

  // A relative seek counts from the displayed position and never goes below 0.
  gdbus_player("Seek", {"-10000000"});
  EXPECT_EQ(wait_command("Seek"), std::vector<std::string>{"Seek 0"});

  // Repeat follows the requested loop status; "Playlist" means off.
  run_process(QStringLiteral("playerctl"), {"--player=melvo", "loop", "Track"});
  ASSERT_TRUE(wait_for([&] { return text("repeat_status") == "Repetir: pista"; }));
  run_process(QStringLiteral("playerctl"), {"--player=melvo", "loop", "Playlist"});
  ASSERT_TRUE(wait_for([&] { return text("repeat_status") == "Repetir: no"; }));
  EXPECT_EQ(ctx.mpris->state().snapshot().repeat, RepeatMode::Off);
}

// The desktop is told the controller's own repeat mode, shuffle and
// playing state, for each repeat mode: a window whose label and switches
// say otherwise (a binding, a stale text) changes nothing the desktop sees.
TEST_F(RemoteTest, TheDesktopFollowsThePlaybackStateNotTheWindow) {
  struct Case {
    RepeatMode mode;
    bool shuffle;
    const char* loop;
    const char* shuffle_text;
    const char* other_label;
  };
  const Case cases[] = {
      {RepeatMode::Off, false, "None", "Off", "Repetir: pista"},
      {RepeatMode::Track, true, "Track", "On", "Repetir: no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop);
    if (ctx.playback->repeat_mode != c.mode) ctx.controller->toggle_repeat();
    if (ctx.playback->shuffle != c.shuffle) ctx.controller->toggle_shuffle();
    ASSERT_EQ(ctx.playback->repeat_mode, c.mode);
    ASSERT_EQ(ctx.playback->shuffle, c.shuffle);
    ASSERT_TRUE(qml(*main).set("repeat_status", QString::fromUtf8(c.other_label)));
    ASSERT_TRUE(qml(*main).set("shuffle", !c.shuffle));
    ASSERT_TRUE(qml(*main).set("playing", true));
    ASSERT_TRUE(wait_for([&] {
      const auto s = ctx.mpris->state().snapshot();
      return s.repeat == c.mode && s.shuffle == c.shuffle;
    }));
    EXPECT_EQ(playerctl({"loop"}), c.loop);
    EXPECT_EQ(playerctl({"shuffle"}), c.shuffle_text);
    EXPECT_EQ(playerctl({"status"}), "Stopped") << "nothing plays, whatever the window says";
  }
}

// The engine's position counts what it handed to the output, which plays
// it a moment later: while a track plays the desktop is told the position
// heard (the output's held sound less, never below 0), while everything
// else keeps the engine's. Paused, the output has played out.
TEST_F(RemoteTest, TheDesktopIsToldThePositionHeardNotTheOneHandedToTheOutput) {
  const std::string a = add_song("a.wav", "Alfa");
  ASSERT_TRUE(ctx.controller->start_track({.path = a}));
  engine_.sent();
  engine_.events.send(engine::TrackStarted{a, Duration{200, 0}});
  const auto desktop_position = [this] { return ctx.mpris->state().snapshot().position_us; };
  struct Case {
    Duration position;
    Duration unheard;
    std::int64_t heard_us;
  };
  const Case cases[] = {
      {Duration{4, 250'000'000}, Duration::from_millis(320), 3'930'000},
      {Duration{0, 100'000'000}, Duration::from_millis(320), 0},
      {Duration{7, 0}, Duration{}, 7'000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heard_us);
    engine_.events.send(engine::Position{c.position, c.unheard});
    ASSERT_TRUE(wait_for([&] { return ctx.playback->position == c.position; }));
    EXPECT_TRUE(wait_for([&] { return desktop_position() == c.heard_us; })) << desktop_position();
  }
  engine_.events.send(engine::Position{Duration{4, 250'000'000}, Duration::from_millis(320)});
  ASSERT_TRUE(wait_for([&] { return desktop_position() == 3'930'000; })) << desktop_position();
  // playerctl counts on from the value it read while the track plays.
  EXPECT_NEAR(std::stod(playerctl({"position"})), 3.93, 0.1);

  playerctl({"pause"});
  EXPECT_EQ(wait_command("Pause"), std::vector<std::string>{"Pause"});
  engine_.events.send(engine::Paused{});
  engine_.events.send(engine::Position{Duration{4, 250'000'000}, Duration::from_millis(320)});
  EXPECT_TRUE(wait_for([&] { return desktop_position() == 4'250'000; })) << desktop_position();
}

TEST_F(RemoteTest, AVolumeFromTheDesktopIsShownSentAndSaved) {
  run_process(QStringLiteral("playerctl"), {"--player=melvo", "volume", "0.4"});
  EXPECT_EQ(wait_command("SetVolume"), std::vector<std::string>{"SetVolume 0.4"});
  EXPECT_FLOAT_EQ(prop("volume").toFloat(), 0.4f);
  EXPECT_FALSE(prop("volume_zero").toBool());
  // Saved at once, as the window's own volume control does on release.
  const auto saved = settings::parse_preferences(read_file(*settings::config_dir() / settings::kPreferencesFileName));
  EXPECT_FLOAT_EQ(saved.volume, 0.4f);
  EXPECT_FALSE(saved.muted);

  // Silence keeps the last audible volume for the next unmute.
  run_process(QStringLiteral("playerctl"), {"--player=melvo", "volume", "0"});
  EXPECT_EQ(wait_command("SetVolume"), std::vector<std::string>{"SetVolume 0"});
  const auto muted = settings::parse_preferences(read_file(*settings::config_dir() / settings::kPreferencesFileName));
  EXPECT_FLOAT_EQ(muted.volume, 0.4f);
  EXPECT_TRUE(muted.muted);
  EXPECT_TRUE(wait_for([&] { return ctx.mpris->state().snapshot().volume == 0.0; }));
}

// Next is offered where it plays something and nowhere else, alike in the
// window, the compact player and on the bus, and the desktop's Next does
// what was offered: with nothing started (a first start) it starts the first
// song in the list's order, as the window's own Next and keys do.
TEST_F(RemoteTest, NextIsOfferedAlikeEverywhereAndPlaysWhatItOffers) {
  const std::string alfa = add_song("b.wav", "Alfa");
  add_song("a.wav", "Bravo");
  const std::string queued = add_song("c.wav", "Cola");
  const std::int64_t list = library->add_playlist("Viaje");
  library->add_to_playlist(list, 3, 0);
  library->add_to_playlist(list, 1, 1);
  catalog::PlaybackCollection playlist;
  playlist.kind = catalog::PlaybackCollection::Kind::Playlist;
  playlist.playlist_id = list;
  QQuickWindow* compact = make_compact_window();
  ASSERT_NE(compact, nullptr);
  ctx.prefs->remember_shuffle = true;
  ctx.prefs->last_shuffle = false;

  struct Case {
    const char* name;
    bool queue_left;          // a song stays in the queue from the last run
    bool playlist_last_song;  // then the playlist's last song plays
    bool offered;
    std::string next;  // what Next loads; none: it says why it cannot
  };
  const Case cases[] = {
      {"a first start", false, false, true, alfa},
      {"a playlist's last song", false, true, false, ""},
      {"a song left in the queue", true, false, true, queued},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A start of the program over the library as it is.
    pumps.reset();
    library->exec("DELETE FROM queue");
    if (c.queue_left) library->exec("INSERT INTO queue(position, path) VALUES (0, '" + queued + "')");
    app::queue_of(ctx).written();
    app::restore_playback(ctx);
    make_controller();
    install_running();
    if (c.playlist_last_song) {
      ASSERT_TRUE(ctx.controller->start_track({.path = alfa, .collection = playlist}));
      engine_.sent();
      engine_.events.send(engine::TrackStarted{alfa, Duration{200, 0}});
    }
    ASSERT_TRUE(wait_for([&] {
      return prop("can_go_next").toBool() == c.offered && compact->property("can_go_next").toBool() == c.offered &&
             ctx.mpris->state().snapshot().can_go_next == c.offered;
    })) << "the window, the compact player and the desktop do not agree";
    const auto bus = run_process(
        QStringLiteral("gdbus"),
        {"call", "--session", "--dest", "org.mpris.MediaPlayer2.melvo", "--object-path", "/org/mpris/MediaPlayer2",
         "--method", "org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2.Player", "CanGoNext"});
    EXPECT_EQ(bus.out, c.offered ? "(<true>,)\n" : "(<false>,)\n");

    ASSERT_TRUE(qml(*main).set("notice_text", QString()));
    gdbus_player("Next", {});
    if (c.offered) {
      const auto sent = wait_command("Load");
      ASSERT_FALSE(sent.empty());
      EXPECT_EQ(sent.back(), "Load " + c.next);
    } else {
      ASSERT_TRUE(wait_for([&] { return !text("notice_text").empty(); }));
      EXPECT_EQ(text("notice_text"), "No quedan canciones en la colección");
      EXPECT_TRUE(engine_.sent().empty());
    }
  }
}

}  // namespace
}  // namespace melvo::test
