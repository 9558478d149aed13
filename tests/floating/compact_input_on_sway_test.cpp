// The real program on a headless sway, driven by the compositor's pointer:
// the compact player, a layer surface there, follows a drag of its cover
// step by step, at output scale 1 and 2 and every interface size, and
// keeps the place it was let go over a restart; a place saved off its
// output opens whole at the output's edge; a double click on it or on the
// playback notice brings the main window back, and the pointer takes the
// shape of what lies under it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include "app/settings/preferences.h"
#include "floating/compositor.h"
#include "floating/paused_song.h"
#include "real_window/paced_output.h"
#include "support/process.h"
#include "support/program_probes.h"
#include "support/session_bus.h"
#include "support/test_dirs.h"
#include "support/tray_watcher.h"

namespace melvo::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A node of sway's tree that belongs to the process, with the rectangle of
// the window's own part (below sway's title bar) and whether it is shown.
struct SwayWindow {
  QRect rect;
  bool visible = false;
};

std::optional<SwayWindow> window_of(const HeadlessCompositor& sway, qint64 pid) {
  const QJsonDocument tree = QJsonDocument::fromJson(QByteArray::fromStdString(sway.sway_ipc({"-t", "get_tree"})));
  std::optional<SwayWindow> found;
  std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
    if (node.value("pid").toInteger() == pid) {
      const QJsonObject r = node.value("rect").toObject();
      const QJsonObject w = node.value("window_rect").toObject();
      found = SwayWindow{QRect(r.value("x").toInt() + w.value("x").toInt(), r.value("y").toInt() + w.value("y").toInt(),
                               w.value("width").toInt(), w.value("height").toInt()),
                         node.value("visible").toBool()};
    }
    for (const char* key : {"nodes", "floating_nodes"})
      for (const QJsonValue& child : node.value(key).toArray()) walk(child.toObject());
  };
  walk(tree.object());
  return found;
}

// A place on the desktop where the pointer touches neither window's
// controls: the main window's empty content below its last section, where
// the pointer is an arrow and nothing lights up.
constexpr QPoint kRest{600, 625};
// What the pointer's picture may cover there.
constexpr QRect kRestPicture{kRest.x() - 8, kRest.y() - 8, 40, 40};

// Where two pictures of the output differ, below the main window's title
// bar (whose buttons light up under the pointer), above its notice line
// (where, a while after the start, the program tells that the desktop
// offers no global shortcuts portal) and inside sway's borders (whose
// colour follows the keyboard focus, which a click on the compact player
// may take): there the compact player stands, over the main window.
std::optional<QRect> changed_part(const QImage& before, const QImage& after) {
  if (before.isNull() || after.isNull() || before.size() != after.size()) return std::nullopt;
  QRect box;
  const int notice_line = after.height() * (HeadlessCompositor::kHeight - 56) / HeadlessCompositor::kHeight;
  for (int y = 80; y < notice_line; ++y) {
    for (int x = 2; x < after.width() - 2; ++x) {
      if (kRestPicture.contains(x, y)) continue;
      const QRgb a = before.pixel(x, y);
      const QRgb b = after.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 24)
        box |= QRect(x, y, 1, 1);
    }
  }
  if (box.isEmpty()) return std::nullopt;
  return box;
}

class CompactOnSway : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus.running());
    ASSERT_TRUE(output.ready());
    prefs = settings::default_preferences();
    prefs.startup_sound = false;
    prefs.interface_size = 100;
    // The notice would show over the compact player's corner.
    prefs.notify_track_changes = false;
    // The song's wave is drawn when it is ready: a still main window.
    prefs.waveform = false;
    ASSERT_TRUE(settings::save_preferences(prefs));
    ASSERT_TRUE(write_paused_song(dirs().work / "canción.wav"));
    sway = std::make_unique<HeadlessCompositor>(HeadlessCompositor::Kind::sway, scale);
    ASSERT_TRUE(sway->ready()) << sway->error();
    pointer = std::make_unique<VirtualPointer>(sway->socket());
    ASSERT_TRUE(pointer->ready());
  }

  void TearDown() override {
    // Kept with MELVO_KEEP_TEST_DIRS for a look at what was on screen.
    if (HasFailure() && sway) save_shot(sway->screenshot(), "failure");
    if (melvo && melvo->state() != QProcess::NotRunning) {
      melvo->kill();
      melvo->waitForFinished(5000);
    }
    if (HasFailure()) std::cerr << "--- the program's standard error ---\n" << read_file(errors_file());
  }

  static fs::path errors_file() { return dirs().work / "melvo.stderr"; }

  void save_shot(const QImage& shot, const std::string& name) const {
    shot.save(QString::fromStdString((dirs().work / (name + ".png")).string()));
  }

  // Starts the program (ending the one running) and waits until its main
  // window is shown with the song, paused, and nothing under the pointer.
  void start(const QStringList& extra_env = {}) {
    if (melvo) {
      // Gone from sway's tree too: a window still there would share the
      // output with the next one, which then grows once sway drops it.
      const qint64 last = melvo->processId();
      melvo->terminate();
      ASSERT_TRUE(melvo->waitForFinished(20000));
      ASSERT_TRUE(eventually([&] { return !window_of(*sway, last); })) << "sway kept the last program's window";
    }
    melvo = std::make_unique<QProcess>();
    ASSERT_TRUE(
        sway->start_client(*melvo, QStringLiteral(MELVO_EXECUTABLE), {}, extra_env, errors_file(), QIODevice::Append));
    ASSERT_TRUE(eventually(
        [&] {
          main = window_of(*sway, melvo->processId());
          return main && main->visible;
        },
        60s))
        << "the main window was never shown";
    ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
    pointer->move_to(kRest.x(), kRest.y());
  }

  // The output once three pictures in a row are the same (the main window
  // draws its song's wave a while after it shows; a program the machine
  // starves may keep one frame for two pictures).
  QImage settled_screen() const {
    QImage shot;
    int same = 0;
    (void)eventually([&] {
      const QImage now = sway->screenshot();
      same = !now.isNull() && now == shot ? same + 1 : 0;
      shot = now;
      return same >= 2;
    });
    return shot;
  }

  // Opens the compact player with its button in the main window's title
  // bar and answers where it is drawn, once it stands still.
  std::optional<QRect> open_compact() {
    // The picture to compare with shows the main window where sway laid it
    // out (the same place twice), not where it stood a moment before.
    std::optional<QRect> place;
    if (!eventually([&] {
          const std::optional<QRect> now = sway->laid_out_window(melvo->processId());
          const bool settled = now && now == place;
          place = now;
          return settled;
        })) {
      ADD_FAILURE() << "sway never laid the main window out";
      return std::nullopt;
    }
    const QImage before = settled_screen();
    // Clicked once sway has laid the window out and the button lit up
    // under the pointer.
    if (!hover_control(*sway, *pointer, melvo->processId(),
                       [](QRect window) { return QPoint(window.right() - 231, window.top() + 25); })) {
      ADD_FAILURE() << "the compact player's button never lit up under the pointer";
      return std::nullopt;
    }
    pointer->click();
    pointer->move_to(kRest.x(), kRest.y());
    std::optional<QRect> seen;
    std::optional<QRect> last;
    // Twice the same place: drawn whole.
    (void)eventually([&] {
      last = seen;
      seen = changed_part(before, sway->screenshot());
      return seen && seen == last;
    });
    return seen;
  }

  // Puts the main window out of sight: another workspace is shown. sway
  // brings a window whose activation it is asked for to the front.
  void hide_main() {
    ASSERT_FALSE(sway->sway_ipc({"focus_on_window_activation", "focus"}).empty());
    ASSERT_FALSE(sway->sway_ipc({"workspace", "2"}).empty());
    ASSERT_TRUE(eventually([&] { return !main_shown(); })) << "the main window stayed in sight";
  }

  bool main_shown() {
    main = window_of(*sway, melvo->processId());
    return main && main->visible;
  }

  SessionBus bus;
  PacedOutput output;
  settings::Preferences prefs;
  int scale = 1;
  std::unique_ptr<HeadlessCompositor> sway;
  std::unique_ptr<VirtualPointer> pointer;
  std::unique_ptr<QProcess> melvo;
  std::optional<SwayWindow> main;
};

TEST_F(CompactOnSway, ADragOfTheCoverMovesThePlayerByItsDistanceAndThePlaceHoldsAfterARestart) {
  ASSERT_NO_FATAL_FAILURE(start());
  const QImage desktop = settled_screen();
  const std::optional<QRect> first = open_compact();
  ASSERT_TRUE(first) << "the compact player was never drawn";
  // In the output's bottom-right corner.
  EXPECT_GT(first->x(), HeadlessCompositor::kWidth / 2);
  EXPECT_GT(first->y(), HeadlessCompositor::kHeight / 2);

  // Pressed on the cover and moved as a hand does, a few pixels at first
  // and then in long steps: the player moves with the pointer, by the
  // whole distance.
  const QPoint grab = first->topLeft() + QPoint(30, first->height() / 2);
  const QPoint distance(-450, -260);
  pointer->move_to(grab.x(), grab.y());
  pointer->press();
  for (const QPoint step : {QPoint(-3, -2), QPoint(-6, -4), QPoint(-12, -7)})
    pointer->move_to(grab.x() + step.x(), grab.y() + step.y());
  for (int step = 1; step <= 10; ++step) {
    const QPoint at = grab + distance * step / 10;
    pointer->move_to(at.x(), at.y());
  }
  pointer->release();
  pointer->move_to(kRest.x(), kRest.y());
  const QRect moved = first->translated(distance);
  std::optional<QRect> seen;
  EXPECT_TRUE(eventually([&] { return (seen = changed_part(desktop, sway->screenshot())) == moved; }))
      << "at " << (seen ? seen->x() : -1) << "," << (seen ? seen->y() : -1) << ", not " << moved.x() << ","
      << moved.y();
  if (HasFailure()) save_shot(sway->screenshot(), "after-drag");
  // The place is saved: the output and the margins it was dragged to.
  std::optional<settings::LayerPosition> saved;
  ASSERT_TRUE(eventually([&] {
    return (saved = settings::load_preferences_at_startup().mini_layer_position).has_value();
  })) << "no place was saved";
  EXPECT_EQ(saved->name, "HEADLESS-1");

  // Started again, the player opens where it was left.
  ASSERT_NO_FATAL_FAILURE(start());
  const std::optional<QRect> again = open_compact();
  ASSERT_TRUE(again) << "the compact player was never drawn";
  EXPECT_EQ(*again, moved);
}

TEST_F(CompactOnSway, ADoubleClickOnTheCoverBringsTheMainWindowBackAndClosesThePlayer) {
  ASSERT_NO_FATAL_FAILURE(start());
  const QImage with_main = settled_screen();
  const std::optional<QRect> compact = open_compact();
  ASSERT_TRUE(compact) << "the compact player was never drawn";
  ASSERT_NO_FATAL_FAILURE(hide_main());

  // Two clicks in one place: the main window is back, and below its title
  // bar all is as before the player was opened.
  const QPoint cover = compact->topLeft() + QPoint(30, compact->height() / 2);
  pointer->move_to(cover.x(), cover.y());
  pointer->click();
  pointer->click();
  EXPECT_TRUE(eventually([&] { return main_shown(); })) << "the main window did not come back";
  pointer->move_to(kRest.x(), kRest.y());
  EXPECT_TRUE(eventually([&] { return !changed_part(with_main, sway->screenshot()); }))
      << "the compact player is still shown";
}

TEST_F(CompactOnSway, ADoubleClickOnTheNoticeBringsTheMainWindowBack) {
  prefs.notify_track_changes = true;
  prefs.notify_duration = 30;
  prefs.notify_controls = "hidden";
  ASSERT_TRUE(settings::save_preferences(prefs));
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(hide_main());
  const QImage empty = settled_screen();
  // The song plays on: its notice shows.
  playerctl({"play"});
  std::optional<QRect> notice;
  ASSERT_TRUE(eventually([&] { return (notice = changed_part(empty, sway->screenshot())).has_value(); }))
      << "no notice was shown";
  // On its title, left of the close button.
  const QPoint title = notice->topLeft() + QPoint(notice->width() / 2, notice->height() / 2);
  pointer->move_to(title.x(), title.y());
  pointer->click();
  pointer->click();
  EXPECT_TRUE(eventually([&] { return main_shown(); })) << "the main window did not come back";
}

// The output scale and the interface size.
struct Look {
  int scale;
  int size;
};

std::string look_name(const ::testing::TestParamInfo<Look>& info) {
  return "Scale" + std::to_string(info.param.scale) + "Size" + std::to_string(info.param.size);
}

// The compact player alone on sway's background: the main window is in
// sway's scratchpad and the player is shown from the tray's menu, so that
// what is not the background is the player's card.
class CompactAloneOnSway : public CompactOnSway, public ::testing::WithParamInterface<Look> {
 protected:
  CompactAloneOnSway() { scale = GetParam().scale; }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CompactOnSway::SetUp());
    prefs.interface_size = GetParam().size;
    ASSERT_TRUE(settings::save_preferences(prefs));
  }

  double k() const { return GetParam().size / 100.0; }
  // The card's inset in the window, logical pixels.
  int inset() const { return int(std::lround(2 * k())); }

  // The smallest rectangle, in logical pixels, of what is not sway's
  // background, the resting pointer's picture at the corner left out.
  std::optional<QRect> card() const {
    const QImage shot = sway->screenshot();
    if (shot.isNull()) return std::nullopt;
    const QRgb background = shot.pixel(shot.width() / 2, shot.height() - 1);
    const int corner = 32 * scale;
    int left = shot.width(), right = -1, top = shot.height(), bottom = -1;
    for (int y = 0; y < shot.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
      for (int x = y < corner ? corner : 0; x < shot.width(); ++x) {
        if (line[x] == background) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (right < 0) return QRect();
    return QRect(QPoint(left / scale, top / scale), QPoint(right / scale, bottom / scale));
  }

  static bool near(QRect a, QRect b) {
    return std::abs(a.left() - b.left()) <= 2 && std::abs(a.top() - b.top()) <= 2 &&
           std::abs(a.right() - b.right()) <= 2 && std::abs(a.bottom() - b.bottom()) <= 2;
  }

  // Starts the program, puts its main window away and shows the player
  // from the tray; its card once it stands still, empty when never drawn.
  QRect open_alone(const QStringList& extra_env = {}) {
    start(extra_env);
    if (HasFatalFailure()) return {};
    TrayMenu tray(bus.address(), tray_host.watcher());
    if (!tray.wait_for({"Mostrar minirreproductor", "Show mini player"})) {
      ADD_FAILURE() << "no tray menu";
      return {};
    }
    sway->sway_ipc({QString("[pid=%1] move scratchpad").arg(melvo->processId())});
    pointer->move_to(0, 0);
    if (!eventually([&] { return card() == QRect(); })) {
      ADD_FAILURE() << "the main window did not go";
      return {};
    }
    tray.choose(tray.entry({"Mostrar minirreproductor", "Show mini player"}));
    std::optional<QRect> seen;
    std::optional<QRect> last;
    (void)eventually([&] {
      last = seen;
      seen = card();
      return seen && !seen->isEmpty() && seen == last;
    });
    return seen ? *seen : QRect();
  }

  // Presses the cover and moves the pointer by `steps` as a hand does:
  // a few pixels the way the first step goes, then each step once the
  // player is drawn where the pointer has taken it (the program's last
  // move applied). The card where it was let go; empty when a step left
  // it elsewhere.
  QRect paced_drag(QRect from, const std::vector<QPoint>& steps) {
    const QPoint grab = from.topLeft() + QPoint(int(28 * k()), from.height() / 2);
    pointer->move_to(grab.x(), grab.y());
    pointer->press();
    const QPoint way(steps.front().x() < 0 ? -1 : 1, steps.front().y() < 0 ? -1 : 1);
    for (const QPoint nudge : {QPoint(3, 2), QPoint(6, 4), QPoint(12, 7)})
      pointer->move_to(grab.x() + way.x() * nudge.x(), grab.y() + way.y() * nudge.y());
    QPoint moved;
    QRect at = from;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      moved += steps[i];
      pointer->move_to(grab.x() + moved.x(), grab.y() + moved.y());
      const QRect want = from.translated(moved);
      std::optional<QRect> seen;
      if (!eventually([&] { return (seen = card()) && near(*seen, want); })) {
        ADD_FAILURE() << "after step " << i + 1 << " the player is at " << (seen ? seen->x() : -1) << ","
                      << (seen ? seen->y() : -1) << ", not " << want.x() << "," << want.y();
        at = QRect();
        break;
      }
      at = *seen;
    }
    pointer->release();
    pointer->move_to(0, 0);
    return at;
  }

  // The place saved once it is the card's at `at`.
  void expect_saved(QRect at) {
    std::optional<settings::LayerPosition> saved;
    EXPECT_TRUE(eventually([&] {
      saved = settings::load_preferences_at_startup().mini_layer_position;
      return saved && saved->name == "HEADLESS-1" && std::abs(saved->x + inset() - at.x()) <= 2 &&
             std::abs(saved->y + inset() - at.y()) <= 2;
    })) << "saved "
        << (saved ? saved->name + "," + std::to_string(saved->x) + "," + std::to_string(saved->y) : "none")
        << " for a card at " << at.x() << "," << at.y();
  }

  WatcherThread tray_host{bus.address(), QVariant(true)};
};

TEST_P(CompactAloneOnSway, APacedDragMovesThePlayerByThePointersDistanceAndSavesWhereItWasLetGo) {
  const QRect first = open_alone();
  ASSERT_FALSE(first.isEmpty()) << "the compact player was never drawn";
  // Its card, 2 px in from the window's edges, at the interface size.
  EXPECT_NEAR(first.width(), 364 * k(), 2);
  EXPECT_NEAR(first.height(), 70 * k(), 2);

  // Up and left, then down and right from there.
  const QRect up = paced_drag(first, std::vector<QPoint>(10, QPoint(-45, -26)));
  ASSERT_FALSE(up.isEmpty());
  expect_saved(up);
  const QRect down = paced_drag(up, std::vector<QPoint>(20, QPoint(15, 10)));
  ASSERT_FALSE(down.isEmpty());
  EXPECT_TRUE(near(down, first.translated(-450 + 300, -260 + 200)));
  expect_saved(down);
}

TEST_P(CompactAloneOnSway, WithoutThePointersRelativeMotionTheFirstDragFollowsThePointerAndSavesWhereItWasLetGo) {
  // sway measures a held button's positions from the press-time place;
  // without the relative motion, the program tells so from its first
  // move sway applied.
  const QRect first =
      open_alone({"MELVO_FLOATING_HIDDEN_GLOBALS=zwp_relative_pointer_manager_v1", "WAYLAND_DEBUG=client"});
  ASSERT_FALSE(first.isEmpty()) << "the compact player was never drawn";
  ASSERT_EQ(read_file(errors_file()).find(".get_relative_pointer("), std::string::npos);
  // A short drag down, from the output's bottom-right corner.
  const QRect down = paced_drag(first, std::vector<QPoint>(3, QPoint(-15, 12)));
  ASSERT_FALSE(down.isEmpty());
  expect_saved(down);
}

TEST_P(CompactAloneOnSway, APlaceSavedOffItsOutputOpensWholeAtTheOutputsEdge) {
  // Saved on a larger output, or on one that is gone.
  for (const settings::LayerPosition& saved :
       {settings::LayerPosition{"HEADLESS-1", 1900, 1000}, settings::LayerPosition{"HDMI-A-2", 2500, 1400}}) {
    SCOPED_TRACE(saved.name + "," + std::to_string(saved.x) + "," + std::to_string(saved.y));
    prefs.mini_layer_position = saved;
    ASSERT_TRUE(settings::save_preferences(prefs));
    const QRect seen = open_alone();
    ASSERT_FALSE(seen.isEmpty()) << "the compact player was never drawn";
    const QRect whole(QPoint(HeadlessCompositor::kWidth - inset() - int(std::lround(364 * k())),
                             HeadlessCompositor::kHeight - inset() - int(std::lround(70 * k()))),
                      QPoint(HeadlessCompositor::kWidth - 1 - inset(), HeadlessCompositor::kHeight - 1 - inset()));
    EXPECT_TRUE(near(seen, whole)) << "drawn at " << seen.x() << "," << seen.y() << " " << seen.width() << "x"
                                   << seen.height() << ", not " << whole.x() << "," << whole.y() << " " << whole.width()
                                   << "x" << whole.height();
  }
}

INSTANTIATE_TEST_SUITE_P(Looks, CompactAloneOnSway,
                         ::testing::Values(Look{1, 100}, Look{2, 100}, Look{1, 150}, Look{2, 150}), look_name);

// The hot spots of the cursor images the program gave the pointer over its
// layer surfaces, in order, from its protocol log (WAYLAND_DEBUG=client):
// the pointer that entered the surface made a layer surface is ours.
std::vector<std::pair<int, int>> floating_cursor_spots(const std::string& log) {
  const QString text = QString::fromStdString(log);
  const QRegularExpression layer(R"(get_layer_surface\(new id zwlr_layer_surface_v1@\d+, wl_surface@(\d+))");
  const QRegularExpressionMatch made = layer.match(text);
  if (!made.hasMatch()) return {};
  const QRegularExpression enter(R"(wl_pointer@(\d+)\.enter\(\d+, wl_surface@)" + made.captured(1) + ",");
  const QRegularExpressionMatch entered = enter.match(text, made.capturedEnd());
  if (!entered.hasMatch()) return {};
  const QRegularExpression set(R"(-> wl_pointer@)" + entered.captured(1) +
                               R"(\.set_cursor\(\d+, wl_surface@\d+, (-?\d+), (-?\d+)\))");
  std::vector<std::pair<int, int>> spots;
  for (auto it = set.globalMatch(text, entered.capturedStart()); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    spots.emplace_back(m.captured(1).toInt(), m.captured(2).toInt());
  }
  return spots;
}

TEST_F(CompactOnSway, ThePointerIsAnArrowOverTheCoverAndAHandOverAButton) {
  // sway 1.7 has no cursor-shape protocol: the program draws the cursor
  // images itself, on a cursor surface it hands the pointer.
  ASSERT_NO_FATAL_FAILURE(start({"WAYLAND_DEBUG=client"}));
  const std::optional<QRect> compact = open_compact();
  ASSERT_TRUE(compact) << "the compact player was never drawn";
  const QPoint cover = compact->topLeft() + QPoint(30, compact->height() / 2);
  const QPoint play(compact->x() + compact->width() - 60, compact->y() + 24);
  pointer->move_to(cover.x(), cover.y());
  std::vector<std::pair<int, int>> spots;
  ASSERT_TRUE(eventually([&] { return !(spots = floating_cursor_spots(read_file(errors_file()))).empty(); }))
      << "no cursor image was given over the compact player";
  const std::pair<int, int> arrow = spots.back();
  pointer->move_to(play.x(), play.y());
  ASSERT_TRUE(eventually([&] {
    spots = floating_cursor_spots(read_file(errors_file()));
    return spots.back() != arrow;
  })) << "the cursor over the play button is the cover's";
  const std::pair<int, int> hand = spots.back();
  // Back on the cover, the arrow again.
  pointer->move_to(cover.x(), cover.y());
  EXPECT_TRUE(eventually([&] { return floating_cursor_spots(read_file(errors_file())).back() == arrow; }));
  EXPECT_NE(hand, arrow);
}

}  // namespace
}  // namespace melvo::test
