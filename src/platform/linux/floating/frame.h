#pragma once

// Drawing a floating window: a Qt Quick scene rendered by the software
// renderer into an image, and the anonymous memory file the compositor
// reads the image from.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>
#include <QSizeF>

class QQuickItem;
class QQuickRenderControl;
class QQuickWindow;

namespace melvo::floating {

// A window drawn off screen. The content item is laid out in logical
// pixels; the scene is `scale` times larger, so text and lines are drawn at
// the output's own resolution.
class FrameRenderer {
 public:
  FrameRenderer();
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  QQuickWindow* window() const { return window_.get(); }
  QQuickRenderControl* control() const { return control_.get(); }
  // The item that holds the content; its children are drawn.
  QQuickItem* root() const { return scaler_; }

  // Logical size and integer scale of the scene.
  void set_geometry(QSizeF logical, std::int32_t scale);
  std::int32_t scale() const { return scale_; }

  // The whole window, premultiplied ARGB32, physical pixels: in memory
  // the byte order wl_shm's argb8888 wants.
  QImage render();

 private:
  // Gives the window's popup layer the content's scale and logical size.
  void scale_popup_layer();

  std::unique_ptr<QQuickRenderControl> control_;
  std::unique_ptr<QQuickWindow> window_;
  QQuickItem* scaler_ = nullptr;
  std::int32_t scale_ = 1;
  QImage frame_;  // the render target
};

// The part of a frame where something is drawn, in rectangles of the
// window's logical pixels: each row from its first to its last pixel
// drawn at least half opaque, rows alike joined. A frame drawn `scale`
// times larger gives each logical row the span of its rows together.
// Clicks there reach the window; elsewhere, what lies below it.
std::vector<QRect> drawn_part(const QImage& frame, std::int32_t scale);

// An anonymous memory file of a fixed size ("melvo-floating").
class ShmFile {
 public:
  // Fails with a message when the size is above 64 MiB or the file cannot
  // be made.
  static std::unique_ptr<ShmFile> create(std::uint64_t bytes, std::string* error);
  ~ShmFile();
  ShmFile(const ShmFile&) = delete;
  ShmFile& operator=(const ShmFile&) = delete;

  int fd() const { return fd_; }
  std::uint64_t size() const { return size_; }
  // Writes the image's pixels from the start of the file; the image must
  // be exactly the file's size.
  bool write_image(const QImage& image);

 private:
  ShmFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

inline constexpr std::uint64_t kLargestBuffer = 64ull * 1024 * 1024;

}  // namespace melvo::floating
