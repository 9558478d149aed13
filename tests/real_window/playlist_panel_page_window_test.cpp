// The "Mis PlayList" panel of the real program, on its second page, is left
// for the home page and opened again the ways a user does: the sidebar, the
// view keys and the home page's PlayList card. Each return shows the first
// page, as a panel made anew asks for it.
#include <string>

#include <gtest/gtest.h>

#include "real_window/real_window_fixture.h"

namespace melvo::test {
namespace {

// In a 1500 x 800 window at 100 %, wide enough for the panel beside the
// queue's: the panel's rows, the place of its second row (empty on a second
// page of one playlist), its "Siguiente" button, the home page's PlayList
// card, and a place to rest the pointer where nothing lights up under it.
constexpr QRect kPanelRows{258, 160, 215, 540};
constexpr QRect kSecondRow{268, 232, 195, 40};
constexpr QPoint kNextPage{365, 717};
constexpr QPoint kHomePlaylistsCard{1013, 300};
constexpr QRect kHomePlaylistsCardArea{973, 260, 80, 80};
constexpr QPoint kRest{800, 600};
constexpr QPoint kHomeEntry{kSidebarEntryX, kFirstSidebarEntryY};
constexpr QPoint kPlaylistsEntry{kSidebarEntryX, kFirstSidebarEntryY + 5 * kSidebarEntryPitch};

class PlaylistPanelPage : public RealWindow {
 protected:
  PlaylistPanelPage() : RealWindow({1600, 900}) {}

  void SetUp() override {
    RealWindow::SetUp();
    prefs.window_width = 1500;
    prefs.window_height = 800;
    prefs.language = settings::LanguageChoice::es;
  }

  // The panel's rows once they are drawn and at rest, the pointer away.
  QImage rows_at_rest(const std::function<bool(const QImage&)>& wanted) {
    pointer_move(at(kRest));
    return stood_still(kPanelRows, 5, wanted);
  }
  bool second_row_empty(const QImage& rows) const {
    return one_colour(rows.copy(kSecondRow.translated(-kPanelRows.topLeft())));
  }
};

TEST_F(PlaylistPanelPage, ComesBackOnItsFirstPageFromTheHomePageByTheSidebarTheKeysAndTheCard) {
  // Thirteen playlists: a second page of one.
  fs::create_directories(library_file().parent_path());
  {
    auto library = app::connect_library_db(library_file());
    ASSERT_TRUE(library.is_ok());
    for (int i = 1; i <= 13; ++i)
      ASSERT_TRUE(library->db.exec("INSERT INTO playlists(name) VALUES('Lista " + std::to_string(100 + i) + "')"));
  }
  start();
  pointer_click(at(kPlaylistsEntry));
  const QImage first_page = rows_at_rest([&](const QImage& rows) { return !second_row_empty(rows); });
  ASSERT_FALSE(first_page.isNull()) << "the panel never showed its first page";

  const struct {
    const char* what;
    std::function<void()> leave;
    std::function<void()> come_back;
  } walks[] = {
      {"the sidebar", [&] { pointer_click(at(kHomeEntry)); }, [&] { pointer_click(at(kPlaylistsEntry)); }},
      {"the view keys", [] { keyboard_key(QStringLiteral("ctrl+1")); }, [] { keyboard_key(QStringLiteral("ctrl+7")); }},
      {"the home page's card", [&] { pointer_click(at(kHomeEntry)); },
       [&] {
         // The card is drawn before it is clicked.
         ASSERT_TRUE(eventually([&] { return !one_colour(screen(kHomePlaylistsCardArea)); }));
         pointer_click(at(kHomePlaylistsCard));
       }},
  };
  for (const auto& walk : walks) {
    SCOPED_TRACE(walk.what);
    pointer_click(at(kNextPage));
    const QImage second_page = rows_at_rest([&](const QImage& rows) {
      return second_row_empty(rows) && changed_pixels(first_page, rows, rows.rect()) >= 20;
    });
    ASSERT_FALSE(second_page.isNull()) << "Siguiente did not show the second page";
    walk.leave();
    ASSERT_TRUE(drawn_differently(second_page, kPanelRows)) << "the home page did not open";
    walk.come_back();
    EXPECT_FALSE(
        rows_at_rest([&](const QImage& rows) { return changed_pixels(first_page, rows, rows.rect()) == 0; }).isNull())
        << "the panel came back on another page than the first";
  }
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

}  // namespace
}  // namespace melvo::test
