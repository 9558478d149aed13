#include "globals/image_providers.h"

#include <QQmlEngine>

#include "globals/icon_set.h"

namespace melvo::ui {
namespace {

// The natural size of every picture's canvas, used when the Image states none.
constexpr int kNaturalSize = 24;
constexpr int kLargestSide = 4096;

}  // namespace

IconImageProvider::IconImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage IconImageProvider::requestImage(const QString& id, QSize* size, const QSize& requested_size) {
  const QStringList parts = id.split(QLatin1Char('/'));
  const QString& name = parts.front();
  QSize target = requested_size;
  if (parts.size() > 1) {
    const QStringList sides = parts[1].split(QLatin1Char('x'));
    if (sides.size() == 2) target = QSize(sides[0].toInt(), sides[1].toInt());
  }
  const QColor color = parts.size() > 2 ? QColor(QLatin1Char('#') + parts[2]) : QColor(Qt::black);
  if (target.width() <= 0 && target.height() <= 0) target = QSize(kNaturalSize, kNaturalSize);
  // One side given: the pictures are square.
  if (target.width() <= 0) target.setWidth(target.height());
  if (target.height() <= 0) target.setHeight(target.width());
  // A runaway binding must not ask for gigabytes.
  target = target.boundedTo(QSize(kLargestSide, kLargestSide));
  QImage image = render_icon(name, target, color);
  if (image.isNull()) {
    // Nothing to draw, but the Image keeps the size it was given.
    image = QImage(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
  }
  if (size != nullptr) *size = image.size();
  return image;
}

void install_image_providers(QQmlEngine* engine) {
  if (engine == nullptr || engine->imageProvider(QLatin1StringView(kIconProviderId)) != nullptr) return;
  engine->addImageProvider(QLatin1StringView(kIconProviderId), new IconImageProvider);
}

}  // namespace melvo::ui
