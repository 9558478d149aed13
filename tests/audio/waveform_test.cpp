#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "audio/waveform.h"
#include "audio_test_util.h"

namespace melvo::audio::waveform {
namespace {

using namespace std::chrono_literals;
using test::AudioFormat;
using test::Tone;

// Waits until the result of `generation` is published.
WaveformResult wait_result(WaveformWorker& w, std::uint64_t generation) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    auto r = w.read();
    if (r.generation == generation && !std::holds_alternative<NoResult>(r.result)) return r.result;
    std::this_thread::sleep_for(5ms);
  }
  ADD_FAILURE() << "no waveform for job " << generation;
  return NoResult{};
}

Values values_of(const WaveformResult& r) {
  if (const auto* v = std::get_if<Values>(&r)) return *v;
  ADD_FAILURE() << "no values";
  return {};
}

TEST(Waveform, PeaksFollowTheSoundOverTheWholeFile) {
  WaveformWorker w;
  // Half a second of silence, one second of tone at 0.6, half a second of silence.
  for (auto format : {AudioFormat::Wav, AudioFormat::Mp3}) {
    const auto path = test::fixture("shape", Tone(format, 1.0).amp(0.6).lead(0.5).trail(0.5));
    const Values v = values_of(wait_result(w, w.post(path)));
    EXPECT_LT(v[5], 0.01f);
    EXPECT_NEAR(v[48], 0.6f, 0.03f);
    EXPECT_LT(v[90], 0.01f);
  }
}

TEST(Waveform, ShortFilesSpreadTheValuesOverEverySample) {
  WaveformWorker w;
  // 0.2 s mono at 8 kHz: 1,600 samples, far below 512 × 768.
  const auto path = test::fixture("short", Tone(AudioFormat::Wav, 0.2).rate(8000).mono().amp(0.5).freq(200));
  const Values v = values_of(wait_result(w, w.post(path)));
  for (std::size_t k = 0; k < kValues; ++k) EXPECT_GT(v[k], 0.3f) << k;
}

TEST(Waveform, FailuresAreResultsToo) {
  WaveformWorker w;
  test::write_file(test::dirs().work / "empty.wav", "");
  std::filesystem::create_directories(test::dirs().work / "folder.flac");
  for (const char* name : {"missing.wav", "empty.wav", "folder.flac"}) {
    const auto r = wait_result(w, w.post((test::dirs().work / name).string()));
    EXPECT_TRUE(std::holds_alternative<FailedResult>(r)) << name;
  }
}

TEST(Waveform, OnlyTheNewestJobPublishes) {
  WaveformWorker w;
  const auto first = test::fixture("first", Tone(AudioFormat::Flac, 20.0));
  const auto second = test::fixture("second", Tone(AudioFormat::Wav, 0.5).amp(0.2));
  w.post(first);
  const auto g = w.post(second);
  values_of(wait_result(w, g));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(w.read().generation, g);
  // A clear abandons everything: nothing is published afterwards.
  w.post(first);
  w.clear();
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(std::holds_alternative<NoResult>(w.read().result));
}

TEST(Waveform, UnchangedFilesComeFromTheCacheAndTouchedOnesAreDecodedAgain) {
  WaveformWorker w;
  const auto path = test::fixture("cached", Tone(AudioFormat::Wav, 1.0).amp(0.6));
  const auto quiet = test::fixture("quiet", Tone(AudioFormat::Wav, 1.0).amp(0.2));
  EXPECT_NEAR(values_of(wait_result(w, w.post(path)))[50], 0.6f, 0.03f);

  // Same size and modification time, other content: the cache answers.
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  std::filesystem::copy_file(quiet, path, std::filesystem::copy_options::overwrite_existing);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_NEAR(values_of(wait_result(w, w.post(path)))[50], 0.6f, 0.03f);

  // A new modification time: decoded again.
  const timespec later[2] = {st.st_atim, {st.st_mtim.tv_sec + 5, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
  EXPECT_NEAR(values_of(wait_result(w, w.post(path)))[50], 0.2f, 0.03f);
}

TEST(Waveform, TheThirtyThirdFileEvictsTheLeastRecentlyUsed) {
  WaveformWorker w;
  const auto loud = test::fixture("loud", Tone(AudioFormat::Wav, 0.1).amp(0.6));
  const auto quiet = test::fixture("quiet", Tone(AudioFormat::Wav, 0.1).amp(0.2));
  std::vector<std::string> paths;
  for (int i = 0; i < 33; ++i) {
    paths.push_back((test::dirs().work / ("f" + std::to_string(i) + ".wav")).string());
    std::filesystem::copy_file(loud, paths.back());
  }
  for (const auto& p : paths) values_of(wait_result(w, w.post(p)));
  // Swap the content of the first and the last without changing size or time.
  for (const auto& p : {paths.front(), paths.back()}) {
    struct stat st {};
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    std::filesystem::copy_file(quiet, p, std::filesystem::copy_options::overwrite_existing);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
  }
  EXPECT_NEAR(values_of(wait_result(w, w.post(paths.back())))[50], 0.6f, 0.03f);   // still cached
  EXPECT_NEAR(values_of(wait_result(w, w.post(paths.front())))[50], 0.2f, 0.03f);  // evicted
}

}  // namespace
}  // namespace melvo::audio::waveform
