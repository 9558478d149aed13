#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/catalog/execute.h"
#include "app/catalog/folder_links.h"
#include "app/catalog/kept_reads.h"
#include "app/catalog/queries.h"
#include "app/catalog/track_folders.h"
#include "app/catalog/track_groups.h"
#include "app/catalog/worker.h"
#include "library_fixture.h"
#include "platform/linux/threads.h"
#include "support/database_access.h"
#include "support/test_dirs.h"

namespace melvo::catalog {
namespace {

using namespace std::chrono_literals;

// Collects what the worker publishes, so a test can wait for it.
struct PageWaiter {
  std::mutex mutex;
  std::condition_variable cv;
  int notified = 0;

  void install(CatalogWorker& worker) {
    worker.set_notifier([this] {
      std::lock_guard lock(mutex);
      ++notified;
      cv.notify_all();
    });
  }
  bool wait_for(int count) {
    std::unique_lock lock(mutex);
    return cv.wait_for(lock, 10s, [&] { return notified >= count; });
  }
};

CatalogRequest songs_request(std::string search = "") {
  CatalogRequest r;
  r.section = ViewKey::Songs;
  r.sort = "title-asc";
  r.search = std::move(search);
  return r;
}

// Whether the worker kept each track's folder and groups and each link's
// place (all `tracks` of them) as each request ran.
struct KeptAtEachRequest {
  std::mutex mutex;
  std::vector<bool> kept;

  Executor executor(std::int64_t tracks) {
    return [this, tracks](library::Database& db, std::uint64_t g, CatalogRequest r, FolderGroupCache& c) {
      {
        std::lock_guard lock(mutex);
        kept.push_back(c.track_folders && c.folder_links && c.track_groups && c.track_groups->tracks() == tracks);
      }
      return execute_request(db, g, std::move(r), c);
    };
  }
  std::vector<bool> seen() {
    std::lock_guard lock(mutex);
    return kept;
  }
};

TEST(CatalogWorker, AnswersOnItsOwnNamedThreadWithOnePage) {
  const auto path = test::dirs().work / "library.sqlite3";
  {
    test::LibraryFixture f(path);
    test::generate_library(f, 300);
  }
  std::string thread_name;
  auto worker =
      CatalogWorker::spawn(path, [&](library::Database& db, std::uint64_t g, CatalogRequest r, FolderGroupCache& c) {
        thread_name = platform::current_thread_name();
        return execute_request(db, g, std::move(r), c);
      });
  ASSERT_TRUE(worker);
  PageWaiter waiter;
  waiter.install(**worker);
  EXPECT_EQ((*worker)->latest_generation(), 0u);
  const auto generation = (*worker)->submit(songs_request());
  EXPECT_EQ(generation, 1u);
  ASSERT_TRUE(waiter.wait_for(1));
  auto page = (*worker)->take_page();
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->ok);
  EXPECT_EQ(page->generation, 1u);
  EXPECT_EQ(page->total, 300u);
  const auto songs = std::count_if(page->rows.begin(), page->rows.end(),
                                   [](const CatalogRow& r) { return std::holds_alternative<SongRow>(r); });
  EXPECT_EQ(songs, 120) << "a page holds 120 songs, plus a header per folder";
  EXPECT_EQ(thread_name, platform::kernel_thread_name(kWorkerThreadName));
  EXPECT_FALSE((*worker)->take_page()) << "the page slot empties when taken";
}

// Requests submitted while one runs collapse into the newest; the running
// one's page is dropped because a newer request waits.
TEST(CatalogWorker, OnlyTheNewestWaitingRequestRuns) {
  const auto path = test::dirs().work / "library.sqlite3";
  { test::LibraryFixture f(path); }
  std::mutex mutex;
  std::condition_variable cv;
  bool first_running = false;
  bool release = false;
  std::vector<std::uint64_t> executed;
  auto worker =
      CatalogWorker::spawn(path, [&](library::Database& db, std::uint64_t g, CatalogRequest r, FolderGroupCache& c) {
        std::unique_lock lock(mutex);
        executed.push_back(g);
        if (g == 1) {
          first_running = true;
          cv.notify_all();
          cv.wait(lock, [&] { return release; });
        }
        lock.unlock();
        return execute_request(db, g, std::move(r), c);
      });
  ASSERT_TRUE(worker);
  PageWaiter waiter;
  waiter.install(**worker);
  (*worker)->submit(songs_request());
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, 10s, [&] { return first_running; }));
  }
  for (const char* text : {"a", "ab", "abc"}) (*worker)->submit(songs_request(text));
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  cv.notify_all();
  ASSERT_TRUE(waiter.wait_for(1));
  auto page = (*worker)->take_page();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->generation, 4u);
  EXPECT_EQ((*worker)->latest_generation(), 4u);
  std::lock_guard lock(mutex);
  EXPECT_EQ(executed, (std::vector<std::uint64_t>{1, 4}));
  EXPECT_EQ(waiter.notified, 1) << "the superseded page is never published";
}

// While no request waits, the worker reads each track's folder, each
// music folder link's place and each track's groups, which later searches
// count from; the first request finds none of them.
// Also a worker that waits for its pages to be drawn, when they never are.
class CatalogWorkerIdle : public testing::TestWithParam<bool> {};

TEST_P(CatalogWorkerIdle, KeepsFoldersLinksAndGroupsOnceNoRequestWaits) {
  const auto path = test::dirs().work / "library.sqlite3";
  {
    test::LibraryFixture f(path);
    test::generate_library(f, 300);
  }
  KeptAtEachRequest requests;
  auto worker = CatalogWorker::spawn(path, requests.executor(300));
  ASSERT_TRUE(worker);
  if (GetParam()) (*worker)->wait_for_drawing();
  PageWaiter waiter;
  waiter.install(**worker);
  int pages = 0;
  const auto last_kept = [&] {
    const std::vector<bool> kept = requests.seen();
    return !kept.empty() && kept.back();
  };
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  do {
    if (pages > 0) std::this_thread::sleep_for(GetParam() ? kLongestWaitForDrawing + 300ms : 300ms);
    (*worker)->submit(songs_request());
    ASSERT_TRUE(waiter.wait_for(++pages));
    ASSERT_TRUE((*worker)->take_page());
  } while (!last_kept() && std::chrono::steady_clock::now() < deadline);
  const std::vector<bool> kept = requests.seen();
  EXPECT_FALSE(kept.front()) << "nothing is kept before the first request";
  EXPECT_TRUE(kept.back()) << "after " << pages << " requests with a pause before each";
}

INSTANTIATE_TEST_SUITE_P(DrawnOrNot, CatalogWorkerIdle, testing::Bool(), [](const testing::TestParamInfo<bool>& param) {
  return param.param ? "WaitingForDrawingThatNeverComes" : "NotWaitingForDrawing";
});

// The idle work after a page waits until the window has drawn it, so that
// reading whole tables does not take the processor from the drawing; once
// the page is drawn it is done.
TEST(CatalogWorker, IdleWorkWaitsUntilThePageIsDrawn) {
  const auto path = test::dirs().work / "library.sqlite3";
  {
    test::LibraryFixture f(path);
    test::generate_library(f, 300);
  }
  // Well inside the longest wait, so that the idle work cannot have begun
  // for want of a drawing.
  constexpr auto kPause = 100ms;
  constexpr auto kInTime = kLongestWaitForDrawing / 2;
  for (int attempt = 0; attempt < 5; ++attempt) {
    KeptAtEachRequest requests;
    std::mutex mutex;
    std::condition_variable cv;
    int pages = 0;
    int idle_runs = 0;
    std::chrono::steady_clock::time_point published;
    std::chrono::steady_clock::time_point submitted;
    auto worker = CatalogWorker::spawn(path, requests.executor(300));
    ASSERT_TRUE(worker);
    (*worker)->wait_for_drawing();
    (*worker)->set_notifier([&] {
      std::lock_guard lock(mutex);
      ++pages;
      published = std::chrono::steady_clock::now();
      cv.notify_all();
    });
    (*worker)->set_idle_notifier([&] {
      std::lock_guard lock(mutex);
      ++idle_runs;
      cv.notify_all();
    });
    // The moment the worker published the request's page, if it did.
    const auto answer = [&](int request) -> std::optional<std::chrono::steady_clock::time_point> {
      (*worker)->submit(songs_request());
      submitted = std::chrono::steady_clock::now();
      std::unique_lock lock(mutex);
      const bool answered = cv.wait_for(lock, 10s, [&] { return pages >= request; });
      const auto at = published;
      lock.unlock();
      if (!answered || !(*worker)->take_page()) return std::nullopt;
      return at;
    };
    const auto first = answer(1);
    ASSERT_TRUE(first);
    std::this_thread::sleep_for(kPause);
    ASSERT_TRUE(answer(2));
    const bool in_time = submitted - *first < kInTime;
    // The second page is drawn: the idle work runs, and says when it ran.
    const int idle_before = [&] {
      std::lock_guard lock(mutex);
      return idle_runs;
    }();
    (*worker)->drawn_notice(2)();
    {
      std::unique_lock lock(mutex);
      ASSERT_TRUE(cv.wait_for(lock, 60s, [&] { return idle_runs > idle_before; }));
    }
    ASSERT_TRUE(answer(3));
    if (!in_time) continue;  // the machine held this thread up
    EXPECT_EQ(requests.seen(), (std::vector<bool>{false, false, true}))
        << "nothing kept before the first page, nor while it waits to be drawn";
    return;
  }
  GTEST_SKIP() << "this thread was held up past the worker's longest wait on every attempt";
}

// Keeping each track's folder and groups and each link's place walks whole
// tables through the worker's connection: the pages walked stay out of its
// cache (at 100,000 tracks they filled all 16 MiB of it, which no page
// request read again), and its own cache size comes back for the page
// requests.
TEST(CatalogWorker, KeptStructuresWalkTheirTablesThroughASmallPageCache) {
  const auto path = test::dirs().work / "library.sqlite3";
  constexpr int kTracks = 12000;
  {
    test::LibraryFixture f(path);
    test::generate_library(f, kTracks);
  }
  auto connection = app::connect_library_db(path);
  ASSERT_TRUE(connection) << connection.message();
  library::Database& db = connection->db;
  configure_worker_connection(db);
  const auto usual = db.query_int("PRAGMA cache_size");
  const auto pages = db.query_int("PRAGMA page_count");
  const auto page_size = db.query_int("PRAGMA page_size");
  ASSERT_TRUE(usual && pages && page_size);
  constexpr std::int64_t kSmall = kWholeReadCacheKib * 1024;
  ASSERT_GT(*pages * *page_size, 4 * kSmall) << "the tables outgrow the small cache";
  ASSERT_GT(-*usual * 1024, 4 * kSmall) << "the usual cache would hold them";

  FolderGroupCache cache;
  EXPECT_TRUE(execute_request(db, 1, songs_request(), cache).ok);
  TrackFolders folders;
  FolderLinks links;
  TrackGroups groups;
  folders.keep_up(db);
  links.keep_up(db);
  groups.keep_up(db);
  EXPECT_EQ(folders.tracks(), kTracks);
  auto source = db.query_int("SELECT id FROM sources WHERE locator = '/music'");
  ASSERT_TRUE(source);
  const FolderLinks::Folder* music = links.folder(*source);
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->links, kTracks);
  EXPECT_EQ(groups.tracks(), kTracks);

  int used = 0;
  int highest = 0;
  ASSERT_EQ(sqlite3_db_status(library::DatabaseTestAccess::handle(db), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0),
            SQLITE_OK);
  EXPECT_LE(used, kSmall + kSmall / 4) << "bytes of pages the walks left in the cache";
  const auto after = db.query_int("PRAGMA cache_size");
  ASSERT_TRUE(after);
  EXPECT_EQ(*after, *usual);
}

// The whole-table walks of the kept structures (each track's folder, each
// link's place, each track's groups) among the statements a connection
// ran, in that order.
std::array<int, 3> whole_walks(const std::vector<std::string>& statements) {
  std::array<int, 3> walks{};
  for (const std::string& sql : statements) {
    walks[0] += sql.starts_with("SELECT COALESCE(folder_path, local_path), id FROM tracks ") ? 1 : 0;
    walks[1] += sql == "SELECT source_id, track_id, locator FROM source_tracks" ? 1 : 0;
    walks[2] += sql.starts_with("SELECT t.id, ") && sql.ends_with(" FROM tracks t") ? 1 : 0;
  }
  return walks;
}

// A worker's connection to a generated library of 300 songs, with a log
// of the statements it runs.
struct LoggedGeneratedLibrary {
  test::LibraryFixture f{test::dirs().work / "library.sqlite3"};
  library::LibraryConnection connection = open(f);
  library::StatementLog log{connection.db};

  static library::LibraryConnection open(test::LibraryFixture& f) {
    test::generate_library(f, 300);
    auto opened = app::connect_library_db(test::dirs().work / "library.sqlite3");
    EXPECT_TRUE(opened) << opened.message();
    library::LibraryConnection made = opened ? std::move(*opened) : library::LibraryConnection{};
    configure_worker_connection(made.db);
    return made;
  }
};

// Track 5 goes to a folder of its own, as a rescan that found it moved
// writes it.
constexpr const char* kTrack5Moves =
    "BEGIN; UPDATE tracks SET folder_length = length('/music/Otra'), local_path = '/music/Otra/5.mp3' WHERE id = 5;"
    "UPDATE source_tracks SET locator = 'Otra/5.mp3' WHERE track_id = 5; COMMIT";

// A track that moves or goes reaches the kept structures through the
// change log: none of them walks its table again. A lost update of the log
// costs only time, which nothing else shows.
TEST(CatalogWorker, KeptStructuresTakeAMovedAndARemovedTrackFromTheLog) {
  LoggedGeneratedLibrary lib;
  test::LibraryFixture& f = lib.f;
  library::Database& db = lib.connection.db;
  const std::vector<std::string>& statements = lib.log.statements();
  TrackFolders folders;
  FolderLinks links;
  TrackGroups groups;
  const auto keep_up = [&] {
    folders.keep_up(db);
    links.keep_up(db);
    groups.keep_up(db);
  };
  keep_up();
  ASSERT_EQ(whole_walks(statements), (std::array<int, 3>{1, 1, 1}));
  const auto music = db.query_int("SELECT id FROM sources WHERE locator = '/music'");
  ASSERT_TRUE(music);

  // Track 5 goes to a folder of its own, as a rescan that found it moved
  // writes it; track 6 goes.
  const struct {
    const char* what;
    const char* sql;
    std::int64_t tracks;
  } writes[] = {
      {"a track moved", kTrack5Moves, 300},
      {"a track removed", "DELETE FROM tracks WHERE id = 6", 299},
  };
  for (const auto& write : writes) {
    SCOPED_TRACE(write.what);
    f.exec(write.sql);
    keep_up();
    EXPECT_EQ(whole_walks(statements), (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(folders.tracks(), write.tracks);
    EXPECT_EQ(groups.tracks(), write.tracks);
    const FolderLinks::Folder* kept = links.folder(*music);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->links, write.tracks);
    ASSERT_NE(kept->place(5), FolderLinks::kNone);
    EXPECT_EQ(links.name(kept->place(5)), "Otra");
    EXPECT_EQ(folders.folder_of(5), folders.number_of("/music/Otra"));
    EXPECT_EQ(folders.folder_of(6) == TrackFolders::kNone, write.tracks == 299);
  }
}

// Each folder's count of songs kept beside each track's folder follows the
// log: a track that leaves a folder, moved or removed, lowers that
// folder's count, and the folder it goes to counts it, with no walk of the
// tracks. The kept counts are what a search's folder figures serve from
// while they agree with the library's, so a count the log left high
// costs every search a read of the rows, which no page shows.
TEST(CatalogWorker, ATrackLeavingAFolderLowersThatFoldersKeptSongCount) {
  LoggedGeneratedLibrary lib;
  test::LibraryFixture& f = lib.f;
  library::Database& db = lib.connection.db;
  const library::StatementLog& log = lib.log;
  TrackFolders folders;
  folders.keep_up(db);
  ASSERT_EQ(whole_walks(log.statements())[0], 1);
  const auto folder_of = [&](int id) {
    auto key = db.query_text("SELECT COALESCE(folder_path, local_path) FROM tracks WHERE id = " + std::to_string(id));
    EXPECT_TRUE(key) << key.message();
    return key ? *key : std::string();
  };
  // Every folder's kept count, as the rows count it.
  const auto expect_counts_of_the_rows = [&] {
    auto rows = db.prepare("SELECT COALESCE(folder_path, local_path), COUNT(*) FROM tracks GROUP BY 1");
    ASSERT_TRUE(rows) << rows.message();
    ASSERT_TRUE(rows->for_each_row([&](const library::Statement& row) {
      const std::uint32_t number = folders.number_of(row.column_view(0));
      ASSERT_NE(number, TrackFolders::kNone) << row.column_text(0);
      EXPECT_EQ(folders.tracks_in(number), row.column_int(1)) << row.column_text(0);
    }));
  };
  const std::string left_by_5 = folder_of(5);
  const std::string left_by_6 = folder_of(6);
  const std::int64_t in_5s = folders.tracks_in(folders.number_of(left_by_5));
  const std::int64_t in_6s = folders.tracks_in(folders.number_of(left_by_6));
  ASSERT_GT(in_5s, 1);
  ASSERT_GT(in_6s, 1);

  f.exec(kTrack5Moves);
  folders.keep_up(db);
  EXPECT_EQ(folders.tracks_in(folders.number_of(left_by_5)), in_5s - 1);
  ASSERT_NE(folders.number_of("/music/Otra"), TrackFolders::kNone);
  EXPECT_EQ(folders.tracks_in(folders.number_of("/music/Otra")), 1);
  expect_counts_of_the_rows();

  f.exec("DELETE FROM tracks WHERE id = 6");
  folders.keep_up(db);
  EXPECT_EQ(folders.tracks_in(folders.number_of(left_by_6)), in_6s - (left_by_6 == left_by_5 ? 2 : 1));
  expect_counts_of_the_rows();
  EXPECT_EQ(whole_walks(log.statements())[0], 1);
}

TEST(CatalogWorker, LibraryThatCannotOpenAnswersWithFailurePages) {
  const auto path = test::dirs().work / "missing-dir" / "library.sqlite3";
  auto worker = CatalogWorker::spawn(path);
  ASSERT_TRUE(worker);
  PageWaiter waiter;
  waiter.install(**worker);
  (*worker)->submit(songs_request());
  ASSERT_TRUE(waiter.wait_for(1));
  auto page = (*worker)->take_page();
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->ok);
  EXPECT_EQ(page->generation, 1u);
  EXPECT_TRUE(page->rows.empty());
  EXPECT_EQ(page->total, 0u);
}

// Releasing the handle waits for the running request; the one still
// waiting in the slot never runs.
TEST(CatalogWorker, ReleaseFinishesTheRunningRequestOnly) {
  const auto path = test::dirs().work / "library.sqlite3";
  { test::LibraryFixture f(path); }
  std::mutex mutex;
  std::condition_variable cv;
  bool running = false;
  std::vector<std::uint64_t> executed;
  bool finished = false;
  {
    auto worker =
        CatalogWorker::spawn(path, [&](library::Database& db, std::uint64_t g, CatalogRequest r, FolderGroupCache& c) {
          {
            std::lock_guard lock(mutex);
            executed.push_back(g);
            running = true;
          }
          cv.notify_all();
          std::this_thread::sleep_for(200ms);
          auto page = execute_request(db, g, std::move(r), c);
          std::lock_guard lock(mutex);
          finished = true;
          return page;
        });
    ASSERT_TRUE(worker);
    (*worker)->submit(songs_request());
    std::unique_lock lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, 10s, [&] { return running; }));
    lock.unlock();
    (*worker)->submit(songs_request("pending"));
  }
  std::lock_guard lock(mutex);
  EXPECT_TRUE(finished);
  EXPECT_EQ(executed, (std::vector<std::uint64_t>{1}));
}

}  // namespace
}  // namespace melvo::catalog
