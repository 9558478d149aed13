#include "app/sources/indexer.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/sources/scan.h"
#include "app/sources/sources.h"
#include "platform/linux/threads.h"
#include "sources_fixtures.h"
#include "support/test_dirs.h"
#include "support/thread_waits.h"

namespace melvo::sources {
namespace {

using namespace testing;
using namespace std::chrono_literals;
using test::dirs;

int threads_named(const std::string& full_name) {
  const std::string kernel = platform::kernel_thread_name(full_name);
  int n = 0;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::string comm = test::read_file(task.path() / "comm");
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    if (comm == kernel) ++n;
  }
  return n;
}

template <typename Pred>
bool eventually(Pred pred, std::chrono::milliseconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

class IndexerThread : public ::testing::Test {
 protected:
  void SetUp() override {
    conn_ = open_library();
    music_ = (dirs().work / "music").string();
    make_song(music_ + "/a.wav", "A");
    make_song(music_ + "/b.wav", "B");
    ASSERT_TRUE(add_folder_source(db(), music_).value());
  }

  library::Database& db() { return conn_.db; }

  IndexerHandle spawn(std::chrono::milliseconds interval = kWatchInterval, fs::path path = library_path()) {
    auto handle = spawn_indexer(path, interval);
    EXPECT_TRUE(handle.is_ok());
    return std::move(*handle);
  }
  void send(IndexerHandle& h, IndexerCommand c) { ASSERT_TRUE(h.commands->send(std::move(c))); }

  std::optional<IndexerEvent> next(IndexerHandle& h, std::chrono::milliseconds limit = 10s) {
    std::optional<IndexerEvent> event;
    eventually([&] { return (event = h.events.try_recv()).has_value(); }, limit);
    return event;
  }
  // Events that arrive within the time given.
  std::vector<IndexerEvent> events_within(IndexerHandle& h, std::chrono::milliseconds span) {
    std::vector<IndexerEvent> out;
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      if (auto e = h.events.try_recv()) out.push_back(*e);
      std::this_thread::sleep_for(5ms);
    }
    return out;
  }

  library::LibraryConnection conn_;
  std::string music_;
};

TEST_F(IndexerThread, RunsCommandsInOrderOnItsOwnNamedThread) {
  // A folder that is not a source is walked, but nothing is written.
  const std::string other = (dirs().work / "other").string();
  make_song(other + "/x.wav", "X");
  IndexerHandle h = spawn();
  ASSERT_TRUE(eventually([] { return threads_named(kIndexerThreadName) == 1; }));
  send(h, IndexFolders{{music_, other}});
  send(h, IndexFiles{});
  EXPECT_EQ(next(h), IndexerEvent::of(2, true));
  EXPECT_EQ(next(h), IndexerEvent::of(0, true));
  EXPECT_EQ(next(h), IndexerEvent::of(0, true));
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM tracks"), 2);

  // Nothing unfinished: no event of its own before the next command's.
  send(h, RetryUnfinished{});
  send(h, IndexFolders{{other}});
  EXPECT_EQ(next(h), IndexerEvent::of(0, true));
  EXPECT_TRUE(events_within(h, 100ms).empty());
}

TEST_F(IndexerThread, RetryTakesUpUnfinishedFoldersAndFiles) {
  const std::string loose = make_song(dirs().work / "loose.flac", "Loose", "", test::AudioFormat::Flac).string();
  ASSERT_EQ(add_individual_files(db(), {loose}).value(), 1);
  ASSERT_TRUE(
      db().exec("UPDATE sources SET index_state = CASE kind WHEN 'local-folder' THEN 'interrupted' "
                "ELSE 'scanning' END"));
  IndexerHandle h = spawn();
  send(h, RetryUnfinished{});
  EXPECT_EQ(next(h), IndexerEvent::of(2, true));
  EXPECT_EQ(next(h), IndexerEvent::of(1, true));
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM sources WHERE index_state != 'complete'"), 0);
  EXPECT_EQ(track(db(), loose)->title, "Loose");
}

TEST_F(IndexerThread, WatchedLibraryReportsOnlyChanges) {
  IndexerHandle h = spawn(150ms);
  send(h, IndexFolders{{music_}});
  EXPECT_EQ(next(h), IndexerEvent::of(2, true));
  // Several quiet rescans pass without a word.
  EXPECT_TRUE(events_within(h, 600ms).empty());
  fs::remove(music_ + "/a.wav");
  EXPECT_EQ(next(h), IndexerEvent::of(1, true));
  EXPECT_TRUE(events_within(h, 600ms).empty());

  send(h, SetScanOptions{false, true, 0});
  // A watch pass already under way when the options arrive may still end;
  // let it, so the new file is only seen by the explicit rescan below.
  EXPECT_TRUE(events_within(h, 400ms).empty());
  make_song(music_ + "/c.wav", "C");
  EXPECT_TRUE(events_within(h, 600ms).empty());
  send(h, RescanFolders{});
  EXPECT_EQ(next(h), IndexerEvent::of(1, true));
}

// The watch's passes keep the marks of files that did not change, so a
// song found damaged is not tried again a minute later; the pass that sees
// the file rewritten, or a missing file back, drops its mark.
TEST_F(IndexerThread, WatchPassesKeepTheMarksOfUnchangedFiles) {
  make_song(music_ + "/fixed.wav", "Fixed");
  make_song(music_ + "/back.wav", "Back");
  // Indexed before the watch starts, so that its passes are quiet.
  VanishedSet vanished;
  ASSERT_EQ(scan_folder_source(db(), music_, {}, vanished).value(), IndexerEvent::of(4, true));
  IndexerHandle h = spawn(100ms);
  // Its first command opens the connection the watch runs on.
  send(h, IndexFiles{});
  EXPECT_EQ(next(h), IndexerEvent::of(0, true));
  const fs::path aside = dirs().work / "back.wav";
  fs::rename(music_ + "/back.wav", aside);
  EXPECT_EQ(next(h), IndexerEvent::of(1, true));
  const auto mark = [&](const std::string& file, const char* reason) {
    ASSERT_TRUE(db().exec("INSERT INTO track_issues(local_path, reason) VALUES ('" + music_ + "/" + file + "', '" +
                          reason + "')"));
  };
  mark("a.wav", "damaged");
  mark("fixed.wav", "damaged");
  mark("back.wav", "missing");
  const auto marked = [&] {
    return text(db(),
                "SELECT group_concat(local_path || ' ' || reason, ', ') FROM (SELECT * FROM track_issues "
                "ORDER BY local_path)");
  };
  // Quiet passes go by; the one that sees the new file tells of it. Files
  // are written aside and put in place at once, so no pass sees half of one.
  const std::string before = marked();
  make_song(dirs().work / "c.wav", "C");
  fs::rename(dirs().work / "c.wav", music_ + "/c.wav");
  EXPECT_EQ(next(h), IndexerEvent::of(1, true));
  EXPECT_EQ(marked(), before);

  make_song(dirs().work / "fixed.wav", "Fixed", "", test::AudioFormat::Wav, 2.0);
  fs::rename(aside, music_ + "/back.wav");
  fs::rename(dirs().work / "fixed.wav", music_ + "/fixed.wav");
  EXPECT_EQ(next(h), IndexerEvent::of(1, true));
  EXPECT_EQ(marked(), music_ + "/a.wav damaged");
}

// A library that is not watched leaves the indexer asleep with no
// time-out, and a command still wakes it; watched again, it rescans.
TEST_F(IndexerThread, AnUnwatchedLibraryLetsTheThreadSleepUntilACommand) {
  const std::string name = platform::kernel_thread_name(kIndexerThreadName);
  IndexerHandle h = spawn(150ms);
  send(h, SetScanOptions{false, true, 0});
  send(h, IndexFolders{{music_}});
  EXPECT_EQ(next(h), IndexerEvent::of(2, true));
  EXPECT_TRUE(eventually([&] { return test::all_sleep_without_timeout(name); })) << "the indexer wakes on a clock";
  fs::remove(music_ + "/a.wav");
  send(h, SetScanOptions{true, true, 0});
  EXPECT_EQ(next(h), IndexerEvent::of(1, true));
}

// An empty library's start leaves the indexer asleep without a connection
// (its parsed schema and page cache, a few hundred KiB); the first source
// brings it back, watched from then on. SQLite keeps a closed connection's
// file open while another one holds locks on it, so its memory tells.
TEST_F(IndexerThread, ALibraryWithoutSourcesKeepsNoConnectionUntilItHasOne) {
  ASSERT_TRUE(db().exec("DELETE FROM sources"));
  const std::string name = platform::kernel_thread_name(kIndexerThreadName);
  const std::string other = (dirs().work / "other").string();
  make_song(other + "/x.wav", "X");
  const auto connection_bytes = [before = sqlite3_memory_used()] { return sqlite3_memory_used() - before; };
  IndexerHandle h = spawn(150ms);
  send(h, SetScanOptions{true, true, 0});
  send(h, RescanFolders{});
  send(h, RetryUnfinished{});
  send(h, IndexFolders{{other}});
  EXPECT_EQ(next(h), IndexerEvent::of(0, true));
  EXPECT_TRUE(eventually([&] { return connection_bytes() < 32 * 1024 && test::all_sleep_without_timeout(name); }))
      << "the indexer keeps " << connection_bytes() << " bytes of a connection it has no use for";

  ASSERT_TRUE(add_folder_source(db(), music_).value());
  send(h, IndexFolders{{music_}});
  EXPECT_EQ(next(h), IndexerEvent::of(2, true));
  fs::remove(music_ + "/a.wav");
  EXPECT_EQ(next(h), IndexerEvent::of(1, true));
  EXPECT_GT(connection_bytes(), 64 * 1024);
}

TEST_F(IndexerThread, ScanOptionsApplyFromTheNextCommand) {
  make_song(music_ + "/sub/deep.wav", "Deep");
  test::write_file(music_ + "/tiny.mp3", "x");
  IndexerHandle h = spawn();
  send(h, SetScanOptions{true, false, 100});
  send(h, IndexFolders{{music_}});
  EXPECT_EQ(next(h), IndexerEvent::of(2, true));
  send(h, SetScanOptions{true, true, 0});
  send(h, IndexFolders{{music_}});
  EXPECT_EQ(next(h), IndexerEvent::of(2, true));
  EXPECT_EQ(link_locators(db(), music_), (std::vector<std::string>{"a.wav", "b.wav", "sub/deep.wav", "tiny.mp3"}));
}

TEST_F(IndexerThread, WithoutDatabaseEveryPieceOfWorkFails) {
  // A directory where the library file should be cannot be opened.
  IndexerHandle h = spawn(100ms, dirs().work);
  send(h, IndexFolders{{"/a", "/b", "/c"}});
  send(h, IndexFiles{});
  send(h, RescanFolders{});
  send(h, IndexFiles{{"/x.mp3"}});
  send(h, RetryUnfinished{});
  std::vector<IndexerEvent> events = events_within(h, 500ms);
  EXPECT_EQ(events, std::vector<IndexerEvent>(5, IndexerEvent::failure()));
}

TEST_F(IndexerThread, EndsWhenEitherSideIsGone) {
  {
    IndexerHandle h = spawn();
    ASSERT_TRUE(eventually([] { return threads_named(kIndexerThreadName) == 1; }));
    CommandSender kept = *h.commands;
    h.commands.reset();
    // A clone still holds it open.
    EXPECT_TRUE(events_within(h, 100ms).empty());
    EXPECT_EQ(threads_named(kIndexerThreadName), 1);
  }
  EXPECT_TRUE(eventually([] { return threads_named(kIndexerThreadName) == 0; }));

  IndexerHandle h = spawn();
  CommandSender commands = *h.commands;
  { EventReceiver gone = std::move(h.events); }
  send(h, IndexFiles{});
  EXPECT_TRUE(eventually([&] { return !commands.send(RescanFolders{}); }));
  EXPECT_TRUE(eventually([] { return threads_named(kIndexerThreadName) == 0; }));
}

}  // namespace
}  // namespace melvo::sources
