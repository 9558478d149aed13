#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/playlists/playback_collection.h"
#include "util/status.h"

// The queue of a started collection, written off the UI thread.
namespace melvo::library {
class Database;
}

namespace melvo::collections {

struct Job;
class WriterConnection;

struct QueueWriteResult {
  std::uint64_t generation = 0;
  // The queue now holds the collection's songs after the started one;
  // false: the queue is as it was (the song is not one of the collection's,
  // or the write failed).
  bool replaced = false;
};

// One thread ("melvo-queue-writer") with its own library connection that
// makes the queue the rest of a collection (replace_queue_with_rest, one
// transaction) for the UI thread, so that starting a song of a large
// collection does not stop the window while 100,000 rows are written.
// Only the newest job counts: one that waits is replaced by a newer one,
// and one being written stops when a newer one comes (its transaction rolls
// back), so the queue ends as the newest job writes it and is never a mix
// of two. A job that ran to its end answers through take_result; a
// superseded one never answers. Every member is for the UI thread.
class QueueWriter {
 public:
  static Result<std::unique_ptr<QueueWriter>> spawn(const std::filesystem::path& library_path);
  // A job that waits or is being written is finished first, so the queue
  // a start asked for is kept for the next run.
  ~QueueWriter();
  QueueWriter(const QueueWriter&) = delete;
  QueueWriter& operator=(const QueueWriter&) = delete;

  // Answers the job's generation, larger than any before it. `path` was
  // one of the collection's songs when its start was asked for; the queue
  // becomes every other song even when it has left the collection since.
  std::uint64_t submit(const catalog::PlaybackCollection& collection, const std::string& path);
  // Stops the job being written (it rolls back and never answers) and drops
  // one that waits: the UI thread is about to write the library itself and
  // would otherwise wait for the writer's transaction. Returns once no job
  // is inside its transaction.
  void interrupt();
  std::optional<QueueWriteResult> take_result();
  // Runs `wake` on the writer's thread after each result; it must not block.
  void on_result(std::function<void()> wake);

  // The UI thread's connection, until the writer goes: it leaves its
  // checkpoints to the writer's thread, so that a write of the UI thread
  // never copies the log of a large queue into the file, and a write of it
  // that finds the writer's transaction open makes the writer give way (the
  // job rolls back at its next progress check and is written again once
  // that write ended), so that no click of the window waits for a queue of
  // 100,000 rows. `db` must outlive the writer.
  void serve_window_connection(library::Database& db);

  // A held writer takes a job (or a checkpoint) and waits before writing
  // it until release(): lets a test look at the program while a queue is
  // pending.
  void hold();
  void release();
  // The next write stops inside its transaction, the write lock taken,
  // until a write of the window's connection wants the way or release():
  // lets a test write the library while the writer holds it.
  // paused_inside() tells when it waits there.
  void pause_inside_next_write();
  bool paused_inside() const;

 private:
  struct Shared;
  QueueWriter() = default;
  static void loop(std::shared_ptr<Shared> shared, std::filesystem::path library_path);
  static void write(Shared& shared, WriterConnection& connection, const Job& job);

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  library::Database* window_db_ = nullptr;
  std::uint64_t next_generation_ = 1;
};

}  // namespace melvo::collections
