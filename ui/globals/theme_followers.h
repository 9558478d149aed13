#pragma once

#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QJSEngine;
class QQmlEngine;

// Globals derived from the window's Theme. They are C++ because a QML
// singleton of the module that imports the module makes the engine load
// every other such singleton first, which it refuses as a cycle.

namespace melvo::ui {

// A global that reads its window's Theme and re-announces its own values
// whenever one of the Theme properties it depends on changes.
class ThemeFollower : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 protected:
  // Calls `changed` on this object whenever one of `properties` of the
  // engine's Theme changes. The Theme is looked up on first read: the
  // engine is still creating this global when this is called.
  void follow_theme(QQmlEngine* engine, std::initializer_list<const char*> properties, const char* changed);
  QVariant theme(const char* property) const;

 private:
  void attach_theme() const;

  QPointer<QQmlEngine> engine_;
  std::vector<const char*> properties_;
  const char* changed_ = nullptr;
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
  Q_PROPERTY(bool auto_updates_on MEMBER auto_updates_on_ NOTIFY auto_updates_on_changed)
  Q_PROPERTY(qreal banner_height READ banner_height NOTIFY banner_height_changed)
  Q_PROPERTY(QString message MEMBER message_ NOTIFY message_changed)
  Q_PROPERTY(int progress MEMBER progress_ NOTIFY progress_changed)
  // "check", "offer", "download", "verify", "ready", "error", "message" or "".
  Q_PROPERTY(QString banner_state READ banner_state WRITE set_banner_state NOTIFY banner_state_changed)
  // Self-update is offered (the program runs as an AppImage).
  Q_PROPERTY(bool appimage_package MEMBER appimage_package_ NOTIFY appimage_package_changed)
  Q_PROPERTY(QString offered_version MEMBER offered_version_ NOTIFY offered_version_changed)
  Q_PROPERTY(bool banner_shown MEMBER banner_shown_ NOTIFY banner_shown_changed)

 public:
  static UpdateState* create(QQmlEngine* qml_engine, QJSEngine* js_engine);

  qreal banner_height() const;
  QString banner_state() const { return banner_state_; }
  void set_banner_state(const QString& state);

 signals:
  // "download", "install", "retry", "dismiss" or "notes".
  void update_action(const QString& action);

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

  bool auto_updates_on_ = false;
  QString message_;
  int progress_ = 0;
  QString banner_state_;
  bool appimage_package_ = false;
  QString offered_version_;
  bool banner_shown_ = false;
};

}  // namespace melvo::ui
