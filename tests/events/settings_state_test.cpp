// The settings the program acts on, set where the program sets them: the
// preferences pushed into the window at start-up and the settings pages'
// actions through the window's callbacks. The playback, the compact player
// and the focus-mode window act on their owner, so the window's copy of a
// member, overwritten by the window or through the facade, changes nothing
// they decide.
#include <filesystem>

#include <gtest/gtest.h>

#include "app/settings/apply.h"
#include "app/windows/compact_window.h"
#include "app/windows/focus_window.h"
#include "app/windows/secondary_windows.h"
#include "app/wiring/settings_adapter.h"
#include "app/wiring/wiring.h"
#include "pump_rig.h"
#include "support/test_dirs.h"

namespace melvo::app {
// A record in a failure message, member by member.
static void PrintTo(const ActiveSettings& s, std::ostream* out) {
#define MELVO_PRINT(name, type, initial) \
  *out << #name "=" << QVariant::fromValue(s.name).toString().toStdString() << " ";
  MELVO_ACTIVE_SETTINGS_MEMBERS(MELVO_PRINT)
#undef MELVO_PRINT
}
}  // namespace melvo::app

namespace melvo::test {
namespace {

namespace engine = audio::backend;
using audio::Duration;
using Action = settings::SettingsAction::Action;

Duration secs(double s) { return Duration::from_seconds(s); }

// Each differs from the window's declared value and from the other record
// member for member, so a value dropped, swapped or read back shows.
settings::Preferences loaded_preferences() {
  settings::Preferences p = settings::default_preferences();
  p.remember_track = false;
  p.mix_tracks = true;
  p.mix_seconds = 4;
  p.advance_after_track = false;
  p.notify_track_changes = true;
  p.prefer_primary_monitor = false;
  p.theme_mode = "classic";
  p.classic_theme = true;
  return p;
}

const app::ActiveSettings kLoaded{.remember_track = false,
                                  .mix_tracks = true,
                                  .mix_seconds = 4,
                                  .advance_after_track = false,
                                  .notify_track_changes = true,
                                  .prefer_primary_monitor = false,
                                  .theme_mode = QStringLiteral("classic"),
                                  .classic_theme = true,
                                  .focus_mode_active = false};

class SettingsStateTest : public ScriptedPumpRig {
 protected:
  void SetUp() override {
    ScriptedPumpRig::SetUp();
    if (HasFatalFailure()) return;
    ctx.secondary_windows = app::make_secondary_windows(100);
  }
  void TearDown() override {
    handlers.reset();
    PumpRig::TearDown();
  }

  // Start-up's order: the preferences read, pushed into the window, then
  // the handlers and the pumps.
  void start_with(const settings::Preferences& prefs) {
    *ctx.prefs = prefs;
    settings::apply_to_main_window(*wiring::make_settings_window(*main, app::settings_state(ctx)), *ctx.prefs,
                                   settings::PushMoment::startup);
    handlers = wiring::register_first_groups(ctx);
    wiring::register_second_groups(handlers, ctx);
    install_manual();
    engine_.sent();
  }

  const app::ActiveSettings& owned() { return app::settings_state(ctx)->state(); }

  // What the window holds, member by member.
  app::ActiveSettings window_copies() {
    app::ActiveSettings s;
#define MELVO_READ(name, type, initial) s.name = qml(*main).get(#name).value<type>();
    MELVO_ACTIVE_SETTINGS_MEMBERS(MELVO_READ)
#undef MELVO_READ
    return s;
  }
  // Every member overwritten by the window's own side and by a write to
  // the facade that passes the owner by (which the facade's record of
  // shell-written members takes).
  void overwrite_window_copies(const app::ActiveSettings& s) {
#define MELVO_WRITE(name, type, initial)                                    \
  ASSERT_TRUE(qml(*main).set(#name, QVariant::fromValue(s.name))) << #name; \
  ASSERT_TRUE(main->set(mw::name, s.name)) << #name;
    MELVO_ACTIVE_SETTINGS_MEMBERS(MELVO_WRITE)
#undef MELVO_WRITE
    ASSERT_EQ(window_copies(), s);
  }

  void report(engine::EngineEvent event) {
    engine_.events.send(std::move(event));
    tick();
  }
  void start(const std::string& song, double seconds) {
    ASSERT_TRUE(ctx.controller->start_track({.path = song}));
    engine_.sent();
    report(engine::TrackStarted{song, secs(seconds)});
  }
  void action(Action a) { ASSERT_TRUE(main->raise(mw::settings_action, int(a))); }

  QVariant compact_value(const char* name) { return ctx.secondary_windows->compact->window()->property(name); }
  static bool resume_point_saved() {
    return std::filesystem::exists(dirs().config_home / "melvo" / "playback-state.sqlite3");
  }

  wiring::HandlersHandle handlers;
};

TEST_F(SettingsStateTest, PreferencesLoadedAtStartAreActedOnAndTheWindowsCopyIsNotReadBack) {
  const std::string a = add_song("a.wav", "Alfa");
  const std::string b = add_song("b.wav", "Beta");
  const std::string c = add_song("c.wav", "Gamma");
  start_with(loaded_preferences());
  EXPECT_EQ(owned(), kLoaded);
  EXPECT_EQ(window_copies(), kLoaded) << "the owner hands the window every value";

  overwrite_window_copies({.remember_track = true,
                           .mix_tracks = false,
                           .mix_seconds = 9,
                           .advance_after_track = true,
                           .notify_track_changes = false,
                           .prefer_primary_monitor = true,
                           .theme_mode = QStringLiteral("midnight"),
                           .classic_theme = false,
                           .focus_mode_active = true});
  EXPECT_EQ(owned(), kLoaded) << "nothing the window writes comes back";

  // Track notices on: a start says so.
  start(a, 10);
  EXPECT_EQ(text("notice_text"), "Reproducción local activa");
  // Mixing on for 4 s: a song asked for while one plays fades in.
  ASSERT_TRUE(ctx.controller->start_track({.path = b}));
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Crossfade 4 " + b});
  report(engine::TrackStarted{b, secs(10)});
  // Advancing off: the end of the track ends playback, the queue waits.
  library->exec("INSERT INTO queue(position, path) VALUES (0, '" + c + "')");
  report(engine::TrackEnded{});
  EXPECT_TRUE(engine_.sent().empty());
  EXPECT_EQ(text("notice_text"), "Reproducción finalizada");
  // Remembering off: a stop saves no resume point and says nothing of one.
  report(engine::Stopped{secs(3)});
  EXPECT_EQ(text("notice_text"), "Reproducción finalizada");
  EXPECT_FALSE(resume_point_saved());

  // The classic look, not midnight, reaches the compact player.
  ASSERT_TRUE(qml(*main).raise("show_compact_player"));
  ASSERT_TRUE(ctx.secondary_windows->compact->shown());
  EXPECT_FALSE(compact_value("midnight_variant").toBool());
  EXPECT_TRUE(compact_value("classic_look").toBool());
}

TEST_F(SettingsStateTest, SettingsPageActionsChangeWhatIsActedOnAndTheWindowsCopyIsNotReadBack) {
  const std::string a = add_song("a.wav", "Alfa");
  const std::string b = add_song("b.wav", "Beta");
  start_with(loaded_preferences());
  action(Action::RememberTrack);
  ASSERT_TRUE(main->raise(mw::set_mix, true, 3));
  action(Action::AdvanceAfterTrack);
  ASSERT_TRUE(main->raise(mw::toggle_track_notices));
  action(Action::PreferPrimaryMonitor);
  action(Action::ThemeMidnight);
  ASSERT_TRUE(main->raise(mw::toggle_focus_mode));
  const app::ActiveSettings changed{.remember_track = true,
                                    .mix_tracks = true,
                                    .mix_seconds = 3,
                                    .advance_after_track = true,
                                    .notify_track_changes = false,
                                    .prefer_primary_monitor = true,
                                    .theme_mode = QStringLiteral("midnight"),
                                    .classic_theme = false,
                                    .focus_mode_active = true};
  EXPECT_EQ(owned(), changed);
  EXPECT_EQ(window_copies(), changed);
  app::FocusWindow& focus = *ctx.secondary_windows->focus;
  ASSERT_TRUE(focus.shown());

  overwrite_window_copies(kLoaded);
  EXPECT_EQ(owned(), changed) << "nothing the window writes comes back";
  engine_.sent();

  // Track notices off: a start says nothing.
  main->show_notice(QStringLiteral("Sin aviso"));
  start(a, 10);
  EXPECT_EQ(text("notice_text"), "Sin aviso");
  // Mixing for 3 s with advancing on: the next song starts once 3 s are left.
  library->exec("INSERT INTO queue(position, path) VALUES (0, '" + b + "')");
  report(engine::Position{secs(6.5)});
  EXPECT_TRUE(engine_.sent().empty());
  report(engine::Position{secs(7)});
  EXPECT_EQ(engine_.sent(), std::vector<std::string>{"Crossfade 3 " + b});
  report(engine::TrackStarted{b, secs(10)});
  // Remembering on: a stop saves the resume point and says so.
  report(engine::Stopped{secs(2)});
  EXPECT_EQ(text("notice_text"), "Punto de reproducción guardado");
  EXPECT_TRUE(resume_point_saved());

  // The midnight look, not the classic one, reaches the shown compact player.
  ASSERT_TRUE(qml(*main).raise("show_compact_player"));
  ASSERT_TRUE(app::sync_secondary_windows(*ctx.secondary_windows, main.get()));
  EXPECT_TRUE(compact_value("midnight_variant").toBool());
  EXPECT_FALSE(compact_value("classic_look").toBool());

  // Focus mode is on, whatever the window holds: the focus window's exit
  // button leaves it.
  ASSERT_TRUE(QMetaObject::invokeMethod(focus.window(), "exit_clicked"));
  EXPECT_FALSE(owned().focus_mode_active);
  EXPECT_FALSE(focus.shown());
}

}  // namespace
}  // namespace melvo::test
