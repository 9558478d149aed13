#include "fitted_image.h"

#include "globals/window_picture.h"

#include <QPainter>
#include <QPainterPath>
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
  texture_stale_ = true;
  emit crop_changed();
  update();
}

void FittedImage::set_stretch(bool value) {
  if (stretch_ == value) return;
  stretch_ = value;
  texture_stale_ = true;
  emit stretch_changed();
  update();
}

QRectF FittedImage::target_rect() const {
  if (image_.isNull()) return {};
  if (stretch_ || crop_) return {QPointF(), size()};
  return fitted_rect(image_.size(), size());
}

QRectF FittedImage::source_rect(QSizeF target) const {
  if (crop_ && !stretch_) return fitted_rect(target, image_.size());
  return {QPointF(), image_.size()};
}

void FittedImage::set_radius(qreal value) {
  if (radius_ == value) return;
  radius_ = value;
  texture_stale_ = true;
  emit radius_changed();
  update();
}

void FittedImage::set_box_radius(qreal value) {
  if (box_radius_ == value) return;
  box_radius_ = value;
  texture_stale_ = true;
  emit box_radius_changed();
  update();
}

void FittedImage::geometryChange(const QRectF& new_geometry, const QRectF& old_geometry) {
  QQuickItem::geometryChange(new_geometry, old_geometry);
  // A rounded picture is made at the item's size.
  if (rounded() && new_geometry.size() != old_geometry.size()) texture_stale_ = true;
  update();
}

QImage FittedImage::rounded_picture(QRectF target, qreal pixel_ratio) const {
  const QSize pixels = (target.size() * pixel_ratio).toSize();
  if (pixels.isEmpty()) return {};
  QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The rounded shape first, then the picture only where the shape is:
  // a clip path would leave the corners jagged.
  QPainterPath shape;
  const qreal r = radius_ * pixel_ratio;
  shape.addRoundedRect(QRectF(QPointF(), QSizeF(pixels)), r, r);
  if (box_radius_ > 0) {
    // The item's own rounded shape, in the picture's pixels.
    QPainterPath box;
    const qreal b = box_radius_ * pixel_ratio;
    box.addRoundedRect(QRectF(-target.topLeft() * pixel_ratio, size() * pixel_ratio), b, b);
    shape = shape.intersected(box);
  }
  painter.fillPath(shape, Qt::black);
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.drawImage(QRectF(QPointF(), QSizeF(pixels)), image_, source_rect(target.size()));
  return out;
}

QSGNode* FittedImage::updatePaintNode(QSGNode* old_node, UpdatePaintNodeData*) {
  const QRectF target = target_rect();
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
  const bool rounded = this->rounded();
  if (texture_stale_) {
    const QImage shown = rounded ? rounded_picture(target, window()->effectiveDevicePixelRatio()) : image_;
    node->setTexture(window()->createTextureFromImage(shown));
    texture_stale_ = false;
  }
  node->setFiltering(QSGTexture::Linear);
  node->setRect(target);
  // Cropping takes the largest part of the picture with the item's shape;
  // a rounded picture is already made to the shape.
  node->setSourceRect(rounded ? QRectF(QPointF(), node->texture()->textureSize()) : source_rect(size()));
  return node;
}

}  // namespace melvo::ui
