#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include "app/catalog/execute.h"
#include "app/catalog/view.h"

namespace melvo::catalog {

// Records what the catalog shows the user.
struct RecordingHost : CatalogHost {
  std::vector<std::string> notices;
  int changes = 0;
  void show_notice(std::string_view spanish) override { notices.emplace_back(spanish); }
  void catalog_changed() override { ++changes; }
};

// Runs the UI event loop until `done` holds or ten seconds pass.
inline bool pump_until(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A real worker whose requests are recorded before they run.
struct RequestLog {
  std::mutex mutex;
  std::vector<CatalogRequest> requests;

  Executor executor() {
    return [this](library::Database& db, std::uint64_t g, CatalogRequest r, FolderGroupCache& c) {
      {
        std::lock_guard lock(mutex);
        requests.push_back(r);
      }
      return execute_request(db, g, std::move(r), c);
    };
  }
  std::vector<std::uint64_t> offsets() {
    std::lock_guard lock(mutex);
    std::vector<std::uint64_t> out;
    for (const auto& r : requests) out.push_back(r.offset);
    return out;
  }
};

}  // namespace melvo::catalog
