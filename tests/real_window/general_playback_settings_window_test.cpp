// The General and Playback settings pages of the real program: the UI
// language switched there changes the window at once and holds after a
// restart, and an output device and a playback option chosen there are found
// in the preferences after a restart, also when the saved device is gone;
// the windows' titles read as their own texts in either language.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "real_window/real_window_fixture.h"

namespace melvo::test {
namespace {

// Places in a 1280 x 720 window at 100 %: the strip's "General" and
// "Reproducción" entries, the General page's heading and its language
// dropdown, and the Playback page's output device and initial repeat
// dropdowns.
constexpr QPoint kGeneralEntry{293, kSettingsStripY};
constexpr QPoint kPlaybackEntry{532, kSettingsStripY};
constexpr QRect kGeneralHeading{236, 214, 480, 34};
constexpr QPoint kLanguageBox{776, 286};
constexpr QPoint kOutputDeviceBox{1080, 278};
constexpr QPoint kInitialRepeatBox{1080, 606};
// An output device that was saved while it existed and has since gone.
constexpr const char* kGoneDevice = "alsa:hw:CARD=Gone,DEV=0";

class SettingsWindow : public RealWindow {
 protected:
  void SetUp() override {
    RealWindow::SetUp();
    // The click places are those of a 1280 px wide window.
    prefs.window_width = 1280;
    prefs.scan_at_start = false;
  }

  // A dropdown opens on a click; an arrow key moves to the entry next to the
  // current one and Return picks it.
  void pick_beside(QPoint box, const char* arrow) {
    pointer_click(at(box));
    keyboard_key(QString::fromLatin1(arrow));
    keyboard_key(QStringLiteral("Return"));
  }

  // The heading once it has been drawn the same twice in a row.
  QImage settled_heading() const {
    const QImage heading = stood_still(kGeneralHeading, 1);
    EXPECT_FALSE(heading.isNull());
    return heading;
  }

  // Quits, starts again with what was saved and opens the settings.
  void restart() {
    quit();
    prefs = saved_preferences();
    prefs.window_width = 1280;
    prefs.window_height = 720;
    // The settings were the view at quit; start elsewhere to open them again.
    prefs.view = "Canciones";
    start();
    open_settings();
  }
};

// The titles of the program's windows as the X server holds them, for the
// windows whose title names the program.
std::vector<std::string> program_window_titles() {
  std::vector<std::string> titles;
  for (const std::string& id : x_windows_top_down()) {
    const ProcessResult r = run_x_client(
        QStringLiteral("xprop"), {QStringLiteral("-id"), QString::fromStdString(id), QStringLiteral("_NET_WM_NAME")},
        {QStringLiteral("LC_ALL=C.UTF-8")}, 10000);
    const std::string marker = "= \"";
    const auto from = r.out.find(marker);
    const auto to = r.out.rfind('"');
    if (from == std::string::npos || to == std::string::npos || to < from + marker.size()) continue;
    std::string title = r.out.substr(from + marker.size(), to - from - marker.size());
    if (title.starts_with("Melvo")) titles.push_back(title);
  }
  std::sort(titles.begin(), titles.end());
  titles.erase(std::unique(titles.begin(), titles.end()), titles.end());
  return titles;
}

// Every window's title is its own text in the UI language, with nothing
// added to it (the toolkit would append " — " and the program's name).
TEST_F(RealWindow, WindowTitlesAreTheirOwnTextsInBothLanguages) {
  const struct {
    settings::LanguageChoice language;
    std::vector<std::string> titles;
  } cases[] = {
      {settings::LanguageChoice::es, {"Melvo", "Melvo · Modo concentración", "Melvo · Reproductor compacto"}},
      {settings::LanguageChoice::en, {"Melvo", "Melvo · Focus mode", "Melvo · Mini player"}},
  };
  for (const auto& c : cases) {
    prefs.language = c.language;
    prefs.focus_mode = false;
    start();
    // Focus mode and the compact player from the title bar's buttons.
    pointer_click(at(kFocusModeButton));
    pointer_click(at(kCompactPlayerButton));
    EXPECT_TRUE(eventually([&] { return program_window_titles() == c.titles; }))
        << ::testing::PrintToString(program_window_titles());
    quit();
  }
}

TEST_F(SettingsWindow, LanguageSwitchedToEnglishAndBackHoldsAfterEachRestart) {
  prefs.language = settings::LanguageChoice::es;
  start();
  open_settings();
  const QImage spanish = settled_heading();

  // "Sistema", "Español", "English": one step down from Spanish.
  pick_beside(kLanguageBox, "Down");
  ASSERT_TRUE(eventually([&] { return saved_preferences().language == settings::LanguageChoice::en; }))
      << "English was not saved";
  ASSERT_TRUE(drawn_differently(spanish, kGeneralHeading)) << "the page did not turn English";
  const QImage english = settled_heading();

  restart();
  EXPECT_EQ(saved_preferences().language, settings::LanguageChoice::en);
  EXPECT_TRUE(eventually([&] { return changed_pixels(english, screen(kGeneralHeading), english.rect()) == 0; }))
      << "the restarted window does not read in English";

  pick_beside(kLanguageBox, "Up");
  ASSERT_TRUE(eventually([&] { return saved_preferences().language == settings::LanguageChoice::es; }))
      << "Spanish was not saved";
  restart();
  EXPECT_EQ(saved_preferences().language, settings::LanguageChoice::es);
  EXPECT_TRUE(eventually([&] { return changed_pixels(spanish, screen(kGeneralHeading), spanish.rect()) == 0; }))
      << "the restarted window does not read in Spanish";
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

TEST_F(SettingsWindow, GoneOutputDeviceStaysSavedUntilAnotherIsChosenAndBothHoldAfterARestart) {
  prefs.language = settings::LanguageChoice::es;
  prefs.audio_output = kGoneDevice;
  prefs.initial_repeat = false;
  start();
  open_settings();
  pointer_click(at(kPlaybackEntry));

  // Saving another playback option keeps the device the user chose, even
  // while it cannot be found; the player uses the default one meanwhile.
  pick_beside(kInitialRepeatBox, "Down");
  ASSERT_TRUE(eventually([&] { return saved_preferences().initial_repeat; })) << "initial repeat was not saved";
  EXPECT_EQ(saved_preferences().audio_output, kGoneDevice);
  restart();
  EXPECT_TRUE(saved_preferences().initial_repeat);
  EXPECT_EQ(saved_preferences().audio_output, kGoneDevice);

  // The list starts with the system default (shown for the gone device);
  // the entry under it is the first device the system offers.
  pointer_click(at(kPlaybackEntry));
  pick_beside(kOutputDeviceBox, "Down");
  ASSERT_TRUE(eventually([&] { return saved_preferences().audio_output != kGoneDevice; })) << "no device was saved";
  const std::string chosen = saved_preferences().audio_output;
  EXPECT_FALSE(chosen.empty()) << "the system default was saved in place of a device";
  restart();
  EXPECT_EQ(saved_preferences().audio_output, chosen);
  EXPECT_TRUE(saved_preferences().initial_repeat);
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

// The General page scrolled to its end: its "Buscar actualizaciones"
// button; the sidebar's empty stretch above its foot, where the update
// banner shows its message.
constexpr QPoint kUpdateButton{378, 573};
constexpr QRect kUpdateBanner{8, 460, 196, 190};

// "Buscar actualizaciones" of a build that cannot update itself opens the
// download page in the browser; inside a Flatpak (FLATPAK_ID present, also
// beside an AppImage's variables, which it wins over) it names the software
// manager instead and opens nothing. The browser is a stand-in xdg-open
// that writes down what it was given.
TEST_F(SettingsWindow, TheUpdateCheckOfAFlatpakNamesTheSoftwareManagerAndOpensNothing) {
  const fs::path bin = dirs().work / "bin";
  const fs::path opened = dirs().work / "opened.log";
  fs::create_directories(bin);
  write_file(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + opened.string() + "'\n");
  chmod((bin / "xdg-open").c_str(), 0755);
  const QString path = QString::fromStdString("PATH=" + bin.string() + ":" + std::getenv("PATH"));
  const fs::path appimage = dirs().work / "Melvo-x86_64.AppImage";
  write_file(appimage, "an AppImage");
  const QString appdir = QString::fromStdString("APPDIR=" + fs::path(MELVO_EXECUTABLE).parent_path().string());
  const QString appimage_var = QString::fromStdString("APPIMAGE=" + appimage.string());
  prefs.language = settings::LanguageChoice::es;
  prefs.auto_updates = false;
  QImage flatpak_notice;
  const struct {
    const char* name;
    QStringList env;
    bool flatpak;
  } cases[] = {
      {"a plain build", {path}, false},
      {"FLATPAK_ID", {path, QStringLiteral("FLATPAK_ID=io.github.qorvath.Melvo")}, true},
      {"FLATPAK_ID beside an AppImage",
       {path, QStringLiteral("FLATPAK_ID=io.github.qorvath.Melvo"), appdir, appimage_var},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(opened);
    prefs.view = "Canciones";
    start({}, c.env);
    open_settings();
    ASSERT_NO_FATAL_FAILURE(scroll_settings_to(true));
    const QImage no_notice = stood_still(kUpdateBanner);
    ASSERT_FALSE(no_notice.isNull());
    pointer_click(at(kUpdateButton));
    if (!c.flatpak) {
      EXPECT_TRUE(eventually([&] { return read_file(opened) == "https://melvo.app/#descargar\n"; }))
          << "the download page was not opened: " << read_file(opened);
    } else {
      ASSERT_TRUE(drawn_differently(no_notice, kUpdateBanner)) << "no notice";
      const QImage notice = stood_still(kUpdateBanner);
      ASSERT_FALSE(notice.isNull());
      // The same notice with the AppImage's variables as without them.
      if (flatpak_notice.isNull()) {
        flatpak_notice = notice;
      } else {
        EXPECT_EQ(changed_pixels(flatpak_notice, notice, notice.rect()), 0) << "another notice";
      }
      EXPECT_FALSE(fs::exists(opened)) << "opened " << read_file(opened);
    }
    quit();
    prefs = saved_preferences();
    prefs.window_width = 1280;
  }
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

}  // namespace
}  // namespace melvo::test
