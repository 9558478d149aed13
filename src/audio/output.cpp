#include "audio/output.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

#include <alsa/asoundlib.h>

#include "audio/alsa_quiet.h"
#include "platform/linux/threads.h"

namespace melvo::audio::output {
namespace {

constexpr std::size_t kChunkFrames = 1024;

// Maps one frame between channel layouts: mono is spread to every output
// channel, more channels than the stream has are dropped, a mono stream
// gets the mean.
void map_frame(const float* in, unsigned in_ch, float* out, unsigned out_ch) {
  if (in_ch == out_ch) {
    std::copy(in, in + in_ch, out);
  } else if (in_ch == 1) {
    std::fill(out, out + out_ch, in[0]);
  } else if (out_ch == 1) {
    float sum = 0.0f;
    for (unsigned c = 0; c < in_ch; ++c) sum += in[c];
    out[0] = sum / static_cast<float>(in_ch);
  } else {
    for (unsigned c = 0; c < out_ch; ++c) out[c] = c < in_ch ? in[c] : 0.0f;
  }
}

}  // namespace

// One queued source with its conversion to the stream's format.
struct Feed {
  std::unique_ptr<Source> source;
  unsigned in_rate = 0;
  unsigned in_ch = 0;
  Duration base;               // position of the last seek
  std::uint64_t consumed = 0;  // source frames taken since then
  std::vector<float> in;       // raw frames read ahead
  std::size_t in_pos = 0;
  std::size_t in_len = 0;
  // Four converted frames around the output point (x[-1], x0, x1, x2), for
  // cubic interpolation when the rates differ; the output falls between x0
  // and x1 at `frac`.
  std::vector<float> taps;
  double frac = 0.0;
  bool primed = false;
  bool draining = false;  // the source has ended; zeros pad the last taps
  int pad_left = 0;
  bool ended = false;

  explicit Feed(std::unique_ptr<Source> s)
      : source(std::move(s)), in_rate(source->rate()), in_ch(std::max(1u, source->channels())) {}

  Duration position() const { return base + Duration::from_frames(consumed, in_rate); }

  void reset(Duration at) {
    base = at;
    consumed = 0;
    in_pos = in_len = 0;
    frac = 0.0;
    primed = false;
    draining = false;
    pad_left = 0;
    ended = false;
  }

  bool refill() {
    in.resize(kChunkFrames * in_ch);
    in_len = source->read(in.data(), kChunkFrames);
    in_pos = 0;
    return in_len > 0;
  }

  // Takes one source frame converted to out_ch channels.
  bool pull(float* dst, unsigned out_ch) {
    if (in_pos == in_len && !refill()) return false;
    map_frame(in.data() + in_pos * in_ch, in_ch, dst, out_ch);
    ++in_pos;
    ++consumed;
    return true;
  }

  // The next frame for the newest tap: from the source, then two frames of
  // zeros past its end so the last real frames still pass the output point.
  bool advance_tap(float* dst, unsigned out_ch) {
    if (!draining && pull(dst, out_ch)) return true;
    if (!draining) {
      draining = true;
      pad_left = 2;
    }
    if (pad_left == 0) return false;
    --pad_left;
    std::fill(dst, dst + out_ch, 0.0f);
    return pad_left > 0;
  }

  static float hermite(float xm1, float x0, float x1, float x2, float t) {
    const float c1 = 0.5f * (x1 - xm1);
    const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
    const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
    return ((c3 * t + c2) * t + c1) * t + x0;
  }

  // Renders up to `frames` frames at the stream's format; fewer at the end.
  std::size_t render(float* out, std::size_t frames, const StreamConfig& cfg) {
    if (ended) return 0;
    const unsigned och = cfg.channels;
    std::size_t done = 0;
    if (in_rate == cfg.rate) {
      while (done < frames && pull(out + done * och, och)) ++done;
    } else {
      taps.resize(4 * och);
      if (!primed) {
        // x[-1] repeats the first frame so the start does not click.
        if (!pull(&taps[och], och)) {
          ended = true;
          return 0;
        }
        std::copy_n(&taps[och], och, &taps[0]);
        if (!advance_tap(&taps[2 * och], och) || !advance_tap(&taps[3 * och], och)) {
          ended = true;
          return 0;
        }
        primed = true;
      }
      const double step = static_cast<double>(in_rate) / cfg.rate;
      while (done < frames) {
        const auto t = static_cast<float>(frac);
        for (unsigned c = 0; c < och; ++c) {
          out[done * och + c] = hermite(taps[c], taps[och + c], taps[2 * och + c], taps[3 * och + c], t);
        }
        ++done;
        frac += step;
        bool more = true;
        while (frac >= 1.0) {
          frac -= 1.0;
          std::copy(taps.begin() + och, taps.end(), taps.begin());
          if (!advance_tap(&taps[3 * och], och)) {
            more = false;
            break;
          }
        }
        if (!more) break;
      }
    }
    if (done < frames) ended = true;
    return done;
  }
};

struct MixerShared {
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<std::shared_ptr<PlayerCore>> players;
  bool dirty = false;
  bool stop = false;
  // What the output has not played yet, as the stream thread last saw it:
  // the frames of the write under way, and the device's delay after the
  // last write with when it was read (the device plays on from there).
  unsigned rate = 1;
  std::size_t writing_frames = 0;
  std::size_t device_delay = 0;
  std::chrono::steady_clock::time_point delay_read_at;

  Duration unheard() const {
    const double played = std::chrono::duration<double>(std::chrono::steady_clock::now() - delay_read_at).count() *
                          static_cast<double>(rate);
    const double held = std::max(0.0, static_cast<double>(device_delay) - played);
    return Duration::from_frames(writing_frames + static_cast<std::uint64_t>(held), rate);
  }

  void notify() {
    {
      std::lock_guard lock(mutex);
      dirty = true;
    }
    wake.notify_all();
  }
};

struct PlayerCore {
  mutable std::mutex mutex;
  std::deque<Feed> feeds;
  bool paused = false;
  float volume = 1.0f;
  float applied = -1.0f;  // gain at the end of the last mixed period
  Duration finished_at;   // where the last source that played out ended
  bool failed = false;    // that source stopped where it could not be decoded
  std::atomic<bool> released{false};
  std::weak_ptr<MixerShared> mixer;

  void wake() const {
    if (auto m = mixer.lock()) m->notify();
  }
  bool audible() const { return !released && !paused && !feeds.empty(); }

  // Renders and adds this player's next frames into mix; returns how many.
  std::size_t mix_into(float* mix, float* scratch, std::size_t frames, const StreamConfig& cfg) {
    std::size_t done = 0;
    while (done < frames && !feeds.empty()) {
      done += feeds.front().render(scratch + done * cfg.channels, frames - done, cfg);
      if (feeds.front().ended) {
        finished_at = feeds.front().position();
        failed = feeds.front().source->failed();
        feeds.pop_front();
      }
    }
    if (done == 0) return 0;
    const float from = applied < 0.0f ? volume : applied;
    const float to = volume;
    for (std::size_t i = 0; i < done; ++i) {
      const float g = from + (to - from) * static_cast<float>(i + 1) / static_cast<float>(done);
      for (unsigned c = 0; c < cfg.channels; ++c) mix[i * cfg.channels + c] += scratch[i * cfg.channels + c] * g;
    }
    applied = to;
    return done;
  }
};

// ---- Player ------------------------------------------------------------------

Player::~Player() {
  core_->released = true;
  if (auto m = core_->mixer.lock()) {
    {
      std::lock_guard lock(m->mutex);
      std::erase(m->players, core_);
    }
    m->wake.notify_all();
  }
}

void Player::append(std::unique_ptr<Source> source) {
  {
    std::lock_guard lock(core_->mutex);
    core_->feeds.emplace_back(std::move(source));
  }
  core_->wake();
}

void Player::set_paused(bool paused) {
  {
    std::lock_guard lock(core_->mutex);
    core_->paused = paused;
  }
  core_->wake();
}

bool Player::paused() const {
  std::lock_guard lock(core_->mutex);
  return core_->paused;
}

void Player::stop() {
  std::lock_guard lock(core_->mutex);
  if (!core_->feeds.empty()) core_->finished_at = core_->feeds.front().position();
  core_->feeds.clear();
}

void Player::set_volume(float volume) {
  std::lock_guard lock(core_->mutex);
  core_->volume = volume;
}

Duration Player::position() const {
  std::lock_guard lock(core_->mutex);
  return core_->feeds.empty() ? core_->finished_at : core_->feeds.front().position();
}

Duration Player::unheard() const {
  const auto m = core_->mixer.lock();
  if (!m) return {};
  std::lock_guard lock(m->mutex);
  return m->unheard();
}

bool Player::try_seek(Duration position) {
  bool ok = false;
  {
    std::lock_guard lock(core_->mutex);
    if (core_->feeds.empty()) return false;
    Feed& feed = core_->feeds.front();
    ok = feed.source->seek(position);
    if (ok) feed.reset(position);
  }
  core_->wake();
  return ok;
}

std::size_t Player::queued() const {
  std::lock_guard lock(core_->mutex);
  return core_->feeds.size();
}

bool Player::failed() const {
  std::lock_guard lock(core_->mutex);
  return core_->failed;
}

// ---- Stream -------------------------------------------------------------------

Stream::Stream(std::unique_ptr<Sink> sink, ErrorCallback on_error)
    : config_(sink->config()),
      sink_(std::move(sink)),
      on_error_(std::move(on_error)),
      shared_(std::make_shared<MixerShared>()) {
  shared_->rate = std::max(1u, config_.rate);
  thread_ = std::thread([this] { run(); });
}

Stream::~Stream() {
  sink_->interrupt();
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
  }
  shared_->wake.notify_all();
  if (thread_.joinable()) thread_.join();
  sink_.reset();
}

std::unique_ptr<Player> Stream::create_player() {
  auto core = std::make_shared<PlayerCore>();
  core->mixer = shared_;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->players.push_back(core);
  }
  return std::unique_ptr<Player>(new Player(core));
}

void Stream::run() {
  platform::set_thread_name("melvo-audio-out");
  const StreamConfig cfg = config_;
  const std::size_t period = std::max(1u, cfg.period_frames);
  std::vector<float> mix(period * cfg.channels);
  std::vector<float> scratch(period * cfg.channels);
  std::vector<std::shared_ptr<PlayerCore>> players;
  bool pending_idle = false;
  bool lost = false;
  for (;;) {
    {
      std::lock_guard lock(shared_->mutex);
      if (shared_->stop) break;
      shared_->dirty = false;
      players = shared_->players;
    }
    std::size_t frames = 0;
    if (!lost) {
      std::fill(mix.begin(), mix.end(), 0.0f);
      for (const auto& p : players) {
        std::lock_guard lock(p->mutex);
        if (!p->audible()) continue;
        frames = std::max(frames, p->mix_into(mix.data(), scratch.data(), period, cfg));
      }
    }
    players.clear();
    if (frames == 0) {
      if (pending_idle) {
        sink_->idle();
        pending_idle = false;
      }
      std::unique_lock lock(shared_->mutex);
      // Idle, the device has played out what it held.
      shared_->device_delay = 0;
      shared_->wake.wait(lock, [this] { return shared_->stop || shared_->dirty; });
      continue;
    }
    pending_idle = true;
    {
      std::lock_guard lock(shared_->mutex);
      shared_->writing_frames = frames;
    }
    const WriteResult result = sink_->write(mix.data(), frames);
    {
      const std::size_t delay = result == WriteResult::Lost ? 0 : sink_->delay_frames();
      std::lock_guard lock(shared_->mutex);
      shared_->writing_frames = 0;
      shared_->device_delay = delay;
      shared_->delay_read_at = std::chrono::steady_clock::now();
    }
    if (result == WriteResult::Underrun && on_error_) on_error_(StreamError::Underrun);
    if (result == WriteResult::Lost) {
      lost = true;
      pending_idle = false;
      if (on_error_) on_error_(StreamError::DeviceLost);
    }
  }
}

// ---- ALSA ---------------------------------------------------------------------

namespace {

class AlsaSink final : public Sink {
 public:
  AlsaSink(snd_pcm_t* pcm, snd_pcm_format_t format, StreamConfig config, snd_pcm_uframes_t avail_min)
      : pcm_(pcm), format_(format), config_(config), avail_min_(std::max<snd_pcm_uframes_t>(1, avail_min)) {}
  ~AlsaSink() override {
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
  }

  StreamConfig config() const override { return config_; }

  // The PCM is non-blocking: a write waits in poll until the device has
  // room for all of it (avail_min is one period, so on a card that is one
  // wake-up a period), with a time-out, so that a release is not held up by
  // a full buffer and a device that stops taking frames without an error (a
  // wedged USB card) is given up as lost instead of hanging the engine.
  WriteResult write(const float* samples, std::size_t frames) override {
    const void* data = convert(samples, frames * config_.channels);
    const std::size_t frame_bytes =
        static_cast<std::size_t>(snd_pcm_format_physical_width(format_) / 8) * config_.channels;
    const auto* bytes = static_cast<const unsigned char*>(data);
    bool underrun = false;
    std::size_t done = 0;
    int stalled_ms = 0;
    while (done < frames) {
      if (interrupted_) return WriteResult::Ok;
      const snd_pcm_state_t state = snd_pcm_state(pcm_);
      if (state == SND_PCM_STATE_SETUP && snd_pcm_prepare(pcm_) < 0) return WriteResult::Lost;
      // A part write would cost a second wake-up for the rest, so a running
      // device is first waited for until it has room for all of it (or for
      // avail_min frames, which is what poll waits for).
      snd_pcm_sframes_t n = 0;
      if (state == SND_PCM_STATE_RUNNING) {
        const snd_pcm_sframes_t room = snd_pcm_avail_update(pcm_);
        const std::size_t wanted = std::min<std::size_t>(frames - done, avail_min_);
        if (room < 0) {
          n = room;
        } else if (static_cast<std::size_t>(room) < wanted) {
          n = -EAGAIN;
        }
      }
      if (n == 0) n = snd_pcm_writei(pcm_, bytes + done * frame_bytes, static_cast<snd_pcm_uframes_t>(frames - done));
      if (n >= 0) {
        done += static_cast<std::size_t>(n);
        stalled_ms = 0;
        continue;
      }
      if (n == -EAGAIN) {
        const int ready = snd_pcm_wait(pcm_, kPollMs);
        if (ready > 0) continue;
        if (ready == 0) {
          stalled_ms += kPollMs;
          if (stalled_ms >= kStallLimitMs) return WriteResult::Lost;
          continue;
        }
        n = ready;
      }
      if (!recover(static_cast<int>(n), underrun)) return WriteResult::Lost;
    }
    return underrun ? WriteResult::Underrun : WriteResult::Ok;
  }

  // Lets what was written play out, then stops the PCM until the next write.
  void idle() override {
    const auto state = snd_pcm_state(pcm_);
    if (state != SND_PCM_STATE_RUNNING && state != SND_PCM_STATE_PREPARED) return;
    snd_pcm_uframes_t buffer = 0;
    snd_pcm_uframes_t period = 0;
    snd_pcm_get_params(pcm_, &buffer, &period);
    const auto limit = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(kStallLimitMs + 1000 * buffer / std::max(1u, config_.rate));
    snd_pcm_drain(pcm_);  // returns at once: the PCM is non-blocking
    while (snd_pcm_state(pcm_) == SND_PCM_STATE_DRAINING && !interrupted_ && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    snd_pcm_drop(pcm_);
  }

  void interrupt() override { interrupted_ = true; }

  std::size_t delay_frames() override {
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(pcm_, &delay) < 0 || delay < 0) return 0;
    return static_cast<std::size_t>(delay);
  }

 private:
  static constexpr int kPollMs = 100;
  static constexpr int kStallLimitMs = 2000;

  // After a failed write: true when the PCM can go on.
  bool recover(int error, bool& underrun) {
    if (error == -EINTR) return true;
    if (error == -EPIPE) {
      underrun = true;
      return snd_pcm_prepare(pcm_) == 0;
    }
    if (error == -ESTRPIPE) {
      int rc = 0;
      for (int tries = 0; (rc = snd_pcm_resume(pcm_)) == -EAGAIN && tries < 200; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return rc == 0 || snd_pcm_prepare(pcm_) == 0;
    }
    return false;  // -ENODEV, -EBADFD, -EIO: the device went away
  }

  const void* convert(const float* in, std::size_t n) {
    if (format_ == SND_PCM_FORMAT_FLOAT_LE) {
      f32_.resize(n);
      for (std::size_t i = 0; i < n; ++i) f32_[i] = std::clamp(in[i], -1.0f, 1.0f);
      return f32_.data();
    }
    if (format_ == SND_PCM_FORMAT_S32_LE) {
      s32_.resize(n);
      for (std::size_t i = 0; i < n; ++i) {
        s32_[i] =
            static_cast<std::int32_t>(std::lrint(std::clamp(static_cast<double>(in[i]), -1.0, 1.0) * 2147483647.0));
      }
      return s32_.data();
    }
    s16_.resize(n);
    for (std::size_t i = 0; i < n; ++i)
      s16_[i] = static_cast<std::int16_t>(std::lrintf(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f));
    return s16_.data();
  }

  snd_pcm_t* pcm_;
  snd_pcm_format_t format_;
  StreamConfig config_;
  snd_pcm_uframes_t avail_min_;  // what poll on the PCM waits for
  std::vector<float> f32_;
  std::vector<std::int32_t> s32_;
  std::vector<std::int16_t> s16_;
  std::atomic<bool> interrupted_{false};
};

class AlsaBackend final : public Backend {
 public:
  AlsaBackend() { silence_alsa_errors(); }

  std::string host_name() const override { return "alsa"; }

  std::vector<DeviceInfo> devices() override {
    std::lock_guard lock(mutex_);
    std::vector<DeviceInfo> out;
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0 || hints == nullptr) return out;
    for (void** h = hints; *h != nullptr; ++h) {
      char* name = snd_device_name_get_hint(*h, "NAME");
      char* desc = snd_device_name_get_hint(*h, "DESC");
      char* ioid = snd_device_name_get_hint(*h, "IOID");
      if (name != nullptr && (ioid == nullptr || std::strcmp(ioid, "Output") == 0)) {
        out.push_back({name, desc != nullptr ? desc : ""});
      }
      std::free(name);
      std::free(desc);
      std::free(ioid);
    }
    snd_device_name_free_hint(hints);
    return out;
  }

  std::unique_ptr<Sink> open(const std::string& name, unsigned buffer_frames) override {
    std::lock_guard lock(mutex_);
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
    snd_pcm_format_t format = SND_PCM_FORMAT_UNKNOWN;
    StreamConfig config;
    snd_pcm_uframes_t avail_min = 1;
    if (!configure(pcm, buffer_frames, format, config, avail_min)) {
      snd_pcm_close(pcm);
      return nullptr;
    }
    return std::make_unique<AlsaSink>(pcm, format, config, avail_min);
  }

 private:
  // The preferred configuration first (float, stereo, 44,100 Hz); where the
  // device lacks it, the nearest one it supports.
  static bool configure(snd_pcm_t* pcm, unsigned buffer_frames, snd_pcm_format_t& format, StreamConfig& config,
                        snd_pcm_uframes_t& avail_min) {
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    if (snd_pcm_hw_params_any(pcm, hw) < 0) return false;
    if (snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0) return false;
    format = SND_PCM_FORMAT_UNKNOWN;
    for (auto f : {SND_PCM_FORMAT_FLOAT_LE, SND_PCM_FORMAT_S32_LE, SND_PCM_FORMAT_S16_LE}) {
      if (snd_pcm_hw_params_test_format(pcm, hw, f) == 0 && snd_pcm_hw_params_set_format(pcm, hw, f) == 0) {
        format = f;
        break;
      }
    }
    if (format == SND_PCM_FORMAT_UNKNOWN) return false;
    unsigned channels = 2;
    if (snd_pcm_hw_params_set_channels_near(pcm, hw, &channels) < 0 || channels == 0) return false;
    unsigned rate = 44100;
    if (snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr) < 0 || rate == 0) return false;
    if (buffer_frames != 0) {
      if (snd_pcm_hw_params_set_buffer_size(pcm, hw, buffer_frames) < 0) return false;
      snd_pcm_uframes_t period = buffer_frames / kPeriodsPerBuffer;
      snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, nullptr);
    }
    if (snd_pcm_hw_params(pcm, hw) < 0) return false;

    snd_pcm_uframes_t buffer = 0;
    snd_pcm_uframes_t period = 0;
    snd_pcm_hw_params_get_buffer_size(hw, &buffer);
    snd_pcm_hw_params_get_period_size(hw, &period, nullptr);
    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    period = std::max<snd_pcm_uframes_t>(1, period);
    if (snd_pcm_sw_params_current(pcm, sw) == 0) {
      snd_pcm_sw_params_set_start_threshold(pcm, sw, std::max<snd_pcm_uframes_t>(1, buffer / 2));
      snd_pcm_sw_params_set_avail_min(pcm, sw, period);
      if (snd_pcm_sw_params(pcm, sw) == 0) avail_min = period;
    }
    if (snd_pcm_prepare(pcm) < 0) return false;
    config = {rate, channels, static_cast<unsigned>(period)};
    return true;
  }

  // alsa-lib's configuration tree is global and is (re)loaded by every
  // open and enumeration; the engine, the start-up sound and the settings
  // page's device list may do those at the same moment.
  std::mutex mutex_;
};

}  // namespace

std::shared_ptr<Backend> alsa_backend() {
  static const std::shared_ptr<Backend> backend = std::make_shared<AlsaBackend>();
  return backend;
}

}  // namespace melvo::audio::output

namespace melvo::audio::output {
namespace {

class AutomaticGain final : public SourceStage {
 public:
  AutomaticGain(std::unique_ptr<Source> inner, const GainControl& s) : SourceStage(std::move(inner)), s_(s) {
    const double rate = std::max(1u, inner_->rate());
    attack_ = s.attack_seconds > 0.0f ? static_cast<float>(std::exp(-1.0 / (s.attack_seconds * rate))) : 0.0f;
    release_ = s.release_seconds > 0.0f ? static_cast<float>(std::exp(-1.0 / (s.release_seconds * rate))) : 0.0f;
    channels_ = std::max(1u, inner_->channels());
  }

  std::size_t read(float* out, std::size_t frames) override {
    const std::size_t got = inner_->read(out, frames);
    for (std::size_t f = 0; f < got; ++f) {
      float* frame = out + f * channels_;
      float peak = 0.0f;
      for (unsigned c = 0; c < channels_; ++c) peak = std::max(peak, std::fabs(frame[c]));
      // The gain is worked out from the whole frame so channels keep their balance.
      const float k = peak > envelope_ ? attack_ : release_;
      envelope_ = peak + (envelope_ - peak) * k;
      const float gain = envelope_ > 0.0f ? std::min(s_.max_gain, s_.target / envelope_) : s_.max_gain;
      for (unsigned c = 0; c < channels_; ++c) frame[c] *= gain;
    }
    return got;
  }

 private:
  GainControl s_;
  float attack_ = 0.0f;
  float release_ = 0.0f;
  float envelope_ = 0.0f;
  unsigned channels_ = 1;
};

}  // namespace

std::unique_ptr<Source> automatic_gain(std::unique_ptr<Source> inner, const GainControl& settings) {
  return std::make_unique<AutomaticGain>(std::move(inner), settings);
}

}  // namespace melvo::audio::output
