#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QMetaMethod>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "vocab/update_keys.h"

class QJSEngine;
class QQmlEngine;

// Globals derived from the window's Theme. They are C++ because a QML
// singleton of the module that imports the module makes the engine load
// every other such singleton first, which it refuses as a cycle.

namespace melvo::ui {

// The Theme properties the C++ globals read, each once: X(C++ type, name).
// Theme is written in QML, so it has no C++ type to read; this list is the
// one place its names are written in C++, and a test checks each against
// the Theme a window loads (that it exists, has this type and notifies).
#define MELVO_THEME_READS(X) \
  X(bool, dark_mode)         \
  X(bool, classic_look)      \
  X(QColor, surface_7)       \
  X(QColor, surface_16)      \
  X(QColor, base_accent)     \
  X(int, effective_scale_percent)

enum class ThemeProperty {
#define MELVO_THEME_READ_ENUM(type, name) name,
  MELVO_THEME_READS(MELVO_THEME_READ_ENUM)
#undef MELVO_THEME_READ_ENUM
};

struct ThemeRead {
  const char* name;
  QMetaType type;
};
// The list above, in its order (index = the ThemeProperty's value).
std::span<const ThemeRead> theme_reads();

// A global that reads its window's Theme and re-announces its own values
// whenever one of the Theme properties it depends on changes.
class ThemeFollower : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 protected:
  // Emits `changed` on this object whenever one of `properties` of the
  // engine's Theme changes. The Theme is looked up on first read: the
  // engine is still creating this global when this is called.
  template <class Self>
  void follow_theme(QQmlEngine* engine, std::initializer_list<ThemeProperty> properties, void (Self::*changed)()) {
    follow_theme(engine, properties, QMetaMethod::fromSignal(changed));
  }
  // The property's value; an invalid value before the Theme exists.
  QVariant theme(ThemeProperty property) const;
  // The same, typed: theme_dark_mode() and so on, the type's zero value
  // before the Theme exists.
#define MELVO_THEME_READ_GETTER(type, name) \
  type theme_##name() const { return theme(ThemeProperty::name).value<type>(); }
  MELVO_THEME_READS(MELVO_THEME_READ_GETTER)
#undef MELVO_THEME_READ_GETTER

 private:
  void follow_theme(QQmlEngine* engine, std::initializer_list<ThemeProperty> properties, QMetaMethod changed);
  void attach_theme() const;

  QPointer<QQmlEngine> engine_;
  std::vector<ThemeProperty> properties_;
  QMetaMethod changed_;
  mutable QPointer<QObject> theme_;
};

class SurfaceTones : public ThemeFollower {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor tone_a READ tone_a NOTIFY tones_changed)
  Q_PROPERTY(QColor tone_b READ tone_b NOTIFY tones_changed)

 public:
  static SurfaceTones* create(QQmlEngine* qml_engine, QJSEngine* js_engine);

  QColor tone_a() const;
  QColor tone_b() const;

 signals:
  void tones_changed();

 private:
  // Made by create(), which knows the engine.
  SurfaceTones() = default;
};

// The colour text of the theme editor, shared with the C++ that reads
// and writes the theme_colors preference.
// The opaque colour written in `text`: white space around it and one
// leading "#" allowed, then exactly six hex digits of either case.
std::optional<QColor> parse_color_text(const QString& text);
// "#" and red, green and blue as two lower-case hex digits each.
QString color_hex_text(const QColor& color);

class PaletteTools : public ThemeFollower {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The built-in sidebar, library, player, queue and controls colours of
  // the current look.
  Q_PROPERTY(QVariantList default_palette READ default_palette NOTIFY default_palette_changed)

 public:
  static PaletteTools* create(QQmlEngine* qml_engine, QJSEngine* js_engine);

  QVariantList default_palette() const;

  Q_INVOKABLE QColor parse_color(const QString& text, const QColor& fallback) const {
    return parse_color_text(text).value_or(fallback);
  }
  Q_INVOKABLE QString color_hex(const QColor& color) const { return color_hex_text(color); }

 signals:
  void default_palette_changed();

 private:
  // Made by create(), which knows the engine.
  PaletteTools() = default;
};

class UpdateState : public ThemeFollower {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool auto_updates_on READ auto_updates_on WRITE set_auto_updates_on NOTIFY auto_updates_on_changed)
  Q_PROPERTY(qreal banner_height READ banner_height NOTIFY banner_height_changed)
  Q_PROPERTY(QString message READ message WRITE set_message NOTIFY message_changed)
  Q_PROPERTY(int progress READ progress WRITE set_progress NOTIFY progress_changed)
  Q_PROPERTY(
      melvo::ui::UpdateStage::Stage banner_state READ banner_state WRITE set_banner_state NOTIFY banner_state_changed)
  // Self-update is offered (the program runs as an AppImage).
  Q_PROPERTY(bool appimage_package READ appimage_package WRITE set_appimage_package NOTIFY appimage_package_changed)
  Q_PROPERTY(QString offered_version READ offered_version WRITE set_offered_version NOTIFY offered_version_changed)
  Q_PROPERTY(bool banner_shown READ banner_shown WRITE set_banner_shown NOTIFY banner_shown_changed)

 public:
  static UpdateState* create(QQmlEngine* qml_engine, QJSEngine* js_engine);

  qreal banner_height() const;
  UpdateStage::Stage banner_state() const { return banner_state_; }
  void set_banner_state(UpdateStage::Stage state);
  bool auto_updates_on() const { return auto_updates_on_; }
  void set_auto_updates_on(bool on) { assign(auto_updates_on_, on, &UpdateState::auto_updates_on_changed); }
  QString message() const { return message_; }
  void set_message(const QString& text) { assign(message_, text, &UpdateState::message_changed); }
  int progress() const { return progress_; }
  void set_progress(int percent) { assign(progress_, percent, &UpdateState::progress_changed); }
  bool appimage_package() const { return appimage_package_; }
  void set_appimage_package(bool offered) {
    assign(appimage_package_, offered, &UpdateState::appimage_package_changed);
  }
  QString offered_version() const { return offered_version_; }
  void set_offered_version(const QString& version) {
    assign(offered_version_, version, &UpdateState::offered_version_changed);
  }
  bool banner_shown() const { return banner_shown_; }
  void set_banner_shown(bool shown) { assign(banner_shown_, shown, &UpdateState::banner_shown_changed); }

 signals:
  void update_action(melvo::ui::UpdateAction::Action action);

  void auto_updates_on_changed();
  void banner_height_changed();
  void message_changed();
  void progress_changed();
  void banner_state_changed();
  void appimage_package_changed();
  void offered_version_changed();
  void banner_shown_changed();

 private:
  UpdateState() = default;

  // Notifies only a real change, as a MEMBER property does.
  template <typename T>
  void assign(T& member, const T& value, void (UpdateState::*changed)()) {
    if (member == value) return;
    member = value;
    emit(this->*changed)();
  }

  bool auto_updates_on_ = false;
  QString message_;
  int progress_ = 0;
  UpdateStage::Stage banner_state_ = UpdateStage::Idle;
  bool appimage_package_ = false;
  QString offered_version_;
  bool banner_shown_ = false;
};

}  // namespace melvo::ui
