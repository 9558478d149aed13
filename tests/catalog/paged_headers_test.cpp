// The folder-ordered song list served a page at a time (while songs are
// picked for a playlist) puts a header before each folder's songs. Each
// header must read as the folder-grouped list gives it from the rows,
// whichever song of the folder the page starts it with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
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

// "folder · label · songs · seconds · end · positions of the songs shown".
std::string header_text(const FolderGroupRow& g, std::uint64_t first, std::uint64_t last) {
  return g.folder + " · " + g.label + " · " + std::to_string(g.song_count) + " songs · " +
         std::to_string(g.duration_seconds) + " s · end " + std::to_string(g.end_position) + " · shows " +
         std::to_string(first) + ".." + std::to_string(last);
}

// The header of each folder the rows place among the songs at
// [offset, offset + shown).
std::vector<std::string> headers_from_rows(library::Database& db, const std::string& search, std::uint64_t offset,
                                           std::uint64_t shown) {
  std::vector<std::string> out;
  std::uint64_t start = 0;
  for (const auto& f : test::folders_from_rows(db, search)) {
    const auto end = static_cast<std::uint64_t>(f.end_position);
    const std::uint64_t first = std::max(start, offset);
    const std::uint64_t last = std::min(end, offset + shown);
    if (first < last) {
      out.push_back(header_text(f, first, last - 1));
    }
    start = end;
  }
  return out;
}

struct Served {
  std::vector<std::string> headers;
  std::uint64_t songs = 0;
};

// The headers of one page with the positions of the songs under each; a
// song under another folder's header is named on its own.
Served served_headers(const CatalogPage& page) {
  Served served;
  const FolderGroupRow* header = nullptr;
  std::uint64_t first = 0;
  const auto close = [&] {
    if (header == nullptr) return;
    served.headers.push_back(header_text(*header, first, page.offset + served.songs - 1));
  };
  for (const auto& row : page.rows) {
    if (const auto* g = std::get_if<FolderGroupRow>(&row)) {
      close();
      header = g;
      first = page.offset + served.songs;
    } else if (const auto* song = std::get_if<SongRow>(&row)) {
      if (header == nullptr || song->folder_key != header->folder) {
        served.headers.push_back("song " + song->title + " of " + song->folder_key + " under the wrong header");
      }
      ++served.songs;
    }
  }
  close();
  return served;
}

TEST(CatalogPagedHeaders, EachHeaderReadsAsTheRowsGiveItOnEveryPage) {
  LibraryFixture f(test::dirs().work / "library.sqlite3");
  // A music folder inside another names the headers of the songs it holds.
  const std::int64_t music = f.add_source("local-folder", "/music", "Música");
  const std::int64_t deep = f.add_source("local-folder", "/music/deep", "Honda");
  // Folders that differ only in case, and one inside another; more songs
  // than one page holds, every folder with its own count and length.
  const std::vector<std::pair<std::string, int>> folders = {
      {"A", 7}, {"a", 11}, {"B", 5}, {"deep/C", 50}, {"deep/C/inner", 13}, {"deep/c", 40}, {"z", 6}};
  std::map<std::string, std::vector<std::int64_t>> ids;
  int made = 0;
  for (const auto& [folder, songs] : folders) {
    for (int i = 0; i < songs; ++i) {
      ++made;
      char title[16];
      std::snprintf(title, sizeof title, "t%03d", made);
      const std::string rel = folder + "/" + std::to_string(made) + ".mp3";
      const std::int64_t id = f.add_track({.path = "/music/" + rel, .title = title, .duration = made});
      f.link(music, id, rel);
      if (rel.rfind("deep/", 0) == 0) f.link(deep, id, rel.substr(5));
      ids[folder].push_back(id);
    }
  }

  // A file added on its own has no folder: its path is its group, first
  // in the list.
  const std::string loose = "/loose/x.mp3";
  f.link(f.add_source("local-file", loose, loose),
         f.add_track({.path = loose, .title = "loose", .duration = 999, .no_folder = true}), "");

  // The page is read on the worker's own connection, which keeps its
  // figures between requests; the writes come from another one.
  auto worker = app::connect_library_db(f.path());
  ASSERT_TRUE(worker) << worker.message();
  library::Database& db = worker->db;
  FolderGroupCache cache;
  const auto check = [&] {
    struct Case {
      const char* sort;
      const char* search;
    };
    for (const Case& c : {Case{"title-asc", ""}, Case{"title-desc", ""}, Case{"title-asc", "1"}}) {
      SCOPED_TRACE(std::string(c.sort) + " search '" + c.search + "'");
      CatalogRequest r;
      r.section = ViewKey::Songs;
      r.sort = c.sort;
      r.search = c.search;
      for (std::uint64_t offset = 0;; offset += kPageRows) {
        SCOPED_TRACE("offset " + std::to_string(offset));
        r.offset = offset;
        const CatalogPage page = execute_request(db, 1, r, cache);
        ASSERT_TRUE(page.ok);
        const Served served = served_headers(page);
        ASSERT_GT(served.songs, 0u);
        EXPECT_EQ(served.headers, headers_from_rows(db, c.search, page.offset, served.songs));
        if (offset + kPageRows >= page.total) break;
      }
    }
  };
  {
    SCOPED_TRACE("as made");
    check();
  }
  // B's songs all move to "a", which empties B; the last song of "A" moves
  // to "deep/c" and becomes its oldest (so its old link names the folder),
  // first by title and last the other way round; the first of "z" moves
  // to a folder of its own. Each keeps its links.
  f.exec("BEGIN");
  const auto move = [&](const std::string& where, const std::string& from, const std::string& to) {
    f.exec("UPDATE tracks SET local_path = '/music/" + to + "/' || substr(local_path, length('/music/" + from +
           "/') + 1), folder_length = length('/music/" + to + "') WHERE " + where);
  };
  move("folder_path = '/music/B'", "B", "a");
  move("id = " + std::to_string(ids["A"].back()), "A", "deep/c");
  move("id = " + std::to_string(ids["z"].front()), "z", "deep/new");
  f.exec("COMMIT");
  {
    SCOPED_TRACE("after songs moved");
    check();
  }
}

}  // namespace
}  // namespace melvo::catalog
