#include "app/playlists/queue.h"

#include <algorithm>
#include <utility>

#include "app/playlists/collections.h"
#include "app/playlists/queue_table.h"

namespace melvo::playlists {

namespace {
Result<bool> no_library() { return Result<bool>::failure("sin biblioteca"); }
}  // namespace

std::int64_t Queue::length() const {
  if (db_ == nullptr) return 0;
  if (!length_) {
    auto n = queue_view::queue_length(*db_);
    if (!n) return 0;
    length_ = std::max<std::int64_t>(*n, 0);
  }
  return *length_;
}

void Queue::resized(std::optional<std::int64_t> delta) {
  if (length_ && delta)
    *length_ = std::max<std::int64_t>(*length_ + *delta, 0);
  else
    length_.reset();
}

std::optional<std::string> Queue::head() const {
  if (db_ == nullptr) return std::nullopt;
  const std::int64_t changes = db_->total_changes();
  if (!head_ || head_->changes != changes) {
    auto head = queue_view::path_at_position(*db_, 0);
    if (!head) return std::nullopt;
    head_ = Kept<std::optional<std::string>>{changes, std::move(*head)};
  }
  return head_->value;
}

void Queue::listen(Listener listener) { listeners_.push_back(std::move(listener)); }

void Queue::changed() {
  drop_pending_ = false;
  const QueueNews news{length(), head()};
  for (const Listener& listener : listeners_) listener(news);
}

Result<bool> Queue::append_track(std::int64_t track_id) {
  if (db_ == nullptr) return no_library();
  return announced(queue_view::append_track(*db_, track_id), 1);
}

Result<std::int64_t> Queue::enqueue_collection(const catalog::PlaybackCollection& collection) {
  if (db_ == nullptr) return Result<std::int64_t>::failure("sin biblioteca");
  return announced(collections::enqueue_collection(*db_, collection), 1);
}

Result<bool> Queue::replace_with_rest(const catalog::PlaybackCollection& collection, const std::string& path) {
  if (db_ == nullptr) return no_library();
  auto replaced = collections::replace_queue_with_rest(*db_, collection, path, collections::StartedSong::Member);
  // A song that is not the collection's left the table as it was.
  if (replaced && *replaced) {
    resized(std::nullopt);
    changed();
  }
  return replaced;
}

Result<bool> Queue::move_beside(const std::string& moved, const std::string& target, bool after) {
  if (db_ == nullptr) return no_library();
  return announced(queue_view::move_beside(*db_, moved, target, after));
}

Result<bool> Queue::remove(std::int64_t position) {
  if (db_ == nullptr) return no_library();
  return announced(queue_view::remove_position(*db_, position), -1);
}

Result<bool> Queue::remove_path(const std::string& path) {
  if (db_ == nullptr) return no_library();
  auto removed = queue_view::remove_queued_path(*db_, path);
  // Nothing written, nothing told.
  if (removed && !*removed) return false;
  return announced(std::move(removed), -1);
}

Result<bool> Queue::insert_at(const std::string& path, std::int64_t position) {
  if (db_ == nullptr) return no_library();
  return announced(queue_view::insert_at_position(*db_, path, position), 1);
}

Status Queue::clear() {
  if (db_ == nullptr) return Status::failure("sin biblioteca");
  Status cleared = queue_view::clear_queue(*db_);
  if (cleared) {
    length_ = 0;
    changed();
  }
  return cleared;
}

Status Queue::drop_path_in_transaction(library::Database& db, const std::string& path) {
  Status dropped = queue_view::drop_queued_path(db, path);
  if (dropped) drop_pending_ = true;
  return dropped;
}

void Queue::committed() {
  if (!drop_pending_) return;
  resized(std::nullopt);
  changed();
}

void Queue::written() {
  length_.reset();
  head_.reset();
  changed();
}

}  // namespace melvo::playlists
