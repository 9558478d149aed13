// Library search over a large generated library, and the cover cache's hit
// path (a cover that is already cached).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "app/catalog/plan.h"
#include "app/catalog/queries.h"
#include "app/playlists/queue_table.h"
#include "app/playlists/store.h"
#include "library/covers.h"
#include "library/database.h"
#include "library/search.h"
#include "support/database_access.h"

namespace {

namespace fs = std::filesystem;

// A private directory for the run, removed at exit.
const fs::path& scratch_dir() {
  static const fs::path* dir = [] {
    std::string pattern = (fs::temp_directory_path() / "melvo-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    auto* made = new fs::path(pattern);  // outlives every other static
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(scratch_dir(), ec);
    });
    return made;
  }();
  return *dir;
}

// 100,000 tracks with made-up tags; most rows hold some accented text.
melvo::library::LibraryConnection& generated_library() {
  static melvo::library::LibraryConnection conn = [] {
    auto opened = melvo::app::connect_library_db(scratch_dir() / "library.sqlite3");
    if (!opened) std::abort();
    auto& db = opened->db;
    const std::vector<std::string> words = {"love",    "night", "river", "Golden", "Blue",  "Dance", "Fire", "Canción",
                                            "Corazón", "Sueño", "Road",  "Light",  "Heart", "Storm", "Echo", "Rain"};
    std::mt19937 rng(7);
    auto pick = [&] { return words[rng() % words.size()]; };
    (void)db.exec("BEGIN");
    auto insert = db.prepare(
        "INSERT INTO tracks (local_path, folder_length, title, artist, album) VALUES (?1, length(?2), ?3, ?4, ?5)");
    for (int i = 0; i < 100'000; ++i) {
      const std::string artist = pick() + " " + pick();
      const std::string album = pick() + " of " + pick();
      const std::string folder = "/home/user/Music/" + artist + "/" + album;
      insert->reset();
      insert->bind(1, folder + "/" + std::to_string(i) + " - " + pick() + ".flac")
          .bind(2, folder)
          .bind(3, pick() + " " + pick() + " " + std::to_string(i))
          .bind(4, artist)
          .bind(5, album);
      if (!insert->run()) std::abort();
    }
    (void)db.exec("COMMIT");
    (void)db.exec("PRAGMA wal_checkpoint(TRUNCATE)");  // a library at rest
    return std::move(*opened);
  }();
  return conn;
}

// Counts the tracks matching a two-word search, once per iteration.
void search_every_track(benchmark::State& state, melvo::library::Database& db) {
  auto query =
      db.prepare("SELECT count(*) FROM tracks WHERE ?1 = '' OR melvo_matches(?1, title, artist, album, local_path)");
  std::int64_t matched = 0;
  for (auto _ : state) {
    query->reset();
    query->bind(1, "river NIGHT");
    (void)query->step();
    matched = query->column_int(0);
  }
  state.counters["matched"] = static_cast<double>(matched);
  state.counters["rows"] = 100'000;
}

void BM_SearchEveryTrack(benchmark::State& state) { search_every_track(state, generated_library().db); }
BENCHMARK(BM_SearchEveryTrack)->Unit(benchmark::kMillisecond)->UseRealTime();

// A second connection to the generated library with the file mapped and a
// 16 MiB page cache, where page reads do not copy through the kernel (the
// catalog worker's connection had this form before it stopped mapping the
// file).
melvo::library::LibraryConnection mapped_library() {
  generated_library();
  auto opened = melvo::app::connect_library_db(scratch_dir() / "library.sqlite3");
  if (!opened) std::abort();
  if (!opened->db.exec("PRAGMA cache_size = -16384; PRAGMA mmap_size = 268435456;")) std::abort();
  return std::move(*opened);
}

// The same search on the mapped connection.
void BM_SearchEveryTrackMapped(benchmark::State& state) {
  auto mapped = mapped_library();
  search_every_track(state, mapped.db);
}
BENCHMARK(BM_SearchEveryTrackMapped)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same statement with a search function that returns at once and reads
// no field, on both connections: SQLite stepping every row, loading the four
// columns for the call and testing `?1 = ''`. No search through this
// statement can take less.
void search_statement_floor(benchmark::State& state, melvo::library::Database& db) {
  const int made = sqlite3_create_function(
      melvo::library::DatabaseTestAccess::handle(db), "melvo_matches_nothing", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
      nullptr, [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, 0); }, nullptr, nullptr);
  if (made != SQLITE_OK) std::abort();
  auto query = db.prepare(
      "SELECT count(*) FROM tracks WHERE ?1 = '' OR melvo_matches_nothing(?1, title, artist, album, local_path)");
  for (auto _ : state) {
    query->reset();
    query->bind(1, "river NIGHT");
    (void)query->step();
  }
}

void BM_SearchStatementFloor(benchmark::State& state) { search_statement_floor(state, generated_library().db); }
BENCHMARK(BM_SearchStatementFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchStatementFloorMapped(benchmark::State& state) {
  auto mapped = mapped_library();
  search_statement_floor(state, mapped.db);
}
BENCHMARK(BM_SearchStatementFloorMapped)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same scan reading the same four columns without the search function:
// the share of the time that belongs to SQLite and the page reads.
void BM_ScanWithoutSearch(benchmark::State& state) {
  auto& db = generated_library().db;
  auto query = db.prepare(
      "SELECT count(*) FROM tracks WHERE length(title) + length(artist) + length(album) + length(local_path) > 0");
  for (auto _ : state) {
    query->reset();
    (void)query->step();
  }
}
BENCHMARK(BM_ScanWithoutSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same search through the match sets: melvo_in_matches tests each row
// id against the set of matching tracks. Each iteration searches the same
// words with different spacing: a text the connection holds no set for,
// the same work as any new search text (each key typed makes one).
// - first: on a connection that had idle time, so it judges the tracks
//   from its copy of the kept text;
// - again: the same text, whose set is kept;
// - stale: right after a change the change log cannot tell (more changes
//   than it is worth reading one by one, as a large scan makes, or pruned
//   past the connection's state) while every track's kept text is stale
//   (another writer's scan, before the catalog's connection folded it
//   again), which reads the tracks' rows;
// - no_copy: the same with the kept text current: a pass over it (the
//   first search on a connection before its idle time, and after such a
//   change until the connection's idle time copied the kept text again);
// - after_scan: as first, right after a writer added 250 tracks, retagged
//   250 and removed the 250 it added the time before, which the search
//   reads from the change log (no idle time in between);
// - idle_copy: not a search but the idle time after such a change, which
//   copies the kept text again.
enum SetCase { kFirst, kAgain, kStale, kNoCopy, kAfterScan, kIdleCopy };
constexpr std::int64_t kScanned = 250;

void fold_all(melvo::library::Database& db) {
  for (;;) {
    auto more = melvo::library::refresh_search_text(db, 100'000);
    if (!more) std::abort();
    if (!*more) break;
  }
}

// A change the log cannot tell: an entry lost before the newest (track 1,
// unchanged, so every answer stays). Written by the searching connection
// itself, which keeps its page cache (another connection's commit would
// empty it and time the page reads as well).
void gap_in_the_log(melvo::library::Database& db) {
  if (!db.exec("INSERT INTO search_changes (track_id) VALUES (1), (1);"
               "DELETE FROM search_changes WHERE seq < (SELECT max(seq) FROM search_changes)")) {
    std::abort();
  }
}

// A scan's worth of changes by another writer, the library's size kept.
void scan_like_write(melvo::library::Database& writer) {
  static std::int64_t scans = 0;
  // Ids past the library's; the retagged ones move on each time.
  const std::int64_t added = 200'000 + kScanned * (scans % 2);
  const std::int64_t gone = 200'000 + kScanned * ((scans + 1) % 2);
  const std::int64_t retagged = 1 + kScanned * (scans++ % 400);
  const auto range = [](std::int64_t from) {
    return std::to_string(from) + " AND " + std::to_string(from + kScanned - 1);
  };
  if (!writer.exec("BEGIN") ||
      !writer.exec("WITH RECURSIVE n(i) AS (SELECT " + std::to_string(added) +
                   " UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(added + kScanned - 1) +
                   ") INSERT INTO tracks (id, local_path, folder_length, title) SELECT i, '/new/' || i || "
                   "'.flac', length('/new'), 'River night ' || i FROM n") ||
      !writer.exec("DELETE FROM tracks WHERE id BETWEEN " + range(gone)) ||
      !writer.exec("UPDATE tracks SET title = title || ' night' WHERE id BETWEEN " + range(retagged)) ||
      !writer.exec("COMMIT")) {
    std::abort();
  }
}

// Counts the tracks matching a search over every track, on the searching
// connection.
using SearchCount = std::int64_t (*)(melvo::library::Database& db, const std::string& search);

std::int64_t count_in_matches(melvo::library::Database& db, const std::string& search) {
  static melvo::library::Database* prepared_on = nullptr;
  static std::optional<melvo::library::Statement> query;
  if (prepared_on != &db) {
    auto prepared = db.prepare("SELECT count(*) FROM tracks WHERE ?1 = '' OR melvo_in_matches(?1, id)");
    if (!prepared) std::abort();
    query.emplace(std::move(*prepared));
    prepared_on = &db;
  }
  query->reset();
  query->bind(1, search);
  (void)query->step();
  return query->column_int(0);
}

// The program's own count: what the catalog runs for the songs of the
// whole library that match a search.
std::int64_t count_as_catalog(melvo::library::Database& db, const std::string& search) {
  auto counted = melvo::catalog::count_matching_songs(db, search);
  if (!counted) std::abort();
  return *counted;
}

void search_match_sets(benchmark::State& state, SearchCount count) {
  auto& writer = generated_library().db;
  // A connection set up as the catalog worker's, where searches run.
  static auto opened = melvo::app::connect_library_db(scratch_dir() / "library.sqlite3");
  if (!opened) std::abort();
  auto& db = opened->db;
  melvo::catalog::configure_worker_connection(db);
  const auto mode = static_cast<SetCase>(state.range(0));
  // The connection copies the kept text in its idle time.
  (void)count(db, "river");
  fold_all(db);
  if (mode == kStale && !db.exec("UPDATE track_search SET folded = NULL")) std::abort();
  std::int64_t matched = 0;
  // Counted across the repetitions too: each one starting again from the
  // first spacing would find the set its predecessor kept (a write that
  // leaves the kept text stale changes no answer, so the sets outlive it)
  // and measure "again" instead. Eight spacings, more than a connection
  // keeps sets for, so that none is still kept when its turn comes back.
  static std::size_t round = 0;
  for (auto _ : state) {
    if (mode != kFirst && mode != kAgain) {
      state.PauseTiming();
      if (mode == kAfterScan) {
        scan_like_write(writer);
      } else {
        gap_in_the_log(db);
      }
      state.ResumeTiming();
    }
    if (mode == kIdleCopy) {
      fold_all(db);
      continue;
    }
    const std::string search = "river" + std::string(mode == kAgain ? 1 : 1 + round++ % 8, ' ') + "NIGHT";
    matched = count(db, search);
  }
  state.counters["matched"] = static_cast<double>(matched);
  if (mode == kStale) fold_all(db);
}

void BM_SearchMatchSets(benchmark::State& state) { search_match_sets(state, count_in_matches); }
BENCHMARK(BM_SearchMatchSets)
    ->ArgName("first0_again1_stale2_nocopy3_scan4_idle5")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The writes between the iterations of these take far longer than what is
// timed, so their number is fixed.
BENCHMARK(BM_SearchMatchSets)
    ->ArgName("first0_again1_stale2_nocopy3_scan4_idle5")
    ->DenseRange(4, 5)
    ->Iterations(12)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The program's search over every track: the catalog's count of the
// library's songs that match a search (the song list's count; its page
// and figures read the same set), in the same states as above. Without a
// set for the text this is the worker's first search (nocopy3), a key
// typed (first0) or a search right after a scan (scan4, stale2).
void BM_SearchEveryTrackCatalog(benchmark::State& state) { search_match_sets(state, count_as_catalog); }
BENCHMARK(BM_SearchEveryTrackCatalog)
    ->ArgName("first0_again1_stale2_nocopy3_scan4")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SearchEveryTrackCatalog)
    ->ArgName("first0_again1_stale2_nocopy3_scan4")
    ->Arg(4)
    ->Iterations(12)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The program's other searches over every track, on the connection of the
// window's thread, which never copies the kept text (no idle time of its
// own): the playlist picker's "select all matches" for an empty playlist
// (through the match sets: every matching track listed, in the picker's
// order) and the queue view's first page with every track queued (each
// queued song's fields, up to the page's last match). new0: a search text
// with no set each time (each key typed makes one: one pass over the kept
// text); again1: the same text; none2: a new text that no track matches
// (every queued song visited).
using ProgramSearch = void (*)(melvo::library::Database& db, const std::string& search);

void pick_all_matches(melvo::library::Database& db, const std::string& search) {
  static const std::int64_t playlist = [&] {
    if (!db.exec("INSERT INTO playlists (name) VALUES ('Vacía')")) std::abort();
    return db.last_insert_rowid();
  }();
  auto found = melvo::playlists::tracks_not_in_playlist(db, playlist, search);
  if (!found) std::abort();
  benchmark::DoNotOptimize(found->size());
}

void queue_page(melvo::library::Database& db, const std::string& search) {
  static const bool queued =
      db.exec("DELETE FROM queue; INSERT INTO queue (position, path) SELECT id - 1, local_path FROM tracks").is_ok();
  if (!queued) std::abort();
  auto page = melvo::queue_view::query_queue_page(db, search, 0);
  if (!page) std::abort();
  benchmark::DoNotOptimize(page->size());
}

void program_search(benchmark::State& state, ProgramSearch search) {
  auto& db = generated_library().db;
  // The kept text folded by another connection, as the catalog's does:
  // this one's idle time would copy it.
  static auto folding = melvo::app::connect_library_db(scratch_dir() / "library.sqlite3");
  if (!folding) std::abort();
  fold_all(folding->db);
  search(db, "river");
  static std::size_t round = 0;
  const std::int64_t mode = state.range(0);
  for (auto _ : state) {
    const std::string spacing(mode == 1 ? 1 : 1 + round++ % 8, ' ');
    search(db, mode == 2 ? "river" + spacing + "nowhere" : "river" + spacing + "NIGHT");
  }
}

void BM_SearchEveryTrackPicker(benchmark::State& state) { program_search(state, pick_all_matches); }
BENCHMARK(BM_SearchEveryTrackPicker)
    ->ArgName("new0_again1")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SearchEveryTrackQueue(benchmark::State& state) { program_search(state, queue_page); }
BENCHMARK(BM_SearchEveryTrackQueue)
    ->ArgName("new0_again1_none2")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A cached cover: its data file is in place, so a request only reads it back.
void BM_CoverCacheHit(benchmark::State& state) {
  const auto edge = static_cast<std::uint32_t>(state.range(0));
  const fs::path dir = scratch_dir() / ("covers-" + std::to_string(edge));
  fs::create_directories(dir);
  const fs::path audio = scratch_dir() / ("track-" + std::to_string(edge) + ".flac");
  std::ofstream(audio) << std::string(4096, 'a');
  struct stat st {};
  ::stat(audio.c_str(), &st);
  melvo::covers::RgbaImage cover{edge, edge, {}};
  for (std::uint32_t i = 0; i < edge * edge; ++i) {
    cover.pixels.insert(cover.pixels.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 90, 255});
  }
  std::ofstream data(
      melvo::covers::cover_data_file(
          dir, melvo::covers::source_key(audio.string(), static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec,
                                         static_cast<std::uint32_t>(st.st_mtim.tv_nsec))),
      std::ios::binary);
  const std::uint32_t header[2] = {edge, edge};
  data.write(reinterpret_cast<const char*>(header), 8);
  data.write(reinterpret_cast<const char*>(cover.pixels.data()), static_cast<std::streamsize>(cover.pixels.size()));
  data.close();
  const melvo::covers::CoverRequest request{audio.string(), 1, false};
  if (!melvo::covers::serve_request(request, dir).art_url) std::abort();  // writes the PNG once
  for (auto _ : state) {
    auto result = melvo::covers::serve_request(request, dir);
    benchmark::DoNotOptimize(result.cover);
  }
}
BENCHMARK(BM_CoverCacheHit)->Arg(512)->Arg(300)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
