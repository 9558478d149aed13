// The real program on a headless sway, whose layer shell makes the compact
// player and the playback notice floating surfaces: opened with the
// compositor's pointer, they are drawn whole at output scale 1 and 2 (the
// same picture, twice as fine), take clicks where their buttons are drawn,
// and stand clear of each other.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <QProcess>

#include "app/config_dir.h"
#include "app/library/resume_point.h"
#include "app/settings/preferences.h"
#include "floating/compositor.h"
#include "real_window/paced_output.h"
#include "real_window/x_input.h"
#include "support/audio_fixtures.h"
#include "support/process.h"
#include "support/program_probes.h"
#include "support/session_bus.h"
#include "support/test_dirs.h"
#include "support/tray_watcher.h"

namespace melvo::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Inside the compact player at 100 %: its next button.
constexpr QPoint kCompactNext{329, 26};
// The title bar's button that opens the compact player, from the main
// window's right edge.
constexpr int kCompactButtonFromRight = 231;
constexpr int kCompactButtonY = 25;

std::string text(QRect r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
         std::to_string(r.y());
}

// The share of pixels of two pictures of one size that differ by more than
// a smoothing's rounding: text drawn at two resolutions differs at its
// edges, a picture drawn at another size nearly everywhere.
double differing_share(const QImage& a, const QImage& b) {
  if (a.isNull() || a.size() != b.size()) return 1;
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y);
      const QColor q = b.pixelColor(x, y);
      const int d =
          std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())});
      if (d > 48) ++differing;
    }
  }
  return double(differing) / (a.width() * a.height());
}

// Where the pointer rests while the output is looked at, and what its
// picture may cover there.
constexpr QPoint kPointerAside{0, 0};
constexpr QRect kPointerPicture{0, 0, 32, 32};
// At most what a button that became enabled changes, at 100 %.
constexpr int kEnabledButton = 20 * 20;
// Where nothing but sway's background shows once the main window is gone.
constexpr QPoint kBackgroundPoint{HeadlessCompositor::kWidth / 2, 2};

// The smallest rectangle holding every pixel that is not `background`,
// outside `besides` and the resting pointer's picture.
QRect drawn_box(const QImage& image, QRgb background, QRect besides = {}) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background && !besides.contains(x, y) && !kPointerPicture.contains(x, y))
        box |= QRect(x, y, 1, 1);
  return box;
}

class ProgramOnSway : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus.running());
    ASSERT_TRUE(output.ready());
    prefs = settings::default_preferences();
    prefs.startup_sound = false;
    prefs.interface_size = 100;
    prefs.notify_duration = 30;
    prefs.notify_controls = "always";
    prefs.notify_opacity = 1;
    // Two songs alike, so that the next one looks as the first.
    music = dirs().work / "música";
    fs::create_directories(music);
    AudioFixture f;
    f.seconds = 60;
    f.tags = {"Canción", "Intérprete", "Álbum", "", "", "", 0};
    ASSERT_FALSE(write_audio_fixture(music / "1.wav", f).empty());
    ASSERT_FALSE(write_audio_fixture(music / "2.wav", f).empty());
  }

  void TearDown() override {
    // Kept with MELVO_KEEP_TEST_DIRS for a look at what was on screen.
    if (HasFailure() && sway) sway->screenshot().save(QString::fromStdString((dirs().work / "failure.png").string()));
    if (melvo && melvo->state() != QProcess::NotRunning) {
      melvo->kill();
      melvo->waitForFinished(5000);
    }
    if (HasFailure()) std::cerr << "--- the program's standard error ---\n" << read_file(errors_file());
  }

  static fs::path errors_file() { return dirs().work / "melvo.stderr"; }

  // Starts sway at `scale` and the program on it, with the first song to
  // come back to, paused, and waits until its window is drawn.
  void start(int scale) {
    if (melvo) {
      melvo->terminate();
      ASSERT_TRUE(melvo->waitForFinished(20000));
    }
    pointer.reset();
    sway = std::make_unique<HeadlessCompositor>(HeadlessCompositor::Kind::sway, scale);
    ASSERT_TRUE(sway->ready()) << sway->error();
    pointer = std::make_unique<VirtualPointer>(sway->socket());
    ASSERT_TRUE(pointer->ready());
    ASSERT_TRUE(settings::save_preferences(prefs));
    playback::ResumeSnapshot last;
    last.remember_track = true;
    last.current_path = (music / "1.wav").string();
    last.duration = playback::PlayTime{60, 0};
    last.title = "Canción";
    last.artist = "Intérprete";
    ASSERT_TRUE(playback::save_resume_point(last, {}));
    melvo = std::make_unique<QProcess>();
    ASSERT_TRUE(sway->start_client(*melvo, QStringLiteral(MELVO_EXECUTABLE), {QString::fromStdString(music.string())},
                                   {"QT_QUICK_BACKEND=software"}, errors_file(), QIODevice::Append));
    ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; }, 60s)) << playerctl({"status"});
    ASSERT_TRUE(eventually([] {
      return query_text(*settings::config_dir() / "library.sqlite3", "SELECT COUNT(*) FROM tracks") == "2";
    })) << "the songs were not added";
    // Laid out by sway (the same place twice) and drawn: its title bar
    // holds more than one colour.
    std::optional<QRect> seen;
    ASSERT_TRUE(eventually(
        [&] {
          const std::optional<QRect> now = sway->laid_out_window(melvo->processId());
          const bool settled = now && seen == now;
          seen = now;
          if (!settled) return false;
          const QImage bar = screen(QRect(now->topLeft(), QSize(now->width(), 50)));
          QImage plain(bar.size(), bar.format());
          plain.fill(bar.pixel(0, 0));
          return !bar.isNull() && changed_pixels(plain, bar, bar.rect()) > 100;
        },
        60s))
        << "the main window was never drawn";
  }

  // A part of the output as shown, in logical pixels (a scaled output's
  // picture smoothed down to them).
  QImage screen(QRect area) const {
    QImage shot = sway->screenshot();
    if (shot.isNull()) return shot;
    if (shot.width() != HeadlessCompositor::kWidth) {
      shot = shot.scaled(HeadlessCompositor::kWidth, HeadlessCompositor::kHeight, Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
    }
    return shot.copy(area);
  }

  // Waits until a part of the output differs from `before` and has stood
  // still (the same picture three times in a row); null when it never did.
  QImage drawn_over(QRect area, const QImage& before) const {
    QImage last;
    int same = 0;
    const bool still = eventually([&] {
      const QImage now = screen(area);
      if (now.isNull() || changed_pixels(before, now, now.rect()) < 100) return false;
      same = !last.isNull() && changed_pixels(last, now, now.rect()) == 0 ? same + 1 : 0;
      last = now;
      return same >= 2;
    });
    return still ? last : QImage();
  }

  void click(QPoint at) {
    pointer->move_to(at.x(), at.y());
    pointer->click();
  }

  // Opens the compact player with the main window's title-bar button at
  // 100 %, clicked once it lit up under the pointer; the place it is drawn
  // at as it stands still, null when it was not.
  QImage open_compact(QRect place) {
    const QImage before = screen(place);
    if (!hover_control(*sway, *pointer, melvo->processId(), [](QRect window) {
          return window.topLeft() + QPoint(window.width() - kCompactButtonFromRight, kCompactButtonY);
        })) {
      ADD_FAILURE() << "the compact player's button never lit up under the pointer";
      return {};
    }
    pointer->click();
    return drawn_over(place, before);
  }

  void save(const QImage& image, const std::string& name) const {
    image.save(QString::fromStdString((dirs().work / name).string()));
  }

  SessionBus bus;
  PacedOutput output;
  settings::Preferences prefs;
  fs::path music;
  std::unique_ptr<HeadlessCompositor> sway;
  std::unique_ptr<VirtualPointer> pointer;
  std::unique_ptr<QProcess> melvo;
};

// At 100 %, at its default place (14 px from the right, 64 from the bottom)
// and the notice at its top-left corner (18 px in), out of each other's
// way: at output scale 2 they are the pictures of scale 1, drawn twice as
// fine, and the compact player's next button takes the click where it is
// drawn, which starts a song and its notice.
TEST_F(ProgramOnSway, TheCompactPlayerAndTheNoticeAreDrawnWholeAtScale2AsAtScale1) {
  prefs.notify_position = "top-left";
  const QRect compact_place(HeadlessCompositor::kWidth - 368 - 14, HeadlessCompositor::kHeight - 74 - 64, 368, 74);
  const QRect notice_place(18, 18, 312, 108);
  std::map<int, QImage> compact;
  std::map<int, QImage> notice;
  for (const int scale : {1, 2}) {
    SCOPED_TRACE("output scale " + std::to_string(scale));
    ASSERT_NO_FATAL_FAILURE(start(scale));
    compact[scale] = open_compact(compact_place);
    ASSERT_FALSE(compact[scale].isNull()) << "the compact player was not drawn";
    save(compact[scale], "compact-" + std::to_string(scale) + ".png");

    const QImage under = screen(notice_place);
    click(compact_place.topLeft() + kCompactNext);
    EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Playing"; })) << playerctl({"status"});
    notice[scale] = drawn_over(notice_place, under);
    ASSERT_FALSE(notice[scale].isNull()) << "no notice was drawn";
    save(notice[scale], "notice-" + std::to_string(scale) + ".png");
  }
  EXPECT_LT(differing_share(compact[1], compact[2]), 0.04);
  EXPECT_LT(differing_share(notice[1], notice[2]), 0.04);
  // The next button, drawn where its click landed.
  const QRect next(kCompactNext - QPoint(10, 10), QSize(20, 20));
  EXPECT_LT(differing_share(compact[1].copy(next), compact[2].copy(next)), 0.1);
}

// With the notice at the compact player's corner, bottom right, at 100 %
// and 150 %: the notice stands beside the player, whole, and the player
// shows whole, as before the notice came. The main window is moved to
// sway's scratchpad and the player shown from the tray's menu, so that
// sway's own background around the two tells where each is drawn.
TEST_F(ProgramOnSway, TheNoticeStandsBesideTheCompactPlayerAtEveryInterfaceSize) {
  WatcherThread tray_host(bus.address(), QVariant(true));
  prefs.notify_position = "bottom-right";
  const QRect all(0, 0, HeadlessCompositor::kWidth, HeadlessCompositor::kHeight);
  for (const int size : {100, 150}) {
    SCOPED_TRACE("interface size " + std::to_string(size));
    prefs.interface_size = size;
    ASSERT_NO_FATAL_FAILURE(start(1));
    TrayMenu tray(bus.address(), tray_host.watcher());
    ASSERT_TRUE(tray.wait_for({"Mostrar minirreproductor", "Show mini player"})) << "no tray menu";
    sway->sway_ipc({QString("[pid=%1] move scratchpad").arg(melvo->processId())});
    pointer->move_to(kPointerAside.x(), kPointerAside.y());
    QRgb background = 0;
    ASSERT_TRUE(eventually([&] {
      const QImage empty = screen(all);
      if (empty.isNull()) return false;
      background = empty.pixel(kBackgroundPoint);
      return drawn_box(empty, background).isEmpty();
    })) << "the main window did not go";

    tray.choose(tray.entry({"Mostrar minirreproductor", "Show mini player"}));
    QImage alone;
    QRect compact_box;
    ASSERT_TRUE(eventually([&] {
      const QImage now = screen(all);
      const bool still = !alone.isNull() && !now.isNull() && now == alone;
      alone = now;
      compact_box = now.isNull() ? QRect() : drawn_box(now, background);
      return still && !compact_box.isEmpty();
    })) << "the compact player was not drawn";
    save(alone, "alone-" + std::to_string(size) + ".png");
    // Its card, 2 px in from the window's edges, gives the scale in effect.
    const double k = compact_box.width() / 364.0;
    EXPECT_NEAR(compact_box.height(), 70 * k, 1.5);

    // The next song comes with its notice; paused at its start, the player
    // shows as before (its previous button now enabled).
    click(compact_box.topLeft() + QPoint(int((kCompactNext.x() - 2) * k), int((kCompactNext.y() - 2) * k)));
    ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Playing"; })) << playerctl({"status"});
    pointer->move_to(kPointerAside.x(), kPointerAside.y());
    playerctl({"pause"});
    ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
    playerctl({"position", "0"});
    QImage both;
    QRect notice_box;
    EXPECT_TRUE(eventually([&] {
      both = screen(all);
      if (both.isNull()) return false;
      notice_box = drawn_box(both, background, compact_box);
      return std::abs(notice_box.width() - 312 * k) <= 2 && std::abs(notice_box.height() - 108 * k) <= 2 &&
             !notice_box.intersects(compact_box.adjusted(-2, -2, 2, 2)) &&
             changed_pixels(both, alone, compact_box) < kEnabledButton * k * k;
    })) << "the notice is drawn over "
        << text(notice_box) << ", the compact player over " << text(compact_box) << " and "
        << changed_pixels(both, alone, compact_box) << " of its pixels changed";
    save(both, "both-" + std::to_string(size) + ".png");
  }
}

}  // namespace
}  // namespace melvo::test
