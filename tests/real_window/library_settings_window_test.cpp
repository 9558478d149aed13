// The Library and Advanced settings pages of the real program: a folder
// added and removed there reaches the library, the library check runs, the
// options chosen there are found in the preferences after a restart, and the
// notice that answers a button comes into view while a switch's leaves the
// page in place.
#include <string>

#include <gtest/gtest.h>

#include "real_window/real_window_fixture.h"

namespace melvo::test {
namespace {

// Places in a 1280 x 720 window at an interface size of 80 %, where the
// whole Library page with its catalog options fits without scrolling: the
// sidebar's "Ajustes", the strip's "Biblioteca" and "Avanzado", and on the
// Library page without folders its add-folder button, the watch switch,
// the catalog options button and, under it, the song format button. With
// one folder its row's "⋯" button and the menu entry under the row's right
// end; on the Advanced page the library check's button; and the window's
// notice line under the settings.
constexpr QPoint kSettingsEntry{72, 343};
constexpr QPoint kLibraryEntry{410, 117};
constexpr QPoint kAdvancedEntry{962, 117};
constexpr QRect kStrip{190, 100, 1000, 36};
constexpr QRect kSettingsPage{190, 155, 1000, 530};
constexpr QPoint kAddFolder{280, 272};
constexpr QPoint kWatchSwitch{719, 346};
constexpr QPoint kCatalogOptions{298, 545};
constexpr QPoint kFormatButton{348, 625};
constexpr QPoint kFolderOptions{713, 251};
constexpr QPoint kRemoveEntry{666, 293};
constexpr QPoint kCheckLibrary{1107, 327};
constexpr QRect kNoticeLine{189, 698, 600, 22};

TEST_F(RealWindow, LibraryPageAddsAndRemovesAFolderAdvancedChecksTheLibraryAndTheOptionsHoldAfterARestart) {
  write_audio_fixture(music / "a.wav", song("Primera", 2));
  write_audio_fixture(music / "b.wav", song("Segunda", 2));
  const QString chooser = answering_zenity(music);
  prefs.interface_size = 80;
  prefs.window_width = 1280;
  prefs.language = settings::LanguageChoice::es;
  prefs.watch_library = true;
  prefs.catalog_display = "title-artist";
  start({}, {chooser});
  const auto folders = [this] {
    return query_text(library_file(), "SELECT COUNT(*) FROM sources WHERE kind = 'local-folder'");
  };
  const QImage library = screen(kContentArea);
  pointer_click(at(kSettingsEntry));
  ASSERT_TRUE(drawn_differently(library, kContentArea)) << "Ajustes did not open";
  const QImage general = screen(kSettingsPage);
  pointer_click(at(kLibraryEntry));
  ASSERT_TRUE(drawn_differently(general, kSettingsPage)) << "Biblioteca did not open";

  // The add-folder button asks the chooser; its folder's songs fill the library.
  const QImage empty = screen(kSettingsPage);
  pointer_click(at(kAddFolder));
  ASSERT_TRUE(eventually([&] { return fs::exists(zenity_log()); })) << "no folder chooser was asked";
  EXPECT_NE(read_file(zenity_log()).find("--directory\n"), std::string::npos) << read_file(zenity_log());
  ASSERT_TRUE(eventually([&] { return count("tracks") == 2; })) << count("tracks");
  EXPECT_EQ(query_text(library_file(), "SELECT locator FROM sources WHERE kind = 'local-folder'"), music.string());
  ASSERT_TRUE(drawn_differently(empty, kSettingsPage)) << "the folder's row was not drawn";

  // Its row's menu removes it, and its songs go with it, also when the
  // folder has gone from the disk meanwhile.
  fs::rename(music, dirs().work / "movida");
  const QImage with_row = screen(kSettingsPage);
  pointer_click(at(kFolderOptions));
  ASSERT_TRUE(drawn_differently(with_row, kSettingsPage)) << "the folder menu did not open";
  pointer_click(at(kRemoveEntry));
  ASSERT_TRUE(eventually([&] { return count("tracks") == 0; })) << count("tracks");
  EXPECT_EQ(folders(), "0");
  // The row goes from the page with its folder.
  ASSERT_TRUE(drawn_differently(with_row, kSettingsPage)) << "the removed folder's row stayed";

  // The watch switch and the next song format are saved at once.
  pointer_click(at(kWatchSwitch));
  ASSERT_TRUE(eventually([&] { return !saved_preferences().watch_library; })) << "the watch switch was not saved";
  const QImage folded = screen(kSettingsPage);
  pointer_click(at(kCatalogOptions));
  ASSERT_TRUE(drawn_differently(folded, kSettingsPage)) << "the catalog options did not unfold";
  pointer_click(at(kFormatButton));
  ASSERT_TRUE(eventually([&] { return saved_preferences().catalog_display == "filename"; }))
      << saved_preferences().catalog_display;

  // Avanzado's library check reports on the notice line.
  const QImage library_page = screen(kSettingsPage);
  pointer_click(at(kAdvancedEntry));
  ASSERT_TRUE(drawn_differently(library_page, kSettingsPage)) << "Avanzado did not open";
  const QImage notice = screen(kNoticeLine);
  pointer_click(at(kCheckLibrary));
  ASSERT_TRUE(drawn_differently(notice, kNoticeLine)) << "the library check said nothing";

  // A restart keeps what the pages changed.
  restart();
  quit();
  const settings::Preferences after = saved_preferences();
  EXPECT_FALSE(after.watch_library);
  EXPECT_EQ(after.catalog_display, "filename");
  EXPECT_EQ(folders(), "0");
  EXPECT_EQ(count("tracks"), 0);
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

// At the window's usual 1100 x 720 and 100 %, the Library page with one
// folder: its "Biblioteca" tab, the "Agregar carpeta" button and the watch
// switch, and the settings heading above the strip. The notice stands over
// the foot of the settings view, at its left.
constexpr QPoint kLibraryTab{413, 146};
constexpr QPoint kAddFolderAtTop{352, 376};
constexpr QPoint kWatchSwitchAtTop{898, 469};
constexpr QRect kSettingsHeading{236, 78, 120, 32};
constexpr QRect kSettingsNotice{236, 668, 200, 40};

// A switch's notice and a folder's notice are both seen where the page
// stands, and neither moves the page under the pointer.
TEST_F(RealWindow, TheLibraryPagesNoticesAreSeenAndLeaveThePageInPlace) {
  write_audio_fixture(music / "a.wav", song("Primera", 2));
  const fs::path more = dirs().work / "más";
  fs::create_directories(more);
  write_audio_fixture(more / "b.wav", song("Segunda", 2));
  const QString chooser = answering_zenity(more);
  prefs.watch_library = true;
  start({QString::fromStdString(music.string())}, {chooser});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 1; })) << count("tracks");
  open_settings();
  const QImage general = screen(kContentArea);
  pointer_click(at(kLibraryTab));
  ASSERT_TRUE(drawn_differently(general, kContentArea)) << "Biblioteca did not open";
  const QImage heading = stood_still(kSettingsHeading);
  ASSERT_FALSE(heading.isNull());
  const QImage no_notice = stood_still(kSettingsNotice);
  ASSERT_FALSE(no_notice.isNull());
  const auto page_in_place = [&] { return changed_pixels(heading, screen(kSettingsHeading), heading.rect()) == 0; };

  pointer_click(at(kWatchSwitchAtTop));
  ASSERT_TRUE(eventually([&] { return !saved_preferences().watch_library; })) << "the watch switch was not saved";
  EXPECT_TRUE(drawn_differently(no_notice, kSettingsNotice)) << "the switch's notice was not seen";
  ASSERT_FALSE(stood_still(kContentArea).isNull());
  EXPECT_TRUE(page_in_place()) << "the switch's notice moved the page";
  const QImage switch_notice = stood_still(kSettingsNotice);
  ASSERT_FALSE(switch_notice.isNull());

  pointer_click(at(kAddFolderAtTop));
  ASSERT_TRUE(eventually([&] { return count("tracks") == 2; })) << "the chosen folder was not added";
  // Another notice than the switch's, where none was.
  EXPECT_TRUE(eventually([&] {
    const QImage now = screen(kSettingsNotice);
    return changed_pixels(no_notice, now, now.rect()) > 0 && changed_pixels(switch_notice, now, now.rect()) > 0;
  })) << "the folder's notice was not seen";
  ASSERT_FALSE(stood_still(kContentArea).isNull());
  EXPECT_TRUE(page_in_place()) << "the folder's notice moved the page";
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

}  // namespace
}  // namespace melvo::test
