// The full-size queue view: what its opening brings into the process, and
// what a screen reader finds in its rows.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>

#include "engine_fixture.h"
#include "globals/globals_access.h"
#include "globals/state_globals.h"
#include "support/item_tree.h"

namespace melvo::ui {
namespace {

using test::find_item;
using test::UiEngine;

bool mapped(const char* part) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

// The templates' QML module, whose registration alone is a third of a
// frame: only a row's menu, a popup, needs it.
constexpr const char* kTemplatesPlugin = "libqtquicktemplates2plugin";

// Nothing the window shows before the view loads the controls module or
// its style: the view's first opening, a frame the user waits for, would
// load them, with their types and their registration, for its fields and
// its scroll bar alone. Nor does it load the controls' templates until a
// row's menu first opens.
TEST(QueueViewOpening, LoadsNeitherTheControlsModuleNorItsStyle) {
  ASSERT_FALSE(mapped("QuickControls2"));
  ASSERT_FALSE(mapped(kTemplatesPlugin));
  UiEngine ui;
  QList<QueueRowRecord> rows;
  for (int i = 0; i < 30; ++i)
    rows.append({QStringLiteral("Canción %1").arg(i), QStringLiteral("Artista"), QStringLiteral("3:0%1").arg(i % 10),
                 QStringLiteral("/music/%1.mp3").arg(i), i, true});
  global<QueueState>(ui.engine.get())->rows()->replace(rows);
  ASSERT_TRUE(ui.write("QueueState", "has_next_page", true));
  QQuickWindow window;
  window.resize(1100, 720);
  QQmlComponent component(ui.engine.get(), QUrl(QStringLiteral("qrc:/Melvo/queue_view/QueueView.qml")));
  std::unique_ptr<QObject> object(
      component.createWithInitialProperties({{QStringLiteral("width"), 1100}, {QStringLiteral("height"), 720}}));
  auto* view = qobject_cast<QQuickItem*>(object.get());
  ASSERT_NE(view, nullptr) << component.errorString().toStdString();
  view->setParentItem(window.contentItem());
  ASSERT_FALSE(window.grabWindow().isNull());
  // The page's rows, its field and its bar are all there.
  QQuickItem* list = find_item(view, QStringLiteral("queue_row_list"));
  ASSERT_NE(list, nullptr);
  EXPECT_GT(list->property("count").toInt(), 0);
  EXPECT_NE(find_item(view, QStringLiteral("queue_filter_field")), nullptr);
  EXPECT_NE(find_item(view, QStringLiteral("queue_scroll_bar")), nullptr);
  // Nor does the save form's name field.
  ASSERT_TRUE(QMetaObject::invokeMethod(view, "toggle_save_form"));
  ASSERT_FALSE(window.grabWindow().isNull());
  EXPECT_NE(find_item(view, QStringLiteral("playlist_name_field")), nullptr);
  EXPECT_FALSE(mapped("QuickControls2"));
  EXPECT_FALSE(mapped(kTemplatesPlugin));
  // A row's menu brings the templates in at its first opening.
  QQuickItem* actions = find_item(view, QStringLiteral("actions_button"));
  ASSERT_NE(actions, nullptr);
  QQuickItem* row = actions->parentItem();
  ASSERT_TRUE(QMetaObject::invokeMethod(row, "open_menu"));
  auto* menu = row->property("menu").value<QObject*>();
  ASSERT_NE(menu, nullptr);
  ASSERT_FALSE(window.grabWindow().isNull());
  EXPECT_TRUE(menu->property("opened").toBool());
  EXPECT_TRUE(mapped(kTemplatesPlugin));
  EXPECT_FALSE(mapped("QuickControls2"));
}

// What a screen reader finds in a queue view row, read through Qt's own
// accessibility interfaces: each text a static text named by its text, the
// actions button a button named by its tooltip that it can press.
TEST(QueueViewRowAccessibility, EachTextIsAStaticTextNamedByItsTextAndTheActionsAPressableButton) {
  UiEngine ui;
  global<QueueState>(ui.engine.get())
      ->rows()
      ->replace({{QStringLiteral("Alba"), QStringLiteral("Ana"), QStringLiteral("1:01"), QStringLiteral("/m/a.mp3"), 30,
                  true}});
  std::unique_ptr<QObject> object = ui.create("QueueViewRow { index: 0; width: 694 }");
  auto* row = qobject_cast<QQuickItem*>(object.get());
  ASSERT_NE(row, nullptr);
  const struct {
    const char* part;
    QAccessible::Role role;
    const char* name;
  } parts[] = {
      {"position_text", QAccessible::StaticText, "31"},     {"title_text", QAccessible::StaticText, "Alba"},
      {"artist_text", QAccessible::StaticText, "Ana"},      {"duration_text", QAccessible::StaticText, "1:01"},
      {"actions_face_label", QAccessible::StaticText, "⋯"}, {"actions_button", QAccessible::Button, "Acciones de Alba"},
  };
  for (const auto& p : parts) {
    SCOPED_TRACE(p.part);
    QQuickItem* item = find_item(row, QString::fromLatin1(p.part));
    ASSERT_NE(item, nullptr);
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(item);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->role(), p.role);
    EXPECT_EQ(shown->text(QAccessible::Name).toStdString(), p.name);
  }
  QAccessibleInterface* button =
      QAccessible::queryAccessibleInterface(find_item(row, QStringLiteral("actions_button")));
  ASSERT_NE(button->actionInterface(), nullptr);
  EXPECT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

}  // namespace
}  // namespace melvo::ui
