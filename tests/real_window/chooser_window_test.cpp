// File choosers of the real program that stay open while the user goes on
// using the window: the view that opened one, or the form, may be gone by
// the time a file is picked, and the program lives on.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <QImage>

#include "real_window/real_window_fixture.h"

namespace melvo::test {
namespace {

namespace fs = std::filesystem;

// Places in the default window (1100 x 720 at 100 %): the sidebar's songs
// and playlists entries; the playlists page's "Crear PlayList" and
// "Importar M3U"; the create form's "Cambiar imagen" and "Cancelar".
constexpr QPoint kSongsNavigation{87, 160};
constexpr QPoint kPlaylistsNavigation{90, 375};
constexpr QPoint kCreatePlaylist{491, 98};
constexpr QPoint kImportM3u{647, 98};
constexpr QPoint kChangeCover{436, 331};
constexpr QPoint kCancelForm{455, 409};

class ChooserWindow : public RealWindow {
 protected:
  // A zenity that takes its time, as a user choosing does: run n records
  // its arguments in asked.n, then waits until the test writes answer.n,
  // prints it and ends. It also ends, unanswered, once the program that
  // asked is gone, so a failed case leaves no process behind.
  QString slow_zenity() {
    const fs::path bin = dirs().work / "bin";
    fs::create_directories(bin);
    fs::create_directories(runs());
    write_file(bin / "zenity",
               "#!/bin/sh\nd='" + runs().string() +
                   "'\nn=$(($(ls \"$d\" | grep -c '^asked') + 1))\n"
                   "printf '%s\\n' \"$@\" > \"$d/asked.$n\"\n"
                   "while [ ! -e \"$d/answer.$n\" ]; do kill -0 $PPID 2>/dev/null || exit 1; sleep 0.05; done\n"
                   "cat \"$d/answer.$n\"\n");
    chmod((bin / "zenity").c_str(), 0755);
    return QString::fromStdString("PATH=" + bin.string() + ":" + std::getenv("PATH"));
  }
  static fs::path runs() { return dirs().work / "zenity"; }
  // Waits until chooser n is open.
  static bool asked(int n) {
    return eventually([n] { return fs::exists(runs() / ("asked." + std::to_string(n))); });
  }
  static void answer(int n, const fs::path& chosen) {
    write_file(runs() / ("answer." + std::to_string(n)), chosen.string() + "\n");
  }
  // Clicks and waits for the content to change.
  void click_and_see(QPoint where, const char* what) {
    const QImage before = screen(kContentArea);
    pointer_click(at(where));
    ASSERT_TRUE(drawn_differently(before, kContentArea)) << what;
  }
};

TEST_F(ChooserWindow, PickingAfterTheViewOrTheFormThatAskedWentKeepsTheProgramRunning) {
  write_audio_fixture(music / "1.wav", song("Alfa"));
  write_audio_fixture(music / "2.wav", song("Bravo"));
  const fs::path cover = dirs().work / "portada.png";
  QImage picture(64, 64, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(QString::fromStdString(cover.string())));
  const fs::path list = dirs().work / "fiesta.m3u";
  write_file(list, "#EXTM3U\n" + (music / "2.wav").string() + "\n");
  const QString zenity = slow_zenity();
  prefs.view = "Canciones";
  start({QString::fromStdString(music.string())}, {zenity});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 2; }));

  // The create form asks for a cover; while the chooser is open the form is
  // cancelled and the songs are shown. The picture then comes for no form.
  ASSERT_NO_FATAL_FAILURE(click_and_see(kPlaylistsNavigation, "the playlists did not open"));
  ASSERT_NO_FATAL_FAILURE(click_and_see(kCreatePlaylist, "the create form did not open"));
  pointer_click(at(kChangeCover));
  ASSERT_TRUE(asked(1)) << "no cover chooser was opened";
  ASSERT_NO_FATAL_FAILURE(click_and_see(kCancelForm, "the form stayed open"));
  ASSERT_NO_FATAL_FAILURE(click_and_see(kSongsNavigation, "the songs were not shown"));
  answer(1, cover);

  // The import chooser: the songs are shown again while it is open, and
  // the picked list still becomes a playlist.
  ASSERT_NO_FATAL_FAILURE(click_and_see(kPlaylistsNavigation, "the playlists did not open again"));
  pointer_click(at(kImportM3u));
  ASSERT_TRUE(asked(2)) << "no import chooser was opened";
  ASSERT_NO_FATAL_FAILURE(click_and_see(kSongsNavigation, "the songs were not shown again"));
  answer(2, list);
  EXPECT_TRUE(eventually([&] { return count("playlist_tracks") == 1; })) << "the list was not imported";
  EXPECT_EQ(query_text(library_file(), "SELECT name FROM playlists"), "fiesta");
  EXPECT_EQ(title_of("id = (SELECT track_id FROM playlist_tracks)"), "Bravo");
  EXPECT_EQ(count("playlist_artwork"), 0);
  EXPECT_EQ(melvo->state(), QProcess::Running);
  EXPECT_FALSE(playerctl({"status"}).empty()) << "the program does not answer";

  // Quitting with a chooser open ends the program cleanly.
  ASSERT_NO_FATAL_FAILURE(click_and_see(kPlaylistsNavigation, "the playlists did not open a third time"));
  pointer_click(at(kImportM3u));
  ASSERT_TRUE(asked(3)) << "no third chooser was opened";
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

}  // namespace
}  // namespace melvo::test
