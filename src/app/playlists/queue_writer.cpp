#include "app/playlists/queue_writer.h"

#include <atomic>
#include <chrono>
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

namespace {
// How long the window's write waits for the writer to let go of the lock:
// a progress check comes within a millisecond, unless the writer itself
// waits for another connection's lock (the indexer's), which the window's
// write then waits for in its busy timeout as before.
constexpr auto kGiveWayWait = std::chrono::milliseconds(250);
// How long the writer waits for the window's write to end before it writes
// again, at most: the window's own busy timeout.
constexpr auto kWindowWriteWait = std::chrono::milliseconds(2000);
}  // namespace

// The UI thread's connection hands its checkpoints to the writer's thread
// (checkpoint_wanted runs inside the UI thread's commit), and asks it for
// the way when its writes find the writer's transaction open.
struct QueueWriter::Shared final : library::Database::CheckpointTaker, library::Database::WayMaker {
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
  // A write of the window waits for the lock: the job being written rolls
  // back and is written again once that write ended.
  std::atomic<bool> way_asked{false};
  // pause_inside_next_write(): asked, and waiting inside the transaction.
  std::atomic<bool> pause_asked{false};
  bool paused = false;

  void checkpoint_wanted() override {
    checkpoint_asked.store(true);
    wake.post();
  }

  void way_wanted() override {
    std::unique_lock lock(hold_mutex);
    way_asked.store(true);
    hold_changed.notify_all();
    hold_changed.wait_for(lock, kGiveWayWait, [&] { return !writing; });
  }

  void way_free() override {
    {
      std::lock_guard lock(hold_mutex);
      way_asked.store(false);
    }
    hold_changed.notify_all();
  }

  // The job being written, as its progress check sees it.
  struct Running {
    Shared* shared;
    std::uint64_t generation;
    bool gave_way = false;
    bool superseded() const { return shared->latest.load() != generation; }
  };

  static int stop_check(void* context) {
    auto& running = *static_cast<Running*>(context);
    if (running.superseded()) return 1;
    Shared& shared = *running.shared;
    shared.pause_if_asked(running);
    if (!shared.way_asked.load()) return 0;
    running.gave_way = true;
    return 1;
  }

  void pause_if_asked(const Running& running) {
    if (!pause_asked.exchange(false)) return;
    std::unique_lock lock(hold_mutex);
    paused = true;
    hold_changed.wait(lock, [&] { return way_asked.load() || !paused || running.superseded(); });
    paused = false;
  }

  // Before a job is written again: the window's write that wanted the way
  // has ended, or a lost answer is given up after the window's timeout.
  void wait_for_way(const Running& running) {
    std::unique_lock lock(hold_mutex);
    if (!hold_changed.wait_for(lock, kWindowWriteWait, [&] { return !way_asked.load() || running.superseded(); })) {
      way_asked.store(false);
    }
  }
};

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
  if (window_db_ != nullptr) {
    window_db_->hand_off_checkpoints(nullptr);
    window_db_->make_way_through(nullptr);
  }
  release();
  shared_->wake.close();
  if (thread_.joinable()) thread_.join();
}

std::uint64_t QueueWriter::submit(const catalog::PlaybackCollection& collection, const std::string& path) {
  const std::uint64_t generation = next_generation_++;
  shared_->latest.store(generation);
  shared_->hold_changed.notify_all();
  shared_->jobs.put(Job{generation, collection, path});
  shared_->wake.post();
  return generation;
}

void QueueWriter::interrupt() {
  // Waiting here is shorter than the busy handler's sleeps, which grow to
  // 25 ms and more between looks at the lock.
  std::unique_lock lock(shared_->hold_mutex);
  shared_->latest.store(next_generation_++);
  shared_->hold_changed.notify_all();
  shared_->hold_changed.wait(lock, [&] { return !shared_->writing; });
}

std::optional<QueueWriteResult> QueueWriter::take_result() { return shared_->results.take(); }

void QueueWriter::on_result(std::function<void()> wake) { shared_->results.set_on_put(std::move(wake)); }

void QueueWriter::hold() {
  std::lock_guard lock(shared_->hold_mutex);
  shared_->held = true;
}

void QueueWriter::release() {
  shared_->pause_asked.store(false);
  {
    std::lock_guard lock(shared_->hold_mutex);
    shared_->held = false;
    shared_->paused = false;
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
  Shared::Running running{&shared, job.generation};
  bool replaced = false;
  for (bool again = true; again;) {
    {
      std::unique_lock lock(shared.hold_mutex);
      shared.hold_changed.wait(lock, [&] { return !shared.held; });
      if (running.superseded()) return;
      shared.writing = db != nullptr;
    }
    if (db == nullptr) break;
    running.gave_way = false;
    db->stop_when(&Shared::stop_check, &running);
    const Result<bool> done = replace_queue_with_rest(*db, job.collection, job.path, StartedSong::Member);
    db->stop_when(nullptr, nullptr);
    {
      std::lock_guard lock(shared.hold_mutex);
      shared.writing = false;
    }
    shared.hold_changed.notify_all();
    if (running.superseded()) return;
    again = running.gave_way;
    if (again) {
      shared.wait_for_way(running);
    } else {
      if (!done) (void)app::log_error_code(app::ErrorCode::library_write_failed);
      replaced = done && *done;
    }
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

void QueueWriter::serve_window_connection(library::Database& db) {
  db.hand_off_checkpoints(shared_.get());
  db.make_way_through(shared_.get());
  window_db_ = &db;
}

void QueueWriter::pause_inside_next_write() { shared_->pause_asked.store(true); }

bool QueueWriter::paused_inside() const {
  std::lock_guard lock(shared_->hold_mutex);
  return shared_->paused;
}

}  // namespace melvo::collections
