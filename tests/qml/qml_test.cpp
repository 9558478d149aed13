#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "globals/image_providers.h"

Q_IMPORT_QML_PLUGIN(MelvoPlugin)

class Setup : public QObject {
  Q_OBJECT
 public slots:
  void applicationAvailable() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/"));
    melvo::ui::install_image_providers(engine);
  }
};

QUICK_TEST_MAIN_WITH_SETUP(melvo_qml, Setup)

#include "qml_test.moc"
