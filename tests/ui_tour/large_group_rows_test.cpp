// The rows a group or playlist page shows on a large generated library
// whose song files do not exist: on a big library the first page of a big
// group comes after the window has drawn the open collection once (the
// list still holding the rows of the list it came from); the test draws
// that frame itself before the page can arrive. From then on every row on
// screen must be the query's row of its place, never one of the list left.
#include <functional>
#include <string>
#include <vector>

#include "app/catalog/execute.h"
#include "app/catalog/view.h"
#include "app/config_dir.h"
#include "library_fixture.h"
#include "ui_tour/tour_fixture.h"

namespace melvo::test {
namespace {

class LargeGroupRows : public UiTour {
 protected:
  void SetUp() override {
    const fs::path file = *settings::config_dir() / "library.sqlite3";
    fs::create_directories(file.parent_path());
    write_scanned_library(file, 10'000);
    start_program({});
  }

  bool grid_shown() const { return !cards().empty(); }

  // Shows the albums, artists or genres as cards or as a list.
  void show_grid(bool grid) {
    if (grid_shown() == grid) return;
    QQuickItem* toggle = item_named(window()->contentItem(), QStringLiteral("slot_8"));
    ASSERT_NE(toggle, nullptr);
    click(toggle);
    ASSERT_TRUE(wait_until([&] { return grid_shown() == grid && (grid || !rows().empty()); }));
  }

  // The key the open list's entry of that name opens its collection with.
  std::string key_of(const std::string& title) const {
    const auto& lists = ctx.catalog->state().lists;
    for (std::size_t slot = 0; slot < lists.size(); ++slot) {
      if (lists.page_collection_titles[slot] == title) return lists.page_collection_keys[slot];
    }
    ADD_FAILURE() << title << " is not on the list's page";
    return {};
  }

  // Runs `open`, which opens the collection named `title` as a card, a row
  // or a header's button does, and draws the window before the
  // collection's first page can be handed over.
  void open_and_draw(const std::string& title, const std::function<bool()>& open) {
    ASSERT_TRUE(open());
    ASSERT_FALSE(window()->grabWindow().isNull());
    ASSERT_TRUE(wait_until([&] {
      const catalog::BrowseState& s = ctx.catalog->state();
      return !s.catalog_busy && s.catalog_filter_label == title && !rows().empty();
    })) << title;
    // The frame after the page.
    ASSERT_FALSE(window()->grabWindow().isNull());
  }
  void open_and_draw(catalog::FilterKind::Kind kind, const std::string& title, const std::string& key) {
    open_and_draw(title, [&] {
      return main->raise(mw::open_collection, kind, QString::fromStdString(title), QString::fromStdString(key));
    });
  }

  // The titles of the open collection's first page, from the library.
  std::vector<std::string> first_page_titles() const {
    const catalog::BrowseState& s = ctx.catalog->state();
    catalog::CatalogRequest request;
    request.section = s.current_view;
    request.filter = catalog::CatalogFilter{std::string(catalog::text_of(s.catalog_filter_kind)),
                                            s.catalog_filter_label, s.catalog_filter_value};
    request.sort = s.catalog_sort;
    request.virtual_scroll = s.song_list_active;
    auto connection = app::connect_library_db(ctx.library->path);
    if (!connection) return {};
    catalog::FolderGroupCache cache;
    const catalog::CatalogPage page = catalog::execute_request(connection->db, 1, request, cache);
    EXPECT_TRUE(page.ok);
    std::vector<std::string> titles;
    for (const catalog::CatalogRow& row : page.rows) {
      const auto* song = std::get_if<catalog::SongRow>(&row);
      titles.push_back(song != nullptr ? song->title : "(not a song)");
    }
    return titles;
  }

  // Every row on screen, top to bottom from the list's first, is a song
  // with the query's title for its place.
  void expect_rows_of_the_query(const std::string& title) {
    SCOPED_TRACE(title);
    const std::vector<std::string> expected = first_page_titles();
    const std::vector<QQuickItem*> shown = rows();
    ASSERT_GE(shown.size(), 5u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      QQuickItem* row = shown[i];
      const int index = row->property("index").toInt();
      ASSERT_EQ(index, static_cast<int>(i)) << "the list starts at its top with no gap";
      ASSERT_LT(i, expected.size());
      EXPECT_EQ(row->property("kind").toInt(), catalog::RowKind::Track)
          << "row " << i << ": " << row->property("label").toString().toStdString();
      EXPECT_EQ(row->property("position").toInt(), index) << "row " << i;
      EXPECT_EQ(row->property("title").toString().toStdString(), expected[i]) << "row " << i;
    }
  }
};

TEST_F(LargeGroupRows, GroupAndPlaylistPagesShowTheirOwnRowsFromTheirFirstFrame) {
  struct Group {
    catalog::ViewKey::Key view;
    catalog::FilterKind::Kind kind;
    const char* title;
  };
  for (const Group& group : {Group{catalog::ViewKey::Genres, catalog::FilterKind::Genres, "Género 0"},
                             Group{catalog::ViewKey::Artists, catalog::FilterKind::Artists, "Artista 0"}}) {
    for (const bool grid : {true, false}) {
      SCOPED_TRACE(grid ? "from the cards" : "from the list");
      open_view(group.view);
      show_grid(grid);
      QTest::qWait(100);
      open_and_draw(group.kind, group.title, key_of(group.title));
      expect_rows_of_the_query(group.title);
    }
  }

  // The group page just shown saved as a playlist ("Guardar como
  // PlayList"), which opens it; then a playlist opened from the playlists'
  // own list.
  open_and_draw("Guardada", [&] {
    bool saved = false;
    return QMetaObject::invokeMethod(main->handlers(), "save_collection_as_playlist", Q_RETURN_ARG(bool, saved),
                                     Q_ARG(QString, QStringLiteral("Guardada"))) &&
           saved;
  });
  EXPECT_EQ(count("SELECT COUNT(*) FROM playlist_tracks JOIN playlists p ON p.id = playlist_id "
                  "WHERE p.name = 'Guardada'"),
            count("SELECT COUNT(*) FROM tracks WHERE artist = 'Artista 0'"));
  expect_rows_of_the_query("Guardada");
  open_view(catalog::ViewKey::Playlists);
  QTest::qWait(100);
  open_and_draw(catalog::FilterKind::Playlist, "Generada", key_of("Generada"));
  expect_rows_of_the_query("Generada from the playlists");
  EXPECT_EQ(warnings.take(), std::vector<std::string>{});
}

}  // namespace
}  // namespace melvo::test
