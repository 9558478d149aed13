// The event pump's copy of the song into the compact player: a title is
// written when it changes, never again while it stays the same; and a long
// title steps on the main window's animation ticks while that window's own
// title scrolls.
#include <memory>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "app/windows/compact_window.h"
#include "app/windows/secondary_windows.h"
#include "pump_rig.h"

namespace melvo::test {
namespace {

class CompactTitle : public ScriptedPumpRig {};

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
// each time, so it never wakes while the ticks come.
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
  QSignalSpy own_ticks(own_clock, SIGNAL(triggered()));
  // The rest at the cycle's start, then a dozen steps of the move.
  ASSERT_TRUE(wait_for([&] { return steps.count() >= 12; }))
      << steps.count() << " steps on " << ticks.count() << " ticks";
  EXPECT_EQ(own_ticks.count(), 0) << "its own clock woke beside the main window's ticks";
  EXPECT_GE(ticks.count(), steps.count());
}

}  // namespace
}  // namespace melvo::test
