#include "fitted_image.h"

#include "globals/window_picture.h"

#include <QQuickWindow>
#include <QSGImageNode>

namespace melvo::ui {

FittedImage::FittedImage(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

void FittedImage::set_image(const QVariant& value) {
  source_ = value;
  image_ = picture_of(value);
  texture_stale_ = true;
  emit image_changed();
  update();
}

QRectF FittedImage::fitted_rect(QSizeF picture, QSizeF box) {
  if (picture.isEmpty() || box.isEmpty()) return {};
  const QSizeF size = picture.scaled(box, Qt::KeepAspectRatio);
  return {(box.width() - size.width()) / 2, (box.height() - size.height()) / 2, size.width(), size.height()};
}

void FittedImage::set_crop(bool value) {
  if (crop_ == value) return;
  crop_ = value;
  emit crop_changed();
  update();
}

void FittedImage::geometryChange(const QRectF& new_geometry, const QRectF& old_geometry) {
  QQuickItem::geometryChange(new_geometry, old_geometry);
  update();
}

QSGNode* FittedImage::updatePaintNode(QSGNode* old_node, UpdatePaintNodeData*) {
  const QRectF target =
      crop_ ? (image_.isNull() ? QRectF() : QRectF(QPointF(), size())) : fitted_rect(image_.size(), size());
  if (target.isEmpty() || window() == nullptr) {
    delete old_node;
    texture_stale_ = true;
    return nullptr;
  }
  auto* node = static_cast<QSGImageNode*>(old_node);
  if (node == nullptr) {
    node = window()->createImageNode();
    node->setOwnsTexture(true);
    texture_stale_ = true;
  }
  if (texture_stale_) {
    node->setTexture(window()->createTextureFromImage(image_));
    texture_stale_ = false;
  }
  node->setFiltering(QSGTexture::Linear);
  node->setRect(target);
  // Cropping takes the largest part of the picture with the item's shape.
  node->setSourceRect(crop_ ? fitted_rect(size(), image_.size()) : QRectF(QPointF(), image_.size()));
  return node;
}

}  // namespace melvo::ui
