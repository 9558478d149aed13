#pragma once

// The folders of the folder-grouped song list as the library's rows give
// them, for tests to hold the served headers against.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/catalog/queries.h"
#include "app/catalog/types.h"
#include "library/database.h"

namespace melvo::test {

// The header of every folder holding a match of `search`, in the list's
// order (ignoring case, then bytewise): the label the header lookup gives
// its first track, its songs and seconds over all its tracks, and its end
// after its matching songs and those of every folder before it.
inline std::vector<catalog::FolderGroupRow> folders_from_rows(library::Database& db, const std::string& search) {
  std::vector<catalog::FolderGroupRow> out;
  auto stmt = db.prepare(
      "SELECT COALESCE(folder_path, local_path) AS folder, MIN(id), COUNT(*), COALESCE(SUM(duration_seconds), 0),\n"
      "       SUM(?1 = '' OR melvo_matches(?1, title, artist, album, local_path)) AS matches\n"
      "FROM tracks GROUP BY folder HAVING matches > 0 ORDER BY folder COLLATE NOCASE, folder");
  EXPECT_TRUE(stmt) << stmt.message();
  if (!stmt) return out;
  stmt->bind(1, search);
  std::int64_t end = 0;
  for (;;) {
    auto more = stmt->step();
    EXPECT_TRUE(more) << more.message();
    if (!more || !*more) return out;
    const std::string folder = stmt->column_text(0);
    auto label = folder_tree::folder_label(db, stmt->column_int(1), folder.substr(folder.rfind('/') + 1));
    EXPECT_TRUE(label) << label.message();
    end += stmt->column_int(4);
    out.push_back({folder, label ? *label : "?", stmt->column_int(2), stmt->column_int(3), end});
  }
}

}  // namespace melvo::test
