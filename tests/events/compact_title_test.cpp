// The event pump's copy of the song into the compact player: a title is
// written when it changes, never again while it stays the same; and a long
// title steps on the main window's animation ticks while that window's own
// title scrolls.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "app/windows/compact_window.h"
#include "app/windows/secondary_windows.h"
#include "pump_rig.h"

namespace melvo::test {
namespace {

class CompactTitle : public ScriptedPumpRig {};

// Each wake-up of the compact player's own clock, with how long the main
// window's ticks had then been silent and how long the wait before their
// last one had been.
class OwnWakes : public QObject {
  Q_OBJECT

 public:
  OwnWakes(QObject* window, QObject* own_clock) {
    since_.start();
    QObject::connect(window, SIGNAL(main_clockChanged()), this, SLOT(tick()));
    QObject::connect(own_clock, SIGNAL(triggered()), this, SLOT(own()));
  }
  struct Wake {
    qint64 silence;
    qint64 tick_waited;
  };
  std::vector<Wake> wakes;

 private slots:
  void tick() {
    before_last_ = last_;
    last_ = since_.elapsed();
  }
  void own() { wakes.push_back({since_.elapsed() - last_, last_ - before_last_}); }

 private:
  QElapsedTimer since_;
  qint64 last_ = 0;
  qint64 before_last_ = 0;
};

// A tick with the same title, even one that brings other news of the song,
// leaves what the player shows alone; a new title replaces it.
TEST_F(CompactTitle, AnUnchangedTitleIsNotWrittenAgain) {
  QQuickWindow* compact = make_compact_window();
  ASSERT_NE(compact, nullptr);
  install_manual();
  const auto shown = [compact] { return compact->property("track_title").toString(); };

  app::change_now_playing(ctx, [](app::NowPlaying& now) { now.now_playing_title = QStringLiteral("Alfa"); });
  tick();
  ASSERT_EQ(shown(), QStringLiteral("Alfa"));
  // A mark in its place shows whether the next ticks write the title again.
  compact->setProperty("track_title", QStringLiteral("marca"));
  app::change_now_playing(ctx, [](app::NowPlaying& now) { now.now_playing_artist = QStringLiteral("Otro"); });
  tick(2);
  EXPECT_EQ(shown(), QStringLiteral("marca"));
  EXPECT_EQ(compact->property("track_artist").toString(), QStringLiteral("Otro"));

  app::change_now_playing(ctx, [](app::NowPlaying& now) { now.now_playing_title = QStringLiteral("Beta"); });
  tick();
  EXPECT_EQ(shown(), QStringLiteral("Beta"));
}

// The main window's long title and the compact player's, both scrolling:
// the pump's animation tick hands the compact player its clock, the
// player's title takes its steps on those ticks and its own clock is put off
// each time, so it does not wake while the ticks come. Where a busy machine
// holds a tick back past the clock's grace it may: its wake-up can then
// already be on its way when the late tick puts it off.
TEST_F(CompactTitle, ALongTitleStepsOnTheMainWindowsTicksAndItsOwnClockStandsBy) {
  QQuickWindow* compact = make_compact_window();
  ASSERT_NE(compact, nullptr);
  main->window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main->window()));
  install_running();
  engine_.events.send(audio::backend::TrackStarted{add_song("larga.wav", "Larga"), audio::Duration{30, 0}});
  ASSERT_TRUE(wait_for([&] { return prop("playing").toBool(); }));
  const QString wide = QString(u'M').repeated(400);
  app::change_now_playing(ctx, [&](app::NowPlaying& now) { now.now_playing_title = wide; });
  qml(*main).set("now_playing_title", wide);
  compact->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(compact));
  ctx.secondary_windows->compact->set_active(true);

  QQuickItem* panel = compact->findChild<QQuickItem*>(QStringLiteral("panel"));
  ASSERT_NE(panel, nullptr);
  QObject* own_clock = panel->findChild<QObject*>(QStringLiteral("title_clock"));
  ASSERT_NE(own_clock, nullptr);
  ASSERT_TRUE(wait_for([&] {
    return panel->property("title_scrolls").toBool() && prop("title_scrolling").toBool() &&
           !pumps->get()->state.animation_timer.isNull();
  })) << "scrolling: compact "
      << panel->property("title_scrolls").toBool() << ", main " << prop("title_scrolling").toBool();

  QSignalSpy ticks(compact, SIGNAL(main_clockChanged()));
  QSignalSpy steps(panel, SIGNAL(clock_msChanged()));
  OwnWakes own(compact, own_clock);
  // The rest at the cycle's start, then a dozen steps of the move.
  ASSERT_TRUE(wait_for([&] { return steps.count() >= 12; }))
      << steps.count() << " steps on " << ticks.count() << " ticks";
  // A timer may fire a few milliseconds early.
  const double grace = panel->property("kMainClockGraceMs").toDouble();
  ASSERT_GT(grace, 0);
  for (const OwnWakes::Wake& wake : own.wakes) {
    EXPECT_TRUE(wake.silence >= 0.9 * grace || wake.tick_waited >= 0.9 * grace)
        << "its own clock woke " << wake.silence << " ms after a tick of the main window's, which came "
        << wake.tick_waited << " ms after the one before";
  }
  EXPECT_GE(ticks.count(), steps.count());
}

}  // namespace
}  // namespace melvo::test

#include "compact_title_test.moc"
