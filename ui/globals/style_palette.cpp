#include "globals/style_palette.h"

#include <QGuiApplication>
#include <QPalette>

namespace melvo::ui {
namespace {

class SchemeSource : public QObject {
  Q_OBJECT
 public:
  ColorScheme scheme = ColorScheme::Unknown;
 signals:
  void changed();
};

SchemeSource* source() {
  static SchemeSource instance;
  return &instance;
}

bool application_palette_is_dark() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return false;
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

}  // namespace

void set_platform_color_scheme(ColorScheme scheme) {
  if (source()->scheme == scheme) return;
  source()->scheme = scheme;
  emit source()->changed();
}

ColorScheme platform_color_scheme() { return source()->scheme; }

StylePalette::StylePalette(QObject* parent) : QObject(parent) {
  connect(source(), &SchemeSource::changed, this, &StylePalette::scheme_changed);
}

int StylePalette::color_scheme() const {
  ColorScheme scheme = platform_color_scheme();
  if (scheme == ColorScheme::Unknown && application_palette_is_dark()) scheme = ColorScheme::Dark;
  return int(scheme);
}

bool StylePalette::dark_scheme() const { return color_scheme() == int(ColorScheme::Dark); }

QColor StylePalette::derived_color(const QColor& base) const {
  // The standard widgets draw their accent as given.
  return base;
}

QColor StylePalette::tint() const { return derived_color(QColor(dark_scheme() ? 0x60CDFF : 0x005FB8)); }
QColor StylePalette::control_fill() const { return QColor(dark_scheme() ? 0x2C2C2C : 0xF0F0F0); }
QColor StylePalette::backdrop() const { return dark_scheme() ? QColor(255, 255, 255, 0x14) : QColor(0, 0, 0, 0x73); }
QColor StylePalette::text() const { return dark_scheme() ? QColor(Qt::white) : QColor(0, 0, 0, 0xE6); }
QColor StylePalette::tint_strong() const { return derived_color(QColor(0x0078D4)); }
QColor StylePalette::inverse() const { return dark_scheme() ? QColor(Qt::black) : QColor(Qt::white); }

}  // namespace melvo::ui

#include "style_palette.moc"
