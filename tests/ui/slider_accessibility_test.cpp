// What a screen reader finds in the two sliders of the compact player and
// the focus mode, and what its set-value, increment and decrement reach:
// the same checked path as the pointer, ending in the commit callback.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QQuickItem>

#include "engine_fixture.h"
#include "support/item_tree.h"

namespace melvo::ui {
namespace {

using test::find_item;
using test::UiEngine;

// What a screen reader reads and sets of the slider part `part` of an item
// made from QML.
QAccessibleValueInterface* slider_value(QObject* object, const char* part) {
  auto* root = qobject_cast<QQuickItem*>(object);
  QQuickItem* item = root == nullptr ? nullptr : find_item(root, QString::fromLatin1(part));
  QAccessibleInterface* shown = item == nullptr ? nullptr : QAccessible::queryAccessibleInterface(item);
  return shown == nullptr ? nullptr : shown->valueInterface();
}

// The value, minimum, maximum and step a screen reader reads.
void expect_numbers(QAccessibleValueInterface* value, double current, double minimum, double maximum, double step) {
  EXPECT_EQ(value->currentValue().toDouble(), current);
  EXPECT_EQ(value->minimumValue().toDouble(), minimum);
  EXPECT_EQ(value->maximumValue().toDouble(), maximum);
  EXPECT_EQ(value->minimumStepSize().toDouble(), step);
}

TEST(WaveSliderAccessibility, ReportsItsNumbersAndSetsAValueThroughItsOwnPath) {
  UiEngine ui;
  std::unique_ptr<QObject> object = ui.create(
      "WaveSlider { width: 200; minimum: 10; maximum: 40; step: 5; value: 20\n"
      "  property int changes: 0; property int releases: 0; property real last_release: 0\n"
      "  onChanged: changes++; onReleased: (v) => { releases++; last_release = v } }");
  QObject* slider = object.get();
  QAccessibleValueInterface* value = slider_value(slider, "slider_accessible");
  ASSERT_NE(value, nullptr);
  expect_numbers(value, 20, 10, 40, 5);

  const auto count = [&](const char* name) { return slider->property(name).toInt(); };
  const struct {
    QVariant asked;
    double result;
    int changes;
  } cases[] = {
      {QStringLiteral("32.5"), 32.5, 1},  // a number text
      {QVariant(250.0), 40, 1},           // past the maximum: clamped
      {QStringLiteral("mucho"), 40, 0},   // no number: nothing at all
      {QVariant(-3.0), 10, 1},            // below the minimum: clamped
  };
  int releases = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked.toString().toStdString());
    const int changes_before = count("changes");
    value->setCurrentValue(c.asked);
    EXPECT_EQ(slider->property("value").toDouble(), c.result);
    EXPECT_EQ(count("changes") - changes_before, c.changes);
    const bool number = c.asked.toString() != QLatin1String("mucho");
    releases += number ? 1 : 0;
    ASSERT_EQ(count("releases"), releases);
    if (number) {
      EXPECT_EQ(slider->property("last_release").toDouble(), c.result);
    }
  }
}

TEST(VolumeControlAccessibility, ReportsThePercentAndAsksForASetValue) {
  UiEngine ui;
  std::unique_ptr<QObject> object = ui.create(
      "VolumeControl { width: 102; height: 37; volume: 0.5\n"
      "  property int asks: 0; property real asked: -1; property int commits: 0\n"
      "  onVolume_changed: (v) => { asks++; asked = v }; onVolume_committed: commits++ }");
  QObject* control = object.get();
  QAccessibleValueInterface* value = slider_value(control, "volume_slider");
  ASSERT_NE(value, nullptr);
  expect_numbers(value, 50, 0, 100, 5);

  const auto count = [&](const char* name) { return control->property(name).toInt(); };
  value->setCurrentValue(QStringLiteral("42.4"));
  ASSERT_EQ(count("asks"), 1);
  EXPECT_DOUBLE_EQ(control->property("asked").toDouble(), 0.42);
  EXPECT_EQ(count("commits"), 1);
  // The control waits for the embedder: the volume it shows stays.
  EXPECT_EQ(value->currentValue().toDouble(), 50);
  value->setCurrentValue(QStringLiteral("mucho"));
  EXPECT_EQ(count("asks"), 1);
  EXPECT_EQ(count("commits"), 1);
}

}  // namespace
}  // namespace melvo::ui
