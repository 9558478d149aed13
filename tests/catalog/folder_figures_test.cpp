// The library keeps the figures of the folder-grouped song list (songs and
// seconds per folder, the label of each header) up to date as it is
// written; the headers built from them must read exactly as the rows give
// them, after any kind of write by another connection.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/catalog/execute.h"
#include "folder_rows.h"
#include "library/database.h"
#include "library_fixture.h"
#include "support/test_dirs.h"

namespace melvo::catalog {
namespace {

using test::LibraryFixture;

// "folder · label · songs · seconds · end" of every header, counted from
// the rows: each folder's first track names it, as the header label
// lookup does for one track. With a search, the folders holding a match,
// each ending after its matching songs (the figures stay the folder's).
std::vector<std::string> headers_from_rows(library::Database& db, const std::string& search = "") {
  std::vector<std::string> out;
  for (const auto& f : test::folders_from_rows(db, search)) {
    out.push_back(f.folder + " · " + f.label + " · " + std::to_string(f.song_count) + " · " +
                  std::to_string(f.duration_seconds) + " · " + std::to_string(f.end_position));
  }
  return out;
}

// The headers the grouped song list serves, window after window from the
// top: each page carries those of its own window.
std::vector<std::string> served_headers(library::Database& db, FolderGroupCache& cache,
                                        const std::string& search = "") {
  CatalogRequest r;
  r.section = ViewKey::Songs;
  r.search = search;
  r.sort = "title-asc";
  r.virtual_scroll = true;
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (std::uint64_t offset = 0;; offset += kPageRows) {
    r.offset = offset;
    const CatalogPage page = execute_request(db, 1, r, cache);
    EXPECT_TRUE(page.ok);
    for (const auto& row : page.rows) {
      const auto* g = std::get_if<FolderGroupRow>(&row);
      if (g == nullptr || !seen.insert(g->folder).second) continue;
      out.push_back(g->folder + " · " + g->label + " · " + std::to_string(g->song_count) + " · " +
                    std::to_string(g->duration_seconds) + " · " + std::to_string(g->end_position));
    }
    if (!page.ok || offset + kPageRows >= page.total) return out;
  }
}

struct Dice {
  std::mt19937 rng{20261218};
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  std::optional<std::int64_t> duration() {
    if (below(6) == 0) return std::nullopt;
    return below(600);
  }
  // Folders that differ only in case sort together, bytewise among them.
  std::string folder() {
    static const std::vector<std::string> kNames = {"A", "a", "B", "b/x", "deep/C", "deep/c", "Ñu", "z"};
    return kNames[static_cast<std::size_t>(below(static_cast<int>(kNames.size())))];
  }
};

TEST(CatalogFolderFigures, HeadersReadAsTheRowsGiveThemAfterEveryKindOfWrite) {
  LibraryFixture f(test::dirs().work / "library.sqlite3");
  Dice dice;
  // A music folder inside another: the inner one names the headers of the
  // songs it holds.
  std::int64_t music = f.add_source("local-folder", "/music", "Música");
  const std::int64_t deep = f.add_source("local-folder", "/music/deep", "Honda");
  int made = 0;
  const auto add = [&](const std::string& folder) {
    const std::string rel = folder + "/" + std::to_string(++made) + ".mp3";
    const std::int64_t id =
        f.add_track({.path = "/music/" + rel, .title = "t" + std::to_string(made), .duration = dice.duration()});
    f.link(music, id, rel);
    if (rel.rfind("deep/", 0) == 0) f.link(deep, id, rel.substr(5));
  };
  const auto add_loose = [&] {
    // A file added on its own: no folder, its path is its group.
    const std::string path = "/loose/" + std::to_string(++made) + ".mp3";
    const std::int64_t id = f.add_track({.path = path, .title = path, .duration = dice.duration(), .no_folder = true});
    f.link(f.add_source("local-file", path, path), id, "");
  };
  for (int i = 0; i < 120; ++i) add(dice.folder());
  for (int i = 0; i < 3; ++i) add_loose();

  // The worker reads on its own connection and keeps its memo between the
  // rounds; the writes come from the fixture's connection.
  auto worker = app::connect_library_db(f.path());
  ASSERT_TRUE(worker) << worker.message();
  library::Database& db = worker->db;
  FolderGroupCache cache;
  {
    SCOPED_TRACE("as made");
    EXPECT_EQ(served_headers(db, cache), headers_from_rows(db));
  }

  const auto some_ids = [&](int n) {
    std::string ids = "0";
    for (int i = 0; i < n; ++i) ids += "," + std::to_string(1 + dice.below(made));
    return ids;
  };
  const std::vector<std::pair<std::string, std::function<void()>>> rounds = {
      {"new songs, some in new folders",
       [&] {
         for (int i = 0; i < 20; ++i) add(i % 4 == 0 ? "new" + std::to_string(i) : dice.folder());
       }},
      {"every folder loses its first song",
       [&] { f.exec("DELETE FROM tracks WHERE id IN (SELECT MIN(id) FROM tracks GROUP BY folder_path)"); }},
      {"songs deleted, whole folders with them",
       [&] {
         f.exec("DELETE FROM tracks WHERE id IN (" + some_ids(15) + ")");
         f.exec("DELETE FROM tracks WHERE folder_path LIKE '/music/new%'");
       }},
      {"lengths found, lost and changed",
       [&] {
         f.exec("UPDATE tracks SET duration_seconds = NULL WHERE id IN (" + some_ids(10) + ")");
         f.exec("UPDATE tracks SET duration_seconds = 1000 + id WHERE id IN (" + some_ids(10) + ")");
       }},
      // A song moved to another folder can become that folder's first; a
      // song losing its folder becomes a group of its own.
      {"songs moved between folders",
       [&] {
         f.exec("BEGIN");
         for (int i = 0; i < 25; ++i) {
           const std::string folder = "/music/" + dice.folder();
           const std::string id = std::to_string(1 + dice.below(made));
           f.exec("UPDATE tracks SET local_path = '" + folder + "/moved-" + std::to_string(++made) +
                  ".mp3', folder_length = length('" + folder + "') WHERE id = " + id);
         }
         f.exec("UPDATE tracks SET folder_length = NULL WHERE id IN (" + some_ids(3) + ")");
         f.exec("UPDATE tracks SET local_path = local_path || '.moved' WHERE id IN (" + some_ids(3) + ")");
         f.exec("COMMIT");
       }},
      {"the inner music folder lets go of its songs, then takes some back",
       [&] {
         f.exec("DELETE FROM source_tracks WHERE source_id = " + std::to_string(deep));
         f.exec("INSERT INTO source_tracks (source_id, track_id, locator) SELECT " + std::to_string(deep) +
                ", id, substr(local_path, 14) FROM tracks WHERE folder_path = '/music/deep/C'");
       }},
      {"a music folder renamed", [&] { f.exec("UPDATE sources SET display_name = 'Mía' WHERE locator = '/music'"); }},
      // As a removed folder goes: its links with it, then the songs no
      // other source holds.
      {"the inner music folder removed", [&] { f.exec("DELETE FROM sources WHERE locator = '/music/deep'"); }},
      {"the outer music folder removed",
       [&] {
         f.exec(
             "BEGIN; DELETE FROM sources WHERE locator = '/music';"
             "DELETE FROM tracks WHERE NOT EXISTS (SELECT 1 FROM source_tracks st WHERE st.track_id = tracks.id);"
             "COMMIT");
       }},
      {"everything gone", [&] { f.exec("DELETE FROM sources; DELETE FROM tracks;"); }},
      {"a first song again",
       [&] {
         music = f.add_source("local-folder", "/music", "Música");
         add("A");
       }},
  };
  // A search, read after each change from the kept figures and the matching
  // tracks: loose files and songs with their folder's name alike.
  const std::string search = "1";
  EXPECT_EQ(served_headers(db, cache, search), headers_from_rows(db, search));
  for (const auto& [name, write] : rounds) {
    SCOPED_TRACE(name);
    write();
    EXPECT_EQ(served_headers(db, cache), headers_from_rows(db));
    EXPECT_EQ(served_headers(db, cache, search), headers_from_rows(db, search));
  }
}

// A library whose file holds no kept folder figures (a newer version made
// without them) is served by counting its rows, with the same headers.
TEST(CatalogFolderFigures, AFileWithoutThemIsCounted) {
  LibraryFixture f(test::dirs().work / "library.sqlite3");
  Dice dice;
  const std::int64_t music = f.add_source("local-folder", "/music", "Música");
  for (int i = 0; i < 60; ++i) {
    const std::string rel = dice.folder() + "/" + std::to_string(i) + ".mp3";
    f.link(music, f.add_track({.path = "/music/" + rel, .title = rel, .duration = dice.duration()}), rel);
  }
  FolderGroupCache kept;
  const auto with_figures = served_headers(f.db(), kept);
  EXPECT_EQ(with_figures, headers_from_rows(f.db()));
  const auto searched = served_headers(f.db(), kept, "1");
  EXPECT_EQ(searched, headers_from_rows(f.db(), "1"));
  f.exec("DROP TABLE summary_folders");
  FolderGroupCache counted;
  EXPECT_EQ(served_headers(f.db(), counted), with_figures);
  EXPECT_EQ(served_headers(f.db(), counted, "1"), searched);
}

}  // namespace
}  // namespace melvo::catalog
