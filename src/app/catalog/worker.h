#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "app/catalog/types.h"
#include "library/sqlite.h"
#include "library/worker_slots.h"
#include "util/status.h"

namespace melvo::catalog {

inline constexpr const char* kWorkerThreadName = "melvo-catalog-query";
// How long idle work waits at most for a page to be drawn.
inline constexpr std::chrono::milliseconds kLongestWaitForDrawing{1000};

// What runs one request; execute_request unless a caller supplies another.
using Executor = std::function<CatalogPage(library::Database&, std::uint64_t, CatalogRequest, FolderGroupCache&)>;

// The UI thread's handle of the "melvo-catalog-query" thread. Requests go
// into a slot that keeps only the newest one; the worker runs it in one
// transaction on its own connection and publishes the page to a second
// slot, then calls the notifier, which must only schedule work.
class CatalogWorker {
 public:
  static Result<std::unique_ptr<CatalogWorker>> spawn(const std::filesystem::path& library_path,
                                                      Executor executor = {});
  // Stops the worker: a running request finishes, a pending one never runs.
  ~CatalogWorker();
  CatalogWorker(const CatalogWorker&) = delete;
  CatalogWorker& operator=(const CatalogWorker&) = delete;

  // Replaces any request the worker has not taken yet; never blocks on SQL.
  std::uint64_t submit(CatalogRequest request);
  // The generation of the newest submitted request, 0 before the first.
  std::uint64_t latest_generation() const { return next_generation_.load() - 1; }

  // Installs the callback run (on the worker thread) after a page is
  // published; it replaces an earlier one.
  void set_notifier(std::function<void()> notifier);
  // Installs the callback run (on the worker thread) each time the idle
  // work after a page has run to its end with still no request waiting;
  // it replaces an earlier one.
  void set_idle_notifier(std::function<void()> notifier);
  // Takes the published page out of its slot.
  std::optional<CatalogPage> take_page();

  // From now on the idle work after a page waits until that page is drawn
  // (or a request comes), at most kLongestWaitForDrawing.
  void wait_for_drawing();
  // What to call once the page of `generation` is drawn: from any thread,
  // more than once, also after the worker is gone.
  std::function<void()> drawn_notice(std::uint64_t generation) const;

 private:
  struct Shared {
    // The newest request with its generation; a newer one replaces it.
    library::Slot<std::pair<std::uint64_t, CatalogRequest>> requests;
    library::Slot<CatalogPage> page;
    std::mutex notifier_mutex;
    std::function<void()> notifier;
    std::function<void()> idle_notifier;
    std::atomic<bool> stop{false};
    std::atomic<bool> wait_for_drawing{false};
    // The newest generation whose page is drawn.
    std::atomic<std::uint64_t> drawn{0};
    library::WakeChannel wake;
  };

  CatalogWorker() = default;
  // No request waits and the worker is not stopping.
  static bool idle(Shared& shared);
  static bool request_before_drawn(Shared& shared, std::uint64_t generation);
  static void loop(std::shared_ptr<Shared> shared, std::filesystem::path path, Executor executor);

  std::shared_ptr<Shared> shared_;
  std::atomic<std::uint64_t> next_generation_{1};
  std::thread thread_;
};

}  // namespace melvo::catalog
