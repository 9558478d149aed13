#include "app/catalog/worker.h"

#include <system_error>

#include "app/catalog/execute.h"
#include "app/catalog/folder_links.h"
#include "app/catalog/memo.h"
#include "app/catalog/queries.h"
#include "app/catalog/track_folders.h"
#include "app/catalog/track_groups.h"
#include "library/database.h"
#include "library/search.h"
#include "platform/linux/threads.h"

namespace melvo::catalog {
namespace {

// Tracks whose search text is folded again per write transaction: a few
// milliseconds of holding the write lock.
constexpr int kRefreshRows = 2000;

// While no request waits, the kept search text of tracks written since is
// folded again, so that the searches after it read that text instead of
// the tracks. Only the kept text changes, so the memo stays current.
template <typename Idle>
void refresh_search_text(library::Database& db, FolderGroupCache& cache, Idle idle) {
  while (idle()) {
    const std::int64_t before = db.total_changes();
    auto more = library::refresh_search_text(db, kRefreshRows);
    if (cache.memo && cache.memo->changes == before) cache.memo->changes = db.total_changes();
    if (!more || !*more) return;
  }
}

// Makes a structure the connection keeps and brings it up to date, while
// no request waits.
template <typename Idle, typename Kept>
void keep_up_while(Idle idle, library::Database& db, std::shared_ptr<Kept>& kept) {
  if (!idle()) return;
  if (!kept) kept = std::make_shared<Kept>();
  kept->keep_up(db);
}

}  // namespace

bool CatalogWorker::idle(Shared& shared) {
  return !shared.stop.load() && shared.requests.inspect([](const auto& waiting) { return !waiting; });
}

// Idle work waits until the page just answered is drawn: reading whole
// tables meanwhile takes the processor the drawing needs (with the program
// on one core, Songs at 100,000 tracks was drawn 50 ms later). True when a
// request came first.
bool CatalogWorker::request_before_drawn(Shared& shared, std::uint64_t generation) {
  if (!shared.wait_for_drawing.load()) return false;
  const auto deadline = std::chrono::steady_clock::now() + kLongestWaitForDrawing;
  while (shared.drawn.load() < generation) {
    if (!shared.wake.wait_until(deadline)) return false;
    if (!idle(shared)) {
      // The wake-up taken here belongs to the loop.
      shared.wake.post();
      return true;
    }
  }
  return false;
}

Result<std::unique_ptr<CatalogWorker>> CatalogWorker::spawn(const std::filesystem::path& library_path,
                                                            Executor executor) {
  std::unique_ptr<CatalogWorker> worker(new CatalogWorker());
  worker->shared_ = std::make_shared<Shared>();
  if (!executor) executor = execute_request;
  try {
    worker->thread_ = std::thread(&CatalogWorker::loop, worker->shared_, library_path, std::move(executor));
  } catch (const std::system_error& e) {
    return Result<std::unique_ptr<CatalogWorker>>::failure(e.what());
  }
  return worker;
}

CatalogWorker::~CatalogWorker() {
  if (!shared_) return;
  shared_->stop.store(true);
  shared_->wake.post();
  if (thread_.joinable()) thread_.join();
}

std::uint64_t CatalogWorker::submit(CatalogRequest request) {
  const std::uint64_t generation = next_generation_.fetch_add(1);
  shared_->requests.put({generation, std::move(request)});
  shared_->wake.post();
  return generation;
}

void CatalogWorker::set_notifier(std::function<void()> notifier) {
  std::lock_guard lock(shared_->notifier_mutex);
  shared_->notifier = std::move(notifier);
}

void CatalogWorker::set_idle_notifier(std::function<void()> notifier) {
  std::lock_guard lock(shared_->notifier_mutex);
  shared_->idle_notifier = std::move(notifier);
}

std::optional<CatalogPage> CatalogWorker::take_page() { return shared_->page.take(); }

void CatalogWorker::wait_for_drawing() { shared_->wait_for_drawing.store(true); }

std::function<void()> CatalogWorker::drawn_notice(std::uint64_t generation) const {
  return [shared = shared_, generation] {
    std::uint64_t drawn = shared->drawn.load();
    while (drawn < generation && !shared->drawn.compare_exchange_weak(drawn, generation)) {
    }
    shared->wake.post();
  };
}

void CatalogWorker::loop(std::shared_ptr<Shared> shared, std::filesystem::path path, Executor executor) {
  platform::set_thread_name(kWorkerThreadName);
  auto connection = app::connect_library_db(path);
  if (connection) configure_worker_connection(connection->db);
  FolderGroupCache cache;
  while (shared->wake.wait()) {
    if (shared->stop.load()) break;
    auto taken = shared->requests.take();
    if (!taken) continue;
    auto& [generation, request] = *taken;

    CatalogPage page = failure_page(generation);
    if (connection) {
      auto transaction = library::Transaction::begin(connection->db, "BEGIN DEFERRED");
      if (transaction) {
        CatalogPage answer = executor(connection->db, generation, std::move(request), cache);
        if (transaction->commit()) page = std::move(answer);
      }
    }

    // A newer request waiting in the slot makes this page stale.
    const bool current =
        shared->requests.inspect([&](const auto& waiting) { return !waiting || waiting->first <= generation; });
    if (!current) continue;
    shared->page.put(std::move(page));
    {
      std::lock_guard lock(shared->notifier_mutex);
      if (shared->notifier) shared->notifier();
    }
    if (connection && !request_before_drawn(*shared, generation)) {
      const auto still_idle = [&] { return idle(*shared); };
      refresh_search_text(connection->db, cache, still_idle);
      // Read while idle (after a large change too): each track's folder, so
      // that a search's folder figures read no track row; each music folder
      // link's place, so that a folder's top for a search looks no link up;
      // each track's groups, so that a search's group sections test no
      // track in the search's set one by one.
      keep_up_while(still_idle, connection->db, cache.track_folders);
      keep_up_while(still_idle, connection->db, cache.folder_links);
      keep_up_while(still_idle, connection->db, cache.track_groups);
      if (still_idle()) {
        std::lock_guard lock(shared->notifier_mutex);
        if (shared->idle_notifier) shared->idle_notifier();
      }
    }
  }
}

}  // namespace melvo::catalog
