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

}  // namespace melvo::floating
