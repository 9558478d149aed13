// QML's qsTr() and C++'s tr() must read one table: switching the language
// retranslates live bindings, and switching back restores the Spanish text.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace melvo::locale
