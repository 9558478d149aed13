#pragma once

#include <span>
#include <string_view>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace melvo::ui {

// The labels that reach the UI as data (view and section names, playback
// states, day groups, column titles, system choices), in lookup order.
std::span<const std::string_view> translated_labels();

// The label in the active UI language: its English text when English is
// active and the label is one of the labels above, byte for byte, with an
// English text; otherwise the label itself.
QString translate_label(const QString& label);

// Tells every window's LabelTranslator (and the other globals that show
// translated defaults) that the UI language changed. The shell calls it on
// the UI thread right after locale::apply_language and retranslate().
void notify_language_changed();

// Process-wide source of the language-change signal.
class LanguageNotifier : public QObject {
  Q_OBJECT
 public:
  static LanguageNotifier* instance();
 signals:
  void language_changed();
};

class LabelTranslator : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int language_revision READ language_revision NOTIFY language_revision_changed)

 public:
  explicit LabelTranslator(QObject* parent = nullptr);

  int language_revision() const { return revision_; }
  // The name QML reads language_revision by (the property whose notify
  // signal is language_revision_changed).
  static QString language_revision_name();
  // Raises the revision, so every binding that translated a label runs again.
  void bump_language_revision();

  // Reads language_revision through the engine, so the calling binding
  // depends on it and is evaluated again after a language change.
  Q_INVOKABLE QString translate(const QString& label) const;

  // A count with its words in the UI's language: `singular` for a count of
  // 1, `plural` for any other (locale::tr_count). Both are Spanish keys of
  // the translation tables, "{} canción" or " canciones" style.
  Q_INVOKABLE QString count_text(double count, const QString& singular, const QString& plural) const;

  // The line under the track for a PlaybackStatus, in the UI's language: a
  // failure shows `failure` (a Spanish key of the translation tables), a
  // number that names no status shows nothing.
  Q_INVOKABLE QString playback_status_text(int status, const QString& failure) const;

 signals:
  void language_revision_changed();

 private:
  // Makes the running QML binding depend on language_revision.
  void depend_on_language() const;

  int revision_ = 0;
};

}  // namespace melvo::ui
