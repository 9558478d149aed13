#pragma once

// Size and placement arithmetic of the floating windows, free of any
// connection: layer surfaces are placed in logical pixels from their
// output's top-left corner, ordinary windows in physical desktop pixels.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <QPoint>
#include <QPointF>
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

// Where a dragged window goes, in its output's logical pixels, so that the
// spot pressed stays under the pointer. While a button is held compositors
// measure the surface-local positions they send from different places:
// most from where the surface is now, sway from where it was when the
// button went down. The pointer's relative motion means the same on all
// and is followed wherever it comes. Without it, the two readings agree
// until the compositor has applied the drag's first move; the position it
// sends next is read from the press-time place when that reading carries
// the pointer on at the pace it had, from the current place otherwise. A
// position that could only be the pointer's off every output also shows
// the press-time place is kept.
class WindowDrag {
 public:
  // Pressed at `spot` (surface-local) with the window at margins `start`
  // on an output `output` large; `layout`: every output's rectangle,
  // measured from this output's top-left corner. `press_origin`: an
  // earlier drag showed the compositor keeps the press-time place.
  WindowDrag(QPoint start, QPointF spot, QSize output, std::vector<QRect> layout, bool press_origin = false);

  // The compositor's relative motion of the pointer, unclipped.
  void moved_by(QPointF delta);
  // A position the compositor sent while the button is held, surface-
  // local; it had placed the window by the margins `applied` then.
  void moved_to(QPointF at, QPoint applied);
  // The margins that put the pressed spot under the pointer; not clamped.
  QPoint target() const;
  bool press_origin() const { return press_origin_; }

 private:
  bool on_layout(QPointF point) const;

  QPoint start_;
  QPointF spot_;
  QSize output_;
  std::vector<QRect> layout_;
  // The pointer from the output's corner, by its relative motion and by
  // the positions; the position before the last, for the pointer's pace.
  QPointF by_motion_;
  QPointF by_position_;
  QPointF before_position_;
  bool relative_ = false;
  bool press_origin_ = false;
  // Which place the compositor measures from is settled.
  bool origin_known_ = false;
};

}  // namespace melvo::floating
