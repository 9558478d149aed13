#include <QtQml/qqmlextensionplugin.h>
#include <QKeyEvent>
#include <QLocale>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QVariantList>
#include <QVariantMap>
#include <QtQuickTest>

#include "globals/globals_access.h"
#include "globals/image_providers.h"
#include "globals/label_translator.h"
#include "globals/state_globals.h"
#include "locale/language.h"

Q_IMPORT_QML_PLUGIN(MelvoPlugin)

// `test_language.set_english(true)` switches the UI language of the running
// test file, as the shell does for its windows; each test switches back.
class TestLanguage : public QObject {
  Q_OBJECT
 public:
  QPointer<QQmlEngine> engine;
  Q_INVOKABLE void set_english(bool english) {
    melvo::locale::apply_language(english ? melvo::locale::LanguagePreference::English
                                          : melvo::locale::LanguagePreference::Spanish);
    if (engine) engine->retranslate();
    melvo::ui::notify_language_changed();
  }
  // `test_language.set_number_locale("es_ES")` makes Qt.locale() that
  // locale, as the user's environment does; "" goes back to the one the
  // test started with.
  Q_INVOKABLE void set_number_locale(const QString& name) {
    static const QLocale initial;
    QLocale::setDefault(name.isEmpty() ? initial : QLocale(name));
  }
};

// `test_keys.hold(window, key, text, repeats)` presses a key and holds it:
// the window gets the press, `repeats` auto-repeated presses, then the
// release, as from a key kept down (the test functions cannot mark a press as
// a repeat).
class TestKeys : public QObject {
  Q_OBJECT
 public:
  Q_INVOKABLE void hold(QQuickWindow* window, int key, const QString& text, int repeats, int modifiers = 0) {
    if (window == nullptr) return;
    const auto mods = Qt::KeyboardModifiers(modifiers);
    for (int i = 0; i <= repeats; ++i) {
      QKeyEvent press(QEvent::KeyPress, key, mods, text, i > 0);
      QCoreApplication::sendEvent(window, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(window, &release);
  }
};

// `test_queue.show(rows)` gives the queue view's page the records of `rows`
// ({position, path, title, artist, duration, available} each), as the
// window's wiring gives it a page.
class TestQueue : public QObject {
  Q_OBJECT
 public:
  QPointer<QQmlEngine> engine;
  Q_INVOKABLE void show(const QVariantList& rows) {
    QList<melvo::ui::QueueRowRecord> records;
    for (const QVariant& row : rows) {
      const QVariantMap r = row.toMap();
      records.append({r.value("title").toString(), r.value("artist").toString(), r.value("duration").toString(),
                      r.value("path").toString(), r.value("position").toInt(), r.value("available").toBool()});
    }
    if (auto* queue = melvo::ui::global<melvo::ui::QueueState>(engine)) queue->rows()->replace(records);
  }
};

class Setup : public QObject {
  Q_OBJECT
 public slots:
  void applicationAvailable() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/"));
    melvo::ui::install_image_providers(engine);
    language_.engine = engine;
    queue_.engine = engine;
    engine->rootContext()->setContextProperty(QStringLiteral("test_language"), &language_);
    engine->rootContext()->setContextProperty(QStringLiteral("test_keys"), &keys_);
    engine->rootContext()->setContextProperty(QStringLiteral("test_queue"), &queue_);
  }

 private:
  TestLanguage language_;
  TestKeys keys_;
  TestQueue queue_;
};

QUICK_TEST_MAIN_WITH_SETUP(melvo_qml, Setup)

#include "qml_test.moc"
