// The real program's window on a private X server, driven by real pointer
// input, observed from outside: the library database, the MPRIS service,
// the sound that reached the (paced) ALSA device and the drawn screen.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QProcess>

#include "app/config_dir.h"
#include "app/library/resume_point.h"
#include "app/playlists/queue_table.h"
#include "app/settings/preferences.h"
#include "library/database.h"
#include "real_window/real_window_fixture.h"
#include "real_window/x_input.h"
#include "support/audio_fixtures.h"
#include "support/process.h"
#include "support/program_probes.h"
#include "support/session_bus.h"
#include "support/test_dirs.h"
#include "support/xvfb.h"

namespace melvo::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Where things are drawn in the main window at its default size (1100×720)
// and an interface size of 100 %, relative to the window's corner: the
// sidebar is 212 px wide under a 76-px title bar, the player column 348 px
// on the right, and the song list's rows are 49 px apart under the band of
// column captions and the folder group's heading.
constexpr QPoint kSongsNavigation{75, 160};
// Where the pointer waits while a click's result comes: the sidebar under
// its entries, where nothing it passes over draws.
constexpr QPoint kRestingPointer{100, 560};
constexpr QPoint kAddFolderButton{671, 102};
constexpr QPoint kPlayButton{909, 428};
constexpr QRect kPlayButtonArea{889, 408, 40, 40};
constexpr QRect kTimes{775, 360, 300, 25};
constexpr QRect kSongList{212, 195, 512, 300};
// The folders view: the tree's first music folder with its chevron, the
// row of its first subfolder once unfolded, the back link over an open
// folder and its entries under their column captions, 66 px apart (a
// subfolder first), and the pager's buttons under them, right of the
// English status text "126 songs", over the line of the scan's notice.
constexpr QPoint kFolderChevron{311, 272};
constexpr QPoint kFirstSubfolderRow{420, 338};
constexpr QRect kFolderTree{248, 244, 468, 130};
constexpr QPoint kFolderBack{374, 258};
constexpr int kFolderEntryY = 416;
constexpr int kFolderEntryPitch = 66;
constexpr QRect kFolderEntries{212, 340, 512, 320};
constexpr QPoint kPreviousPage{348, 656};
constexpr QPoint kNextPage{395, 656};
// The title bar's search field and the clear button inside its right end.
constexpr QPoint kSearchField{560, 35};
constexpr QPoint kSearchClear{721, 35};
// The song menu opens 8 px right of and 6 px under the pointer; its entries
// are 28 px high after a 12-px inset: play, add to queue, favourite.
constexpr QPoint kMenuOffset{8, 6};
constexpr QPoint kQueueEntry{60, 12 + 28 + 14};
constexpr QPoint kFavouriteEntry{60, 12 + 2 * 28 + 14};

TEST_F(RealWindow, SongsPageListsTheLibraryInTheSavedOrderAndPlaysTheDoubleClickedRow) {
  // File order, title order and the saved order (titles descending) differ.
  write_audio_fixture(music / "1.wav", song("Bravo"));
  write_audio_fixture(music / "2.wav", song("Cero"));
  write_audio_fixture(music / "3.wav", song("Alfa"));
  prefs.catalog_sort = "title-desc";
  prefs.view = "Mi música";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 3; }));

  ASSERT_TRUE(click_shows(kSongsNavigation, row_area(0), Shows::something, at(kRestingPointer)))
      << "the songs page was not drawn";
  const QImage idle_bar = screen(kNowPlayingText);

  // First row: the last title.
  double_click_plays(row(0), "Cero");
  EXPECT_TRUE(drawn_differently(idle_bar, kNowPlayingText)) << "the player column still shows nothing playing";

  // Third row: the first title.
  double_click_plays(row(2), "Alfa");
}

TEST_F(RealWindow, PlayButtonPlaysTheRememberedSongAndThePlayerShowsItsProgress) {
  ASSERT_TRUE(remember_song(music / "1.wav", "Primera", 10));
  prefs.view = "Canciones";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  EXPECT_EQ(playerctl({"metadata", "title"}), "Primera");
  // Held paused, nothing reaches the device.
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(output.peak(), 0);

  const QImage paused_button = screen(kPlayButtonArea);
  const QImage paused_times = screen(kTimes);
  pointer_click(at(kPlayButton));
  expect_playing("Primera", 0);
  // The button turns to pause and the elapsed time moves on while the
  // song plays at the device's pace.
  EXPECT_TRUE(drawn_differently(paused_button, kPlayButtonArea)) << "the play button did not change";
  EXPECT_TRUE(drawn_differently(paused_times, kTimes)) << "the elapsed time did not move";
  EXPECT_TRUE(eventually([] {
    const std::string p = playerctl({"position"});
    return !p.empty() && std::stod(p) >= 1.0;
  })) << playerctl({"position"});
  // A song's worth of sound, then the end.
  EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Stopped"; }, 40s)) << playerctl({"status"});
  EXPECT_GE(output.frames(), std::size_t(9.5 * output.rate()));
}

TEST_F(RealWindow, ToolbarFolderButtonAddsTheChosenFolderAndItsSongsAppear) {
  write_audio_fixture(music / "b.wav", song("Segunda"));
  write_audio_fixture(music / "a.flac", [] {
    AudioFixture f = song("Primera");
    f.format = AudioFormat::Flac;
    return f;
  }());
  // The chooser answers with the music folder.
  const QString chooser = answering_zenity(music);
  const fs::path log = zenity_log();
  prefs.view = "Canciones";
  start({}, {chooser});
  EXPECT_EQ(count("tracks"), 0);

  const QImage empty = screen(kSongList);
  pointer_click(at(kAddFolderButton));
  ASSERT_TRUE(eventually([&] { return fs::exists(log); })) << "no folder chooser was asked";
  const std::string asked = read_file(log);
  EXPECT_NE(asked.find("--directory\n"), std::string::npos) << asked;
  ASSERT_TRUE(eventually([&] { return count("tracks") == 2; })) << count("tracks");
  EXPECT_EQ(query_text(library_file(), "SELECT locator FROM sources WHERE kind = 'local-folder'"), music.string());

  // The rows show up on their own, in title order.
  ASSERT_TRUE(drawn_differently(empty, kSongList)) << "no rows were drawn";
  pointer_double_click(at(row(0)));
  expect_playing("Primera", 0);
}

TEST_F(RealWindow, RowMenuActsOnTheRowItWasOpenedOn) {
  write_audio_fixture(music / "1.wav", song("Alfa", 2));
  write_audio_fixture(music / "2.wav", song("Bravo", 2));
  write_audio_fixture(music / "3.wav", song("Cero", 2));
  prefs.view = "Canciones";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 3; }));

  const auto choose = [&](int index, QPoint entry) {
    const QPoint pointer = row(index);
    // The lower entries of the box: below what the clicked row's highlight
    // and the row's tooltip can reach, where only the menu draws (its
    // entries' texts and icons, on a face that may be the list's white).
    const QRect menu_entries(pointer + kMenuOffset + QPoint(0, 60), QSize(196, 100));
    const QImage before = screen(menu_entries);
    pointer_click(at(pointer), 3);
    if (!drawn_differently(before, menu_entries, 20s, 200)) return false;
    pointer_click(at(pointer + kMenuOffset + entry));
    return true;
  };
  ASSERT_TRUE(choose(1, kQueueEntry)) << "no menu opened on the second row";
  ASSERT_TRUE(choose(2, kFavouriteEntry)) << "no menu opened on the third row";
  EXPECT_TRUE(eventually([&] { return count("favorites") == 1; })) << count("favorites");
  EXPECT_EQ(title_of("id IN (SELECT track_id FROM favorites)"), "Cero");

  quit();
  EXPECT_EQ(query_text(library_file(), "SELECT group_concat(path, '|') FROM queue"), (music / "2.wav").string());
}

TEST_F(RealWindow, SearchFieldNarrowsTheSongsAndItsClearButtonBringsThemAllBack) {
  write_audio_fixture(music / "1.wav", song("Alfa"));
  write_audio_fixture(music / "2.wav", song("Bravo"));
  write_audio_fixture(music / "3.wav", song("Cero"));
  prefs.view = "Canciones";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 3; }));

  // Only the third title matches, so it moves up to the first row.
  const QImage all = screen(kSongList);
  pointer_click(at(kSearchField));
  keyboard_type(QStringLiteral("cer"));
  ASSERT_TRUE(drawn_differently(all, kSongList)) << "the list did not change while typing";
  double_click_plays(row(0), "Cero");

  ASSERT_TRUE(click_shows(kSearchClear, row_area(0), Shows::something, at(kRestingPointer)))
      << "clearing the search did not bring the rows back";
  double_click_plays(row(0), "Alfa");
}

TEST_F(RealWindow, PlayerBarShowsWhatTheDesktopStartedAndItsButtonPausesIt) {
  ASSERT_TRUE(remember_song(music / "1.wav", "Primera", kPlayedSeconds));
  write_audio_fixture(music / "2.wav", song("Segunda"));
  prefs.view = "Canciones";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 2; }));
  ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});

  // The desktop moves on to the next song of the library.
  const QImage title = screen(kNowPlayingText);
  const QImage times = screen(kTimes);
  const QImage button = screen(kPlayButtonArea);
  playerctl({"next"});
  expect_playing("Segunda", 0);
  EXPECT_TRUE(drawn_differently(title, kNowPlayingText)) << "the bar still shows the remembered song";
  EXPECT_TRUE(drawn_differently(times, kTimes)) << "the elapsed time did not move";
  EXPECT_TRUE(drawn_differently(button, kPlayButtonArea)) << "the play button did not turn to pause";

  // The bar's button pauses what the desktop started: the desktop sees it,
  // the sound stops and the elapsed time stands still.
  pointer_click(at(kPlayButton));
  ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  // Once what the device had buffered has played out, over a stretch
  // longer than the clock's second no sound comes and the time stands.
  const auto quiet_and_still = [&] {
    const std::size_t mark = output.frames();
    const QImage before = screen(kTimes);
    std::this_thread::sleep_for(1200ms);
    return output.peak(mark) == 0 && changed_pixels(before, screen(kTimes), before.rect()) == 0;
  };
  EXPECT_TRUE(eventually(quiet_and_still, 15s)) << "sound or the elapsed time went on while paused";
  EXPECT_EQ(playerctl({"metadata", "title"}), "Segunda");

  // And plays it on from there.
  const std::size_t mark = output.frames();
  pointer_click(at(kPlayButton));
  expect_playing("Segunda", mark);
}

TEST_F(RealWindow, FoldersViewOpensAFolderPageByPageAndASubfolderAndGoesBack) {
  // One folder with more songs than one page holds, and a subfolder.
  const fs::path rock = music / "Rock";
  for (int i = 1; i <= 125; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Pista %03d", i);
    // Short but for the ones played below.
    AudioFixture f = song(name, i == 1 || i == 2 || i == 40 ? kPlayedSeconds : 0.3);
    ASSERT_FALSE(write_audio_fixture(rock / (std::string(name) + ".wav"), f).empty());
  }
  write_audio_fixture(rock / "Sub" / "honda.wav", song("Honda"));
  prefs.view = "Carpetas";
  prefs.catalog_folder_tree = true;
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 126; })) << count("tracks");
  // With a folder open, its play and save actions and the add-folder button
  // do not fit beside the list picker at this window size: they take a
  // second toolbar line, which moves the folder page down by one line.
  constexpr int toolbar_line = 46;
  const auto entry = [](int index) { return QPoint{300, kFolderEntryY + toolbar_line + index * kFolderEntryPitch}; };
  const auto play_entry = [&](int index, const std::string& title) { double_click_plays(entry(index), title); };

  // An entry's row, where its name and its title are.
  const auto entry_row = [&](int index) { return QRect{212, entry(index).y() - 24, 512, 48}; };
  const auto shows = [&](QPoint where, const QRect& result, Shows what) {
    return click_shows(where, result, what, at(kRestingPointer));
  };

  // The music folder is in the tree from the start; unfolded, it shows
  // its subfolder, which opens with a click.
  ASSERT_TRUE(
      shows(kFolderChevron, {kFirstSubfolderRow.x() - 60, kFirstSubfolderRow.y() - 12, 240, 24}, Shows::something))
      << "the tree did not unfold";
  // Its own subfolder comes first, then its songs in title order.
  ASSERT_TRUE(shows(kFirstSubfolderRow, entry_row(1), Shows::something)) << "the folder did not open";
  play_entry(1, "Pista 001");

  // The pager moves on and back: the page's first entry is another.
  ASSERT_TRUE(shows(kNextPage, entry_row(0), Shows::something)) << "the next page did not come";
  // It starts 40 entries on: the subfolder and 39 songs are behind it.
  play_entry(0, "Pista 040");
  ASSERT_TRUE(shows(kPreviousPage, entry_row(0), Shows::something)) << "the previous page did not come back";

  // Into the subfolder, a song from there, and back to its parent.
  // A folder row opens at a click on its name, as the folder views' rows
  // do; its check box stands where the songs' titles start. The click
  // marks the row it opens, so the row under it tells: the subfolder holds
  // one song.
  ASSERT_TRUE(shows(entry(0) + QPoint{100, 0}, entry_row(1), Shows::nothing)) << "the subfolder did not open";
  play_entry(0, "Honda");
  ASSERT_TRUE(shows(kFolderBack + QPoint{0, toolbar_line}, entry_row(2), Shows::something))
      << "the back link did not go back";
  play_entry(2, "Pista 002");
}

// A window wide enough for the playlists' side panel (1400×760 at 100 %,
// where the songs beside it keep the width they have at the default
// size): the panel fills the left of the content area under the playlists
// header, its rows 54 px apart from the first row's middle; an open
// playlist lists its songs beside it, under its header.
constexpr QRect kSidePanel{212, 134, 236, 540};
constexpr int kPanelRowX = 330;
constexpr int kFirstPanelRowY = 198;
constexpr int kPanelRowPitch = 54;
constexpr QRect kPlaylistSongs{462, 300, 468, 120};
constexpr QPoint kFirstPlaylistSong{560, 318};

class WideRealWindow : public RealWindow {
 protected:
  WideRealWindow() : RealWindow({1440, kScreenHeight}) {}
};

TEST_F(WideRealWindow, WideWindowListsThePlaylistsBesideTheListAndOpensTheOneClicked) {
  write_audio_fixture(music / "1.wav", song("Alfa"));
  write_audio_fixture(music / "2.wav", song("Bravo"));
  write_audio_fixture(music / "3.wav", song("Cero"));
  prefs.view = "Canciones";
  prefs.window_width = 1400;
  prefs.window_height = 760;
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 3; }));
  // Two playlists another program makes while this one runs: "Noche" holds
  // Cero, then Alfa; "Viaje" holds Bravo.
  const ProcessResult made = run_process(
      QStringLiteral("sqlite3"),
      {"-bail", "-cmd", ".timeout 10000", QString::fromStdString(library_file().string()),
       "INSERT INTO playlists(name) VALUES ('Viaje'), ('Noche');"
       "INSERT INTO playlist_tracks(playlist_id, track_id, position) SELECT p.id, t.id, CASE t.title WHEN 'Alfa' "
       "THEN 1 ELSE 0 END FROM playlists p JOIN tracks t ON (p.name = 'Viaje') = (t.title = 'Bravo');"});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  ASSERT_EQ(count("playlist_tracks"), 3);

  ASSERT_TRUE(click_shows({kSidebarEntryX, kFirstSidebarEntryY + 5 * kSidebarEntryPitch},
                          {kSidePanel.x(), kFirstPanelRowY - 20, kSidePanel.width(), 40}, Shows::something,
                          at(kRestingPointer)))
      << "no side panel beside the playlists";

  // The panel lists them by name; each row opens its own playlist, whose
  // first song is the one the library holds first in it.
  const std::vector<std::string> names = {"Noche", "Viaje"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string first = query_text(library_file(),
                                         "SELECT t.title FROM playlist_tracks pt JOIN tracks t ON t.id = pt.track_id "
                                         "JOIN playlists p ON p.id = pt.playlist_id WHERE p.name = '" +
                                             names[i] + "' ORDER BY pt.position LIMIT 1");
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(click_shows({kPanelRowX, kFirstPanelRowY + static_cast<int>(i) * kPanelRowPitch},
                            {kPlaylistSongs.x(), kFirstPlaylistSong.y() - 18, kPlaylistSongs.width(), 36},
                            Shows::something, at(kRestingPointer)))
        << names[i] << " did not open";
    double_click_plays(kFirstPlaylistSong, first);
  }
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

// Every view, the support view among them, several times over and in both
// directions, while a song plays: leaving a view that drops the library's
// content area (support, settings) once left that area's links to the
// window running, which printed a script error on every later view change
// and ended the program after a few tab switches.
TEST_F(RealWindow, WalkingEveryViewBackAndForthPrintsNoQmlWarningAndDoesNotCrash) {
  // Long enough to play through the whole walk.
  write_audio_fixture(music / "1.wav", song("Alfa", 60));
  write_audio_fixture(music / "2.wav", song("Bravo", 3));
  write_audio_fixture(music / "3.wav", song("Cero", 3));
  prefs.view = "Canciones";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 3; }));
  // Nothing was played before: the home page's recent songs start empty.
  double_click_plays(row(0), "Alfa");

  const auto sidebar = [&](int index) {
    return [this, index] { pointer_click(at({kSidebarEntryX, kFirstSidebarEntryY + index * kSidebarEntryPitch})); };
  };
  const auto support = [this] { pointer_click(at(kSupportNavigation)); };
  // The section tabs by their keys, which do not move with the tabs' widths.
  const auto tab = [](const char* chord) { return [chord] { keyboard_key(QString::fromLatin1(chord)); }; };
  struct Step {
    const char* view;
    std::function<void()> go;
  };
  const std::vector<Step> walk = {
      {"Mi música", sidebar(0)},   {"Recientes", sidebar(2)},   {"Favoritos", sidebar(3)},
      {"Archivos", sidebar(4)},    {"PlayList", sidebar(5)},    {"Ajustes", sidebar(6)},
      {"Apoyar a Melvo", support}, {"Canciones", sidebar(1)},   {"Álbumes", tab("ctrl+3")},
      {"Artistas", tab("ctrl+4")}, {"Géneros", tab("ctrl+5")},  {"Carpetas", tab("ctrl+6")},
      {"Apoyar a Melvo", support}, {"Canciones", sidebar(1)},   {"Carpetas", tab("ctrl+6")},
      {"Géneros", tab("ctrl+5")},  {"Artistas", tab("ctrl+4")}, {"Álbumes", tab("ctrl+3")},
      {"Ajustes", sidebar(6)},     {"Listas", tab("ctrl+7")},   {"Apoyar a Melvo", support},
      {"Favoritos", sidebar(3)},
  };
  for (int round = 1; round <= 3; ++round)
    for (const Step& step : walk) {
      const QImage before = screen(kContentArea);
      step.go();
      ASSERT_TRUE(drawn_differently(before, kContentArea)) << step.view << " was not drawn, round " << round;
      ASSERT_EQ(melvo->state(), QProcess::Running) << "the program ended on the way to " << step.view;
    }

  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

// The card grid: its columns share the content area less its 36-px
// margins (the window less the 212-px sidebar and the 348-px player
// column), the first card from x 248 and y 245. A genre or album card is
// 230 px tall with its 24-px play button 9 px in from its lower right
// corner; its cover is centred in the tile at its top. The artists view
// lists its further artists under its one row of cards, the first row's
// "Ver canciones" pill at y 519 against the grid's right edge.
struct CardGrid {
  int width = 0;
  double cell = 0;
  explicit CardGrid(int window_width) : width(window_width - 212 - 348 - 72) {
    const int columns = std::clamp((width + 17) / 232, 1, 6);
    cell = double(width - 17 * (columns - 1)) / columns;
  }
  QPoint first_play() const { return {248 + int(cell) - 21, 245 + 230 - 18}; }
  QPoint first_cover_middle() const { return {248 + int(cell / 2), 255 + 63}; }
  QPoint first_alphabet_pill() const { return {248 + width - 30, 519}; }
};

TEST_F(RealWindow, CardsShowCoversPlayTheirAlbumOrGenreAndAnArtistRowOpensTheArtist) {
  const auto track = [](const char* title, const char* artist, const char* album, const char* genre, const char* n,
                        std::optional<QColor> cover) {
    AudioFixture f = song(title);
    f.tags = {title, artist, album, "", genre, n, 0};
    f.cover = cover;
    return f;
  };
  write_audio_fixture(music / "a1.wav", track("Aurora", "Ana", "Alba", "Jazz", "1", QColor(220, 20, 20)));
  write_audio_fixture(music / "a2.wav", track("Azul", "Ana", "Alba", "Jazz", "2", QColor(220, 20, 20)));
  write_audio_fixture(music / "b1.wav", track("Brillo", "Beto", "Brisa", "Funk", "1", QColor(20, 20, 220)));
  write_audio_fixture(music / "c1.wav", track("Cima", "Ciro", "Cumbre", "Pop", "1", std::nullopt));
  prefs.view = "Álbumes";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 4; }));
  const auto window = find_x_window("Melvo", melvo->processId());
  ASSERT_TRUE(window);
  const auto frame = x_window_geometry(*window);
  ASSERT_TRUE(frame);
  const CardGrid grid(frame->width);

  // The first album's card shows its red cover.
  EXPECT_TRUE(eventually([&] {
    const QImage tile = screen(QRect(grid.first_cover_middle(), QSize(1, 1)));
    if (tile.isNull()) return false;
    const QColor c = tile.pixelColor(0, 0);
    return c.red() > 150 && c.green() < 90 && c.blue() < 90;
  })) << "no cover on the first album's card";

  // An album card's play button plays the album from its first song.
  std::size_t mark = output.frames();
  pointer_click(at(grid.first_play()));
  expect_playing("Aurora", mark);

  // Genres: Funk, Jazz, Pop; the first card plays the songs of Funk.
  const QImage albums = screen(kContentArea);
  keyboard_key("ctrl+5");
  ASSERT_TRUE(drawn_differently(albums, kContentArea)) << "the genres were not drawn";
  mark = output.frames();
  pointer_click(at(grid.first_play()));
  expect_playing("Brillo", mark);

  // Artists: Ana and Beto as cards, Ciro in the A–Z rows; his row opens
  // his songs, the only one of which the keyboard then plays.
  const QImage genres = screen(kContentArea);
  keyboard_key("ctrl+4");
  ASSERT_TRUE(drawn_differently(genres, kContentArea)) << "the artists were not drawn";
  const QImage artists = screen(kContentArea);
  pointer_click(at(grid.first_alphabet_pill()));
  ASSERT_TRUE(drawn_differently(artists, kContentArea)) << "the artist did not open";
  keyboard_key("Down");
  mark = output.frames();
  keyboard_key("Return");
  expect_playing("Cima", mark);
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

// The in-app notice line at the foot of the home page, where the page
// itself draws nothing; it holds the notice's text at 100 % and at 105 %.
constexpr QRect kNoticeLine{262, 684, 428, 18};

// No notice: the line's area is one colour.
bool blank(const QImage& area) {
  if (area.isNull()) return false;
  const QRgb first = area.pixel(0, 0);
  for (int y = 0; y < area.height(); ++y) {
    for (int x = 0; x < area.width(); ++x) {
      if (area.pixel(x, y) != first) return false;
    }
  }
  return true;
}

TEST_F(RealWindow, TimedNoticeIsDrawnUnderTheLibraryAndGoesAfterFourSeconds) {
  // No library to scan, so no other notice comes; the interface size to
  // go back from with Control+0, whose confirmation is a timed notice.
  prefs.interface_size = 105;
  // At least the window's least width at 105 % (1147 px).
  prefs.window_width = 1150;
  prefs.scan_at_start = false;
  prefs.view = "Mi música";
  start();
  ASSERT_TRUE(eventually([&] { return blank(screen(kNoticeLine)); })) << "a notice line before any notice";

  pointer_click(at({100, 560}));
  const auto pressed = std::chrono::steady_clock::now();
  keyboard_key(QStringLiteral("ctrl+0"));
  ASSERT_TRUE(eventually([&] { return !blank(screen(kNoticeLine)); }, 10s)) << "the notice was not drawn";
  ASSERT_TRUE(eventually([&] { return blank(screen(kNoticeLine)); }, 20s)) << "the timed notice stayed";
  // Shown for its four seconds from the key press (the timer may fire a
  // little early), then gone.
  EXPECT_GE(std::chrono::steady_clock::now() - pressed, 3800ms);
  EXPECT_EQ(saved_preferences().interface_size, 100);
}

TEST_F(RealWindow, LibraryThatCannotBeOpenedIsReportedOnScreenAndLeftAsItWas) {
  // Not a database: what a broken disk or another program leaves behind.
  fs::create_directories(library_file().parent_path());
  write_file(library_file(), std::string(64 * 1024, 'Z'));
  const std::string before = read_file(library_file());
  prefs.scan_at_start = false;
  prefs.view = "Mi música";
  start();
  EXPECT_TRUE(eventually([&] { return !blank(screen(kNoticeLine)); }, 20s)) << "no notice says what went wrong";
  EXPECT_NE(read_file(*settings::config_dir() / "errors.log").find("library_read_failed"), std::string::npos);
  quit();
  EXPECT_EQ(read_file(library_file()), before);
}

// An open playlist's header at the default window size: the sidebar's
// playlists entry, the first listed playlist, the header's play, export
// and delete buttons and the delete question's confirm button.
constexpr QPoint kPlaylistsNavigation{90, 375};
constexpr QPoint kFirstPlaylistRow{430, 165};
constexpr QPoint kHeaderPlay{290, 227};
constexpr QPoint kHeaderExport{268, 266};
constexpr QPoint kHeaderDelete{368, 266};
constexpr QPoint kConfirmDelete{600, 291};
constexpr QRect kPlaylistPage{212, 130, 540, 500};

TEST_F(RealWindow, PlaylistHeaderPlaysExportsAndDeletesTheOpenPlaylist) {
  write_audio_fixture(music / "1.wav", song("Alfa"));
  write_audio_fixture(music / "2.wav", song("Bravo"));
  write_audio_fixture(music / "3.wav", song("Cero"));
  const fs::path exported = dirs().work / "listas" / "viaje.m3u8";
  fs::create_directories(exported.parent_path());
  const QString chooser = answering_zenity(exported);
  prefs.view = "Canciones";
  // The places above are those of the default window.
  prefs.window_width = 1100;
  prefs.window_height = 720;
  start({QString::fromStdString(music.string())}, {chooser});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 3; }));

  // A playlist of two of the songs, the third before the first, written
  // beside the running program in one transaction, waiting while the
  // program writes.
  const ProcessResult made = run_process(
      QStringLiteral("sqlite3"), {"-bail", "-cmd", ".timeout 10000", QString::fromStdString(library_file().string()),
                                  "BEGIN; INSERT INTO playlists(name) VALUES ('Viaje'); "
                                  "INSERT INTO playlist_tracks(playlist_id, track_id, position) SELECT p.id, t.id, "
                                  "CASE t.title WHEN 'Cero' THEN 1 ELSE 2 END FROM playlists p, tracks t "
                                  "WHERE p.name = 'Viaje' AND t.title IN ('Cero', 'Alfa'); COMMIT;"});
  ASSERT_EQ(made.exit_code, 0) << made.err;

  ASSERT_TRUE(click_shows(kPlaylistsNavigation,
                          {kPlaylistPage.x(), kFirstPlaylistRow.y() - 18, kPlaylistPage.width(), 36}, Shows::something,
                          at(kRestingPointer)))
      << "the playlists were not listed";
  const QImage listed = screen(kPlaylistPage);
  pointer_click(at(kFirstPlaylistRow));
  ASSERT_TRUE(drawn_differently(listed, kPlaylistPage)) << "the playlist did not open";

  // Play: the playlist from its first song.
  const std::size_t mark = output.frames();
  pointer_click(at(kHeaderPlay));
  expect_playing("Cero", mark);

  // Export: the chooser is asked where to save, and the file lists the
  // songs in the playlist's order.
  pointer_click(at(kHeaderExport));
  ASSERT_TRUE(eventually([&] { return fs::exists(exported); })) << "nothing was exported";
  EXPECT_NE(read_file(zenity_log()).find("--save\n"), std::string::npos) << read_file(zenity_log());
  EXPECT_TRUE(eventually([&] {
    return read_file(exported) == "#EXTM3U\n" + (music / "3.wav").string() + "\n" + (music / "1.wav").string() + "\n";
  })) << read_file(exported);

  // Delete asks first; confirmed, the playlist goes and the songs stay.
  const QImage open = screen(kPlaylistPage);
  pointer_click(at(kHeaderDelete));
  ASSERT_TRUE(drawn_differently(open, kPlaylistPage)) << "no question was asked";
  EXPECT_EQ(count("playlists"), 1);
  pointer_click(at(kConfirmDelete));
  EXPECT_TRUE(eventually([&] { return count("playlists") == 0; })) << count("playlists");
  EXPECT_EQ(count("playlist_tracks"), 0);
  EXPECT_EQ(count("tracks"), 3);
  for (const char* name : {"1.wav", "2.wav", "3.wav"}) EXPECT_TRUE(fs::exists(music / name)) << name;

  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

// The header of an album opened from the albums view: its cover, and a play
// button that plays the album's songs from its first one.
TEST_F(RealWindow, AlbumOpenedFromTheAlbumsShowsItsCoverAndItsPlayButtonPlaysIt) {
  // Track 1 comes after track 2 by title.
  for (const auto& [title, track] : {std::pair{"Brisa", "1"}, std::pair{"Alba", "2"}}) {
    AudioFixture f = song(title);
    f.format = AudioFormat::Flac;
    f.tags.artist = "Ana";
    f.tags.album = "Mareas";
    f.tags.track = track;
    f.cover = QColor(220, 30, 30);
    f.cover_size = 300;
    ASSERT_FALSE(write_audio_fixture(music / "Mareas" / (std::string(title) + ".flac"), f).empty());
  }
  // On the albums view, whose first entry is the album: a row in the list
  // display, the first card in the grid.
  prefs.view = "Álbumes";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 2; }));

  // Opened, the header shows the album's red cover in its tile, at the
  // page's left margin under the back link.
  constexpr QPoint kFirstAlbum{300, 262};
  constexpr QRect kCoverTile{258, 189, 154, 154};
  const auto red_share = [&] {
    const QImage tile = screen(kCoverTile);
    if (tile.isNull()) return 0.0;
    int red = 0;
    for (int y = 0; y < tile.height(); ++y) {
      for (int x = 0; x < tile.width(); ++x) {
        const QColor c = tile.pixelColor(x, y);
        if (c.red() > 170 && c.green() < 90 && c.blue() < 90) ++red;
      }
    }
    return double(red) / (tile.width() * tile.height());
  };
  ASSERT_TRUE(eventually([&] {
    pointer_double_click(at(kFirstAlbum));
    return red_share() > 0.9;
  })) << "no album cover in the header";

  // Its play button (under the name and the line of its artist, kind and
  // count, beside the queue button or above it) plays the album from its
  // first track.
  constexpr QPoint kPlayAlbum{480, 307};
  const std::size_t mark = output.frames();
  pointer_click(at(kPlayAlbum));
  expect_playing("Brisa", mark);

  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

// The full-size queue view over the window (Control+Q) at 100 %, its panel
// centred left of the player column: its rows 42 px apart from the first
// row's middle, each with its grip at the left and its actions button ("⋯")
// at the right; a row's menu opens under the row, its entries 28 px apart
// after an 8-px inset; the footer's page buttons at the panel's foot with
// the notice bar and its "Deshacer" above.
constexpr int kQueueFirstRowY = 197;
constexpr int kQueueRowPitch = 42;
constexpr int kQueueGripX = 43;
constexpr int kQueueActionsX = 662;
constexpr int kQueueMenuX = 585;
constexpr int kQueueMenuTop = 44 - 21 + 8;
// "Deshacer" right above the footer, or one line higher while the window's
// own notice line stands between them.
constexpr QPoint kQueueUndo{681, 624};
constexpr QPoint kQueueUndoOverNotice{681, 599};
constexpr QPoint kQueueNextPage{670, 666};
constexpr QPoint kQueuePreviousPage{82, 666};
constexpr QRect kQueueRows{38, 176, 676, 420};

class QueueViewWindow : public RealWindow {
 protected:
  // The places above are those of the default window size.
  void SetUp() override {
    RealWindow::SetUp();
    prefs.window_width = 1100;
    prefs.window_height = 720;
  }

  // Queued before the start, as a queue left from an earlier run: songs
  // "00.wav" to "34.wav" at positions 0 to 34.
  void queue_songs(int n) {
    fs::create_directories(library_file().parent_path());
    auto library = app::connect_library_db(library_file());
    ASSERT_TRUE(library.is_ok());
    for (int i = 0; i < n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%02d.wav", i);
      ASSERT_FALSE(write_audio_fixture(music / name, song(name, 1)).empty());
      ASSERT_TRUE(queue_view::insert_at_position(library->db, (music / name).string(), i).is_ok());
    }
  }
  // The first `n` queued file names in queue order.
  std::string queue_head(int n) const {
    return query_text(library_file(),
                      "SELECT group_concat(name, ' ') FROM (SELECT substr(path, -6) AS name "
                      "FROM queue ORDER BY position LIMIT " +
                          std::to_string(n) + ")");
  }
  static QPoint queue_row(int index) { return {kQueueGripX, kQueueFirstRowY + index * kQueueRowPitch}; }
  // Clicks and waits until something in the area is drawn anew: what the
  // click makes is made while the click is handled (the queue's pages are
  // read there too), so it is there before the program reads the input
  // that follows.
  bool redraws(QPoint where, const QRect& area) {
    const QImage before = screen(area);
    pointer_click(at(where));
    return drawn_differently(before, area);
  }
  bool drag_rows(int index, int rows) {
    const QImage before = screen(kQueueRows);
    pointer_drag(at(queue_row(index)), at(queue_row(index) + QPoint{0, rows * kQueueRowPitch}));
    return drawn_differently(before, kQueueRows);
  }
};

TEST_F(QueueViewWindow, RowsMoveByDragAreRemovedAndPutBackAndPageThroughTheQueue) {
  queue_songs(35);
  prefs.scan_at_start = false;
  prefs.view = "Mi música";
  start();
  ASSERT_EQ(count("queue"), 35);

  // Open the view from the keyboard.
  const QImage closed = screen(kQueueRows);
  pointer_click(at({kSidebarEntryX, kFirstSidebarEntryY}));
  keyboard_key(QStringLiteral("ctrl+q"));
  ASSERT_TRUE(drawn_differently(closed, kQueueRows)) << "the queue view did not open";

  // The first song dragged two rows down lands after the third.
  ASSERT_TRUE(drag_rows(0, 2)) << "the drag redrew nothing";
  EXPECT_TRUE(eventually([&] { return queue_head(4) == "01.wav 02.wav 00.wav 03.wav"; })) << queue_head(4);

  // The second row's menu removes its song; "Deshacer" puts it back.
  const QImage no_menu = screen(kQueueRows);
  pointer_click(at({kQueueActionsX, kQueueFirstRowY + kQueueRowPitch - 5}));
  ASSERT_TRUE(drawn_differently(no_menu, kQueueRows, 20s, 2000)) << "no menu opened on the second row";
  const int remove_entry_y = kQueueFirstRowY + kQueueRowPitch + kQueueMenuTop + 6 * 28 + 14;
  pointer_click(at({kQueueMenuX, remove_entry_y}));
  ASSERT_TRUE(eventually([&] { return count("queue") == 34; })) << count("queue");
  EXPECT_EQ(queue_head(3), "01.wav 00.wav 03.wav");
  ASSERT_TRUE(eventually([&] {
    for (const QPoint undo : {kQueueUndoOverNotice, kQueueUndo}) {
      pointer_click(at(undo));
      if (eventually([&] { return count("queue") == 35; }, 2s)) return true;
    }
    return false;
  })) << "Deshacer did not put the song back";
  EXPECT_EQ(queue_head(4), "01.wav 02.wav 00.wav 03.wav");

  // "Siguiente" shows queue positions 30 on: its first row dragged one
  // down swaps the 31st and 32nd songs; "Anterior" comes back to the head.
  ASSERT_TRUE(redraws(kQueueNextPage, kQueueRows)) << "the next page did not come";
  ASSERT_TRUE(drag_rows(0, 1)) << "the drag on the second page redrew nothing";
  EXPECT_TRUE(eventually([&] {
    return query_text(library_file(),
                      "SELECT group_concat(substr(path, -6), ' ') FROM "
                      "(SELECT path FROM queue WHERE position - (SELECT MIN(position) FROM queue) IN (30, 31) "
                      "ORDER BY position)") == "31.wav 30.wav";
  }));
  ASSERT_TRUE(redraws(kQueuePreviousPage, kQueueRows)) << "the first page did not come back";
  ASSERT_TRUE(drag_rows(0, 1)) << "the drag back on the first page redrew nothing";
  EXPECT_TRUE(eventually([&] { return queue_head(4) == "02.wav 01.wav 00.wav 03.wav"; })) << queue_head(4);
  EXPECT_EQ(count("queue"), 35);

  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

// The queue view's actions row at 100 %: "Guardar como PlayList" and
// "Limpiar" right of the filter field; the save form's name field and the
// clear confirmation's "Vaciar cola" in the row under it.
constexpr QPoint kQueueSaveToggle{495, 125};
constexpr QPoint kQueueClearToggle{661, 125};
constexpr QPoint kQueueNameField{227, 167};
constexpr QPoint kQueueConfirmClear{670, 167};
constexpr QRect kQueuePanelTop{38, 100, 676, 120};

TEST_F(QueueViewWindow, KeysMoveASongTheQueueIsSavedAsAPlaylistAndClearedAfterConfirming) {
  write_audio_fixture(music / "00.wav", song("Alfa", 2));
  write_audio_fixture(music / "01.wav", song("Bravo", 2));
  write_audio_fixture(music / "02.wav", song("Cero", 2));
  prefs.view = "Canciones";
  prefs.window_width = 1100;
  prefs.window_height = 720;
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 3; }));

  // From the library list: Down selects the next song, Q queues it.
  pointer_click(at(kSongsNavigation));
  for (int n = 1; n <= 3; ++n) {
    keyboard_key(QStringLiteral("Down"));
    keyboard_key(QStringLiteral("q"));
    ASSERT_TRUE(eventually([&] { return count("queue") == n; })) << count("queue");
  }
  ASSERT_EQ(queue_head(3), "00.wav 01.wav 02.wav");

  const QImage closed = screen(kQueueRows);
  keyboard_key(QStringLiteral("ctrl+q"));
  ASSERT_TRUE(drawn_differently(closed, kQueueRows)) << "the queue view did not open";

  // Down selects the first song, Return picks it up, each Down carries it
  // one place further; Escape puts it down and the view stays open.
  keyboard_key(QStringLiteral("Down"));
  keyboard_key(QStringLiteral("Return"));
  keyboard_key(QStringLiteral("Down"));
  EXPECT_TRUE(eventually([&] { return queue_head(3) == "01.wav 00.wav 02.wav"; })) << queue_head(3);
  keyboard_key(QStringLiteral("Down"));
  EXPECT_TRUE(eventually([&] { return queue_head(3) == "01.wav 02.wav 00.wav"; })) << queue_head(3);
  keyboard_key(QStringLiteral("Escape"));
  keyboard_key(QStringLiteral("Up"));

  // The queue saved as a playlist, in queue order; the form stays open with
  // the name and its focus, so Return again offers the same name, which is
  // refused, and " 2" makes a new one, the form still open after it.
  const auto playlist = [&](const std::string& name) {
    return query_text(library_file(),
                      "SELECT group_concat(n, ' ') FROM (SELECT substr(t.local_path, -6) AS n FROM playlist_tracks pt "
                      "JOIN tracks t ON t.id = pt.track_id JOIN playlists p ON p.id = pt.playlist_id WHERE p.name = '" +
                          name + "' ORDER BY pt.position)");
  };
  const QImage no_form = screen(kQueuePanelTop);
  ASSERT_TRUE(redraws(kQueueSaveToggle, kQueuePanelTop)) << "the save form did not open";
  pointer_click(at(kQueueNameField));
  keyboard_type(QStringLiteral("Mezcla"));
  keyboard_key(QStringLiteral("Return"));
  EXPECT_TRUE(eventually([&] { return playlist("Mezcla") == "01.wav 02.wav 00.wav"; })) << playlist("Mezcla");
  keyboard_key(QStringLiteral("Return"));
  keyboard_type(QStringLiteral(" 2"));
  keyboard_key(QStringLiteral("Return"));
  EXPECT_TRUE(eventually([&] { return playlist("Mezcla 2") == "01.wav 02.wav 00.wav"; })) << playlist("Mezcla 2");
  EXPECT_EQ(count("playlists"), 2);
  EXPECT_GE(changed_pixels(no_form, screen(kQueuePanelTop), no_form.rect()), 20)
      << "the save form went after the playlist was saved";

  // "Limpiar" asks first; "Vaciar cola" empties the queue and nothing else.
  // Its question takes the row under the actions once the form is closed.
  ASSERT_TRUE(redraws(kQueueSaveToggle, kQueuePanelTop)) << "the save form did not close";
  ASSERT_TRUE(redraws(kQueueClearToggle, kQueuePanelTop)) << "the confirmation did not open";
  EXPECT_EQ(count("queue"), 3);
  pointer_click(at(kQueueConfirmClear));
  EXPECT_TRUE(eventually([&] { return count("queue") == 0; })) << count("queue");
  EXPECT_EQ(count("tracks"), 3);
  EXPECT_EQ(count("playlist_tracks"), 6);

  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

// With the queue view open the player is still the player: Space and its
// play button pause and play the song, Alt+K plays the song queued next and
// the view's page lets it go, and none of it closes the view, whose Escape
// still does.
TEST_F(QueueViewWindow, PlayerKeysAndButtonsActWhileTheViewIsOpen) {
  ASSERT_TRUE(remember_song(music / "1.wav", "Primera", kPlayedSeconds));
  ASSERT_FALSE(write_audio_fixture(music / "2.wav", song("Segunda")).empty());
  fs::create_directories(library_file().parent_path());
  {
    auto library = app::connect_library_db(library_file());
    ASSERT_TRUE(library.is_ok());
    ASSERT_TRUE(queue_view::insert_at_position(library->db, (music / "2.wav").string(), 0).is_ok());
  }
  prefs.view = "Canciones";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  ASSERT_EQ(playerctl({"metadata", "title"}), "Primera");

  // A click in the window gives it the keyboard.
  pointer_click(at(kSongsNavigation));
  const QImage closed = stood_still(kQueueRows);
  keyboard_key(QStringLiteral("ctrl+q"));
  ASSERT_TRUE(drawn_differently(closed, kQueueRows)) << "the queue view did not open";
  const QImage open = stood_still(kQueueRows);
  ASSERT_FALSE(open.isNull());
  const auto still_open = [&] { return changed_pixels(open, screen(kQueueRows), open.rect()) < 20; };

  std::size_t mark = output.frames();
  keyboard_key(QStringLiteral("space"));
  expect_playing("Primera", mark);
  pointer_click(at(kPlayButton));
  EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  EXPECT_TRUE(still_open()) << "a click on the player's button closed the queue view";
  mark = output.frames();
  pointer_click(at(kPlayButton));
  expect_playing("Primera", mark);

  // Next is the queue's head, which leaves the queue as it starts.
  mark = output.frames();
  keyboard_key(QStringLiteral("alt+k"));
  expect_playing("Segunda", mark);
  EXPECT_TRUE(eventually([&] { return count("queue") == 0; })) << count("queue");
  EXPECT_TRUE(drawn_differently(open, kQueueRows)) << "the view still lists the song that left the queue";
  const QImage emptied = stood_still(kQueueRows);
  ASSERT_FALSE(emptied.isNull());
  keyboard_key(QStringLiteral("Escape"));
  EXPECT_TRUE(drawn_differently(emptied, kQueueRows)) << "Escape found no queue view to close";

  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

// The settings in Spanish at this size: the strip of the nine sections
// under the "Ajustes" heading is wider than the frame, so it shows General
// to Avanzado and scrolls to "Acerca de" by its bar; the search results
// list from under the strip, the first row's middle at y 256.
constexpr QRect kSettingsStrip{236, 123, 1020, 40};
constexpr QPoint kSettingsStripBarEnd{1245, 167};
constexpr QRect kSettingsBelowStrip{236, 185, 1020, 200};
constexpr QPoint kFirstSettingsResult{746, 256};
constexpr QPoint kSettingsHeading{290, 93};

TEST_F(RealWindow, SettingsOpenFromTheSidebarSwitchEverySectionAndOpenASearchResult) {
  // The click places below are those of a 1280 px wide window.
  prefs.window_width = 1280;
  prefs.view = "Canciones";
  prefs.language = settings::LanguageChoice::es;
  start();
  const QImage library = screen(kContentArea);
  pointer_click(at({kSidebarEntryX, kFirstSidebarEntryY + 6 * kSidebarEntryPitch}));
  ASSERT_TRUE(drawn_differently(library, kContentArea)) << "Ajustes did not open";

  // Each entry in view moves the highlight to itself.
  struct Entry {
    const char* section;
    int x;
  };
  QImage themes;
  for (const Entry& e :
       {Entry{"Biblioteca", 405}, Entry{"Reproducción", 532}, Entry{"Apariencia", 662}, Entry{"Temas", 770},
        Entry{"Notificaciones", 888}, Entry{"Atajos", 1005}, Entry{"Avanzado", 1109}, Entry{"General", 293}}) {
    const QImage before = screen(kSettingsStrip);
    pointer_click(at({e.x, kSettingsStripY}));
    ASSERT_TRUE(drawn_differently(before, kSettingsStrip)) << e.section << " was not highlighted";
    if (std::string(e.section) == "Temas") {
      // Off the strip, so no tooltip covers it; taken once two pictures agree.
      pointer_move(at(kSettingsHeading));
      ASSERT_TRUE(eventually([&] {
        const QImage a = screen(kSettingsStrip);
        themes = screen(kSettingsStrip);
        return !a.isNull() && changed_pixels(a, themes, themes.rect()) == 0;
      }));
    }
  }

  // "tema" finds the Themes section; its row opens it and ends the search.
  const QImage general = screen(kSettingsBelowStrip);
  pointer_click(at(kSearchField));
  keyboard_type(QStringLiteral("tema"));
  ASSERT_TRUE(drawn_differently(general, kSettingsBelowStrip)) << "no search results were shown";
  const QImage results = screen(kSettingsBelowStrip);
  pointer_click(at(kFirstSettingsResult));
  ASSERT_TRUE(drawn_differently(results, kSettingsBelowStrip)) << "the result did not open its section";
  pointer_move(at(kSettingsHeading));
  EXPECT_TRUE(eventually([&] { return changed_pixels(themes, screen(kSettingsStrip), themes.rect()) < 20; }))
      << "the result did not open Temas";

  // The last entry is reached by scrolling the strip to its end.
  const QImage strip = screen(kSettingsStrip);
  pointer_click(at(kSettingsStripBarEnd));
  ASSERT_TRUE(drawn_differently(strip, kSettingsStrip)) << "the strip did not scroll";
  const QImage scrolled = screen(kSettingsStrip);
  pointer_click(at({1200, kSettingsStripY}));
  ASSERT_TRUE(drawn_differently(scrolled, kSettingsStrip)) << "Acerca de was not highlighted";
  ASSERT_EQ(melvo->state(), QProcess::Running);

  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

// The About page's banner shows the song that plays with its level bars, as
// the player bar's meter does, and they rest when it pauses: at this width
// the bars stand in the right end of the banner.
constexpr QPoint kAboutEntry{1200, kSettingsStripY};
constexpr QRect kBannerBars{1060, 255, 185, 130};

TEST_F(RealWindow, AboutBannerBarsShowTheSongAndRestWhenItPauses) {
  prefs.window_width = 1280;
  prefs.language = settings::LanguageChoice::es;
  // The player bar's meter is off: the banner's bars are fed on their own.
  prefs.live_levels = false;
  ASSERT_TRUE(remember_song(music / "1.wav", "Primera", kPlayedSeconds));
  prefs.view = "Canciones";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});

  ASSERT_NO_FATAL_FAILURE(open_settings());
  const QImage strip = screen(kSettingsStrip);
  pointer_click(at(kSettingsStripBarEnd));
  ASSERT_TRUE(drawn_differently(strip, kSettingsStrip)) << "the strip did not scroll";
  const QImage general = screen(kBannerBars);
  pointer_click(at(kAboutEntry));
  ASSERT_TRUE(drawn_differently(general, kBannerBars)) << "Acerca de did not open";
  // Off the strip, so that no tooltip covers anything.
  pointer_move(at({300, 600}));
  const QImage resting = stood_still(kBannerBars);
  ASSERT_FALSE(resting.isNull()) << "the banner never stood still";

  const std::size_t mark = output.frames();
  playerctl({"play"});
  expect_playing("Primera", mark);
  // The bars leave their resting shape for the song's levels (a steady
  // tone: one band stands out).
  ASSERT_TRUE(drawn_differently(resting, kBannerBars)) << "the bars kept their resting shape while the song played";

  playerctl({"pause"});
  ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  const QImage paused = stood_still(kBannerBars);
  ASSERT_FALSE(paused.isNull()) << "the bars went on moving after the pause";
  EXPECT_EQ(changed_pixels(resting, paused, paused.rect()), 0) << "the bars did not go back to their resting shape";

  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

// A switch and a dropdown or a choice in each section with options, at their
// places in a 1280 x 720 window with one music folder.
TEST_F(RealWindow, SettingsSectionsSaveASwitchAndADropdownEachThatHoldAfterARestart) {
  // The click places below are those of a 1280 px wide window.
  prefs.window_width = 1280;
  prefs.language = settings::LanguageChoice::es;
  prefs.remember_window = true;
  prefs.remember_volume = false;
  prefs.initial_repeat = false;
  prefs.scan_at_start = false;
  prefs.scan_minimum_mb = 0;
  start({QString::fromStdString(music.string())});
  // A dropdown opens on a click; the arrow key moves to the next entry and Return picks it.
  const auto pick_next = [this](QPoint box) {
    pointer_click(at(box));
    keyboard_key(QStringLiteral("Down"));
    keyboard_key(QStringLiteral("Return"));
  };
  const QImage library = screen(kContentArea);
  pointer_click(at({kSidebarEntryX, kFirstSidebarEntryY + 6 * kSidebarEntryPitch}));
  ASSERT_TRUE(drawn_differently(library, kContentArea)) << "Ajustes did not open";

  // General: "Sonido al iniciar" and "Comportamiento de la ventana".
  pointer_click(at({898, 425}));
  ASSERT_TRUE(eventually([&] { return saved_preferences().startup_sound; })) << "startup sound was not saved";
  pick_next({776, 562});
  ASSERT_TRUE(eventually([&] { return !saved_preferences().remember_window; })) << "window behaviour was not saved";

  // Reproducción: "Volumen al iniciar" and "Repetición inicial".
  pointer_click(at({532, kSettingsStripY}));
  pointer_click(at({1200, 347}));
  ASSERT_TRUE(eventually([&] { return saved_preferences().remember_volume; })) << "startup volume was not saved";
  pick_next({1080, 606});
  ASSERT_TRUE(eventually([&] { return saved_preferences().initial_repeat; })) << "initial repeat was not saved";

  // Biblioteca: "Escanear al iniciar" and "Archivos de tamaño mínimo".
  pointer_click(at({405, kSettingsStripY}));
  pointer_click(at({898, 534}));
  ASSERT_TRUE(eventually([&] { return saved_preferences().scan_at_start; })) << "scan at start was not saved";
  pick_next({776, 661});
  ASSERT_TRUE(eventually([&] { return saved_preferences().scan_minimum_mb == 1; })) << "minimum size was not saved";

  // Temas: "Seguir la apariencia del sistema".
  pointer_click(at({770, kSettingsStripY}));
  pointer_click(at({1200, 567}));
  ASSERT_TRUE(eventually([&] { return saved_preferences().theme_mode == "system"; }))
      << "following the system was not saved";

  // Notificaciones saves its whole record: "Mostrar carátula" and the "5 s" duration.
  pointer_click(at({888, kSettingsStripY}));
  pointer_click(at({700, 593}));
  ASSERT_TRUE(eventually([&] { return !saved_preferences().notify_show_cover; })) << "the cover switch was not saved";
  // The duration choices lie below the window's edge, at the end of the
  // section, where "5 s" stands. On a starved machine the saved notice of the
  // cover switch can come and go between the rest and the click, which moves
  // the page's end by its line: then the click is taken again once the page
  // has come to rest, and the duration must be saved by one of them.
  bool duration_saved = false;
  for (int round = 0; round < 3 && !duration_saved; ++round) {
    if (round > 0) {
      ASSERT_NO_FATAL_FAILURE(scroll_settings_to(false));
    }
    ASSERT_NO_FATAL_FAILURE(scroll_settings_to(true));
    // The page's end stands above the settings' 50 px notice line.
    pointer_click(at({557, 462 - 50}));
    duration_saved = eventually([&] { return saved_preferences().notify_duration == 5; }, std::chrono::seconds(6));
  }
  ASSERT_TRUE(duration_saved) << "the duration was not saved";
  ASSERT_FALSE(saved_preferences().notify_show_cover) << "saving the duration lost the cover switch";
  // Back to the top, where the section strip is.
  ASSERT_NO_FATAL_FAILURE(scroll_settings_to(false));

  // Atajos: the global shortcuts switch, at the end of the section; this X
  // session can grab keys, so the switch is live.
  pointer_click(at({1005, kSettingsStripY}));
  ASSERT_NO_FATAL_FAILURE(scroll_settings_to(true));
  pointer_click(at({1188, 565 - 50}));
  ASSERT_TRUE(eventually([&] { return !saved_preferences().global_shortcuts_enabled; }))
      << "the global shortcuts switch was not saved";
  // Apariencia: "Fuente predeterminada" moves from the system font to the first installed one.
  // The chosen family is every text's font at once, which moves the places clicked above, so
  // it comes last.
  ASSERT_NO_FATAL_FAILURE(scroll_settings_to(false));
  pointer_click(at({662, kSettingsStripY}));
  pick_next({1078, 427});
  ASSERT_TRUE(eventually([&] { return !saved_preferences().font_family.empty(); })) << "the font was not saved";
  // Avanzado and "Acerca de" hold no saved option: their buttons act at once.
  quit();

  // A restart loads what was saved and keeps it; the window now opens at its initial size.
  prefs = saved_preferences();
  prefs.window_width = 1100;
  prefs.window_height = 720;
  start();
  quit();
  const settings::Preferences after = saved_preferences();
  EXPECT_TRUE(after.startup_sound);
  EXPECT_FALSE(after.remember_window);
  EXPECT_TRUE(after.remember_volume);
  EXPECT_TRUE(after.initial_repeat);
  EXPECT_TRUE(after.scan_at_start);
  EXPECT_EQ(after.scan_minimum_mb, 1);
  EXPECT_FALSE(after.font_family.empty());
  EXPECT_EQ(after.theme_mode, "system");
  EXPECT_FALSE(after.notify_show_cover);
  EXPECT_EQ(after.notify_duration, 5);
  EXPECT_FALSE(after.global_shortcuts_enabled);
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

}  // namespace
}  // namespace melvo::test
