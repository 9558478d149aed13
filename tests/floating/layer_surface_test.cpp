// The floating windows on a real headless sway: shown as layer surfaces at
// their place, drawn, clicked through the compositor, and gone when hidden.
#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>
#include <wayland-client.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "floating/compositor.h"
#include "platform/linux/floating/connection.h"
#include "platform/linux/floating/surface.h"
#include "platform/linux/floating/windows.h"

// Places read as places in a failure.
static void PrintTo(const QPoint& p, std::ostream* out) { *out << "(" << p.x() << ", " << p.y() << ")"; }

namespace melvo::floating {
namespace {

using test::HeadlessCompositor;
using test::VirtualPointer;

constexpr int kWait = 20000;

// A 200 x 80 red panel that turns blue when clicked, green for good when
// double-clicked.
constexpr char kPanel[] = R"(
import QtQuick
Rectangle {
  width: 200; height: 80
  color: "red"
  MouseArea {
    anchors.fill: parent
    onClicked: if (parent.color != "#00ff00") parent.color = "blue"
    onDoubleClicked: parent.color = "lime"
  }
}
)";

// A 200 x 80 red panel that takes the pointer and stays red, however it is
// clicked or dragged.
constexpr char kHandle[] = R"(
import QtQuick
Rectangle {
  width: 200; height: 80
  color: "red"
  MouseArea { anchors.fill: parent }
}
)";

// The compact player's card: a 2 px transparent edge around it and its
// corners rounded, as the program draws it. It tells where it was first
// clicked.
constexpr char kCard[] = R"(
import QtQuick
Item {
  width: 200; height: 80
  property point first_click: Qt.point(-1, -1)
  property int clicks: 0
  Rectangle { x: 2; y: 2; width: 196; height: 76; radius: 9; color: "red" }
  MouseArea {
    anchors.fill: parent
    onClicked: (mouse) => {
      if (parent.clicks === 0) parent.first_click = Qt.point(mouse.x, mouse.y)
      parent.clicks += 1
    }
  }
}
)";

// A window of the program's own making, adopted as the compact player.
constexpr char kWindow[] = R"(
import QtQuick
import QtQuick.Window
Window {
  width: 200; height: 80
  color: "transparent"
  Rectangle { anchors.fill: parent; color: "red" }
}
)";

// Steps of a long drag up and left and then down and right.
std::vector<QPoint> drag_steps() {
  std::vector<QPoint> steps(10, QPoint(-45, -26));
  steps.insert(steps.end(), 20, QPoint(15, 10));
  return steps;
}

class FloatingOnSway : public testing::Test {
 protected:
  void SetUp() override {
    compositor_ = std::make_unique<HeadlessCompositor>(HeadlessCompositor::Kind::sway);
    ASSERT_TRUE(compositor_->ready()) << compositor_->error();
    pointer_ = std::make_unique<VirtualPointer>(compositor_->socket());
    ASSERT_TRUE(pointer_->ready());
    connection_ = FloatingConnection::open(compositor_->socket().c_str());
    ASSERT_TRUE(connection_);
    connection_->set_failure_logger([this] { ++failures_; });
    install(connection_);
  }

  void TearDown() override {
    panel_.reset();
    surface_.reset();
    install(nullptr);
    connection_.reset();
    pointer_.reset();
    compositor_.reset();
  }

  FloatingSurface* make(FloatingKind kind, const char* qml = kPanel) {
    PendingKindScope scope(kind);
    surface_ = platform()->create_window_adapter();
    EXPECT_TRUE(surface_);
    QQmlComponent component(&engine_);
    component.setData(qml, QUrl());
    panel_.reset(qobject_cast<QQuickItem*>(component.create()));
    EXPECT_TRUE(panel_) << component.errorString().toStdString();
    surface_->set_content(panel_.get());
    return surface_.get();
  }

  // What the compositor shows where no window is.
  QColor background(QPoint p) {
    const QImage shot = compositor_->screenshot();
    return shot.isNull() ? QColor() : shot.pixelColor(p);
  }

  // The colour the compositor shows at a point of its output, once it is
  // `want` (or whatever it is at the deadline).
  QColor screen_at(QPoint p, QColor want) {
    QColor seen;
    (void)QTest::qWaitFor(
        [&] {
          const QImage shot = compositor_->screenshot();
          if (shot.isNull()) return false;
          seen = shot.pixelColor(p);
          return seen == want;
        },
        kWait);
    return seen;
  }

  // Whether the compositor shows the 200 x 80 red panel at margins `m`,
  // and not where it was a step before: the pixels just outside it are
  // not red.
  bool shown_at(QPoint m) {
    const QImage shot = compositor_->screenshot();
    if (shot.isNull()) return false;
    auto red = [&](int x, int y) { return shot.valid(x, y) && shot.pixelColor(x, y) == QColor(Qt::red); };
    return red(m.x(), m.y()) && red(m.x() + 199, m.y() + 79) && !red(m.x() - 1, m.y() + 40) &&
           !red(m.x() + 200, m.y() + 40) && !red(m.x() + 100, m.y() - 1) && !red(m.x() + 100, m.y() + 80);
  }

  // Waits until sway has answered everything the window sent and the
  // window has nothing left to draw or to read: a sync comes back with no
  // frame drawn meanwhile.
  void settle(FloatingSurface* s) {
    // Shared with the counting, which outlives a failed wait.
    const auto frames = std::make_shared<int>(0);
    const QMetaObject::Connection counting =
        QObject::connect(s, &FloatingSurface::frame_presented, s, [frames] { ++*frames; });
    static const wl_callback_listener answered = {[](void* data, wl_callback* callback, std::uint32_t) {
      *static_cast<bool*>(data) = true;
      wl_callback_destroy(callback);
    }};
    for (;;) {
      const int before = *frames;
      bool done = false;
      wl_callback* sync = connection_->sync();
      wl_callback_add_listener(sync, &answered, &done);
      connection_->flush();
      const bool quiet =
          QTest::qWaitFor([&] { return done && connection_->state().events.empty() && !s->needs_redraw(); }, kWait);
      if (!done) wl_callback_destroy(sync);
      ASSERT_TRUE(quiet);
      if (*frames == before) break;
    }
    QObject::disconnect(counting);
  }

  // Presses the panel at `spot`, starts the move there, and moves the
  // pointer by `steps` as a hand does: each once the compositor has the
  // panel where the last one put it. The margins after each step.
  std::vector<QPoint> paced_drag(FloatingSurface* s, QPoint spot, const std::vector<QPoint>& steps) {
    const QPoint start(s->margin_x(), s->margin_y());
    QPoint at = start + spot;
    pointer_->move_to(at.x(), at.y());
    pointer_->press();
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->window()->mouseGrabberItem() != nullptr; }, kWait));
    s->begin_move();
    std::vector<QPoint> places;
    for (const QPoint step : steps) {
      at += step;
      pointer_->move_to(at.x(), at.y());
      // sway measures a held button's positions from the press-time place.
      const QPointF told = at - start;
      EXPECT_TRUE(QTest::qWaitFor(
          [&] {
            const FloatingState& state = connection_->state();
            return state.position_x == told.x() && state.position_y == told.y();
          },
          kWait));
      const QPoint place(s->margin_x(), s->margin_y());
      EXPECT_TRUE(QTest::qWaitFor([&] { return shown_at(place); }, kWait));
      places.push_back(place);
    }
    pointer_->release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s->dragging(); }, kWait));
    return places;
  }

  // Where the compositor offers no relative motion, the positions alone
  // lead the drag.
  void drop_relative_motion() {
    FloatingState& state = connection_->state();
    ASSERT_NE(state.relative_pointer, nullptr);
    wl_proxy_marshal_flags(reinterpret_cast<wl_proxy*>(state.relative_pointer), 0, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
    state.relative_pointer = nullptr;
  }

  // A short drag down and right, then a long one up and left and back: the
  // panel is where the pointer's distance puts it at every step, and the
  // place last reported (`reported`) is where it was let go.
  void expect_drags_follow(FloatingSurface* s, const std::function<QPoint()>& reported) {
    const QPoint start(s->margin_x(), s->margin_y());
    const std::vector<std::vector<QPoint>> drags = {std::vector<QPoint>(4, QPoint(3, 8)), drag_steps()};
    QPoint moved;
    for (const auto& steps : drags) {
      const std::vector<QPoint> places = paced_drag(s, {30, 40}, steps);
      for (std::size_t i = 0; i < places.size(); ++i) {
        moved += steps[i];
        EXPECT_EQ(places[i], start + moved) << "step " << i + 1;
      }
      EXPECT_EQ(reported(), start + moved);
    }
  }

  std::unique_ptr<HeadlessCompositor> compositor_;
  std::unique_ptr<VirtualPointer> pointer_;
  std::shared_ptr<FloatingConnection> connection_;
  QQmlEngine engine_;
  std::unique_ptr<QQuickItem> panel_;
  std::unique_ptr<FloatingSurface> surface_;
  int failures_ = 0;
};

TEST_F(FloatingOnSway, CompactPlayerAppearsAtTheBottomRightTakesClicksAndGoesWhenHidden) {
  FloatingSurface* s = make(FloatingKind::compact);
  EXPECT_EQ(surface_for_window(s->window()), s);
  EXPECT_EQ(s->width(), 200);
  // 14 px from the right edge, 64 px from the bottom.
  const int left = HeadlessCompositor::kWidth - 200 - 14;
  const int top = HeadlessCompositor::kHeight - 80 - 64;
  const QPoint inside(left + 100, top + 40);
  // Left of the pointer, which the compositor draws over the window.
  const QPoint seen(left + 40, top + 40);
  const QColor empty = background(seen);
  s->set_visible(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s->configured(); }, kWait));

  EXPECT_EQ(s->margin_x(), left);
  EXPECT_EQ(s->margin_y(), top);
  EXPECT_EQ(screen_at(seen, Qt::red), QColor(Qt::red));
  // Exactly there: the pixels just outside are the desktop's.
  const QImage shot = compositor_->screenshot();
  EXPECT_EQ(shot.pixelColor(left, top), QColor(Qt::red));
  EXPECT_EQ(shot.pixelColor(left + 199, top + 79), QColor(Qt::red));
  EXPECT_EQ(shot.pixelColor(left - 1, top + 40), empty);
  EXPECT_EQ(shot.pixelColor(left + 100, top + 80), empty);

  // A click of the compositor's pointer reaches the panel.
  pointer_->move_to(inside.x(), inside.y());
  pointer_->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel_->property("color").value<QColor>() == QColor(Qt::blue); }, kWait));
  EXPECT_EQ(screen_at(seen, Qt::blue), QColor(Qt::blue));

  s->set_visible(false);
  EXPECT_EQ(s->layer_surface(), nullptr);
  EXPECT_EQ(screen_at(seen, empty), empty);
  EXPECT_EQ(failures_, 0);
}

TEST_F(FloatingOnSway, NoticeAppearsAtItsCornerAndAShownWindowComesBackWhereItWas) {
  FloatingSurface* s = make(FloatingKind::notice);
  const QPoint middle((HeadlessCompositor::kWidth - 200) / 2 + 100, 18 + 40);
  const QColor empty = background(middle);
  s->set_visible(true);
  s->place_notice("top-center", 0);
  EXPECT_EQ(screen_at(middle, Qt::red), QColor(Qt::red));

  s->set_visible(false);
  EXPECT_EQ(screen_at(middle, empty), empty);
  // A second layer surface of the same window, at the same place.
  s->set_visible(true);
  EXPECT_EQ(s->layer_generation(), 2u);
  EXPECT_EQ(screen_at(middle, Qt::red), QColor(Qt::red));
}

TEST_F(FloatingOnSway, DraggingTheCompactPlayerMovesItAndReportsTheNewPlace) {
  FloatingSurface* s = make(FloatingKind::compact);
  std::vector<std::pair<int, int>> moves;
  s->set_moved_hook([&](std::int32_t x, std::int32_t y) { moves.emplace_back(x, y); });
  s->set_visible(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s->configured(); }, kWait));
  const int left = s->margin_x();
  const int top = s->margin_y();

  // The panel starts the move when the button goes down, as a drag
  // handle does; the compositor keeps sending motion while it is held.
  pointer_->move_to(left + 10, top + 10);
  pointer_->press();
  ASSERT_TRUE(QTest::qWaitFor([&] { return s->window()->mouseGrabberItem() != nullptr; }, kWait));
  s->begin_move();
  pointer_->move_to(left - 90, top - 190);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s->margin_x() == left - 100; }, kWait));
  pointer_->release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !s->dragging(); }, kWait));
  EXPECT_EQ(s->margin_y(), top - 200);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back(), std::make_pair(left - 100, top - 200));
  ASSERT_TRUE(s->placement().has_value());
  EXPECT_EQ(s->placement()->output_name, "HEADLESS-1");
  EXPECT_EQ(screen_at(QPoint(left - 100 + 150, top - 200 + 40), Qt::red), QColor(Qt::red));
}

TEST_F(FloatingOnSway, APacedDragMovesThePlayerByThePointersDistanceAtEveryStep) {
  FloatingSurface* s = make(FloatingKind::compact);
  std::vector<std::pair<int, int>> moves;
  s->set_moved_hook([&](std::int32_t x, std::int32_t y) { moves.emplace_back(x, y); });
  s->set_visible(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s->configured() && shown_at({s->margin_x(), s->margin_y()}); }, kWait));
  const QPoint start(s->margin_x(), s->margin_y());
  const std::vector<QPoint> steps = drag_steps();
  const std::vector<QPoint> places = paced_drag(s, {30, 40}, steps);
  QPoint moved;
  for (std::size_t i = 0; i < places.size(); ++i) {
    moved += steps[i];
    EXPECT_EQ(places[i], start + moved) << "step " << i + 1;
  }
  // The place reported last is where it was let go.
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back(), std::make_pair(start.x() + moved.x(), start.y() + moved.y()));
}

TEST_F(FloatingOnSway, WithoutThePointersRelativeMotionAPacedDragFollowsThePointerFromItsFirstStep) {
  // sway measures the positions from the press-time place, which shows
  // once it has applied the first move.
  ASSERT_NO_FATAL_FAILURE(drop_relative_motion());
  // Each drag ends over the panel, which makes it a click too.
  FloatingSurface* s = make(FloatingKind::compact, kHandle);
  std::vector<QPoint> moves;
  s->set_moved_hook([&](std::int32_t x, std::int32_t y) { moves.emplace_back(x, y); });
  s->set_visible(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s->configured() && shown_at({s->margin_x(), s->margin_y()}); }, kWait));
  expect_drags_follow(s, [&] { return moves.empty() ? QPoint(-1, -1) : moves.back(); });
}

// sway's input as a compositor would send it that measures a held button's
// positions from where it has placed the window by then, and that applies
// each move late: it answers a move (the done of the sync sent after it)
// only after the next position. A position is therefore measured from the
// place of the last move answered before it, while the window may have
// sent newer ones. The moves' places are those the window reported, in the
// order it numbers the moves it sends.
class CurrentPlaceInput {
 public:
  CurrentPlaceInput(FloatingConnection& connection, FloatingSurface* s)
      : connection_(connection), surface_(s), applied_(s->margin_x(), s->margin_y()) {
    s->set_moved_hook([this](std::int32_t x, std::int32_t y) { sent_.emplace_back(x, y); });
    connection.set_events_read_hook([this](std::vector<FloatingEvent>& events) { rewrite(events); });
  }
  ~CurrentPlaceInput() {
    connection_.set_events_read_hook(nullptr);
    surface_->set_moved_hook(nullptr);
  }
  CurrentPlaceInput(const CurrentPlaceInput&) = delete;
  CurrentPlaceInput& operator=(const CurrentPlaceInput&) = delete;

  QPoint last_sent() const { return sent_.empty() ? QPoint(-1, -1) : sent_.back(); }

 private:
  void rewrite(std::vector<FloatingEvent>& events) {
    std::vector<FloatingEvent> out;
    for (FloatingEvent& e : events) {
      if (e.tag == FloatingEvent::Tag::move_applied) {
        answers_.push_back(std::move(e));
        continue;
      }
      const bool pointer = e.tag == FloatingEvent::Tag::pointer;
      const WindowEvent::Type type = e.event.type;
      if (pointer && type == WindowEvent::Type::pointer_pressed) press_ = applied_;
      if (pointer && type == WindowEvent::Type::pointer_moved && e.event.held) {
        // sway's reading is from the press-time place.
        const QPointF at = QPointF(press_ - applied_) + QPointF(e.event.x, e.event.y);
        e.event.x = static_cast<float>(at.x());
        e.event.y = static_cast<float>(at.y());
      }
      out.push_back(std::move(e));
      const bool ends_drag = type == WindowEvent::Type::pointer_released || type == WindowEvent::Type::pointer_exited;
      if (pointer && (type == WindowEvent::Type::pointer_moved || ends_drag)) answer(out);
    }
    events = std::move(out);
  }

  void answer(std::vector<FloatingEvent>& out) {
    for (FloatingEvent& a : answers_) {
      ASSERT_GE(a.generation, 1u);
      ASSERT_LE(a.generation, sent_.size());
      applied_ = sent_[a.generation - 1];
      out.push_back(std::move(a));
    }
    answers_.clear();
  }

  FloatingConnection& connection_;
  FloatingSurface* surface_;
  std::vector<QPoint> sent_;
  std::vector<FloatingEvent> answers_;
  QPoint applied_;
  QPoint press_;
};

TEST_F(FloatingOnSway, WhereHeldPositionsAreMeasuredFromTheCurrentPlaceADragFollowsThePointerWhileItsMovesAreInFlight) {
  // Each position comes while the window's last move is still unanswered:
  // it is read from the place the compositor had applied, not the one last
  // asked for, and the moves are answered in the order they were sent.
  ASSERT_NO_FATAL_FAILURE(drop_relative_motion());
  FloatingSurface* s = make(FloatingKind::compact, kHandle);
  s->set_visible(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s->configured() && shown_at({s->margin_x(), s->margin_y()}); }, kWait));
  CurrentPlaceInput input(*connection_, s);
  expect_drags_follow(s, [&] { return input.last_sent(); });
  // Nothing made it look like a compositor that keeps the press-time place.
  EXPECT_FALSE(connection_->state().held_positions_from_press);
}

TEST_F(FloatingOnSway, AWindowTheProgramMovesWhileIdleIsShownThereWithNoOtherInput) {
  // A place restored to the compact player and a new corner of the notice,
  // each with nothing else to send: the move reaches sway before the
  // thread sleeps. Before the move sway has answered everything the window
  // sent, so no event of its wakes the connection; while the thread's loop
  // waits, with no timer of its own, another thread looks at sway's output,
  // which neither wakes nor flushes the program's connection.
  const struct {
    FloatingKind kind;
    std::function<void(FloatingSurface*)> move;
    QPoint place;
  } cases[] = {
      {FloatingKind::compact,
       [](FloatingSurface* s) {
         s->restore_placement(FloatingPlacement{"HEADLESS-1", 300, 200});
       },
       {300, 200}},
      {FloatingKind::notice, [](FloatingSurface* s) { s->place_notice("top-left", 0); }, {18, 18}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind == FloatingKind::compact ? "compact player" : "notice");
    FloatingSurface* s = make(c.kind, kHandle);
    s->set_visible(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->configured() && shown_at({s->margin_x(), s->margin_y()}); }, kWait));
    ASSERT_NE(QPoint(s->margin_x(), s->margin_y()), c.place);
    ASSERT_NO_FATAL_FAILURE(settle(s));
    QEventLoop idle;
    std::atomic<bool> seen = false;
    std::unique_ptr<QThread> look(QThread::create([&] {
      const QDeadlineTimer deadline(kWait);
      while (!deadline.hasExpired()) {
        if (shown_at(c.place)) {
          seen = true;
          break;
        }
        QThread::msleep(20);
      }
      QMetaObject::invokeMethod(&idle, &QEventLoop::quit, Qt::QueuedConnection);
    }));
    QTimer::singleShot(0, [&] {
      c.move(s);
      look->start();
    });
    idle.exec();
    look->wait();
    EXPECT_TRUE(seen) << "the window is not shown at " << c.place.x() << "," << c.place.y();
    s->set_visible(false);
  }
}

TEST_F(FloatingOnSway, ClicksOnTheTransparentEdgeAndTheRoundedCornersGoToWhatIsBelow) {
  FloatingSurface* s = make(FloatingKind::compact, kCard);
  s->set_visible(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s->configured(); }, kWait));
  const QPoint m(s->margin_x(), s->margin_y());
  ASSERT_EQ(screen_at(m + QPoint(150, 40), Qt::red), QColor(Qt::red));
  // The edge left and right, a corner outside its curve, and then the card.
  for (const QPoint p :
       {QPoint(1, 40), QPoint(198, 40), QPoint(100, 0), QPoint(3, 3), QPoint(196, 76), QPoint(100, 40)}) {
    pointer_->move_to(m.x() + p.x(), m.y() + p.y());
    pointer_->click();
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel_->property("clicks").toInt() > 0; }, kWait));
  EXPECT_EQ(panel_->property("first_click").toPointF(), QPointF(100, 40));
}

// sway closes a layer surface only when its output goes, which it cannot
// do to a headless one: the compositor's closed event is handed to the
// surface's own listener, as the connection dispatches it.
void close_as_the_compositor_does(FloatingSurface* s) {
  struct LayerSurfaceListener {
    void (*configure)(void*, zwlr_layer_surface_v1*, std::uint32_t, std::uint32_t, std::uint32_t);
    void (*closed)(void*, zwlr_layer_surface_v1*);
  };
  auto* proxy = reinterpret_cast<wl_proxy*>(s->layer_surface());
  const auto* listener = static_cast<const LayerSurfaceListener*>(wl_proxy_get_listener(proxy));
  listener->closed(wl_proxy_get_user_data(proxy), s->layer_surface());
}

TEST_F(FloatingOnSway, ACompactPlayerTheCompositorClosedIsDrawnAgainWhenShownAgain) {
  QQmlComponent component(&engine_);
  component.setData(kWindow, QUrl());
  std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
  ASSERT_TRUE(window) << component.errorString().toStdString();
  FloatingSurface* s = nullptr;
  {
    PendingKindScope scope(FloatingKind::compact);
    s = adopt_window(window.get());
  }
  ASSERT_NE(s, nullptr);
  set_window_visible(window.get(), true);
  const QPoint inside(s->margin_x() + 150, s->margin_y() + 40);
  // Left of the pointer, which the compositor draws over the window.
  const QPoint seen(s->margin_x() + 40, s->margin_y() + 40);
  const QColor empty = background(QPoint(5, 5));
  ASSERT_EQ(screen_at(seen, Qt::red), QColor(Qt::red));

  // Closed by the compositor, it counts as hidden; the next event read
  // (the pointer coming in) hands the close on.
  close_as_the_compositor_does(s);
  pointer_->move_to(inside.x(), inside.y());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window_visible(window.get()); }, kWait));
  EXPECT_EQ(s->layer_surface(), nullptr);
  EXPECT_EQ(screen_at(seen, empty), empty);

  // Shown again, a new surface is drawn.
  set_window_visible(window.get(), true);
  EXPECT_TRUE(window_visible(window.get()));
  EXPECT_EQ(s->layer_generation(), 2u);
  EXPECT_EQ(screen_at(seen, Qt::red), QColor(Qt::red));
}

TEST_F(FloatingOnSway, TwoQuickClicksInOnePlaceAreADoubleClick) {
  FloatingSurface* s = make(FloatingKind::compact);
  s->set_visible(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s->configured(); }, kWait));
  pointer_->move_to(s->margin_x() + 100, s->margin_y() + 40);
  pointer_->click();
  pointer_->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel_->property("color").value<QColor>() == QColor(Qt::green); }, kWait))
      << panel_->property("color").value<QColor>().name().toStdString();
}

TEST_F(FloatingOnSway, SizeChangesOfTheContentResizeTheSurface) {
  FloatingSurface* s = make(FloatingKind::notice);
  s->set_visible(true);
  s->place_notice("top-left", 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s->configured(); }, kWait));
  const auto generation = s->buffer_generation();
  panel_->setHeight(120);
  EXPECT_EQ(s->height(), 120);
  EXPECT_EQ(s->buffer_generation(), generation + 1);
  EXPECT_EQ(screen_at(QPoint(18 + 100, 18 + 110), Qt::red), QColor(Qt::red));
}

TEST(FloatingOnSwayAtScale2, ABufferTooLargeIsLoggedOncePerFailureStreak) {
  HeadlessCompositor compositor(HeadlessCompositor::Kind::sway, 2);
  ASSERT_TRUE(compositor.ready()) << compositor.error();
  auto connection = FloatingConnection::open(compositor.socket().c_str());
  ASSERT_TRUE(connection);
  int failures = 0;
  connection->set_failure_logger([&] { ++failures; });
  install(connection);
  {
    PendingKindScope scope(FloatingKind::notice);
    std::unique_ptr<FloatingSurface> s = platform()->create_window_adapter();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->output().scale, 2);
    EXPECT_EQ(s->size(), QSize(750, 170));  // 375 x 85 at scale 2
    s->set_visible(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->configured(); }, kWait));
    // 4096 logical pixels a side fit at scale 1, not at scale 2: every tick
    // fails to make the buffer, and the failure is logged once.
    s->set_size(4096, 4096);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures == 1; }, kWait));
    QTest::qWait(200);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(s->needs_redraw());
    // A frame that is drawn ends the streak; the next failure is logged.
    bool drawn = false;
    QObject::connect(s.get(), &FloatingSurface::frame_presented, [&] { drawn = true; });
    s->set_size(100, 50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawn; }, kWait));
    s->set_size(4096, 4096);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures == 2; }, kWait));
  }
  install(nullptr);
}

TEST_F(FloatingOnSway, OnlyTheCompactPlayerAndTheNoticeFloatAndKeysAreNeverReused) {
  std::unique_ptr<FloatingSurface> first;
  std::unique_ptr<FloatingSurface> second;
  {
    PendingKindScope scope(FloatingKind::compact);
    first = platform()->create_window_adapter();
    {
      PendingKindScope inner(FloatingKind::none);
      EXPECT_FALSE(platform()->create_window_adapter());  // the focus-mode window, made in between
    }
    EXPECT_EQ(pending_kind(), FloatingKind::compact);
  }
  EXPECT_EQ(pending_kind(), FloatingKind::none);
  {
    PendingKindScope scope(FloatingKind::notice);
    second = platform()->create_window_adapter();
  }
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->key(), 0u);
  EXPECT_EQ(second->key(), 1u);
  EXPECT_EQ(connection_->state().layer_shell_version, 4u);

  QWindow* second_window = second->window();
  first.reset();
  EXPECT_EQ(surface_for_window(second_window), second.get());
  PendingKindScope scope(FloatingKind::notice);
  EXPECT_EQ(platform()->create_window_adapter()->key(), 2u);
}

TEST_F(FloatingOnSway, ALostCompositorIsLoggedOncePerFailureStreak) {
  FloatingSurface* s = make(FloatingKind::compact);
  s->set_visible(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s->configured(); }, kWait));
  pointer_.reset();
  compositor_.reset();
  // Reading stops and the failure is reported once; the window itself stays.
  ASSERT_TRUE(QTest::qWaitFor([&] { return failures_ == 1 && !connection_->watching(); }, kWait));
  QTest::qWait(100);
  EXPECT_EQ(failures_, 1);
  EXPECT_TRUE(s->visible());
  // Shown anew, the next failure is a new streak.
  s->set_visible(false);
  s->set_visible(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return failures_ == 2; }, kWait));
}

}  // namespace
}  // namespace melvo::floating
