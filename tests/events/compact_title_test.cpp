// The event pump's copy of the song into the compact player: a title is
// written when it changes, never again while it stays the same.
#include <memory>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace melvo::test
