#pragma once

#include <vector>

#include <QImage>
#include <QMetaType>
#include <QPixmap>
#include <QVariant>
#include <QVariantList>

namespace melvo::ui {

// A picture handed to QML inside a list (row thumbnails, queue covers).
// The QML engine treats bare image values as scarce and empties every one
// that no property holds directly once any script evaluation ends, so an
// image inside a list would vanish the moment some binding ran; wrapped,
// it stays for as long as the list does.
struct WindowPicture {
  QImage image;
};

}  // namespace melvo::ui

Q_DECLARE_METATYPE(melvo::ui::WindowPicture)

namespace melvo::ui {

inline QVariant picture_value(const QImage& image) { return QVariant::fromValue(WindowPicture{image}); }

inline QVariantList picture_list(const std::vector<QImage>& images) {
  QVariantList out;
  out.reserve(qsizetype(images.size()));
  for (const QImage& image : images) out.append(picture_value(image));
  return out;
}

// The picture a value carries, wrapped or bare; a null image otherwise.
inline QImage picture_of(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<WindowPicture>()) return value.value<WindowPicture>().image;
  if (value.metaType() == QMetaType::fromType<QImage>()) return value.value<QImage>();
  if (value.metaType() == QMetaType::fromType<QPixmap>()) return value.value<QPixmap>().toImage();
  return {};
}

}  // namespace melvo::ui
