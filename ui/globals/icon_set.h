#pragma once

#include <span>
#include <string_view>

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

class QJSEngine;
class QQmlEngine;

namespace melvo::ui {

// One built-in picture: the exact name that selects it, the file it is
// drawn from (two names share a drawing) and whether it takes the Icon's
// colour or keeps its own.
struct IconEntry {
  std::string_view name;
  std::string_view file;
  bool tinted;
};

// Every picture, in the order the Icon component declares them.
std::span<const IconEntry> icon_entries();

// Exact, case-sensitive lookup; nullptr for any other text.
const IconEntry* find_icon(QStringView name);

// The resource path of a picture's file.
QString icon_resource_path(const IconEntry& entry);

// Reads one of the program's own PNG resources as PNG and nothing else: a
// reader that may find the format itself first loads every image format
// plugin (and their libraries) to ask each about the file. A null image
// when it cannot be read.
QImage read_own_png(const QString& path);

// Draws a picture fitted into `size` (aspect ratio kept, centred). Tinted
// pictures are drawn in `color` with their own coverage; the others keep
// their colours. An unknown name, or an empty size, gives a null image.
QImage render_icon(QStringView name, QSize size, const QColor& color);

// The id of the image provider that serves the pictures.
inline constexpr char kIconProviderId[] = "melvo-icon";

// What the Icon component asks about names.
class IconSet : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // The engine that first uses an Icon gets the image provider, so a window
  // whose shell forgot to install it still shows its pictures.
  static IconSet* create(QQmlEngine* qml_engine, QJSEngine* js_engine);

  Q_INVOKABLE bool contains(const QString& name) const;
  Q_INVOKABLE bool is_tinted(const QString& name) const;
  Q_INVOKABLE QStringList names() const;
  // The image URL of a picture drawn at a size ("image://melvo-icon/
  // <name>/<w>x<h>[/<aarrggbb>]"): the colour is part of it only for tinted
  // pictures, so recolouring an untinted one loads nothing. Empty for an
  // unknown name.
  Q_INVOKABLE QUrl source(const QString& name, const QColor& color, qreal width, qreal height) const;

 private:
  // What makes two icons' URLs the same: the picture, its whole-pixel
  // sides and, for a tinted one, the colour.
  struct SourceKey {
    const IconEntry* entry;
    int width;
    int height;
    QRgb rgba;
    friend bool operator==(const SourceKey&, const SourceKey&) = default;
    friend size_t qHash(const SourceKey& key, size_t seed) {
      return qHashMulti(seed, key.entry, key.width, key.height, key.rgba);
    }
  };

  IconSet() = default;

  // Every icon made asks for its URL; the few distinct ones are kept, so
  // most icons neither build the text nor parse it into a URL again.
  mutable QHash<SourceKey, QUrl> sources_;
};

}  // namespace melvo::ui
