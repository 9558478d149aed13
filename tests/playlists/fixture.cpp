#include "playlists/fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/playlists/db_util.h"
#include "app/playlists/queue_table.h"
#include "support/test_dirs.h"

namespace melvo::test {

namespace {
library::LibraryConnection open_library() {
  auto c = app::connect_library_db(dirs().work / "library.sqlite3");
  EXPECT_TRUE(c.is_ok()) << c.message();
  return std::move(c.value());
}
}  // namespace

PlaylistsFixture::PlaylistsFixture()
    : music(dirs().work / "music"),
      connection_(open_library()),
      queue_handlers(state, host, owner, writes),
      handlers(state, host, &connection_.db, queue_handlers, &window) {
  std::filesystem::create_directories(music);
}

void PlaylistsFixture::exec(const std::string& sql) {
  const Status s = db().exec(sql);
  ASSERT_TRUE(s.is_ok()) << s.message() << "\n" << sql;
}

std::int64_t PlaylistsFixture::count(const std::string& sql) {
  auto n = db().query_int(sql);
  EXPECT_TRUE(n.is_ok()) << n.message();
  return n ? *n : -1;
}

std::int64_t PlaylistsFixture::add_track(const std::string& path, const std::string& title, bool on_disk,
                                         const std::string& extra_columns, const std::string& extra_values) {
  if (on_disk) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    write_file(path, "x");
  }
  const std::string folder = std::filesystem::path(path).parent_path().string();
  auto stmt = db().prepare("INSERT INTO tracks(local_path, folder_length, title" + extra_columns +
                           ") VALUES (?1, length(?2), ?3" + extra_values + ")");
  EXPECT_TRUE(stmt.is_ok()) << stmt.message();
  stmt->bind(1, path).bind(2, folder).bind(3, title);
  EXPECT_TRUE(stmt->run().is_ok());
  return db().last_insert_rowid();
}

std::int64_t PlaylistsFixture::add_playlist(const std::string& name) {
  auto stmt = db().prepare("INSERT INTO playlists(name) VALUES (?1)");
  stmt->bind(1, name);
  EXPECT_TRUE(stmt->run().is_ok());
  return db().last_insert_rowid();
}

void PlaylistsFixture::add_to_playlist(std::int64_t playlist, std::int64_t track, std::int64_t position) {
  auto r = playlists::execute(db(), "INSERT INTO playlist_tracks(playlist_id, track_id, position) VALUES (?1, ?2, ?3)",
                              {playlist, track, position});
  ASSERT_TRUE(r.is_ok()) << r.message();
}

void PlaylistsFixture::queue(const std::vector<std::string>& paths) {
  for (const std::string& p : paths) {
    auto r = playlists::execute(
        db(), "INSERT INTO queue(position, path) VALUES ((SELECT COALESCE(MAX(position) + 1, 0) FROM queue), ?1)",
        {std::string_view(p)});
    ASSERT_TRUE(r.is_ok()) << r.message();
  }
  // Written behind the owner's back: it counts the queue again.
  owner.written();
}

std::vector<std::string> PlaylistsFixture::queue_paths() {
  auto stmt = db().prepare("SELECT path FROM queue ORDER BY position");
  std::vector<std::string> paths;
  while (*stmt->step()) paths.push_back(stmt->column_text(0));
  // What every reader sees: the positions 0..n-1 in queue order.
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const auto at = static_cast<std::int64_t>(i);
    EXPECT_EQ(queue_view::path_at_position(db(), at).value(), std::optional<std::string>(paths[i])) << at;
    EXPECT_EQ(queue_view::position_of_path(db(), paths[i]).value(), std::optional<std::int64_t>(at)) << paths[i];
  }
  EXPECT_EQ(queue_view::path_at_position(db(), static_cast<std::int64_t>(paths.size())).value(), std::nullopt);
  EXPECT_EQ(queue_view::path_at_position(db(), -1).value(), std::nullopt);
  // The view's page from the head and from one song in, as far as the end.
  for (const std::size_t offset : {std::size_t{0}, std::size_t{1}}) {
    auto page = queue_view::query_queue_page(db(), "", static_cast<std::int64_t>(offset));
    EXPECT_TRUE(page.is_ok());
    if (!page) continue;
    const std::size_t rest = paths.size() - std::min(offset, paths.size());
    EXPECT_EQ(page->size(), std::min<std::size_t>(rest, queue_view::kQueuePageRows + 1)) << offset;
    for (std::size_t i = 0; i < page->size(); ++i) {
      EXPECT_EQ((*page)[i].position, static_cast<std::int64_t>(offset + i));
      EXPECT_EQ((*page)[i].path, paths.at(offset + i));
    }
  }
  return paths;
}

std::vector<std::int64_t> PlaylistsFixture::playlist_positions(std::int64_t playlist) {
  auto stmt = db().prepare("SELECT position FROM playlist_tracks WHERE playlist_id = ?1 ORDER BY position");
  stmt->bind(1, playlist);
  std::vector<std::int64_t> positions;
  while (*stmt->step()) positions.push_back(stmt->column_int(0));
  return positions;
}

std::vector<std::int64_t> PlaylistsFixture::playlist_tracks(std::int64_t playlist, bool dense) {
  auto stmt = db().prepare("SELECT position, track_id FROM playlist_tracks WHERE playlist_id = ?1 ORDER BY position");
  stmt->bind(1, playlist);
  std::vector<std::int64_t> ids;
  std::optional<std::int64_t> previous;
  while (*stmt->step()) {
    const std::int64_t pos = stmt->column_int(0);
    EXPECT_GE(pos, 0) << "a negative playlist position was left behind";
    if (previous) {
      EXPECT_GT(pos, *previous) << "playlist positions are not unique";
    }
    if (dense) {
      EXPECT_EQ(pos, static_cast<std::int64_t>(ids.size())) << "playlist positions are not 0..n-1";
    }
    previous = pos;
    ids.push_back(stmt->column_int(1));
  }
  return ids;
}

}  // namespace melvo::test
