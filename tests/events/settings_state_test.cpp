// The settings the program acts on, set where the program sets them: the
// preferences pushed into the window at start-up and the settings pages'
// actions through the window's callbacks. The playback, the compact player
// and the focus-mode window act on their owner, so the window's copy of a
// member, overwritten by the window or through the facade, changes nothing
// they decide.
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>

#include "app/settings/apply.h"
#include "app/windows/compact_window.h"
#include "app/windows/focus_window.h"
#include "app/windows/notice_window.h"
#include "app/windows/secondary_windows.h"
#include "app/wiring/settings_adapter.h"
#include "app/wiring/wiring.h"
#include "locale/format.h"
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
  p.font_family = "DejaVu Serif";
  return p;
}

const app::ActiveSettings kLoaded{.remember_track = false,
                                  .mix_tracks = true,
                                  .mix_seconds = 4,
                                  .prefer_primary_monitor = false,
                                  .font_family_label = QStringLiteral("DejaVu Serif"),
                                  .advance_after_track = false,
                                  .theme_mode = QStringLiteral("classic"),
                                  .classic_theme = true,
                                  .focus_mode_active = false,
                                  .notify_track_changes = true};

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
    // The chosen font is the application's: later tests start without it.
    QGuiApplication::setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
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
  // the facade that passes the owner by.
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

  // The font families of every text, field and control of a window, its
  // popups' among them; empty without the window.
  static std::set<std::string> families(QObject* window) {
    std::set<std::string> found;
    std::set<QObject*> seen;
    const auto walk = [&](const auto& self, QObject* object) -> void {
      if (object == nullptr || !seen.insert(object).second) return;
      const QVariant font = object->property("font");
      if (font.metaType() == QMetaType::fromType<QFont>()) found.insert(font.value<QFont>().family().toStdString());
      if (auto* item = qobject_cast<QQuickItem*>(object)) {
        for (QQuickItem* child : item->childItems()) self(self, child);
      }
      for (QObject* child : object->children()) self(self, child);
    };
    walk(walk, window);
    return found;
  }
  // The windows besides the main one, each shown.
  std::vector<QQuickWindow*> shown_secondary_windows() {
    app::SecondaryWindows& windows = *ctx.secondary_windows;
    EXPECT_TRUE(windows.compact->shown());
    EXPECT_TRUE(windows.focus->shown());
    EXPECT_TRUE(windows.notice->shown());
    return {windows.compact->window(), windows.focus->window(), windows.notice->window()};
  }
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
                           .prefer_primary_monitor = true,
                           .font_family_label = QStringLiteral("DejaVu Sans"),
                           .advance_after_track = true,
                           .theme_mode = QStringLiteral("midnight"),
                           .classic_theme = false,
                           .focus_mode_active = true,
                           .notify_track_changes = false});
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
  ASSERT_TRUE(main->raise(mw::select_font_family, QStringLiteral("DejaVu Sans Mono")));
  const app::ActiveSettings changed{.remember_track = true,
                                    .mix_tracks = true,
                                    .mix_seconds = 3,
                                    .prefer_primary_monitor = true,
                                    .font_family_label = QStringLiteral("DejaVu Sans Mono"),
                                    .advance_after_track = true,
                                    .theme_mode = QStringLiteral("midnight"),
                                    .classic_theme = false,
                                    .focus_mode_active = true,
                                    .notify_track_changes = false};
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

// A theme saved and an interface size chosen in the settings reach a
// compact player first opened afterwards, as the settings gave them to the
// main window: the colours of the player's controls and bar, the palette
// switch and the size, whatever the main window's Theme holds by then.
TEST_F(SettingsStateTest, ACompactPlayerOpenedAfterAThemeChangeShowsTheLookTheSettingsGave) {
  start_with(loaded_preferences());
  ASSERT_TRUE(main->raise(mw::save_palette, QStringLiteral("#102030"), QStringLiteral("#405060"),
                          QStringLiteral("#708090"), QStringLiteral("#A0B0C0"), QStringLiteral("#D0E0F0")));
  ASSERT_TRUE(main->raise(mw::set_interface_size, 130));
  QObject* main_theme = main->global(mw::Theme);
  ASSERT_NE(main_theme, nullptr);
  ASSERT_EQ(main_theme->property("player_color").value<QColor>().name(), QStringLiteral("#708090"));
  // The main window's copies overwritten, as a binding or a stale write
  // would leave them.
  main_theme->setProperty("custom_palette", false);
  main_theme->setProperty("player_color", QColor("#010203"));
  main_theme->setProperty("controls_color", QColor("#040506"));
  main_theme->setProperty("interface_scale_percent", 90);

  ASSERT_EQ(ctx.secondary_windows->compact->window(), nullptr) << "made on its first show";
  ASSERT_TRUE(qml(*main).raise("show_compact_player"));
  ASSERT_TRUE(ctx.secondary_windows->compact->shown());
  EXPECT_TRUE(compact_value("custom_palette").toBool());
  EXPECT_EQ(compact_value("palette_color_3").value<QColor>().name(), QStringLiteral("#708090"));
  EXPECT_EQ(compact_value("palette_color_5").value<QColor>().name(), QStringLiteral("#d0e0f0"));
  QQuickWindow* compact = ctx.secondary_windows->compact->window();
  QQmlExpression theme(qmlContext(compact), compact, QStringLiteral("Theme.interface_scale_percent"));
  EXPECT_EQ(theme.evaluate().toInt(), 130);
}

// The font chosen in the settings is the default of every text of every
// window, at start-up and when it is chosen; "Fuente del sistema" gives the
// system's font back. A text made after a choice takes it too.
TEST_F(SettingsStateTest, TheChosenFontIsEveryWindowsTextFontAndTheSystemFontComesBack) {
  const std::string system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
  ASSERT_NE(system, "DejaVu Serif");
  start_with(loaded_preferences());
  const std::set<std::string> serif{"DejaVu Serif"};
  EXPECT_EQ(families(main->window()), serif);
  ASSERT_TRUE(qml(*main).raise("show_compact_player"));
  ASSERT_TRUE(main->raise(mw::toggle_focus_mode));
  ASSERT_TRUE(main->raise(mw::preview_notice));
  const std::vector<QQuickWindow*> others = shown_secondary_windows();
  ASSERT_FALSE(HasFailure());
  for (QQuickWindow* window : others) EXPECT_EQ(families(window), serif) << window->title().toStdString();

  const struct {
    QString chosen;
    std::string family;
  } choices[] = {{QStringLiteral("DejaVu Sans Mono"), "DejaVu Sans Mono"},
                 {locale::tr_q("Fuente del sistema"), system}};
  for (const auto& c : choices) {
    SCOPED_TRACE(c.family);
    ASSERT_TRUE(main->raise(mw::select_font_family, c.chosen));
    EXPECT_EQ(families(main->window()), std::set<std::string>{c.family});
    // A text made from now on takes it too.
    QQmlComponent made(main->engine());
    made.setData("import QtQuick\nText { text: \"x\" }", QUrl());
    const std::unique_ptr<QObject> text(made.create());
    ASSERT_TRUE(text);
    EXPECT_EQ(families(text.get()), std::set<std::string>{c.family});
    ASSERT_TRUE(app::sync_secondary_windows(*ctx.secondary_windows, main.get()));
    ASSERT_TRUE(main->raise(mw::preview_notice));
    for (QQuickWindow* window : others) EXPECT_EQ(families(window), std::set<std::string>{c.family});
  }
}

}  // namespace
}  // namespace melvo::test
