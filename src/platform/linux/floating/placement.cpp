#include "platform/linux/floating/placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace melvo::floating {

std::int32_t saturate_i32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (value >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

std::uint32_t saturate_u32(double value) {
  if (std::isnan(value) || value <= 0) return 0;
  if (value >= std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

std::int32_t round_i32(double value) { return saturate_i32(std::round(value)); }

std::pair<float, float> clamp_size(float width, float height) {
  auto side = [](float v) {
    if (std::isnan(v)) return 1.0f;
    return std::clamp(std::ceil(v), 1.0f, kLargestSide);
  };
  return {side(width), side(height)};
}

std::pair<std::int32_t, std::int32_t> clamp_margins(const OutputInfo& output, float width, float height, std::int32_t x,
                                                    std::int32_t y) {
  const std::int64_t room_x = std::int64_t{output.width} - saturate_i32(std::ceil(width));
  const std::int64_t room_y = std::int64_t{output.height} - saturate_i32(std::ceil(height));
  const std::int64_t limit_x = room_x > 0 ? room_x : 0;
  const std::int64_t limit_y = room_y > 0 ? room_y : 0;
  const std::int64_t nx = x < 0 ? 0 : std::min<std::int64_t>(x, limit_x);
  const std::int64_t ny = y < 0 ? 0 : std::min<std::int64_t>(y, limit_y);
  return {static_cast<std::int32_t>(nx), static_cast<std::int32_t>(ny)};
}

std::pair<std::int32_t, std::int32_t> compact_show_margins(const OutputInfo& output, float width, float height,
                                                           std::optional<QPoint> fallback) {
  const std::int32_t scale = std::max(output.scale, 1);
  if (fallback) return {fallback->x() / scale - output.x, fallback->y() / scale - output.y};
  return {output.width - saturate_i32(std::ceil(width)) - kCompactRightGap,
          output.height - saturate_i32(std::ceil(height)) - kCompactBottomGap};
}

namespace {

enum class Column { left, center, right };

Column column_of(std::string_view corner) {
  if (corner == "top-left" || corner == "bottom-left") return Column::left;
  if (corner == "top-center" || corner == "bottom-center") return Column::center;
  return Column::right;
}

bool at_top(std::string_view corner) { return corner.starts_with("top"); }

}  // namespace

std::pair<std::int32_t, std::int32_t> notice_margins(const OutputInfo& output, float width, float height,
                                                     std::string_view corner, float wanted_height) {
  const std::int32_t w = saturate_i32(std::ceil(width));
  std::int32_t x = 0;
  switch (column_of(corner)) {
    case Column::left:
      x = kNoticeSideGap;
      break;
    case Column::center:
      x = (output.width - w) / 2;
      break;
    case Column::right:
      x = output.width - w - kNoticeSideGap;
      break;
  }
  const std::int32_t y =
      at_top(corner) ? kNoticeSideGap
                     : output.height - saturate_i32(std::ceil(std::max(wanted_height, height))) - kNoticeBottomGap;
  return {x, y};
}

QPoint notice_position(QRect monitor, QSize window, std::string_view corner, std::uint32_t wanted_height) {
  const int w = window.width();
  int x = 0;
  switch (column_of(corner)) {
    case Column::left:
      x = monitor.x() + kNoticeSideGap;
      break;
    case Column::center:
      x = monitor.x() + (monitor.width() - w) / 2;
      break;
    case Column::right:
      x = monitor.x() + monitor.width() - w - kNoticeSideGap;
      break;
  }
  const std::int64_t tallest = std::max<std::int64_t>(window.height(), wanted_height);
  const int y = at_top(corner)
                    ? monitor.y() + kNoticeSideGap
                    : saturate_i32(double(monitor.y()) + monitor.height() - double(tallest) - kNoticeBottomGap);
  return {x, y};
}

QSize physical_size(float width, float height, std::int32_t scale) {
  const double s = std::max(scale, 1);
  return {static_cast<int>(
              std::min<std::uint32_t>(saturate_u32(std::ceil(double(width) * s)), std::numeric_limits<int>::max())),
          static_cast<int>(
              std::min<std::uint32_t>(saturate_u32(std::ceil(double(height) * s)), std::numeric_limits<int>::max()))};
}

QPoint physical_position(const OutputInfo& output, std::int32_t margin_x, std::int32_t margin_y) {
  const std::int32_t s = std::max(output.scale, 1);
  return {(output.x + margin_x) * s, (output.y + margin_y) * s};
}

std::pair<std::int32_t, std::int32_t> margins_of_physical(const OutputInfo& output, std::int32_t x, std::int32_t y) {
  const std::int32_t s = std::max(output.scale, 1);
  return {x / s - output.x, y / s - output.y};
}

WindowDrag::WindowDrag(QPoint start, QPointF spot, QSize output, std::vector<QRect> layout, bool press_origin)
    : start_(start),
      spot_(spot),
      output_(output),
      layout_(std::move(layout)),
      by_motion_(QPointF(start) + spot),
      by_position_(by_motion_),
      before_position_(by_motion_),
      press_origin_(press_origin),
      origin_known_(press_origin) {}

void WindowDrag::moved_by(QPointF delta) {
  relative_ = true;
  // The compositor stops its cursor at the layout's edge; the motion
  // it reports goes on.
  const QPointF next = by_motion_ + delta;
  if (on_layout(next)) {
    by_motion_ = next;
  } else {
    by_motion_ = QPointF(std::clamp(next.x(), 0.0, std::max(0.0, output_.width() - 1.0)),
                         std::clamp(next.y(), 0.0, std::max(0.0, output_.height() - 1.0)));
  }
}

void WindowDrag::moved_to(QPointF at, QPoint applied) {
  const QPointF from_now = QPointF(applied) + at;
  const QPointF from_press = QPointF(start_) + at;
  if (!origin_known_ && applied != start_) {
    // The two readings part by the move applied. A hand's pace changes
    // little from one position to the next, while the reading from the
    // wrong place jumps by that move: the right one lies nearer to where
    // the last pace would have brought the pointer.
    const QPointF paced = by_position_ + (by_position_ - before_position_);
    press_origin_ = (from_press - paced).manhattanLength() < (from_now - paced).manhattanLength();
    origin_known_ = true;
  }
  if (!press_origin_ && !on_layout(from_now) && on_layout(from_press)) press_origin_ = origin_known_ = true;
  before_position_ = by_position_;
  by_position_ = press_origin_ ? from_press : from_now;
}

QPoint WindowDrag::target() const {
  const QPointF pointer = relative_ ? by_motion_ : by_position_;
  return {round_i32(pointer.x() - spot_.x()), round_i32(pointer.y() - spot_.y())};
}

bool WindowDrag::on_layout(QPointF point) const {
  // A pixel's worth of rounding either side.
  for (const QRect& r : layout_) {
    if (point.x() >= r.left() - 1.0 && point.x() <= r.right() + 2.0 && point.y() >= r.top() - 1.0 &&
        point.y() <= r.bottom() + 2.0)
      return true;
  }
  return false;
}

}  // namespace melvo::floating
