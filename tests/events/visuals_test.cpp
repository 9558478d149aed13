// The now-playing visuals: level bands from a block of samples, and the
// cover and waveform of the current track from the real workers.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QQmlProperty>
#include <QTest>

#include "app/catalog/page_rows.h"
#include "app/catalog/view.h"
#include "app/catalog/worker.h"
#include "app/events/engine_events.h"
#include "app/events/levels.h"
#include "app/events/pump_state.h"
#include "app/library/cover_worker.h"
#include "app/playlists/queue.h"
#include "app/shell/adapters.h"
#include "app/shell/panel_state.h"
#include "app/shell/settings_state.h"
#include "globals/window_picture.h"
#include "library/covers.h"
#include "library/thumbnails.h"
#include "pump_rig.h"
#include "support/audio_fixtures.h"

namespace melvo::test {
namespace {

namespace engine = audio::backend;
using audio::Duration;
using Block = std::array<float, audio::levels::kBlockValues>;

TEST(LevelBands, BandsReadTheBinsOfTheirFrequencies) {
  struct Case {
    float rate;
    std::size_t band;
    unsigned first, end;
  };
  const Case cases[] = {{44100, 0, 1, 2},    {44100, 2, 1, 2},    {44100, 3, 2, 3},
                        {44100, 6, 2, 3},    {44100, 7, 3, 4},    {44100, 29, 55, 63},
                        {44100, 30, 63, 73}, {44100, 31, 73, 84}, {48000, 31, 67, 77}};
  for (const Case& c : cases) {
    const auto bins = events::band_bins(c.rate);
    EXPECT_EQ(bins[c.band], std::make_pair(c.first, c.end)) << c.rate << " band " << c.band;
  }
}

TEST(LevelBands, SilenceReadsZeroAndAFullToneFillsItsBand) {
  EXPECT_EQ(events::level_bands(Block{}, 14700), (std::array<float, events::kLevelBands>{}));

  // A full-scale tone on bin 30 of a 48 kHz block lands in one band only.
  Block tone{};
  for (std::size_t n = 0; n < tone.size(); ++n) {
    tone[n] = static_cast<float>(std::sin(2 * std::numbers::pi * 30.0 * static_cast<double>(n) / 512.0));
  }
  const auto levels = events::level_bands(tone, 48000);
  const auto bins = events::band_bins(48000);
  for (std::size_t b = 0; b < events::kLevelBands; ++b) {
    const bool holds = bins[b].first <= 30 && 30 < bins[b].second;
    if (holds) {
      EXPECT_NEAR(levels[b], 1.0f, 1e-3f) << b;
    } else if (bins[b].second + 2 < 30 || bins[b].first > 32) {
      EXPECT_LT(levels[b], 0.5f) << b;
    }
  }
}

// A FLAC file whose embedded cover is a 200 px square of one colour.
AudioFixture flac_with_cover(QColor colour) {
  AudioFixture fixture;
  fixture.format = AudioFormat::Flac;
  fixture.cover = colour;
  fixture.cover_size = 200;
  return fixture;
}

class VisualsTest : public PumpRig {
 protected:
  void SetUp() override {
    PumpRig::SetUp();
    if (HasFatalFailure()) return;
    auto covers = covers::spawn_worker_in(dirs().work / "covers");
    ASSERT_TRUE(covers) << covers.message();
    ctx.cover_worker = std::move(*covers);
    auto thumbs = thumbnails::spawn_worker();
    ASSERT_TRUE(thumbs) << thumbs.message();
    ctx.thumbnail_worker = std::move(*thumbs);
    ctx.engine = engine_.handle;
    make_controller();
    // The waveform is on, as the settings hand it to the window.
    app::settings_state(ctx)->appearance().change([](app::Appearance& a) { a.waveform = true; });
    main->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main->window()));
    install_running();
  }

  QVariant peaks() {
    return QQmlProperty(main->global(mw::VisualisationState), QStringLiteral("waveform_values"), main->engine()).read();
  }

  int peak_count() {
    auto* model = qobject_cast<events::ValueListModel*>(peaks().value<QObject*>());
    return model ? model->count() : -1;
  }

  // The catalog, the view's owner, shows `view`; it asks for no page.
  void show_view(catalog::ViewKey::Key view) {
    if (!ctx.catalog) {
      auto host = std::make_shared<app::WindowCatalogHost>(*main);
      ctx.catalog = std::make_shared<catalog::CatalogView>(*host, nullptr);
      host->attach(ctx.catalog.get());
      ctx.catalog_host = host;
    }
    ctx.catalog->state().current_view = view;
    ctx.catalog_host->catalog_changed();
  }

  ScriptedEngine engine_;
};

TEST_F(VisualsTest, TheCurrentTracksCoverAndWaveformAreShown) {
  AudioFixture fixture;
  fixture.format = AudioFormat::Flac;
  fixture.cover = QColor(200, 30, 30);
  write_audio_fixture(path("rojo.flac"), fixture);
  // As in focus mode: the square cover and its colours are wanted too.
  qml(*main).set("cover_square_wanted", true);
  engine_.events.send(engine::TrackStarted{path("rojo.flac"), Duration{1, 0}});

  ASSERT_TRUE(wait_for([&] { return prop("has_cover").toBool(); }));
  EXPECT_FALSE(prop("cover_image").value<QImage>().isNull());
  const QColor accent = prop("cover_accent").value<QColor>();
  EXPECT_GT(accent.red(), accent.blue());
  EXPECT_FALSE(prop("cover_backdrop").value<QImage>().isNull());
  EXPECT_EQ(prop("cover_accent_soft").value<QColor>().alpha(), 0x99);
  ASSERT_TRUE(pumps->get()->state.art_url);
  EXPECT_EQ(pumps->get()->state.art_url->rfind("file://", 0), 0u);
  ASSERT_TRUE(wait_for([&] { return peak_count() == 96; }));
  EXPECT_TRUE(prop("window_active").toBool());

  // The settings view turns the visuals off and drops the waveform.
  show_view(catalog::ViewKey::Settings);
  ASSERT_TRUE(wait_for([&] { return !peaks().isValid() || peaks().isNull(); }));
  EXPECT_FALSE(pumps->get()->state.waveform_pending);

  // Back in the library the same track's waveform is asked for again.
  show_view(catalog::ViewKey::Songs);
  EXPECT_TRUE(wait_for([&] { return peak_count() == 96; }));
}

// The animation clock moves only the scrolling title, so its timer runs
// only while the title scrolls: a title too wide plays in the shown window
// outside the settings. While a title that fits plays, the pump's passes
// keep the clock current, so a title that starts scrolling starts from now.
TEST_F(VisualsTest, TheAnimationClockTicksOnlyWhileTheTitleScrolls) {
  write_audio_fixture(path("corta.wav"), AudioFixture{});
  const auto ticking = [&] { return !pumps->get()->state.animation_timer.isNull(); };
  const auto clock = [&] { return prop("clock_seconds").toDouble(); };
  engine_.events.send(engine::TrackStarted{path("corta.wav"), Duration{30, 0}});
  ASSERT_TRUE(wait_for([&] { return prop("playing").toBool() && clock() > 0.0; }));
  EXPECT_FALSE(ticking()) << "the clock ticks for a title that fits";

  const QString wide = QString(u'M').repeated(400);
  struct Step {
    const char* name;
    QString title;
    catalog::ViewKey::Key view;
    bool ticks;
  };
  const Step steps[] = {
      {"a title too wide scrolls", wide, catalog::ViewKey::Songs, true},
      {"the settings hide it", wide, catalog::ViewKey::Settings, false},
      {"back in the library it scrolls again", wide, catalog::ViewKey::Songs, true},
      {"a title that fits stands still", QStringLiteral("Corta"), catalog::ViewKey::Songs, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    qml(*main).set("now_playing_title", step.title);
    show_view(step.view);
    ASSERT_TRUE(wait_for([&] { return ticking() == step.ticks; }));
    if (step.ticks) {
      const double from = clock();
      EXPECT_TRUE(wait_for([&] { return clock() > from; })) << "the clock stands still while the title scrolls";
    }
  }
}

// The engine measures live levels while a track plays in the shown window
// and the setting, as the settings gave it to the window, is on; the
// window's own copy of the switch is never read back.
TEST_F(VisualsTest, LiveLevelsAreMeasuredWhileTheSettingIsOnAndATrackPlays) {
  write_audio_fixture(path("corta.wav"), AudioFixture{});
  const std::atomic<bool>& measuring = engine_.handle->levels->enabled;
  engine_.events.send(engine::TrackStarted{path("corta.wav"), Duration{30, 0}});
  ASSERT_TRUE(wait_for([&] { return prop("playing").toBool(); }));
  EXPECT_FALSE(measuring.load()) << "the setting is off";

  // A pass of the pump after the window's copy is turned on: the position
  // reported later shows that it ran.
  ASSERT_TRUE(main->global(mw::VisualisationState)->setProperty("live_levels", true));
  engine_.events.send(engine::Position{Duration{5, 0}});
  ASSERT_TRUE(wait_for([&] { return prop("position_seconds").toDouble() == 5.0; }));
  EXPECT_FALSE(measuring.load()) << "the window's copy is read back";

  const auto set_live_levels = [&](bool on) {
    app::settings_state(ctx)->appearance().change([on](app::Appearance& a) { a.live_levels = on; });
  };
  set_live_levels(true);
  EXPECT_TRUE(wait_for([&] { return measuring.load(); }));
  set_live_levels(false);
  EXPECT_TRUE(wait_for([&] { return !measuring.load(); }));
}

TEST_F(VisualsTest, QueuePanelThumbnailsAreAskedForWhileShownAndReleasedWhenHidden) {
  write_audio_fixture(path("azul.flac"), flac_with_cover(QColor(20, 20, 220)));
  write_audio_fixture(path("nada.wav"), AudioFixture{});
  app::panel_state(ctx)->change([&](playlists::WindowState& s) {
    s.queue_panel_paths = {path("nada.wav"), path("azul.flac")};
    s.queue_panel_covers = {QImage(), QImage()};
    s.queue_panel_flags = {false, false};
  });
  const auto flag_at = [&](int row) { return prop("queue_panel_flags").toList().value(row).toBool(); };

  ASSERT_TRUE(wait_for([&] { return flag_at(1); }));

  main->window()->hide();
  ASSERT_TRUE(wait_for([&] { return !flag_at(1); }));
  EXPECT_FALSE(prop("window_active").toBool());

  // Shown again, the thumbnails are asked for anew.
  main->window()->show();
  EXPECT_TRUE(wait_for([&] { return flag_at(1); }));
}

// A thumbnail asked for before the queue moved goes to the row that shows
// its song when it arrives, not to the row the song held when it was asked.
TEST_F(VisualsTest, QueuePanelThumbnailFollowsItsSongWhenTheQueueMovesMeanwhile) {
  write_audio_fixture(path("azul.flac"), flac_with_cover(QColor(20, 20, 220)));
  write_audio_fixture(path("nada.wav"), AudioFixture{});
  const QString azul = QString::fromStdString(path("azul.flac"));
  const QString nada = QString::fromStdString(path("nada.wav"));
  // The pumps run only when the test says.
  pumps.reset();
  install_manual();
  const auto show = [&](const QStringList& paths) {
    app::panel_state(ctx)->change([&](playlists::WindowState& s) {
      s.queue_panel_paths.clear();
      for (const QString& shown_path : paths) s.queue_panel_paths.push_back(shown_path.toStdString());
      s.queue_panel_covers = {QImage(), QImage()};
      s.queue_panel_flags = {false, false};
    });
  };
  const auto cover_width = [&](int row) {
    return ui::picture_of(prop("queue_panel_covers").toList().value(row)).width();
  };
  const auto flag_at = [&](int row) { return prop("queue_panel_flags").toList().value(row).toBool(); };

  show({nada, azul});
  events::run_thumbnail_requests(*pumps->get());
  // The queue is reordered before the answers are read.
  show({azul, nada});
  ASSERT_TRUE(wait_for([&] {
    events::run_thumbnail_results(*pumps->get());
    return flag_at(0) || flag_at(1);
  }));
  EXPECT_TRUE(flag_at(0));
  EXPECT_GT(cover_width(0), 0);
  EXPECT_FALSE(flag_at(1));
  EXPECT_EQ(cover_width(1), 0);
}

// A song that starts leaves the queue as it was, and the panel is built
// again from the library: the covers already shown stay with their songs
// (the requester does not ask again for paths it has asked for).
TEST_F(VisualsTest, QueuePanelCoversStayWhenThePanelIsBuiltAgainOverTheSameSongs) {
  write_audio_fixture(path("azul.flac"), flac_with_cover(QColor(20, 20, 220)));
  write_audio_fixture(path("nada.wav"), AudioFixture{});
  playlists::Queue& queue = app::queue_of(ctx);
  ASSERT_TRUE(queue.insert_at(path("nada.wav"), 0));
  ASSERT_TRUE(queue.insert_at(path("azul.flac"), 1));
  const auto cover_width = [&](int row) {
    return ui::picture_of(prop("queue_panel_covers").toList().value(row)).width();
  };
  const auto flag_at = [&](int row) { return prop("queue_panel_flags").toList().value(row).toBool(); };
  events::rebuild_queue_panel(*pumps->get(), *main, 0);
  ASSERT_EQ(prop("queue_panel_paths").toStringList(),
            (QStringList{QString::fromStdString(path("nada.wav")), QString::fromStdString(path("azul.flac"))}));
  ASSERT_TRUE(wait_for([&] { return flag_at(1) && cover_width(1) > 0; }));

  events::rebuild_queue_panel(*pumps->get(), *main, 0);
  EXPECT_TRUE(flag_at(1));
  EXPECT_GT(cover_width(1), 0);
  EXPECT_EQ(cover_width(0), 0);
}

TEST_F(VisualsTest, HomeSongsLeadingThePageGetRowThumbnails) {
  // One played song leads the home page; the never-played one follows it
  // as a suggestion.
  write_audio_fixture(path("verde.flac"), flac_with_cover(QColor(20, 160, 20)));
  write_audio_fixture(path("nuevo.flac"), flac_with_cover(QColor(20, 160, 20)));
  const std::int64_t played = library->add_track({.path = path("verde.flac"), .title = "Verde"});
  library->add_track({.path = path("nuevo.flac"), .title = "Nuevo"});
  library->played(played, 1, 1'700'000'000);

  // The pumps are installed again over the catalog, as start-up does.
  pumps.reset();
  auto worker = catalog::CatalogWorker::spawn(library->path());
  ASSERT_TRUE(worker) << worker.message();
  auto host = std::make_shared<app::WindowCatalogHost>(*main);
  ctx.catalog = std::make_shared<catalog::CatalogView>(*host, std::move(*worker));
  host->attach(ctx.catalog.get());
  ctx.catalog_host = host;
  ASSERT_EQ(qml(*main).get("current_view").toInt(), catalog::ViewKey::Home);
  install_running();
  ctx.catalog->refresh_view(0);

  // The thumbnails arrive as the cover role of the page's rows.
  const auto edge_at = [&](int row) {
    const auto* rows = qobject_cast<const catalog::PageRows*>(prop("page_rows").value<QObject*>());
    if (rows == nullptr) return 0;
    return ui::picture_of(rows->data(rows->index(row), catalog::PageRows::role_of("cover"))).width();
  };
  // The played song leads the page: its thumbnail has the row size; the
  // suggestion after it gets the card size.
  ASSERT_TRUE(wait_for([&] { return edge_at(0) > 0 && edge_at(1) > 0; }));
  EXPECT_EQ(prop("home_track_count").toInt(), 1);
  EXPECT_EQ(edge_at(0), 48);
  EXPECT_EQ(edge_at(1), 64);

  // Another interface size asks again, at sizes rounded up to whole pixels.
  const struct {
    int percent;
    int row;
    int card;
  } sizes[] = {{150, 72, 96}, {80, 39, 52}};
  for (const auto& size : sizes) {
    main->global(mw::Theme)->setProperty("interface_scale_percent", size.percent);
    EXPECT_TRUE(wait_for([&] { return edge_at(0) == size.row && edge_at(1) == size.card; }))
        << size.percent << "%: " << edge_at(0) << " and " << edge_at(1);
  }
}

}  // namespace
}  // namespace melvo::test
