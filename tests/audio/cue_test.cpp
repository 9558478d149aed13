#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "audio/cue.h"
#include "audio/decoder.h"
#include "audio_test_util.h"
#include "paced_sink.h"
#include "support/alsa_capture.h"

namespace melvo::audio::cue {
namespace {

using namespace std::chrono_literals;

// Waits until the device has taken no new frames for 150 ms.
std::size_t settled_frames(const test::PacedBackend& paced) {
  std::size_t last = paced.frames();
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(150ms);
    const std::size_t now = paced.frames();
    if (now == last) return now;
    last = now;
  }
  return last;
}

TEST(Echo, IsAShortStereoChime) {
  const auto asset = echo_asset();
  EXPECT_LT(asset.size(), 64u * 1024);
  auto d = open_memory_decoder(asset);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->rate(), 44100u);
  EXPECT_EQ(d->channels(), 2u);
  const auto all = test::drain(*d);
  const double seconds = static_cast<double>(all.size()) / 2 / 44100;
  EXPECT_GT(seconds, 3.0);
  EXPECT_LT(seconds, 4.0);
  EXPECT_GT(test::peak_of(all), 0.5f);
}

TEST(Echo, PlaysAtHalfTheVolumeOnRealOutput) {
  auto d = open_memory_decoder(echo_asset());
  ASSERT_TRUE(d);
  const float asset_peak = test::peak_of(test::drain(*d));

  test::AlsaCapture capture(44100, 2);
  auto [sender, receiver] = make_channel<CueCancel>();
  play_cue(std::move(receiver), "", 0.6f);  // returns once the chime has ended
  EXPECT_NEAR(capture.peak() / 32767.0, 0.3 * asset_peak, 0.02);
  EXPECT_GT(capture.frames(), 44100u);
}

TEST(Echo, ANewChimeStopsTheOldOneAndZeroVolumeStartsNone) {
  auto paced = std::make_shared<test::PacedBackend>();
  CueSlot slot;
  play_startup_sound(slot, "", 0.0f, paced);
  EXPECT_FALSE(slot.sender);
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(paced->opened().empty());

  play_startup_sound(slot, "", 1.0f, paced);
  std::this_thread::sleep_for(300ms);
  const std::size_t before = paced->frames();
  play_startup_sound(slot, "", 1.0f, paced);  // the preview pressed again
  const double after = (settled_frames(*paced) - before) / 44100.0;
  EXPECT_EQ(paced->opened().size(), 2u);
  // The whole second chime (3.5 s) and at most a poll's worth, plus what
  // the device had taken ahead, of the first.
  EXPECT_GT(after, 3.45);
  EXPECT_LT(after, 3.5 + 0.3);
}

TEST(Echo, DroppingTheSlotStopsItAndNoDeviceIsSilent) {
  auto paced = std::make_shared<test::PacedBackend>();
  {
    CueSlot slot;
    play_startup_sound(slot, "alsa:nowhere", 1.0f, paced);
    ASSERT_TRUE(test::eventually([&] { return paced->frames() > 0; })) << "the chime never started";
  }  // the application closes
  const std::size_t played = settled_frames(*paced);
  EXPECT_LT(played / 44100.0, 0.6);
  ASSERT_EQ(paced->opened().size(), 1u);
  EXPECT_EQ(paced->opened().front().name, "default");  // not a listed device

  auto dead = std::make_shared<test::PacedBackend>();
  dead->refuse("default");
  auto [sender, receiver] = make_channel<CueCancel>();
  play_cue(std::move(receiver), "", 1.0f, dead);  // returns without a sound
  EXPECT_EQ(dead->frames(), 0u);
}

}  // namespace
}  // namespace melvo::audio::cue
