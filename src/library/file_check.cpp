#include "library/file_check.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "library/database.h"

namespace melvo::library {
namespace {

namespace fs = std::filesystem;

enum class FileKind { ours, newer, foreign };

bool has_columns(const std::vector<std::string>& columns, std::initializer_list<std::string_view> names) {
  return std::ranges::all_of(names,
                             [&](std::string_view name) { return std::ranges::find(columns, name) != columns.end(); });
}

// Our files have, at every version, the tracks with their path and title
// and the sources in one of two layouts: keyed by kind and locator beside
// a table of links, or (the oldest files) keyed by path, with tracks that
// name their source. A tracks table alone, however like ours, is another
// program's, whatever its version says. Our file of a newer build is
// refused: this build does not know its steps, and would drop its triggers
// and make them again in their older form.
Result<FileKind> judge(Database& db) {
  auto version = db.query_int("PRAGMA user_version");
  if (!version) return version.status();
  const FileKind by_version = *version > kLibrarySchemaVersion ? FileKind::newer : FileKind::ours;
  auto tables = db.query_int(
      R"(SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\_%' ESCAPE '\')");
  if (!tables) return tables.status();
  if (*tables == 0) return by_version;
  auto tracks = db.column_names("tracks");
  if (!tracks) return tracks.status();
  auto sources = db.column_names("sources");
  if (!sources) return sources.status();
  auto links = db.column_names("source_tracks");
  if (!links) return links.status();
  const bool linked = has_columns(*sources, {"kind", "locator"}) && !links->empty();
  const bool single_source = has_columns(*sources, {"path"}) && has_columns(*tracks, {"source_id"});
  return has_columns(*tracks, {"local_path", "title"}) && (linked || single_source) ? by_version : FileKind::foreign;
}

Status verdict(const Result<FileKind>& kind) {
  if (!kind) return kind.status();
  switch (*kind) {
    case FileKind::ours:
      return Status::ok();
    case FileKind::newer:
      return Status::failure(std::string(kNewerLibraryFile));
    case FileKind::foreign:
      break;
  }
  return Status::failure(std::string(kForeignLibraryFile));
}

// An SQLite URI of `path` with the parameters `query`; the bytes that
// would end the path or read as an escape are escaped.
std::string file_uri(const fs::path& path, std::string_view query) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = path.is_absolute() ? "file://" : "file:";
  for (const char c : path.native()) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '%' || byte == '?' || byte == '#' || byte <= 0x20 || byte >= 0x7F) {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xF];
    } else {
      uri += c;
    }
  }
  uri += '?';
  uri += query;
  return uri;
}

// `held`, when given, says whether a failure was another connection's
// lock outlasting `busy_ms`.
Result<FileKind> judge_at(const std::string& uri, int busy_ms = kBusyTimeoutMs, bool* held = nullptr) {
  auto db = Database::open(uri, OpenMode::ReadOnly);
  if (!db) return db.status();
  if (Status s = db->set_busy_timeout(busy_ms); !s) return s;
  auto kind = judge(*db);
  if (!kind && held != nullptr) *held = db->held_by_another();
  return kind;
}

// A log without its index cannot be read in place without making the
// index: it is read from a private copy of the file and the log. Empty
// when no copy could be made.
std::optional<Result<FileKind>> judge_copy(const fs::path& file, const fs::path& log) {
  std::error_code ec;
  std::string dir = (fs::temp_directory_path(ec) / "melvo-check-XXXXXX").native();
  if (ec || ::mkdtemp(dir.data()) == nullptr) return std::nullopt;
  const fs::path copy = fs::path(dir) / kLibraryFileName;
  std::optional<Result<FileKind>> kind;
  if (fs::copy_file(file, copy, ec) && fs::copy_file(log, copy.native() + "-wal", ec)) {
    kind = judge_at(file_uri(copy, "mode=ro"));
  }
  fs::remove_all(dir, ec);
  return kind;
}

}  // namespace

// Read-only connections still write beside the file: they make a log and
// its index where there is none, and rebuild an index that no connection
// has open. So the file with no log is read alone (immutable: no lock, no
// side file), a log with its index through an index opened read-only
// (SQLite then reads the log itself, in memory), and a log alone from a
// copy. Where the copy cannot be made, the file alone decides here and
// the writing connection looks again before it writes.
//
// A log with its index is read without SQLite's own wait: a program that
// holds the file alone (in exclusive locking mode) lets go as its last
// connection, after taking the log and its index away, and a reader that
// waited inside SQLite would then make them again beside the file. So the
// look is tried again, within the busy timeout, from the files that are
// there by then.
Status check_library_file(const fs::path& path) {
  std::error_code ec;
  const fs::path log = path.native() + "-wal";
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  while (fs::exists(log, ec) && fs::exists(path.native() + "-shm", ec)) {
    bool held = false;
    auto kind = judge_at(file_uri(path, "mode=ro&readonly_shm=1"), 0, &held);
    if (kind) return verdict(kind);
    if (!held) break;
    if (std::chrono::steady_clock::now() >= until) return verdict(kind);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!fs::exists(log, ec)) return verdict(judge_at(file_uri(path, "immutable=1")));
  if (auto kind = judge_copy(path, log)) return verdict(*kind);
  return verdict(judge_at(file_uri(path, "immutable=1")));
}

Status check_library_file(Database& db) { return verdict(judge(db)); }

}  // namespace melvo::library
