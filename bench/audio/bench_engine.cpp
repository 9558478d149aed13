// Speed of the audio path on ALSA's null device, which takes frames as fast
// as they come: each "play10s" case decodes, taps, mixes and writes ten
// seconds of sound; "load_to_first_sound" times a Load command until the
// first non-silent frame reaches the device.
#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "audio/backend.h"
#include "audio/decoder.h"
#include "audio/levels.h"
#include "audio/output.h"

namespace {

using namespace melvo::audio;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
constexpr double kSeconds = 10.0;

struct Fixtures {
  std::filesystem::path dir;
  std::string wav, flac, ogg, mp3, flac2, flac48;

  Fixtures() {
    char tmpl[] = "/tmp/melvo-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    wav = write("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 440);
    flac = write("tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 440);
    ogg = write("tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 440);
    mp3 = write("tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 440);
    flac2 = write("other.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 660);
    flac48 = write("tone48.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 440, 48000);
  }
  ~Fixtures() { std::filesystem::remove_all(dir); }

  std::string write(const char* name, int format, double hz, int rate = kRate) {
    const auto path = (dir / name).string();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (f == nullptr) std::abort();
    const auto frames = static_cast<std::size_t>(kSeconds * rate);
    std::vector<float> buf(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
      buf[2 * i] = buf[2 * i + 1] = 0.5f * static_cast<float>(std::sin(2 * M_PI * hz * i / rate));
    }
    sf_writef_float(f, buf.data(), static_cast<sf_count_t>(frames));
    sf_close(f);
    return path;
  }
};

Fixtures& fixtures() {
  static Fixtures f;
  return f;
}

std::unique_ptr<Source> tapped(const std::string& path, const std::shared_ptr<levels::SharedLevels>& shared) {
  auto d = open_file_decoder(path, false).decoder;
  if (!d) std::abort();
  return std::make_unique<levels::LevelTap>(std::move(d), shared, shared->track_counter.load());
}

void wait_played(const output::Player& p) {
  while (p.queued() > 0) std::this_thread::yield();
}

// Plays the given tracks at once on a fresh stream on the null device; with
// two tracks both sound at once, as during a crossfade.
void play(benchmark::State& state, std::vector<std::string> paths) {
  auto shared = std::make_shared<levels::SharedLevels>();
  shared->enabled = true;
  for (auto _ : state) {
    output::Stream stream(output::alsa_backend()->open("null", 4096), nullptr);
    std::vector<std::unique_ptr<output::Player>> players;
    for (const auto& path : paths) {
      auto p = stream.create_player();
      p->set_paused(true);
      p->append(tapped(path, shared));
      players.push_back(std::move(p));
    }
    // Two tracks mix as in the middle of a fade: both at part gain.
    for (auto& p : players) p->set_volume(players.size() == 2 ? 0.5f : 0.8f);
    for (auto& p : players) p->set_paused(false);
    for (auto& p : players) wait_played(*p);
  }
}

// Wraps the null device and notes when the first non-silent frame arrives.
class FirstSoundBackend : public output::Backend {
 public:
  std::atomic<bool> heard{false};

  std::string host_name() const override { return "alsa"; }
  std::vector<output::DeviceInfo> devices() override { return {{"null", "null"}}; }
  std::unique_ptr<output::Sink> open(const std::string&, unsigned buffer) override {
    class Sink : public output::Sink {
     public:
      Sink(std::unique_ptr<output::Sink> inner, std::atomic<bool>& heard) : inner_(std::move(inner)), heard_(heard) {}
      output::StreamConfig config() const override { return inner_->config(); }
      output::WriteResult write(const float* s, std::size_t frames) override {
        for (std::size_t i = 0; i < frames * config().channels && !heard_; ++i) {
          if (s[i] != 0.0f) heard_ = true;
        }
        return inner_->write(s, frames);
      }

     private:
      std::unique_ptr<output::Sink> inner_;
      std::atomic<bool>& heard_;
    };
    auto inner = output::alsa_backend()->open("null", buffer);
    if (!inner) return nullptr;
    return std::make_unique<Sink>(std::move(inner), heard);
  }
};

void load_to_first_sound(benchmark::State& state, const std::string& path) {
  auto backend = std::make_shared<FirstSoundBackend>();
  auto engine = backend::start_engine({backend});
  if (!engine) std::abort();
  backend::EngineHandle& h = *engine;
  h.commands.send(backend::SetOutputDevice{"alsa:null"});
  for (auto _ : state) {
    backend->heard = false;
    h.commands.send(backend::Load{path});
    while (!backend->heard) std::this_thread::yield();
    state.PauseTiming();
    h.commands.send(backend::Stop{});
    backend::EngineEvent e;
    while (h.events.recv(e) == RecvStatus::Value && !std::holds_alternative<backend::Stopped>(e)) {
    }
    state.ResumeTiming();
  }
}

void BM_play10s_wav(benchmark::State& s) { play(s, {fixtures().wav}); }
void BM_play10s_flac(benchmark::State& s) { play(s, {fixtures().flac}); }
void BM_play10s_ogg(benchmark::State& s) { play(s, {fixtures().ogg}); }
void BM_play10s_mp3(benchmark::State& s) { play(s, {fixtures().mp3}); }
void BM_play10s_flac_48k_resampled(benchmark::State& s) { play(s, {fixtures().flac48}); }
void BM_play10s_crossfade_flac(benchmark::State& s) { play(s, {fixtures().flac, fixtures().flac2}); }
void BM_load_to_first_sound_mp3(benchmark::State& s) { load_to_first_sound(s, fixtures().mp3); }
void BM_load_to_first_sound_flac(benchmark::State& s) { load_to_first_sound(s, fixtures().flac); }
void BM_load_to_first_sound_ogg(benchmark::State& s) { load_to_first_sound(s, fixtures().ogg); }

}  // namespace

BENCHMARK(BM_play10s_wav)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_play10s_flac)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_play10s_ogg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_play10s_mp3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_play10s_flac_48k_resampled)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_play10s_crossfade_flac)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_load_to_first_sound_mp3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_load_to_first_sound_flac)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_load_to_first_sound_ogg)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
