#include <gtest/gtest.h>

#include "audio/levels.h"
#include "audio_test_util.h"

namespace melvo::audio::levels {
namespace {

// Stereo frames whose left sample is its frame number and right sample -1,
// so every block value tells which left samples it was made of.
std::vector<float> numbered_stereo(std::size_t frames) {
  std::vector<float> v;
  for (std::size_t i = 0; i < frames; ++i) {
    v.push_back(static_cast<float>(i));
    v.push_back(-1.0f);
  }
  return v;
}

struct Tapped {
  std::shared_ptr<SharedLevels> shared = std::make_shared<SharedLevels>();
  std::unique_ptr<LevelTap> tap;

  Tapped(unsigned rate, unsigned channels, std::vector<float> samples) {
    const auto generation = ++shared->track_counter;
    tap = std::make_unique<LevelTap>(std::make_unique<test::VectorSource>(rate, channels, std::move(samples)), shared,
                                     generation);
  }
  // Reads `frames` frames in uneven chunks, as an output thread would.
  std::vector<float> read(std::size_t frames) {
    std::vector<float> out;
    std::vector<float> buf(1000 * tap->channels());
    while (frames > 0) {
      const std::size_t n = tap->read(buf.data(), std::min<std::size_t>(frames, 337));
      if (n == 0) break;
      out.insert(out.end(), buf.begin(), buf.begin() + static_cast<long>(n * tap->channels()));
      frames -= n;
    }
    return out;
  }
};

TEST(LevelTap, PassesSamplesThroughAndBlocksTheFirstChannel) {
  const auto input = numbered_stereo(3000);
  Tapped t(48000, 2, input);
  t.shared->enabled = true;
  EXPECT_EQ(t.read(3000), input);  // unchanged
  auto block = take_block(*t.shared);
  ASSERT_TRUE(block);
  // One block of 512 means of three left samples: (0+1+2)/3, (3+4+5)/3, …
  EXPECT_FLOAT_EQ(block->values[0], 1.0f);
  EXPECT_FLOAT_EQ(block->values[511], 1534.0f);
  EXPECT_FLOAT_EQ(block->rate, 16000.0f);
  EXPECT_FALSE(take_block(*t.shared));  // taken
}

TEST(LevelTap, MonoUsesEverySample) {
  std::vector<float> mono(1536);
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = static_cast<float>(i);
  Tapped t(44100, 1, mono);
  t.shared->enabled = true;
  t.read(1536);
  auto block = take_block(*t.shared);
  ASSERT_TRUE(block);
  EXPECT_FLOAT_EQ(block->values[1], 4.0f);
  EXPECT_FLOAT_EQ(block->rate, 14700.0f);
}

TEST(LevelTap, WritesNothingWhileOffAndStartsAFreshBlockWhenOn) {
  Tapped t(44100, 2, numbered_stereo(4000));
  t.read(1000);  // display off
  EXPECT_FALSE(take_block(*t.shared));
  // The tap keeps count of channels while off, so once on it starts on the
  // left channel again.
  t.shared->enabled = true;
  t.read(1536);
  auto block = take_block(*t.shared);
  ASSERT_TRUE(block);
  EXPECT_FLOAT_EQ(block->values[0], 1001.0f);  // frames 1000..1002
}

TEST(LevelTap, StopsAtOnceWhenANewerTrackOpens) {
  Tapped t(44100, 2, numbered_stereo(4000));
  t.shared->enabled = true;
  t.read(1000);
  ++t.shared->track_counter;  // the next track is opened while this one fades
  t.read(2000);
  EXPECT_FALSE(take_block(*t.shared));
  // And a block the old track wrote earlier is dropped by the reader.
  Tapped old(44100, 2, numbered_stereo(2000));
  old.shared->enabled = true;
  old.read(2000);
  ++old.shared->track_counter;
  EXPECT_FALSE(take_block(*old.shared));
}

}  // namespace
}  // namespace melvo::audio::levels
