// The controls keep the Basic style's look whatever the desktop asks for.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace melvo::ui {
namespace {

// The program sets no style at run time: its files import the Basic
// style's module itself. A file importing the style-choosing module
// would take the platform's default or the style a desktop names in
// QT_QUICK_CONTROLS_STYLE, and its controls would look unlike the rest.
TEST(ControlsStyle, EveryFileThatUsesTheControlsImportsTheBasicStyle) {
  const QRegularExpression choosing(
      QStringLiteral(R"(^\s*import\s+QtQuick\.Controls(\s+[\d.]+)?(\s+as\s+\w+)?\s*;?\s*$)"),
      QRegularExpression::MultilineOption);
  int files = 0;
  for (QDirIterator it(QStringLiteral(":/Melvo"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
       it.hasNext();) {
    QFile file(it.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    ++files;
    EXPECT_FALSE(choosing.match(QString::fromUtf8(file.readAll())).hasMatch()) << file.fileName().toStdString();
  }
  ASSERT_GT(files, 100);  // the module's files were found at all
}

}  // namespace
}  // namespace melvo::ui
