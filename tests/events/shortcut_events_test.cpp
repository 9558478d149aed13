// The global shortcut service's reports as the event pump hands them to the
// main window: the desktop's status text, availability, and the end of the
// service.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/events/shortcut_events.h"
#include "globals/label_translator.h"
#include "locale/language.h"
#include "pump_rig.h"
#include "vocab/catalog_keys.h"

namespace melvo::test {
namespace {

namespace event = hotkeys::hotkey_event;

class ShortcutEvents : public ScriptedPumpRig {
 protected:
  void SetUp() override {
    ScriptedPumpRig::SetUp();
    if (HasFatalFailure()) return;
    auto [command_tx, command_rx] = make_channel<hotkeys::ShortcutChords>();
    auto [event_tx, event_rx] = make_channel<hotkeys::HotkeyEvent>();
    commands_ = std::move(command_rx);
    events_ = std::move(event_tx);
    ctx.hotkeys = std::make_shared<hotkeys::HotkeyService>(
        hotkeys::HotkeyService{std::move(command_tx), std::move(event_rx), {}});
    ctx.hotkeys_closed = [this] { ++closed_; };
    qml(*main).set("global_shortcuts_available", true);
    install_manual();
  }

  Receiver<hotkeys::ShortcutChords> commands_;
  Sender<hotkeys::HotkeyEvent> events_;
  int closed_ = 0;
};

TEST_F(ShortcutEvents, StatusTextReachesTheShortcutsPageUnchanged) {
  const std::string summary = "Asignaciones del escritorio: Canción anterior: <b>Ctrl</b>+Alt+, · …";
  events_.send(event::Status{summary});
  tick();
  EXPECT_EQ(text("global_shortcuts_portal_text"), summary);
  events_.send(event::Status{"Atajos globales desactivados"});
  tick();
  EXPECT_EQ(text("global_shortcuts_portal_text"), "Atajos globales desactivados");
}

TEST_F(ShortcutEvents, LostPortalMakesShortcutsUnavailableWithItsNotice) {
  events_.send(event::Availability{false});
  events_.send(event::Status{"Se perdió el portal de atajos; vuelve a abrir Melvo para reconectar"});
  tick();
  EXPECT_FALSE(prop("global_shortcuts_available").toBool());
  EXPECT_EQ(text("notice_text"), "El escritorio no ofrece el portal de atajos globales");
  EXPECT_EQ(text("global_shortcuts_portal_text"),
            "Se perdió el portal de atajos; vuelve a abrir Melvo para reconectar");
  EXPECT_EQ(closed_, 0);
}

// The service's own status lines follow the interface's language; the
// desktop's words in a summary stay as they came.
TEST_F(ShortcutEvents, OwnStatusLinesSpeakTheInterfaceLanguage) {
  const struct {
    const char* sent;
    const char* english;
  } cases[] = {
      {"Atajos globales desactivados", "Global shortcuts off"},
      {"Se perdió el portal de atajos; vuelve a abrir Melvo para reconectar",
       "The shortcuts portal was lost; open Melvo again to reconnect"},
      {"No se pudo identificar Melvo ante el portal; instala su acceso de escritorio y vuelve a abrirlo",
       "Could not identify Melvo to the portal; install its desktop entry and open it again"},
      {"Ctrl+Alt+<Shift>", "Ctrl+Alt+<Shift>"},
  };
  locale::apply_language(locale::LanguagePreference::English);
  for (const auto& c : cases) {
    events_.send(event::Status{c.sent});
    tick();
    EXPECT_EQ(text("global_shortcuts_portal_text"), c.english) << c.sent;
  }
  locale::apply_language(locale::LanguagePreference::Spanish);
}

// What the desktop bound is told in the interface's language, with the
// desktop's own words for each trigger as they came.
TEST_F(ShortcutEvents, BoundShortcutsAreSummedUpInTheInterfaceLanguage) {
  const event::Bound bound{{"Desk <b>Ctrl</b>+Alt+,", "Desk Ctrl+Alt+-", "Desk Ctrl+Alt+.", "Desk Ctrl+Alt+K",
                            "Desk Ctrl+Alt+M", "Desk Ctrl+Alt+I"}};
  events_.send(bound);
  tick();
  EXPECT_EQ(text("global_shortcuts_portal_text"),
            "Asignaciones del escritorio: Canción anterior: Desk <b>Ctrl</b>+Alt+, · Reproducir o pausar: Desk "
            "Ctrl+Alt+- · Canción siguiente: Desk Ctrl+Alt+. · Mostrar Melvo y buscar música: Desk Ctrl+Alt+K · "
            "Mostrar minirreproductor: Desk Ctrl+Alt+M · Mostrar pista actual: Desk Ctrl+Alt+I");
  locale::apply_language(locale::LanguagePreference::English);
  events_.send(bound);
  tick();
  EXPECT_EQ(text("global_shortcuts_portal_text"),
            "Desktop bindings: Previous track: Desk <b>Ctrl</b>+Alt+, · Play or pause: Desk Ctrl+Alt+- · Next "
            "track: Desk Ctrl+Alt+. · Show Melvo and search music: Desk Ctrl+Alt+K · Show mini player: Desk "
            "Ctrl+Alt+M · Show current track: Desk Ctrl+Alt+I");
  locale::apply_language(locale::LanguagePreference::Spanish);
}

// A language switch words the line again at once, the desktop's bindings
// and our own status lines alike, with no new word from the desktop.
TEST_F(ShortcutEvents, TheShortcutsLineIsWordedAgainWhenTheLanguageChanges) {
  const auto switch_to = [](locale::LanguagePreference language) {
    locale::apply_language(language);
    ui::notify_language_changed();
  };
  locale::apply_language(locale::LanguagePreference::English);
  events_.send(event::Bound{{"A", "B", "C", "D", "E", "F"}});
  tick();
  ASSERT_EQ(text("global_shortcuts_portal_text").rfind("Desktop bindings: Previous track: A · ", 0), 0u)
      << text("global_shortcuts_portal_text");
  switch_to(locale::LanguagePreference::Spanish);
  EXPECT_EQ(text("global_shortcuts_portal_text").rfind("Asignaciones del escritorio: Canción anterior: A · ", 0), 0u)
      << text("global_shortcuts_portal_text");
  events_.send(event::Status{"Atajos globales desactivados"});
  tick();
  switch_to(locale::LanguagePreference::English);
  EXPECT_EQ(text("global_shortcuts_portal_text"), "Global shortcuts off");
  switch_to(locale::LanguagePreference::Spanish);
  EXPECT_EQ(text("global_shortcuts_portal_text"), "Atajos globales desactivados");
}

// A portal key press hands its activation token, exactly as it came, to
// the window it shows; an empty or missing token reaches no window.
TEST_F(ShortcutEvents, ActivationTokenGoesToTheWindowTheShortcutShows) {
  std::vector<std::pair<QString, bool>> tokens;
  main->on(mw::activate_with_token,
           [&tokens](const QString& token, bool compact) { tokens.emplace_back(token, compact); });
  using hotkeys::GlobalShortcutAction;
  const event::ActivatedWithToken presses[] = {
      {"tok 1", GlobalShortcutAction::search},     {"tok-2", GlobalShortcutAction::mini_player},
      {"", GlobalShortcutAction::search},          {std::nullopt, GlobalShortcutAction::mini_player},
      {"tok-3", GlobalShortcutAction::play_pause},
  };
  for (const auto& press : presses) events_.send(press);
  tick();
  EXPECT_EQ(tokens, (std::vector<std::pair<QString, bool>>{{"tok 1", false}, {"tok-2", true}}));
}

// In a Wayland session a portal press that brings no token (none, or an
// empty one) has no proof of a user action to hand on: the search shortcut
// still brings the minimised window back on the song list with the search
// field focused, and asks for no activation.
TEST_F(ShortcutEvents, SearchWithoutTokenOnWaylandStillShowsTheSearch) {
  const QByteArray saved = qgetenv("XDG_SESSION_TYPE");
  const bool had = qEnvironmentVariableIsSet("XDG_SESSION_TYPE");
  qputenv("XDG_SESSION_TYPE", "wayland");
  std::vector<std::string> seen;
  main->on(mw::open_view,
           [&seen](catalog::ViewKey::Key view) { seen.push_back("view " + std::to_string(static_cast<int>(view))); });
  main->on(mw::activate_with_token, [&seen](const QString& token, bool compact) {
    seen.push_back("token " + token.toStdString() + (compact ? " compact" : ""));
  });
  const std::string songs = "view " + std::to_string(static_cast<int>(catalog::ViewKey::Songs));
  for (const std::optional<std::string>& token : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
    SCOPED_TRACE(token ? "empty token" : "no token");
    seen.clear();
    main->window()->showMinimized();
    events_.send(event::ActivatedWithToken{token, hotkeys::GlobalShortcutAction::search});
    tick();
    // The field asks for the song list again when it takes the focus.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen, std::vector<std::string>(seen.size(), songs));
    EXPECT_TRUE(prop("search_field_focused").toBool());
    EXPECT_TRUE(main->window()->isVisible());
    EXPECT_FALSE(main->window()->windowStates().testFlag(Qt::WindowMinimized));
  }
  if (had) {
    qputenv("XDG_SESSION_TYPE", saved);
  } else {
    qunsetenv("XDG_SESSION_TYPE");
  }
}

// The track notice shortcut announces the song on hand; with nothing
// loaded the window says so and no pop-up is asked for.
TEST_F(ShortcutEvents, TrackNoticeAnnouncesTheSongOrSaysNothingIsPlaying) {
  std::vector<bool> announced;
  main->on(mw::notify_track, [&announced](bool automatic) { announced.push_back(automatic); });
  events_.send(event::Activated{std::nullopt, hotkeys::GlobalShortcutAction::track_notice});
  tick();
  EXPECT_EQ(text("notice_text"), "No hay ninguna canción en reproducción");
  EXPECT_TRUE(announced.empty());

  qml(*main).set("notice_text", QString());
  app::change_now_playing(ctx, [](app::NowPlaying& now) { now.now_playing_title = QStringLiteral("Alfa"); });
  events_.send(event::Activated{std::nullopt, hotkeys::GlobalShortcutAction::track_notice});
  tick();
  EXPECT_EQ(announced, std::vector<bool>{false});
  EXPECT_EQ(text("notice_text"), "");
}

// A service that ends (its X connection failed, or the portal went) leaves
// nobody to answer a waiting change: the settings are told once, after the
// service's last reports, and the switch no longer offers the shortcuts.
TEST_F(ShortcutEvents, EndOfTheServiceIsReportedOnceAfterItsLastEvents) {
  events_.send(event::Status{"último"});
  events_ = Sender<hotkeys::HotkeyEvent>();
  tick();
  EXPECT_EQ(text("global_shortcuts_portal_text"), "último");
  EXPECT_EQ(closed_, 1);
  EXPECT_FALSE(prop("global_shortcuts_available").toBool());
  tick(3);
  EXPECT_EQ(closed_, 1);
}

}  // namespace
}  // namespace melvo::test
