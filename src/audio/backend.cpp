#include "audio/backend.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <system_error>
#include <utility>

#include "audio/decoder.h"
#include "platform/linux/threads.h"

namespace melvo::audio::backend {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kTick = std::chrono::milliseconds(200);

struct CrossfadeState {
  Duration fade;
  std::unique_ptr<output::Player> outgoing;
  Duration start;
};

struct EngineState {
  OutputContext context;  // back end, generation, command sender
  std::string wanted_device_id;
  std::string opened_device_id;
  std::optional<OpenedOutput> output;
  std::optional<CrossfadeState> crossfade;
  std::optional<Duration> trim_end;
  std::unique_ptr<output::Player> current;
  std::shared_ptr<levels::SharedLevels> levels;
  float volume = 0.8f;
  bool normalize_volume = false;
  bool skip_silence = false;
  std::uint64_t underrun_report_seconds = 59;
};

struct OpenOutcome {
  std::optional<EngineFailure> failure;
  std::optional<Duration> duration;
};

EngineFailure failure_of(DecodeError e) { return e == DecodeError::File ? EngineFailure::File : EngineFailure::Decode; }

// ---- silence analysis -------------------------------------------------------

constexpr double kLoudMeanSquare = 1e-6;
constexpr Duration kWindow = Duration::from_millis(20);
constexpr Duration kMinLeadTrim = Duration::from_millis(300);

struct Trim {
  Duration start;
  std::optional<Duration> end;
};

class WindowReader {
 public:
  explicit WindowReader(Source& source)
      : source_(source), frames_(source.rate() / 50), buf_(static_cast<std::size_t>(frames_) * source.channels()) {}

  bool usable() const { return source_.rate() >= 50 && buf_.size() <= 65536 && !buf_.empty(); }

  // Reads one whole window; nullopt at the end of the file (a part window
  // counts as the end).
  std::optional<bool> next_is_loud() {
    std::size_t got = 0;
    while (got < frames_) {
      const std::size_t n = source_.read(buf_.data() + got * source_.channels(), frames_ - got);
      if (n == 0) return std::nullopt;
      got += n;
    }
    double sum = 0.0;
    for (float x : buf_) sum += static_cast<double>(x) * x;
    return sum / static_cast<double>(buf_.size()) >= kLoudMeanSquare;
  }

 private:
  Source& source_;
  std::size_t frames_;
  std::vector<float> buf_;
};

Duration windows(std::uint64_t n) { return Duration::from_nanos(n * 20'000'000ull); }

Trim analyse_silence(Source& source, std::optional<Duration> duration) {
  Trim trim;
  WindowReader reader(source);
  if (!reader.usable()) return trim;

  for (std::uint64_t i = 0; i < 400; ++i) {
    const auto loud = reader.next_is_loud();
    if (!loud) break;
    if (*loud) {
      if (windows(i) >= kMinLeadTrim) trim.start = saturating_sub(windows(i), kWindow);
      break;
    }
  }

  if (!duration || *duration < Duration::from_millis(600)) return trim;
  const Duration eight = Duration{8, 0};
  const Duration target = *duration < eight ? Duration{} : saturating_sub(*duration, eight);
  if (!source.seek(target)) return trim;
  std::uint64_t complete = 0;
  std::optional<Duration> last_end;
  for (std::uint64_t k = 1; k <= 410; ++k) {
    const auto loud = reader.next_is_loud();
    if (!loud) break;
    ++complete;
    if (*loud) last_end = target + windows(k);
  }
  const Duration scanned = windows(complete);
  const Duration expected = saturating_sub(*duration, target);
  const Duration off = scanned > expected ? saturating_sub(scanned, expected) : saturating_sub(expected, scanned);
  if (off > Duration::from_millis(200) || !last_end) return trim;
  if (*last_end <= trim.start + kMinLeadTrim) return trim;
  if (saturating_sub(*duration, *last_end) < kMinLeadTrim) return trim;
  trim.end = *last_end + kWindow;
  return trim;
}

// ---- players ------------------------------------------------------------------

void release_crossfade(EngineState& s) {
  if (s.crossfade) {
    s.crossfade->outgoing->stop();
    s.crossfade.reset();
  }
}

void release_current(EngineState& s) {
  if (s.current) {
    s.current->stop();
    s.current.reset();
  }
}

void release_all(EngineState& s) {
  s.trim_end.reset();
  release_crossfade(s);
  release_current(s);
  s.output.reset();
}

// Step of a crossfade: runs at every tick and on SetVolume during a fade.
void crossfade_step(EngineState& s) {
  if (!s.current || !s.crossfade) return;
  CrossfadeState& cf = *s.crossfade;
  bool finish = cf.fade.is_zero() || cf.outgoing->queued() == 0;
  if (!finish) {
    const Duration t = saturating_sub(s.current->position(), cf.start);
    const float elapsed = static_cast<float>(t.secs) + static_cast<float>(t.nanos) / 1e9f;
    const float length = static_cast<float>(cf.fade.nanos) / 1e9f + static_cast<float>(cf.fade.secs);
    const float g = std::min(elapsed / length, 1.0f);
    if (g < 1.0f) {
      s.current->set_volume(g * s.volume);
      cf.outgoing->set_volume((1.0f - g) * s.volume);
      return;
    }
  }
  s.current->set_volume(s.volume);
  release_crossfade(s);
}

bool track_over(const EngineState& s) {
  if (s.current->queued() == 0) return true;
  return s.trim_end && !s.current->paused() && s.current->position() >= *s.trim_end;
}

// ---- opening a track -------------------------------------------------------------

// How much of a track is decoded before its start is told: a file whose
// sound breaks off sooner is refused as undecodable, the same as one that
// yields none. Told as started, it would be shown playing (on the bar, to
// the desktop) for the moment until its failure, and a mix into it would
// end in that failure, taking the song fading out with it.
constexpr Duration kLeadChecked = Duration::from_millis(500);

// The decoder with its first stretch already decoded: that stretch is
// played from here, and then the decoder goes on.
class LeadCheckedSource final : public SourceStage {
 public:
  explicit LeadCheckedSource(std::unique_ptr<Source> decoder) : SourceStage(std::move(decoder)) {}

  // False when the decoder gave up within the lead; a file that is over
  // within it is whole.
  bool decode_lead() {
    const std::size_t channels = inner_->channels();
    const auto frames = static_cast<std::size_t>(inner_->rate() * kLeadChecked.seconds());
    lead_.resize(frames * channels);
    std::size_t got = 0;
    while (got < frames) {
      const std::size_t n = inner_->read(lead_.data() + got * channels, frames - got);
      if (n == 0) break;
      got += n;
    }
    lead_.resize(got * channels);
    return got == frames || !inner_->failed();
  }

  std::size_t read(float* out, std::size_t frames) override {
    const std::size_t channels = inner_->channels();
    const std::size_t held = (lead_.size() - used_) / std::max<std::size_t>(channels, 1);
    if (held == 0) return inner_->read(out, frames);
    const std::size_t n = std::min(held, frames);
    std::copy_n(lead_.begin() + static_cast<std::ptrdiff_t>(used_), n * channels, out);
    used_ += n * channels;
    if (used_ == lead_.size()) {
      lead_ = {};
      used_ = 0;
    }
    return n;
  }

  bool seek(Duration position) override {
    lead_ = {};
    used_ = 0;
    return inner_->seek(position);
  }

 private:
  std::vector<float> lead_;
  std::size_t used_ = 0;
};

OpenOutcome open_track(EngineState& s, const std::string& path, Duration start, Duration fade) {
  OpenOutcome out;
  Mp3Length mp3;
  if (has_mp3_extension(path)) mp3 = mp3_exact_length(path);

  DecoderResult opened = open_file_decoder(path, mp3.scanned);
  if (!opened.decoder) {
    out.failure = failure_of(opened.error);
    return out;
  }
  auto checked = std::make_unique<LeadCheckedSource>(std::move(opened.decoder));
  if (!checked->decode_lead()) {
    out.failure = EngineFailure::Decode;
    return out;
  }
  std::unique_ptr<Source> decoder = std::move(checked);
  std::optional<Duration> duration = mp3.length ? mp3.length : decoder->total_duration();

  Trim trim;
  if (s.skip_silence) {
    DecoderResult analysis = open_file_decoder(path, mp3.scanned);
    if (analysis.decoder) trim = analyse_silence(*analysis.decoder, duration);
    if (trim.end) duration = trim.end;
  }

  if (!s.output || s.wanted_device_id != s.opened_device_id) {
    auto stream = open_output_device(s.context, s.wanted_device_id);
    if (!stream) stream = open_output_device(s.context, "");
    if (stream) {
      release_crossfade(s);
      release_current(s);
      s.output.reset();
      s.output = std::move(stream);
      s.context.generation = s.output->generation;
      s.opened_device_id = s.wanted_device_id;
    } else if (!s.output) {
      out.failure = EngineFailure::Output;
      return out;
    }
  }

  release_crossfade(s);
  if (s.current) {
    if (!fade.is_zero() && s.current->queued() > 0 && !s.current->paused()) {
      s.current->set_volume(s.volume);
      s.crossfade = CrossfadeState{fade, std::move(s.current), {}};
    } else {
      release_current(s);
    }
  }

  auto player = s.output->stream->create_player();
  player->set_paused(true);
  player->set_volume(s.crossfade ? 0.0f : s.volume);
  const std::uint64_t generation = ++s.levels->track_counter;
  std::unique_ptr<Source> chain = std::make_unique<levels::LevelTap>(std::move(decoder), s.levels, generation);
  if (s.normalize_volume) chain = output::automatic_gain(std::move(chain), output::GainControl{});
  player->append(std::move(chain));

  if (!start.is_zero()) {
    if (!(duration && start >= *duration)) player->try_seek(start);
  } else if (!trim.start.is_zero()) {
    player->try_seek(trim.start);
  }

  if (s.crossfade) {
    s.crossfade->start = player->position();
    if (duration) {
      const Duration remaining = saturating_sub(*duration, s.crossfade->start);
      s.crossfade->fade = std::min(s.crossfade->fade, half(remaining));
    }
  }

  player->set_paused(false);
  s.trim_end = trim.end;
  s.current = std::move(player);
  out.duration = duration;
  return out;
}

// ---- the loop -------------------------------------------------------------------

class Loop {
 public:
  Loop(Receiver<EngineCommand> commands, Sender<EngineEvent> events, EngineState state)
      : commands_(std::move(commands)), events_(std::move(events)), s_(std::move(state)) {}

  void run() {
    platform::set_thread_name("melvo-audio");
    for (bool going = true; going;) {
      EngineCommand command;
      const RecvStatus status =
          ticking() ? commands_.recv_until(command, Clock::now() + kTick) : commands_.recv(command);
      if (status == RecvStatus::Disconnected) break;
      if (status == RecvStatus::Timeout) {
        going = tick();
        continue;
      }
      if (std::holds_alternative<Shutdown>(command)) break;
      going = handle(command);
    }
    release_all(s_);
  }

 private:
  // A paused track changes nothing a tick would report or act on (its
  // position, a fade's progress and its end all hold), so only a playing
  // one ticks; the Position after Pause told where it rests.
  bool ticking() const { return active_ && !(s_.current && s_.current->paused()); }

  Duration current_position() const { return s_.current ? s_.current->position() : Duration{}; }
  Position current_report() const {
    if (!s_.current) return {};
    return {s_.current->position(), s_.current->paused() ? Duration{} : s_.current->unheard()};
  }

  bool send(EngineEvent event) { return events_.send(std::move(event)); }

  bool end_track() {
    // A damaged file ends where its decoder gave up: told as a failure, or
    // it would pass for a song that was over and the next one would follow.
    const bool failed = s_.current && s_.current->failed();
    release_all(s_);
    active_ = false;
    if (failed) return send(TrackFailed{std::exchange(current_path_, {}), EngineFailure::Decode});
    return send(TrackEnded{});
  }

  bool tick() {
    crossfade_step(s_);
    if (!s_.current) return send(Position{});
    if (track_over(s_)) return end_track();
    return send(current_report());
  }

  // A command's event; the loop follows its events with the position.
  template <typename E>
  void emit(E event) {
    emitted_ = true;
    if (!events_.send(EngineEvent(std::in_place_type<E>, std::move(event)))) send_failed_ = true;
  }

  bool loaded_with_sources() const { return s_.current && s_.current->queued() > 0; }

  bool handle(EngineCommand& command) {
    emitted_ = false;
    send_failed_ = false;
    std::visit(
        [&](auto& c) {
          using C = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<C, Load>) {
            started(c.path, open_track(s_, c.path, {}, {}), false);
          } else if constexpr (std::is_same_v<C, Crossfade>) {
            started(c.path, open_track(s_, c.path, {}, c.fade), true);
          } else if constexpr (std::is_same_v<C, LoadAt>) {
            const OpenOutcome r = open_track(s_, c.path, c.position, {});
            Duration wanted = c.position;
            if (r.duration && wanted >= *r.duration) wanted = {};
            started(c.path, r, false);
            if (!r.failure && current_position() + Duration::from_millis(250) < wanted) emit(SeekIgnored{});
          } else if constexpr (std::is_same_v<C, Pause> || std::is_same_v<C, Resume>) {
            if (!loaded_with_sources()) return;
            const bool pause = std::is_same_v<C, Pause>;
            s_.current->set_paused(pause);
            if (s_.crossfade) s_.crossfade->outgoing->set_paused(pause);
            if (pause) {
              emit(Paused{});
            } else {
              emit(Resumed{});
            }
          } else if constexpr (std::is_same_v<C, Stop>) {
            const Duration at = current_position();
            release_all(s_);
            active_ = false;
            emit(Stopped{at});
          } else if constexpr (std::is_same_v<C, Seek>) {
            release_crossfade(s_);
            if (s_.current) {
              s_.current->set_volume(s_.volume);
              if (s_.current->try_seek(c.position)) {
                emit(Seeked{current_position()});
                return;
              }
            }
            emit(SeekIgnored{});
          } else if constexpr (std::is_same_v<C, SetVolume>) {
            s_.volume = std::isnan(c.volume) ? 0.0f : std::clamp(c.volume, 0.0f, 1.0f);
            if (s_.crossfade) {
              crossfade_step(s_);
            } else if (s_.current) {
              s_.current->set_volume(s_.volume);
            }
          } else if constexpr (std::is_same_v<C, SetNormalizeVolume>) {
            s_.normalize_volume = c.enabled;
          } else if constexpr (std::is_same_v<C, SetSkipSilence>) {
            s_.skip_silence = c.enabled;
          } else if constexpr (std::is_same_v<C, SetOutputDevice>) {
            s_.wanted_device_id = c.device_id;
          } else if constexpr (std::is_same_v<C, OutputError>) {
            output_error(c);
          }
        },
        command);
    if (send_failed_) return false;
    return !emitted_ || !active_ || send(current_report());
  }

  void started(const std::string& path, const OpenOutcome& r, bool crossfade) {
    if (!r.failure) {
      active_ = true;
      current_path_ = path;
      emit(TrackStarted{path, r.duration});
      return;
    }
    if (crossfade && crossfade_goes_on()) {
      emit(CrossfadeFailed{*r.failure});
      return;
    }
    // The player takes a failed start as the end of playback: the track
    // that was playing ends with it, or it would play on under the failure
    // and, at its end, start the next song by itself.
    release_all(s_);
    active_ = false;
    emit(Failed{*r.failure});
  }

  // After a Crossfade whose track cannot be opened: whether the track that
  // was playing is still playing.
  bool crossfade_goes_on() const {
    if (!active_) return false;
    if (!s_.current) return true;
    return !track_over(s_);
  }

  void output_error(const OutputError& e) {
    if (!active_ || !s_.output || e.generation != s_.context.generation) return;
    if (e.underrun) {
      const auto now = Clock::now();
      const auto whole_seconds =
          last_underrun_ ? std::chrono::duration_cast<std::chrono::seconds>(now - *last_underrun_).count() : 0;
      if (!last_underrun_ || static_cast<std::uint64_t>(whole_seconds) > s_.underrun_report_seconds) {
        last_underrun_ = now;
        emit(BufferUnderrun{});
      } else {
        emit(current_report());
        emitted_ = false;  // the position was the whole report
      }
      return;
    }
    release_all(s_);
    active_ = false;
    emit(Failed{EngineFailure::Output});
  }

  Receiver<EngineCommand> commands_;
  Sender<EngineEvent> events_;
  EngineState s_;
  bool active_ = false;
  std::string current_path_;  // of the track that plays or is paused
  std::optional<Clock::time_point> last_underrun_;
  bool emitted_ = false;
  bool send_failed_ = false;
};

template <typename C>
Status deliver(const EngineHandle& engine, C command) {
  if (engine.commands.send(EngineCommand(std::move(command)))) return Status::ok();
  return Status::failure(kEngineEndedMessage);
}

}  // namespace

// ---- handle and senders ---------------------------------------------------------

EngineHandle::EngineHandle(Sender<EngineCommand> c, Receiver<EngineEvent> e, std::shared_ptr<levels::SharedLevels> l,
                           std::thread t)
    : commands(std::move(c)), events(std::move(e)), levels(std::move(l)), thread(std::move(t)) {}

EngineHandle::~EngineHandle() { shutdown_engine(*this); }

void shutdown_engine(EngineHandle& engine) {
  if (!engine.thread.joinable()) return;
  engine.commands.send(Shutdown{});
  engine.thread.join();
}

Result<EngineHandle> start_engine(EngineOptions options) {
  auto [command_tx, command_rx] = make_channel<EngineCommand>();
  auto [event_tx, event_rx] = make_channel<EngineEvent>();
  auto shared_levels = std::make_shared<levels::SharedLevels>();
  EngineState state;
  state.context.backend = options.backend ? options.backend : output::alsa_backend();
  state.context.command_sender = command_tx;
  state.levels = shared_levels;
  state.underrun_report_seconds = options.underrun_report_seconds;
  try {
    auto loop = std::make_shared<Loop>(std::move(command_rx), std::move(event_tx), std::move(state));
    std::thread thread([loop] { loop->run(); });
    return EngineHandle(std::move(command_tx), std::move(event_rx), std::move(shared_levels), std::move(thread));
  } catch (const std::system_error& e) {
    return Result<EngineHandle>::failure(e.what());
  }
}

Status send_load_at(const EngineHandle& engine, const std::string& path, Duration position) {
  return deliver(engine, LoadAt{position, path});
}
Status send_pause(const EngineHandle& engine) { return deliver(engine, Pause{}); }
Status send_resume(const EngineHandle& engine) { return deliver(engine, Resume{}); }
Status send_volume(const EngineHandle& engine, float volume) { return deliver(engine, SetVolume{volume}); }
void send_normalize_volume(const EngineHandle& engine, bool enabled) {
  (void)deliver(engine, SetNormalizeVolume{enabled});
}
void send_skip_silence(const EngineHandle& engine, bool enabled) { (void)deliver(engine, SetSkipSilence{enabled}); }
void send_output_device(const EngineHandle& engine, const std::string& device_id) {
  (void)deliver(engine, SetOutputDevice{device_id});
}

// ---- output devices ---------------------------------------------------------------

void on_output_error(const std::optional<Sender<EngineCommand>>& sender, std::uint64_t generation,
                     output::StreamError error) {
  if (!sender) return;
  sender->send(OutputError{error == output::StreamError::Underrun, generation});
}

std::optional<OpenedOutput> open_output_device(const OutputContext& context, const std::string& device_id) {
  const std::uint64_t generation = context.generation + 1;
  output::Backend& backend = *context.backend;

  // Only a device that the enumeration lists is opened by name: a stored
  // identifier is outside text and must not reach the PCM parser as is.
  std::string chosen = "default";
  const auto colon = device_id.find(':');
  if (colon != std::string::npos) {
    const std::string host = device_id.substr(0, colon);
    const std::string name = device_id.substr(colon + 1);
    const std::string wanted_host = backend.host_name();
    const bool same_host =
        host.size() == wanted_host.size() &&
        std::equal(host.begin(), host.end(), wanted_host.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    if (same_host) {
      for (const auto& d : backend.devices()) {
        if (d.name == name) {
          chosen = name;
          break;
        }
      }
    }
  }

  // A fixed buffer first, the device's own second; a device that opens with
  // neither gives way to the default device.
  std::vector<std::string> names{chosen};
  if (chosen != "default") names.push_back("default");
  for (const auto& name : names) {
    for (unsigned buffer : {kFixedBufferFrames, 0u}) {
      auto sink = backend.open(name, buffer);
      if (!sink) continue;
      auto sender = context.command_sender;
      auto callback = [sender, generation](output::StreamError e) { on_output_error(sender, generation, e); };
      return OpenedOutput{std::make_unique<output::Stream>(std::move(sink), std::move(callback)), generation};
    }
  }
  return std::nullopt;
}

OutputDeviceList list_output_devices(const std::string& configured_id,
                                     const std::shared_ptr<output::Backend>& backend) {
  OutputDeviceList list;
  list.labels.push_back("Predeterminado del sistema");
  list.ids.push_back("");
  auto b = backend ? backend : output::alsa_backend();
  for (const auto& d : b->devices()) {
    const std::string id = b->host_name() + ":" + d.name;
    if (std::any_of(id.begin(), id.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
      continue;
    }
    std::string label = d.description.substr(0, d.description.find('\n'));
    if (!label.empty() && label.back() == '\r') label.pop_back();
    // A device without a description (a PCM of the user's own asoundrc)
    // goes by its name: a blank entry could not be told apart or chosen
    // knowingly.
    if (label.empty()) label = d.name;
    list.labels.push_back(label);
    list.ids.push_back(id);
  }
  for (std::size_t i = 0; i < list.ids.size(); ++i) {
    if (list.ids[i] == configured_id) {
      list.selected = static_cast<int>(i);
      break;
    }
  }
  return list;
}

}  // namespace melvo::audio::backend
