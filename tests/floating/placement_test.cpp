// Size, placement, output and input rules of the floating windows, without
// a compositor.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "platform/linux/floating/frame.h"
#include "platform/linux/floating/placement.h"
#include "platform/linux/floating/records.h"

namespace melvo::floating {
namespace {

OutputInfo output(int width = 1920, int height = 1080, int x = 0, int y = 0, int scale = 1) {
  OutputInfo o;
  o.name = "HEADLESS-1";
  o.width = width;
  o.height = height;
  o.x = x;
  o.y = y;
  o.scale = scale;
  return o;
}

using Margins = std::pair<std::int32_t, std::int32_t>;

TEST(FloatingSize, KeepsWholeLogicalPixelsFromOneTo4096) {
  struct Case {
    float w, h, want_w, want_h;
  };
  const Case cases[] = {
      {374.2f, 62.5f, 375, 63},
      {0, 5000, 1, 4096},
      {-3, 4096, 1, 4096},
      {std::numeric_limits<float>::quiet_NaN(), 10, 1, 10},
  };
  for (const Case& c : cases) {
    const auto [w, h] = clamp_size(c.w, c.h);
    EXPECT_EQ(w, c.want_w) << c.w;
    EXPECT_EQ(h, c.want_h) << c.h;
  }
}

TEST(FloatingPlacement, MarginsStayOnTheOutput) {
  struct Case {
    const char* what;
    OutputInfo out;
    float w, h;
    std::int32_t x, y;
    Margins want;
  };
  const Case cases[] = {
      {"negative x is pinned to the left edge", output(), 375, 63, -40, 20, {0, 20}},
      {"far right is pinned to the right edge", output(), 375, 63, 5000, 20, {1545, 20}},
      {"far down is pinned to the bottom edge", output(), 375, 63, 10, 5000, {10, 1017}},
      {"a window wider than its output sits at 0", output(300, 200), 375, 63, 50, 10, {0, 10}},
      {"a fractional size counts as the next whole pixel", output(), 374.5f, 63, 5000, 0, {1545, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(clamp_margins(c.out, c.w, c.h, c.x, c.y), c.want) << c.what;
}

TEST(FloatingPlacement, CompactPlayerGoesToItsCornerOrItsLastPlace) {
  struct Case {
    const char* what;
    OutputInfo out;
    std::optional<QPoint> fallback;
    Margins want;  // after clamping
  };
  const Case cases[] = {
      {"bottom-right corner by default", output(), std::nullopt, {1531, 953}},
      {"last place on an output at x 1920", output(1920, 1080, 1920), QPoint(3000, 200), {1080, 200}},
      {"last place at scale 2, kept on the output", output(1920, 1080, 0, 0, 2), QPoint(3000, 200), {1500, 100}},
  };
  for (const Case& c : cases) {
    const auto [x, y] = compact_show_margins(c.out, 375, 63, c.fallback);
    EXPECT_EQ(clamp_margins(c.out, 375, 63, x, y), c.want) << c.what;
  }
}

TEST(FloatingPlacement, NoticeGoesToItsCorner) {
  struct Case {
    std::string corner;
    float wanted;
    Margins want;
  };
  const Case cases[] = {
      {"bottom-right", 108, {1590, 914}},
      {"top-center", 108, {804, 18}},
      {"top-right", 108, {1590, 18}},
      {"top-left", 108, {18, 18}},
      {"bottom-left", 108, {18, 914}},
      {"bottom-center", 108, {804, 914}},
      {"", 108, {1590, 914}},
      {"topmost", 108, {1590, 18}},
      {"middle", 108, {1590, 914}},
  };
  for (const Case& c : cases) {
    const auto [x, y] = notice_margins(output(), 312, 108, c.corner, c.wanted);
    EXPECT_EQ(clamp_margins(output(), 312, 108, x, y), c.want) << '"' << c.corner << '"';
  }
  // The card is about to grow: the wanted height places it, not the
  // window's current one.
  EXPECT_EQ(notice_margins(output(), 312, 85, "bottom-right", 120).second, 1080 - 120 - 58);
}

TEST(FloatingPlacement, OrdinaryNoticeWindowIsPlacedOnItsMonitor) {
  const QRect monitor(1920, 0, 1920, 1080);
  EXPECT_EQ(notice_position(monitor, QSize(312, 85), "bottom-right", 108), QPoint(1920 + 1590, 914));
  EXPECT_EQ(notice_position(monitor, QSize(312, 85), "top-center", 108), QPoint(1920 + 804, 18));
  EXPECT_EQ(notice_position(monitor, QSize(312, 85), "bottom-left", 0), QPoint(1920 + 18, 1080 - 85 - 58));
}

TEST(FloatingGeometry, PhysicalSizeAndPositionFollowTheOutputScale) {
  EXPECT_EQ(physical_size(375, 63, 2), QSize(750, 126));
  EXPECT_EQ(physical_size(375, 85, 2), QSize(750, 170));
  const OutputInfo right = output(1920, 1080, 1920, 0, 1);
  EXPECT_EQ(physical_position(right, 100, 40), QPoint(2020, 40));
  EXPECT_EQ(margins_of_physical(right, 2120, 140), Margins(200, 140));
  EXPECT_EQ(saturate_i32(std::nan("")), 0);
  EXPECT_EQ(round_i32(-2.5), -3);
  EXPECT_EQ(saturate_u32(1e12), std::numeric_limits<std::uint32_t>::max());
}

TEST(FloatingOutputs, WlOutputEventsGiveLogicalGeometryUntilXdgOutputSpeaks) {
  OutputInfo o;
  output_geometry(o, 1920, 0);
  output_mode(o, true, 2560, 1440);
  output_scale(o, 2);
  output_name(o, "DP-2");
  EXPECT_EQ(o.x, 1920);
  EXPECT_EQ(o.width, 1280);
  EXPECT_EQ(o.height, 720);
  EXPECT_EQ(o.scale, 2);
  EXPECT_EQ(o.name, "DP-2");

  output_mode(o, false, 800, 600);  // not the current mode
  EXPECT_EQ(o.width, 1280);

  xdg_logical_position(o, 0, 0);
  xdg_logical_size(o, 1707, 960);
  output_mode(o, true, 3840, 2160);
  output_scale(o, 3);
  output_geometry(o, 55, 55);
  EXPECT_EQ(o.x, 0);
  EXPECT_EQ(o.width, 1707);
  EXPECT_EQ(o.height, 960);

  OutputInfo zero;
  output_scale(zero, 0);  // never divides by zero
  EXPECT_EQ(zero.scale, 1);
  EXPECT_EQ(zero.width, 1920);
}

FloatingEvent motion(std::uint64_t key, float x) {
  FloatingEvent e;
  e.tag = FloatingEvent::Tag::pointer;
  e.key = key;
  e.event.type = WindowEvent::Type::pointer_moved;
  e.event.x = x;
  return e;
}

TEST(FloatingInput, OnlyTheLastOfARunOfMotionsOfOneWindowSurvives) {
  FloatingEvent press = motion(0, 0);
  press.event.type = WindowEvent::Type::pointer_pressed;
  const auto out = coalesce_motion({motion(0, 1), motion(0, 2), motion(0, 3), motion(1, 4), press, motion(0, 5)});
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].event.x, 3);
  EXPECT_EQ(out[1].key, 1u);
  EXPECT_EQ(out[2].event.type, WindowEvent::Type::pointer_pressed);
  EXPECT_EQ(out[3].event.x, 5);
}

TEST(FloatingInput, EveryMotionOfADragIsKept) {
  FloatingState s;
  pointer_enter(s, 0u, 1, 5, 5);
  pointer_motion(s, 6, 6);
  pointer_button(s, 272, true, 1);
  pointer_motion(s, 7, 7);
  pointer_motion(s, 30, 7);
  pointer_button(s, 272, false, 2);
  pointer_motion(s, 31, 7);
  pointer_motion(s, 32, 7);
  const auto out = coalesce_motion(std::move(s.events));
  std::vector<float> xs;
  for (const FloatingEvent& e : out) xs.push_back(e.event.x);
  // The press and the release are at the pointer's place then.
  EXPECT_EQ(xs, (std::vector<float>{6, 6, 7, 30, 30, 32}));
}

TEST(FloatingInput, RelativeMotionReachesAWindowOnlyWhileAButtonIsHeldOverIt) {
  FloatingState s;
  pointer_relative_motion(s, 2, 2);  // over no window of ours
  pointer_enter(s, 0u, 1, 5, 5);
  pointer_relative_motion(s, 1, 1);  // no button held
  pointer_button(s, 272, true, 1);
  pointer_relative_motion(s, -3, 2);
  pointer_relative_motion(s, -4, 1);
  pointer_button(s, 272, false, 2);
  pointer_relative_motion(s, 4, 4);
  const auto out = coalesce_motion(std::move(s.events));
  std::vector<std::pair<float, float>> deltas;
  for (const FloatingEvent& e : out)
    if (e.event.type == WindowEvent::Type::pointer_moved_by) deltas.emplace_back(e.event.delta_x, e.event.delta_y);
  EXPECT_EQ(deltas, (std::vector<std::pair<float, float>>{{-3, 2}, {-4, 1}}));
}

TEST(FloatingInput, PointerEventsReachOnlyOurSurfaces) {
  FloatingState s;
  pointer_enter(s, 0u, 7, 10.5f, 20.25f);
  pointer_axis(s, true, 10);
  pointer_axis(s, false, 10);
  pointer_button(s, 275, true, 1);  // side button: nothing
  pointer_button(s, 273, true, 2);
  pointer_button(s, 273, false, 3);
  pointer_leave(s);
  pointer_enter(s, std::nullopt, 8, 1, 1);  // someone else's surface
  pointer_motion(s, 2, 2);
  pointer_button(s, 272, true, 4);

  ASSERT_EQ(s.events.size(), 6u);
  EXPECT_EQ(s.pointer_serial, 8u);
  EXPECT_EQ(s.events[0].event.type, WindowEvent::Type::pointer_moved);
  EXPECT_EQ(s.events[0].event.x, 10.5f);
  EXPECT_EQ(s.events[0].event.y, 20.25f);
  EXPECT_EQ(s.events[1].event.delta_y, -10);
  EXPECT_EQ(s.events[1].event.delta_x, 0);
  EXPECT_EQ(s.events[2].event.delta_x, -10);
  EXPECT_EQ(s.events[3].event.type, WindowEvent::Type::pointer_pressed);
  EXPECT_EQ(s.events[3].event.button, Qt::RightButton);
  EXPECT_EQ(s.events[4].event.type, WindowEvent::Type::pointer_released);
  EXPECT_EQ(s.events[5].event.type, WindowEvent::Type::pointer_exited);
}

TEST(FloatingInput, SpaceWithoutModifiersIsTheOnlyKey) {
  FloatingState s;
  auto* surface = reinterpret_cast<wl_surface*>(0x10);
  keyboard_enter(s, surface, 0u, {42});  // entered with left shift held
  keyboard_key(s, 0u, 57, true);         // nothing: shift is held
  keyboard_key(s, 0u, 42, false);
  keyboard_key(s, 0u, 57, true);   // space
  keyboard_key(s, 0u, 57, false);  // no release event
  keyboard_key(s, 0u, 29, true);
  keyboard_key(s, 0u, 57, true);  // nothing: control is held
  keyboard_key(s, 0u, 29, false);
  keyboard_key(s, 0u, 30, true);  // 'a': nothing
  keyboard_key(s, 0u, 57, true);  // space
  clear_keyboard_focus(s, 0u);    // the seat lost its keyboard

  ASSERT_EQ(s.events.size(), 4u);
  EXPECT_EQ(s.events[0].event.type, WindowEvent::Type::active_changed);
  EXPECT_TRUE(s.events[0].event.active);
  EXPECT_EQ(s.events[1].event.type, WindowEvent::Type::key_pressed);
  EXPECT_EQ(s.events[1].event.text, QStringLiteral(" "));
  EXPECT_EQ(s.events[2].event.type, WindowEvent::Type::key_pressed);
  EXPECT_EQ(s.events[3].event.type, WindowEvent::Type::active_changed);
  EXPECT_FALSE(s.events[3].event.active);
  EXPECT_EQ(s.keyboard_focus, nullptr);
  EXPECT_TRUE(s.held_modifiers.empty());
}

// A compositor as a drag of the compact player meets it: it moves its
// cursor by each step (stopping it at the output's edge), may tell the
// step itself, and measures the held button's positions from the window's
// place now or from its place at the press, as sway does. The move begins
// after `begin` steps, as the program's begins once the pointer has left
// the pressed spot by a few pixels.
struct DragRun {
  QPoint end;
  // The farthest any move put the window from where the pointer had it.
  int worst = 0;
  bool press_origin = false;
};

DragRun drag(bool from_press, bool relative, QPoint start, const std::vector<QPoint>& steps, bool learned = false,
             std::size_t begin = 0) {
  const QSize out(1280, 720);
  const QPointF spot(30, 37);
  const OutputInfo o = output(out.width(), out.height());
  WindowDrag d(start, spot, out, {QRect(QPoint(0, 0), out)}, learned);
  QPoint applied = start;
  QPointF cursor = QPointF(start) + spot;
  DragRun run;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const QPoint step = steps[i];
    if (relative) d.moved_by(step);
    cursor = QPointF(std::clamp(cursor.x() + step.x(), 0.0, out.width() - 1.0),
                     std::clamp(cursor.y() + step.y(), 0.0, out.height() - 1.0));
    d.moved_to(cursor - QPointF(from_press ? start : applied), applied);
    if (i + 1 < begin) continue;
    const QPoint t = d.target();
    applied = QPoint(clamp_margins(o, 368, 74, t.x(), t.y()).first, clamp_margins(o, 368, 74, t.x(), t.y()).second);
    const QPointF want = cursor - spot;
    const auto [wx, wy] = clamp_margins(o, 368, 74, round_i32(want.x()), round_i32(want.y()));
    run.worst = std::max({run.worst, std::abs(applied.x() - wx), std::abs(applied.y() - wy)});
  }
  run.end = applied;
  run.press_origin = d.press_origin();
  return run;
}

std::vector<QPoint> repeat(QPoint step, int times, std::vector<QPoint> before = {}) {
  before.insert(before.end(), times, step);
  return before;
}

TEST(FloatingDrag, TheSpotPressedEndsUnderThePointerWhateverPlaceTheCompositorMeasuresFrom) {
  struct Case {
    const char* what;
    std::vector<QPoint> steps;
    QPoint start;
    QPoint end;
  };
  const Case cases[] = {
      {"up and left", repeat({-45, -26}, 10), {898, 582}, {448, 322}},
      {"down and right", repeat({15, 10}, 20), {448, 322}, {748, 522}},
      // The cursor stops at the output's left edge, and the window with it.
      {"past the edge and back", repeat({30, 0}, 10, repeat({-30, 0}, 10)), {100, 300}, {270, 300}},
      {"into the corner", repeat({-200, -200}, 8), {500, 300}, {0, 0}},
  };
  for (const Case& c : cases) {
    for (const bool from_press : {false, true}) {
      for (const bool relative : {true, false}) {
        SCOPED_TRACE(std::string(c.what) + (from_press ? ", from the press-time place" : ", from the current place") +
                     (relative ? ", with relative motion" : ", positions only"));
        const DragRun run = drag(from_press, relative, c.start, c.steps);
        EXPECT_EQ(run.end, c.end);
        // Followed step by step from the first, whichever place the
        // positions are measured from.
        EXPECT_LE(run.worst, 1);
        if (!relative) {
          EXPECT_EQ(run.press_origin, from_press);
        }
      }
    }
  }
}

TEST(FloatingDrag, WithoutRelativeMotionThePlaceMeasuredFromIsToldByTheFirstMoveApplied) {
  // A hand's paces as the program meets them: a drag begins once the
  // pointer has left the pressed spot by a few pixels, then goes on in
  // small steps, speeding up, slowing down, turning.
  std::vector<QPoint> speeding_up;
  for (int i = 1; i <= 12; ++i) speeding_up.emplace_back(i, i / 2);
  const struct {
    const char* what;
    std::vector<QPoint> steps;
    std::size_t begin;
  } paces[] = {
      {"begun past a few pixels, then slower", repeat({1, 1}, 30, repeat({3, 2}, 3)), 3},
      {"begun past a few pixels, then faster", repeat({4, 2}, 30, repeat({3, 1}, 3)), 3},
      {"speeding up from rest", speeding_up, 4},
      {"slowing down", repeat({1, 1}, 10, repeat({12, 8}, 3)), 1},
      {"turning back", repeat({-6, -4}, 20, repeat({6, 4}, 3)), 1},
      {"a short drag to the bottom right", repeat({5, 6}, 6), 1},
  };
  for (const auto& pace : paces) {
    for (const bool from_press : {false, true}) {
      SCOPED_TRACE(std::string(pace.what) + (from_press ? ", from the press-time place" : ", from the current place"));
      const DragRun run = drag(from_press, false, {600, 300}, pace.steps, false, pace.begin);
      EXPECT_EQ(run.press_origin, from_press);
      EXPECT_LE(run.worst, 1);
      QPoint moved;
      for (const QPoint step : pace.steps) moved += step;
      EXPECT_EQ(run.end, QPoint(600, 300) + moved);
    }
  }
  // Learned by an earlier drag: followed from the press-time place at once.
  const DragRun learned = drag(true, false, {898, 582}, repeat({-45, -26}, 10), true);
  EXPECT_EQ(learned.end, QPoint(448, 322));
  EXPECT_LE(learned.worst, 1);
  // A compositor that measures from the current place is never taken for one
  // that keeps the press-time place, even against the output's edges.
  for (const QPoint step : {QPoint(-200, -200), QPoint(200, 200), QPoint(-45, -26)})
    EXPECT_FALSE(drag(false, false, {500, 300}, repeat(step, 10)).press_origin);
}

// A hand that turns back exactly as the first move is applied carries the
// press-time reading away from where its last pace pointed, so that move
// tells the wrong place: sway's positions are then read from the window's
// current place, and each move carries the window further from the
// pointer. The first reading off every output settles it; and where the
// compositor gives the pointer's relative motion the window follows that
// from the first step, whatever the positions were taken for.
TEST(FloatingDrag, AHandTurningBackAtTheFirstMoveIsCaughtOffTheOutputsAndRelativeMotionIsFollowedThroughout) {
  const std::vector<QPoint> steps = repeat({-20, 0}, 4, {{-40, 0}, {40, 0}});
  const QPoint start(100, 300);
  const QPoint end(start.x() - 80, start.y());
  const DragRun positions = drag(true, false, start, steps, false, 1);
  EXPECT_TRUE(positions.press_origin);
  EXPECT_EQ(positions.end, end);
  const DragRun motion = drag(true, true, start, steps, false, 1);
  EXPECT_EQ(motion.end, end);
  EXPECT_LE(motion.worst, 1);
}

// A 60 x 20 window at `scale` with a card of radius 6 inset 2 px, its
// inside translucent: clicks land on the card.
QImage card_frame(int scale) {
  QImage frame(60 * scale, 20 * scale, QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::transparent);
  QPainter p(&frame);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale, scale);
  QPainterPath card;
  card.addRoundedRect(QRectF(2, 2, 56, 16), 6, 6);
  p.fillPath(card, QColor(255, 0, 0, 40));
  // Its border inside its edge, as Qt Quick draws one.
  QPainterPath border;
  border.addRoundedRect(QRectF(2.5, 2.5, 55, 15), 5.5, 5.5);
  p.setPen(QPen(Qt::red, 1));
  p.drawPath(border);
  return frame;
}

TEST(FloatingInputRegion, IsTheCardWithoutTheTransparentEdgesAndRoundedCorners) {
  for (const int scale : {1, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    const std::vector<QRect> part = drawn_part(card_frame(scale), scale);
    auto takes = [&](QPoint p) {
      return std::any_of(part.begin(), part.end(), [p](QRect r) { return r.contains(p); });
    };
    ASSERT_FALSE(part.empty());
    // Whole rows of the card are one rectangle: the middle rows are one.
    EXPECT_LT(part.size(), 16u);
    EXPECT_EQ(part.front().top(), 2);
    EXPECT_EQ(part.back().bottom(), 17);
    for (const QPoint in : {QPoint(30, 10), QPoint(2, 10), QPoint(57, 10), QPoint(30, 2), QPoint(30, 17)})
      EXPECT_TRUE(takes(in)) << in.x() << "," << in.y();
    for (const QPoint out : {QPoint(1, 10), QPoint(58, 10), QPoint(30, 1), QPoint(30, 18), QPoint(2, 2), QPoint(3, 3),
                             QPoint(57, 17), QPoint(0, 0)})
      EXPECT_FALSE(takes(out)) << out.x() << "," << out.y();
  }
  // Nothing drawn: nothing takes a click.
  QImage empty(10, 10, QImage::Format_ARGB32_Premultiplied);
  empty.fill(Qt::transparent);
  EXPECT_TRUE(drawn_part(empty, 1).empty());
}

}  // namespace
}  // namespace melvo::floating
