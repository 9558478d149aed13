#include "app/catalog/queries.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <limits>

#include <QString>

#include "app/catalog/query_rows.h"
#include "library/search.h"

namespace melvo::catalog {
namespace {

constexpr const char* kSearchGuard = "(?1 = '' OR melvo_in_matches(?1, id))";

bool regular_file(std::string_view path) {
  struct stat st {};
  const std::string p(path);
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

Status column_error(int column) { return Status::failure("columna " + std::to_string(column) + ": tipo inesperado"); }

bool is_text_or_null(const Statement& s, int c) { return s.is_text(c) || s.is_null(c); }
bool is_int_or_null(const Statement& s, int c) { return s.is_integer(c) || s.is_null(c); }

Result<std::int64_t> single_count(Statement& stmt) {
  auto row = stmt.step();
  if (!row) return row.status();
  if (!*row) return std::int64_t{0};
  return std::max<std::int64_t>(stmt.column_int(0), 0);
}

// One count whose only parameter is the search text.
Result<std::int64_t> count_with_search(Database& db, const std::string& sql, std::string_view search) {
  auto stmt = db.prepare(sql);
  if (!stmt) return stmt.status();
  stmt->bind(1, search);
  return single_count(*stmt);
}

// A count without parameters.
Result<std::int64_t> plain_count(Database& db, const char* sql) {
  auto stmt = db.prepare(sql);
  if (!stmt) return stmt.status();
  return single_count(*stmt);
}

const char* search_condition(std::string_view search) { return search.empty() ? "(?1 = '')" : kSearchGuard; }

CatalogPage failure_page(std::uint64_t generation) {
  CatalogPage page;
  page.generation = generation;
  page.ok = false;
  return page;
}

std::string_view sort_clause(std::string_view id) { return sort_order(id).clause; }

SortOrder sort_order(std::string_view id) {
  static constexpr SortOrder kOrders[] = {
      {"title-desc", "title COLLATE NOCASE DESC", "title COLLATE NOCASE", true},
      {"artist-asc", "COALESCE(artist, '') COLLATE NOCASE", "COALESCE(artist, '') COLLATE NOCASE", false},
      {"artist-desc", "COALESCE(artist, '') COLLATE NOCASE DESC", "COALESCE(artist, '') COLLATE NOCASE", true},
      {"album-asc", "COALESCE(album, '') COLLATE NOCASE", "COALESCE(album, '') COLLATE NOCASE", false},
      {"album-desc", "COALESCE(album, '') COLLATE NOCASE DESC", "COALESCE(album, '') COLLATE NOCASE", true},
      {"duration-asc", "COALESCE(duration_seconds, 0)", "COALESCE(duration_seconds, 0)", false},
      {"duration-desc", "COALESCE(duration_seconds, 0) DESC", "COALESCE(duration_seconds, 0)", true},
  };
  for (const SortOrder& order : kOrders) {
    if (order.id == id) return order;
  }
  return {"title-asc", "title COLLATE NOCASE", "title COLLATE NOCASE", false};
}

std::string text_from_bytes_lossy(std::string_view bytes) {
  if (library::valid_utf8(bytes)) return std::string(bytes);
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

std::optional<std::int64_t> parse_id(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  // Accumulate as a negative number so that the minimum fits.
  std::int64_t value = 0;
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    const int d = c - '0';
    if (value < (kMin + d) / 10) return std::nullopt;
    value = value * 10 - d;
  }
  if (negative) return value;
  if (value == kMin) return std::nullopt;
  return -value;
}

Result<library::Statement> prepare_issue_lookup(Database& db) {
  return db.prepare("SELECT EXISTS(SELECT 1 FROM track_issues WHERE local_path = ?1)");
}

Result<bool> track_is_unavailable(library::Statement& issues, std::string_view path) {
  if (!regular_file(path)) return true;
  if (!library::valid_utf8(path)) return true;
  issues.reset();
  issues.bind(1, path);
  auto row = issues.step();
  if (!row) return row.status();
  return *row && issues.column_int(0) != 0;
}

Result<bool> track_is_unavailable(Database& db, std::string_view path) {
  if (!regular_file(path)) return true;
  if (!library::valid_utf8(path)) return true;
  auto stmt = prepare_issue_lookup(db);
  if (!stmt) return stmt.status();
  return track_is_unavailable(*stmt, path);
}

namespace {

// A random index below `count` (above 0), from the clock's nanoseconds.
std::int64_t random_index(std::int64_t count) {
  if (count <= 1) return 0;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto nanos =
      now.count() < 0 ? 0 : std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() % 1'000'000'000;
  return static_cast<std::int64_t>(static_cast<std::uint32_t>(nanos) %
                                   static_cast<std::uint32_t>(std::min<std::int64_t>(count, UINT32_MAX)));
}

// How many random draws may land on a marked song before the pick takes
// the next unmarked one after the last draw. Marks are few, so the first
// draw nearly always serves and each song keeps an even chance.
constexpr int kMarkedDraws = 8;

}  // namespace

Result<std::unordered_set<std::string>> marked_library_tracks(Database& db) {
  auto stmt = db.prepare("SELECT i.local_path FROM track_issues i JOIN tracks t ON t.local_path = i.local_path");
  if (!stmt) return stmt.status();
  std::unordered_set<std::string> marked;
  for (;;) {
    auto row = stmt->step();
    if (!row) return row.status();
    if (!*row) return marked;
    marked.insert(stmt->column_text(0));
  }
}

Result<std::optional<std::string>> random_library_track(Database& db, const std::optional<std::string>& current_in) {
  // A current path that is not text would not bind as one: pick among all.
  std::optional<std::string> current = current_in;
  if (current && !library::valid_utf8(*current)) current.reset();
  // ?1 the current path, or NULL (which no path equals: every row counts).
  const auto bind_current = [&](Statement& stmt) { stmt.bind(1, current); };
  for (;;) {
    // The marked songs are counted through their marks, not by a probe for
    // every song, so the count costs no more than before.
    auto count_stmt = db.prepare(
        "SELECT (SELECT COUNT(*) FROM tracks WHERE local_path IS NOT ?1),\n"
        "       (SELECT COUNT(*) FROM track_issues i JOIN tracks t ON t.local_path = i.local_path\n"
        "        WHERE i.local_path IS NOT ?1)");
    if (!count_stmt) return count_stmt.status();
    bind_current(*count_stmt);
    auto counted = count_stmt->step();
    if (!counted) return counted.status();
    if (!*counted) return std::optional<std::string>{};
    const std::int64_t count = count_stmt->column_int(0);
    const std::int64_t marked = count_stmt->column_int(1);
    count_stmt->reset();
    if (count - marked <= 0) return std::optional<std::string>{};
    auto fetch = db.prepare(
        "SELECT local_path, id, EXISTS(SELECT 1 FROM track_issues WHERE local_path = tracks.local_path)\n"
        "FROM tracks WHERE local_path IS NOT ?1 ORDER BY id LIMIT 1 OFFSET ?2");
    if (!fetch) return fetch.status();
    std::optional<std::int64_t> last_marked;
    bool vanished = false;
    for (int draw = 0; draw < kMarkedDraws && !vanished; ++draw) {
      fetch->reset();
      bind_current(*fetch);
      fetch->bind(2, random_index(count));
      auto row = fetch->step();
      if (!row) return row.status();
      if (!*row) {
        vanished = true;
      } else if (fetch->column_int(2) == 0) {
        return std::optional<std::string>{fetch->column_text(0)};
      } else {
        last_marked = fetch->column_int(1);
      }
    }
    if (!vanished && last_marked) {
      // Draw after draw found a mark: the first unmarked song after the
      // last one drawn, else the first from the start.
      auto after = db.prepare(
          "SELECT local_path FROM tracks WHERE id > ?2 AND local_path IS NOT ?1\n"
          "  AND NOT EXISTS(SELECT 1 FROM track_issues WHERE local_path = tracks.local_path) ORDER BY id LIMIT 1");
      if (!after) return after.status();
      for (const std::int64_t from : {*last_marked, std::numeric_limits<std::int64_t>::min()}) {
        after->reset();
        bind_current(*after);
        after->bind(2, from);
        auto row = after->step();
        if (!row) return row.status();
        if (*row) return std::optional<std::string>{after->column_text(0)};
      }
    }
    // The library changed between the count and the read.
    if (!current) return std::optional<std::string>{};
    current.reset();
  }
}

void configure_worker_connection(Database& db) {
  // The larger cache keeps the indexes of the orders resident. The file is
  // not mapped: every page a whole-library scan or a search touched would
  // stay in the program's resident memory (the whole file, 120 MiB at
  // 100,000 tracks), and a search over a mapped file measured slower than
  // one reading through the cache (bench_library's two search cases).
  (void)db.exec("PRAGMA cache_size = -16384; PRAGMA mmap_size = 0;");
}

}  // namespace melvo::catalog
