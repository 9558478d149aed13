#include "globals/theme_followers.h"

#include <cmath>

#include <QMetaProperty>
#include <QQmlEngine>
#include <QRegularExpression>

#include "globals/globals_access.h"

namespace melvo::ui {

std::span<const ThemeRead> theme_reads() {
  static const ThemeRead reads[] = {
#define MELVO_THEME_READ_ENTRY(type, name) {#name, QMetaType::fromType<type>()},
      MELVO_THEME_READS(MELVO_THEME_READ_ENTRY)
#undef MELVO_THEME_READ_ENTRY
  };
  return reads;
}

void ThemeFollower::follow_theme(QQmlEngine* engine, std::initializer_list<ThemeProperty> properties,
                                 QMetaMethod changed) {
  engine_ = engine;
  properties_.assign(properties.begin(), properties.end());
  changed_ = changed;
}

namespace {

QMetaProperty theme_property(const QObject& theme, ThemeProperty property) {
  const QMetaObject* meta = theme.metaObject();
  return meta->property(meta->indexOfProperty(theme_reads()[std::size_t(property)].name));
}

}  // namespace

void ThemeFollower::attach_theme() const {
  if (theme_ || !engine_) return;
  theme_ = global_object(engine_, "Theme");
  if (!theme_) return;
  for (const ThemeProperty property : properties_) {
    const QMetaProperty meta = theme_property(*theme_, property);
    if (meta.hasNotifySignal()) connect(theme_, meta.notifySignal(), this, changed_);
  }
}

QVariant ThemeFollower::theme(ThemeProperty property) const {
  attach_theme();
  return theme_ ? theme_property(*theme_, property).read(theme_) : QVariant();
}

SurfaceTones* SurfaceTones::create(QQmlEngine* qml_engine, QJSEngine*) {
  auto* tones = new SurfaceTones;
  tones->follow_theme(qml_engine, {ThemeProperty::dark_mode, ThemeProperty::surface_7, ThemeProperty::surface_16},
                      &SurfaceTones::tones_changed);
  return tones;
}

QColor SurfaceTones::tone_a() const { return theme_dark_mode() ? theme_surface_7() : QColor(0xF1F6FC); }

QColor SurfaceTones::tone_b() const { return theme_dark_mode() ? theme_surface_16() : QColor(0xF6F8FB); }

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
  tools->follow_theme(qml_engine, {ThemeProperty::classic_look, ThemeProperty::dark_mode, ThemeProperty::base_accent},
                      &PaletteTools::default_palette_changed);
  return tools;
}

QVariantList PaletteTools::default_palette() const {
  const bool classic = theme_classic_look();
  const bool dark = theme_dark_mode();
  const QColor accent = theme_base_accent();
  const QColor library = classic ? QColor(dark ? 0xF7488B : 0xB82760) : QColor(0x3788F5);
  return {QColor(0x2877EF), library, accent, accent, accent};
}

UpdateState* UpdateState::create(QQmlEngine* qml_engine, QJSEngine*) {
  auto* state = new UpdateState;
  state->follow_theme(qml_engine, {ThemeProperty::effective_scale_percent}, &UpdateState::banner_height_changed);
  return state;
}

qreal UpdateState::banner_height() const {
  const bool tall = banner_state_ == UpdateStage::Offer || banner_state_ == UpdateStage::Download ||
                    banner_state_ == UpdateStage::Ready || banner_state_ == UpdateStage::Error;
  const double base = tall ? 193 : 124;
  const QVariant scale = theme(ThemeProperty::effective_scale_percent);
  const int percent = scale.isValid() ? scale.toInt() : 100;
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
