#include "globals/theme_followers.h"

#include <cmath>

#include <QMetaProperty>
#include <QQmlEngine>
#include <QRegularExpression>

#include "globals/globals_access.h"

namespace melvo::ui {

void ThemeFollower::follow_theme(QQmlEngine* engine, std::initializer_list<const char*> properties,
                                 const char* changed) {
  engine_ = engine;
  properties_.assign(properties.begin(), properties.end());
  changed_ = changed;
}

void ThemeFollower::attach_theme() const {
  if (theme_ || !engine_) return;
  theme_ = global_object(engine_, "Theme");
  if (!theme_) return;
  const QMetaObject* meta = theme_->metaObject();
  const QMetaMethod notify_self = metaObject()->method(metaObject()->indexOfSignal(changed_));
  for (const char* name : properties_) {
    const QMetaProperty property = meta->property(meta->indexOfProperty(name));
    if (property.hasNotifySignal()) connect(theme_, property.notifySignal(), this, notify_self);
  }
}

QVariant ThemeFollower::theme(const char* property) const {
  attach_theme();
  return theme_ ? theme_->property(property) : QVariant();
}

SurfaceTones* SurfaceTones::create(QQmlEngine* qml_engine, QJSEngine*) {
  auto* tones = new SurfaceTones;
  tones->follow_theme(qml_engine, {"dark_mode", "surface_7", "surface_16"}, "tones_changed()");
  return tones;
}

QColor SurfaceTones::tone_a() const {
  return theme("dark_mode").toBool() ? theme("surface_7").value<QColor>() : QColor(0xF1F6FC);
}

QColor SurfaceTones::tone_b() const {
  return theme("dark_mode").toBool() ? theme("surface_16").value<QColor>() : QColor(0xF6F8FB);
}

std::optional<QColor> parse_color_text(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^#?[0-9A-Fa-f]{6}$"));
  QString trimmed = text.trimmed();
  if (!pattern.match(trimmed).hasMatch()) return std::nullopt;
  if (trimmed.startsWith(QLatin1Char('#'))) trimmed.remove(0, 1);
  return QColor::fromRgb(trimmed.toUInt(nullptr, 16));
}

QString color_hex_text(const QColor& color) {
  return QStringLiteral("#%1%2%3")
      .arg(color.red(), 2, 16, QLatin1Char('0'))
      .arg(color.green(), 2, 16, QLatin1Char('0'))
      .arg(color.blue(), 2, 16, QLatin1Char('0'));
}

PaletteTools* PaletteTools::create(QQmlEngine* qml_engine, QJSEngine*) {
  auto* tools = new PaletteTools;
  tools->follow_theme(qml_engine, {"classic_look", "dark_mode", "base_accent"}, "default_palette_changed()");
  return tools;
}

QVariantList PaletteTools::default_palette() const {
  const bool classic = theme("classic_look").toBool();
  const bool dark = theme("dark_mode").toBool();
  const QVariant accent = theme("base_accent");
  const QColor library = classic ? QColor(dark ? 0xF7488B : 0xB82760) : QColor(0x3788F5);
  return {QColor(0x2877EF), library, accent, accent, accent};
}

UpdateState* UpdateState::create(QQmlEngine* qml_engine, QJSEngine*) {
  auto* state = new UpdateState;
  state->follow_theme(qml_engine, {"effective_scale_percent"}, "banner_height_changed()");
  return state;
}

qreal UpdateState::banner_height() const {
  const bool tall = banner_state_ == UpdateStage::Offer || banner_state_ == UpdateStage::Download ||
                    banner_state_ == UpdateStage::Ready || banner_state_ == UpdateStage::Error;
  const double base = tall ? 193 : 124;
  const int percent = theme("effective_scale_percent").isValid() ? theme("effective_scale_percent").toInt() : 100;
  // Lengths are figured in double precision and kept in single precision.
  return qreal(float(base * (percent / 100.0)));
}

void UpdateState::set_banner_state(UpdateStage::Stage state) {
  if (state == banner_state_) return;
  banner_state_ = state;
  emit banner_state_changed();
  emit banner_height_changed();
}

}  // namespace melvo::ui
