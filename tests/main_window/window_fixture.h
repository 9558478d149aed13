#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QQmlProperty>
#include <QStringList>
#include <QTest>

#include "app/main_window/main_window.h"
#include "support/window_probe.h"

namespace melvo::test {

// A picture told apart from others by its width.
inline QImage filled(int width, QColor colour) {
  QImage image(width, 4, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// A main window made by the shell's facade, with a log of the callbacks
// it raised ("open_view(Canciones)").
class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = app::MainWindow::create();
    ASSERT_TRUE(created) << created.message();
    main = std::move(*created);
  }

  void show() {
    main->window()->show();
    main->window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main->window()));
  }

  void record(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      std::string callback = name;
      ASSERT_TRUE(qml(*main).connect(name, [this, callback](const QVariantList& args) {
        QStringList texts;
        for (const QVariant& arg : args) texts.append(arg.toString());
        raised.push_back(callback + "(" + texts.join(QLatin1Char(',')).toStdString() + ")");
      }));
    }
  }

  // Writes a property of one of the window's globals.
  void set_global(const char* global, const char* property, const QVariant& value) {
    QObject* object = qml(*main).global(global);
    ASSERT_NE(object, nullptr) << global;
    ASSERT_TRUE(QQmlProperty(object, QString::fromLatin1(property), main->engine()).write(value)) << property;
  }

  QVariant global_value(const char* global, const char* property) {
    QObject* object = qml(*main).global(global);
    return object ? QQmlProperty(object, QString::fromLatin1(property), main->engine()).read() : QVariant();
  }

  std::unique_ptr<app::MainWindow> main;
  std::vector<std::string> raised;
};

}  // namespace melvo::test
