#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/catalog/memo.h"
#include "app/catalog/types.h"
#include "library/sqlite.h"
#include "util/status.h"

namespace melvo::catalog {

// The structures the worker's connection keeps across library changes
// that may serve a view (see app/catalog/kept.h).
enum class Kept { none, track_folders, track_groups, folder_links };

// Where a view's answer for the whole library state is kept (see
// app/catalog/memo.h): its count, its group list or its folder listing.
enum class Memo { none, counts, group_lists, folder_listings };

// A request as its view's plan reads it: the worker's connection, memo
// and kept structures, the page being made, and what the plan took from
// the request.
struct ViewRequest {
  library::Database& db;
  CatalogRequest& request;
  FolderGroupCache& cache;
  CatalogMemo& memo;
  CatalogPage& page;
  // A group section's filter kind ("Álbumes", "Artistas", "Géneros").
  std::optional<std::string> group{};
  // The playlist whose songs are listed.
  std::optional<std::int64_t> playlist_id{};
  // The folder of a folder listing, below its music folder.
  std::string relative_folder{};
  // The position of the song the page is placed around.
  std::optional<std::uint64_t> revealed{};
  // The view's key in its memo, and the kept structure its plan lets
  // serve this request (none when it may not).
  std::string memo_key{};
  Kept kept = Kept::none;
};

// How one kind of view is answered: when it applies, where its answer is
// kept and under which key, the kept structure that may serve it and
// when, how it is counted and how its page is read.
struct ViewPlan {
  const char* view;
  bool (*applies)(const ViewRequest&);
  Memo memo;
  std::string (*memo_key)(const ViewRequest&);
  Kept kept;
  bool (*kept_serves)(const ViewRequest&);
  Result<std::int64_t> (*count)(ViewRequest&);
  // Reads the page's rows from `offset` (the first row, placed already).
  Status (*page)(ViewRequest&, std::int64_t offset);
};

// The plan of the request's view: the first of the table that applies.
const ViewPlan& plan_for(const ViewRequest& r);

// The songs of the whole library that match a search: counted off the
// search's set of matching tracks (library/search.h) when it answers for
// every track, else each track tested.
Result<std::int64_t> count_matching_songs(library::Database& db, const std::string& search);

// The filter kind whose groups a group section lists; none for the others.
std::optional<std::string> group_kind(ViewKey::Key section);

}  // namespace melvo::catalog
