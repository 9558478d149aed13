// The window's keys after each of its popups, menus and dialogs closes, by a
// click and by Escape, in the real window under real input: the popup is
// gone, its part of the window drawn as before it opened, and the play key,
// a view key and the interface size keys act as they did before.
#include <functional>
#include <string>
#include <vector>

#include "real_window/real_window_fixture.h"

namespace melvo::test {
namespace {

// A place that opens nothing and closes what a click outside closes: the
// sidebar's empty stretch above its foot.
constexpr QPoint kNowhere{100, 560};
// Ajustes' strip of sections scrolled to its end by its bar, "Acerca de"
// at that end, its "Ver créditos" and the credits dialog's "Cerrar".
constexpr QPoint kSettingsStripBarEnd{1062, 167};
constexpr QPoint kAboutEntry{1020, kSettingsStripY};
constexpr QPoint kShowCredits{937, 660};
constexpr QPoint kCreditsClose{789, 651};
// The home page's first recently played row's "⋯" button and its menu's
// entry under it.
constexpr QPoint kHomeRowMore{693, 552};
constexpr QPoint kHomeRowMenuEntry{626, 596};
constexpr QPoint kPlaylistPicker{346, 101};
constexpr QPoint kColumnsButton{620, 216};
constexpr QPoint kCreatePlaylist{492, 98};
// The queue view's panel over the content, its first row's "⋯" button and
// the menu that opens under that row.
constexpr QRect kQueuePanel{40, 40, 670, 640};
constexpr QPoint kQueueRowMore{662, 198};
constexpr QRect kQueueRowMenu{460, 225, 250, 170};
// Canciones' "Título" header, its "Recientes" tab, the title bar's theme
// button and the player bar's shuffle button.
constexpr QPoint kTitleHeader{348, 216};
constexpr QPoint kRecentTab{365, 153};
constexpr QPoint kThemeButton{932, 25};
constexpr QPoint kShuffle{837, 425};
constexpr QRect kShuffleFace{822, 410, 30, 30};
// Ajustes' "Biblioteca" tab; on its page the watch switch and the music
// folder's "⋯" button, with the menu it opens.
constexpr QPoint kLibraryTab{413, kSettingsStripY};
constexpr QPoint kWatchSwitch{898, 469};
constexpr QPoint kFolderMore{891, 313};
constexpr QRect kFolderMenu{680, 320, 250, 80};
// The content area above its notice line, which a view key changes whole.
constexpr QRect kViewArea{212, 76, 548, 580};
// The window above the content's notice line: a notice ("Biblioteca
// actualizada", an interface size) comes and goes there on its own clock.
constexpr QRect kAboveNotices{0, 0, 1100, 656};
// Where the pointer rests while a part of the window is compared with how
// it was: the title bar's empty stretch between the search field and its
// buttons, which nothing under it lights up.
constexpr QPoint kRest{780, 25};
// The playlist "Viaje" in the Playlists view, and the "Añadir canciones"
// button of its page, which opens the add-songs picker.
constexpr QPoint kPlaylistCard{457, 165};
constexpr QPoint kAddSongs{493, 227};
// The "⋯" button of the picker's first song.
constexpr QPoint kPickerRowMore{666, 431};
// Ajustes' "Temas" tab; at the end of its page the component editor's
// "Abrir editor", and the page above the notice line, where it opens.
constexpr QPoint kThemesTab{770, kSettingsStripY};
constexpr QPoint kOpenEditor{970, 522};
constexpr QRect kSettingsPage{236, 76, 840, 580};

// The views the popups open in, by their sidebar entries' places.
enum class View { Home = 0, Songs = 1, Playlists = 5, Settings = 6 };

struct PopupCase {
  const char* name;
  View view;
  // What leads from the view to the control that opens the popup (empty
  // where the view shows it), the click on that control, and the part of
  // the window the popup draws on.
  std::function<void()> reach;
  std::function<void()> open;
  QRect drawn;
  // Closes it; empty where the click opened nothing that closes.
  std::function<void()> close;
  // Whether Space left the clicked control alone, where Ajustes has no play
  // key to show it, given how the popup's part of the window was drawn
  // before it opened; empty elsewhere.
  std::function<bool(const QImage&)> untouched = {};
  // Once it has closed, what closes the panel it lay in; empty where it lay
  // in none.
  std::function<void()> after = {};
};

class PopupKeyboard : public RealWindow {
 protected:
  void SetUp() override {
    RealWindow::SetUp();
    prefs.language = settings::LanguageChoice::es;
    prefs.view = "Canciones";
    prefs.watch_library = true;
    for (int i = 0; i < 3; ++i)
      ASSERT_FALSE(
          write_audio_fixture(music / (std::to_string(i) + ".wav"), song("Canción " + std::to_string(i), 120)).empty());
  }

  void go_to(View view) {
    pointer_click(at({kSidebarEntryX, kFirstSidebarEntryY + static_cast<int>(view) * kSidebarEntryPitch}));
    ASSERT_FALSE(stood_still(kContentArea).isNull()) << "the view never stood still";
  }

  // Does something and waits until it shows in a part of the window: a
  // popup that opens or goes, far more than a field's blinking cursor.
  ::testing::AssertionResult changes(const std::function<void()>& action, const QRect& area) {
    const QImage before = screen(area);
    action();
    if (drawn_differently(before, area, 20s, 400)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "nothing changed";
  }

  // How a part of the window is drawn once it stands still with the pointer
  // at rest off it; null when it never stood still.
  QImage at_rest(const QRect& area) {
    pointer_move(at(kRest));
    return stood_still(area);
  }
  // Waits until a part of the window, the pointer at rest, is drawn exactly
  // as it was: what lay over it has gone, not merely changed.
  bool shows_again(const QImage& before, const QRect& area) {
    pointer_move(at(kRest));
    return !stood_still(area, 1, [&](const QImage& now) {
              return changed_pixels(before, now, now.rect()) == 0;
            }).isNull();
  }

  // The window's keys, each seen to act: the play key first, as a control
  // that kept the keyboard would take it, a view key (Control + 2, or
  // Control + 1 where the songs are shown already), Control + + and
  // Control + 0. Ajustes has no play key: there Space comes first all the
  // same, and once Control + + and Control + 0 (pressed after it) have
  // acted, `untouched` tells that Space did not reach what was clicked.
  void keys_act(View view, const std::function<bool()>& untouched = {}) {
    const std::string status = playerctl({"status"});
    keyboard_key(QStringLiteral("space"));
    if (view != View::Settings) {
      EXPECT_TRUE(eventually([&] { return playerctl({"status"}) == (status == "Playing" ? "Paused" : "Playing"); }))
          << "the play key did nothing: " << status;
    }
    keyboard_key(QStringLiteral("ctrl+plus"));
    EXPECT_TRUE(eventually([] { return saved_preferences().interface_size == 105; })) << "Control + + did nothing";
    keyboard_key(QStringLiteral("ctrl+0"));
    EXPECT_TRUE(eventually([] { return saved_preferences().interface_size == 100; })) << "Control + 0 did nothing";
    if (untouched) {
      EXPECT_TRUE(untouched()) << "Space reached the control clicked";
    }
    const bool in_songs = view == View::Songs;
    EXPECT_TRUE(changes([&] { keyboard_key(QString::fromLatin1(in_songs ? "ctrl+1" : "ctrl+2")); }, kViewArea))
        << "the view key did nothing";
  }
};

TEST_F(PopupKeyboard, TheWindowsKeysActAfterEveryPopupCloses) {
  // Two songs queued, as left from an earlier run.
  ASSERT_NO_FATAL_FAILURE(queue_before_start({music / "1.wav", music / "2.wav"}));
  // An empty playlist, whose page opens the add-songs picker.
  const ProcessResult made = run_process(
      QStringLiteral("sqlite3"),
      {"-bail", QString::fromStdString(library_file().string()), "INSERT INTO playlists(name) VALUES ('Viaje');"});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 3; }));
  // Played, the song is the home page's recently played row.
  double_click_plays(row(0), "Canción 0");

  const auto click = [this](QPoint p) { return [this, p] { pointer_click(at(p)); }; };
  const auto key = [](const char* chord) { return [chord] { keyboard_key(QString::fromLatin1(chord)); }; };
  // Clicks and waits for the content to come to rest.
  const auto step = [this](QPoint p) {
    pointer_click(at(p));
    ASSERT_FALSE(stood_still(kContentArea).isNull());
  };
  const auto credits = [step] {
    step(kSettingsStripBarEnd);
    step(kAboutEntry);
  };
  // The menu of the song played and so selected: the right-click selects
  // nothing the list did not hold selected already.
  const auto song_menu = [this] { pointer_click(at(row(0)), 3); };
  const auto queue_view = [this] {
    const QImage songs = screen(kQueuePanel);
    keyboard_key(QStringLiteral("ctrl+q"));
    ASSERT_TRUE(drawn_differently(songs, kQueuePanel, 20s, 20000)) << "the queue view did not open";
    ASSERT_FALSE(stood_still(kQueuePanel).isNull());
  };
  // Once a menu over a view or panel has closed, Escape closes that.
  const auto escape_closes = [this](QRect area, int least) {
    return [this, area, least] {
      const QImage view = stood_still(area);
      keyboard_key(QStringLiteral("Escape"));
      ASSERT_TRUE(drawn_differently(view, area, 20s, least)) << "Escape did not close what the menu lay over";
    };
  };
  const auto queue_view_closes = escape_closes(kQueuePanel, 20000);
  const auto picker = [step] {
    step(kPlaylistCard);
    step(kAddSongs);
  };
  const QRect home_menu(520, 570, 200, 60);
  // Ajustes' "Biblioteca" page.
  const auto library_page = [step] { step(kLibraryTab); };
  const auto themes_end = [this, step] {
    step(kThemesTab);
    scroll_settings_to(true);
  };
  // The end of the settings page shows again what it showed before the
  // editor opened: the interface size keys take the page to its top.
  const auto editor_stays_closed = [this](const QImage& before) {
    scroll_settings_to(true);
    return !HasFatalFailure() && shows_again(before, kSettingsPage);
  };
  const std::vector<PopupCase> cases = {
      {"Biblioteca's watch switch",
       View::Settings,
       library_page,
       click(kWatchSwitch),
       kContentArea,
       {},
       [](const QImage&) { return !saved_preferences().watch_library; }},
      {"folder menu, Escape", View::Settings, library_page, click(kFolderMore), kFolderMenu, key("Escape")},
      {"folder menu, a click outside", View::Settings, library_page, click(kFolderMore), kFolderMenu, click(kNowhere)},
      {"theme component editor, Escape", View::Settings, themes_end, click(kOpenEditor), kSettingsPage, key("Escape"),
       editor_stays_closed},
      {"credits, Cerrar", View::Settings, credits, click(kShowCredits), kContentArea, click(kCreditsClose)},
      {"credits, Escape", View::Settings, credits, click(kShowCredits), kContentArea, key("Escape")},
      {"home row menu, a click outside", View::Home, {}, click(kHomeRowMore), home_menu, click(kNowhere)},
      {"home row menu, its entry", View::Home, {}, click(kHomeRowMore), home_menu, click(kHomeRowMenuEntry)},
      {"home row menu, Escape", View::Home, {}, click(kHomeRowMore), home_menu, key("Escape")},
      {"song menu, Escape", View::Songs, {}, song_menu, kContentArea, key("Escape")},
      {"song menu, a click outside", View::Songs, {}, song_menu, kContentArea, click(kNowhere)},
      {"playlist switcher, Escape", View::Songs, {}, click(kPlaylistPicker), kContentArea, key("Escape")},
      {"playlist switcher, a click outside", View::Songs, {}, click(kPlaylistPicker), kContentArea, click(kNowhere)},
      {"columns dialog, a click outside", View::Songs, {}, click(kColumnsButton), kContentArea, click(kNowhere)},
      {"columns dialog, Escape", View::Songs, {}, click(kColumnsButton), kContentArea, key("Escape")},
      {"the sidebar's support entry", View::Home, {}, click(kSupportNavigation), kContentArea, {}},
      {"a column header", View::Songs, {}, click(kTitleHeader), kContentArea, {}},
      {"a library tab", View::Songs, {}, click(kRecentTab), kContentArea, {}},
      // The whole window changes its colours; the content shows whether they
      // came back, beside the player column's running clock.
      {"the title bar's theme button, twice", View::Songs, {}, click(kThemeButton), kContentArea, click(kThemeButton)},
      {"the player bar's shuffle button, twice", View::Songs, {}, click(kShuffle), kShuffleFace, click(kShuffle)},
      {"playlist dialog, Escape", View::Playlists, {}, click(kCreatePlaylist), kContentArea, key("Escape")},
      {"add-songs picker, Escape", View::Playlists, [step] { step(kPlaylistCard); }, click(kAddSongs), kContentArea,
       key("Escape")},
      // The menu takes the first Escape, the picker the second.
      {"a song menu over the add-songs picker, Escape",
       View::Playlists,
       picker,
       click(kPickerRowMore),
       kContentArea,
       key("Escape"),
       {},
       escape_closes(kContentArea, 400)},
      {"queue row menu, Escape",
       View::Songs,
       queue_view,
       click(kQueueRowMore),
       kQueueRowMenu,
       key("Escape"),
       {},
       queue_view_closes},
      {"queue row menu, a click beside it",
       View::Songs,
       queue_view,
       click(kQueueRowMore),
       kQueueRowMenu,
       click({300, 500}),
       {},
       queue_view_closes},
  };
  for (const PopupCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(go_to(c.view));
    if (c.reach) {
      ASSERT_NO_FATAL_FAILURE(c.reach());
    }
    const QRect restored = c.drawn & kAboveNotices;
    const QImage before = at_rest(restored);
    ASSERT_FALSE(before.isNull()) << "its part of the window never stood still";
    ASSERT_TRUE(changes(c.open, c.drawn)) << "it did not open";
    if (c.close) {
      c.close();
      ASSERT_TRUE(shows_again(before, restored)) << "it did not close";
    }
    if (c.after) {
      ASSERT_NO_FATAL_FAILURE(c.after());
    }
    keys_act(c.view, c.untouched ? [&] { return c.untouched(before); } : std::function<bool()>());
    if (HasFailure()) break;
  }
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

}  // namespace
}  // namespace melvo::test
