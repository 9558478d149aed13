#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

namespace melvo::ui {

// Numbered as Qt's later colour-scheme enum, so the values can be passed on.
enum class ColorScheme { Unknown = 0, Light = 1, Dark = 2 };

// The colour scheme the desktop reports (the shell reads it from the
// settings portal and calls this again on every change). Every window's
// StylePalette follows it.
void set_platform_color_scheme(ColorScheme scheme);
ColorScheme platform_color_scheme();

// The colours of the standard widgets (text fields, combo boxes, menus,
// tooltip frames), one per window, following the platform's scheme.
// Without a reported scheme, a dark application palette counts as dark.
class StylePalette : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor tint READ tint NOTIFY scheme_changed)
  Q_PROPERTY(QColor control_fill READ control_fill NOTIFY scheme_changed)
  Q_PROPERTY(QColor backdrop READ backdrop NOTIFY scheme_changed)
  Q_PROPERTY(int color_scheme READ color_scheme NOTIFY scheme_changed)
  Q_PROPERTY(bool dark_scheme READ dark_scheme NOTIFY scheme_changed)
  Q_PROPERTY(QColor text READ text NOTIFY scheme_changed)
  Q_PROPERTY(QColor tint_strong READ tint_strong NOTIFY scheme_changed)
  Q_PROPERTY(QColor inverse READ inverse NOTIFY scheme_changed)

 public:
  explicit StylePalette(QObject* parent = nullptr);

  int color_scheme() const;
  bool dark_scheme() const;
  QColor tint() const;
  QColor control_fill() const;
  QColor backdrop() const;
  QColor text() const;
  QColor tint_strong() const;
  QColor inverse() const;

  // The accent shade the standard widgets draw for a base colour.
  Q_INVOKABLE QColor derived_color(const QColor& base) const;

 signals:
  void scheme_changed();
};

}  // namespace melvo::ui
