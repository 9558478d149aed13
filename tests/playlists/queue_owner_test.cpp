#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/playlists/queue.h"
#include "app/playlists/queue_writer.h"
#include "app/sources/sources.h"
#include "playlists/fixture.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

using playlists::PlaybackCollection;
using playlists::QueueNews;

PlaybackCollection playlist(std::int64_t id) {
  PlaybackCollection c;
  c.kind = PlaybackCollection::Kind::Playlist;
  c.playlist_id = id;
  return c;
}

// The queue's owner over a real library file, with what its listeners
// were told.
class QueueOwnerTest : public ::testing::Test {
 public:
  QueueOwnerTest() {
    f.owner.listen([this](const QueueNews& news) { told.push_back(news); });
  }
  std::string p(char letter) { return (f.music / (std::string(1, letter) + ".mp3")).string(); }
  std::vector<std::string> ps(const std::string& letters) {
    std::vector<std::string> out;
    for (char c : letters) out.push_back(p(c));
    return out;
  }
  // Library songs for every letter; those of `queued` are queued in order.
  void songs(const std::string& letters, const std::string& queued) {
    for (char c : letters) ids[c] = f.add_track(p(c), std::string(1, c));
    f.queue(ps(queued));
    // The fixture's own rows are told as a write from outside.
    told.clear();
  }
  // A playlist of the letters' songs, in their order.
  PlaybackCollection playlist_of(const std::string& letters) {
    const std::int64_t list = f.add_playlist("Lista " + letters);
    for (std::size_t i = 0; i < letters.size(); ++i)
      f.add_to_playlist(list, ids[letters[i]], static_cast<std::int64_t>(i));
    return playlist(list);
  }
  // Exactly one announcement, with this length and head, that the table
  // agrees with.
  void expect_told_once(const std::string& queue, const std::string& what) {
    ASSERT_EQ(told.size(), 1u) << what;
    EXPECT_EQ(told[0].length, static_cast<std::int64_t>(queue.size())) << what;
    EXPECT_EQ(told[0].head, queue.empty() ? std::nullopt : std::optional(p(queue[0]))) << what;
    EXPECT_EQ(f.queue_paths(), ps(queue)) << what;
  }

  PlaylistsFixture f;
  std::map<char, std::int64_t> ids;
  std::vector<QueueNews> told;
};

TEST_F(QueueOwnerTest, EachWriteTellsTheListenersOnceWithTheNewLengthAndHead) {
  struct Case {
    std::string name;
    std::string queued;  // before the write
    std::function<bool(QueueOwnerTest&)> write;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"append a new song", "ab", [](auto& t) { return *t.f.owner.append_track(t.ids['c']); }, "abc"},
      {"append into an empty queue", "", [](auto& t) { return *t.f.owner.append_track(t.ids['c']); }, "c"},
      {"append a queued song", "ab", [](auto& t) { return !*t.f.owner.append_track(t.ids['a']); }, "ab"},
      {"enqueue a playlist", "a", [](auto& t) { return *t.f.owner.enqueue_collection(t.playlist_of("cab")) == 2; },
       "acb"},
      {"move the head to the end", "abc", [](auto& t) { return *t.f.owner.move_beside(t.p('a'), t.p('c'), true); },
       "bca"},
      {"remove the head", "abc", [](auto& t) { return *t.f.owner.remove(0); }, "bc"},
      {"remove the last", "abc", [](auto& t) { return *t.f.owner.remove(2); }, "ab"},
      {"remove the started song by its path", "abc", [](auto& t) { return *t.f.owner.remove_path(t.p('b')); }, "ac"},
      {"insert a removed song back", "ac", [](auto& t) { return *t.f.owner.insert_at(t.p('b'), 1); }, "abc"},
      {"clear", "abc", [](auto& t) { return t.f.owner.clear().is_ok(); }, ""},
      {"replace with the rest of a playlist", "c",
       [](auto& t) { return *t.f.owner.replace_with_rest(t.playlist_of("abd"), t.p('a')); }, "bd"},
  };
  for (const Case& c : cases) {
    f.exec("DELETE FROM queue; DELETE FROM playlist_tracks; DELETE FROM playlists; DELETE FROM tracks");
    songs("abcd", c.queued);
    told.clear();
    EXPECT_TRUE(c.write(*this)) << c.name;
    expect_told_once(c.expected, c.name);
  }
}

TEST_F(QueueOwnerTest, AWriteThatFailsOrFindsNoRowTellsNobody) {
  songs("abc", "abc");
  // A song that is not queued leaves the table alone and nobody is told.
  EXPECT_FALSE(*f.owner.remove_path(p('z')));
  EXPECT_TRUE(told.empty());
  // Without a library every write fails and tells nobody.
  playlists::Queue detached(nullptr);
  detached.listen([this](const QueueNews& news) { told.push_back(news); });
  EXPECT_FALSE(detached.append_track(ids['a']));
  EXPECT_FALSE(detached.move_beside(p('a'), p('b'), true));
  EXPECT_FALSE(detached.clear());
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(detached.length(), 0);
  EXPECT_EQ(f.owner.length(), 3);
  EXPECT_EQ(f.owner.head(), p('a'));
}

TEST_F(QueueOwnerTest, ADropInsideAnExclusionIsToldOnceItsTransactionCommitted) {
  songs("abc", "abc");
  const sources::DropQueuedPath drop = [this](library::Database& db, const std::string& path) {
    const Status dropped = f.owner.drop_path_in_transaction(db, path);
    EXPECT_TRUE(told.empty()) << "nothing is told inside the transaction";
    return dropped;
  };
  ASSERT_TRUE(*sources::exclude_track(f.db(), ids['a'], drop));
  EXPECT_TRUE(told.empty());
  f.owner.committed();
  expect_told_once("bc", "exclusion of the head");
  // Said once only: a second word of the same commit tells nobody again.
  f.owner.committed();
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(QueueOwnerTest, TheWritersQueueIsToldWhenItsAnswerIsHandedOver) {
  songs("abcd", "d");
  const PlaybackCollection list = playlist_of("abc");
  ASSERT_EQ(f.owner.length(), 1);
  ASSERT_EQ(f.owner.head(), p('d'));
  auto writer = collections::QueueWriter::spawn(dirs().work / "library.sqlite3");
  ASSERT_TRUE(writer) << writer.message();
  std::promise<void> answered;
  (*writer)->on_result([&answered] { answered.set_value(); });
  const std::uint64_t generation = (*writer)->submit(list, p('a'));
  ASSERT_EQ(answered.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  const std::optional<collections::QueueWriteResult> result = (*writer)->take_result();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->generation, generation);
  EXPECT_TRUE(result->replaced);
  EXPECT_TRUE(told.empty()) << "the writer's own commit tells nobody on the UI thread";
  // Until its answer is handed over, the queue on show is the one before.
  EXPECT_EQ(f.owner.length(), 1);
  EXPECT_EQ(f.owner.head(), p('d'));
  f.owner.written();
  expect_told_once("bc", "the writer's rest of the playlist");
}

}  // namespace
}  // namespace melvo::test
