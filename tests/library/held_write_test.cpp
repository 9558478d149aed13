// Writes of the window's connection while another connection holds the
// library's write lock (the queue writer with the rest of a large
// collection, the indexer with a batch): each waits for that write to end
// and is saved, whole, beside it.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/playlists/queue_table.h"
#include "app/playlists/store.h"
#include "db_helpers.h"
#include "library/database.h"
#include "library/track_records.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

// Another real connection's write transaction, open on its own thread
// until the window's connection asks for the way; then it commits, and the
// way is given once its commit is in the file.
class HeldWrite final : public library::Database::WayMaker {
 public:
  explicit HeldWrite(const std::filesystem::path& file) {
    holder_ = std::thread([this, file] {
      auto other = app::connect_library_db(file);
      const bool held =
          other && other->db.exec("BEGIN IMMEDIATE; INSERT INTO playlists(name) VALUES ('Del otro');").is_ok();
      std::unique_lock lock(mutex_);
      holding_ = held;
      started_ = true;
      changed_.notify_all();
      changed_.wait(lock, [&] { return asked_ > 0 || gone_; });
      committed_ = held && other->db.exec("COMMIT").is_ok();
      ended_ = true;
      changed_.notify_all();
    });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return started_; });
  }
  ~HeldWrite() {
    {
      std::lock_guard lock(mutex_);
      gone_ = true;
    }
    changed_.notify_all();
    holder_.join();
  }

  void way_wanted() override {
    std::unique_lock lock(mutex_);
    ++asked_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return ended_; });
  }
  void way_free() override {}

  bool holding() {
    std::lock_guard lock(mutex_);
    return holding_;
  }
  int asked() {
    std::lock_guard lock(mutex_);
    return asked_;
  }
  bool committed() {
    std::lock_guard lock(mutex_);
    return committed_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool started_ = false;
  bool holding_ = false;
  bool ended_ = false;
  bool committed_ = false;
  bool gone_ = false;
  int asked_ = 0;
  std::thread holder_;
};

template <typename T>
Status answered(const Result<T>& result, const T& wanted) {
  if (!result) return result.status();
  return *result == wanted ? Status::ok() : Status::failure("another answer");
}

TEST(HeldWrite, WindowWritesWaitForAnotherConnectionsWriteAndAreSaved) {
  const auto file = dirs().work / "library.sqlite3";
  auto window = app::connect_library_db(file);
  ASSERT_TRUE(window) << window.message();
  library::Database& db = window->db;
  exec_ok(db,
          "INSERT INTO tracks(id, local_path, title) VALUES (7, '/m/a.mp3', 'A'), (9, '/m/b.mp3', 'B');"
          "INSERT INTO favorites(track_id, added_order) VALUES (9, 4);"
          "INSERT INTO playlists(id, name) VALUES (3, 'Mía');"
          "INSERT INTO queue(position, path) VALUES (0, '/m/a.mp3'), (1, '/m/b.mp3'), (2, '/m/c.mp3');");

  const struct {
    const char* what;
    std::function<Status()> write;
    const char* table;  // every row, compared whole
    std::vector<std::string> rows;
  } cases[] = {
      {"a song becomes a favourite",
       [&] { return answered(library::toggle_favorite(db, 7), std::optional(true)); },
       "SELECT track_id, added_order FROM favorites ORDER BY track_id",
       {"7|5", "9|4"}},
      {"a favourite is taken out",
       [&] { return answered(library::toggle_favorite(db, 9), std::optional(false)); },
       "SELECT track_id, added_order FROM favorites ORDER BY track_id",
       {"7|5"}},
      {"a song goes into a playlist",
       [&] { return answered(playlists::add_track_to_playlist(db, 3, 9), true); },
       "SELECT playlist_id, track_id, position FROM playlist_tracks",
       {"3|9|0"}},
      {"the queue panel moves a song",
       [&] { return answered(queue_view::move_queue_position(db, 2, 0), true); },
       // The places as every reader counts them in the stored order.
       "SELECT (SELECT COUNT(*) FROM queue r WHERE r.position < q.position), path FROM queue q ORDER BY position",
       {"0|/m/c.mp3", "1|/m/a.mp3", "2|/m/b.mp3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    exec_ok(db, "DELETE FROM playlists WHERE name = 'Del otro'");
    {
      HeldWrite other(file);
      ASSERT_TRUE(other.holding());
      db.make_way_through(&other);
      const Status written = c.write();
      db.make_way_through(nullptr);
      EXPECT_TRUE(written) << written.message();
      EXPECT_EQ(other.asked(), 1) << "the write did not wait for the lock";
      EXPECT_TRUE(other.committed());
    }
    EXPECT_EQ(rows_of(db, c.table), c.rows);
    EXPECT_EQ(int_of(db, "SELECT COUNT(*) FROM playlists WHERE name = 'Del otro'"), 1);
  }
}

}  // namespace
}  // namespace melvo::test
