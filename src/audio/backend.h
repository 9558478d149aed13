#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "audio/channel.h"
#include "audio/duration.h"
#include "audio/levels.h"
#include "audio/output.h"
#include "util/status.h"

// The audio engine: one thread, "melvo-audio", owns the output stream, the
// current player and the one fading out. The UI drives it only through its
// command channel and learns what happened from its event channel.
namespace melvo::audio::backend {

// The buffer an output device is opened with first, in frames; in
// output::kPeriodsPerBuffer periods.
inline constexpr unsigned kFixedBufferFrames = 4096;

enum class EngineFailure : std::uint8_t {
  File = 0,    // the file cannot be opened or read
  Decode = 1,  // no decoder understands it
  Output = 2,  // no output stream, or the open one failed
  Engine = 3,  // the engine thread has ended (returned by senders only)
};

// ---- commands (the variant's index is the command's tag) --------------------
struct Load {
  std::string path;
};
struct Crossfade {
  Duration fade;
  std::string path;
};
struct LoadAt {
  Duration position;
  std::string path;
};
struct Pause {};
struct Resume {};
struct Stop {};
struct Seek {
  Duration position;
};
struct SetVolume {
  float volume = 0.0f;
};
struct SetNormalizeVolume {
  bool enabled = false;
};
struct SetOutputDevice {
  std::string device_id;  // "alsa:<device name>"; empty means the system default
};
struct SetSkipSilence {
  bool enabled = false;
};
// From an output stream's error callback, never from the UI.
struct OutputError {
  bool underrun = false;
  std::uint64_t generation = 0;
};
struct Shutdown {};

using EngineCommand = std::variant<Load, Crossfade, LoadAt, Pause, Resume, Stop, Seek, SetVolume, SetNormalizeVolume,
                                   SetOutputDevice, SetSkipSilence, OutputError, Shutdown>;

// ---- events -----------------------------------------------------------------
struct TrackStarted {
  std::string path;
  std::optional<Duration> duration;  // the length it will play to
};
struct Paused {};
struct Resumed {};
struct Stopped {
  Duration position;
};
struct Position {
  Duration position;
  // Of it, what the output has not played out yet (its buffer): the sound
  // heard is at position - unheard. Zero while paused, when it plays out.
  Duration unheard{};
};
struct Seeked {
  Duration position;
};
struct SeekIgnored {};
struct BufferUnderrun {};
struct TrackEnded {};
struct Failed {
  EngineFailure kind = EngineFailure::File;
};
struct CrossfadeFailed {
  EngineFailure kind = EngineFailure::File;
};
// The current track, started as `path`, stopped short of its end: the rest
// of the file could not be decoded (Decode). Output is released, as after
// TrackEnded, which it replaces.
struct TrackFailed {
  std::string path;
  EngineFailure kind = EngineFailure::Decode;
};

using EngineEvent = std::variant<TrackStarted, Paused, Resumed, Stopped, Position, Seeked, SeekIgnored, BufferUnderrun,
                                 TrackEnded, Failed, CrossfadeFailed, TrackFailed>;

// What the engine is built on; tests swap the output back end.
struct EngineOptions {
  std::shared_ptr<output::Backend> backend;  // null: ALSA
  // Underruns are reported at most once per this many whole seconds.
  std::uint64_t underrun_report_seconds = 59;
};

class EngineHandle {
 public:
  EngineHandle(Sender<EngineCommand> commands, Receiver<EngineEvent> events,
               std::shared_ptr<levels::SharedLevels> levels, std::thread thread);
  EngineHandle(EngineHandle&&) noexcept = default;
  EngineHandle& operator=(EngineHandle&&) = delete;
  EngineHandle(const EngineHandle&) = delete;
  // Sends Shutdown and joins the engine thread.
  ~EngineHandle();

  Sender<EngineCommand> commands;
  Receiver<EngineEvent> events;
  std::shared_ptr<levels::SharedLevels> levels;
  std::thread thread;
};

// Starts "melvo-audio". Opens no device until a track is loaded.
Result<EngineHandle> start_engine(EngineOptions options = {});

// Sends Shutdown (a failed send is ignored) and joins the engine thread;
// what the handle's destructor does. Safe to call more than once.
void shutdown_engine(EngineHandle& engine);

// Senders of the commands the UI sends by name: ok when delivered; a
// failure (kEngineEndedMessage) when the engine has ended and the command
// was dropped.
inline constexpr const char* kEngineEndedMessage = "El motor de audio no está disponible";
Status send_load_at(const EngineHandle& engine, const std::string& path, Duration position);
Status send_pause(const EngineHandle& engine);
Status send_resume(const EngineHandle& engine);
Status send_volume(const EngineHandle& engine, float volume);
// Settings: a failed delivery is ignored.
void send_normalize_volume(const EngineHandle& engine, bool enabled);
void send_skip_silence(const EngineHandle& engine, bool enabled);
void send_output_device(const EngineHandle& engine, const std::string& device_id);

// ---- output devices ---------------------------------------------------------

struct OpenedOutput {
  std::unique_ptr<output::Stream> stream;
  std::uint64_t generation = 0;
};

// What opening a stream needs: the back end, the generation of the stream
// open now, and where stream errors go (none for the start-up sound).
struct OutputContext {
  std::shared_ptr<output::Backend> backend;
  std::uint64_t generation = 0;
  std::optional<Sender<EngineCommand>> command_sender;
};

// Opens the device that `device_id` names among the enumerated devices, or
// the default device for any other text; a 4,096-frame buffer first, the
// device's own buffer second. None when nothing opens.
std::optional<OpenedOutput> open_output_device(const OutputContext& context, const std::string& device_id);

// The stream error callback: turns an error into an OutputError command.
void on_output_error(const std::optional<Sender<EngineCommand>>& sender, std::uint64_t generation,
                     output::StreamError error);

struct OutputDeviceList {
  std::vector<std::string> labels;
  std::vector<std::string> ids;
  int selected = 0;
};

// The choices of the output-device setting: the system default first, then
// every enumerated output device; `selected` is the configured one's index.
OutputDeviceList list_output_devices(const std::string& configured_id,
                                     const std::shared_ptr<output::Backend>& backend = nullptr);

}  // namespace melvo::audio::backend
