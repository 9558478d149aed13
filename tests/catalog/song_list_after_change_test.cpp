// The song list's searches count their matches per folder from each
// track's folder kept by the reader across writes (brought up to date from
// the library's change log). After any write, a reader that kept them must
// serve every page of the folder-grouped list, the paged list and a music
// folder's songs exactly as a fresh connection does: a track counted in
// the folder it left, a removed track still counted, or a folder change
// the log did not name, is the fault.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/catalog/execute.h"
#include "app/catalog/track_folders.h"
#include "library/database.h"
#include "library/search.h"
#include "library_fixture.h"
#include "support/test_dirs.h"

namespace melvo::catalog {
namespace {

using test::LibraryFixture;

std::string row_text(const CatalogRow& row) {
  if (const auto* g = std::get_if<FolderGroupRow>(&row)) {
    return "folder " + g->folder + " · " + g->label + " · " + std::to_string(g->song_count) + " · " +
           std::to_string(g->duration_seconds) + " · " + std::to_string(g->end_position);
  }
  if (const auto* s = std::get_if<SongRow>(&row)) return "song " + std::to_string(s->id) + " · " + s->local_path;
  return "other";
}

// Every page of a request, last to first when `backwards` (a page deep in
// the list read before the ones above it), with its total, offset and the
// grouped list's folder ends.
std::vector<std::string> every_page(library::Database& db, FolderGroupCache& cache, CatalogRequest r,
                                    bool backwards = false) {
  r.offset = 0;
  const CatalogPage first = execute_request(db, 1, r, cache);
  EXPECT_TRUE(first.ok);
  const std::uint64_t pages = std::max<std::uint64_t>((first.total + kPageRows - 1) / kPageRows, 1);
  std::vector<std::vector<std::string>> by_page(pages);
  for (std::uint64_t i = 0; i < pages; ++i) {
    const std::uint64_t p = backwards ? pages - 1 - i : i;
    r.offset = p * kPageRows;
    const CatalogPage page = execute_request(db, 1, r, cache);
    EXPECT_TRUE(page.ok);
    std::string head = std::to_string(page.total) + "@" + std::to_string(page.offset) + " ends";
    if (page.folder_groups) {
      for (const std::uint64_t end : page.folder_groups->ends) head += " " + std::to_string(end);
    }
    by_page[p].push_back(head);
    for (const CatalogRow& row : page.rows) by_page[p].push_back(row_text(row));
  }
  std::vector<std::string> out;
  for (auto& rows : by_page) out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

// The kept folders agree with the tracks' rows, track by track.
void expect_kept_folders_match_rows(library::Database& db, const TrackFolders& kept) {
  auto rows = db.prepare("SELECT id, COALESCE(folder_path, local_path) FROM tracks ORDER BY id");
  ASSERT_TRUE(rows) << rows.message();
  std::int64_t tracks = 0;
  ASSERT_TRUE(rows->for_each_row([&](const library::Statement& row) {
    ++tracks;
    const std::uint32_t number = kept.number_of(row.column_view(1));
    EXPECT_NE(number, TrackFolders::kNone) << row.column_text(1);
    EXPECT_EQ(kept.folder_of(row.column_int(0)), number) << "track " << row.column_int(0);
  }));
  EXPECT_EQ(kept.tracks(), tracks);
}

CatalogRequest songs(std::string search, bool grouped, CatalogFilter filter = {}) {
  CatalogRequest r;
  r.section = ViewKey::Songs;
  r.sort = "title-asc";
  r.search = std::move(search);
  r.filter = std::move(filter);
  r.virtual_scroll = grouped;
  return r;
}

// Twelve folders whose tracks were added in turns (so no folder's ids
// follow one another), two titles of three holding the searched "x", a
// few tracks at the music folder's top; one music folder holds every
// track, a second one inside it the tracks of its "k" folders.
struct Library {
  LibraryFixture f{test::dirs().work / "library.sqlite3"};
  std::int64_t all = f.add_source("local-folder", "/m", "Todo");
  std::int64_t inner = f.add_source("local-folder", "/m/k", "Interior");
  int made = 0;

  void add(const std::string& rel, const std::string& title) {
    const std::int64_t id = f.add_track({.path = "/m/" + rel, .title = title, .duration = 60 + made++ % 7});
    f.link(all, id, rel);
    if (rel.starts_with("k/")) f.link(inner, id, rel.substr(2));
  }

  Library() {
    f.exec("BEGIN");
    for (int i = 0; i < 360; ++i) {
      const int folder = i % 12;
      const std::string dir = folder == 0 ? "" : (folder % 3 == 0 ? "k/D" : "d") + std::to_string(folder) + "/";
      add(dir + std::to_string(i) + ".mp3", (i % 3 == 0 ? "t" : "x") + std::to_string(i));
    }
    f.exec("COMMIT");
  }
};

TEST(SongListAfterChange, EverySearchPageReadsAsOnAFreshConnection) {
  Library lib;
  LibraryFixture& f = lib.f;
  const std::vector<CatalogRequest> requests = {
      songs("x", true),
      songs("x", false),
      songs("", true),
      songs("x", false, {kSource, "/m", ""}),
      songs("x", false, {kSource, "/m/k", ""}),
  };
  const auto one = [&](const std::string& what) { return "(SELECT " + what + " FROM tracks)"; };
  const auto unique = [&](const std::string& stem) { return stem + std::to_string(lib.made) + ".mp3"; };
  // The table runs once for each reader; on the first, each write shows
  // in some page.
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"a matching song added in the first folder", [&] { lib.add(unique("0-first-"), "x-first"); }},
      {"a matching song added in the last folder", [&] { lib.add(unique("k/D9/last-"), "x-last"); }},
      {"a matching song added in a new first folder", [&] { lib.add(unique("a/new-"), "x-new"); }},
      {"a song moved to another folder",
       [&] {
         f.exec("UPDATE tracks SET local_path = '/m/" + unique("d1/moved-") +
                "', folder_length = length('/m/d1') WHERE id = (SELECT max(id) FROM tracks WHERE folder_path = '/m/d2' "
                "AND "
                "title GLOB 'x*')");
       }},
      // A song of D3 takes the folder above as its own, and the song the
      // first reader's turn moved there goes back: from then on each folder
      // keeps its count, so only the log tells the reader.
      {"songs change folder while their paths stay",
       [&] {
         f.exec(
             "UPDATE tracks SET folder_length = CASE folder_path WHEN '/m/k/D3' THEN length('/m/k') ELSE "
             "length('/m/k/D3') END WHERE id IN ((SELECT min(id) FROM tracks WHERE folder_path = '/m/k/D3'), "
             "(SELECT min(id) FROM tracks WHERE folder_path = '/m/k' AND local_path GLOB '/m/k/D3/*'))");
       }},
      {"a track's id changes",
       [&] {
         const std::string from = std::to_string(f.db().query_int("SELECT min(id) FROM tracks").value());
         const std::string to = std::to_string(f.db().query_int("SELECT max(id) + 1 FROM tracks").value());
         f.exec("BEGIN; PRAGMA defer_foreign_keys = ON; UPDATE tracks SET id = " + to + " WHERE id = " + from +
                "; UPDATE source_tracks SET track_id = " + to + " WHERE track_id = " + from + "; COMMIT");
       }},
      {"the first id removed", [&] { f.exec("DELETE FROM tracks WHERE id = " + one("min(id)")); }},
      {"the last id removed", [&] { f.exec("DELETE FROM tracks WHERE id = " + one("max(id)")); }},
      {"a folder removed", [&] { f.exec("DELETE FROM tracks WHERE folder_path = '/m/d7'"); }},
      {"two matching songs added, then the log pruned past the first",
       [&] {
         lib.add(unique("d8/pruned-"), "x-pruned");
         lib.add(unique("d10/kept-"), "x-kept");
         f.exec("DELETE FROM search_changes WHERE seq < (SELECT max(seq) FROM search_changes)");
       }},
  };

  auto other = app::connect_library_db(f.path());
  ASSERT_TRUE(other) << other.message();
  for (library::Database* reader : {&other->db, &f.db()}) {
    std::vector<FolderGroupCache> caches(requests.size());
    for (const auto& [what, write] : writes) {
      std::vector<std::vector<std::string>> before;
      for (std::size_t i = 0; i < requests.size(); ++i) {
        before.push_back(every_page(*reader, caches[i], requests[i]));
        // The worker's idle time: each track's folder read or brought up
        // to date, so that the pages after the write take in the log.
        if (!caches[i].track_folders) caches[i].track_folders = std::make_shared<TrackFolders>();
        caches[i].track_folders->keep_up(*reader);
      }
      write();
      auto fresh = app::connect_library_db(f.path());
      ASSERT_TRUE(fresh) << fresh.message();
      bool changed = false;
      for (std::size_t i = 0; i < requests.size(); ++i) {
        const CatalogRequest& r = requests[i];
        SCOPED_TRACE(std::string(what) + ": " + (r.virtual_scroll ? "grouped " : "paged ") + r.filter.value + " '" +
                     r.search + "'" + (reader == &f.db() ? " (same connection)" : ""));
        const auto after = every_page(*reader, caches[i], r, true);
        FolderGroupCache cache;
        EXPECT_EQ(after, every_page(fresh->db, cache, r));
        changed = changed || after != before[i];
        caches[i].track_folders->keep_up(*reader);
        expect_kept_folders_match_rows(*reader, *caches[i].track_folders);
      }
      EXPECT_TRUE(changed || reader != &other->db) << what;
    }
  }
}

// A reader's own write transaction may be rolled back and its log numbers
// given again to another writer's changes: what the reader learnt inside
// it must not outlive it.
TEST(SongListAfterChange, NothingReadInsideARolledBackWriteIsKept) {
  Library lib;
  LibraryFixture& f = lib.f;
  const CatalogRequest grouped = songs("x", true);
  FolderGroupCache cache;
  every_page(f.db(), cache, grouped);
  cache.track_folders = std::make_shared<TrackFolders>();
  cache.track_folders->keep_up(f.db());

  f.exec("BEGIN");
  lib.add("d1/rolled-back.mp3", "x-rolled-back");
  every_page(f.db(), cache, grouped);
  f.exec("ROLLBACK");
  auto other = app::connect_library_db(f.path());
  ASSERT_TRUE(other) << other.message();
  // In the same folder (its count as the reader learnt it) under another
  // id, with the log number the rolled-back track had.
  ASSERT_TRUE(other->db.exec(
      "INSERT INTO tracks (id, local_path, folder_length, title) VALUES ((SELECT max(id) + 5 FROM tracks), "
      "'/m/d1/written.mp3', length('/m/d1'), 'x-written')"));

  auto fresh = app::connect_library_db(f.path());
  ASSERT_TRUE(fresh) << fresh.message();
  FolderGroupCache fresh_cache;
  EXPECT_EQ(every_page(f.db(), cache, grouped), every_page(fresh->db, fresh_cache, grouped));
  cache.track_folders->keep_up(f.db());
  expect_kept_folders_match_rows(f.db(), *cache.track_folders);
}

}  // namespace
}  // namespace melvo::catalog
