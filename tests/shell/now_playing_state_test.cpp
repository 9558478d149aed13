#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTest>

#include "app/events/pump.h"
#include "app/events/pump_state.h"
#include "app/playback/state.h"
#include "app/settings/preferences.h"
#include "app/shell/context.h"
#include "app/shell/now_playing_state.h"
#include "app/shell/panel_state.h"
#include "app/shell/settings_state.h"
#include "app/shell/tray.h"
#include "app/windows/compact_window.h"
#include "app/windows/secondary_windows.h"
#include "main_window/window_fixture.h"
#include "platform/linux/mpris/service.h"
#include "support/session_bus.h"

// The song on hand and the transport have one owner: the main window
// receives them whole, the desktop, the tray and the compact player show
// what the owner holds, and nothing the window does to a member the owner
// writes comes back to the owner or to those readers.
namespace melvo::test {
namespace {

// Every member apart from its default and from its neighbours.
app::NowPlaying distinct_state() {
  app::NowPlaying s;
  s.now_playing_title = QStringLiteral("Canción uno");
  s.now_playing_artist = QStringLiteral("Ana");
  s.playback_status = playback::PlaybackStatus::Paused;
  s.playback_failure = QStringLiteral("Archivo dañado");
  s.playing = true;
  s.awaiting_engine = true;
  s.can_go_previous = true;
  s.seekable = true;
  s.position_seconds = 12.5;
  s.seek_value = 11.0;
  s.position_text = QStringLiteral("00:12");
  s.duration_seconds = 200.0;
  s.duration_text = QStringLiteral("03:20");
  s.shuffle = true;
  s.volume = 0.3;
  s.volume_percent = 31.0;
  s.volume_zero = true;
  s.cover_image = filled(3, Qt::red);
  s.cover_backdrop = filled(5, Qt::green);
  s.cover_backdrop_2 = filled(7, Qt::blue);
  s.has_cover = true;
  s.cover_accent = QColor(1, 2, 3);
  s.cover_accent_soft = QColor(4, 5, 6, 0x99);
  s.cover_accent_3 = QColor(7, 8, 9);
  // Off screen, as the window is in this test, so the pump's own look
  // agrees.
  s.window_active = false;
  s.repeat_mode = RepeatMode::Track;
  return s;
}

std::string describe(const mpris::PlayerState& s) {
  return QStringLiteral(
             "%1 / %2 / %3 / repeat %4 / art %5 / at %6 of %7 / volume %8 / next %9 previous %10 seek %11 "
             "shuffle %12")
      .arg(s.title, s.artist, s.playback_status)
      .arg(int(s.repeat))
      .arg(s.art_url.value_or(QStringLiteral("none")))
      .arg(s.position_us)
      .arg(s.length_us)
      .arg(s.volume)
      .arg(s.can_go_next)
      .arg(s.can_go_previous)
      .arg(s.can_seek)
      .arg(s.shuffle)
      .toStdString();
}

struct Member {
  const char* name;
  QVariant value;
};

// Pictures by their width, every other value as it is.
QVariant comparable(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<QImage>()) return value.value<QImage>().width();
  return value;
}

class NowPlayingStateTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(bus_.running());
    ctx.window = main.get();
    ctx.prefs = std::make_shared<settings::Preferences>(settings::default_preferences());
    ctx.prefs->startup_sound = true;
    ctx.playback = std::make_shared<playback::PlaybackState>();
    auto service = mpris::start_service();
    ASSERT_TRUE(service);
    ctx.mpris = *service;
    ctx.secondary_windows = std::make_shared<app::SecondaryWindows>();
    auto compact = app::CompactWindow::create();
    ASSERT_TRUE(compact) << compact.message();
    ctx.secondary_windows->compact = std::move(*compact);
    app::wire_secondary_windows(
        *ctx.secondary_windows,
        {[this] { return ctx.window; }, [this] { return app::shown_player(ctx); },
         [this] { return app::active_settings(ctx); }, [this] { return app::appearance(ctx); }, ctx.prefs});
    pumps.emplace(events::install_pumps(ctx));
    pumps->get()->timer.reset();
  }
  void TearDown() override {
    pumps.reset();
    ctx.mpris.reset();
    ctx.secondary_windows.reset();
    ctx.window = nullptr;
  }

  // What the compact player shows, by its own names.
  QVariant compact(const char* name) const {
    return comparable(ctx.secondary_windows->compact->window()->property(name));
  }

  SessionBus bus_;
  app::ShellContext ctx;
  std::optional<events::PumpsHandle> pumps;
};

TEST_F(NowPlayingStateTest, TheWindowReceivesTheWholeStateAndItsOverwritesDoNotComeBack) {
  const WindowProbe window = qml(*main);
  app::NowPlayingState& owner = *app::now_playing_state(ctx);
  owner.change([](app::NowPlaying& s) { s = distinct_state(); });
  app::panel_state(ctx)->change([](playlists::WindowState& s) {
    s.track_loaded = true;
    s.can_go_next = true;
  });

  const Member in_window[] = {
      {"now_playing_title", "Canción uno"},
      {"now_playing_artist", "Ana"},
      {"playback_status", int(playback::PlaybackStatus::Paused)},
      {"playback_failure", "Archivo dañado"},
      {"playing", true},
      {"awaiting_engine", true},
      {"can_go_previous", true},
      {"seekable", true},
      {"position_seconds", 12.5},
      {"seek_value", 11.0},
      {"position_text", "00:12"},
      {"duration_seconds", 200.0},
      {"duration_text", "03:20"},
      {"shuffle", true},
      {"volume", 0.3},
      {"volume_percent", 31.0},
      {"volume_zero", true},
      {"cover_image", 3},
      {"cover_backdrop", 5},
      {"cover_backdrop_2", 7},
      {"has_cover", true},
      {"cover_accent", QColor(1, 2, 3)},
      {"cover_accent_soft", QColor(4, 5, 6, 0x99)},
      {"cover_accent_3", QColor(7, 8, 9)},
      {"window_active", false},
      {"repeat_status", "Repetir: pista"},
      {"track_loaded", true},
      {"can_go_next", true},
  };
  for (const Member& m : in_window) {
    QVariant got = comparable(window.get(m.name));
    if (m.value.metaType() == QMetaType::fromType<QColor>()) got = got.value<QColor>();
    if (m.value.metaType() == QMetaType::fromType<int>()) got = got.toInt();
    EXPECT_EQ(got, m.value) << m.name;
  }

  // What each reader shows, before and after the window overwrites
  // members the owner writes.
  const auto readers_show_the_owners_state = [&] {
    pumps->get()->tick();
    mpris::PlayerState desktop;
    desktop.title = QStringLiteral("Canción uno");
    desktop.artist = QStringLiteral("Ana");
    desktop.length_us = 200'000'000;
    desktop.volume = 0.3;
    desktop.can_go_next = true;
    desktop.can_go_previous = true;
    desktop.can_seek = true;
    // Playing, position, repeat and shuffle are the controller's; the
    // controller has nothing playing here.
    desktop.shuffle = ctx.playback->shuffle;
    const mpris::PlayerState published = ctx.mpris->state().snapshot();
    EXPECT_TRUE(published == desktop) << describe(published);

    const platform::tray::TrayState tray = app::tray_state(ctx);
    EXPECT_EQ(tray.track_title, QStringLiteral("Canción uno"));
    EXPECT_EQ(tray.artist, QStringLiteral("Ana"));
    EXPECT_TRUE(tray.playing);
    EXPECT_TRUE(tray.has_track);
    EXPECT_TRUE(tray.can_go_next);
    EXPECT_TRUE(tray.can_go_previous);
    EXPECT_TRUE(tray.startup_sound_on);

    ASSERT_TRUE(window.raise("show_compact_player"));
    ASSERT_TRUE(app::sync_secondary_windows(*ctx.secondary_windows, main.get()));
    const Member in_compact[] = {
        {"track_title", "Canción uno"},
        {"track_artist", "Ana"},
        {"cover_image", 3},
        {"has_cover", true},
        {"is_playing", true},
        {"track_starting", true},
        {"can_go_previous", true},
        {"can_go_next", true},
        {"shuffle_on", true},
        {"has_track", true},
        {"seekable", true},
        {"duration_seconds", 200.0},
        {"elapsed_text", "00:12"},
        {"total_text", "03:20"},
        {"playback_status", int(playback::PlaybackStatus::Paused)},
        {"playback_failure", "Archivo dañado"},
        {"volume", 0.3},
        {"position_seconds", 12.5},
    };
    for (const Member& m : in_compact) {
      QVariant got = compact(m.name);
      if (m.value.metaType() == QMetaType::fromType<int>()) got = got.toInt();
      EXPECT_EQ(got, m.value) << m.name;
    }
  };
  readers_show_the_owners_state();

  // The window's own writes, and writes to the facade that pass the owner
  // by, reach neither the owner nor what the readers show.
  ASSERT_TRUE(window.set("now_playing_title", QStringLiteral("Otra")));
  ASSERT_TRUE(window.set("playing", false));
  ASSERT_TRUE(window.set("repeat_status", QStringLiteral("Repetir: no")));
  main->set(mw::now_playing_artist, QStringLiteral("Ben"));
  main->set(mw::playing, false);
  main->set(mw::volume, 0.9);
  main->set(mw::can_go_previous, false);
  main->set(mw::seekable, false);
  main->set(mw::duration_seconds, 1.0);
  main->set(mw::position_seconds, 2.0);
  main->set(mw::awaiting_engine, false);
  main->set(mw::cover_image, QVariant::fromValue(QImage()));
  EXPECT_TRUE(owner.state() == distinct_state());
  readers_show_the_owners_state();

  // A later change hands the window only what changed: its overwrite of
  // another member stays.
  owner.change([](app::NowPlaying& s) { s.position_seconds = 13.0; });
  EXPECT_EQ(window.get("position_seconds"), QVariant(13.0));
  EXPECT_EQ(window.get("now_playing_title"), QVariant("Otra"));
  EXPECT_EQ(owner.state().now_playing_title, QStringLiteral("Canción uno"));
}

}  // namespace
}  // namespace melvo::test
