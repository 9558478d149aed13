#pragma once

#include <QQuickImageProvider>

class QQmlEngine;

namespace melvo::ui {

// Serves "image://melvo-icon/<name>/<w>x<h>[/<aarrggbb>]": the built-in
// pictures at that size, tinted when the name is a tinted one. Without a
// size in the id, the size the Image asks for.
class IconImageProvider : public QQuickImageProvider {
 public:
  IconImageProvider();
  QImage requestImage(const QString& id, QSize* size, const QSize& requested_size) override;
};

// Installs the image providers of the UI on a window's engine. Every
// window engine needs them; installing twice is harmless.
void install_image_providers(QQmlEngine* engine);

}  // namespace melvo::ui
