// The window's keys after each of its popups, menus and dialogs closes, by a
// click and by Escape, in the real window under real input: the play key,
// a view key and the interface size keys act as they did before it opened.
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
constexpr QRect kWindow{0, 0, 1100, 720};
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

// The views the popups open in, by their sidebar entries' places.
enum class View { Home = 0, Songs = 1, Playlists = 5, Settings = 6 };

struct PopupCase {
  const char* name;
  View view;
  // Opens the popup from its view; the part of the window it draws on.
  std::function<void()> open;
  QRect drawn;
  // Closes it; empty where the click opened nothing that closes.
  std::function<void()> close;
  // Whether Space left the clicked control alone, where Ajustes has no play
  // key to show it; empty elsewhere.
  std::function<bool()> untouched = {};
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

  // The window's keys, each seen to act: the play key first, as a control
  // that kept the keyboard would take it, a view key (Control + 2, or
  // Control + 1 where the songs are shown already), Control + + and
  // Control + 0. Ajustes has no play key: there Space comes first all the
  // same, and once Control + + (pressed after it) has acted, `untouched`
  // tells that Space did not reach what was clicked.
  void keys_act(View view, const std::function<bool()>& untouched = {}) {
    const std::string status = playerctl({"status"});
    keyboard_key(QStringLiteral("space"));
    if (view != View::Settings) {
      EXPECT_TRUE(eventually([&] { return playerctl({"status"}) == (status == "Playing" ? "Paused" : "Playing"); }))
          << "the play key did nothing: " << status;
    }
    keyboard_key(QStringLiteral("ctrl+plus"));
    EXPECT_TRUE(eventually([] { return saved_preferences().interface_size == 105; })) << "Control + + did nothing";
    if (untouched) {
      EXPECT_TRUE(untouched()) << "Space reached the control clicked";
    }
    keyboard_key(QStringLiteral("ctrl+0"));
    EXPECT_TRUE(eventually([] { return saved_preferences().interface_size == 100; })) << "Control + 0 did nothing";
    const bool in_songs = view == View::Songs;
    EXPECT_TRUE(changes([&] { keyboard_key(QString::fromLatin1(in_songs ? "ctrl+1" : "ctrl+2")); }, kViewArea))
        << "the view key did nothing";
  }
};

TEST_F(PopupKeyboard, TheWindowsKeysActAfterEveryPopupCloses) {
  // Two songs queued, as left from an earlier run.
  ASSERT_NO_FATAL_FAILURE(queue_before_start({music / "1.wav", music / "2.wav"}));
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 3; }));
  // Played, the song is the home page's recently played row.
  double_click_plays(row(0), "Canción 0");

  const auto click = [this](QPoint p) { return [this, p] { pointer_click(at(p)); }; };
  const auto key = [](const char* chord) { return [chord] { keyboard_key(QString::fromLatin1(chord)); }; };
  const auto credits = [this] {
    pointer_click(at(kSettingsStripBarEnd));
    ASSERT_FALSE(stood_still(kContentArea).isNull());
    pointer_click(at(kAboutEntry));
    ASSERT_FALSE(stood_still(kContentArea).isNull());
    pointer_click(at(kShowCredits));
  };
  const auto song_menu = [this] { pointer_click(at(row(1)), 3); };
  // The queue view's row menu; once it has closed, Escape closes the view.
  const auto queue_menu = [this] {
    const QImage songs = screen(kQueuePanel);
    keyboard_key(QStringLiteral("ctrl+q"));
    ASSERT_TRUE(drawn_differently(songs, kQueuePanel, 20s, 20000)) << "the queue view did not open";
    ASSERT_FALSE(stood_still(kQueuePanel).isNull());
    pointer_click(at(kQueueRowMore));
  };
  const auto queue_menu_closed = [this](const std::function<void()>& close) {
    return [this, close] {
      const QImage menu = screen(kQueueRowMenu);
      close();
      ASSERT_TRUE(drawn_differently(menu, kQueueRowMenu, 20s, 400)) << "the row menu did not close";
      const QImage view = stood_still(kQueuePanel);
      keyboard_key(QStringLiteral("Escape"));
      ASSERT_TRUE(drawn_differently(view, kQueuePanel, 20s, 20000)) << "Escape did not close the queue view";
    };
  };
  const QRect home_menu(520, 570, 200, 60);
  // Ajustes' "Biblioteca" page, then a click on one of its controls.
  const auto library_page = [this](QPoint control) {
    return [this, control] {
      pointer_click(at(kLibraryTab));
      ASSERT_FALSE(stood_still(kContentArea).isNull());
      pointer_click(at(control));
    };
  };
  const std::vector<PopupCase> cases = {
      {"Biblioteca's watch switch",
       View::Settings,
       library_page(kWatchSwitch),
       kContentArea,
       {},
       [] { return !saved_preferences().watch_library; }},
      {"folder menu, Escape", View::Settings, library_page(kFolderMore), kFolderMenu, key("Escape")},
      {"folder menu, a click outside", View::Settings, library_page(kFolderMore), kFolderMenu, click(kNowhere)},
      {"credits, Cerrar", View::Settings, credits, kContentArea, click(kCreditsClose)},
      {"credits, Escape", View::Settings, credits, kContentArea, key("Escape")},
      {"home row menu, a click outside", View::Home, click(kHomeRowMore), home_menu, click(kNowhere)},
      {"home row menu, its entry", View::Home, click(kHomeRowMore), home_menu, click(kHomeRowMenuEntry)},
      {"home row menu, Escape", View::Home, click(kHomeRowMore), home_menu, key("Escape")},
      {"song menu, Escape", View::Songs, song_menu, kContentArea, key("Escape")},
      {"song menu, a click outside", View::Songs, song_menu, kContentArea, click(kNowhere)},
      {"playlist switcher, Escape", View::Songs, click(kPlaylistPicker), kContentArea, key("Escape")},
      {"playlist switcher, a click outside", View::Songs, click(kPlaylistPicker), kContentArea, click(kNowhere)},
      {"columns dialog, a click outside", View::Songs, click(kColumnsButton), kContentArea, click(kNowhere)},
      {"columns dialog, Escape", View::Songs, click(kColumnsButton), kContentArea, key("Escape")},
      {"the sidebar's support entry", View::Home, click(kSupportNavigation), kContentArea, {}},
      {"a column header", View::Songs, click(kTitleHeader), kContentArea, {}},
      {"a library tab", View::Songs, click(kRecentTab), kContentArea, {}},
      {"the title bar's theme button, twice", View::Songs, click(kThemeButton), kWindow, click(kThemeButton)},
      {"the player bar's shuffle button, twice", View::Songs, click(kShuffle), kShuffleFace, click(kShuffle)},
      {"playlist dialog, Escape", View::Playlists, click(kCreatePlaylist), kContentArea, key("Escape")},
      {"queue row menu, Escape", View::Songs, queue_menu, kQueueRowMenu, queue_menu_closed(key("Escape"))},
      {"queue row menu, a click beside it", View::Songs, queue_menu, kQueueRowMenu,
       queue_menu_closed(click({300, 500}))},
  };
  for (const PopupCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(go_to(c.view));
    ASSERT_TRUE(changes(c.open, c.drawn)) << "it did not open";
    if (c.close) {
      ASSERT_TRUE(changes(c.close, c.drawn)) << "it did not close";
    }
    keys_act(c.view, c.untouched);
    if (HasFailure()) break;
  }
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

}  // namespace
}  // namespace melvo::test
