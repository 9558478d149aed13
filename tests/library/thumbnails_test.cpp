#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cover_fixtures.h"
#include "library/thumbnails.h"
#include "support/audio_fixtures.h"
#include "support/test_dirs.h"

namespace melvo::thumbnails {
namespace {

namespace fs = std::filesystem;
using test::dirs;
using test::encoded;

fs::path with_cover(const std::string& name, int width, int height, const QColor& color = QColor(20, 160, 90)) {
  return test::mp3_with_pictures(dirs().work / (name + ".mp3"), {{"image/png", encoded(width, height, color, "PNG")}});
}

fs::path without_cover(const std::string& name) { return test::mp3_with_pictures(dirs().work / (name + ".mp3"), {}); }

TEST(ListThumbnails, FitInsideTheClampedSizeWithoutEnlarging) {
  const auto square = with_cover("square", 300, 300);
  const auto wide = with_cover("wide", 300, 150);
  const auto tiny = with_cover("tiny", 40, 40);
  struct Case {
    fs::path audio;
    std::int32_t size;
    QSize expected;
  };
  for (const Case& c : {Case{square, 10, {24, 24}}, Case{square, 1000, {256, 256}}, Case{wide, 64, {64, 32}},
                        Case{tiny, 64, {40, 40}}, Case{square, 25, {25, 25}}}) {
    SCOPED_TRACE(c.audio.filename().string() + " at " + std::to_string(c.size));
    const QImage image = make_thumbnail(c.audio, clamp_size(c.size));
    EXPECT_EQ(image.size(), c.expected);
    EXPECT_EQ(image.format(), QImage::Format_RGBA8888);
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(20, 160, 90));
  }
  EXPECT_TRUE(make_thumbnail(without_cover("bare"), 64).isNull());
  EXPECT_TRUE(
      make_thumbnail(
          test::mp3_with_pictures(dirs().work / "huge.mp3", {{"image/png", encoded(3000, 10, Qt::red, "PNG")}}), 64)
          .isNull());
  // A cover whose header declares a 2 GiB chunk costs neither the memory
  // nor the time.
  const long peak_before = test::peak_resident_mib();
  const auto chunk = test::mp3_with_pictures(dirs().work / "chunk.mp3",
                                             {{"image/png", test::png_with_chunk("tEXt", 0x7FFF'FFF0u, "Comment")}});
  EXPECT_TRUE(make_thumbnail(chunk, 64).isNull());
  EXPECT_LT(test::peak_resident_mib() - peak_before, 256);
}

TEST(ListThumbnails, CacheKeepsAnswersPerPathAndSizeAndEvictsTheLeastRecent) {
  ThumbnailCache cache;
  const auto audio = with_cover("a", 300, 300);
  EXPECT_FALSE(cache.lookup(audio.string(), 64).isNull());
  EXPECT_FALSE(cache.lookup(audio.string(), 32).isNull());
  EXPECT_EQ(cache.entries(), 2u);

  // A file without a cover is remembered: giving it one later changes
  // nothing while the entry lives.
  const auto bare = without_cover("bare");
  EXPECT_TRUE(cache.lookup(bare.string(), 64).isNull());
  with_cover("bare", 50, 50);
  EXPECT_TRUE(cache.lookup(bare.string(), 64).isNull());
  cache.clear();
  EXPECT_EQ(cache.entries(), 0u);
  EXPECT_FALSE(cache.lookup(bare.string(), 64).isNull());

  // Eight 256-pixel thumbnails fill the 2 MiB; a ninth evicts the one used
  // longest ago, not the one just used again.
  cache.clear();
  std::vector<fs::path> files;
  for (int i = 0; i < 9; ++i) files.push_back(with_cover("big" + std::to_string(i), 256, 256));
  for (int i = 0; i < 8; ++i) ASSERT_FALSE(cache.lookup(files[i].string(), 256).isNull());
  const QImage kept = cache.lookup(files[0].string(), 256);
  EXPECT_EQ(cache.bytes(), 8u * 256 * 256 * 4);
  EXPECT_FALSE(cache.lookup(files[8].string(), 256).isNull());
  EXPECT_EQ(cache.entries(), 8u);
  EXPECT_LE(cache.bytes(), 2u * 1024 * 1024);
  // Whether an entry is still cached shows once its file loses its cover.
  without_cover("big0");
  without_cover("big1");
  EXPECT_FALSE(cache.lookup(files[0].string(), 256).isNull());
  EXPECT_TRUE(cache.lookup(files[1].string(), 256).isNull());
  EXPECT_EQ(kept.size(), QSize(256, 256));  // shared images outlive their entries
}

TEST(ListThumbnails, BatchesAreCutAt120AndStaleBatchesPublishNothing) {
  ThumbnailShared shared;
  ThumbnailCache cache;
  const auto audio = with_cover("row", 64, 64);
  std::vector<ThumbnailRequest> rows;
  for (std::uint64_t key = 0; key < 150; ++key) rows.push_back({audio.string(), key, 48});
  rows[3].path = without_cover("bare").string();

  shared.current_generation = 5;
  run_batch(ThumbnailBatch{5, rows}, shared, cache);
  auto published = shared.result.take();
  ASSERT_TRUE(published);
  EXPECT_EQ(published->generation, 5u);
  ASSERT_EQ(published->results.size(), 119u);  // the first 120, less the row without a cover
  EXPECT_EQ(published->results.front().key, 0u);
  EXPECT_EQ(published->results[3].key, 4u);
  EXPECT_EQ(published->results.back().key, 119u);
  EXPECT_EQ(published->results.back().width, 48u);

  // The UI has moved on: the whole batch is skipped and nothing published.
  shared.current_generation = 6;
  ThumbnailCache fresh;
  run_batch(ThumbnailBatch{5, rows}, shared, fresh);
  EXPECT_FALSE(shared.result.take());
  EXPECT_EQ(fresh.entries(), 0u);
}

// Polls the worker until the results of `generation` arrive.
std::optional<ThumbnailResults> wait_for(ThumbnailWorkerHandle& worker, std::uint64_t generation) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto results = worker.take_results(); results && results->generation == generation) return results;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return std::nullopt;
}

TEST(ListThumbnails, WorkerAnswersBatchesAndDecodesAnewAfterCancel) {
  auto worker = spawn_worker();
  ASSERT_TRUE(worker);
  const auto audio = with_cover("song", 80, 80, Qt::red);
  auto first = wait_for(**worker, (*worker)->place_batch({{audio.string(), 42, 64}}));
  ASSERT_TRUE(first);
  ASSERT_EQ(first->results.size(), 1u);
  EXPECT_EQ(first->results[0].key, 42u);
  EXPECT_EQ(first->results[0].image.pixelColor(10, 10), QColor(Qt::red));

  with_cover("song", 80, 80, Qt::blue);
  auto cached = wait_for(**worker, (*worker)->place_batch({{audio.string(), 42, 64}}));
  ASSERT_TRUE(cached && cached->results.size() == 1);
  EXPECT_EQ(cached->results[0].image.pixelColor(10, 10), QColor(Qt::red));

  // The window was hidden and shown again.
  (*worker)->cancel();
  auto fresh = wait_for(**worker, (*worker)->place_batch({{audio.string(), 42, 64}}));
  ASSERT_TRUE(fresh && fresh->results.size() == 1);
  EXPECT_EQ(fresh->results[0].image.pixelColor(10, 10), QColor(Qt::blue));

  bool named = false;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    named = named || test::read_file(task.path() / "comm") == "melvo-list-cove\n";
  }
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace melvo::thumbnails
