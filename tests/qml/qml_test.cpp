#include <QtQml/qqmlextensionplugin.h>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

#include "globals/image_providers.h"
#include "globals/label_translator.h"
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
};

class Setup : public QObject {
  Q_OBJECT
 public slots:
  void applicationAvailable() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/"));
    melvo::ui::install_image_providers(engine);
    language_.engine = engine;
    engine->rootContext()->setContextProperty(QStringLiteral("test_language"), &language_);
  }

 private:
  TestLanguage language_;
};

QUICK_TEST_MAIN_WITH_SETUP(melvo_qml, Setup)

#include "qml_test.moc"
