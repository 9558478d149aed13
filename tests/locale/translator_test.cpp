// QML's qsTr() and C++'s tr() must read one table: switching the language
// retranslates live bindings, and switching back restores the Spanish text.
#include <gtest/gtest.h>

#include <string_view>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>

#include "locale/language.h"
#include "locale/translation_table.h"

namespace melvo::locale {
namespace {

TEST(TableTranslator, QmlAndCppShareTheTableAndFollowLanguageSwitches) {
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(
      "import QtQuick\nItem { property string label: qsTr(\"Ajustes\")\n"
      "property string unknown: qsTr(\"Texto sin traducción\") }",
      QUrl());
  std::unique_ptr<QObject> object(component.create());
  ASSERT_TRUE(object) << component.errorString().toStdString();
  EXPECT_EQ(object->property("label").toString(), QStringLiteral("Ajustes"));

  ASSERT_TRUE(apply_language(LanguagePreference::English));
  engine.retranslate();
  EXPECT_EQ(object->property("label").toString(), QStringLiteral("Settings"));
  EXPECT_EQ(object->property("unknown").toString(), QStringLiteral("Texto sin traducción"));
  EXPECT_EQ(tr("Ajustes"), "Settings");
  EXPECT_EQ(active_language(), Language::English);

  ASSERT_TRUE(apply_language(LanguagePreference::Spanish));
  engine.retranslate();
  EXPECT_EQ(object->property("label").toString(), QStringLiteral("Ajustes"));
  EXPECT_EQ(tr("Ajustes"), "Ajustes");
}

// The English that the windows' own descriptions give beside their Spanish
// texts, as the windows (through the installed catalogue) and hand-written
// code (through the lookup) both show it. Spaces at either end, placeholders
// and typographic signs are part of the texts.
TEST(TableTranslator, ShowsTheEnglishGivenForEachText) {
  struct Pair {
    const char* spanish;
    std::string_view english;
  };
  const Pair pairs[] = {
      {" carpetas seleccionadas · ", " folders selected · "},
      {" canciones · PlayList local", " songs · local playlist"},
      {"Activar modo concentración", "Enter focus mode"},
      {"Posición de la canción", "Track position"},
      {"Escuchado recientemente", "Recently played"},
      {"Restaurar atajos", "Reset shortcuts"},
      {"No se pudo descargar", "Download failed"},
      {"Tus selecciones", "Your selections"},
      {"Selecciona y reordena la información", "Choose and reorder the columns"},
      {"Ubicación en pantalla", "Screen position"},
      {"Buscar en PlayList…", "Search playlist…"},
      {"Volver a carpeta anterior", "Back to parent folder"},
      {"¿Quitar todas las canciones pendientes?", "Remove all queued songs?"},
      {"Licencias de los componentes principales de Melvo.", "Licenses for Melvo’s main components."},
      {"No se pudo cambiar el inicio con el sistema", "Could not change the startup setting"},
      {"Biblioteca actualizada: {} cambio(s)", "Library updated: {} changes"},
  };
  ASSERT_TRUE(apply_language(LanguagePreference::English));
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.spanish);
    EXPECT_EQ(QCoreApplication::translate("", pair.spanish).toStdString(), pair.english);
    EXPECT_EQ(tr(pair.spanish), pair.english);
  }
  ASSERT_TRUE(apply_language(LanguagePreference::Spanish));
  EXPECT_EQ(QCoreApplication::translate("", pairs[0].spanish).toStdString(), pairs[0].spanish);
}

}  // namespace
}  // namespace melvo::locale
