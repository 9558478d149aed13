#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/duration.h"
#include "audio/source.h"

// The output and mixing layer: one PCM stream per open device, fed by a
// mixer thread that sums the players created on it (the current track and
// the one fading out, or the start-up sound), each with its own gain, and
// converts every source to the stream's rate and channel count.
namespace melvo::audio::output {

struct StreamConfig {
  unsigned rate = 44100;
  unsigned channels = 2;
  // What the device takes at each of its periods: the mixer hands over
  // whole periods, so a device that wakes its writer once a period has
  // room for each write when it does.
  unsigned period_frames = 1024;
};

// A fixed buffer is asked for in this many periods.
inline constexpr unsigned kPeriodsPerBuffer = 4;

enum class WriteResult { Ok, Underrun, Lost };

// Where mixed frames go: an ALSA PCM, or a test sink.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual StreamConfig config() const = 0;
  // Plays `frames` interleaved frames, blocking while the device is full.
  // Underrun: the device ran dry before this write (it has recovered);
  // Lost: the device is gone and the stream cannot go on.
  virtual WriteResult write(const float* samples, std::size_t frames) = 0;
  // Nothing more to play for now: let what was written play out, so that a
  // pause is not mistaken for an underrun.
  virtual void idle() {}
  // Called from another thread before the sink is released: a write or
  // idle in progress should return soon.
  virtual void interrupt() {}
  // Frames written that the device has not played out yet (its buffer and
  // its own latency); 0 when it cannot tell. Called on the writing thread
  // right after a write.
  virtual std::size_t delay_frames() { return 0; }
};

struct DeviceInfo {
  std::string name;         // as the back end opens it, e.g. "hw:CARD=PCH,DEV=0"
  std::string description;  // human-readable, may span lines
};

// The device provider: enumerates and opens output devices.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string host_name() const = 0;
  virtual std::vector<DeviceInfo> devices() = 0;
  // buffer_frames 0 means the device's own default buffer. Null when the
  // device cannot be opened in any configuration it supports.
  virtual std::unique_ptr<Sink> open(const std::string& name, unsigned buffer_frames) = 0;
};

// The ALSA back end, shared by every user in the process.
std::shared_ptr<Backend> alsa_backend();

enum class StreamError { Underrun, DeviceLost };
using ErrorCallback = std::function<void(StreamError)>;

class Stream;
struct PlayerCore;

// One player on a stream's mixer. Destroying the handle releases the
// player: it stops sounding at once.
class Player {
 public:
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Queues a source; it plays after the ones queued before it.
  void append(std::unique_ptr<Source> source);
  void set_paused(bool paused);
  bool paused() const;
  // Ends every queued source.
  void stop();
  // Linear gain; applied as a short ramp so changes do not click.
  void set_volume(float volume);
  // Position inside the current source; moves only while playing. Once
  // everything has played, where the last source ended. It counts what was
  // handed to the output, which plays it a moment later.
  Duration position() const;
  // What the stream has handed on and not yet played out, at this moment:
  // the period waiting for room and what the device holds. Zero while the
  // stream is idle (a paused player's last frames play out).
  Duration unheard() const;
  bool try_seek(Duration position);
  // Zero once everything appended has played to its end.
  std::size_t queued() const;
  // The source that played out last stopped short of its end, where what
  // followed could not be decoded.
  bool failed() const;

 private:
  friend class Stream;
  explicit Player(std::shared_ptr<PlayerCore> core) : core_(std::move(core)) {}
  std::shared_ptr<PlayerCore> core_;
};

struct MixerShared;

class Stream {
 public:
  // Starts the mixer thread "melvo-audio-out" on the sink; errors of the
  // sink are reported through on_error from that thread.
  Stream(std::unique_ptr<Sink> sink, ErrorCallback on_error);
  // Stops the mixer thread and closes the device.
  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  StreamConfig config() const { return config_; }
  std::unique_ptr<Player> create_player();

 private:
  void run();
  StreamConfig config_;
  std::unique_ptr<Sink> sink_;
  ErrorCallback on_error_;
  std::shared_ptr<MixerShared> shared_;
  std::thread thread_;
};

}  // namespace melvo::audio::output

namespace melvo::audio::output {

// Automatic gain control: follows the signal's peak (falling at once after
// the attack time, rising over the release time) and scales it towards the
// target level, never by more than max_gain.
struct GainControl {
  float target = 1.0f;
  float attack_seconds = 0.0f;
  float release_seconds = 4.0f;
  float max_gain = 7.0f;
};
std::unique_ptr<Source> automatic_gain(std::unique_ptr<Source> inner, const GainControl& settings);

}  // namespace melvo::audio::output
