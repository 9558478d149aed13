// View navigation with remembered list positions, paging and the song-list keys.
#include <QQmlContext>
#include <QQmlExpression>

#include "app/settings/settings_fixtures.h"
#include "app/wiring/navigation.h"
#include "wiring_fixture.h"

namespace melvo::test {
namespace {

class NavigationWiring : public WiringFixture {
 protected:
  void SetUp() override {
    WiringFixture::SetUp();
    open_library();
    open_catalog();
    register_all();
  }

  navigation::NavigationState& nav() { return *handlers.navigation_state(); }
  catalog::BrowseState& browse() { return ctx.catalog->state(); }

  // A view named by its text, as the tests' tables name them.
  void open(const char* view) {
    const auto key = catalog::view_key(view);
    ASSERT_TRUE(key) << view;
    ASSERT_TRUE(main->raise(mw::open_view, *key));
  }

  // The list as if its page had arrived from `first_row` and the user had
  // scrolled and selected in the window.
  void scroll_to(int first_row, double y, int selected) {
    browse().catalog_busy = false;
    browse().catalog_page_start = first_row;
    main->set(mw::list_scroll, y);
    main->set(mw::current_row, selected);
  }
};

TEST_F(NavigationWiring, ReturningToAListBringsBackItsPosition) {
  open("Canciones");
  EXPECT_EQ(qml(*main).get("current_view").toInt(), catalog::ViewKey::Songs);
  scroll_to(200, 1234.5, 215);
  open("Mi música");
  open("Canciones");

  ASSERT_TRUE(nav().scroll_restore);
  EXPECT_EQ(nav().scroll_restore->first_row, 200);
  EXPECT_FLOAT_EQ(nav().scroll_restore->viewport_y, 1234.5f);
  EXPECT_EQ(nav().scroll_restore->selected_row, 215);
  EXPECT_EQ(qml(*main).get("current_row").toInt(), -1) << "the selection comes back with the page";
  EXPECT_EQ(ctx.catalog->state().current_view, catalog::ViewKey::Songs);
  ASSERT_TRUE(wait_until([&] { return !nav().scroll_restore; })) << "the page arrives";
  EXPECT_DOUBLE_EQ(qml(*main).get("list_scroll").toDouble(), 1234.5);
  EXPECT_EQ(qml(*main).get("current_row").toInt(), 215);
  EXPECT_EQ(ctx.catalog->state().current_row, 215);
  const auto saved = saved_preferences();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->view, "Canciones");
}

// A view whose choice cannot be written is opened all the same; the user
// is told, the event is logged and the stored view stays the old one.
TEST_F(NavigationWiring, AViewThatCannotBeSavedStillOpensAndSaysSo) {
  open("Canciones");
  {
    settings::testing_support::WritesFail guard;
    open("Álbumes");
  }
  EXPECT_EQ(qml(*main).get("current_view").toInt(), catalog::ViewKey::Albums);
  EXPECT_EQ(ctx.catalog->state().current_view, catalog::ViewKey::Albums);
  EXPECT_EQ(qml(*main).get("notice_text").toString().toStdString(), "No se pudo guardar la última vista");
  const auto saved = saved_preferences();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->view, "Canciones");
  EXPECT_EQ(settings::testing_support::count_of(settings::testing_support::error_log(), "preferences_save_failed"), 1);
}

// A view arrives from QML as a number; one outside the views names none.
TEST_F(NavigationWiring, UnknownViewsChangeNothing) {
  open("Canciones");
  for (const char* call : {"open_view(-1)", "open_view(ViewKey.Support + 1)"}) {
    SCOPED_TRACE(call);
    QQmlExpression expression(qmlContext(main->window()), main->window(), QString::fromLatin1(call));
    expression.evaluate();
    ASSERT_FALSE(expression.hasError()) << expression.error().toString().toStdString();
    EXPECT_EQ(qml(*main).get("current_view").toInt(), catalog::ViewKey::Songs);
    EXPECT_EQ(ctx.catalog->state().current_view, catalog::ViewKey::Songs);
    const auto saved = saved_preferences();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->view, "Canciones");
  }
}

TEST_F(NavigationWiring, AnotherSearchTextStartsAtTheTopAndReplacesTheOldPosition) {
  open("Canciones");
  scroll_to(200, 800, 215);
  open("Mi música");
  main->set(mw::library_search_text, QStringLiteral("lluvia"));
  open("Canciones");
  ASSERT_TRUE(nav().scroll_restore);
  EXPECT_EQ(nav().scroll_restore->first_row, 0);
  EXPECT_EQ(nav().scroll_restore->selected_row, -1);

  scroll_to(40, 90, 41);
  open("Ajustes");
  int entries = 0;
  for (const auto& [key, value] : nav().view_states) {
    if (key.view != catalog::ViewKey::Songs) continue;
    ++entries;
    EXPECT_EQ(key.search, "lluvia");
    EXPECT_EQ(value.first_row, 40);
  }
  EXPECT_EQ(entries, 1);
}

TEST_F(NavigationWiring, NothingIsRememberedWhileLoadingOrInsideACollection) {
  open("Canciones");
  scroll_to(200, 800, 215);
  browse().catalog_busy = true;
  open("Favoritos");
  scroll_to(120, 50, 130);
  browse().catalog_filter_kind = catalog::FilterKind::Albums;
  open("Recientes");
  EXPECT_TRUE(nav().view_states.empty());
}

TEST_F(NavigationWiring, SelectedRowKeysReachTheSongCallbacks) {
  // The keys come from the catalog's page.
  ctx.catalog->state().lists.page_row_numbers = {-1, 10, 11};
  // An id past 32 bits arrives whole, not narrowed or rounded.
  ctx.catalog->state().lists.page_song_keys = {0, 5, 5'000'000'006};
  record({"play_song", "remove_from_library", "enqueue_song"});
  main->set(mw::current_row, 11);
  main->raise(mw::play_current_row);
  main->raise(mw::remove_current_row);
  main->raise(mw::enqueue_current_row);
  main->set(mw::current_row, 30);  // off the page
  main->raise(mw::play_current_row);
  main->set(mw::current_row, -1);
  main->raise(mw::remove_current_row);
  EXPECT_EQ(raised, (std::vector<std::string>{"play_song(5000000006)", "remove_from_library(5000000006)",
                                              "enqueue_song(5000000006)"}));
}

// A click selects a row in the window itself (the list writes the window's
// current row); the keys then act on that row, not on the last row the
// shell selected.
TEST_F(NavigationWiring, TheRowTheUserClickedIsTheRowTheKeysActOn) {
  ctx.catalog->state().lists.page_row_numbers = {-1, 10, 11, 12};
  ctx.catalog->state().lists.page_song_keys = {0, 5, 5'000'000'006, 7};
  main->set(mw::current_row, 12);  // the shell's last selection
  record({"play_song", "remove_from_library", "enqueue_song"});
  const WindowProbe window = qml(*main);
  ASSERT_TRUE(window.set("current_row", 11));
  main->raise(mw::play_current_row);
  ASSERT_TRUE(window.set("current_row", 10));
  main->raise(mw::enqueue_current_row);
  ASSERT_TRUE(window.set("current_row", 12));
  main->raise(mw::remove_current_row);
  EXPECT_EQ(raised, (std::vector<std::string>{"play_song(5000000006)", "enqueue_song(5)", "remove_from_library(7)"}));
}

// Leaving a list remembers the row the user clicked.
TEST_F(NavigationWiring, LeavingAListRemembersTheRowTheUserClicked) {
  open("Canciones");
  scroll_to(200, 1234.5, 215);
  ASSERT_TRUE(qml(*main).set("current_row", 217));
  open("Mi música");
  open("Canciones");
  ASSERT_TRUE(nav().scroll_restore);
  EXPECT_EQ(nav().scroll_restore->selected_row, 217);
}

TEST_F(NavigationWiring, GroupKeysFoldOnlyWhatChanges) {
  browse().current_view = catalog::ViewKey::Songs;
  catalog::PageLists& page = ctx.catalog->state().lists;
  page.page_row_kinds = {catalog::RowKind::FolderGroup, catalog::RowKind::Track, catalog::RowKind::FolderGroup,
                         catalog::RowKind::Track};
  page.page_row_numbers = {-1, 0, -1, 1};
  page.page_group_keys = {"/a", "/a", "/b", "/b"};
  page.page_group_numbers = {1, -1, 3, -1};
  record({"set_group_expanded"});
  struct Case {
    int selected;
    std::vector<std::string> folded;
    bool expand;
    const char* expected;  // "" for no call
  };
  const Case cases[] = {
      {1, {"/b"}, true, "set_group_expanded(/b,3)"},  // the selected song's group
      {1, {}, true, ""},                              // already unfolded
      {1, {}, false, "set_group_expanded(/b,3)"},
      {-1, {}, false, "set_group_expanded(/a,1)"},  // no selection: the first group
      {-1, {"/a"}, false, ""},
  };
  for (const Case& c : cases) {
    raised.clear();
    main->set(mw::current_row, c.selected);
    browse().folded_groups = c.folded;
    main->raise(mw::toggle_current_group, c.expand);
    const std::vector<std::string> expected =
        std::string(c.expected).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected};
    EXPECT_EQ(raised, expected) << c.selected << " " << c.expand;
  }
  browse().current_view = catalog::ViewKey::Favorites;
  raised.clear();
  main->raise(mw::toggle_current_group, false);
  EXPECT_TRUE(raised.empty());
}

// What navigation decides comes from the catalog's own state: the same
// members written to the window by anyone else (here, as the opposite of
// every one) change no decision.
TEST_F(NavigationWiring, WindowWritesOfTheCatalogsMembersDoNotChangeWhatItDecides) {
  open("Canciones");
  catalog::BrowseState& b = browse();
  b.catalog_busy = false;
  b.catalog_folder_tree = true;
  b.catalog_page_start = 200;
  b.page_row_count = 40;
  b.list_row_count = 400;
  b.folded_groups = {"/c"};
  b.expanded_group_key = "/b";
  b.lists.page_row_kinds = {catalog::RowKind::FolderGroup, catalog::RowKind::Track, catalog::RowKind::FolderGroup,
                            catalog::RowKind::Track};
  b.lists.page_row_numbers = {-1, 200, -1, 201};
  b.lists.page_group_keys = {"/a", "/a", "/b", "/b"};
  b.lists.page_group_numbers = {1, -1, 3, -1};
  const auto overwrite_window = [&] {
    main->set(mw::current_view, catalog::ViewKey::Favorites);
    main->set(mw::catalog_busy, true);
    main->set(mw::catalog_filter_kind, catalog::FilterKind::Albums);
    main->set(mw::catalog_folder_tree, false);
    main->set(mw::catalog_page_start, 0);
    main->set(mw::page_row_count, 0);
    main->set(mw::list_row_count, 0);
    main->set(mw::folded_groups, QStringList{"/a", "/b"});
    main->set(mw::expanded_group_key, QStringLiteral("/a"));
  };
  overwrite_window();
  // The user's own scroll and selection, after the window's list followed
  // its view.
  main->set(mw::list_scroll, 640.0);
  main->set(mw::current_row, -1);

  // No selection: the group last unfolded, which the catalog holds unfolded.
  record({"set_group_expanded"});
  main->raise(mw::toggle_current_group, false);
  EXPECT_EQ(raised, (std::vector<std::string>{"set_group_expanded(/b,3)"}));

  open("Mi música");
  const navigation::ViewStateKey songs{catalog::ViewKey::Songs, "", "title-asc", true};
  EXPECT_EQ(nav().view_states, (std::map<navigation::ViewStateKey, navigation::ViewState>{{songs, {200, 640, -1}}}));

  // Back on the list: its page is on its way, so the position waits for it
  // even when the window's copy says the catalog is idle.
  open("Canciones");
  ASSERT_TRUE(nav().scroll_restore);
  ASSERT_TRUE(browse().catalog_busy);
  main->set(mw::catalog_busy, false);
  EXPECT_TRUE(nav().scroll_restore) << "restored before the page arrived";
  EXPECT_EQ(qml(*main).get("current_row").toInt(), -1);
  ASSERT_TRUE(wait_until([&] { return !nav().scroll_restore; })) << "the page arrives";
  EXPECT_DOUBLE_EQ(qml(*main).get("list_scroll").toDouble(), 640);
  EXPECT_DOUBLE_EQ(browse().list_scroll, 640);
}

// The folder grouping the user picks goes to the catalog and the saved
// preferences; the window's copy of it is not read back.
TEST_F(NavigationWiring, TheFolderTreeChoiceReachesTheCatalogAndThePreferences) {
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    ASSERT_TRUE(main->raise(mw::set_catalog_folder_tree, shown));
    EXPECT_EQ(browse().catalog_folder_tree, shown);
    const auto saved = saved_preferences();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->catalog_folder_tree, shown);
    main->set(mw::catalog_folder_tree, !shown);
    EXPECT_EQ(browse().catalog_folder_tree, shown);
  }
}

// The home page's total is the library's song count beside its few rows:
// it has no page before or after the one it shows.
TEST(PageWiring, PagesMoveByFortyRowsWithinTheList) {
  namespace ViewKey = catalog::ViewKey;
  struct Case {
    ViewKey::Key view;
    int first, shown, total;
    bool busy;
    int direction;
    std::optional<std::int64_t> requested;
  };
  const Case cases[] = {
      {ViewKey::Songs, 0, 40, 200, false, 1, 40},
      {ViewKey::Songs, 80, 40, 200, false, 1, 120},
      {ViewKey::Songs, 160, 40, 200, false, 1, std::nullopt},
      {ViewKey::Songs, 80, 40, 200, false, -1, 40},
      {ViewKey::Songs, 30, 40, 200, false, -1, 0},
      {ViewKey::Songs, 0, 40, 200, false, -1, std::nullopt},
      {ViewKey::Songs, 80, 40, 200, true, 1, std::nullopt},
      {ViewKey::Recent, 0, 40, 200, false, 1, 40},
      {ViewKey::Home, 0, 4, 200, false, 1, std::nullopt},
      {ViewKey::Home, 40, 4, 200, false, -1, std::nullopt},
  };
  for (const Case& c : cases) {
    catalog::BrowseState browse;
    browse.current_view = c.view;
    browse.catalog_page_start = c.first;
    browse.page_row_count = c.shown;
    browse.list_row_count = c.total;
    browse.catalog_busy = c.busy;
    std::optional<std::int64_t> requested;
    navigation::change_page(
        browse,
        [&](std::int64_t row) -> std::optional<std::uint64_t> {
          requested = row;
          return 1;
        },
        c.direction);
    EXPECT_EQ(requested, c.requested) << c.view << " " << c.first << " " << c.direction;
  }
}

}  // namespace
}  // namespace melvo::test
