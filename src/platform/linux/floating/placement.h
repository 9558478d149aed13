#pragma once

// Size and placement arithmetic of the floating windows, free of any
// connection: layer surfaces are placed in logical pixels from their
// output's top-left corner, ordinary windows in physical desktop pixels.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include <QPoint>
#include <QRect>
#include <QSize>

#include "platform/linux/floating/records.h"

namespace melvo::floating {

inline constexpr float kLargestSide = 4096;
inline constexpr int kCompactRightGap = 14;
inline constexpr int kCompactBottomGap = 64;
inline constexpr int kNoticeSideGap = 18;
inline constexpr int kNoticeBottomGap = 58;

// Float to 32-bit integers that saturate; a NaN gives 0.
std::int32_t saturate_i32(double value);
std::uint32_t saturate_u32(double value);
// Round half away from zero, then saturate.
std::int32_t round_i32(double value);

// The window size kept: whole logical pixels from 1 to 4096.
std::pair<float, float> clamp_size(float width, float height);

// Margins kept inside the output for a window of the given size.
std::pair<std::int32_t, std::int32_t> clamp_margins(const OutputInfo& output, float width, float height, std::int32_t x,
                                                    std::int32_t y);

// Where the compact player goes when shown without a saved placement: at
// the physical fallback position (its last place as an ordinary window),
// else at the output's bottom-right corner. Not yet clamped.
std::pair<std::int32_t, std::int32_t> compact_show_margins(const OutputInfo& output, float width, float height,
                                                           std::optional<QPoint> fallback);

// The notice's margins at its corner ("top-left" … "bottom-right"; other
// texts give the right edge). Not yet clamped.
std::pair<std::int32_t, std::int32_t> notice_margins(const OutputInfo& output, float width, float height,
                                                     std::string_view corner, float wanted_height);

// The notice's physical position at its corner of a monitor, as an
// ordinary window of physical size `window`.
QPoint notice_position(QRect monitor, QSize window, std::string_view corner, std::uint32_t wanted_height);

// Physical size and position of a layer surface of logical size and margins.
QSize physical_size(float width, float height, std::int32_t scale);
QPoint physical_position(const OutputInfo& output, std::int32_t margin_x, std::int32_t margin_y);
// Margins of a physical desktop position on the output.
std::pair<std::int32_t, std::int32_t> margins_of_physical(const OutputInfo& output, std::int32_t x, std::int32_t y);

}  // namespace melvo::floating
