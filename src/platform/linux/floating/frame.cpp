#include "platform/linux/floating/frame.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>

namespace melvo::floating {

FrameRenderer::FrameRenderer()
    : control_(std::make_unique<QQuickRenderControl>()), window_(std::make_unique<QQuickWindow>(control_.get())) {
  window_->setColor(Qt::transparent);
  scaler_ = new QQuickItem(window_->contentItem());
  scaler_->setTransformOrigin(QQuickItem::TopLeft);
}

FrameRenderer::~FrameRenderer() {
  // The content belongs to the scene; it goes before the render control.
  window_.reset();
  control_.reset();
}

void FrameRenderer::set_geometry(QSizeF logical, std::int32_t scale) {
  scale_ = scale < 1 ? 1 : scale;
  scaler_->setScale(scale_);
  scaler_->setSize(logical);
  for (QQuickItem* child : scaler_->childItems()) child->setSize(logical);
  const QSize physical(static_cast<int>(std::ceil(logical.width() * scale_)),
                       static_cast<int>(std::ceil(logical.height() * scale_)));
  window_->setGeometry(QRect(QPoint(0, 0), physical));
  window_->contentItem()->setSize(physical);
  scale_popup_layer();
}

void FrameRenderer::scale_popup_layer() {
  // The layer follows the window's size in device pixels; scaled like the
  // content, a popup is as large as the window's other parts and is held
  // inside the same window.
  for (QQuickItem* child : window_->contentItem()->childItems()) {
    if (child == scaler_ || !QByteArray(child->metaObject()->className()).startsWith("QQuickOverlay")) continue;
    child->setTransformOrigin(QQuickItem::TopLeft);
    child->setScale(scale_);
    child->setPosition(QPointF(0, 0));
    child->setSize(scaler_->size());
  }
}

QImage FrameRenderer::render() {
  // The scene is drawn one device pixel per unit into an image of ours: a
  // window grab would multiply it again by the device pixel ratio of the
  // toolkit's screens, which on a scaled desktop is the output's scale, and
  // the window would show only its top-left corner, enlarged. The renderer
  // repaints only what changed, so the image is kept from frame to frame;
  // a new size repaints it whole.
  if (frame_.size() != window_->size()) {
    frame_ = QImage(window_->size(), QImage::Format_ARGB32_Premultiplied);
    frame_.fill(Qt::transparent);
    QQuickRenderTarget target = QQuickRenderTarget::fromPaintDevice(&frame_);
    target.setDevicePixelRatio(1);
    window_->setRenderTarget(target);
  }
  // The window's popup layer (its tooltips) is made beside the content
  // when the first popup opens; popups take their places as items are
  // polished.
  scale_popup_layer();
  control_->polishItems();
  control_->beginFrame();
  control_->sync();
  control_->render();
  control_->endFrame();
  return frame_;
}

std::vector<QRect> drawn_part(const QImage& frame, std::int32_t scale) {
  const int s = scale < 1 ? 1 : scale;
  const QImage image = frame.format() == QImage::Format_ARGB32_Premultiplied || frame.format() == QImage::Format_ARGB32
                           ? frame
                           : frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  constexpr int kHalf = 128;
  std::vector<QRect> part;
  const int rows = image.height() / s + (image.height() % s != 0 ? 1 : 0);
  for (int row = 0; row < rows; ++row) {
    int first = image.width();
    int last = -1;
    for (int y = row * s; y < std::min(image.height(), (row + 1) * s); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < first; ++x) {
        if (qAlpha(line[x]) >= kHalf) {
          first = x;
          break;
        }
      }
      for (int x = image.width() - 1; x > last; --x) {
        if (qAlpha(line[x]) >= kHalf) {
          last = x;
          break;
        }
      }
    }
    if (last < first) continue;
    const QRect span(first / s, row, last / s - first / s + 1, 1);
    if (!part.empty() && part.back().left() == span.left() && part.back().right() == span.right() &&
        part.back().bottom() == row - 1) {
      part.back().setBottom(row);
    } else {
      part.push_back(span);
    }
  }
  return part;
}

std::unique_ptr<ShmFile> ShmFile::create(std::uint64_t bytes, std::string* error) {
  if (bytes > kLargestBuffer) {
    *error = "Layer buffer too large";
    return nullptr;
  }
  const int fd = ::memfd_create("melvo-floating", MFD_CLOEXEC);
  if (fd < 0) {
    *error = std::strerror(errno);
    return nullptr;
  }
  int rc = 0;
  do {
    rc = ::ftruncate(fd, static_cast<off_t>(bytes));
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    *error = std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<ShmFile>(new ShmFile(fd, bytes));
}

ShmFile::~ShmFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool ShmFile::write_image(const QImage& image) {
  const auto total = static_cast<std::uint64_t>(image.sizeInBytes());
  if (total != size_) return false;
  if (::lseek(fd_, 0, SEEK_SET) < 0) return false;
  const auto* data = reinterpret_cast<const char*>(image.constBits());
  std::uint64_t done = 0;
  while (done < total) {
    const ssize_t n = ::write(fd_, data + done, total - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    done += static_cast<std::uint64_t>(n);
  }
  return true;
}

}  // namespace melvo::floating
