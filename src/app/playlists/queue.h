#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/playlists/playback_collection.h"
#include "library/sqlite.h"
#include "util/status.h"

// The play queue's one owner. Every write of the queue table goes through
// its members; the statements are its helpers in this folder and nobody
// else calls the writing ones: queue_table.{h,cpp} (the table's
// statements), collections.cpp (replace_queue_with_rest and
// enqueue_collection, which fill the table from a collection) and
// queue_writer.{h,cpp} (the thread that makes the queue the rest of a
// started collection on its own connection, whose answer the UI thread
// hands over through written()).
namespace melvo::playlists {

// What the queue holds after a change.
struct QueueNews {
  std::int64_t length = 0;
  // The path at position 0; none for an empty queue.
  std::optional<std::string> head;
};

// On the UI thread, over the window's library connection (null without a
// library: every write fails and the queue reads as empty). After each
// write that ran (whether or not it changed a row) it reads the length and
// the head once and tells every listener, in the order they listen, once.
// A failed write leaves the table as it was and tells nobody.
class Queue {
 public:
  using Listener = std::function<void(const QueueNews&)>;

  explicit Queue(library::Database* db) : db_(db) {}
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;

  library::Database* db() const { return db_; }
  // The queue's length and head, kept here. The length is counted once
  // and then follows what each write of this owner added or removed (a
  // count walks the whole of a long queue, about 4 ms at 100,000 songs,
  // on every song change); it is counted again after the writer's answer
  // (written()) and after a write whose size is not known. The head is
  // read again once the window's connection has written since (any
  // table: a seek of the first key). Until written(), a queue the writer
  // committed is not seen, as the rows on show are the ones before it. 0
  // and none without a library or on a failed read.
  std::int64_t length() const;
  std::optional<std::string> head() const;

  // A listener must not write the queue.
  void listen(Listener listener);

  // Appends the library track unless its path is queued; whether a row
  // was written.
  Result<bool> append_track(std::int64_t track_id);
  // Appends the collection's songs that are not queued yet; how many.
  Result<std::int64_t> enqueue_collection(const catalog::PlaybackCollection& collection);
  // The queue becomes the collection's songs after `path` (a member when
  // its start was asked for), here on the UI thread: without the writer.
  Result<bool> replace_with_rest(const catalog::PlaybackCollection& collection, const std::string& path);
  // Next to `target`, after it or before it (queue_view::move_beside).
  Result<bool> move_beside(const std::string& moved, const std::string& target, bool after);
  Result<bool> remove(std::int64_t position);
  // The song that started from the queue, or failed there, leaves it;
  // false when it is not queued (nothing is written or told).
  Result<bool> remove_path(const std::string& path);
  // Puts a removed song back at `position`; false when it is queued.
  Result<bool> insert_at(const std::string& path, std::int64_t position);
  Status clear();

  // Inside the caller's transaction on `db` (the window's connection): the
  // path leaves the queue, and the listeners are told once the caller
  // says the transaction committed (committed()), as its other writes may
  // still roll it back.
  Status drop_path_in_transaction(library::Database& db, const std::string& path);
  void committed();

  // The writer thread's answer was taken: the table holds what it wrote,
  // or the queue before it. Also for any write of the table made outside
  // this owner (on another connection, or rows a test writes itself).
  void written();

 private:
  // Reads the length and head once and tells the listeners.
  void changed();
  template <typename T>
  Result<T> announced(Result<T> result) {
    if (result) changed();
    return result;
  }
  // The same for a write whose answer (a count, or whether a row was
  // written) times `rows_each` is what it did to the length.
  template <typename T>
  Result<T> announced(Result<T> result, std::int64_t rows_each) {
    if (result) resized(static_cast<std::int64_t>(*result) * rows_each);
    return announced(std::move(result));
  }

  // A value read when the connection's count of written rows was `changes`.
  template <typename T>
  struct Kept {
    std::int64_t changes = 0;
    T value{};
  };

  // What a write that ran did to the length: `delta` rows more, or (none)
  // not known, so the next reader counts.
  void resized(std::optional<std::int64_t> delta);

  library::Database* db_;
  mutable std::optional<std::int64_t> length_;
  mutable std::optional<Kept<std::optional<std::string>>> head_;
  std::vector<Listener> listeners_;
  bool drop_pending_ = false;
};

}  // namespace melvo::playlists
