// Tooltips in the real window under real pointer input, while the window
// keeps drawing (a long title scrolling, the live level bars) and while a
// text field holds the keyboard with its blinking cursor: each opens after
// its rest with its text, in the main window and inside its popups, and
// closes when the pointer leaves, when the wheel moves its control away
// and when its popup closes.
#include <functional>
#include <string>
#include <vector>

#include "real_window/real_window_fixture.h"

namespace melvo::test {
namespace {

// A place with no tooltip: the sidebar's empty stretch above its foot.
constexpr QPoint kNowhere{100, 560};
constexpr QPoint kLibrarySearch{560, 35};
constexpr QPoint kSettingsSearch{445, 29};
constexpr QPoint kPlaylistsNavigation{77, 375};
constexpr QPoint kCreatePlaylist{492, 98};
constexpr QPoint kPlaylistPicker{346, 101};
constexpr QPoint kColumnsButton{620, 216};
constexpr QPoint kPlayPause{909, 428};

const std::string kLongTitle = "Aquella canción con un título tan largo que el reproductor lo desplaza sin parar";

struct Tip {
  const char* control;
  QPoint at;
  std::string text;
};

// The title bar, the sidebar, the player bar, a song row's heart and the
// toolbar: controls of every area of the main window.
const std::vector<Tip> kMainWindowTips = {
    {"title bar: close", {1072, 25}, "Cerrar ventana"},
    {"sidebar: Favoritos", {82, 267}, "Abrir vista: Favoritos"},
    {"player bar: previous", {871, 425}, "Canción anterior (Alt+J)"},
    {"player bar: mute", {792, 464}, "Silenciar"},
    {"song row: heart", {596, 312}, "Añadir a favoritos"},
    {"toolbar: folder", {667, 101}, "Agregar carpeta"},
};

class TooltipWindow : public RealWindow {
 protected:
  void SetUp() override {
    RealWindow::SetUp();
    prefs.live_levels = true;
    prefs.language = settings::LanguageChoice::es;
    prefs.view = "Canciones";
    // Enough songs for the list to scroll under the pointer.
    ASSERT_FALSE(write_audio_fixture(music / "00.wav", song(kLongTitle, 120)).empty());
    for (int i = 1; i < 16; ++i) {
      const std::string name = "Canción " + std::to_string(i);
      ASSERT_FALSE(write_audio_fixture(music / (std::to_string(10 + i) + ".wav"), song(name, 120)).empty());
    }
  }

  // The bubble drawn near a pointer at `p`: its top left corner 8 px below
  // the pointer, moved left or up as far as the window needs; an empty
  // rectangle when none is drawn there.
  QRect bubble_near(QPoint p) const {
    const QRect around = QRect(p.x() - 320, p.y() + 4, 640, 40) & QRect(QPoint(0, 0), QSize(1100, 720));
    const QRect box = bubble_in(screen(around));
    return box.isEmpty() ? box : box.translated(around.topLeft());
  }
  // Rests the pointer on the control, come from a place without tooltip,
  // and waits for its bubble, as wide as its text.
  ::testing::AssertionResult opens(const Tip& tip) {
    pointer_move(at(kNowhere));
    if (!eventually([&] { return bubble_near(tip.at).isEmpty(); }, 10s))
      return ::testing::AssertionFailure() << "a bubble stood there before";
    pointer_move(at(tip.at));
    QRect bubble;
    if (!eventually([&] { return !(bubble = bubble_near(tip.at)).isEmpty(); }, 10s))
      return ::testing::AssertionFailure() << "no tooltip opened";
    if (!bubble_fits(bubble.width(), tip.text))
      return ::testing::AssertionFailure()
             << "a bubble " << bubble.width() << " px wide, not one for \"" << tip.text << "\"";
    if (bubble.top() < tip.at.y() + 4 || bubble.top() > tip.at.y() + 12)
      return ::testing::AssertionFailure() << "the bubble is not under the pointer: " << bubble.top();
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult closes_on_leave(const Tip& tip) {
    pointer_move(at(kNowhere));
    if (eventually([&] { return bubble_near(tip.at).isEmpty(); }, 10s)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the tooltip stayed after the pointer left";
  }

  void every_tip_opens_and_closes(const std::vector<Tip>& tips) {
    for (const Tip& tip : tips) {
      EXPECT_TRUE(opens(tip)) << tip.control;
      EXPECT_TRUE(closes_on_leave(tip)) << tip.control;
    }
  }

  void play_long_title() {
    ASSERT_TRUE(eventually([&] { return count("tracks") == 16; }));
    double_click_plays(row(0), kLongTitle);
  }
};

TEST_F(TooltipWindow, MainWindowTooltipsOpenWhileALongTitleScrollsAndTheLevelBarsMove) {
  start({QString::fromStdString(music.string())});
  play_long_title();
  // The player bar's play button says the song plays.
  every_tip_opens_and_closes(kMainWindowTips);
  every_tip_opens_and_closes({{"player bar: pause", kPlayPause, "Pausar (Space)"}});

  // The wheel moves the row away from under a still pointer: its tooltip
  // closes.
  const Tip heart = kMainWindowTips[4];
  ASSERT_TRUE(opens(heart));
  pointer_click(at(heart.at), 5);
  EXPECT_TRUE(eventually([&] { return bubble_near(heart.at).isEmpty(); }, 10s)) << "stayed after the list scrolled";
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

TEST_F(TooltipWindow, MainWindowTooltipsOpenWhileAFieldHoldsTheKeyboard) {
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 16; }));
  pointer_click(at(kLibrarySearch));
  every_tip_opens_and_closes(kMainWindowTips);

  // The settings' own search field, and one of the results it lists.
  open_settings();
  pointer_click(at(kSettingsSearch));
  keyboard_type(QStringLiteral("idioma"));
  every_tip_opens_and_closes({{"settings: search result", {655, 251}, "General"}, kMainWindowTips[0]});
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

// The wheel is turned over the queue view, which lies over the song list
// and has nothing to scroll, on one of its rows and on the empty part of
// its panel under them, the view opened by the player's "Ver cola" button
// and by Control + Q: the rows under the view never see the pointer there,
// so none of them shows its tooltip, and none stays once the view closed.
TEST_F(TooltipWindow, AWheelTurnOverTheQueueViewOpensNoTooltipOfTheListUnderIt) {
  // Five songs queued, as left from an earlier run.
  std::vector<fs::path> queued;
  for (int i = 1; i <= 5; ++i) queued.push_back(music / (std::to_string(10 + i) + ".wav"));
  ASSERT_NO_FATAL_FAILURE(queue_before_start(queued));
  start({QString::fromStdString(music.string())});
  play_long_title();
  ASSERT_EQ(count("queue"), 5);
  // The player column's "Ver cola" button, at its queue's heading under
  // the level bars.
  constexpr QPoint kShowQueue{1062, 601};
  // The queue view's panel over the song list, its fourth row over the
  // list's first and its empty part under the rows over the list's fifth.
  const QRect panel(38, 176, 676, 420);
  const QPoint on_queue_row{300, 323};
  const QPoint under_queue_rows{300, 500};
  const Tip row_tip{"song row", row(1), "Seleccionar canción o abrir/plegar carpeta"};
  const auto by_button = [&] { pointer_click(at(kShowQueue)); };
  const auto by_key = [] { keyboard_key(QStringLiteral("ctrl+q")); };
  struct Turn {
    const char* name;
    std::function<void()> open;
    QPoint at;
  };
  const std::vector<Turn> turns = {
      {"button, a queue row", by_button, on_queue_row},
      {"button, under the rows", by_button, under_queue_rows},
      {"Control + Q, a queue row", by_key, on_queue_row},
      {"Control + Q, under the rows", by_key, under_queue_rows},
  };
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.name);
    // A row's own tooltip goes when the view opens over it.
    ASSERT_TRUE(opens(row_tip));
    const QImage list = screen(panel);
    turn.open();
    // The view dims the whole list.
    ASSERT_TRUE(drawn_differently(list, panel, 20s, 20000)) << "the queue view did not open";
    EXPECT_TRUE(eventually([&] { return bubble_near(row_tip.at).isEmpty(); }, 10s)) << "stayed over the view";
    pointer_move(at(turn.at));
    for (int notch = 0; notch < 3; ++notch) pointer_click(at(turn.at), 4);
    // Long enough still for a tooltip's rest to have ended many times over.
    const QImage still = stood_still(panel, 10);
    ASSERT_FALSE(still.isNull());
    EXPECT_TRUE(bubble_in(still).isEmpty()) << "a row under the view showed its tooltip";
    pointer_move(at(kNowhere));
    EXPECT_TRUE(bubble_in(stood_still(panel, 10)).isEmpty()) << "a row's tooltip stayed when the pointer left";
    keyboard_key(QStringLiteral("Escape"));
    EXPECT_TRUE(eventually([&] { return bubble_near(turn.at).isEmpty(); }, 10s)) << "a row's tooltip stayed";
    ASSERT_TRUE(drawn_differently(still, panel, 20s, 20000)) << "the queue view did not close";
  }
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

TEST_F(TooltipWindow, PopupTooltipsOpenAndCloseWithTheirPopup) {
  start({QString::fromStdString(music.string())});
  play_long_title();
  // Enough playlists for the switcher to page them.
  const std::string names =
      "('L01'),('L02'),('L03'),('L04'),('L05'),('L06'),('L07'),('L08'),('L09'),('L10'),"
      "('L11'),('L12'),('L13')";
  const ProcessResult made = run_process(
      QStringLiteral("sqlite3"), {"-bail", "-cmd", ".timeout 10000", QString::fromStdString(library_file().string()),
                                  QString::fromStdString("INSERT INTO playlists(name) VALUES " + names)});
  ASSERT_EQ(made.exit_code, 0) << made.err;

  // The switcher, its search field holding the keyboard: its pager.
  const Tip next{"switcher: next page", {513, 480}, "Siguiente"};
  const QImage list = screen(kContentArea);
  pointer_click(at(kPlaylistPicker));
  ASSERT_TRUE(drawn_differently(list, kContentArea)) << "the switcher did not open";
  EXPECT_TRUE(opens(next));
  EXPECT_TRUE(closes_on_leave(next));
  EXPECT_TRUE(opens(next));
  keyboard_key(QStringLiteral("Escape"));
  EXPECT_TRUE(eventually([&] { return bubble_near(next.at).isEmpty(); }, 10s)) << "stayed after the switcher closed";

  // The columns dialog.
  const Tip down{"columns dialog: move down", {663, 246}, "Bajar Número"};
  pointer_click(at(kColumnsButton));
  EXPECT_TRUE(opens(down));
  EXPECT_TRUE(closes_on_leave(down));
  pointer_click(at(kNowhere));

  // The queue view, closed by its key under a still pointer.
  const Tip close_queue{"queue view: close", {695, 56}, "Cerrar cola"};
  keyboard_key(QStringLiteral("ctrl+q"));
  EXPECT_TRUE(opens(close_queue));
  keyboard_key(QStringLiteral("Escape"));
  EXPECT_TRUE(eventually([&] { return bubble_near(close_queue.at).isEmpty(); }, 10s))
      << "stayed after the queue view closed";

  // The playlist dialog, its name field holding the keyboard.
  pointer_click(at(kPlaylistsNavigation));
  const QImage playlists = screen(kContentArea);
  pointer_click(at(kCreatePlaylist));
  ASSERT_TRUE(drawn_differently(playlists, kContentArea)) << "the playlist dialog did not open";
  const std::vector<Tip> dialog = {
      {"playlist dialog: change picture", {433, 343}, "Cambiar imagen"},
      {"playlist dialog: restore", {572, 343}, "Restaurar"},
      {"playlist dialog: save", {590, 409}, "Guardar PlayList"},
  };
  every_tip_opens_and_closes(dialog);
  EXPECT_TRUE(opens(dialog[2]));
  keyboard_key(QStringLiteral("Escape"));
  EXPECT_TRUE(eventually([&] { return bubble_near(dialog[2].at).isEmpty(); }, 10s)) << "stayed after the dialog closed";
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

}  // namespace
}  // namespace melvo::test
