#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "audio/output.h"
#include "audio_test_util.h"
#include "paced_sink.h"
#include "support/alsa_capture.h"

namespace melvo::audio::output {
namespace {

using namespace std::chrono_literals;

std::unique_ptr<Source> constant(unsigned rate, unsigned channels, float value, double seconds) {
  return std::make_unique<test::VectorSource>(
      rate, channels, std::vector<float>(static_cast<std::size_t>(seconds * rate) * channels, value));
}

void wait_until_played(const Player& p) {
  for (int i = 0; i < 500 && p.queued() > 0; ++i) std::this_thread::sleep_for(5ms);
}

std::unique_ptr<Stream> alsa_default_stream(ErrorCallback on_error = nullptr) {
  auto sink = alsa_backend()->open("default", 4096);
  if (!sink) return nullptr;
  return std::make_unique<Stream>(std::move(sink), std::move(on_error));
}

TEST(Mixer, SumsPlayersWithTheirGainsAndSpreadsMono) {
  // Paced, so that the two players, unpaused one after the other, overlap.
  auto paced = std::make_shared<test::PacedBackend>();
  Stream stream(paced->open("default", 4096), nullptr);
  auto a = stream.create_player();
  auto b = stream.create_player();
  a->set_paused(true);
  b->set_paused(true);
  a->set_volume(0.5f);
  a->append(constant(44100, 2, 0.4f, 0.5));
  b->append(constant(44100, 1, 0.2f, 0.5));  // mono
  a->set_paused(false);
  b->set_paused(false);
  wait_until_played(*a);
  wait_until_played(*b);
  // Where both sound: 0.4 × 0.5 + 0.2, in both channels.
  const auto s = paced->samples();
  std::size_t both = 0;
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    ASSERT_EQ(s[i], s[i + 1]);
    ASSERT_LE(s[i], 0.4f + 1e-6f);
    if (std::abs(s[i] - 0.4f) < 1e-6f) ++both;
  }
  EXPECT_GT(both, 11025u);
}

// The device is handed whole periods of the size it reports, so a card
// that wakes its writer once a period finds room for each write: every
// write but a track's last is one period, and ALSA's sink reports the
// period the device granted for the fixed buffer.
TEST(Mixer, HandsTheDeviceWholePeriods) {
  auto paced = std::make_shared<test::PacedBackend>(44100, 2, 700);
  {
    Stream stream(paced->open("default", 4096), nullptr);
    auto player = stream.create_player();
    player->append(constant(44100, 2, 0.25f, 0.5));  // 22,050 frames: 31 periods and a half
    wait_until_played(*player);
  }
  const std::vector<std::size_t> writes = paced->write_sizes();
  ASSERT_EQ(writes.size(), 32u);
  for (std::size_t i = 0; i + 1 < writes.size(); ++i) EXPECT_EQ(writes[i], 700u) << i;
  EXPECT_EQ(writes.back(), 350u);

  test::AlsaCapture capture(44100, 2);
  auto sink = alsa_backend()->open("default", 4096);
  ASSERT_TRUE(sink);
  EXPECT_EQ(sink->config().period_frames, 4096u / kPeriodsPerBuffer);
}

TEST(Mixer, ConvertsTheSampleRateKeepingPitchAndLength) {
  test::AlsaCapture capture(44100, 1);
  auto stream = alsa_default_stream();
  ASSERT_TRUE(stream);
  ASSERT_EQ(stream->config().rate, 44100u);
  std::vector<float> tone(48000);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(2 * 3.14159265 * 1000 * i / 48000.0);
  auto p = stream->create_player();
  p->append(std::make_unique<test::VectorSource>(48000, 1, tone));
  wait_until_played(*p);
  EXPECT_NEAR(p->position().seconds(), 1.0, 0.001);  // played out: it stays at the end
  stream.reset();
  const auto s = capture.samples();
  EXPECT_NEAR(static_cast<double>(s.size()), 44100.0, 60.0);
  int crossings = 0;
  for (std::size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  EXPECT_NEAR(crossings, 2000, 4);
}

TEST(Mixer, PauseSeekStopAndReleaseOnAPacedDevice) {
  auto paced = std::make_shared<test::PacedBackend>();
  std::atomic<int> underruns{0};
  std::atomic<int> losses{0};
  Stream stream(paced->open("default", 4096),
                [&](StreamError e) { (e == StreamError::Underrun ? underruns : losses)++; });
  auto p = stream.create_player();
  p->append(constant(44100, 2, 0.3f, 2.0));
  std::this_thread::sleep_for(200ms);
  p->set_paused(true);
  const Duration held = p->position();
  EXPECT_GT(held.seconds(), 0.0);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(p->position(), held);

  EXPECT_TRUE(p->try_seek(Duration{1, 500'000'000}));
  EXPECT_EQ(p->position(), (Duration{1, 500'000'000}));
  EXPECT_FALSE(p->try_seek(Duration{9, 0}));
  p->set_paused(false);

  paced->underrun_next();
  EXPECT_TRUE(test::eventually([&] { return underruns.load() == 1; }));

  p->stop();
  EXPECT_EQ(p->queued(), 0u);
  p->append(constant(44100, 2, 0.3f, 2.0));
  std::this_thread::sleep_for(100ms);
  p.reset();  // released: the device gets nothing more from it
  std::this_thread::sleep_for(100ms);
  const std::size_t after_release = paced->frames();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(paced->frames(), after_release);

  auto q = stream.create_player();
  q->append(constant(44100, 2, 0.3f, 2.0));
  paced->lose_device();
  EXPECT_TRUE(test::eventually([&] { return losses.load() == 1; }));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(losses.load(), 1);  // reported once; the stream stops writing
}

}  // namespace
}  // namespace melvo::audio::output
