#include "app/catalog/execute.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

#include <QString>

#include "app/catalog/memo.h"
#include "app/catalog/plan.h"
#include "app/catalog/queries.h"
#include "app/catalog/song_list.h"

namespace melvo::catalog {
namespace {

using library::Database;

bool is_regular(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void mark_availability(Database& db, CatalogPage& page) {
  auto issues = prepare_issue_lookup(db);
  for (auto& row : page.rows) {
    auto* song = std::get_if<SongRow>(&row);
    if (song == nullptr) continue;
    auto unavailable = issues ? track_is_unavailable(*issues, song->local_path) : Result<bool>(issues.status());
    song->unavailable = unavailable ? *unavailable : !is_regular(song->local_path);
  }
}

bool query_flag(Database& db, const char* sql, std::int64_t playlist_id, auto value) {
  auto stmt = db.prepare(sql);
  if (!stmt) return false;
  stmt->bind(1, playlist_id).bind(2, value);
  auto row = stmt->step();
  return row && *row && stmt->column_int(0) != 0;
}

void mark_playlist_members(Database& db, std::int64_t playlist_id, CatalogPage& page) {
  page.in_playlist.reserve(page.rows.size());
  for (const auto& row : page.rows) {
    bool mark = false;
    if (const auto* song = std::get_if<SongRow>(&row)) {
      mark = query_flag(db, "SELECT EXISTS(SELECT 1 FROM playlist_tracks WHERE playlist_id = ?1 AND track_id = ?2)",
                        playlist_id, song->id);
    } else if (const auto* group = std::get_if<FolderGroupRow>(&row)) {
      mark = query_flag(db,
                        "SELECT EXISTS(SELECT 1 FROM tracks WHERE COALESCE(folder_path, local_path) = ?2\n"
                        "                AND folder_path = ?2)\n"
                        "   AND NOT EXISTS(\n"
                        "       SELECT 1 FROM tracks t WHERE COALESCE(t.folder_path, t.local_path) = ?2\n"
                        "         AND t.folder_path = ?2\n"
                        "         AND NOT EXISTS(SELECT 1 FROM playlist_tracks pt\n"
                        "                        WHERE pt.playlist_id = ?1 AND pt.track_id = t.id)\n"
                        "   )",
                        playlist_id, std::string_view(group->folder));
    }
    page.in_playlist.push_back(mark);
  }
}

// Places the page around the song to reveal, at its position in the song
// list. False when the list holds no such song: the answer is then an
// empty page.
Result<bool> place_reveal(ViewRequest& r) {
  CatalogRequest& request = r.request;
  const std::string& category = request.filter.category;
  if (request.section != ViewKey::Songs) return false;
  std::optional<std::int64_t> position;
  if (category == kPlaylist) {
    const auto id = parse_id(request.filter.detail);
    if (!id) return false;
    position = playlist_position(r.db, request.search, *r.page.reveal_path, *id);
  } else {
    const std::string order = category.empty() ? "folder:" + request.sort : request.sort;
    auto found = song_position_in_view(r.db, *r.page.reveal_path, request.search, order, request.filter);
    if (!found) return found.status();
    position = *found;
  }
  if (!position || *position < 0) return false;
  r.revealed = static_cast<std::uint64_t>(*position);
  request.offset = block_before(*r.revealed);
  r.page.reveal_row = r.revealed;
  return true;
}

// What the plan of a view reads of the request.
ViewRequest view_request(Database& db, CatalogRequest& request, FolderGroupCache& cache, CatalogMemo& memo,
                         CatalogPage& page) {
  ViewRequest r{db, request, cache, memo, page};
  const ViewKey::Key section = request.section;
  const std::string& category = request.filter.category;
  r.group = group_kind(section);
  if ((section == ViewKey::Playlists || section == ViewKey::Songs) && category == kPlaylist) {
    r.playlist_id = parse_id(request.filter.detail);
  }
  if (category == kDirectory) r.relative_folder = request.filter.detail;
  return r;
}

// Everything that can fail; the caller turns a failure into the failure
// page. Makes the plan of the request's view and runs it: its count
// (kept in the memo when the plan says so), the page placed in it, then
// its rows and what they need marked.
Status run(Database& db, CatalogRequest& request, FolderGroupCache& cache, CatalogPage& page) {
  // First of all, so that the state it keys on belongs to the snapshot
  // the request reads.
  auto memo = current_memo(db, cache);
  if (!memo) return memo.status();
  ViewRequest r = view_request(db, request, cache, **memo, page);
  if (page.reveal_path) {
    auto placed = place_reveal(r);
    if (!placed) return placed.status();
    if (!*placed) {
      page.rows.clear();
      page.total = 0;
      page.offset = 0;
      return Status::ok();
    }
  }
  const ViewPlan& plan = plan_for(r);
  if (plan.memo_key) r.memo_key = plan.memo_key(r);
  if (plan.kept != Kept::none && plan.kept_serves(r)) r.kept = plan.kept;

  auto total =
      plan.memo == Memo::counts ? memo_count(r.memo, r.memo_key, [&] { return plan.count(r); }) : plan.count(r);
  if (!total) return total.status();
  page.total = static_cast<std::uint64_t>(std::max<std::int64_t>(*total, 0));
  page.offset = clamp_to_last_block(request.offset, page.total);
  if (Status s = plan.page(r, as_i64(page.offset)); !s) return s;

  mark_availability(db, page);
  if (request.target_playlist_id) mark_playlist_members(db, *request.target_playlist_id, page);
  return Status::ok();
}

}  // namespace

CatalogPage execute_request(Database& db, std::uint64_t generation, CatalogRequest request, FolderGroupCache& cache) {
  CatalogPage page;
  page.generation = generation;
  page.reveal_path = std::move(request.reveal_path);
  request.reveal_path.reset();
  // White space alone holds no word to look for: the search function keeps
  // every row for it, so it is served as no search, through the orders'
  // indexes and the figures already kept for the whole library.
  if (!request.search.empty() && QString::fromStdString(request.search).trimmed().isEmpty()) request.search.clear();
  if (Status s = run(db, request, cache, page); !s) return failure_page(generation);
  page.ok = true;
  return page;
}

}  // namespace melvo::catalog
