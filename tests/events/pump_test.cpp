// Installing the pump, the order of one tick, a window that is gone, and the
// delivery of catalog pages and indexer reports.
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "app/catalog/view.h"
#include "app/catalog/worker.h"
#include "app/playlists/queue_writer.h"
#include "app/windows/compact_window.h"
#include "app/windows/secondary_windows.h"
#include "platform/linux/mpris/service.h"
#include "pump_rig.h"

namespace melvo::test {
namespace {

namespace engine = audio::backend;
using audio::Duration;

class QuietHost : public catalog::CatalogHost {
 public:
  void show_notice(std::string_view) override {}
  void catalog_changed() override {}
};

class PumpTest : public ScriptedPumpRig {
 protected:
  void SetUp() override {
    ScriptedPumpRig::SetUp();
    if (HasFatalFailure()) return;
    auto [sender, receiver] = make_channel<sources::IndexerEvent>();
    indexer_ = std::move(sender);
    ctx.indexer_events = std::move(receiver);
  }

  // A catalog over the real query worker whose wake-up only tells the test
  // that a page was published; nothing reaches the view by itself.
  void add_catalog() {
    auto worker = catalog::CatalogWorker::spawn(library->path());
    ASSERT_TRUE(worker) << worker.message();
    catalog::CatalogWorker* raw = worker->get();
    ctx.catalog = std::make_shared<catalog::CatalogView>(host_, std::move(*worker));
    raw->set_notifier([this] { published_ = true; });
    ctx.catalog->state().current_view = catalog::ViewKey::Songs;
  }

  void wait_published() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!published_.exchange(false) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  Sender<sources::IndexerEvent> indexer_;
  QuietHost host_;
  std::atomic<bool> published_{false};
};

TEST_F(PumpTest, OneTickPublishesTheOldStateBeforeTheEngineReportsChangeIt) {
  auto service = mpris::start_service(QStringLiteral("unix:path=/nonexistent/bus"));
  ASSERT_TRUE(service);
  ctx.mpris = *service;
  const std::string a = add_song("a.wav", "Alfa");
  install_manual();

  engine_.events.send(engine::TrackStarted{a, Duration{3, 0}});
  indexer_.send(sources::IndexerEvent::of(0, true));
  engine_.events.send(engine::SeekIgnored{});
  tick();
  // The indexer's notice came first, the engine's last.
  EXPECT_EQ(text("notice_text"), "Esta pista no permite mover la posición");
  EXPECT_EQ(text("now_playing_title"), "Alfa");
  EXPECT_EQ(ctx.mpris->state().snapshot().title, QString());
  tick();
  const mpris::PlayerState published = ctx.mpris->state().snapshot();
  EXPECT_EQ(published.title, QStringLiteral("Alfa"));
  EXPECT_EQ(published.playback_status, QStringLiteral("Playing"));
  EXPECT_EQ(published.length_us, 3'000'000);
}

// Once a tick has drained everything the pump's timer stops, also while a
// track plays; each source wakes it and is handled: an engine report (whose
// position reaches the desktop in the same pass), an indexer report, a
// window value the phases compare, the queue writer's answer.
TEST_F(PumpTest, SleepsWhileNothingWaitsAndEachSourceWakesIt) {
  auto service = mpris::start_service(QStringLiteral("unix:path=/nonexistent/bus"));
  ASSERT_TRUE(service);
  ctx.mpris = *service;
  const std::string a = add_song("a.wav", "Alfa");
  const std::string b = add_song("b.wav", "Beta");
  const std::string c = add_song("c.wav", "Gamma");
  library->exec("INSERT INTO favorites(track_id, added_order) SELECT id, id FROM tracks");
  auto writer = collections::QueueWriter::spawn(library->path());
  ASSERT_TRUE(writer) << writer.message();
  ctx.queue_writer = std::move(*writer);
  install_running();
  const QTimer& timer = *pumps->get()->timer;
  const auto idle = [&] { return !timer.isActive(); };
  ASSERT_TRUE(wait_for(idle));

  engine_.events.send(engine::TrackStarted{a, Duration{3, 0}});
  ASSERT_TRUE(wait_for([&] { return ctx.mpris->state().snapshot().title == QStringLiteral("Alfa"); }));
  ASSERT_TRUE(wait_for(idle)) << "the pump ticks on its own while the track plays";
  engine_.events.send(engine::Position{Duration{1, 250'000'000}});
  ASSERT_TRUE(wait_for([&] { return ctx.mpris->state().snapshot().position_us == 1'250'000; }));
  ASSERT_TRUE(wait_for(idle));
  engine_.events.send(engine::Paused{});
  ASSERT_TRUE(wait_for([&] { return ctx.mpris->state().snapshot().playback_status == QStringLiteral("Paused"); }));
  ASSERT_TRUE(wait_for(idle));

  indexer_.send(sources::IndexerEvent::of(0, true));
  ASSERT_TRUE(wait_for([&] { return text("notice_text") == "Escaneo completado; la biblioteca está actualizada"; }));
  ASSERT_TRUE(wait_for(idle));

  app::change_now_playing(ctx, [](app::NowPlaying& s) { s.volume = 0.375; });
  ASSERT_TRUE(wait_for([&] { return ctx.mpris->state().snapshot().volume == 0.375; }));
  ASSERT_TRUE(wait_for(idle));

  // A favourite starts while the writer is held: the pump sleeps with the
  // queue pending, and the writer's answer alone brings in the rest (the
  // favourites after it, then those before).
  ctx.queue_writer->hold();
  ASSERT_TRUE(ctx.controller->start_track({.path = b, .collection = catalog::PlaybackCollection{}}));
  engine_.events.send(engine::TrackStarted{b, Duration{3, 0}});
  ASSERT_TRUE(wait_for([&] { return ctx.playback->queue_pending && ctx.playback->queue_pending->generation != 0; }));
  ASSERT_TRUE(wait_for(idle));
  ctx.queue_writer->release();
  const QStringList rest = {QString::fromStdString(c), QString::fromStdString(a)};
  EXPECT_TRUE(wait_for([&] { return prop("queue_panel_paths").toStringList() == rest; }));
  EXPECT_FALSE(ctx.playback->queue_pending);
  EXPECT_TRUE(wait_for(idle));
}

TEST_F(PumpTest, ReportsWhileTheWindowIsGoneAreTakenWithoutEffect) {
  const std::string a = add_song("a.wav", "Alfa");
  install_manual();
  ASSERT_TRUE(ctx.controller->start_track({.path = a}));
  delete main->window();
  engine_.events.send(engine::TrackStarted{a, Duration{3, 0}});
  indexer_.send(sources::IndexerEvent::failure());
  tick();
  EXPECT_FALSE(ctx.engine->events.try_recv());
  EXPECT_FALSE(pumps->get()->indexer_events->try_recv());
  EXPECT_FALSE(ctx.playback->current_path);
  EXPECT_TRUE(ctx.playback->pending_request);
  EXPECT_EQ(errors_log(), "");
}

TEST_F(PumpTest, APageFinishedBeforeInstallationIsApplied) {
  add_song("a.wav", "Alfa");
  add_song("b.wav", "Beta");
  add_catalog();
  ctx.catalog->refresh_view(0);
  wait_published();
  EXPECT_TRUE(ctx.catalog->state().catalog_busy);
  install_manual();
  EXPECT_FALSE(ctx.catalog->state().catalog_busy);
  EXPECT_EQ(ctx.catalog->track_paths().size(), 2u);
}

TEST_F(PumpTest, TheWindowsPageCallbackHandsOverTheNewestPage) {
  add_song("a.wav", "Alfa");
  add_catalog();
  install_manual();
  ctx.catalog->refresh_view(0);
  wait_published();
  EXPECT_TRUE(ctx.catalog->state().catalog_busy);
  main->raise(mw::catalog_page_ready);
  EXPECT_FALSE(ctx.catalog->state().catalog_busy);
  EXPECT_EQ(ctx.catalog->track_paths().size(), 1u);
}

TEST_F(PumpTest, IndexerReportsRefreshTheListAndSayHowThePassWent) {
  struct Case {
    std::uint64_t changes;
    bool ok;
    const char* notice;
    bool refreshed;
    bool logged;
  };
  const Case cases[] = {
      {3, true, "Biblioteca actualizada: 3 cambios", true, false},
      {1, true, "Biblioteca actualizada: 1 cambio", true, false},
      {3, false, "La indexación tuvo errores; se volverá a intentar al abrir Melvo", true, true},
      {0, true, "Escaneo completado; la biblioteca está actualizada", false, false},
      {0, false, "La indexación tuvo errores; se volverá a intentar al abrir Melvo", false, true},
  };
  add_catalog();
  install_manual();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    test::write_file(dirs().config_home / "melvo" / "errors.log", "");
    ctx.catalog->state().catalog_busy = false;
    indexer_.send(sources::IndexerEvent::of(c.changes, c.ok));
    tick();
    EXPECT_EQ(text("notice_text"), c.notice);
    EXPECT_EQ(ctx.catalog->state().catalog_busy, c.refreshed);
    EXPECT_EQ(errors_log().find("library_scan_failed") != std::string::npos, c.logged);
  }
}

// The compact player follows the song on each tick, not only with the
// slower sync: every value it shows of the song and its transport, each
// distinct, on both sides of a change.
TEST_F(PumpTest, EachTickCopiesTheSongAndTransportIntoTheCompactPlayer) {
  QQuickWindow* compact = make_compact_window();
  ASSERT_NE(compact, nullptr);
  install_manual();
  struct Shown {
    QString title, artist;
    bool playing, has_track, can_go_previous, can_go_next;
    bool operator==(const Shown&) const = default;
  };
  const auto shown = [compact] {
    return Shown{compact->property("track_title").toString(),   compact->property("track_artist").toString(),
                 compact->property("is_playing").toBool(),      compact->property("has_track").toBool(),
                 compact->property("can_go_previous").toBool(), compact->property("can_go_next").toBool()};
  };
  const Shown states[] = {{"Alfa", "Intérprete uno", true, true, false, true},
                          {"Beta", "Intérprete dos", false, true, true, false},
                          {"", "", false, false, false, false}};
  for (const Shown& s : states) {
    app::change_now_playing(ctx, [&s](app::NowPlaying& now) {
      now.now_playing_title = s.title;
      now.now_playing_artist = s.artist;
      now.playing = s.playing;
      now.can_go_previous = s.can_go_previous;
    });
    app::panel_state(ctx)->change([&s](playlists::WindowState& panel) {
      panel.track_loaded = s.has_track;
      panel.can_go_next = s.can_go_next;
    });
    tick();
    EXPECT_EQ(shown(), s) << s.title.toStdString();
  }
}

}  // namespace
}  // namespace melvo::test
