// The fixture of the tests that run the real program on a private X server:
// a session bus, a paced ALSA sink, a music folder and saved preferences;
// it starts the program, finds its window and looks at what it drew.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

#include "app/config_dir.h"
#include "app/library/resume_point.h"
#include "app/playlists/queue_table.h"
#include "app/settings/preferences.h"
#include "library/database.h"
#include "real_window/paced_output.h"
#include "real_window/x_input.h"
#include "support/audio_fixtures.h"
#include "support/process.h"
#include "support/program_probes.h"
#include "support/session_bus.h"
#include "support/test_dirs.h"
#include "support/xvfb.h"

namespace melvo::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The player column's line that names the song, drawn once the window is.
constexpr QRect kNowPlayingText{770, 250, 310, 45};
// The sidebar's entries from "Mi música" down to "Ajustes", 54 px apart,
// the support entry at its foot, and the content area between the sidebar
// and the player column.
constexpr int kSidebarEntryX = 90;
constexpr int kFirstSidebarEntryY = 105;
constexpr int kSidebarEntryPitch = 54;
constexpr QPoint kSupportNavigation{106, 668};
constexpr QRect kContentArea{212, 76, 548, 644};
// The song list's rows, 49 px apart, and where their titles are.
constexpr int kFirstRowY = 312;
constexpr int kRowPitch = 49;
constexpr int kRowTitleX = 350;
// The settings' strip of sections, at the height of its labels.
constexpr int kSettingsStripY = 146;
// The title bar's buttons that open focus mode and the compact player, and
// the sizes of those windows and of the playback notice at 100 %.
constexpr QPoint kFocusModeButton{830, 25};
constexpr QPoint kCompactPlayerButton{869, 25};
constexpr QSize kCompactSize{368, 74};
constexpr QSize kFocusSize{520, 460};
constexpr QSize kNoticeSize{312, 76};

// Inside the compact player at 100 %, drawn as a floating card 2 px in
// from the window's edges: the seek strip's track (from 68 to 231 px, at
// the height of its knob) and the close button's box.
constexpr int kSeekTrackLeft = 68;
constexpr int kSeekTrackWidth = 163;
constexpr int kSeekY = 60;
constexpr QRect kCompactCloseBox{343, 16, 17, 20};

// A tooltip bubble's face: its dark colour in the classic look and in the
// modern one, as the screen gives them back (a step off either way).
inline bool bubble_face(QRgb pixel) {
  const auto near = [&](int r, int g, int b) {
    return std::abs(qRed(pixel) - r) <= 2 && std::abs(qGreen(pixel) - g) <= 2 && std::abs(qBlue(pixel) - b) <= 2;
  };
  return near(0x26, 0x21, 0x3A) || near(0x26, 0x36, 0x4B);
}
// Where a picture shows a tooltip bubble, empty when it shows none.
inline QRect bubble_in(const QImage& part) {
  if (part.isNull()) return {};
  QRect box;
  int face = 0;
  for (int y = 0; y < part.height(); ++y)
    for (int x = 0; x < part.width(); ++x)
      if (bubble_face(part.pixel(x, y))) {
        ++face;
        box |= QRect(x, y, 1, 1);
      }
  return face >= 300 ? box : QRect();
}

// Whether a bubble of this width is one for the text: as wide as the text
// (11 px glyphs of 4.5 to 7.5 px each, 10 px of margin, 52 px at least).
inline bool bubble_fits(int width, const std::string& text) {
  const int glyphs = static_cast<int>(QString::fromStdString(text).size());
  const int least = std::max(52, glyphs * 9 / 2 + 10);
  const int most = std::max(52, glyphs * 15 / 2 + 10);
  return width >= least - 2 && width <= most + 2;
}

// Songs that are played last this long, so that they are still playing
// when a loaded machine gets round to looking.
constexpr double kPlayedSeconds = 30;

inline AudioFixture song(const std::string& title, double seconds = kPlayedSeconds) {
  AudioFixture f;
  f.seconds = seconds;
  f.tags = {title, "Intérprete", "Álbum", "", "", "", 0};
  return f;
}

// The lines of a program's standard error that are QML's warnings and
// errors (a script error, a binding loop, a component that did not load).
inline std::string qml_warnings(const std::string& errors) {
  static const std::regex kQml(R"(qrc:|\.qml|TypeError|ReferenceError|Binding loop|QQmlComponent)");
  std::istringstream lines(errors);
  std::string found;
  for (std::string line; std::getline(lines, line);)
    if (std::regex_search(line, kQml)) found += line + "\n";
  return found;
}

// A number the desktop's media controls read (a position, a volume), -1
// when they read none.
inline double playerctl_number(const QStringList& args) {
  const std::string text = playerctl(args);
  return text.empty() ? -1 : std::stod(text);
}

class RealWindow : public ::testing::Test {
 protected:
  // A test that needs another screen names its size.
  explicit RealWindow(QSize screen_size = {1280, kScreenHeight}) : display(screen_size.width(), screen_size.height()) {}

  void SetUp() override {
    ASSERT_TRUE(bus.running());
    ASSERT_TRUE(display.running()) << "Xvfb did not start";
    ASSERT_TRUE(output.ready());
    music = dirs().work / "música";
    fs::create_directories(music);
    prefs = settings::default_preferences();
    prefs.startup_sound = false;
    prefs.interface_size = 100;
    prefs.window_width = 1100;
    prefs.window_height = 720;
    prefs.window_maximized = false;
    // One song per request, in list order.
    prefs.advance_after_track = false;
    prefs.remember_shuffle = true;
    prefs.last_shuffle = false;
  }

  void TearDown() override {
    if (HasFailure()) {
      // Kept with MELVO_KEEP_TEST_DIRS for a look at what was on screen.
      const QImage last = screenshot();
      if (!last.isNull()) last.save(QString::fromStdString((dirs().work / "failure.png").string()));
    }
    if (melvo && melvo->state() != QProcess::NotRunning) quit();
    const std::string errors = program_errors();
    if (!errors.empty()) std::cerr << "--- the program's standard error ---\n" << errors;
  }

  // What the program wrote to its standard error so far, every run of the
  // test in one.
  std::string program_errors() const { return read_file(errors_file()); }
  static fs::path errors_file() { return dirs().work / "melvo.stderr"; }

  // Starts the program on the private display with the saved preferences
  // and waits for its window; positions are then relative to it.
  void start(const QStringList& args = {}, const QStringList& extra_env = {}) {
    ASSERT_TRUE(settings::save_preferences(prefs));
    melvo = std::make_unique<QProcess>();
    // One device pixel per logical pixel, whatever the screen reports.
    melvo->setProcessEnvironment(child_environment(QStringList{"QT_QPA_PLATFORM=xcb", "QT_QUICK_BACKEND=software",
                                                               "QT_QUICK_CONTROLS_STYLE=Basic", "QT_SCALE_FACTOR=1",
                                                               "QT_ENABLE_HIGHDPI_SCALING=0"} +
                                                   extra_env));
    std::optional<std::string> window;
    ASSERT_TRUE(start_x_client(*melvo, program, args, errors_file(),
                               [&] { return (window = find_x_window("Melvo", melvo->processId())).has_value(); }))
        << "no window appeared on " << display.display() << "\n"
        << program_errors();
    const auto frame = x_window_geometry(*window);
    ASSERT_TRUE(frame);
    origin = QPoint(frame->x, frame->y);
    if (opens_at_saved_size) {
      ASSERT_EQ(QSize(frame->width, frame->height), QSize(prefs.window_width, prefs.window_height));
    }
    // The first frame comes after the window is mapped (the screen is black
    // before it). A window with a saved place opens centred and takes that
    // place a moment later, so its corner is read again until it is seen
    // drawn where it stands.
    QImage black(kNowPlayingText.size(), QImage::Format_RGB32);
    black.fill(Qt::black);
    ASSERT_TRUE(eventually(
        [&] {
          if (const auto now = x_window_geometry(*window)) origin = QPoint(now->x, now->y);
          const QImage part = screen(kNowPlayingText);
          return !part.isNull() && changed_pixels(black, part, part.rect()) >= 20;
        },
        20s))
        << "the window was never drawn";
    ASSERT_TRUE(eventually([] { return !playerctl({"status"}).empty(); })) << "no MPRIS service";
  }

  void quit() {
    melvo->terminate();
    ASSERT_TRUE(melvo->waitForFinished(20000));
    EXPECT_EQ(melvo->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(melvo->exitCode(), 0);
  }

  // The id of a viewable top-level window of one of these sizes. Window
  // titles with "·" are not found reliably by title here, so the size
  // tells the program's windows apart.
  static std::optional<std::string> shown_window_id(std::initializer_list<QSize> sizes) {
    for (const std::string& id : x_windows_top_down()) {
      const auto frame = x_window_geometry(id);
      if (!frame) continue;
      bool wanted = false;
      for (const QSize& size : sizes)
        wanted = wanted || (frame->width == size.width() && frame->height == size.height());
      if (!wanted) continue;
      const ProcessResult r =
          run_x_client(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::fromStdString(id)}, {}, 10000);
      if (r.out.find("IsViewable") != std::string::npos) return id;
    }
    return std::nullopt;
  }

  QPoint at(QPoint in_window) const { return origin + in_window; }
  static QPoint row(int index) { return {kRowTitleX, kFirstRowY + index * kRowPitch}; }
  // The band of the song list's row, across the list.
  static QRect row_area(int index) { return {kContentArea.x(), row(index).y() - 20, 512, 40}; }
  // A part of the window as drawn now.
  QImage screen(const QRect& area) const {
    const QImage all = screenshot();
    return all.isNull() ? QImage() : all.copy(area.translated(origin));
  }
  // Waits until at least `least` pixels of a part of the window differ
  // from `before`.
  bool drawn_differently(const QImage& before, const QRect& area, std::chrono::milliseconds timeout = 20s,
                         int least = 20) const {
    // Nothing can differ from a picture that was never read.
    if (before.isNull()) {
      ADD_FAILURE() << "the screen could not be read before the change";
      return false;
    }
    return eventually(
        [&] {
          const QImage now = screen(area);
          return !now.isNull() && changed_pixels(before, now, now.rect()) >= least;
        },
        timeout);
  }
  // Waits until a part of the window has been drawn the same `repeats`
  // times in a row after a first picture, as a page once its wheel flick
  // has ended, and, when `wanted` is given, is a picture it wants; returns
  // the last picture, null when it never stood still so.
  QImage stood_still(const QRect& area, int repeats = 5, const std::function<bool(const QImage&)>& wanted = {}) const {
    QImage last;
    int same = 0;
    const bool still = eventually([&] {
      const QImage now = screen(area);
      same = !last.isNull() && !now.isNull() && changed_pixels(last, now, now.rect()) == 0 ? same + 1 : 0;
      last = now;
      return same >= repeats && (!wanted || wanted(now));
    });
    return still ? last : QImage();
  }
  // Whether a picture is all of one colour: a row or a line with nothing
  // drawn in it.
  static bool one_colour(const QImage& part) {
    if (part.isNull()) return false;
    QImage same(part.size(), part.format());
    same.fill(part.pixel(0, 0));
    return changed_pixels(same, part, part.rect()) == 0;
  }

  // What the part of the window that a click is for shows once its result
  // is there: an entry, or nothing where an entry was.
  enum class Shows { something, nothing };
  // Clicks and waits for the click's result in `result`: a part of the
  // window that only the result redraws, drawn anew, at rest and showing
  // something or nothing as `shows` says. Neither the place clicked (its
  // press highlight, the selection it takes) nor anywhere the pointer rests
  // may lie in it: those come at once, while a result that another thread
  // answers (a page of a list, a folder's entries) comes when that thread
  // gets round to it, and on a loaded machine an input sent after the first
  // change would reach what was shown before. The pointer waits at `rest`,
  // on the screen, off what is compared.
  bool click_shows(QPoint where, const QRect& result, Shows shows, QPoint rest) {
    pointer_move(rest);
    const QImage before = stood_still(result);
    if (before.isNull()) {
      ADD_FAILURE() << "the part of the window to compare never stood still";
      return false;
    }
    pointer_click(at(where));
    return !stood_still(result, 5, [&](const QImage& now) {
              return changed_pixels(before, now, now.rect()) >= 20 && one_colour(now) == (shows == Shows::nothing);
            }).isNull();
  }

  // Takes the settings page to its end, or back to its top, by dragging its
  // scroll bar (the window's last 10 px, of which the outer 6 resize the
  // window) from one end of the page to past the other. A wheel step starts
  // a flick, and a page that a loaded machine has not drawn for a moment
  // looks at rest while the flick has still to run (a press then only stops
  // it); the bar puts the page in place at the release, before the program
  // reads any input that follows.
  // For 4 s after a save the settings column ends in a line that says so
  // ("Preferencias guardadas"), which at the page's end lifts everything
  // above it by 31 px: places at the end are those without it, and the page
  // is used once the line has gone.
  void scroll_settings_to(bool end) {
    const int x = static_cast<int>(prefs.window_width) - 8;
    const int height = static_cast<int>(prefs.window_height);
    const QPoint top = at({x, kContentArea.top() + 3});
    // Past the window's edges, on the screen: the drag holds on to the bar.
    const QPoint below(top.x(), std::min(origin.y() + height + 60, kScreenHeight - 1));
    // The settings' notice line lies under the page's scroll area: the bar
    // ends above it.
    const int notice_line = static_cast<int>(std::lround(50 * prefs.interface_size / 100.0));
    const QImage before = screen(kContentArea);
    if (end) {
      pointer_drag(top, below);
    } else {
      pointer_drag(at({x, height - notice_line - 10}), QPoint(top.x(), 0));
    }
    ASSERT_TRUE(drawn_differently(before, kContentArea)) << "the settings page did not scroll";
    if (!end) return;
    // Inside the last card, just above the settings' notice line: still
    // once the page has come to rest at its end.
    const QRect notice(250, height - notice_line - 17, 150, 12);
    ASSERT_TRUE(eventually([&] {
      if (!one_colour(screen(notice))) return false;
      const QImage still = stood_still(kContentArea);
      return one_colour(still.copy(notice.translated(-kContentArea.topLeft())));
    })) << "the page's end did not come to rest without the saved notice";
  }

  // Writes the song and saves it as the one to come back to, paused at
  // `at_ms` milliseconds.
  bool remember_song(const fs::path& file, const std::string& title, double seconds, std::uint32_t at_ms = 0) {
    if (write_audio_fixture(file, song(title, seconds)).empty()) return false;
    playback::ResumeSnapshot last;
    last.remember_track = true;
    last.current_path = file.string();
    last.position = playback::PlayTime{at_ms / 1000, at_ms % 1000 * 1'000'000};
    last.duration = playback::PlayTime{static_cast<std::uint64_t>(seconds), 0};
    last.title = title;
    last.artist = "Intérprete";
    return playback::save_resume_point(last, {});
  }

  fs::path library_file() const { return *settings::config_dir() / "library.sqlite3"; }
  // Queues the files in this order before the start, as a queue left from
  // an earlier run.
  void queue_before_start(const std::vector<fs::path>& files) {
    fs::create_directories(library_file().parent_path());
    auto library = app::connect_library_db(library_file());
    ASSERT_TRUE(library.is_ok());
    for (std::size_t i = 0; i < files.size(); ++i)
      ASSERT_TRUE(queue_view::insert_at_position(library->db, files[i].string(), static_cast<std::int64_t>(i)).is_ok());
  }
  // The preferences as the program has saved them by now.
  static settings::Preferences saved_preferences() {
    return settings::parse_preferences(read_file(*settings::config_dir() / "preferences.conf"));
  }
  // Quits and starts again with what was saved.
  void restart() {
    quit();
    prefs = saved_preferences();
    start();
  }
  // Opens "Ajustes" from the sidebar and waits until the settings are drawn.
  void open_settings() {
    const QImage library = screen(kContentArea);
    pointer_click(at({kSidebarEntryX, kFirstSidebarEntryY + 6 * kSidebarEntryPitch}));
    ASSERT_TRUE(drawn_differently(library, kContentArea)) << "Ajustes did not open";
  }
  int count(const std::string& table) const {
    const std::string n = query_text(library_file(), "SELECT COUNT(*) FROM " + table);
    return n.empty() ? 0 : std::stoi(n);
  }
  std::string title_of(const std::string& where) const {
    return query_text(library_file(), "SELECT title FROM tracks WHERE " + where);
  }

  // Watches the output for the song named: it is announced as playing and
  // sound reaches the device.
  void expect_playing(const std::string& title, std::size_t from_frame) {
    EXPECT_TRUE(eventually([&] {
      return playerctl({"metadata", "title"}) == title;
    })) << "playing "
        << playerctl({"metadata", "title"}) << ", not " << title;
    EXPECT_TRUE(eventually([&] { return playerctl({"status"}) == "Playing"; })) << playerctl({"status"});
    EXPECT_TRUE(eventually([&] { return output.peak(from_frame) > 1000; })) << "no sound reached the device";
  }

  // A double click on a row plays its song, heard from that moment on.
  void double_click_plays(QPoint where, const std::string& title) {
    const std::size_t mark = output.frames();
    pointer_double_click(at(where));
    expect_playing(title, mark);
  }

  // The desktop's file chooser: no portal on this bus, so the program asks
  // zenity, which here records its arguments in `zenity_log` and answers
  // `answer`. The program finds it through the environment returned.
  QString answering_zenity(const fs::path& answer) {
    const fs::path bin = dirs().work / "bin";
    fs::create_directories(bin);
    write_file(bin / "zenity", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + zenity_log().string() +
                                   "'; done\nprintf '%s\\n' '" + answer.string() + "'\n");
    chmod((bin / "zenity").c_str(), 0755);
    return QString::fromStdString("PATH=" + bin.string() + ":" + std::getenv("PATH"));
  }
  static fs::path zenity_log() { return dirs().work / "zenity.log"; }

  // Whether start() expects the window at the saved size (a test of a
  // screen smaller than that size expects less).
  bool opens_at_saved_size = true;
  // The program started: the build's own, or an installed copy.
  QString program = QStringLiteral(MELVO_EXECUTABLE);
  SessionBus bus;
  static constexpr int kScreenHeight = 800;
  Xvfb display;
  PacedOutput output;
  fs::path music;
  settings::Preferences prefs;
  std::unique_ptr<QProcess> melvo;
  QPoint origin;
};

}  // namespace melvo::test
