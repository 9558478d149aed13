#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>

#include "app/catalog/folder_links.h"
#include "app/catalog/memo.h"
#include "app/catalog/queries.h"
#include "app/catalog/song_row.h"
#include "library/search.h"

namespace melvo::folder_tree {
namespace {

using library::Statement;

// The files of one folder of a source (?1 locator, ?2 relative folder), as
// track id and path below the source with "/" separators. Below a folder,
// the paths without a backslash are a range of the (source, locator) index
// and the few with one come from their own partial index, so the listing
// reads only the folder's own files.
constexpr const char* kWholeSource =
    "WITH under AS (\n"
    "  SELECT st.track_id, st.locator, replace(st.locator, char(92), '/') AS rel\n"
    "  FROM source_tracks st JOIN sources s ON s.id = st.source_id\n"
    "  WHERE s.kind = 'local-folder' AND s.locator = ?1\n"
    ")";
constexpr const char* kBelowFolder =
    "WITH src AS (SELECT id FROM sources WHERE kind = 'local-folder' AND locator = ?1),\n"
    "under AS (\n"
    "  SELECT st.track_id, st.locator, st.locator AS rel FROM source_tracks st\n"
    "  WHERE st.source_id IN (SELECT id FROM src)\n"
    "    AND st.locator >= ?2 || '/' AND st.locator < ?2 || '0' AND instr(st.locator, char(92)) = 0\n"
    "  UNION ALL\n"
    "  SELECT st.track_id, st.locator, replace(st.locator, char(92), '/') FROM source_tracks st\n"
    "  WHERE st.source_id IN (SELECT id FROM src) AND instr(st.locator, char(92)) > 0\n"
    "    AND substr(replace(st.locator, char(92), '/'), 1, length(?2) + 1) = ?2 || '/'\n"
    ")";

// Whether a file of a listing (f) can match the search (?3), from the
// search's set of tracks matching over their whole path: a link's locator
// is the end of its track's path, and a token found in a text of the
// locator is found in the folded path too, whose locator part folds alike
// (a slash starts it). Locators holding a backslash fold differently from
// their slash form outside ASCII, so they are always read. The links are
// walked first (CROSS JOIN keeps that order), so the tracks the set rules
// out are never looked up or folded.
constexpr const char* kLinkMayMatch = "(instr(f.locator, char(92)) > 0 OR melvo_in_matches(?3, f.track_id))";

// The files of the folder with their path rest below it, and the path
// rests of those that match the search (?3). Without a search no track
// needs to be read.
std::string folder_files(std::string_view relative_folder, std::string_view search) {
  return std::string(relative_folder.empty() ? kWholeSource : kBelowFolder) +
         ",\n"
         "files AS (\n"
         "  SELECT u.track_id, u.locator, u.rel,\n"
         "         CASE WHEN ?2 = '' THEN u.rel ELSE substr(u.rel, length(?2) + 2) END AS rest\n"
         "  FROM under u\n"
         "), matches AS (\n" +
         (search.empty() ? "  SELECT f.rest FROM files f WHERE ?3 = ''\n"
                         : std::string("  SELECT f.rest FROM files f CROSS JOIN tracks t ON t.id = f.track_id\n"
                                       "  WHERE ") +
                               kLinkMayMatch + " AND melvo_matches(?3, t.title, t.artist, t.album, f.rel)\n") +
         ")\n";
}

Result<std::int64_t> one_count(Statement& stmt) {
  auto row = stmt.step();
  if (!row) return row.status();
  if (!*row) return std::int64_t{0};
  return std::max<std::int64_t>(stmt.column_int(0), 0);
}

std::int64_t clamp64(std::uint64_t v) {
  return static_cast<std::int64_t>(std::min<std::uint64_t>(v, std::numeric_limits<std::int64_t>::max()));
}

}  // namespace

std::string folder_grouped_order(std::string_view sort) {
  constexpr std::string_view kPrefix = "folder:";
  if (sort.substr(0, kPrefix.size()) == kPrefix) {
    return "COALESCE(folder_path, local_path) COLLATE NOCASE, COALESCE(folder_path, local_path) COLLATE BINARY, " +
           std::string(catalog::sort_clause(sort.substr(kPrefix.size()))) + ", local_path";
  }
  return std::string(catalog::sort_clause(sort));
}

namespace {

// The id of a music folder; none when it is not one.
Result<std::optional<std::int64_t>> music_folder_id(Database& db, std::string_view locator) {
  auto source = db.prepare("SELECT id FROM sources WHERE kind = 'local-folder' AND locator = ?1");
  if (!source) return source.status();
  source->bind(1, locator);
  auto found = source->step();
  if (!found) return found.status();
  if (!*found) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(source->column_int(0));
}

// A file's path below the listed folder counts for the subfolder it lies
// in, or as a song directly in the folder.
template <typename Counts>
void tally(std::string_view rest, std::int64_t& songs, Counts& counts) {
  const auto slash = rest.find('/');
  if (slash == std::string_view::npos) {
    ++songs;
  } else {
    ++counts[std::string(rest.substr(0, slash))];
  }
}

// Hands each row's first column to `take`.
template <typename Take>
Status each_text(Statement& stmt, Take take) {
  for (;;) {
    auto row = stmt.step();
    if (!row) return row.status();
    if (!*row) return Status::ok();
    take(stmt.column_text(0));
  }
}

// The search function reads this many characters of a search text.
constexpr std::size_t kSearchedCharacters = 128;

// Whether the search set's answer for a link's track is the listing's
// answer for that link. The set looks for each token in the track's whole
// path, the listing in its path below the music folder; a scanned path is
// the music folder's path, a slash (unless it ends in one) and the link's
// locator, and the two texts fold alike there. So they differ only where a
// token is found at a place that starts inside the music folder's own
// path: inside it whole ("mus" in "/music/") or running on into the
// locator ("c/d1" over "/music/d1/…"). When no token can start there, the
// set decides. Locators with a backslash fold differently and are not
// covered; a search longer than the function reads is never judged here.
bool set_answers_links(std::string_view music_folder, std::string_view search) {
  if (music_folder.find('\\') != std::string_view::npos) return false;
  if (!library::valid_utf8(search)) return false;
  std::size_t read = 0;
  for (std::size_t n = 0; n < kSearchedCharacters && read < search.size(); ++n) library::next_scalar(search, read);
  if (read < search.size()) return false;
  std::string folded;
  app::fold_text(search, folded);
  std::string own;
  app::fold_text(music_folder, own);
  if (own.empty() || own.back() != '/') own += '/';
  // The tokens: what white space (Unicode's, as the search function
  // counts it) separates.
  const auto starts_inside = [&](std::string_view token) {
    for (std::size_t i = 0; i < own.size(); ++i) {
      const std::size_t n = std::min(token.size(), own.size() - i);
      if (own.compare(i, n, token.substr(0, n)) == 0) return true;
    }
    return false;
  };
  const std::string_view text(folded);
  bool any = false;
  std::size_t start = 0;
  std::size_t i = 0;
  const auto token = [&](std::size_t end) {
    if (end == start) return true;
    any = true;
    return !starts_inside(text.substr(start, end - start));
  };
  while (i < text.size()) {
    const std::size_t at = i;
    if (!QChar::isSpace(library::next_scalar(text, i))) continue;
    if (!token(at)) return false;
    start = i;
  }
  if (!token(text.size())) return false;
  return any;
}

// The subfolders and direct songs of a folder for a search, from the
// statements of the search form.
Result<FolderSummary> summary_by_search(Database& db, std::string_view locator, std::string_view relative_folder,
                                        std::string_view search) {
  FolderSummary summary;
  // One pass: the songs directly in the folder are the group without a
  // subfolder name, which sorts first.
  auto stmt = db.prepare(folder_files(relative_folder, search) +
                         "SELECT CASE WHEN instr(rest, '/') > 0 THEN substr(rest, 1, instr(rest, '/') - 1) END AS "
                         "name, COUNT(*)\n"
                         "FROM matches GROUP BY name\n"
                         "ORDER BY name COLLATE NOCASE");
  if (!stmt) return stmt.status();
  stmt->bind(1, locator).bind(2, relative_folder).bind(3, search);
  for (;;) {
    auto more = stmt->step();
    if (!more) return more.status();
    if (!*more) break;
    const std::int64_t count = std::max<std::int64_t>(stmt->column_int(1), 0);
    if (stmt->is_null(0)) {
      summary.songs = count;
    } else {
      summary.subfolders.push_back({stmt->column_text(0), "", count});
    }
  }
  return summary;
}

// The top of a music folder for a search its set answers for (see
// set_answers_links): its links are found from the set's matching tracks
// alone, one look-up each, instead of reading and searching the track of
// every link the set does not rule out. Links with a backslash are
// searched as the search form does. None when the set cannot hand over
// its matching tracks; the search form then answers. With `links` kept,
// each matching track's place comes from them, with no look-up.
Result<std::optional<FolderSummary>> summary_by_matches(Database& db, std::string_view locator, std::string_view search,
                                                        const catalog::FolderLinks* links) {
  auto source_id = music_folder_id(db, locator);
  if (!source_id) return source_id.status();
  if (!*source_id) return std::optional<FolderSummary>(FolderSummary{});

  FolderSummary summary;
  std::unordered_map<std::string, std::int64_t> counts;
  const auto add = [&](std::string_view rest) { tally(rest, summary.songs, counts); };
  if (const catalog::FolderLinks::Folder* kept = links != nullptr ? links->folder(**source_id) : nullptr) {
    auto found = links->matches(db, *kept, search);
    if (!found) return std::optional<FolderSummary>();
    summary.songs = found->direct;
    for (std::uint32_t number = 0; number < found->by_number.size(); ++number) {
      if (found->by_number[number] != 0) counts[links->name(number)] += found->by_number[number];
    }
  } else {
    auto matching = db.prepare(
        "SELECT st.locator FROM melvo_matching_ids(?2) m\n"
        "CROSS JOIN source_tracks st ON st.source_id = ?1 AND st.track_id = m.id\n"
        "WHERE instr(st.locator, char(92)) = 0");
    if (!matching) return matching.status();
    matching->bind(1, **source_id).bind(2, search);
    if (!each_text(*matching, add)) return std::optional<FolderSummary>();
  }
  auto backslashed = db.prepare(
      "SELECT replace(st.locator, char(92), '/') FROM source_tracks st CROSS JOIN tracks t ON t.id = st.track_id\n"
      "WHERE st.source_id = ?1 AND instr(st.locator, char(92)) > 0\n"
      "  AND melvo_matches(?2, t.title, t.artist, t.album, replace(st.locator, char(92), '/'))");
  if (!backslashed) return backslashed.status();
  backslashed->bind(1, **source_id).bind(2, search);
  if (Status s = each_text(*backslashed, add); !s) return s;
  summary.subfolders.reserve(counts.size());
  for (auto& [name, count] : counts) summary.subfolders.push_back({name, "", count});
  std::sort(summary.subfolders.begin(), summary.subfolders.end(), [](const FolderChild& a, const FolderChild& b) {
    const int nocase = catalog::compare_nocase(a.name, b.name);
    return nocase != 0 ? nocase < 0 : a.name < b.name;
  });
  return std::optional<FolderSummary>(std::move(summary));
}

// The files of a subfolder (its relative path below the source) without
// a backslash: one range of the (source, locator) index.
Result<std::int64_t> count_range(Statement& files_in, std::int64_t source_id, const std::string& folder) {
  files_in.reset();
  files_in.bind(1, source_id).bind(2, folder + "/").bind(3, folder + "0");
  return one_count(files_in);
}

constexpr const char* kFilesInRange =
    "SELECT COUNT(*) FROM source_tracks\n"
    "WHERE source_id = ?1 AND locator >= ?2 AND locator < ?3 AND instr(locator, char(92)) = 0";

// Without a search no track needs reading: the folder's files are the
// source's links whose locators lie below it, and the (source, locator)
// index holds each subfolder's files as one range. So the walk seeks from
// range to range: one seek and one count per subfolder, one seek per file
// directly in the folder, instead of grouping every file of the source.
// The few locators holding a backslash come from their own partial index.
// With `defer_counts` each subfolder is only found (one seek): its count
// holds the few backslashed files alone until count_subfolders reads its
// range, so a listing counts only the subfolders a page shows.
Result<FolderSummary> summary_by_index(Database& db, std::string_view locator, std::string_view relative_folder,
                                       bool defer_counts) {
  FolderSummary summary;
  auto found = music_folder_id(db, locator);
  if (!found) return found.status();
  if (!*found) return summary;
  const std::int64_t source_id = **found;

  const bool whole = relative_folder.empty();
  const std::string prefix = whole ? std::string() : std::string(relative_folder) + "/";
  const std::string bound_end = whole ? std::string() : std::string(relative_folder) + "0";
  const std::string range = whole ? "" : " AND locator < ?3";
  auto from = db.prepare("SELECT locator FROM source_tracks WHERE source_id = ?1 AND locator >= ?2" + range +
                         " ORDER BY locator LIMIT 1");
  auto after = db.prepare("SELECT locator FROM source_tracks WHERE source_id = ?1 AND locator > ?2" + range +
                          " ORDER BY locator LIMIT 1");
  auto files_in = db.prepare(kFilesInRange);
  if (!from) return from.status();
  if (!after) return after.status();
  if (!files_in) return files_in.status();

  std::map<std::string, std::int64_t> counts;
  std::string bound = prefix;
  bool inclusive = true;
  for (;;) {
    Statement& next = inclusive ? *from : *after;
    next.reset();
    next.bind(1, source_id).bind(2, bound);
    if (!whole) next.bind(3, bound_end);
    auto row = next.step();
    if (!row) return row.status();
    if (!*row) break;
    std::string entry = next.column_text(0);
    const std::string_view rest = std::string_view(entry).substr(prefix.size());
    const auto slash = rest.find('/');
    if (entry.find('\\') != std::string::npos || slash == std::string_view::npos) {
      if (entry.find('\\') == std::string::npos) ++summary.songs;
      bound = std::move(entry);
      inclusive = false;
      continue;
    }
    const std::string name(rest.substr(0, slash));
    if (defer_counts) {
      counts.try_emplace(name, 0);
    } else {
      auto count = count_range(*files_in, source_id, prefix + name);
      if (!count) return count.status();
      counts[name] += *count;
    }
    bound = prefix + name + "0";
    inclusive = true;
  }

  auto backslashed = db.prepare(
      "SELECT replace(locator, char(92), '/') FROM source_tracks\n"
      "WHERE source_id = ?1 AND instr(locator, char(92)) > 0");
  if (!backslashed) return backslashed.status();
  backslashed->bind(1, source_id);
  if (Status s = each_text(*backslashed,
                           [&](const std::string& rel) {
                             if (rel.compare(0, prefix.size(), prefix) == 0) {
                               tally(std::string_view(rel).substr(prefix.size()), summary.songs, counts);
                             }
                           });
      !s) {
    return s;
  }

  for (auto& [name, count] : counts) summary.subfolders.push_back({name, "", count});
  if (defer_counts) {
    summary.source_id = source_id;
    summary.counted.assign(summary.subfolders.size(), false);
  }
  std::stable_sort(
      summary.subfolders.begin(), summary.subfolders.end(),
      [](const FolderChild& a, const FolderChild& b) { return catalog::compare_nocase(a.name, b.name) < 0; });
  return summary;
}

}  // namespace

Result<FolderSummary> query_folder_outline(Database& db, std::string_view locator, std::string_view relative_folder,
                                           std::string_view search, const catalog::FolderLinks* links) {
  Result<FolderSummary> summary = Status::failure("");
  if (search.empty()) {
    summary = summary_by_index(db, locator, relative_folder, true);
  } else {
    // Below the top the search form reads only the folder's own range.
    std::optional<FolderSummary> by_matches;
    if (relative_folder.empty() && set_answers_links(locator, search)) {
      auto found = summary_by_matches(db, locator, search, links);
      if (!found) return found.status();
      by_matches = std::move(*found);
    }
    summary = by_matches ? Result<FolderSummary>(std::move(*by_matches))
                         : summary_by_search(db, locator, relative_folder, search);
  }
  if (!summary) return summary;
  for (FolderChild& child : summary->subfolders) {
    child.relative_path = relative_folder.empty() ? child.name : std::string(relative_folder) + "/" + child.name;
  }
  return summary;
}

Status count_subfolders(Database& db, FolderSummary& summary, std::size_t first, std::size_t last) {
  last = std::min(last, summary.counted.size());
  if (first >= last) return Status::ok();
  auto files_in = db.prepare(kFilesInRange);
  if (!files_in) return files_in.status();
  for (std::size_t i = first; i < last; ++i) {
    if (summary.counted[i]) continue;
    FolderChild& child = summary.subfolders[i];
    auto count = count_range(*files_in, summary.source_id, child.relative_path);
    if (!count) return count.status();
    child.track_count += *count;
    summary.counted[i] = true;
  }
  return Status::ok();
}

Result<FolderSummary> query_folder_summary(Database& db, std::string_view locator, std::string_view relative_folder,
                                           std::string_view search) {
  auto summary = query_folder_outline(db, locator, relative_folder, search);
  if (!summary) return summary;
  if (Status s = count_subfolders(db, *summary, 0, summary->subfolders.size()); !s) return s;
  return summary;
}

Result<std::vector<FolderChild>> query_subfolders(Database& db, std::string_view locator,
                                                  std::string_view relative_folder, std::string_view search) {
  auto summary = query_folder_summary(db, locator, relative_folder, search);
  if (!summary) return summary.status();
  return std::move(summary->subfolders);
}

Result<std::int64_t> count_folder_songs(Database& db, std::string_view locator, std::string_view relative_folder,
                                        std::string_view search) {
  auto summary = query_folder_summary(db, locator, relative_folder, search);
  if (!summary) return summary.status();
  return summary->songs;
}

Result<std::int64_t> count_folder_entries(Database& db, std::string_view locator, std::string_view relative_folder,
                                          std::string_view search) {
  auto summary = query_folder_summary(db, locator, relative_folder, search);
  if (!summary) return summary.status();
  return static_cast<std::int64_t>(summary->subfolders.size()) + summary->songs;
}

namespace {

Result<std::vector<catalog::SongRow>> query_folder_songs(Database& db, std::string_view locator,
                                                         std::string_view relative_folder, std::string_view search,
                                                         std::string_view sort, std::uint64_t offset,
                                                         std::uint64_t limit) {
  std::vector<catalog::SongRow> songs;
  static const std::string columns = catalog::song_select(catalog::kSummaryColumns, "t");
  auto files = db.prepare(folder_files(relative_folder, search) + columns +
                          "\nFROM files f JOIN tracks t ON t.id = f.track_id\n"
                          "WHERE instr(f.rest, '/') = 0\n"
                          "  AND (?3 = '' OR melvo_matches(?3, t.title, t.artist, t.album, f.locator))\n"
                          "ORDER BY " +
                          folder_grouped_order(sort) + ", t.local_path LIMIT ?4 OFFSET ?5");
  if (!files) return files.status();
  files->bind(1, locator).bind(2, relative_folder).bind(3, search);
  files->bind(4, clamp64(limit)).bind(5, clamp64(offset));
  for (;;) {
    auto more = files->step();
    if (!more) return more.status();
    if (!*more) return songs;
    auto song = catalog::read_song_row<catalog::kSummaryColumns>(*files);
    if (!song) return song.status();
    songs.push_back(std::move(*song));
  }
}

}  // namespace

Result<std::vector<FolderPageRow>> folder_page_from(Database& db, const std::vector<FolderChild>& subfolders,
                                                    std::string_view locator, std::string_view relative_folder,
                                                    std::string_view search, std::string_view sort,
                                                    std::uint64_t offset, std::uint64_t limit) {
  std::vector<FolderPageRow> rows;
  if (limit == 0) return rows;
  const std::uint64_t g = subfolders.size();
  std::uint64_t file_offset = 0;
  if (offset < g) {
    for (std::uint64_t i = offset; i < g && rows.size() < limit; ++i) rows.push_back({subfolders[i], std::nullopt});
    if (rows.size() >= limit) return rows;
  } else {
    file_offset = offset - g;
  }
  auto songs = query_folder_songs(db, locator, relative_folder, search, sort, file_offset, limit - rows.size());
  if (!songs) return songs.status();
  for (auto& song : *songs) rows.push_back({std::nullopt, std::move(song)});
  return rows;
}

Result<std::vector<FolderPageRow>> query_folder_page(Database& db, std::string_view locator,
                                                     std::string_view relative_folder, std::string_view search,
                                                     std::string_view sort, std::uint64_t offset, std::uint64_t limit) {
  if (limit == 0) return std::vector<FolderPageRow>{};
  auto subfolders = query_subfolders(db, locator, relative_folder, search);
  if (!subfolders) return subfolders.status();
  return folder_page_from(db, *subfolders, locator, relative_folder, search, sort, offset, limit);
}

Result<library::Statement> prepare_folder_label(Database& db) {
  return db.prepare(
      "SELECT s.display_name, st.locator\n"
      "FROM source_tracks st JOIN sources s ON s.id = st.source_id\n"
      "WHERE st.track_id = ?1 AND s.kind = ?2\n"
      "ORDER BY length(s.locator) DESC LIMIT 1");
}

Result<std::string> folder_label(Database& db, std::int64_t track_id, std::string_view fallback) {
  auto stmt = prepare_folder_label(db);
  if (!stmt) return stmt.status();
  return folder_label(*stmt, track_id, fallback);
}

Result<std::string> folder_label(library::Statement& stmt, std::int64_t track_id, std::string_view fallback) {
  stmt.reset();
  stmt.bind(1, track_id).bind(2, "local-folder");
  auto row = stmt.step();
  if (!row) return row.status();
  if (!*row) return std::string(fallback);
  return label_of_link(stmt.column_text(0), stmt.column_text(1));
}

std::string label_of_link(const std::string& name, std::string locator) {
  for (char& c : locator) {
    if (c == '\\') c = '/';
  }
  const auto slash = locator.rfind('/');
  if (slash != std::string::npos && slash > 0) return name + "/" + locator.substr(0, slash);
  return name;
}

}  // namespace melvo::folder_tree
