#include "app/desktop/cover_image.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

namespace melvo::playlists {
namespace {

int scaled_side(int side, double ratio) { return std::max(1, static_cast<int>(std::lround(side * ratio))); }

bool within_limits(QSize size) {
  return size.width() <= kCoverSideLimit && size.height() <= kCoverSideLimit;
}

}  // namespace

QByteArray encode_cover_thumbnail(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile() || info.size() > kCoverFileLimit) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&file);
  reader.setDecideFormatFromContent(true);
  QImageReader::setAllocationLimit(kCoverAllocationMiB);
  // The header's size is checked before any pixel is decoded.
  const QSize announced = reader.size();
  if (announced.isValid() && !within_limits(announced)) return {};
  QImage image = reader.read();
  if (image.isNull() || !within_limits(image.size())) return {};

  const double ratio = std::min(static_cast<double>(kCoverBox) / image.width(),
                                static_cast<double>(kCoverBox) / image.height());
  const QImage scaled = image
                            .scaled(scaled_side(image.width(), ratio), scaled_side(image.height(), ratio),
                                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGBA8888);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!scaled.save(&buffer, "PNG")) return {};
  return png;
}

void prepare_cover_image(CoverRequest request, std::function<void(int token, const QByteArray& png)> deliver) {
  QThreadPool::globalInstance()->start([request = std::move(request), deliver = std::move(deliver)] {
    const QByteArray png = encode_cover_thumbnail(request.path);
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    // Posted to the application object, which lives on the UI thread; the
    // window is only looked at there.
    QMetaObject::invokeMethod(
        app,
        [window = request.window, token = request.token, png, deliver] {
          if (window.isNull() || window->thread() != QThread::currentThread()) return;
          deliver(token, png);
        },
        Qt::QueuedConnection);
  });
}

}  // namespace melvo::playlists
