#pragma once

// The pointer's image over a floating window. Where the compositor offers
// the cursor-shape protocol it draws the shape itself; elsewhere the image
// comes from the desktop's cursor theme (XCURSOR_THEME, XCURSOR_SIZE; the
// theme library's own images when none is installed) on a cursor surface
// of ours.

#include <cstdint>

#include <Qt>

struct wl_cursor_theme;
struct wl_surface;

namespace melvo::floating {

struct FloatingState;

// The cursor-shape protocol's code for a Qt cursor: the pointing hand,
// the open and the closed hand have their own, every other cursor is the
// default arrow.
std::uint32_t cursor_shape_code(Qt::CursorShape shape);

class CursorImages {
 public:
  CursorImages() = default;
  ~CursorImages();
  CursorImages(const CursorImages&) = delete;
  CursorImages& operator=(const CursorImages&) = delete;

  // Shows the shape for the pointer that entered a surface with `serial`;
  // `scale` is that surface's buffer scale. Nothing when the seat has no
  // pointer or the theme has no image for the shape.
  void show(FloatingState& state, std::uint32_t serial, std::uint32_t shape, std::int32_t scale);

 private:
  wl_cursor_theme* theme_ = nullptr;
  std::int32_t theme_scale_ = 0;
  wl_surface* surface_ = nullptr;
};

}  // namespace melvo::floating
