#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/catalog/queries.h"
#include "library_fixture.h"
#include "support/test_dirs.h"

// The song lists find a page's rows from the page's first key on, not by
// counting rows through the whole order; these tables hold them to the
// rows a plain LIMIT/OFFSET over the full order gives, on a library where
// most keys are shared (so ties cross every page boundary).
namespace melvo::catalog {
namespace {

using test::LibraryFixture;
using test::TrackSpec;

constexpr int kTracks = 84;

// Keys repeat often, differ only in case, are NULL or blank, and the
// rows' ids do not follow their paths (the path breaks every tie).
std::unique_ptr<LibraryFixture> tied_library() {
  auto f = std::make_unique<LibraryFixture>(test::dirs().work / "tied.sqlite3");
  const std::vector<std::string> titles = {"a", "A", "b", "B", "1999", "  a", "é", "É"};
  const std::vector<std::optional<std::string>> artists = {std::nullopt, "", "x", "X", "y"};
  const std::vector<std::optional<std::string>> albums = {std::nullopt, "", "al", "AL", "b"};
  const std::vector<std::optional<std::int64_t>> durations = {std::nullopt, 0, 100, 100, 250, 250, 250};
  f->exec("BEGIN");
  const std::int64_t folder_source = f->add_source("local-folder", "/m", "m");
  const std::int64_t file_source = f->add_source("local-file", "/solo", "solo");
  for (int i = 0; i < kTracks; ++i) {
    const std::string folder = std::string("/m/") + (i % 2 != 0 ? "D" : "d") + std::to_string(i % 3);
    TrackSpec t;
    t.path = folder + "/t" + std::to_string((i * 53) % kTracks) + ".mp3";
    t.no_folder = i % 9 == 0;
    t.title = titles[static_cast<std::size_t>((i * 5) % 8)];
    t.artist = artists[static_cast<std::size_t>((i * 3) % 5)];
    t.album = albums[static_cast<std::size_t>((i / 3) % 5)];
    t.duration = durations[static_cast<std::size_t>((i * 11) % 7)];
    const std::int64_t id = f->add_track(t);
    if (i % 3 != 0) {
      f->link(folder_source, id, t.path.substr(3));
    } else {
      f->link(file_source, id, t.path);
    }
  }
  f->exec("COMMIT");
  return f;
}

const std::vector<std::pair<std::string, std::string>> kOrders = {
    {"title-asc", "title COLLATE NOCASE"},
    {"title-desc", "title COLLATE NOCASE DESC"},
    {"artist-asc", "COALESCE(artist, '') COLLATE NOCASE"},
    {"artist-desc", "COALESCE(artist, '') COLLATE NOCASE DESC"},
    {"album-asc", "COALESCE(album, '') COLLATE NOCASE"},
    {"album-desc", "COALESCE(album, '') COLLATE NOCASE DESC"},
    {"duration-asc", "COALESCE(duration_seconds, 0)"},
    {"duration-desc", "COALESCE(duration_seconds, 0) DESC"},
};

struct FilterCase {
  const char* name;
  CatalogFilter filter;
  const char* condition;  // the same rows, for the plain query
};

const std::vector<FilterCase> kFilters = {
    {"everything", {}, "1"},
    {"music folder",
     {kSource, "/m", ""},
     "id IN (SELECT st.track_id FROM source_tracks st JOIN sources s ON s.id = st.source_id\n"
     "       WHERE s.kind = 'local-folder' AND s.locator = '/m')"},
    {"individual files",
     {kIndividual, "", ""},
     "id IN (SELECT st.track_id FROM source_tracks st JOIN sources s ON s.id = st.source_id\n"
     "       WHERE s.kind = 'local-file')"},
};

// Every path of the list in the plain query's order, or its window.
std::vector<std::string> plain_paths(LibraryFixture& f, const std::string& condition, const std::string& order,
                                     std::int64_t offset = 0, std::int64_t limit = -1, const std::string& search = "") {
  auto stmt = f.db().prepare("SELECT local_path FROM tracks WHERE " + condition +
                             " AND (?3 = '' OR melvo_matches(?3, title, artist, album, local_path))\nORDER BY " +
                             order + ", local_path LIMIT ?1 OFFSET ?2");
  EXPECT_TRUE(stmt) << stmt.message();
  std::vector<std::string> paths;
  if (!stmt) return paths;
  stmt->bind(1, limit).bind(2, offset).bind(3, search);
  for (;;) {
    auto more = stmt->step();
    EXPECT_TRUE(more) << more.message();
    if (!more || !*more) return paths;
    paths.push_back(stmt->column_text(0));
  }
}

std::vector<std::string> paths_of(const Result<std::vector<SongRow>>& rows) {
  EXPECT_TRUE(rows) << rows.message();
  std::vector<std::string> paths;
  if (rows) {
    for (const SongRow& row : *rows) paths.push_back(row.local_path);
  }
  return paths;
}

TEST(CatalogKeyPaging, EveryPageOfEveryOrderAndSourceFilterMatchesThePlainQuery) {
  auto f = tied_library();
  constexpr std::int64_t kLimit = 5;
  for (const auto& [sort, order] : kOrders) {
    for (const FilterCase& c : kFilters) {
      for (bool dense : {false, true}) {
        if (dense && c.filter.category != kSource) continue;
        for (std::int64_t offset = 0; offset <= kTracks; ++offset) {
          SCOPED_TRACE(sort + " / " + c.name + (dense ? " (dense)" : "") + " at " + std::to_string(offset));
          const auto expected = plain_paths(*f, c.condition, order, offset, kLimit);
          ASSERT_EQ(paths_of(query_song_rows(f->db(), offset, kLimit, "", c.filter, sort, dense)), expected);
          if (c.filter.category.empty()) {
            ASSERT_EQ(paths_of(query_all_songs_page(f->db(), offset, kLimit, "", sort, std::nullopt)), expected);
          }
        }
      }
    }
  }
}

// Where a song sits in a list is its place in the plain query's full
// order, for the plain orders, the folder-grouped ones (folders apart by
// case only come one after the other) and a search; a song outside the
// list has none.
TEST(CatalogKeyPaging, PositionOfEverySongIsItsPlaceInThePlainOrder) {
  auto f = tied_library();
  const std::string folder = "COALESCE(folder_path, local_path)";
  const std::vector<std::string> all = plain_paths(*f, "1", "local_path");
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kTracks));
  struct PositionCase {
    std::string sort;
    std::string order;
    FilterCase filter;
    std::string search;
  };
  std::vector<PositionCase> cases;
  for (const auto& [sort, order] : kOrders) {
    for (const FilterCase& c : kFilters) cases.push_back({sort, order, c, ""});
    cases.push_back(
        {"folder:" + sort, folder + " COLLATE NOCASE, " + folder + " COLLATE BINARY, " + order, kFilters.front(), ""});
    cases.push_back({sort, order, kFilters.front(), "b"});
    cases.push_back(
        {"folder:" + sort, folder + " COLLATE NOCASE, " + folder + " COLLATE BINARY, " + order, kFilters.front(), "x"});
  }
  for (const PositionCase& c : cases) {
    const auto listed = plain_paths(*f, c.filter.condition, c.order, 0, -1, c.search);
    ASSERT_FALSE(listed.empty());
    for (const std::string& path : all) {
      SCOPED_TRACE(c.sort + " / " + c.filter.name + " / '" + c.search + "' : " + path);
      const auto at = std::find(listed.begin(), listed.end(), path);
      const std::optional<std::int64_t> expected =
          at == listed.end() ? std::nullopt : std::optional<std::int64_t>(at - listed.begin());
      auto position = song_position_in_view(f->db(), path, c.search, c.sort, c.filter.filter);
      ASSERT_TRUE(position) << position.message();
      ASSERT_EQ(*position, expected);
    }
  }
}

}  // namespace
}  // namespace melvo::catalog
