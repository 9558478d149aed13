#include "app/playlists/queue_writer.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "app/event_log.h"
#include "app/playlists/collections.h"
#include "library/database.h"
#include "library/worker_slots.h"
#include "platform/linux/threads.h"

namespace melvo::collections {
namespace {

struct Job {
  std::uint64_t generation = 0;
  catalog::PlaybackCollection collection;
  std::string path;
};

// The queue's unique path index takes the rows in song order, i.e. at
// random: through the connection's usual 128 KiB cache 100,000 of them
// cost twice what they cost through 16 MiB. The larger cache lives for
// one write only and its memory goes back after it.
constexpr std::int64_t kWriteCacheKib = 16384;

}  // namespace

struct QueueWriter::Shared {
  library::Slot<Job> jobs;
  library::WakeChannel wake;
  library::Slot<QueueWriteResult> results;
  // The newest job submitted; the job being written stops once it differs.
  std::atomic<std::uint64_t> latest{0};
  std::mutex hold_mutex;
  std::condition_variable hold_changed;
  bool held = false;
  // A job is inside its transaction; interrupt() waits for it to end,
  // which a superseded job does at its next progress check.
  bool writing = false;
};

namespace {

struct Running {
  const std::atomic<std::uint64_t>* latest;
  std::uint64_t generation;
  bool superseded() const { return latest->load() != generation; }
};

int superseded(void* running) { return static_cast<const Running*>(running)->superseded() ? 1 : 0; }

}  // namespace

Result<std::unique_ptr<QueueWriter>> QueueWriter::spawn(const std::filesystem::path& library_path) {
  std::unique_ptr<QueueWriter> writer(new QueueWriter());
  writer->shared_ = std::make_shared<Shared>();
  try {
    writer->thread_ = std::thread(&QueueWriter::loop, writer->shared_, library_path);
  } catch (const std::system_error& e) {
    return Result<std::unique_ptr<QueueWriter>>::failure(e.what());
  }
  return writer;
}

QueueWriter::~QueueWriter() {
  if (!shared_) return;
  release();
  shared_->wake.close();
  if (thread_.joinable()) thread_.join();
}

std::uint64_t QueueWriter::submit(const catalog::PlaybackCollection& collection, const std::string& path) {
  const std::uint64_t generation = next_generation_++;
  shared_->latest.store(generation);
  shared_->jobs.put(Job{generation, collection, path});
  shared_->wake.post();
  return generation;
}

void QueueWriter::interrupt() {
  shared_->latest.store(next_generation_++);
  // Waiting here is shorter than the busy handler's sleeps, which grow to
  // 25 ms and more between looks at the lock.
  std::unique_lock lock(shared_->hold_mutex);
  shared_->hold_changed.wait(lock, [&] { return !shared_->writing; });
}

std::optional<QueueWriteResult> QueueWriter::take_result() { return shared_->results.take(); }

void QueueWriter::on_result(std::function<void()> wake) { shared_->results.set_on_put(std::move(wake)); }

void QueueWriter::hold() {
  std::lock_guard lock(shared_->hold_mutex);
  shared_->held = true;
}

void QueueWriter::release() {
  {
    std::lock_guard lock(shared_->hold_mutex);
    shared_->held = false;
  }
  shared_->hold_changed.notify_all();
}

void QueueWriter::loop(std::shared_ptr<Shared> shared, std::filesystem::path library_path) {
  platform::set_thread_name("melvo-queue-writer");
  auto connection = app::connect_library_db(library_path);
  if (!connection) (void)app::log_error_code(app::ErrorCode::library_write_failed);
  bool open = true;
  while (open) {
    // A job left when the channel closes is still written.
    open = shared->wake.wait();
    std::optional<Job> job = shared->jobs.take();
    if (!job) continue;
    Running running{&shared->latest, job->generation};
    {
      std::unique_lock lock(shared->hold_mutex);
      shared->hold_changed.wait(lock, [&] { return !shared->held; });
      if (running.superseded()) continue;
      shared->writing = static_cast<bool>(connection);
    }
    bool replaced = false;
    if (connection) {
      library::Database& db = connection->db;
      Result<bool> done = false;
      {
        const library::LargerPageCache cache(db, kWriteCacheKib);
        db.stop_when(&superseded, &running);
        done = replace_queue_with_rest(db, job->collection, job->path);
        db.stop_when(nullptr, nullptr);
        {
          std::lock_guard lock(shared->hold_mutex);
          shared->writing = false;
        }
        shared->hold_changed.notify_all();
      }
      if (running.superseded()) continue;
      if (!done) (void)app::log_error_code(app::ErrorCode::library_write_failed);
      replaced = done && *done;
    }
    shared->results.put(QueueWriteResult{job->generation, replaced});
  }
}

}  // namespace melvo::collections
