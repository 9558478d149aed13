#include "app/sources/sources.h"

#include <sys/stat.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/sources/music_files.h"
#include "library/track_records.h"

namespace melvo::sources {

namespace {

constexpr std::array<std::string_view, 2> kKinds = {"local-folder", "local-file"};
constexpr std::array<std::string_view, 5> kStates = {"pending", "scanning", "complete", "failed", "interrupted"};

constexpr std::string_view kInsertSource =
    "INSERT OR IGNORE INTO sources(kind, locator, display_name, index_state) VALUES (?1, ?2, ?3, 'pending')";

Status set_state(Database& db, SourceKind kind, std::string_view locator, IndexState state) {
  if (!is_valid_text(locator)) return Status::ok();
  auto stmt = db.prepare("UPDATE sources SET index_state = ?3 WHERE kind = ?1 AND locator = ?2");
  if (!stmt) return stmt.status();
  return stmt->bind(1, kind_text(kind)).bind(2, locator).bind(3, state_text(state)).run();
}

constexpr const char* kSweepUnlinked =
    "DELETE FROM tracks WHERE NOT EXISTS (SELECT 1 FROM source_tracks WHERE source_tracks.track_id = tracks.id)";

// Runs `body` in one transaction; the error of any step rolls it all back.
template <typename Body>
Status in_transaction(Database& db, Body body) {
  auto tx = library::Transaction::begin(db, kBeginWrite);
  if (!tx) return tx.status();
  if (Status s = body(); !s) return s;
  return tx->commit();
}

Status run_bound(Database& db, std::string_view sql, const std::function<void(library::Statement&)>& bind) {
  auto stmt = db.prepare(sql);
  if (!stmt) return stmt.status();
  bind(*stmt);
  return stmt->run();
}

}  // namespace

std::string_view kind_text(SourceKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }
std::string_view state_text(IndexState state) { return kStates[static_cast<std::size_t>(state)]; }

std::optional<SourceKind> parse_kind(std::string_view text) {
  for (std::size_t i = 0; i < kKinds.size(); ++i)
    if (kKinds[i] == text) return static_cast<SourceKind>(i);
  return std::nullopt;
}

std::optional<IndexState> parse_state(std::string_view text) {
  for (std::size_t i = 0; i < kStates.size(); ++i)
    if (kStates[i] == text) return static_cast<IndexState>(i);
  return std::nullopt;
}

std::optional<std::string> canonical_text(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return std::nullopt;
  std::string text(resolved.get());
  if (!is_valid_text(text)) return std::nullopt;
  return text;
}

Result<bool> add_folder_source(Database& db, const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  const auto canonical = canonical_text(path);
  if (!canonical) return false;
  const std::string_view name = file_name(*canonical);
  const std::string display = name.empty() ? *canonical : std::string(name);
  auto stmt = db.prepare(kInsertSource);
  if (!stmt) return stmt.status();
  if (Status s = stmt->bind(1, kind_text(SourceKind::LocalFolder)).bind(2, *canonical).bind(3, display).run(); !s)
    return s;
  return db.changes() > 0;
}

Result<std::int64_t> add_individual_files(Database& db, const std::vector<std::string>& paths) {
  auto tx = library::Transaction::begin(db, kBeginWrite);
  if (!tx) return tx.status();
  const std::string_view file_kind = kind_text(SourceKind::LocalFile);
  auto exists = db.prepare("SELECT EXISTS(SELECT 1 FROM sources WHERE kind = ?1 AND locator = ?2)");
  auto unexclude = db.prepare("DELETE FROM excluded_tracks WHERE local_path = ?1");
  auto clear_issue = db.prepare("DELETE FROM track_issues WHERE local_path = ?1");
  auto insert_source = db.prepare(kInsertSource);
  auto source_id = db.prepare("SELECT id FROM sources WHERE kind = ?1 AND locator = ?2");
  auto upsert = db.prepare(
      "INSERT INTO tracks(local_path, folder_length, title, file_size, modified_seconds)\n"
      "VALUES (?1, length(?2), ?3, ?4, ?5) ON CONFLICT(local_path) DO UPDATE SET title = excluded.title,\n"
      "  folder_length = excluded.folder_length, file_size = excluded.file_size, modified_seconds = "
      "excluded.modified_seconds");
  auto track_id = db.prepare("SELECT id FROM tracks WHERE local_path = ?1");
  auto link = db.prepare("INSERT OR IGNORE INTO source_tracks(source_id, track_id, locator) VALUES (?1, ?2, '')");
  for (auto* s : {&exists, &unexclude, &clear_issue, &insert_source, &source_id, &upsert, &track_id, &link})
    if (!*s) return s->status();

  // Fetches the first column of a one-row query; no row is an error here.
  const auto first_int = [](library::Statement& stmt) -> Result<std::int64_t> {
    auto row = stmt.step();
    if (!row) return row.status();
    if (!*row) return Result<std::int64_t>::failure("no row");
    const std::int64_t v = stmt.column_int(0);
    stmt.reset();
    return v;
  };

  std::int64_t count = 0;
  for (const std::string& path : paths) {
    struct stat st {};
    if (!is_supported_audio_file(path) || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !is_valid_text(path))
      continue;
    exists->bind(1, file_kind).bind(2, path);
    auto existed = first_int(*exists);
    if (!existed) return existed.status();
    const std::string title = stem_title(path);
    const std::string folder = parent_text(path);
    for (auto* s : {&unexclude, &clear_issue}) {
      if (Status r = (*s)->bind(1, path).run(); !r) return r;
      (*s)->reset();
    }
    if (Status r = insert_source->bind(1, file_kind).bind(2, path).bind(3, title).run(); !r) return r;
    insert_source->reset();
    source_id->bind(1, file_kind).bind(2, path);
    auto sid = first_int(*source_id);
    if (!sid) return sid.status();
    std::optional<std::int64_t> size, modified;
    if (::stat(path.c_str(), &st) == 0) {
      size = clamped_size(st);
      modified = modified_seconds(st);
    }
    if (Status r = upsert->bind(1, path).bind(2, folder).bind(3, title).bind(4, size).bind(5, modified).run(); !r)
      return r;
    upsert->reset();
    track_id->bind(1, path);
    auto tid = first_int(*track_id);
    if (!tid) return tid.status();
    if (Status r = link->bind(1, *sid).bind(2, *tid).run(); !r) return r;
    link->reset();
    if (*existed == 0) ++count;
  }
  if (Status s = tx->commit(); !s) return s;
  return count;
}

Result<std::vector<std::string>> list_source_locators(Database& db) {
  auto stmt = db.prepare("SELECT locator FROM sources WHERE kind = ?1 ORDER BY locator");
  if (!stmt) return stmt.status();
  stmt->bind(1, kind_text(SourceKind::LocalFolder));
  return stmt->read_texts();
}

Result<bool> has_sources(Database& db) {
  auto any = db.query_int("SELECT EXISTS (SELECT 1 FROM sources)");
  if (!any) return any.status();
  return *any != 0;
}

Result<std::optional<std::int64_t>> folder_source_id(Database& db, std::string_view locator) {
  if (!is_valid_text(locator)) return std::optional<std::int64_t>();
  auto stmt = db.prepare("SELECT id FROM sources WHERE kind = ?1 AND locator = ?2");
  if (!stmt) return stmt.status();
  stmt->bind(1, kind_text(SourceKind::LocalFolder)).bind(2, locator);
  auto row = stmt->step();
  if (!row) return row.status();
  if (!*row) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(stmt->column_int(0));
}

Status set_folder_state(Database& db, std::string_view locator, IndexState state) {
  return set_state(db, SourceKind::LocalFolder, locator, state);
}

Status set_file_state(Database& db, std::string_view locator, IndexState state) {
  return set_state(db, SourceKind::LocalFile, locator, state);
}

Status remove_folder_source(Database& db, const std::string& locator) {
  return in_transaction(db, [&]() -> Status {
    if (Status s = run_bound(db, "DELETE FROM sources WHERE kind = ?1 AND locator = ?2",
                             [&](auto& st) { st.bind(1, kind_text(SourceKind::LocalFolder)).bind(2, locator); });
        !s)
      return s;
    if (db.changes() > 0) return db.exec(kSweepUnlinked);
    return Status::ok();
  });
}

Result<bool> remove_file_source(Database& db, std::int64_t track_id) {
  bool matched = false;
  const Status removed = in_transaction(db, [&]() -> Status {
    if (Status s = run_bound(db,
                             "DELETE FROM sources WHERE kind = ?1 AND locator = (SELECT local_path FROM tracks "
                             "WHERE id = ?2)",
                             [&](auto& st) { st.bind(1, kind_text(SourceKind::LocalFile)).bind(2, track_id); });
        !s)
      return s;
    matched = db.changes() > 0;
    if (!matched) return Status::ok();
    return run_bound(db,
                     "DELETE FROM tracks WHERE id = ?1 AND NOT EXISTS (SELECT 1 FROM source_tracks WHERE "
                     "track_id = ?1)",
                     [&](auto& st) { st.bind(1, track_id); });
  });
  if (!removed) return removed;
  return matched;
}

Result<std::int64_t> remove_all_file_sources(Database& db) {
  std::int64_t removed_count = 0;
  const Status removed = in_transaction(db, [&]() -> Status {
    if (Status s = run_bound(db, "DELETE FROM sources WHERE kind = ?1",
                             [&](auto& st) { st.bind(1, kind_text(SourceKind::LocalFile)); });
        !s)
      return s;
    removed_count = db.changes();
    return removed_count > 0 ? db.exec(kSweepUnlinked) : Status::ok();
  });
  if (!removed) return removed;
  return removed_count;
}

Result<bool> exclude_track(Database& db, std::int64_t track_id, const DropQueuedPath& drop_queued_path) {
  bool found = false;
  const Status excluded = in_transaction(db, [&]() -> Status {
    auto read = db.prepare(
        "SELECT local_path, EXISTS(SELECT 1 FROM source_tracks st JOIN sources s ON s.id = st.source_id WHERE "
        "st.track_id = tracks.id AND s.kind = ?2) FROM tracks WHERE id = ?1");
    if (!read) return read.status();
    read->bind(1, track_id).bind(2, kind_text(SourceKind::LocalFile));
    auto row = read->step();
    if (!row) return row.status();
    if (!*row) return Status::ok();  // rolled back: nothing was written
    found = true;
    const std::string path = read->column_text(0);
    const std::int64_t as_file = read->column_int(1);
    read->reset();
    if (Status s = run_bound(db,
                             "INSERT INTO excluded_tracks(local_path, restore_as_file) VALUES (?1, ?2) ON "
                             "CONFLICT(local_path) DO UPDATE SET restore_as_file = MAX(restore_as_file, "
                             "excluded.restore_as_file)",
                             [&](auto& st) { st.bind(1, path).bind(2, as_file); });
        !s)
      return s;
    if (Status s = drop_queued_path(db, path); !s) return s;
    if (Status s = run_bound(db, "DELETE FROM tracks WHERE id = ?1", [&](auto& st) { st.bind(1, track_id); }); !s)
      return s;
    return library::forget_track_issue(db, path);
  });
  if (!excluded) return excluded;
  return found;
}

Result<std::int64_t> count_excluded_tracks(Database& db) {
  return db.query_int("SELECT COUNT(*) FROM excluded_tracks");
}

Result<std::vector<std::string>> restore_excluded_tracks(Database& db) {
  std::vector<std::string> files;
  const Status restored = in_transaction(db, [&]() -> Status {
    auto stmt = db.prepare("SELECT local_path FROM excluded_tracks WHERE restore_as_file != 0 ORDER BY local_path");
    if (!stmt) return stmt.status();
    auto paths = stmt->read_texts();
    if (!paths) return paths.status();
    files = std::move(*paths);
    return db.exec(
        "DELETE FROM excluded_tracks; UPDATE sources SET index_state = 'pending' WHERE kind = 'local-folder';");
  });
  if (!restored) return restored;
  return files;
}

}  // namespace melvo::sources
