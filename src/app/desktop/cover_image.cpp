#include "app/desktop/cover_image.h"

#include <algorithm>
#include <cmath>

#include <filesystem>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

#include "library/image_ops.h"
#include "library/short_jobs.h"

namespace melvo::playlists {
namespace {

int scaled_side(int side, double ratio) { return std::max(1, static_cast<int>(std::lround(side * ratio))); }

}  // namespace

QByteArray encode_cover_thumbnail(const QString& path) {
  const auto read = library::read_image_checked(
      std::filesystem::path(QFile::encodeName(path).toStdString()),
      {.max_file_bytes = kCoverFileLimit, .max_side = kCoverSideLimit, .max_decode_bytes = kCoverAllocationBytes});
  if (!read) return {};
  const QImage& image = read.image;

  const double ratio =
      std::min(static_cast<double>(kCoverBox) / image.width(), static_cast<double>(kCoverBox) / image.height());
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
  library::short_jobs().start([request = std::move(request), deliver = std::move(deliver)] {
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
