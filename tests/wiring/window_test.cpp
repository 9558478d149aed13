// Window geometry, close and quit, in-app notices and the handlers' guard.
#include <functional>
#include <optional>

#include <QCoreApplication>
#include <QRect>
#include <QScreen>
#include <QTimer>

#include "app/library/resume_point.h"
#include "app/playback/controller.h"
#include "app/wiring/handlers.h"
#include "app/wiring/notices.h"
#include "app/wiring/window_state.h"
#include "locale/language.h"
#include "platform/linux/tray/tray.h"
#include "support/audio_fixtures.h"
#include "support/test_dirs.h"
#include "wiring_fixture.h"

namespace melvo::test {
namespace {

using wiring::stored_window_size;

TEST(StoredWindowSize, RoundsHalvesAwayFromZeroAndClamps) {
  struct Case {
    double width, height, scale;
    std::uint32_t stored_width, stored_height;
  };
  const Case cases[] = {
      {500, 300, 1.0, 820, 480},                                      // below the smallest size a start can show
      {2201, 1441, 2.0, 1101, 721},                                   // 1100.5 and 720.5
      {1300, 800, 1.0, 1300, 800},   {20000, 9000, 1.0, 8192, 8192},  // above the largest
      {1500, 1000, 0.0, 1500, 1000},                                  // no scale factor reported
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stored_window_size(c.width, c.height, c.scale), std::make_pair(c.stored_width, c.stored_height))
        << c.width << "x" << c.height << " @" << c.scale;
  }
}

// A larger interface size grows the window toward its preferred size, but
// only as far as the work area, and moves it so it lies inside; it never
// shrinks, and a window already larger keeps its size at the area's corner.
TEST(GrownFrame, GrowsWithinTheWorkAreaAndNeverShrinks) {
  const QRect screen(0, 0, 1600, 1000);
  const struct {
    const char* what;
    QRect frame;
    QSize preferred;
    QRect work_area;
    std::optional<QRect> grown;
  } cases[] = {
      {"preferred larger than the area", {100, 100, 1100, 720}, {1650, 1080}, screen, QRect(0, 0, 1600, 1000)},
      {"moved back inside", {400, 250, 1100, 720}, {1210, 792}, screen, QRect(390, 208, 1210, 792)},
      {"below a top panel", {0, 0, 1100, 720}, {1210, 792}, {0, 30, 1600, 970}, QRect(0, 30, 1210, 792)},
      {"already larger", {0, 0, 1300, 800}, {1210, 792}, screen, std::nullopt},
      {"wider than the area", {-50, 10, 1700, 900}, {1650, 1080}, screen, QRect(0, 0, 1700, 1000)},
  };
  for (const auto& c : cases) EXPECT_EQ(wiring::grown_frame(c.frame, c.preferred, c.work_area), c.grown) << c.what;
}

// The size in effect is the chosen one where the least size fits the room,
// else the largest below it that fits, found from a guess in proportion and
// steps of 1, whether least sizes grow in proportion or not.
TEST(FittingInterfaceSize, IsTheLargestSizeWhoseLeastSizeFits) {
  const auto proportional = [](int size) { return QSize(1092 * size / 100, 600 * size / 100); };
  // A title that does not shrink with the size widens small sizes more.
  const auto with_fixed_part = [](int size) { return QSize(300 + 800 * size / 100, 600 * size / 100); };
  const struct {
    const char* what;
    int chosen;
    QSize room;
    std::function<QSize(int)> least_at;
    int in_effect;
  } cases[] = {
      {"fits as chosen", 150, {1920, 1200}, proportional, 150},
      {"1366 x 768 at 150", 150, {1366, 768}, proportional, 125},
      {"1600 x 900 at 150", 150, {1600, 900}, proportional, 146},
      {"1366 x 768 at 125", 125, {1366, 768}, proportional, 125},
      {"limited by the height", 150, {1900, 700}, proportional, 116},
      {"not in proportion", 150, {1300, 1200}, with_fixed_part, 125},
      {"nothing fits", 120, {800, 480}, proportional, 80},
      {"outside the range", 170, {1920, 1200}, proportional, 150},
  };
  for (const auto& c : cases) {
    int asked = 0;
    const auto counted = [&](int size) {
      ++asked;
      return c.least_at(size);
    };
    EXPECT_EQ(wiring::fitting_interface_size(c.chosen, c.room, counted), c.in_effect) << c.what;
    EXPECT_LE(asked, 8) << c.what;
  }
}

class WindowWiring : public WiringFixture {};

TEST_F(WindowWiring, RestoresTheSavedSizeOnlyWhenRemembered) {
  ctx.prefs->window_width = 1300;
  ctx.prefs->window_height = 850;
  register_first();
  EXPECT_EQ(main->window()->size(), QSize(1300, 850));

  ctx.prefs->remember_window = false;
  register_first();
  EXPECT_EQ(main->window()->size(), QSize(1100, 720));
}

// A saved size larger than the screen's work area opens within it.
TEST_F(WindowWiring, RestoresASavedSizeOnlyAsFarAsTheWorkAreaHoldsIt) {
  const QRect area = main->window()->screen()->availableGeometry();
  ctx.prefs->window_width = area.width() + 400;
  ctx.prefs->window_height = area.height() + 300;
  register_first();
  const QRect frame = main->window()->frameGeometry();
  EXPECT_LE(frame.width(), area.width());
  EXPECT_LE(frame.height(), area.height());
  EXPECT_GE(main->window()->width(), main->window()->minimumWidth());
}

TEST_F(WindowWiring, SavingStoresSizeAndKeepsItWhileMaximised) {
  register_first();
  main->window()->resize(940, 610);
  ASSERT_TRUE(main->raise(mw::save_window_state));
  auto saved = saved_preferences();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->window_width, 940u);
  EXPECT_EQ(saved->window_height, 610u);
  EXPECT_FALSE(saved->window_maximized);

  // Maximised: only the flag changes, the size to come back to stays.
  qml(*main).set("window_maximized", true);
  main->window()->resize(1600, 1000);
  main->raise(mw::save_window_state);
  saved = saved_preferences();
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->window_maximized);
  EXPECT_EQ(saved->window_width, 940u);
  EXPECT_EQ(saved->window_height, 610u);
}

TEST_F(WindowWiring, NothingIsWrittenWhenTheWindowIsNotRemembered) {
  ctx.prefs->remember_window = false;
  register_first();
  main->raise(mw::save_window_state);
  EXPECT_FALSE(std::filesystem::exists(preferences_file()));
}

TEST_F(WindowWiring, ClosingWithoutTrayQuitsAfterSavingResumePointAndWindow) {
  open_library();
  const auto song = write_audio_fixture(dirs().work / "tono.wav", {});
  playback::PlaybackState state;
  state.current_path = song.string();
  state.position = audio::Duration::from_seconds(12.0);
  state.paused = true;
  auto [commands, engine_side] = make_channel<audio::backend::EngineCommand>();
  PlainPlayer player;
  player.remember = true;
  EmptyLookups lookups;
  ctx.controller =
      std::make_shared<playback::Controller>(state, commands, player, *ctx.prefs, &ctx.library->db, lookups);
  register_first();
  main->window()->show();

  QTimer::singleShot(0, [this] { main->raise(mw::quit); });
  // The quit handler ends the event loop; a hang here is the failure.
  QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
  EXPECT_EQ(QCoreApplication::exec(), 0);

  EXPECT_FALSE(main->window()->isVisible());
  const auto restored = playback::restore_resume_point([](std::string_view) {});
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->path, song.string());
  EXPECT_EQ(restored->position_ms, 12000u);
  EXPECT_TRUE(saved_preferences()) << "the window state is saved on quit";
  ctx.controller.reset();
}

TEST_F(WindowWiring, ClosingWithATrayOnlyHidesTheWindow) {
  ctx.tray = std::make_shared<platform::tray::TrayWindow>(platform::tray::TrayActions{});
  register_first();
  int quits = 0;
  main->on(mw::quit_application, [&] { ++quits; });
  main->window()->show();
  ASSERT_TRUE(main->raise(mw::quit));
  EXPECT_FALSE(main->window()->isVisible());
  EXPECT_EQ(quits, 0) << "the program goes on in the tray";
  EXPECT_TRUE(saved_preferences()) << "the window state is saved on close";

  ctx.tray.reset();
  main->window()->show();
  ASSERT_TRUE(main->raise(mw::quit));
  EXPECT_EQ(quits, 1) << "without the tray, closing ends the program";
}

TEST_F(WindowWiring, NoticesAreShownInTheInterfaceLanguage) {
  ASSERT_TRUE(locale::apply_language(locale::LanguagePreference::English));
  register_all();
  wiring::show_timed_notice(*main, "No se pudo guardar la última vista");
  EXPECT_EQ(qml(*main).get("notice_text").toString(), QStringLiteral("Could not save the last view"));
  EXPECT_TRUE(qml(*main).get("notice_transient").toBool());
  EXPECT_TRUE(qml(*main).get("notice_timer_running").toBool());

  // A plain notice stays: it stops the timer of the timed one.
  main->raise(mw::settings_action, int(settings::SettingsAction::CheckLibrary));
  EXPECT_EQ(qml(*main).get("notice_text").toString(), QStringLiteral("The library is not available"));
  EXPECT_FALSE(qml(*main).get("notice_transient").toBool());
  EXPECT_FALSE(qml(*main).get("notice_timer_running").toBool());
  ASSERT_TRUE(locale::apply_language(locale::LanguagePreference::Spanish));
}

TEST_F(WindowWiring, LibraryCheckReportsTheIntegrityCheckOutcome) {
  open_library();
  register_all();
  main->raise(mw::settings_action, int(settings::SettingsAction::CheckLibrary));
  EXPECT_EQ(qml(*main).get("notice_text").toString(), QStringLiteral("Comprobando la biblioteca…"));
  EXPECT_TRUE(wait_until([&] {
    return qml(*main).get("notice_text").toString() == QStringLiteral("La base de datos pasó la comprobación");
  }));
}

TEST_F(WindowWiring, ReleasedHandlersLeaveTheWindowAlone) {
  register_first();
  handlers.reset();
  main->raise(mw::open_view, catalog::ViewKey::Songs);
  EXPECT_EQ(qml(*main).get("current_view").toInt(), catalog::ViewKey::Home);
  EXPECT_FALSE(saved_preferences());
}

TEST_F(WindowWiring, SupportLinkIsOffered) {
  register_first();
  EXPECT_TRUE(qml(*main).get("support_available").toBool())
      << "the tests build with a test donation page: configure with "
         "-DMELVO_DONATION_PAGE_URL=https://www.paypal.com/ncp/payment/MELVOTEST0001 (scripts/test does)";
}

// The window's now-playing callback carries the engine's "automatic" flag as
// it is: a song the user started is announced even where only manual
// notices are wanted, a track change is not.
TEST_F(WindowWiring, NowPlayingCallbackPassesTheAutomaticFlagThrough) {
  register_all();
  ctx.prefs->notify_track_changes = false;
  ctx.prefs->notify_origin = "manual";
  int shown = 0;
  handlers.get()->install_notice_window([&](app::MainWindow&, const app::ShownPlayer&, wiring::NoticeKind) { ++shown; },
                                        [] {});
  main->raise(mw::notify_track, false);
  EXPECT_EQ(shown, 1) << "a song the user started";
  main->raise(mw::notify_track, true);
  EXPECT_EQ(shown, 1) << "an automatic track change";
}

}  // namespace
}  // namespace melvo::test

namespace melvo::test {
namespace {

TEST_F(WindowWiring, PlaybackNoticesFollowTheirPreferences) {
  using wiring::NoticeKind;
  struct Case {
    NoticeKind kind;
    bool automatic;
    bool notify_changes;
    const char* origin;
    bool track_loaded;
    bool shown;
  };
  const Case cases[] = {
      {NoticeKind::now_playing, true, true, "both", false, true},
      {NoticeKind::now_playing, true, false, "both", false, false},   // track notices off
      {NoticeKind::now_playing, true, true, "manual", false, false},  // only when asked for
      {NoticeKind::now_playing, false, false, "manual", false, true},
      {NoticeKind::playback_toggle, false, true, "both", false, false},  // nothing loaded
      {NoticeKind::playback_toggle, false, true, "both", true, true},
      {NoticeKind::test, false, false, "manual", false, true},
  };
  for (const Case& c : cases) {
    wiring::PlaybackNoticeState state;
    state.preferences = std::make_shared<settings::Preferences>(settings::default_preferences());
    state.preferences->notify_track_changes = c.notify_changes;
    state.preferences->notify_origin = c.origin;
    std::optional<NoticeKind> shown;
    state.show_window = [&](app::MainWindow&, const app::ShownPlayer&, NoticeKind kind) { shown = kind; };
    app::ShownPlayer player;
    player.track_loaded = c.track_loaded;
    wiring::show_playback_notice(*main, player, state, c.kind, c.automatic);
    EXPECT_EQ(shown.has_value(), c.shown) << int(c.kind) << " " << c.automatic << " " << c.origin;
    if (c.shown) {
      EXPECT_EQ(state.last_kind, c.kind);
    }
  }
}

}  // namespace
}  // namespace melvo::test
