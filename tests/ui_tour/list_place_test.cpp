// The library lists over a generated library longer than one page, in one
// music folder: the place the user left the song list at (the first row on
// screen and the selected row) comes back from every other view, whichever
// page replaced the list meanwhile; the folder list pages by its own rows.
#include <cmath>
#include <string>
#include <vector>

#include "app/catalog/view.h"
#include "app/config_dir.h"
#include "library_fixture.h"
#include "ui_tour/tour_fixture.h"

namespace melvo::test {
namespace {

class ListPlace : public UiTour {
 protected:
  void SetUp() override {
    const fs::path file = *settings::config_dir() / "library.sqlite3";
    fs::create_directories(file.parent_path());
    write_scanned_library(file, 310);
    start_program({});
  }

  // The list line of the first row wholly on screen, -1 for none.
  int first_row() const {
    const std::vector<QQuickItem*> shown = rows();
    return shown.empty() ? -1 : shown.front()->property("index").toInt();
  }

  // The song row of that list position (folder headings have none).
  QQuickItem* row_at(int position) const {
    for (QQuickItem* row : rows()) {
      if (row->property("position").toInt() == position) return row;
    }
    return nullptr;
  }

  // Drags the list's scroll bar down by its thumb until the first row on
  // screen is at least `line`.
  void drag_scroll_bar_to(int line) {
    QQuickItem* thumb = item_named(list_page(), QStringLiteral("thumb"));
    ASSERT_NE(thumb, nullptr);
    QPoint at = thumb->mapToScene(QPointF(thumb->width() / 2, thumb->height() / 2)).toPoint();
    QTest::mousePress(window(), Qt::LeftButton, {}, at);
    for (int step = 0; step < 400 && first_row() < line; ++step) {
      at.ry() += 1;
      QTest::mouseMove(window(), at);
    }
    QTest::mouseRelease(window(), Qt::LeftButton, {}, at);
  }

  void show_view(const char* view) {
    if (std::string_view(view) != "Ajustes") return open_view(view);
    ASSERT_TRUE(main->raise(mw::open_view, catalog::ViewKey::Settings));
    ASSERT_TRUE(wait_until([&] { return item_named(window()->contentItem(), QStringLiteral("settings_screen")); }));
  }
};

TEST_F(ListPlace, TheSongListComesBackScrolledAndSelectedFromEveryView) {
  open_view("Canciones");
  ASSERT_TRUE(wait_until([&] { return first_row() == 0; }));
  // Scrolled down until the song at 84 is well inside the list.
  drag_scroll_bar_to(88);
  if (HasFatalFailure()) return;
  ASSERT_GE(first_row(), 88);
  QQuickItem* row = row_at(84);
  ASSERT_NE(row, nullptr) << "first row " << first_row();
  click(row);
  ASSERT_TRUE(wait_until([&] { return qml(*main).get("current_row").toInt() == 84; }));
  const int top = first_row();
  const double scroll = qml(*main).get("list_scroll").toDouble();
  ASSERT_TRUE(row->property("selected").toBool());

  for (const char* away : {"Mi música", "Favoritos", "Ajustes", "Álbumes", "Carpetas", "Recientes", "Mi música"}) {
    SCOPED_TRACE(away);
    show_view(away);
    if (HasFatalFailure()) return;
    open_view("Canciones");
    if (HasFatalFailure()) return;
    // The restore comes with the list's page; the rows after it.
    wait_until([&] { return first_row() == top && row_at(84) && row_at(84)->property("selected").toBool(); }, 3000);
    EXPECT_EQ(first_row(), top);
    // Kept as a 32-bit pattern, and the list lays its rows on whole pixels.
    EXPECT_NEAR(qml(*main).get("list_scroll").toDouble(), scroll, 1.0);
    EXPECT_EQ(qml(*main).get("current_row").toInt(), 84);
    QQuickItem* selected = row_at(84);
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected->property("selected").toBool());
  }
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// The interface size changed by its keys, up, further up, down and back to
// 100 %: the song list keeps its first row on screen and its selection,
// the selected song still in view, as after a trip to another view.
TEST_F(ListPlace, AnInterfaceSizeChangeKeepsTheSongListsPlaceAndSelection) {
  open_view("Canciones");
  ASSERT_TRUE(wait_until([&] { return first_row() == 0; }));
  drag_scroll_bar_to(88);
  if (HasFatalFailure()) return;
  // A song a few rows below the top.
  const std::vector<QQuickItem*> shown = rows();
  ASSERT_GT(shown.size(), 4u);
  const int song = shown[4]->property("position").toInt();
  click(shown[4]);
  ASSERT_TRUE(wait_until([&] { return qml(*main).get("current_row").toInt() == song; }));
  const int top = first_row();
  QObject* theme = main->global(mw::Theme);

  const struct {
    Qt::Key key;
    int in_effect;
  } steps[] = {{Qt::Key_Plus, 105}, {Qt::Key_Plus, 110}, {Qt::Key_Minus, 105}, {Qt::Key_0, 100}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.in_effect);
    QTest::keyClick(window(), step.key, Qt::ControlModifier);
    ASSERT_TRUE(wait_until([&] { return theme->property("effective_scale_percent").toInt() == step.in_effect; }));
    // The rows are laid out anew at the new size (49 px at 100 %), each
    // where the one above it ends.
    ASSERT_TRUE(wait_until([&] {
      const std::vector<QQuickItem*> now = rows();
      const double height = 49 * step.in_effect / 100.0;
      return now.size() > 1 && std::abs(now[0]->height() - height) < 0.01 &&
             std::abs(now[1]->y() - now[0]->y() - height) < 0.01;
    })) << "the rows were not laid out at "
        << step.in_effect << " %";
    EXPECT_EQ(first_row(), top);
    EXPECT_EQ(qml(*main).get("current_row").toInt(), song);
    QQuickItem* selected = row_at(song);
    ASSERT_NE(selected, nullptr) << "the selected song is out of view";
    EXPECT_TRUE(selected->property("selected").toBool());
  }
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

// Carpetas' top level lists the one music folder while the catalog's song
// listing behind it runs past a page: its bar counts the folder and offers
// no pages to turn.
TEST_F(ListPlace, TheFolderListsBarFollowsTheFoldersNotTheSongsBehindThem) {
  open_view("Carpetas");
  ASSERT_GT(ctx.catalog->state().list_row_count, 40);
  QQuickItem* pager = item_named(window()->contentItem(), QStringLiteral("pager"));
  ASSERT_NE(pager, nullptr);
  QQuickItem* status = item_named(pager, QStringLiteral("status"));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->property("text").toString(), QStringLiteral("1 carpeta"));
  EXPECT_EQ(item_named(pager, QStringLiteral("navigation")), nullptr);
  EXPECT_EQ(item_named(pager, QStringLiteral("next_page")), nullptr);
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

}  // namespace
}  // namespace melvo::test
