#pragma once

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickItem>
#include <QVariant>

namespace melvo::ui {

// Draws a picture that arrives as an image value (covers, thumbnails)
// scaled to fit inside the item with its proportions kept, centred; the
// rest of the item stays empty. With `crop` set the picture fills the item
// instead and what overflows is cut off evenly on both sides. With
// `stretch` set the whole picture is scaled to exactly the item's box, its
// proportions given up (a backdrop that must show all of the cover over a
// card of any shape); it wins over `crop`. A `radius`
// above 0 rounds the corners of the drawn picture (the software renderer
// has no clipping to a rounded shape, so the picture is rounded on the CPU
// at the item's size). A `box_radius` above 0 rounds the item's own
// corners instead, as a rounded frame around the picture would clip it: a
// picture that reaches a corner of the item is cut there, one that stands
// clear of the corners keeps its own. An empty or unreadable value draws
// nothing.
class FittedImage : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant image READ image WRITE set_image NOTIFY image_changed)
  Q_PROPERTY(bool has_image READ has_image NOTIFY image_changed)
  Q_PROPERTY(bool crop READ crop WRITE set_crop NOTIFY crop_changed)
  Q_PROPERTY(bool stretch READ stretch WRITE set_stretch NOTIFY stretch_changed)
  Q_PROPERTY(qreal radius READ radius WRITE set_radius NOTIFY radius_changed)
  Q_PROPERTY(qreal box_radius READ box_radius WRITE set_box_radius NOTIFY box_radius_changed)

 public:
  explicit FittedImage(QQuickItem* parent = nullptr);

  QVariant image() const { return source_; }
  void set_image(const QVariant& value);
  bool has_image() const { return !image_.isNull(); }
  bool crop() const { return crop_; }
  void set_crop(bool value);
  bool stretch() const { return stretch_; }
  void set_stretch(bool value);
  qreal radius() const { return radius_; }
  void set_radius(qreal value);
  qreal box_radius() const { return box_radius_; }
  void set_box_radius(qreal value);

  // The rectangle the picture takes inside a box, in the box's coordinates.
  static QRectF fitted_rect(QSizeF picture, QSizeF box);

 signals:
  void image_changed();
  void crop_changed();
  void stretch_changed();
  void radius_changed();
  void box_radius_changed();

 protected:
  QSGNode* updatePaintNode(QSGNode* old_node, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& new_geometry, const QRectF& old_geometry) override;

 private:
  QVariant source_;
  QImage image_;
  bool texture_stale_ = true;
  bool crop_ = false;
  bool stretch_ = false;
  qreal radius_ = 0;
  qreal box_radius_ = 0;

  bool rounded() const { return radius_ > 0 || box_radius_ > 0; }
  // Where the picture is drawn, in the item's coordinates, and which part
  // of the picture goes there.
  QRectF target_rect() const;
  QRectF source_rect(QSizeF target) const;
  // The picture as drawn into `target` (in the item's coordinates), cut to
  // its rounded shapes, in pixels of the given ratio.
  QImage rounded_picture(QRectF target, qreal pixel_ratio) const;
};

}  // namespace melvo::ui
