// Catalog pages on a 100,000-track library: the first page of every
// section and sort, with and without a search, and a page deep in the
// list. Each case runs the request the way the worker does: one deferred
// transaction on its own connection.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/catalog/execute.h"
#include "app/catalog/folder_links.h"
#include "app/catalog/page_rows.h"
#include "app/catalog/queries.h"
#include "app/catalog/track_folders.h"
#include "app/catalog/track_groups.h"
#include "app/catalog/view.h"
#include "app/playlists/collections.h"
#include "app/playlists/queue.h"
#include "app/playlists/queue_table.h"
#include "app/playlists/queue_writer.h"
#include "library/database.h"
#include "library/search.h"
#include "library/track_records.h"
#include "library_fixture.h"
#include "support/database_access.h"

namespace {

using namespace melvo;
using catalog::CatalogRequest;

constexpr int kTracks = 100'000;

struct Library {
  std::filesystem::path dir;
  std::filesystem::path path;
  library::LibraryConnection connection;
  catalog::FolderGroupCache cache;
};

Library& shared_library() {
  static std::unique_ptr<Library> lib = [] {
    auto l = std::make_unique<Library>();
    char tmpl[] = "/tmp/bench-catalog-XXXXXX";
    l->dir = mkdtemp(tmpl);
    l->path = l->dir / "library.sqlite3";
    {
      test::LibraryFixture fixture(l->path);
      test::generate_library(fixture, kTracks);
    }
    auto connection = app::connect_library_db(l->path);
    if (!connection) std::abort();
    l->connection = std::move(*connection);
    catalog::configure_worker_connection(l->connection.db);
    // The catalog's connection folds the kept search text of new tracks
    // while idle; a library at rest holds none stale.
    for (;;) {
      auto more = library::refresh_search_text(l->connection.db, kTracks);
      if (!more) std::abort();
      if (!*more) break;
    }
    (void)l->connection.db.exec("ANALYZE");
    std::atexit([] { std::filesystem::remove_all(shared_library().dir); });
    return l;
  }();
  return *lib;
}

catalog::CatalogPage run(Library& lib, CatalogRequest request) {
  auto transaction = library::Transaction::begin(lib.connection.db, "BEGIN DEFERRED");
  auto page = catalog::execute_request(lib.connection.db, 1, std::move(request), lib.cache);
  (void)transaction->commit();
  return page;
}

// A "Name:   123 kB" line of /proc/self/status, in bytes.
double status_bytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::stod(line.substr(name.size() + 1)) * 1024;
  }
  return 0;
}

void report_memory(benchmark::State& state, Library& lib) {
  int current = 0, high = 0;
  sqlite3_db_status(library::DatabaseTestAccess::handle(lib.connection.db), SQLITE_DBSTATUS_CACHE_USED, &current, &high,
                    0);
  state.counters["cache_bytes"] = current;
  sqlite3_int64 used = sqlite3_memory_used();
  state.counters["sqlite_bytes"] = static_cast<double>(used);
  state.counters["sqlite_peak_bytes"] = static_cast<double>(sqlite3_memory_highwater(0));
  // The whole process (the generated library's fixture included): private
  // memory, and the pages of the mapped library file it touched.
  state.counters["rss_anon_bytes"] = status_bytes("RssAnon");
  state.counters["rss_file_bytes"] = status_bytes("RssFile");
}

// `cold_groups`: the first request after a library change, which drops
// the figures kept for the state before it (each track's folder outlives
// it, brought up to date from the change log); `cold_worker`: a worker's
// first request, with nothing kept at all.
void bench_request(benchmark::State& state, CatalogRequest request, bool cold_groups, bool cold_worker = false) {
  Library& lib = shared_library();
  // The worker reads each track's folder in its idle time after its first
  // request; a case after a worker_start one finds it read again.
  if (!cold_worker && !lib.cache.track_folders) {
    lib.cache.track_folders = std::make_shared<catalog::TrackFolders>();
    lib.cache.track_folders->keep_up(lib.connection.db);
  }
  if (!cold_worker && !lib.cache.folder_links) {
    lib.cache.folder_links = std::make_shared<catalog::FolderLinks>();
    lib.cache.folder_links->keep_up(lib.connection.db);
  }
  if (!cold_worker && !lib.cache.track_groups) {
    lib.cache.track_groups = std::make_shared<catalog::TrackGroups>();
    lib.cache.track_groups->keep_up(lib.connection.db);
  }
  std::size_t rows = 0;
  bool ok = true;
  for (auto _ : state) {
    if (cold_worker) lib.cache = {};
    if (cold_groups) lib.cache.memo.reset();
    // With a search, the change is a real one: a retag (left stale in the
    // kept search text) makes the connection's match sets out of date too.
    if (cold_groups && !request.search.empty()) {
      state.PauseTiming();
      (void)lib.connection.db.exec(
          "UPDATE tracks SET title = CASE WHEN title GLOB '*~' THEN rtrim(title, '~') ELSE title || '~' END "
          "WHERE id = (SELECT min(id) FROM tracks)");
      state.ResumeTiming();
    }
    auto page = run(lib, request);
    ok = ok && page.ok;
    rows = page.rows.size();
    benchmark::DoNotOptimize(page);
  }
  if (!ok) state.SkipWithError("failure page");
  state.counters["rows"] = static_cast<double>(rows);
  report_memory(state, lib);
}

// The worker's start: the song list's first page without a search, then
// the idle work the worker does after a request (the kept search text
// folded, each track's folder, each link's place and each track's groups
// read).
void start_page_then_idle(library::Database& db, catalog::FolderGroupCache& cache) {
  CatalogRequest start;
  start.section = catalog::ViewKey::Songs;
  start.sort = "title-asc";
  start.virtual_scroll = true;
  {
    auto transaction = library::Transaction::begin(db, "BEGIN DEFERRED");
    (void)catalog::execute_request(db, 1, start, cache);
    (void)transaction->commit();
  }
  for (;;) {
    auto more = library::refresh_search_text(db, 2000);
    if (!more || !*more) break;
  }
  cache.track_folders = std::make_shared<catalog::TrackFolders>();
  cache.track_folders->keep_up(db);
  cache.folder_links = std::make_shared<catalog::FolderLinks>();
  cache.folder_links->keep_up(db);
  cache.track_groups = std::make_shared<catalog::TrackGroups>();
  cache.track_groups->keep_up(db);
}

// A worker's very first request, on a connection opened for it (untimed,
// closed untimed after it), as right after the worker started: nothing is
// kept, neither the catalog's structures nor the connection's match sets
// and page cache, which a worker_start case keeps from one iteration to
// the next. With a search this is the worker's first search over every
// track. `after_start_page`: the worker answered the start's page (the
// song list without a search) and did its idle work after it first, both
// untimed, as when the user's first search comes after the window showed.
void bench_new_worker(benchmark::State& state, CatalogRequest request, bool after_start_page) {
  Library& lib = shared_library();
  std::optional<library::LibraryConnection> connection;
  std::size_t rows = 0;
  bool ok = true;
  for (auto _ : state) {
    state.PauseTiming();
    auto opened = app::connect_library_db(lib.path);
    if (!opened) return state.SkipWithError("no connection");
    connection.emplace(std::move(*opened));
    catalog::configure_worker_connection(connection->db);
    catalog::FolderGroupCache cache;
    if (after_start_page) start_page_then_idle(connection->db, cache);
    state.ResumeTiming();
    {
      auto transaction = library::Transaction::begin(connection->db, "BEGIN DEFERRED");
      auto page = catalog::execute_request(connection->db, 1, request, cache);
      (void)transaction->commit();
      ok = ok && page.ok;
      rows = page.rows.size();
    }
    state.PauseTiming();
    connection.reset();
    state.ResumeTiming();
  }
  if (!ok) state.SkipWithError("failure page");
  state.counters["rows"] = static_cast<double>(rows);
}

struct QuietHost : catalog::CatalogHost {
  void show_notice(std::string_view) override {}
  void catalog_changed() override {}
};

// The UI thread taking the first page of the folder-grouped Songs list, as
// the window does at start: the rows converted, the list laid out and the
// page model filled. `every_header` hands over every folder header of the
// list with the page, as pages once did.
void bench_handover(benchmark::State& state, bool every_header) {
  Library& lib = shared_library();
  CatalogRequest r;
  r.section = catalog::ViewKey::Songs;
  r.sort = "title-asc";
  r.virtual_scroll = true;
  const catalog::CatalogPage page = [&] {
    auto p = run(lib, r);
    if (every_header) {
      std::erase_if(p.rows, [](const auto& row) { return std::holds_alternative<catalog::FolderGroupRow>(row); });
      auto transaction = library::Transaction::begin(lib.connection.db, "BEGIN DEFERRED");
      auto every = catalog::every_folder_header(lib.connection.db, r.search, lib.cache);
      (void)transaction->commit();
      if (!every) std::abort();
      for (auto& group : *every) p.rows.emplace_back(std::move(group));
    }
    return p;
  }();
  QuietHost host;
  catalog::CatalogView view(host, nullptr);
  view.state().current_view = catalog::ViewKey::Songs;
  view.state().list_viewport_height = 490;
  for (auto _ : state) {
    state.PauseTiming();
    catalog::CatalogPage taken = page;
    state.ResumeTiming();
    view.apply_catalog_page(std::move(taken));
    catalog::PageRows model;
    const auto& s = view.state();
    model.replace(s.lists, s.hidden_rows, s.collapsed_headers);
    benchmark::DoNotOptimize(model.rowCount());
  }
  state.counters["rows"] = static_cast<double>(page.rows.size());
}

// Playing the whole music folder from its first song, as the UI thread
// does: the queue becomes the rest of the library in title order. Runs on a
// connection of its own with the library's default settings, like the
// window's.
void bench_whole_library_queue(benchmark::State& state) {
  Library& lib = shared_library();
  auto connection = app::connect_library_db(lib.path);
  if (!connection) return state.SkipWithError("no connection");
  library::Database& db = connection->db;
  const playlists::PlaybackCollection collection{
      playlists::PlaybackCollection::Kind::Folders, -1, "", "", {{"/music", ""}}};
  const auto first = db.query_text("SELECT local_path FROM tracks ORDER BY title COLLATE NOCASE, local_path LIMIT 1");
  if (!first || first->empty()) return state.SkipWithError("empty library");
  bool ok = true;
  for (auto _ : state) {
    auto replaced = collections::replace_queue_with_rest(db, collection, *first);
    ok = ok && replaced && *replaced;
  }
  if (!ok) state.SkipWithError("queue not replaced");
  const auto rows = db.query_int("SELECT COUNT(*) FROM queue");
  state.counters["rows"] = rows ? static_cast<double>(*rows) : 0;
}

// A 100,000-track collection whose rest becomes the queue: every track a
// favourite (a copy of the library, so the other cases keep theirs),
// started from its second song; the queue is the other 99,999.
struct FavouritesLibrary {
  std::filesystem::path path;
  std::string started;
  std::string first;  // the collection's first song, the one file on disk
};

FavouritesLibrary& favourites_library() {
  static std::unique_ptr<FavouritesLibrary> lib = [] {
    Library& shared = shared_library();
    auto l = std::make_unique<FavouritesLibrary>();
    l->path = shared.dir / "favourites.sqlite3";
    if (!shared.connection.db.exec("VACUUM INTO '" + l->path.string() + "'")) std::abort();
    auto connection = app::connect_library_db(l->path);
    if (!connection) std::abort();
    if (!connection->db.exec("DELETE FROM favorites; INSERT INTO favorites(track_id, added_order) SELECT id, "
                             "(id * 7919) % 1000003 FROM tracks"))
      std::abort();
    auto started = connection->db.query_text(
        "SELECT t.local_path FROM favorites f JOIN tracks t ON t.id = f.track_id ORDER BY f.added_order DESC LIMIT 1 "
        "OFFSET 1");
    if (!started) std::abort();
    l->started = *started;
    // The first favourite is given a file, as the play button's look-up of
    // the first song wants one that is on disk.
    auto first = connection->db.query_text(
        "SELECT t.local_path FROM favorites f JOIN tracks t ON t.id = f.track_id ORDER BY f.added_order DESC LIMIT 1");
    if (!first) std::abort();
    const std::filesystem::path file = shared.dir / "files" / std::filesystem::path(*first).relative_path();
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "x";
    auto moved = connection->db.prepare("UPDATE tracks SET local_path = ?1 WHERE local_path = ?2");
    if (!moved || !moved->bind(1, file.string()).bind(2, *first).run()) std::abort();
    l->first = file.string();
    return l;
  }();
  return *lib;
}

// Before: the UI thread wrote the queue itself, on the window's connection.
void bench_favourites_queue_on_ui_thread(benchmark::State& state) {
  FavouritesLibrary& lib = favourites_library();
  auto connection = app::connect_library_db(lib.path);
  if (!connection) return state.SkipWithError("no connection");
  const playlists::PlaybackCollection favourites{};
  bool ok = true;
  for (auto _ : state) {
    auto replaced = collections::replace_queue_with_rest(connection->db, favourites, lib.started);
    ok = ok && replaced && *replaced;
  }
  if (!ok) state.SkipWithError("queue not replaced");
}

// The queue writer with a wait for its next answer: the benchmarks take
// each answer before they go on.
struct AnsweredWriter {
  explicit AnsweredWriter(collections::QueueWriter& w) : writer(w) {
    writer.on_result([this] {
      {
        std::lock_guard lock(mutex);
        answer = true;
      }
      answered.notify_one();
    });
  }
  auto next_answer() {
    std::unique_lock lock(mutex);
    answered.wait(lock, [&] { return answer; });
    answer = false;
    return writer.take_result();
  }

  collections::QueueWriter& writer;
  std::mutex mutex;
  std::condition_variable answered;
  bool answer = false;
};

// Now: the UI thread checks that the song is a favourite and that another
// follows, and hands the queue to the writer (`ui`); the writer's thread
// writes it (`writer`, from the hand-over to its answer). Each iteration
// waits for the answer before the next, outside the UI figure.
void bench_favourites_queue_start(benchmark::State& state, bool writer_side) {
  FavouritesLibrary& lib = favourites_library();
  auto connection = app::connect_library_db(lib.path);
  if (!connection) return state.SkipWithError("no connection");
  auto spawned = collections::QueueWriter::spawn(lib.path);
  if (!spawned) return state.SkipWithError("no writer");
  AnsweredWriter writer(**spawned);
  const playlists::PlaybackCollection favourites{};
  bool ok = true;
  for (auto _ : state) {
    auto found = collections::membership(connection->db, favourites, lib.started);
    ok = ok && found && found->member && found->has_rest;
    writer.writer.submit(favourites, lib.started);
    if (!writer_side) state.PauseTiming();
    auto result = writer.next_answer();
    ok = ok && result && result->replaced;
    if (!writer_side) state.ResumeTiming();
  }
  if (!ok) state.SkipWithError("queue not replaced");
  const auto rows = connection->db.query_int("SELECT COUNT(*) FROM queue");
  state.counters["rows"] = rows ? static_cast<double>(*rows) : 0;
}

// The play button of the favourites: the UI thread looks up their first
// song on disk before it starts it.
void bench_favourites_first_song(benchmark::State& state) {
  FavouritesLibrary& lib = favourites_library();
  auto connection = app::connect_library_db(lib.path);
  if (!connection) return state.SkipWithError("no connection");
  const playlists::PlaybackCollection favourites{};
  bool ok = true;
  for (auto _ : state) {
    auto first = collections::collection_next_path(connection->db, favourites, std::nullopt);
    ok = ok && first && *first == lib.first;
  }
  if (!ok) state.SkipWithError("not the first favourite");
}

// The window's connection to the favourites library and a writer that
// serves it, as in the program: the window's commits leave the log to the
// writer, and its writes make the writer give way.
struct WindowBesideWriter {
  explicit WindowBesideWriter(const FavouritesLibrary& lib)
      : connection(app::connect_library_db(lib.path)), spawned(collections::QueueWriter::spawn(lib.path)) {
    if (ok()) (*spawned)->serve_window_connection(connection->db);
  }
  bool ok() const { return connection && spawned; }

  Result<library::LibraryConnection> connection;
  // Goes first: it gives the window's connection its own ways back.
  Result<std::unique_ptr<collections::QueueWriter>> spawned;
};

// A second start while the writer is in the middle of the 99,999 rows: the
// UI thread asks it to step aside and writes the library itself (the
// start's recently played row), waiting only for the rollback. 300 ms into
// the write, untimed; then the queue is written again, untimed.
void bench_start_during_queue_write(benchmark::State& state) {
  FavouritesLibrary& lib = favourites_library();
  WindowBesideWriter window(lib);
  if (!window.ok()) return state.SkipWithError("no connection or writer");
  auto& connection = window.connection;
  AnsweredWriter writer(**window.spawned);
  const playlists::PlaybackCollection favourites{};
  bool ok = true;
  std::vector<double> interrupt_ms;
  std::vector<double> write_ms;
  for (auto _ : state) {
    state.PauseTiming();
    writer.writer.submit(favourites, lib.started);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    writer.writer.interrupt();
    const auto stepped_aside = std::chrono::steady_clock::now();
    auto recorded = library::record_recent_play(connection->db, lib.started);
    const auto end = std::chrono::steady_clock::now();
    ok = ok && recorded;
    state.PauseTiming();
    interrupt_ms.push_back(std::chrono::duration<double, std::milli>(stepped_aside - start).count());
    write_ms.push_back(std::chrono::duration<double, std::milli>(end - stepped_aside).count());
    writer.writer.submit(favourites, lib.started);
    auto result = writer.next_answer();
    ok = ok && result && result->replaced;
    state.ResumeTiming();
  }
  if (!ok) return state.SkipWithError("the start's write failed");
  // Where the stall goes: waiting for the writer to step aside, and the
  // start's own write after it.
  std::sort(interrupt_ms.begin(), interrupt_ms.end());
  std::sort(write_ms.begin(), write_ms.end());
  state.counters["interrupt_max_ms"] = interrupt_ms.back();
  state.counters["write_max_ms"] = write_ms.back();
}

// Next in a queue of 99,999 songs (the rest of the 100,000 favourites), as
// the UI thread makes it: the head taken for the next song, its row removed
// once it started (its place looked up first), the queue's length, the
// player bar's head line and the side panel's first rows. Each iteration
// takes the next head. The queue is written before, and its log copied
// into the file, untimed.
// A window's connection to the favourites' library with their queue of
// 99,999 written and its log copied into the file, or the reason there is
// none. In the program the writer's thread copies the queue's log into the
// file after its job; here the first change would copy it.
Result<library::LibraryConnection> long_queue_connection() {
  FavouritesLibrary& lib = favourites_library();
  auto connection = app::connect_library_db(lib.path);
  if (!connection) return connection;
  library::Database& db = connection->db;
  auto written = collections::replace_queue_with_rest(db, playlists::PlaybackCollection{}, lib.started);
  if (!written || !*written) return Result<library::LibraryConnection>::failure("queue not written");
  if (!db.checkpoint()) return Result<library::LibraryConnection>::failure("no checkpoint");
  return connection;
}

void bench_song_change_long_queue(benchmark::State& state) {
  auto connection = long_queue_connection();
  if (!connection) return state.SkipWithError(connection.message().c_str());
  library::Database& db = connection->db;
  // Through the queue's owner, as the pump goes: it tells its listeners
  // the new length and head, which the readers after it ask it for.
  playlists::Queue queue(&db);
  bool ok = true;
  for (auto _ : state) {
    const std::optional<std::string> head = queue.head();
    if (!head) break;
    auto removed = queue.remove_path(*head);
    const std::int64_t length = queue.length();
    const std::optional<std::string> shown = queue.head();
    auto panel = queue_view::query_queue_panel(db, 0, 15);
    ok = removed && *removed && length > 0 && shown && panel && panel->size() == 15;
    if (!ok) break;
  }
  if (!ok) return state.SkipWithError("the head was not removed");
  const auto rows = queue_view::queue_length(db);
  state.counters["rows"] = rows ? static_cast<double>(*rows) : 0;
}

// The queue view's removal of the song in the middle of a queue of 99,999
// (the rest of the 100,000 favourites), as the UI thread makes it: the
// row's path looked up, the row removed, the queue's length and the side
// panel's first rows; then, as its own case, the undo that puts it back.
// The other half of each iteration is untimed, so every iteration meets
// the same queue.
void bench_queue_middle_edit(benchmark::State& state, bool undo) {
  auto connection = long_queue_connection();
  if (!connection) return state.SkipWithError(connection.message().c_str());
  library::Database& db = connection->db;
  playlists::Queue queue(&db);
  const std::int64_t middle = queue.length() / 2;
  bool ok = true;
  const auto remove = [&](std::optional<std::string>& path) {
    auto found = queue_view::path_at_position(db, middle);
    path = found ? *found : std::nullopt;
    auto removed = path ? queue.remove(middle) : Result<bool>(false);
    ok = ok && removed && *removed;
  };
  const auto put_back = [&](const std::string& path) {
    auto inserted = queue.insert_at(path, middle);
    ok = ok && inserted && *inserted;
  };
  for (auto _ : state) {
    std::optional<std::string> path;
    if (undo) {
      state.PauseTiming();
      remove(path);
      state.ResumeTiming();
      if (path) put_back(*path);
    } else {
      remove(path);
    }
    const std::int64_t length = queue.length();
    auto panel = queue_view::query_queue_panel(db, 0, 15);
    ok = ok && path && length > 0 && panel && panel->size() == 15;
    if (!undo && path) {
      state.PauseTiming();
      put_back(*path);
      state.ResumeTiming();
    }
    if (!ok) break;
  }
  if (!ok) return state.SkipWithError("the middle song was not removed and put back");
}

// A heart clicked in the favourites while the writer is in the middle of
// their 99,999 queue rows (300 ms into the write, untimed): the window's
// write makes the writer give way, and waits only for its rollback. The
// queue is then written again, untimed.
void bench_favourite_during_queue_write(benchmark::State& state) {
  FavouritesLibrary& lib = favourites_library();
  WindowBesideWriter window(lib);
  if (!window.ok()) return state.SkipWithError("no connection or writer");
  auto& connection = window.connection;
  AnsweredWriter writer(**window.spawned);
  auto lookup = connection->db.prepare("SELECT id FROM tracks WHERE local_path = ?1");
  if (!lookup) return state.SkipWithError("no first favourite");
  if (auto found = lookup->bind(1, lib.first).step(); !found || !*found)
    return state.SkipWithError("no first favourite");
  const std::int64_t clicked = lookup->column_int(0);
  // A statement left on a row keeps its read open: a write would then be
  // refused at once.
  lookup->reset();
  bool ok = true;
  for (auto _ : state) {
    state.PauseTiming();
    writer.writer.submit(playlists::PlaybackCollection{}, lib.started);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    state.ResumeTiming();
    auto toggled = library::toggle_favorite(connection->db, clicked);
    state.PauseTiming();
    if (!toggled || !*toggled) return state.SkipWithError("the favourite was not saved");
    auto result = writer.next_answer();
    ok = ok && result && result->replaced;
    state.ResumeTiming();
  }
  if (!ok) return state.SkipWithError("the queue was not written");
}

// The UI thread's library work when a song of the whole music folder starts
// playing: the collection is remembered in place (no queue is built), and
// whether a next song follows is looked up after the one that started, here
// from the first song, the middle and the last. On the window's connection
// settings.
void bench_start_song_whole_library(benchmark::State& state) {
  Library& lib = shared_library();
  auto connection = app::connect_library_db(lib.path);
  if (!connection) return state.SkipWithError("no connection");
  library::Database& db = connection->db;
  const playlists::PlaybackCollection collection{
      playlists::PlaybackCollection::Kind::Folders, -1, "", "", {{"/music", ""}}};
  const auto at = [&](std::int64_t offset) {
    return db.query_text("SELECT local_path FROM tracks ORDER BY title COLLATE NOCASE, local_path LIMIT 1 OFFSET " +
                         std::to_string(offset));
  };
  const std::vector<std::int64_t> offsets = {0, kTracks / 2, kTracks - 2};
  std::vector<std::string> starts;
  for (const std::int64_t offset : offsets) {
    auto start = at(offset);
    auto next = at(offset + 1);
    if (!start || start->empty() || !next || next->empty()) return state.SkipWithError("empty library");
    starts.push_back(*start);
    // The library's files are not on this machine: the song after each
    // start is given one (its place in the order is its title's).
    const std::filesystem::path file = lib.dir / "files" / std::filesystem::path(*next).relative_path();
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "x";
    auto moved = db.prepare("UPDATE tracks SET local_path = ?1 WHERE local_path = ?2");
    if (!moved || !moved->bind(1, file.string()).bind(2, *next).run()) return state.SkipWithError("no file");
  }
  bool ok = true;
  std::size_t round = 0;
  for (auto _ : state) {
    auto next = collections::collection_next_path(db, collection, starts[round++ % starts.size()]);
    ok = ok && next && *next;
  }
  if (!ok) state.SkipWithError("no next song");
}

CatalogRequest request(std::string section, std::string sort, std::string search, std::uint64_t offset = 0) {
  CatalogRequest r;
  // The cases are named by the section's text.
  r.section = catalog::view_key(section).value();
  r.sort = std::move(sort);
  r.search = std::move(search);
  r.offset = offset;
  return r;
}

void register_all() {
  const std::vector<std::string> sorts = {"title-asc", "title-desc", "artist-asc",   "artist-desc",
                                          "album-asc", "album-desc", "duration-asc", "duration-desc"};
  const std::vector<std::string> searches = {"", "canción 12"};
  const auto add = [](const std::string& name, CatalogRequest r, bool cold = false, bool cold_worker = false) {
    benchmark::RegisterBenchmark(
        name.c_str(), [r, cold, cold_worker](benchmark::State& s) { bench_request(s, r, cold, cold_worker); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  };
  for (const auto& search : searches) {
    const std::string tag = search.empty() ? "" : "/search";
    for (const auto& sort : sorts) {
      auto songs = request("Canciones", sort, search);
      songs.virtual_scroll = true;
      add("songs_grouped/" + sort + tag, songs);
      add("songs_paged/" + sort + tag, request("Canciones", sort, search));
      add("files/" + sort + tag, request("Archivos", sort, search));
      auto album = request("Canciones", sort, search);
      album.filter = {"Álbumes", "Álbum 500", "Artista 100"};
      add("album_songs/" + sort + tag, album);
      auto artist = request("Canciones", sort, search);
      artist.filter = {"Artistas", "Artista 100", ""};
      add("artist_songs/" + sort + tag, artist);
      auto genre = request("Canciones", sort, search);
      genre.filter = {"Géneros", "Género 3", ""};
      add("genre_songs/" + sort + tag, genre);
      auto source = request("Canciones", sort, search);
      source.filter = {"Fuente", "/music", ""};
      add("source_songs/" + sort + tag, source);
    }
    for (const char* section : {"Recientes", "Favoritos", "Álbumes", "Artistas", "Géneros", "Listas", "Mi música"}) {
      add(std::string("section/") + section + tag, request(section, "title-asc", search));
    }
    auto playlist = request("Listas", "title-asc", search);
    playlist.filter = {"Lista", "Generada", "1"};
    add("playlist_songs" + tag, playlist);
    auto folder = request("Carpetas", "title-asc", search);
    folder.folder_listing = true;
    folder.filter = {"Fuente", "/music", ""};
    add("folder_top" + tag, folder);
    folder.filter = {"Directorio", "/music", "Artista 7/Álbum 70"};
    add("folder_inner" + tag, folder);
    auto cold = request("Canciones", "title-asc", search);
    cold.virtual_scroll = true;
    add("songs_grouped_headers_refill" + tag, cold, true);
    // The first request after a library change: nothing kept from before.
    for (const char* section : {"Álbumes", "Artistas", "Géneros", "Mi música"}) {
      add(std::string("after_change/section/") + section + tag, request(section, "title-asc", search), true);
    }
    add("after_change/songs_paged" + tag, request("Canciones", "title-asc", search), true);
    // What every after_change case measured before each track's folder was
    // kept across changes.
    add("worker_start/songs_paged" + tag, request("Canciones", "title-asc", search), true, true);
    add("worker_start/songs_grouped" + tag, cold, true, true);
    for (const bool after_start : {false, true}) {
      const std::string kind = after_start ? "worker_after_start_page/" : "worker_new_connection/";
      for (const auto& [name, r] :
           {std::pair{"songs_paged", request("Canciones", "title-asc", search)}, std::pair{"songs_grouped", cold}}) {
        // The untimed opening and start take far longer than the request.
        benchmark::RegisterBenchmark((kind + name + tag).c_str(),
                                     [r, after_start](benchmark::State& st) { bench_new_worker(st, r, after_start); })
            ->Iterations(8)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
    }
    auto genre = request("Canciones", "title-asc", search);
    genre.filter = {"Géneros", "Género 3", ""};
    add("after_change/genre_songs" + tag, genre, true);
    auto source = request("Canciones", "title-asc", search);
    source.filter = {"Fuente", "/music", ""};
    add("after_change/source_songs" + tag, source, true);
    folder.filter = {"Fuente", "/music", ""};
    add("after_change/folder_top" + tag, folder, true);
    folder.filter = {"Directorio", "/music", "Artista 7/Álbum 70"};
    add("after_change/folder_inner" + tag, folder, true);
  }
  benchmark::RegisterBenchmark("collection_queue/whole_library", bench_whole_library_queue)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("collection_queue/favorites_100k/ui_thread_before", bench_favourites_queue_on_ui_thread)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  // Each iteration also waits about a second for the writer, untimed.
  benchmark::RegisterBenchmark("start_song/favorites_100k/ui",
                               [](benchmark::State& s) { bench_favourites_queue_start(s, false); })
      ->Iterations(10)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("start_song/favorites_100k/first_song", bench_favourites_first_song)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("start_song/favorites_100k/ui_during_write", bench_start_during_queue_write)
      ->Iterations(5)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("collection_queue/favorites_100k/writer",
                               [](benchmark::State& s) { bench_favourites_queue_start(s, true); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("start_song/whole_library", bench_start_song_whole_library)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("song_change/queue_100k/ui", bench_song_change_long_queue)
      ->Iterations(20)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  for (const bool undo : {false, true}) {
    benchmark::RegisterBenchmark(undo ? "queue_edit/queue_100k/undo_middle" : "queue_edit/queue_100k/remove_middle",
                                 [undo](benchmark::State& s) { bench_queue_middle_edit(s, undo); })
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  // Two clicks on one heart: it is taken out and added back, every other one.
  benchmark::RegisterBenchmark("favourite_click/favorites_100k/ui_during_write", bench_favourite_during_queue_write)
      ->Iterations(6)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  for (const bool every_header : {false, true}) {
    const std::string name = every_header ? "handover/songs_grouped_every_header" : "handover/songs_grouped";
    benchmark::RegisterBenchmark(name.c_str(), [every_header](benchmark::State& s) { bench_handover(s, every_header); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  for (const auto& sort : sorts) {
    auto deep = request("Canciones", sort, "", 90'000);
    deep.virtual_scroll = true;
    add("deep_grouped/" + sort, deep);
    add("deep_files_order/" + sort, request("Ajustes", sort, "", 90'000));
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  register_all();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
