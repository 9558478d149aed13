// The program's own compact player as a layer surface of a real headless
// sway, at output scale 1 and 2: the frames its scrolling title costs, its
// tooltips at the output's scale, and a player hidden under the pointer.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include "app/main_window/main_window.h"
#include "app/settings/preferences.h"
#include "app/windows/compact_window.h"
#include "floating/compositor.h"
#include "platform/linux/floating/connection.h"
#include "platform/linux/floating/surface.h"

namespace melvo::test {
namespace {

constexpr int kWait = 20000;

// Waits until `done` holds, in an event loop that sleeps between events as
// the program's does: the floating windows draw a changed scene before the
// loop sleeps, which a loop that only polls never lets them do. What held
// when the loop was told to end is the answer: events the loop still takes
// on its way out (a new frame asked for, on a busy machine) may have
// changed it since.
bool wait_for(const std::function<bool()>& done, int ms = kWait) {
  if (done()) return true;
  QEventLoop loop;
  QTimer check;
  bool held = false;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (held || !done()) return;
    held = true;
    loop.quit();
  });
  check.start(10);
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  return held;
}

class CompactWindowOnSway : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    sway_ = std::make_unique<HeadlessCompositor>(HeadlessCompositor::Kind::sway, GetParam());
    ASSERT_TRUE(sway_->ready()) << sway_->error();
    pointer_ = std::make_unique<VirtualPointer>(sway_->socket());
    ASSERT_TRUE(pointer_->ready());
    connection_ = floating::FloatingConnection::open(sway_->socket().c_str());
    ASSERT_TRUE(connection_);
    floating::install(connection_);
    auto main = app::MainWindow::create();
    ASSERT_TRUE(main) << main.message();
    main_ = std::move(*main);
    auto compact = app::CompactWindow::create();
    ASSERT_TRUE(compact) << compact.message();
    compact_ = std::move(*compact);
    surface_ = floating::surface_for_window(compact_->window());
    ASSERT_NE(surface_, nullptr);
    QObject::connect(surface_, &floating::FloatingSurface::frame_presented, [this] { ++frames_; });
    prefs_ = std::make_shared<settings::Preferences>(settings::default_preferences());
    app::wire_compact_window(
        *compact_, *main_, [this] { return player_; }, [] { return app::ActiveSettings{}; },
        [] { return app::Appearance{}; }, prefs_);
  }

  void TearDown() override {
    compact_.reset();
    main_.reset();
    floating::install(nullptr);
    connection_.reset();
    pointer_.reset();
    sway_.reset();
  }

  QQuickItem* part(const char* name) const { return compact_->window()->findChild<QQuickItem*>(name); }

  // Shows the player as the main window's command does, once drawn.
  void show() {
    app::show_compact_window(*compact_, *main_, player_, {}, {}, *prefs_);
    ASSERT_TRUE(wait_for([&] { return surface_->configured() && !surface_->needs_redraw(); }));
  }

  // Output pixels of a point of the player's window.
  QPoint on_output(QQuickItem* item, QPointF at) const {
    const QPointF p = item->mapToItem(surface_->content(), at);
    return QPoint(surface_->margin_x() + static_cast<int>(p.x()), surface_->margin_y() + static_cast<int>(p.y()));
  }

  std::unique_ptr<HeadlessCompositor> sway_;
  std::unique_ptr<VirtualPointer> pointer_;
  std::shared_ptr<floating::FloatingConnection> connection_;
  std::unique_ptr<app::MainWindow> main_;
  std::unique_ptr<app::CompactWindow> compact_;
  floating::FloatingSurface* surface_ = nullptr;
  app::ShownPlayer player_;
  std::shared_ptr<settings::Preferences> prefs_;
  int frames_ = 0;
};

TEST_P(CompactWindowOnSway, ALongTitleMovesByWholeDevicePixelsAndEachFrameMovesIt) {
  const int scale = GetParam();
  player_.now_playing_title = QStringLiteral(
      "Una canción con un título larguísimo que no cabe en la tarjeta del minirreproductor ni a la mitad");
  player_.playing = true;
  show();
  QQuickItem* title = part("title_text");
  ASSERT_NE(title, nullptr);
  std::vector<double> places;
  // Every frame committed once the title first moved (the buttons' fills
  // settle just after the show), with the title's place in it. It moves
  // after a rest of 1.8 s, and nothing else on the player changes.
  QObject::connect(surface_, &floating::FloatingSurface::frame_presented, [&] {
    if (!places.empty() || title->x() != 0) places.push_back(title->x());
  });
  ASSERT_TRUE(wait_for([&] { return places.size() >= 30; })) << places.size() << " frames";
  for (std::size_t i = 0; i < places.size(); ++i) {
    const double device = places[i] * scale;
    EXPECT_DOUBLE_EQ(device, std::round(device)) << "frame " << i;
    if (i > 0) {
      EXPECT_NE(places[i], places[i - 1]) << "frame " << i << " drawn without a move";
    }
  }
}

// Rests the compositor's pointer on `item` (at its middle, or `at`) until
// its tooltip area has opened its bubble; the bubble, or null.
QQuickItem* rest_until_tooltip(VirtualPointer& pointer, QPoint on_output, QQuickItem* area) {
  pointer.move_to(on_output.x() - 2, on_output.y());
  pointer.move_to(on_output.x(), on_output.y());
  if (!wait_for([&] { return area->property("popup_item").value<QObject*>() != nullptr; })) return nullptr;
  QObject* popup = area->property("popup_item").value<QObject*>();
  return popup->property("bubble").value<QQuickItem*>();
}

TEST_P(CompactWindowOnSway, TooltipsAreDrawnAtTheOutputsScaleInsideThePlayer) {
  const int scale = GetParam();
  show();
  QQuickItem* play = part("play_button");
  ASSERT_NE(play, nullptr);
  QQuickItem* area = play->findChild<QQuickItem*>("button_tooltip");
  ASSERT_NE(area, nullptr);
  QQuickItem* bubble = rest_until_tooltip(*pointer_, on_output(play, {10, 10}), area);
  ASSERT_NE(bubble, nullptr);
  ASSERT_TRUE(wait_for([&] { return !surface_->needs_redraw(); }));
  // In the drawn window's device pixels: 18 px high at the interface's
  // 100 %, times the output's scale, as the buttons are.
  const QRectF drawn = bubble->mapRectToScene(QRectF(0, 0, bubble->width(), bubble->height()));
  const QRectF button = play->mapRectToScene(QRectF(0, 0, play->width(), play->height()));
  EXPECT_DOUBLE_EQ(drawn.height(), 18.0 * scale);
  EXPECT_DOUBLE_EQ(button.height(), 22.0 * scale);
  const QRectF window(QPointF(0, 0), QSizeF(surface_->size()));
  EXPECT_TRUE(window.contains(drawn)) << "the bubble at " << drawn.x() << "," << drawn.y() << " " << drawn.width()
                                      << "x" << drawn.height() << " reaches out of the player of " << window.width()
                                      << "x" << window.height();
}

// The seek bar lies at the player's foot: its bubble, held inside the
// player, covers the pointer and stays open while the song's position
// changes under it.
TEST_P(CompactWindowOnSway, TheSeekBarsTooltipOpensAtTheFootOfThePlayerAndFollowsThePosition) {
  player_.track_loaded = true;
  player_.seekable = true;
  player_.duration_seconds = 200;
  player_.position_text = QStringLiteral("01:05");
  player_.duration_text = QStringLiteral("03:20");
  show();
  QQuickItem* strip = part("progress_strip");
  QQuickItem* area = part("seek_tooltip");
  ASSERT_TRUE(strip && area);
  QQuickItem* bubble = rest_until_tooltip(*pointer_, on_output(strip, {strip->width() / 2, 6}), area);
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->property("text").toString(), QStringLiteral("Posición: 01:05 de 03:20"));
  QObject* popup = area->property("popup_item").value<QObject*>();
  // Each second's new position is drawn in the open bubble, which the
  // pointer under it keeps: a frame drawn hands the window the pointer's
  // place again, and a bubble that took it would close.
  for (const char* position : {"01:06", "01:07"}) {
    player_.position_text = QString::fromLatin1(position);
    const int frames_before = frames_;
    compact_->sync_from(*main_, player_, {}, {});
    ASSERT_TRUE(wait_for([&] { return frames_ > frames_before && !surface_->needs_redraw(); }));
    ASSERT_EQ(area->property("popup_item").value<QObject*>(), popup) << position;
    EXPECT_EQ(bubble->property("text").toString(), QStringLiteral("Posición: %1 de 03:20").arg(position));
  }
}

// The player is hidden by its own × under the pointer, which the user then
// takes elsewhere: shown again, nothing on it is lit and no tooltip is
// open.
TEST_P(CompactWindowOnSway, APlayerClosedByItsCrossComesBackWithNothingLit) {
  show();
  QQuickItem* cross = part("close_button");
  ASSERT_NE(cross, nullptr);
  QQuickItem* area = cross->findChild<QQuickItem*>("button_tooltip");
  ASSERT_NE(area, nullptr);
  const QPoint on_cross = on_output(cross, {cross->width() / 2, cross->height() / 2});
  ASSERT_NE(rest_until_tooltip(*pointer_, on_cross, area), nullptr);
  ASSERT_TRUE(cross->property("hovered").toBool());
  pointer_->click();
  ASSERT_TRUE(wait_for([&] { return !compact_->shown(); }));
  pointer_->move_to(10, 10);
  show();
  EXPECT_FALSE(cross->property("hovered").toBool());
  EXPECT_EQ(area->property("popup_item").value<QObject*>(), nullptr);
  // The pointer's next visit lights it again.
  pointer_->move_to(on_cross.x(), on_cross.y());
  EXPECT_TRUE(wait_for([&] { return cross->property("hovered").toBool(); }));
}

std::string scale_name(const ::testing::TestParamInfo<int>& scale) { return "Scale" + std::to_string(scale.param); }

INSTANTIATE_TEST_SUITE_P(Scales, CompactWindowOnSway, ::testing::Values(1, 2), scale_name);

}  // namespace
}  // namespace melvo::test
