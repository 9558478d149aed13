#include "platform/linux/floating/cursor.h"

#include <cstdlib>
#include <span>

#include <wayland-client.h>
#include <wayland-cursor.h>

#include "cursor-shape-v1-client.h"
#include "platform/linux/floating/records.h"

namespace melvo::floating {

namespace {

constexpr int kDefaultCursorSize = 24;

// Theme image names for a shape, the freedesktop name first, then the
// names older themes and the theme library's own images use.
std::span<const char* const> image_names(std::uint32_t shape) {
  static constexpr const char* kPointer[] = {"pointer", "hand2", "pointing_hand", "hand1"};
  static constexpr const char* kGrab[] = {"grab", "openhand", "hand1"};
  static constexpr const char* kGrabbing[] = {"grabbing", "closedhand", "fleur"};
  static constexpr const char* kDefault[] = {"default", "left_ptr"};
  switch (shape) {
    case WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_POINTER:
      return kPointer;
    case WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_GRAB:
      return kGrab;
    case WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_GRABBING:
      return kGrabbing;
    default:
      return kDefault;
  }
}

int cursor_size() {
  const char* text = std::getenv("XCURSOR_SIZE");
  const int size = text != nullptr ? std::atoi(text) : 0;
  return size > 0 && size <= 256 ? size : kDefaultCursorSize;
}

}  // namespace

std::uint32_t cursor_shape_code(Qt::CursorShape shape) {
  switch (shape) {
    case Qt::PointingHandCursor:
      return WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_POINTER;
    case Qt::OpenHandCursor:
      return WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_GRAB;
    case Qt::ClosedHandCursor:
      return WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_GRABBING;
    default:
      return WP_CURSOR_SHAPE_DEVICE_V1_SHAPE_DEFAULT;
  }
}

CursorImages::~CursorImages() {
  if (surface_ != nullptr) wl_surface_destroy(surface_);
  if (theme_ != nullptr) wl_cursor_theme_destroy(theme_);
}

void CursorImages::show(FloatingState& state, std::uint32_t serial, std::uint32_t shape, std::int32_t scale) {
  if (state.cursor_shape_device != nullptr) {
    wp_cursor_shape_device_v1_set_shape(state.cursor_shape_device, serial, shape);
    return;
  }
  if (state.pointer == nullptr || state.compositor == nullptr || state.shm == nullptr) return;
  scale = scale < 1 ? 1 : scale;
  if (theme_ == nullptr || theme_scale_ != scale) {
    if (theme_ != nullptr) wl_cursor_theme_destroy(theme_);
    theme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), cursor_size() * scale, state.shm);
    theme_scale_ = scale;
  }
  if (theme_ == nullptr) return;
  wl_cursor* cursor = nullptr;
  for (const char* name : image_names(shape)) {
    cursor = wl_cursor_theme_get_cursor(theme_, name);
    if (cursor != nullptr && cursor->image_count > 0) break;
    cursor = nullptr;
  }
  if (cursor == nullptr) return;
  wl_cursor_image* image = cursor->images[0];
  wl_buffer* buffer = wl_cursor_image_get_buffer(image);
  if (buffer == nullptr) return;
  if (surface_ == nullptr) surface_ = wl_compositor_create_surface(state.compositor);
  wl_surface_set_buffer_scale(surface_, scale);
  wl_surface_attach(surface_, buffer, 0, 0);
  wl_surface_damage_buffer(surface_, 0, 0, static_cast<std::int32_t>(image->width),
                           static_cast<std::int32_t>(image->height));
  wl_surface_commit(surface_);
  wl_pointer_set_cursor(state.pointer, serial, surface_, static_cast<std::int32_t>(image->hotspot_x) / scale,
                        static_cast<std::int32_t>(image->hotspot_y) / scale);
}

}  // namespace melvo::floating
