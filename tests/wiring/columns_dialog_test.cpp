// The columns dialog of the song list, driven by pointer clicks in the real
// main window, against the real column handler and preference file.
#include <QQuickItem>
#include <QQuickWindow>

#include "wiring_fixture.h"

namespace melvo::test {
namespace {

QQuickItem* descendant(QQuickItem* root, const QString& name) {
  if (root == nullptr) return nullptr;
  for (QQuickItem* child : root->childItems()) {
    if (child->objectName() == name) return child;
    if (QQuickItem* found = descendant(child, name)) return found;
  }
  return nullptr;
}

// The rows of the dialog's list, in list order.
std::vector<QQuickItem*> dialog_rows(QQuickItem* content) {
  std::vector<QQuickItem*> rows;
  QQuickItem* list = descendant(content, QStringLiteral("column_list"));
  if (list == nullptr) return rows;
  std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    for (QQuickItem* child : item->childItems()) {
      if (descendant(child, QStringLiteral("toggle_box")) != nullptr && child->property("column").isValid() &&
          child->property("can_move_up").isValid())
        rows.push_back(child);
      else
        walk(child);
    }
  };
  walk(list);
  std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
  return rows;
}

class ColumnsDialogWiring : public WiringFixture {
 protected:
  void SetUp() override {
    WiringFixture::SetUp();
    open_library();
    open_catalog();
    register_all();
    show();
  }

  void click(QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(main->window(), Qt::LeftButton, {}, centre.toPoint());
  }

  QStringList titles(const QVariant& list) {
    QStringList out;
    for (const QVariant& c : list.toList()) {
      const QVariantMap m = c.toMap();
      out << m.value("title").toString() + (m.value("visible").toBool() ? "" : "-");
    }
    return out;
  }

  QQuickItem* find(const char* name) { return main->window()->findChild<QQuickItem*>(QString::fromLatin1(name)); }
};

TEST_F(ColumnsDialogWiring, DialogActionsChangeTheSongTableAndTheSavedChoice) {
  ASSERT_TRUE(main->raise(mw::open_view, catalog::ViewKey::Songs));
  // The songs view shows its "Columnas" button only while it lists songs;
  // no event pump hands the catalog's pages over here.
  main->set(mw::list_row_count, 1);
  QQuickItem* button = nullptr;
  ASSERT_TRUE(wait_until([&] {
    button = find("columns_button");
    return button != nullptr && button->isVisible();
  })) << "the songs view shows the Columnas button";
  QQuickItem* content_host = find("content_host");
  ASSERT_NE(content_host, nullptr);
  const auto table = [&] { return titles(content_host->property("table_columns")); };
  ASSERT_EQ(table().first(), QStringLiteral("Número"));

  click(button);
  QObject* dialog = button->property("open_dialog").value<QObject*>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(wait_until([&] { return dialog->property("opened").toBool(); }));
  auto* content = dialog->property("contentItem").value<QQuickItem*>();
  std::vector<QQuickItem*> rows = dialog_rows(content);
  ASSERT_EQ(rows.size(), 12u);

  // Hiding the first column: the table, the dialog's row and the file agree.
  click(descendant(rows[0], QStringLiteral("toggle_box")));
  EXPECT_EQ(table().first(), QStringLiteral("Número-"));
  EXPECT_EQ(descendant(rows[0], QStringLiteral("check_box"))->property("state_value").toInt(), 0);
  auto saved = saved_preferences();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->catalog_columns, "12,1,2,3,4,5,6,7,8,9,22,23");
  EXPECT_TRUE(saved->catalog_compact_columns.empty()) << "the compact set is left alone";

  // Moving it down by its button, then resetting; the dialog stays open.
  click(descendant(rows[0], QStringLiteral("move_down")));
  EXPECT_EQ(table().mid(0, 2), (QStringList{"Carátula", "Número-"}));
  EXPECT_EQ(saved_preferences()->catalog_columns, "1,12,2,3,4,5,6,7,8,9,22,23");
  click(descendant(content, QStringLiteral("reset_button")));
  EXPECT_EQ(table().first(), QStringLiteral("Número"));
  EXPECT_EQ(saved_preferences()->catalog_columns, "0,1,2,3,4,5,6,7,8,9,22,23");
  EXPECT_TRUE(dialog->property("opened").toBool());
  EXPECT_EQ(descendant(rows[0], QStringLiteral("check_box"))->property("state_value").toInt(), 2);
}

}  // namespace
}  // namespace melvo::test
