// The group sections and the folder listings of a search keep figures that
// outlive the request (counts per group, covers read as a page shows its
// groups, a listing's subfolders). After any write, a reader that kept them
// must serve every page exactly as a fresh connection does: a figure left
// from before the write (a stale count or cover) is the fault.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/catalog/execute.h"
#include "library/database.h"
#include "library_fixture.h"
#include "support/test_dirs.h"

namespace melvo::catalog {
namespace {

using test::LibraryFixture;

std::string row_text(const CatalogRow& row) {
  if (const auto* c = std::get_if<CategoryRow>(&row)) {
    return "group " + c->name + " · " + c->artist.value_or("∅") + " · " + std::to_string(c->song_count) + " · " +
           c->cover_path;
  }
  if (const auto* d = std::get_if<DirectoryRow>(&row)) {
    return "dir " + d->relative_path + " · " + std::to_string(d->song_count);
  }
  if (const auto* s = std::get_if<SongRow>(&row)) return "song " + std::to_string(s->id) + " · " + s->local_path;
  return "other";
}

// A subfolder's matching songs as the rows give them: the links of its
// music folder below it whose fields or path below the music folder hold
// the search.
std::int64_t songs_below(library::Database& db, const DirectoryRow& d, const std::string& search) {
  auto stmt = db.prepare(
      "SELECT COUNT(*) FROM source_tracks st JOIN sources s ON s.id = st.source_id JOIN tracks t ON t.id = "
      "st.track_id\n"
      "WHERE s.locator = ?1 AND substr(replace(st.locator, char(92), '/'), 1, length(?2) + 1) = ?2 || '/'\n"
      "  AND (?3 = '' OR melvo_matches(?3, t.title, t.artist, t.album, replace(st.locator, char(92), '/')))");
  EXPECT_TRUE(stmt) << stmt.message();
  if (!stmt) return -1;
  stmt->bind(1, d.source_locator).bind(2, d.relative_path).bind(3, search);
  auto row = stmt->step();
  EXPECT_TRUE(row && *row);
  return row && *row ? stmt->column_int(0) : -1;
}

// The top of a music folder as its links give it, in the rows' words:
// every subfolder holding a match with its count, by name ignoring case,
// then how many matching songs lie directly in it.
std::vector<std::string> top_from_links(library::Database& db, const std::string& locator, const std::string& search) {
  auto stmt = db.prepare(
      "WITH l AS (\n"
      "  SELECT replace(st.locator, char(92), '/') AS rel FROM source_tracks st JOIN sources s ON s.id = st.source_id\n"
      "  JOIN tracks t ON t.id = st.track_id\n"
      "  WHERE s.locator = ?1\n"
      "    AND (?2 = '' OR melvo_matches(?2, t.title, t.artist, t.album, replace(st.locator, char(92), '/')))\n"
      ")\n"
      "SELECT CASE WHEN instr(rel, '/') > 0 THEN substr(rel, 1, instr(rel, '/') - 1) END AS name, COUNT(*)\n"
      "FROM l GROUP BY name ORDER BY name IS NULL, name COLLATE NOCASE, name");
  EXPECT_TRUE(stmt) << stmt.message();
  if (stmt) stmt->bind(1, locator).bind(2, search);
  std::vector<std::string> top;
  std::int64_t songs = 0;
  while (stmt) {
    auto row = stmt->step();
    EXPECT_TRUE(row) << row.message();
    if (!row || !*row) break;
    if (stmt->is_null(0)) {
      songs = stmt->column_int(1);
    } else {
      top.push_back("dir " + stmt->column_text(0) + " · " + std::to_string(stmt->column_int(1)));
    }
  }
  top.push_back("songs " + std::to_string(songs));
  return top;
}

// Every page of a request, first to last or last to first (so that a page
// deep in the list is read before the ones above it).
std::vector<std::string> every_page(library::Database& db, FolderGroupCache& cache, CatalogRequest r,
                                    bool backwards = false) {
  r.offset = 0;
  const CatalogPage first = execute_request(db, 1, r, cache);
  EXPECT_TRUE(first.ok);
  const std::uint64_t pages = (first.total + kPageRows - 1) / kPageRows;
  std::vector<std::vector<std::string>> by_page(std::max<std::uint64_t>(pages, 1));
  for (std::uint64_t i = 0; i < by_page.size(); ++i) {
    const std::uint64_t p = backwards ? by_page.size() - 1 - i : i;
    r.offset = p * kPageRows;
    const CatalogPage page = execute_request(db, 1, r, cache);
    EXPECT_TRUE(page.ok);
    EXPECT_EQ(page.total, first.total);
    by_page[p].push_back(std::to_string(page.total) + "@" + std::to_string(page.offset));
    for (const CatalogRow& row : page.rows) {
      by_page[p].push_back(row_text(row));
      if (const auto* d = std::get_if<DirectoryRow>(&row)) {
        EXPECT_EQ(d->song_count, songs_below(db, *d, r.search)) << d->relative_path;
      }
    }
  }
  std::vector<std::string> out;
  for (auto& rows : by_page) out.insert(out.end(), rows.begin(), rows.end());
  if (r.section == ViewKey::Folders && r.filter.category == kSource) {
    std::vector<std::string> top;
    std::int64_t songs = 0;
    for (const std::string& row : out) {
      if (row.starts_with("dir ")) top.push_back(row);
      songs += row.starts_with("song ") ? 1 : 0;
    }
    top.push_back("songs " + std::to_string(songs));
    EXPECT_EQ(top, top_from_links(db, r.filter.value, r.search));
  }
  return out;
}

CatalogRequest request(ViewKey::Key section, std::string search, CatalogFilter filter = {}) {
  CatalogRequest r;
  r.section = section;
  r.sort = "title-asc";
  r.search = std::move(search);
  r.filter = std::move(filter);
  r.folder_listing = section == ViewKey::Folders;
  return r;
}

// Albums over two pages of a search, with and without an artist; artists;
// genres, one of whose songs none has an album and one whose first path
// has none; a music folder with subfolders and songs at its top (one
// locator with a backslash), and a second one whose path has capitals and
// an accent. Some titles hold a word of the music folders' paths.
struct Library {
  LibraryFixture f{test::dirs().work / "library.sqlite3"};
  std::int64_t music = f.add_source("local-folder", "/music", "Música");
  std::int64_t other = f.add_source("local-folder", "/Otra Música", "Otra");
  int made = 0;

  void add(std::int64_t source, const std::string& rel, const std::string& title, int album) {
    ++made;
    const std::string root = source == music ? "/music/" : "/Otra Música/";
    f.link(source,
           f.add_track({.path = root + rel,
                        .title = title,
                        .artist = album % 11 == 0 ? std::nullopt
                                                  : std::optional<std::string>("Artista " + std::to_string(album % 9)),
                        .album = album % 17 == 0 ? std::optional<std::string>(" ")
                                                 : std::optional<std::string>("Álbum " + std::to_string(album)),
                        .genre = album % 13 == 0 ? std::string("Solo") : "Género " + std::to_string(made % 7)}),
           rel);
  }

  Library() {
    f.exec("BEGIN");
    for (int i = 0; i < 420; ++i) {
      // Two titles of three hold the searched "x".
      const std::string title = std::string(i % 7 == 3   ? "Mus-"
                                            : i % 7 == 5 ? "Mús-"
                                                         : "") +
                                (i % 3 == 0 ? "t" : "x") + std::to_string(i);
      const std::string rel =
          i % 10 == 0 ? std::to_string(i) + ".mp3" : "d" + std::to_string(i % 8) + "/" + std::to_string(i) + ".mp3";
      add(i % 6 == 0 ? other : music, rel, title, i % 140);
    }
    add(music, "d2\\x-backslashed.mp3", "t-backslashed", 3);
    f.exec("COMMIT");
  }
};

TEST(CatalogAfterChange, EveryGroupAndFolderPageReadsAsOnAFreshConnection) {
  Library lib;
  LibraryFixture& f = lib.f;
  const std::vector<CatalogRequest> requests = {
      request(ViewKey::Albums, "x"),
      request(ViewKey::Artists, "x"),
      request(ViewKey::Genres, "x"),
      request(ViewKey::Albums, ""),
      request(ViewKey::Genres, ""),
      request(ViewKey::Folders, "x", {kSource, "/music", ""}),
      request(ViewKey::Folders, "", {kSource, "/music", ""}),
      request(ViewKey::Folders, "x", {kDirectory, "/music", "d3"}),
      // Words the music folders' own paths hold, whole or running on into
      // a subfolder's name, and one after a wide space: every track of the
      // folder matches over its whole path, the listing over the path
      // below the folder only.
      request(ViewKey::Folders, "mus", {kSource, "/music", ""}),
      request(ViewKey::Folders, "c/d1", {kSource, "/music", ""}),
      request(ViewKey::Folders, "x\u3000mus", {kSource, "/music", ""}),
      request(ViewKey::Folders, "MÚS", {kSource, "/Otra Música", ""}),
      request(ViewKey::Folders, "x", {kSource, "/Otra Música", ""}),
  };
  const auto one = [&](const std::string& where) { return "(SELECT " + where + " FROM tracks)"; };
  const auto unique = [&](const std::string& stem) { return stem + std::to_string(lib.made) + ".mp3"; };
  // The table runs once for each reader; on the first, each write shows
  // in some page.
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"a matching song in the last album", [&] { lib.add(lib.music, unique("d1/new-last-"), "x-new", 99); }},
      // "0-" sorts before every other path of the folder.
      {"a matching song that becomes the first album's cover and the folder's first",
       [&] { lib.add(lib.music, unique("0-"), "x-first", 1); }},
      {"the first id starts matching", [&] { f.exec("UPDATE tracks SET title = 'x0' WHERE id = " + one("min(id)")); }},
      {"the first id stops matching", [&] { f.exec("UPDATE tracks SET title = 'zz' WHERE id = " + one("min(id)")); }},
      {"the last id stops matching", [&] { f.exec("UPDATE tracks SET title = 'zz' WHERE id = " + one("max(id)")); }},
      {"the last id starts matching", [&] { f.exec("UPDATE tracks SET title = 'x9' WHERE id = " + one("max(id)")); }},
      {"every group's cover stops matching",
       [&] {
         f.exec(
             "UPDATE tracks SET title = 'zz' WHERE local_path IN (SELECT MIN(local_path) FROM tracks "
             "WHERE title GLOB '*x*' GROUP BY album, artist)");
       }},
      {"a song moves to the first album",
       [&] { f.exec("UPDATE tracks SET album = 'Álbum 1' WHERE id = " + one("min(id)")); }},
      {"the last id moves to a new last album and genre",
       [&] {
         f.exec("UPDATE tracks SET album = 'Zeta" + std::to_string(++lib.made) +
                "', genre = 'Zeta' WHERE id = " + one("max(id)"));
       }},
      {"a song moves to the genre without albums",
       [&] {
         f.exec("UPDATE tracks SET genre = 'Solo' WHERE id = (SELECT max(id) FROM tracks WHERE genre IS NOT 'Solo')");
       }},
      {"a song moves to another folder",
       [&] {
         const std::int64_t id =
             f.db()
                 .query_int(
                     "SELECT min(id) FROM tracks WHERE folder_path IS NOT '/music/d3' AND local_path GLOB '/music/*'")
                 .value();
         const std::string rel = unique("d3/moved-");
         f.exec("BEGIN; UPDATE tracks SET local_path = '/music/" + rel + "', folder_path = '/music/d3' WHERE id = " +
                std::to_string(id) + "; UPDATE source_tracks SET locator = '" + rel +
                "' WHERE track_id = " + std::to_string(id) + "; COMMIT");
       }},
      {"a matching song in a new last folder", [&] { lib.add(lib.music, unique("zz/new-"), "x-new", 98); }},
      {"a folder renamed to become the last",
       [&] {
         f.exec(
             "BEGIN; UPDATE tracks SET local_path = '/music/zz5/' || substr(local_path, 11), folder_path = "
             "'/music/zz5' WHERE folder_path = '/music/d5'; UPDATE source_tracks SET locator = 'zz5/' || "
             "substr(locator, 4) WHERE locator GLOB 'd5/*'; COMMIT");
       }},
      {"the first id removed", [&] { f.exec("DELETE FROM tracks WHERE id = " + one("min(id)")); }},
      {"the last id removed", [&] { f.exec("DELETE FROM tracks WHERE id = " + one("max(id)")); }},
      {"the first folder removed",
       [&] {
         f.exec(
             "DELETE FROM tracks WHERE folder_path = (SELECT min(folder_path) FROM tracks WHERE folder_path GLOB "
             "'/music/d*')");
       }},
  };

  auto other = app::connect_library_db(f.path());
  ASSERT_TRUE(other) << other.message();
  for (library::Database* reader : {&other->db, &f.db()}) {
    std::vector<FolderGroupCache> caches(requests.size());
    for (const auto& [what, write] : writes) {
      std::vector<std::vector<std::string>> before;
      for (std::size_t i = 0; i < requests.size(); ++i) before.push_back(every_page(*reader, caches[i], requests[i]));
      write();
      auto fresh = app::connect_library_db(f.path());
      ASSERT_TRUE(fresh) << fresh.message();
      bool changed = false;
      for (std::size_t i = 0; i < requests.size(); ++i) {
        const CatalogRequest& r = requests[i];
        SCOPED_TRACE(std::string(what) + ": " + std::string(text_of(r.section)) + " " + r.filter.category + " " +
                     r.filter.detail + " '" + r.search + "'" + (reader == &f.db() ? " (same connection)" : ""));
        const auto after = every_page(*reader, caches[i], r, true);
        FolderGroupCache cache;
        EXPECT_EQ(after, every_page(fresh->db, cache, r));
        changed = changed || after != before[i];
      }
      EXPECT_TRUE(changed || reader != &other->db) << what;
    }
  }
}

}  // namespace
}  // namespace melvo::catalog
