#include "globals/icon_set.h"

#include <array>

#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>

#include "globals/image_providers.h"

namespace melvo::ui {
namespace {

constexpr std::array<IconEntry, 77> kIcons{{
    {"home", "home.svg", true},
    {"songs", "songs.svg", true},
    {"recent", "recent.svg", true},
    {"favorites", "favorites.svg", true},
    {"heart-support", "heart-support.svg", false},
    {"paypal", "paypal.svg", false},
    {"albums", "albums.svg", true},
    {"artists", "artists.svg", true},
    {"genres", "genres.svg", true},
    {"folders", "folders.svg", true},
    {"folder-plus", "folder-plus.svg", true},
    {"music-plus", "music-plus.svg", true},
    {"mouse-pointer", "mouse-pointer.svg", true},
    {"files", "files.svg", true},
    {"playlists", "playlists.svg", true},
    {"settings", "settings.svg", true},
    {"play", "play.svg", true},
    {"pause", "pause.svg", true},
    {"previous", "previous.svg", true},
    {"next", "next.svg", true},
    {"stop", "stop.svg", true},
    {"queue", "queue.svg", true},
    {"queue-grip", "queue-grip.svg", true},
    {"queue-panel", "queue-panel.svg", false},
    {"queue-play", "queue-play.svg", false},
    {"queue-up", "queue-up.svg", false},
    {"queue-up-disabled", "queue-up-disabled.svg", false},
    {"queue-down", "queue-down.svg", false},
    {"queue-down-disabled", "queue-down-disabled.svg", false},
    {"queue-remove", "queue-remove.svg", false},
    {"queue-remove-neutral", "queue-remove-neutral.svg", false},
    {"shuffle", "shuffle.svg", true},
    {"repeat", "repeat.svg", true},
    {"close", "close.svg", true},
    {"keyboard", "keyboard.svg", true},
    {"bell", "bell.svg", true},
    {"user", "artists.svg", true},
    {"check-circle", "check-circle.svg", true},
    {"shield", "shield.svg", true},
    {"power", "power.svg", true},
    {"monitor", "monitor.svg", true},
    {"refresh", "refresh.svg", true},
    {"edit", "edit.svg", true},
    {"sliders", "sliders.svg", true},
    {"settings-adjust", "settings-adjust.svg", true},
    {"more-vertical", "more-vertical.svg", true},
    {"grip-vertical", "grip-vertical.svg", true},
    {"more-horizontal", "more-horizontal.svg", true},
    {"grid", "grid.svg", true},
    {"appearance", "appearance.svg", true},
    {"library", "library.svg", true},
    {"music", "music.svg", true},
    {"volume", "volume.svg", true},
    {"volume-mute", "volume-mute.svg", true},
    {"volume-min", "volume-min.svg", true},
    {"volume-low", "volume-low.svg", true},
    {"repeat-one", "repeat-one.svg", true},
    {"sun", "sun.svg", true},
    {"moon", "moon.svg", true},
    {"focus", "focus.svg", true},
    {"panel-right", "panel-right.svg", true},
    {"chevron-left", "chevron-left.svg", true},
    {"chevron-up", "chevron-up.svg", true},
    {"trash", "trash.svg", true},
    {"info", "info.svg", true},
    {"list-plus", "list-plus.svg", true},
    {"arrow-right", "chevron-right.svg", true},
    {"arrow-up", "arrow-up.svg", true},
    {"arrow-down", "arrow-down.svg", true},
    {"plus", "plus.svg", true},
    {"minus", "minus.svg", true},
    {"maximize", "maximize.svg", true},
    {"minimize", "minimize.svg", true},
    {"search", "search.svg", true},
    {"chevron-right", "chevron-right.svg", true},
    {"chevron-down", "chevron-down.svg", true},
    {"brand", "brand.png", false},
}};

constexpr qsizetype kMaxKeptSources = 1024;

// The rectangle of a square picture fitted and centred in `size`.
QRectF fitted(QSizeF natural, QSize size) {
  QSizeF scaled = natural.scaled(QSizeF(size), Qt::KeepAspectRatio);
  return QRectF(QPointF((size.width() - scaled.width()) / 2.0, (size.height() - scaled.height()) / 2.0), scaled);
}

}  // namespace

std::span<const IconEntry> icon_entries() { return kIcons; }

const IconEntry* find_icon(QStringView name) {
  for (const IconEntry& entry : kIcons) {
    if (name == QLatin1StringView(entry.name.data(), qsizetype(entry.name.size()))) return &entry;
  }
  return nullptr;
}

QString icon_resource_path(const IconEntry& entry) {
  return QStringLiteral(":/Melvo/globals/icons/") + QLatin1StringView(entry.file.data(), qsizetype(entry.file.size()));
}

QImage read_own_png(const QString& path) {
  QImageReader reader(path, "png");
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

QImage render_icon(QStringView name, QSize size, const QColor& color) {
  const IconEntry* entry = find_icon(name);
  if (entry == nullptr || size.isEmpty()) return {};
  QImage out(size, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  // The drawing goes through a second image over the same pixels: an image
  // painted on keeps its raster engine (rasterizer, span and clip buffers)
  // for as long as it lives, and the pixmap cache keeps every icon shown.
  QImage canvas(out.bits(), out.width(), out.height(), out.bytesPerLine(), out.format());
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QString path = icon_resource_path(*entry);
  if (entry->file.ends_with(".png")) {
    const QImage picture = read_own_png(path);
    if (picture.isNull()) return {};
    painter.drawImage(fitted(picture.size(), size), picture);
  } else {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return {};
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(&painter, fitted(renderer.viewBoxF().size(), size));
  }
  if (entry->tinted) {
    // Only the coverage of the drawing counts: every painted pixel takes
    // the colour, whatever colours the document names.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(canvas.rect(), color);
  }
  painter.end();
  return out;
}

IconSet* IconSet::create(QQmlEngine* qml_engine, QJSEngine*) {
  install_image_providers(qml_engine);
  return new IconSet;
}

bool IconSet::contains(const QString& name) const { return find_icon(name) != nullptr; }

bool IconSet::is_tinted(const QString& name) const {
  const IconEntry* entry = find_icon(name);
  return entry != nullptr && entry->tinted;
}

QStringList IconSet::names() const {
  QStringList out;
  for (const IconEntry& entry : kIcons)
    out.append(QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size())));
  return out;
}

QUrl IconSet::source(const QString& name, const QColor& color, qreal width, qreal height) const {
  const IconEntry* entry = find_icon(name);
  if (entry == nullptr) return {};
  // Whole pixels; a length a rounding error above a whole number (20 × 1.1)
  // keeps that number instead of growing by one and blurring.
  const auto pixels = [](qreal length) { return length > 0 ? qCeil(length - 1e-3) : 0; };
  const SourceKey key{entry, pixels(width), pixels(height), entry->tinted ? color.rgba() : QRgb(0)};
  if (const auto found = sources_.constFind(key); found != sources_.cend()) return *found;
  QString url = QStringLiteral("image://") + QLatin1StringView(kIconProviderId) + QLatin1Char('/') + name +
                QLatin1Char('/') + QString::number(key.width) + QLatin1Char('x') + QString::number(key.height);
  // "#" would start a URL fragment: the colour travels as bare hex digits.
  if (entry->tinted) url += QLatin1Char('/') + color.name(QColor::HexArgb).mid(1);
  // A runaway size or colour animation must not grow the table for ever.
  if (sources_.size() >= kMaxKeptSources) sources_.clear();
  return *sources_.insert(key, QUrl(url));
}

}  // namespace melvo::ui
