#include "app/sources/scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "app/sources/music_files.h"
#include "app/sources/tag_readers.h"
#include "library/database.h"
#include "library/track_records.h"
#include "util/regular_file.h"

namespace melvo::sources {

namespace {

constexpr std::string_view kCreateScanSeen =
    "CREATE TEMP TABLE IF NOT EXISTS scan_seen (source_id INTEGER NOT NULL, locator TEXT NOT NULL, "
    "PRIMARY KEY(source_id, locator)) WITHOUT ROWID;";

// A track's folder (?2, its path's parent) is kept as the length of that
// prefix of the path, see the library schema.
constexpr std::string_view kUpsertTrack =
    "INSERT INTO tracks(local_path, folder_length, title, artist, album, genre, duration_seconds, track_number, year, "
    "file_size, modified_seconds) VALUES (?1, length(?2), ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)\n"
    "ON CONFLICT(local_path) DO UPDATE SET folder_length = excluded.folder_length, title = excluded.title, artist = "
    "excluded.artist, album = excluded.album, genre = excluded.genre, duration_seconds = excluded.duration_seconds, "
    "track_number = excluded.track_number, year = excluded.year, file_size = excluded.file_size, modified_seconds = "
    "excluded.modified_seconds RETURNING id";

constexpr std::string_view kFindTrack = "SELECT id, file_size, modified_seconds FROM tracks WHERE local_path = ?1";

// The stored row of a walked file together with what a batch would write
// besides it: whether the source already links the track and whether the
// path is marked missing (?3), which the walk that found it disproves.
constexpr std::string_view kProbeTrack =
    "SELECT id, file_size, modified_seconds, EXISTS(SELECT 1 FROM source_tracks WHERE source_id = ?2 AND track_id = "
    "tracks.id), EXISTS(SELECT 1 FROM track_issues WHERE local_path = ?1 AND reason = ?3) FROM tracks WHERE "
    "local_path = ?1";

// A file found by the walk is not missing (?3). A damaged mark goes only
// with a new size or modification time (?2: the row was written): the same
// bytes would fail again, so the file is passed over until it changes.
constexpr std::string_view kClearIssue = "DELETE FROM track_issues WHERE local_path = ?1 AND (?2 != 0 OR reason = ?3)";

constexpr std::string_view kIsExcluded = "SELECT EXISTS(SELECT 1 FROM excluded_tracks WHERE local_path = ?1)";
constexpr std::string_view kAnyExcluded = "SELECT EXISTS(SELECT 1 FROM excluded_tracks)";
constexpr std::string_view kInsertSeen = "INSERT OR IGNORE INTO scan_seen(source_id, locator) VALUES (?1, ?2)";

Result<std::optional<StoredTrack>> lookup(library::Statement& stmt, const std::string& path) {
  stmt.reset();
  stmt.bind(1, path);
  auto row = stmt.step();
  if (!row) return row.status();
  std::optional<StoredTrack> found;
  if (*row) found = StoredTrack{stmt.column_int(0), stmt.column_optional_int(1), stmt.column_optional_int(2)};
  stmt.reset();
  return found;
}

Result<bool> is_excluded(library::Statement& stmt, const std::string& path) {
  stmt.reset();
  stmt.bind(1, path);
  auto row = stmt.step();
  if (!row) return row.status();
  const bool listed = *row && stmt.column_int(0) != 0;
  stmt.reset();
  return listed;
}

bool unchanged(const std::optional<StoredTrack>& stored, std::int64_t size, std::optional<std::int64_t> modified) {
  return stored && stored->file_size && *stored->file_size == size && stored->modified_seconds == modified;
}

std::optional<std::int64_t> to_i64(const std::optional<std::int32_t>& v) {
  return v ? std::optional<std::int64_t>(*v) : std::nullopt;
}

// The statements of a folder scan, prepared once for the whole walk rather
// than once per batch.
struct ScanStatements {
  library::Statement probe;
  library::Statement find;
  library::Statement excluded;
  library::Statement upsert;
  library::Statement link;
  library::Statement seen;
  library::Statement clear_issue;
  // A batch's new tracks and links go into the library's figures together,
  // before its commit, rather than one trigger run per file.
  app::BatchFigures figures;

  static Result<std::unique_ptr<ScanStatements>> prepare(Database& db) {
    if (Status s = db.exec(kCreateScanSeen); !s) return s;
    auto out = std::make_unique<ScanStatements>();
    auto figures = app::BatchFigures::prepare(db);
    if (!figures) return figures.status();
    out->figures = std::move(*figures);
    const std::pair<library::Statement*, std::string_view> all[] = {
        {&out->probe, kProbeTrack},
        {&out->find, kFindTrack},
        {&out->excluded, kIsExcluded},
        {&out->upsert, kUpsertTrack},
        {&out->link, "INSERT OR IGNORE INTO source_tracks(source_id, track_id, locator) VALUES (?1, ?2, ?3)"},
        {&out->seen, kInsertSeen},
        {&out->clear_issue, kClearIssue},
    };
    for (const auto& [stmt, sql] : all) {
      auto prepared = db.prepare(sql);
      if (!prepared) return prepared.status();
      *stmt = std::move(*prepared);
    }
    return out;
  }
};

// What the walk learnt about one file before the batch transaction starts.
// Tags of files that look new or changed are read here, so the write lock
// is not held while files are parsed.
struct Candidate {
  std::string path;
  std::string rel;
  std::int64_t size = 0;
  std::optional<std::int64_t> modified;
  std::optional<TrackTags> tags;
};

// One batch of up to 64 walked files between its two passes. Without a
// source (removed meanwhile) nothing is written.
struct PreparedBatch {
  std::optional<std::int64_t> source_id;
  std::vector<Candidate> candidates;
  std::vector<std::size_t> to_read;  // the candidates whose tags are read
  // False when, as the first pass saw the library, every file is unchanged
  // and linked and none is marked missing: the write pass would only note
  // the files as seen, so no write transaction is needed.
  bool needs_write = false;
};

Result<bool> any_excluded(Database& db) {
  auto any = db.query_int(kAnyExcluded);
  if (!any) return any.status();
  return *any != 0;
}

// Stats each file through its folder, opened once for the run of files
// that share it (a batch holds a folder's files one after the other), so
// that the kernel looks up one name a file instead of the whole path; a
// rescan of unchanged files spends much of its time there. Like stat(), it
// follows symbolic links; a folder that cannot be opened falls back to the
// whole path.
class FolderStat {
 public:
  FolderStat() = default;
  FolderStat(const FolderStat&) = delete;
  FolderStat& operator=(const FolderStat&) = delete;
  ~FolderStat() { close_folder(); }

  bool stat(const std::string& path, struct stat& st) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == path.size()) {
      return ::stat(path.c_str(), &st) == 0;
    }
    const std::string_view folder(path.data(), slash);
    if (!open_ || folder != folder_) {
      close_folder();
      folder_.assign(folder);
      fd_ = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      open_ = true;
    }
    if (fd_ < 0) return ::stat(path.c_str(), &st) == 0;
    return ::fstatat(fd_, path.c_str() + slash + 1, &st, 0) == 0;
  }

 private:
  void close_folder() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    open_ = false;
  }

  std::string folder_;
  int fd_ = -1;
  bool open_ = false;
};

// First pass, in one read transaction: the file checks, and which files
// look new or changed and so need their tags read. Statements outside a
// transaction would take and drop the read lock for every file.
Result<std::unique_ptr<PreparedBatch>> prepare_folder_batch(Database& db, ScanStatements& stmts,
                                                            const std::string& locator,
                                                            const std::vector<std::string>& paths) {
  auto batch = std::make_unique<PreparedBatch>();
  auto tx = library::Transaction::begin(db, "BEGIN DEFERRED");
  if (!tx) return tx.status();
  auto source = folder_source_id(db, locator);
  if (!source) return source.status();
  if (!*source) return batch;
  batch->source_id = **source;
  auto check_excluded = any_excluded(db);
  if (!check_excluded) return check_excluded.status();

  std::vector<Candidate>& candidates = batch->candidates;
  candidates.reserve(paths.size());
  library::Statement& probe = stmts.probe;
  FolderStat files;
  for (const std::string& path : paths) {
    if (!is_supported_audio_file(path)) continue;
    auto rel = relative_below(path, locator);
    if (!rel || !is_valid_text(path) || !is_valid_text(*rel)) continue;
    if (*check_excluded) {
      auto skip = is_excluded(stmts.excluded, path);
      if (!skip) return skip.status();
      if (*skip) continue;
    }
    struct stat st {};
    if (!files.stat(path, st)) continue;
    Candidate c{path, std::move(*rel), clamped_size(st), modified_seconds(st), std::nullopt};

    probe.reset();
    probe.bind(1, path).bind(2, **source).bind(3, library::kIssueMissing);
    auto row = probe.step();
    if (!row) return row.status();
    std::optional<StoredTrack> stored;
    bool settled = false;  // nothing to write for this file
    if (*row) {
      stored = StoredTrack{probe.column_int(0), probe.column_optional_int(1), probe.column_optional_int(2)};
      settled = probe.column_int(3) != 0 && probe.column_int(4) == 0;
    }
    probe.reset();
    if (!unchanged(stored, c.size, c.modified)) {
      batch->to_read.push_back(candidates.size());
      settled = false;
    }
    if (!settled) batch->needs_write = true;
    candidates.push_back(std::move(c));
  }
  if (Status s = tx->commit(); !s) return s;
  return batch;
}

// Has the tag reader threads read the tags of the batch's new or changed
// files; the batch must stay where it is until the job is finished.
void start_reading(TagReaderPool& readers, PreparedBatch& batch) {
  readers.start(batch.to_read.size(), [&batch](std::size_t i) {
    Candidate& c = batch.candidates[batch.to_read[i]];
    c.tags = read_track_tags(c.path);
  });
}

// Second pass: writes the batch in one transaction, in walk order.
Result<std::uint64_t> write_folder_batch(Database& db, ScanStatements& stmts, PreparedBatch& batch) {
  if (!batch.source_id) return std::uint64_t{0};
  const std::int64_t source_id = *batch.source_id;

  auto tx = library::Transaction::begin(db, kBeginWrite);
  if (!tx) return tx.status();
  auto check_excluded = any_excluded(db);
  if (!check_excluded) return check_excluded.status();
  if (Status s = stmts.figures.stand_aside(); !s) return s;

  std::uint64_t changes = 0;
  for (Candidate& c : batch.candidates) {
    if (*check_excluded) {
      auto skip = is_excluded(stmts.excluded, c.path);
      if (!skip) return skip.status();
      if (*skip) continue;
    }

    // Checked again under the transaction: the row may have changed since.
    auto stored = lookup(stmts.find, c.path);
    if (!stored) return stored.status();
    bool written = false;
    std::int64_t id = 0;
    if (unchanged(*stored, c.size, c.modified)) {
      id = (*stored)->id;
    } else {
      if (!c.tags) c.tags = read_track_tags(c.path);
      const TrackTags& t = *c.tags;
      library::Statement& upsert = stmts.upsert;
      upsert.reset();
      upsert.bind(1, c.path)
          .bind(2, parent_text(c.path))
          .bind(3, t.title ? *t.title : stem_title(c.path))
          .bind(4, t.artist)
          .bind(5, t.album)
          .bind(6, t.genre)
          .bind(7, t.duration_seconds)
          .bind(8, t.track_number)
          .bind(9, to_i64(t.year))
          .bind(10, c.size)
          .bind(11, c.modified);
      // The row's id, new or kept, from the upsert itself.
      auto row = upsert.step();
      if (!row) return row.status();
      if (!*row) return Status::failure("track row missing after upsert");
      id = upsert.column_int(0);
      upsert.reset();
      written = true;
    }
    stmts.link.reset();
    if (Status s = stmts.link.bind(1, source_id).bind(2, id).bind(3, c.rel).run(); !s) return s;
    const bool linked = db.changes() > 0;
    stmts.seen.reset();
    if (Status s = stmts.seen.bind(1, source_id).bind(2, c.rel).run(); !s) return s;
    stmts.clear_issue.reset();
    if (Status s =
            stmts.clear_issue.bind(1, c.path).bind(2, std::int64_t{written}).bind(3, library::kIssueMissing).run();
        !s)
      return s;
    if (linked || written) ++changes;
  }
  if (Status s = stmts.figures.add(); !s) return s;
  if (Status s = tx->commit(); !s) return s;
  return changes;
}

// The connection's small page cache makes a scan read the same tree
// pages back through the file system for every file it looks up or
// writes; a scan runs with a larger one, and gives the memory back when
// it ends so the idle indexer keeps its usual cache.
constexpr std::int64_t kScanPageCacheKib = 8192;

class FolderWalk {
 public:
  FolderWalk(Database& db, const std::string& locator, const ScanSettings& settings)
      : db_(db), locator_(locator), settings_(settings) {}

  // Walks the folder, handing full batches to the tag readers; each batch
  // is written while the readers read the next one, so batches are still
  // written one transaction each, in walk order.
  Result<std::uint64_t> run() {
    std::vector<std::string> stack{locator_};
    while (!stack.empty()) {
      const std::string dir = std::move(stack.back());
      stack.pop_back();
      if (Status s = list(dir, stack); !s) return s;
    }
    if (Status s = flush(); !s) return s;
    if (Status s = write_reading(); !s) return s;
    return changes_;
  }

  bool error_mark() const { return error_; }
  // Locators of files seen but not yet noted in scan_seen.
  const std::vector<std::string>& unnoted_seen() const { return seen_; }

 private:
  Status list(const std::string& dir, std::vector<std::string>& stack) {
    std::unique_ptr<DIR, int (*)(DIR*)> handle(opendir(dir.c_str()), &closedir);
    if (!handle) {
      error_ = true;
      return Status::ok();
    }
    const int fd = dirfd(handle.get());
    while (true) {
      errno = 0;
      const dirent* entry = readdir(handle.get());
      if (entry == nullptr) {
        if (errno != 0) error_ = true;
        return Status::ok();
      }
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      unsigned char type = entry->d_type;
      struct stat st {};
      bool have_stat = false;
      if (type == DT_UNKNOWN) {
        if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
          error_ = true;
          continue;
        }
        have_stat = true;
        type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_LNK;
      }
      if (type == DT_DIR) {
        if (settings_.scan_subfolders) stack.push_back(join_path(dir, name));
        continue;
      }
      if (type != DT_REG || !is_supported_audio_file(name)) continue;
      if (settings_.minimum_file_bytes > 0) {
        if (!have_stat && fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
          error_ = true;
          continue;
        }
        if (static_cast<std::uint64_t>(st.st_size) < settings_.minimum_file_bytes) continue;
      }
      batch_.push_back(join_path(dir, name));
      if (batch_.size() == kFolderBatchSize)
        if (Status s = flush(); !s) return s;
    }
  }

  Status flush() {
    if (batch_.empty()) return Status::ok();
    readers_.finish();
    if (!stmts_) {
      auto prepared = ScanStatements::prepare(db_);
      if (!prepared) return prepared.status();
      stmts_ = std::move(*prepared);
    }
    auto next = prepare_folder_batch(db_, *stmts_, locator_, batch_);
    batch_.clear();
    if (!next) return next.status();
    std::unique_ptr<PreparedBatch> read = std::exchange(reading_, std::move(*next));
    start_reading(readers_, *reading_);
    return write(read);
  }

  // Waits for the batch being read and writes it.
  Status write_reading() {
    readers_.finish();
    return write(std::exchange(reading_, nullptr));
  }

  Status write(const std::unique_ptr<PreparedBatch>& batch) {
    if (!batch || !batch->source_id) return Status::ok();
    if (!batch->needs_write) {
      for (Candidate& c : batch->candidates) seen_.push_back(std::move(c.rel));
      return Status::ok();
    }
    auto written = write_folder_batch(db_, *stmts_, *batch);
    if (!written) return written.status();
    changes_ += *written;
    return Status::ok();
  }

  Database& db_;
  const std::string& locator_;
  const ScanSettings& settings_;
  std::vector<std::string> batch_;
  std::uint64_t changes_ = 0;
  bool error_ = false;
  std::unique_ptr<ScanStatements> stmts_;
  // Files of batches that needed no write, to be noted as seen before the
  // vanished files are counted.
  std::vector<std::string> seen_;
  std::unique_ptr<PreparedBatch> reading_;
  // Last, so that its threads end before the batch they read goes.
  TagReaderPool readers_;
};

// Counts the links of a source that the finished scan did not see; each
// vanished file counts once per indexer run, and again only after it came
// back and vanished anew.
Result<std::uint64_t> count_vanished(Database& db, std::int64_t source_id, const std::vector<std::string>& unnoted,
                                     VanishedSet& counted) {
  // Only the connection's own temporary table is written: no write lock.
  auto tx = library::Transaction::begin(db, "BEGIN DEFERRED");
  if (!tx) return tx.status();
  if (!unnoted.empty()) {
    auto seen = db.prepare(kInsertSeen);
    if (!seen) return seen.status();
    for (const std::string& rel : unnoted) {
      seen->reset();
      if (Status s = seen->bind(1, source_id).bind(2, rel).run(); !s) return s;
    }
  }
  auto stmt = db.prepare(
      "SELECT locator FROM source_tracks WHERE source_id = ?1 AND NOT EXISTS (SELECT 1 FROM scan_seen WHERE "
      "scan_seen.source_id = source_tracks.source_id AND scan_seen.locator = source_tracks.locator)");
  if (!stmt) return stmt.status();
  stmt->bind(1, source_id);
  auto locators = stmt->read_texts();
  if (!locators) return locators.status();
  VanishedSet now;
  for (std::string& locator : *locators) now.emplace(source_id, std::move(locator));
  auto clear = db.prepare("DELETE FROM scan_seen WHERE source_id = ?1");
  if (!clear) return clear.status();
  if (Status s = clear->bind(1, source_id).run(); !s) return s;
  if (Status s = tx->commit(); !s) return s;

  std::uint64_t fresh = 0;
  for (auto it = counted.lower_bound({source_id, std::string()}); it != counted.end() && it->first == source_id;)
    it = now.contains(*it) ? std::next(it) : counted.erase(it);
  for (auto& key : now)
    if (counted.insert(key).second) ++fresh;
  return fresh;
}

// A regular file this process may read (a named pipe would block the reader).
bool can_open(const std::string& path) {
  struct stat st {};
  FileRefusal refusal{};
  const int fd = open_regular_file(path, st, refusal);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

Status keep_scan_scratch_in_memory(Database& db) {
  // With auto-vacuum the temporary database shrinks again when the scan
  // clears scan_seen, so its pages do not stay in memory between scans.
  return db.exec("PRAGMA temp_store = MEMORY; PRAGMA temp.auto_vacuum = FULL;");
}

Result<std::optional<StoredTrack>> find_track_by_path(Database& db, const std::string& path) {
  auto stmt = db.prepare(kFindTrack);
  if (!stmt) return stmt.status();
  return lookup(*stmt, path);
}

Result<std::uint64_t> index_folder_batch(Database& db, const std::string& locator,
                                         const std::vector<std::string>& paths) {
  auto stmts = ScanStatements::prepare(db);
  if (!stmts) return stmts.status();
  auto batch = prepare_folder_batch(db, **stmts, locator, paths);
  if (!batch) return batch.status();
  TagReaderPool readers;
  start_reading(readers, **batch);
  readers.finish();
  return write_folder_batch(db, **stmts, **batch);
}

Result<IndexerEvent> scan_folder_source(Database& db, const std::string& locator, const ScanSettings& settings,
                                        VanishedSet& vanished) {
  const library::PageCacheFor cache(db, kScanPageCacheKib);
  const auto scan = [&]() -> Result<IndexerEvent> {
    if (Status s = set_folder_state(db, locator, IndexState::Scanning); !s) return s;
    auto source = folder_source_id(db, locator);
    if (!source) return source.status();
    if (*source) {
      if (Status s = db.exec(kCreateScanSeen); !s) return s;
      auto clear = db.prepare("DELETE FROM scan_seen WHERE source_id = ?1");
      if (!clear) return clear.status();
      if (Status s = clear->bind(1, **source).run(); !s) return s;
    }
    FolderWalk walk(db, locator, settings);
    auto changes = walk.run();
    if (!changes) return changes.status();
    std::uint64_t total = *changes;
    if (*source && !walk.error_mark()) {
      auto gone = count_vanished(db, **source, walk.unnoted_seen(), vanished);
      if (!gone) return gone.status();
      total += *gone;
    }
    const IndexState end = walk.error_mark() ? IndexState::Failed : IndexState::Complete;
    if (Status s = set_folder_state(db, locator, end); !s) return s;
    return IndexerEvent::of(total, !walk.error_mark());
  };
  auto result = scan();
  if (!result) (void)set_folder_state(db, locator, IndexState::Failed);
  return result;
}

IndexerEvent scan_file_sources(Database& db, const std::vector<std::string>& paths) {
  std::uint64_t changes = 0;
  bool ok = true;
  const auto fail = [&](const std::string& path) {
    ok = false;
    (void)set_file_state(db, path, IndexState::Failed);
  };
  for (const std::string& path : paths) {
    if (!is_valid_text(path)) {
      ok = false;
      continue;
    }
    if (Status s = set_file_state(db, path, IndexState::Scanning); !s) {
      fail(path);
      continue;
    }
    // A file that cannot be opened keeps the tags stored for it; its source
    // stays "failed" so that the next start tries again.
    if (!can_open(path)) {
      fail(path);
      continue;
    }
    const TrackTags t = read_track_tags(path);
    const auto update = [&]() -> Result<std::int64_t> {
      auto tx = library::Transaction::begin(db);
      if (!tx) return tx.status();
      auto stmt = db.prepare(
          "UPDATE tracks SET title = ?2, artist = ?3, album = ?4, genre = ?5, duration_seconds = ?6, track_number = "
          "?7, year = ?8, folder_length = length(?9) WHERE local_path = ?1");
      if (!stmt) return stmt.status();
      stmt->bind(1, path)
          .bind(2, t.title ? *t.title : stem_title(path))
          .bind(3, t.artist)
          .bind(4, t.album)
          .bind(5, t.genre)
          .bind(6, t.duration_seconds)
          .bind(7, t.track_number)
          .bind(8, to_i64(t.year))
          .bind(9, parent_text(path));
      if (Status s = stmt->run(); !s) return s;
      const std::int64_t rows = db.changes();
      if (Status s = set_file_state(db, path, IndexState::Complete); !s) return s;
      if (Status s = tx->commit(); !s) return s;
      return rows;
    };
    auto rows = update();
    if (!rows || *rows == 0) {
      fail(path);
      continue;
    }
    ++changes;
  }
  return IndexerEvent::of(changes, ok);
}

}  // namespace melvo::sources
