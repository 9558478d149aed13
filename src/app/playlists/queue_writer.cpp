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

struct Job {
  std::uint64_t generation = 0;
  catalog::PlaybackCollection collection;
  std::string path;
};

// The UI thread's connection hands its checkpoints to the writer's thread
// (checkpoint_wanted runs inside the UI thread's commit).
struct QueueWriter::Shared final : library::Database::CheckpointTaker {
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
  std::atomic<bool> checkpoint_asked{false};

  void checkpoint_wanted() override {
    checkpoint_asked.store(true);
    wake.post();
  }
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
  if (checkpoints_of_ != nullptr) checkpoints_of_->hand_off_checkpoints(nullptr);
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

// Opened for the first job or checkpoint: at start-up the catalog worker's
// first page and the window need the processor, and most runs write no
// queue. Its own commits leave their checkpoint to the loop too, after the
// answer: a Next that waits for the queue need not wait for the log of
// 100,000 rows to be copied into the file.
class WriterConnection {
 public:
  WriterConnection(std::filesystem::path path, library::Database::CheckpointTaker& checkpoints)
      : path_(std::move(path)), checkpoints_(checkpoints) {}
  library::Database* get() {
    if (!connection_) {
      connection_ = app::connect_library_db(path_);
      if (*connection_) {
        (*connection_)->db.hand_off_checkpoints(&checkpoints_);
      } else {
        (void)app::log_error_code(app::ErrorCode::library_write_failed);
      }
    }
    return *connection_ ? &(*connection_)->db : nullptr;
  }

 private:
  std::filesystem::path path_;
  library::Database::CheckpointTaker& checkpoints_;
  std::optional<Result<library::LibraryConnection>> connection_;
};

void QueueWriter::write(Shared& shared, WriterConnection& connection, const Job& job) {
  library::Database* db = connection.get();
  Running running{&shared.latest, job.generation};
  {
    std::unique_lock lock(shared.hold_mutex);
    shared.hold_changed.wait(lock, [&] { return !shared.held; });
    if (running.superseded()) return;
    shared.writing = db != nullptr;
  }
  bool replaced = false;
  if (db != nullptr) {
    db->stop_when(&superseded, &running);
    const Result<bool> done = replace_queue_with_rest(*db, job.collection, job.path);
    db->stop_when(nullptr, nullptr);
    {
      std::lock_guard lock(shared.hold_mutex);
      shared.writing = false;
    }
    shared.hold_changed.notify_all();
    if (running.superseded()) return;
    if (!done) (void)app::log_error_code(app::ErrorCode::library_write_failed);
    replaced = done && *done;
  }
  shared.results.put(QueueWriteResult{job.generation, replaced});
}

void QueueWriter::loop(std::shared_ptr<Shared> shared, std::filesystem::path library_path) {
  platform::set_thread_name("melvo-queue-writer");
  WriterConnection connection(std::move(library_path), *shared);
  bool open = true;
  while (open) {
    // A job left when the channel closes is still written.
    open = shared->wake.wait();
    if (std::optional<Job> job = shared->jobs.take()) write(*shared, connection, *job);
    // After the job: a start that waits for its queue goes first.
    if (open && shared->checkpoint_asked.exchange(false)) {
      {
        std::unique_lock lock(shared->hold_mutex);
        shared->hold_changed.wait(lock, [&] { return !shared->held; });
      }
      if (library::Database* db = connection.get()) {
        if (!db->checkpoint()) (void)app::log_error_code(app::ErrorCode::library_write_failed);
      }
    }
  }
}

void QueueWriter::take_checkpoints_of(library::Database& db) {
  db.hand_off_checkpoints(shared_.get());
  checkpoints_of_ = &db;
}

}  // namespace melvo::collections
