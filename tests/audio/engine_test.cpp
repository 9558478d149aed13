#include <cmath>
#include <filesystem>
#include <variant>

#include <gtest/gtest.h>

#include "audio/backend.h"
#include "audio_test_util.h"
#include "engine_harness.h"
#include "paced_sink.h"
#include "platform/linux/threads.h"
#include "support/alsa_capture.h"
#include "support/process.h"
#include "support/thread_waits.h"

namespace melvo::audio::backend {
namespace {

using test::AudioFormat;
using test::EngineHarness;
using test::Tone;
using namespace std::chrono_literals;

double secs(Duration d) { return d.seconds(); }

// A position read just after a start: the device may already have taken a
// few chunks (up to 100 ms) beyond it.
void expect_just_after(Duration position, double start, const std::string& what = "") {
  EXPECT_GE(secs(position), start - 0.001) << what;
  EXPECT_LT(secs(position), start + 0.1) << what;
}

// ---- real output through ALSA's file device ------------------------------------

struct PlayCase {
  AudioFormat format;
  int rate;
};

class EngineOnAlsa : public ::testing::TestWithParam<PlayCase> {};

TEST_P(EngineOnAlsa, PlaysTheWholeTrackAtTheUserVolume) {
  const PlayCase c = GetParam();
  test::AlsaCapture capture(44100, 2);
  const auto path = test::fixture("song", Tone(c.format, 1.0).rate(c.rate).amp(0.8));
  EngineHarness h;
  h.send(SetVolume{0.5f});
  h.send(Load{path});
  const auto started = h.expect<TrackStarted>();
  EXPECT_EQ(started.path, path);
  ASSERT_TRUE(started.duration);
  EXPECT_NEAR(secs(*started.duration), 1.0, 0.01);
  h.expect<TrackEnded>();
  // 0.8 of full scale at volume 0.5.
  EXPECT_NEAR(capture.peak(), 0.4 * 32767, 0.03 * 32767);
  EXPECT_NEAR(static_cast<double>(capture.frames()), 44100.0, 600.0);
}

INSTANTIATE_TEST_SUITE_P(Formats, EngineOnAlsa,
                         ::testing::Values(PlayCase{AudioFormat::Wav, 44100}, PlayCase{AudioFormat::Flac, 44100},
                                           PlayCase{AudioFormat::OggVorbis, 44100}, PlayCase{AudioFormat::Mp3, 44100},
                                           PlayCase{AudioFormat::Wav, 48000}, PlayCase{AudioFormat::Mp3, 22050}));

TEST(EngineVolume, ClampsAndNormalises) {
  const struct {
    float volume;
    bool normalise;
    double amplitude;
    double expected_peak;  // of full scale
  } cases[] = {
      {1.5f, false, 0.5, 0.5},                           // stored as 1.0
      {-0.2f, false, 0.5, 0.0},                          // stored as 0.0
      {1.0f, false, 0.1, 0.1},  {1.0f, true, 0.1, 0.7},  // a quiet track is raised, at most sevenfold
      {1.0f, true, 0.5, 1.0},                            // a louder one only up to the target
  };
  for (const auto& c : cases) {
    test::AlsaCapture capture(44100, 2);
    const auto path = test::fixture("level", Tone(AudioFormat::Wav, 1.0).amp(c.amplitude));
    EngineHarness h;
    h.send(SetVolume{c.volume});
    h.send(SetNormalizeVolume{c.normalise});
    h.send(Load{path});
    h.expect<TrackStarted>();
    h.expect<TrackEnded>();
    EXPECT_NEAR(capture.peak() / 32767.0, c.expected_peak, 0.03) << c.volume << " " << c.normalise;
  }
}

TEST(EngineLevels, EachTrackTapsItsOwnBlocksBeforeNormalisation) {
  test::AlsaCapture capture(44100, 2);
  EngineHarness h;
  h.engine->levels->enabled = true;
  h.send(SetNormalizeVolume{true});
  h.send(Load{test::fixture("first", Tone(AudioFormat::Wav, 0.5).amp(0.1).rate(48000))});
  h.expect<TrackStarted>();
  h.expect<TrackEnded>();
  auto block = levels::take_block(*h.engine->levels);
  ASSERT_TRUE(block);
  EXPECT_FLOAT_EQ(block->rate, 16000.0f);
  float peak = 0.0f;
  for (float v : block->values) peak = std::max(peak, std::abs(v));
  EXPECT_NEAR(peak, 0.1f, 0.01f);  // the file's level, not the raised one

  // Once the next track is opened, a block of the previous one is stale.
  h.engine->levels->enabled = false;
  h.send(Load{test::fixture("second", Tone(AudioFormat::Wav, 0.5))});
  h.expect<TrackStarted>();
  h.expect<TrackEnded>();
  EXPECT_FALSE(levels::take_block(*h.engine->levels));
}

TEST(EngineSkipSilence, StartsAtTheFirstSoundOnRealOutput) {
  test::AlsaCapture capture(44100, 2);
  const auto path = test::fixture("quiet-start", Tone(AudioFormat::Flac, 1.0).lead(1.0).trail(1.0));
  EngineHarness h;
  h.send(SetSkipSilence{true});
  h.send(Load{path});
  const auto started = h.expect<TrackStarted>();
  // The tail is cut 20 ms after the last loud window.
  ASSERT_TRUE(started.duration);
  EXPECT_NEAR(secs(*started.duration), 2.02, 0.001);
  h.expect<TrackEnded>();
  // Playback began 20 ms before the first loud window.
  const auto samples = capture.samples();
  std::size_t first = 0;
  while (first < samples.size() && std::abs(samples[first]) < 100) ++first;
  EXPECT_NEAR(first / 2 / 44100.0, 0.02, 0.003);
}

TEST(EngineSkipSilence, TrimsOnlyWhatTheRulesAllow) {
  const struct {
    const char* name;
    double lead;
    double tone;
    double trail;
    double start;     // where playback starts
    double duration;  // the reported length
  } cases[] = {
      {"lead-400ms", 0.40, 1.0, 0.0, 0.38, 1.40},     {"lead-280ms", 0.28, 1.0, 0.0, 0.0, 1.28},
      {"tail-250ms-kept", 0.0, 1.0, 0.25, 0.0, 1.25}, {"tail-cut", 0.0, 1.0, 0.5, 0.0, 1.02},
      {"short-track", 0.0, 0.3, 0.25, 0.0, 0.55},     {"silent-8s", 8.5, 0.5, 0.0, 0.0, 9.0},
  };
  auto paced = std::make_shared<test::PacedBackend>();
  EngineHarness h(paced);
  h.send(SetSkipSilence{true});
  for (const auto& c : cases) {
    const auto path = test::fixture(c.name, Tone(AudioFormat::Wav, c.tone).lead(c.lead).trail(c.trail));
    h.send(Load{path});
    const auto started = h.expect<TrackStarted>();
    ASSERT_TRUE(started.duration) << c.name;
    EXPECT_NEAR(secs(*started.duration), c.duration, 0.001) << c.name;
    expect_just_after(h.position(), c.start, c.name);
  }
}

TEST(EngineBadInput, EachFileGetsItsEventAndTheEngineKeepsServing) {
  test::AlsaCapture capture(44100, 2);
  const auto dir = test::dirs().work;
  test::write_file(dir / "empty.flac", "");
  std::filesystem::create_directories(dir / "album.mp3");
  const auto cut = test::fixture("cut", Tone(AudioFormat::Flac, 2.0));
  std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
  // Its first frame (a tenth of a second of silence) whole, and the rest
  // noise: its sound breaks off too soon to count as started.
  const auto first_frame = test::fixture("first_frame", Tone(AudioFormat::Flac, 2.0).lead(0.5));
  ASSERT_GT(test::overwrite_audio(first_frame, 3, 1), 0u);
  // Eight frames (three quarters of a second of silence) whole.
  const auto later_frames = test::fixture("later_frames", Tone(AudioFormat::Flac, 2.0).lead(1.0));
  ASSERT_GT(test::overwrite_audio(later_frames, 3, 8), 0u);
  const auto mislabelled = test::fixture("wave.mp3", Tone(AudioFormat::Wav, 0.5));

  EngineHarness h;
  enum class Outcome { plays_to_its_end, fails_as_it_plays };
  const struct {
    std::string path;
    std::variant<EngineFailure, Outcome> result;  // a failure: its start fails
  } cases[] = {
      {(dir / "empty.flac").string(), EngineFailure::Decode},
      {(dir / "album.mp3").string(), EngineFailure::File},
      {(dir / "gone.wav").string(), EngineFailure::File},
      {first_frame, EngineFailure::Decode},
      // Plays what it holds, then is told as undecodable, not as over.
      {cut, Outcome::fails_as_it_plays},
      {later_frames, Outcome::fails_as_it_plays},
      {mislabelled, Outcome::plays_to_its_end},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    h.send(Load{c.path});
    if (const auto* failure = std::get_if<EngineFailure>(&c.result)) {
      EXPECT_EQ(h.expect<Failed>().kind, *failure);
      continue;
    }
    EXPECT_EQ(h.expect<TrackStarted>().path, c.path);
    if (std::get<Outcome>(c.result) == Outcome::plays_to_its_end) {
      h.expect<TrackEnded>();
      continue;
    }
    const TrackFailed failed = h.expect<TrackFailed>();
    EXPECT_EQ(failed.path, c.path);
    EXPECT_EQ(failed.kind, EngineFailure::Decode);
  }
  const auto good = test::fixture("good", Tone(AudioFormat::Wav, 0.5));
  h.send(Load{good});
  EXPECT_EQ(h.expect<TrackStarted>().path, good);
}

// Files that open on their headers but yield no sound (a FLAC whose frames
// were overwritten, noise behind an MP3's tag) fail their start as
// undecodable however they are started, with silence skipped or not:
// none starts to end at once with nothing heard.
TEST(EngineBadInput, FilesYieldingNoSoundFailAsUndecodableHoweverStarted) {
  test::AlsaCapture capture(44100, 2);
  std::vector<std::string> broken;
  for (const auto& [name, format] : {std::pair{"frames.flac", AudioFormat::Flac}, {"noise.mp3", AudioFormat::Mp3}}) {
    Tone tone(format, 3.0);
    tone.tags.title = "Roto";
    broken.push_back(test::fixture(name, tone));
    ASSERT_GT(test::overwrite_audio(broken.back(), 17), 0u) << name;
  }
  EngineHarness h;
  for (const bool skip_silence : {false, true}) {
    h.send(SetSkipSilence{skip_silence});
    for (const std::string& path : broken) {
      const EngineCommand starts[] = {Load{path}, LoadAt{Duration{1, 0}, path}, Crossfade{Duration{2, 0}, path}};
      for (const EngineCommand& start : starts) {
        SCOPED_TRACE(path + (skip_silence ? ", silence skipped" : "") + ", start " + std::to_string(start.index()));
        h.send(start);
        EXPECT_EQ(h.expect<Failed>().kind, EngineFailure::Decode);
      }
    }
  }
}

// ---- protocol and timing on the paced sink ----------------------------------------

class EngineProtocol : public ::testing::Test {
 protected:
  std::shared_ptr<test::PacedBackend> paced = std::make_shared<test::PacedBackend>();
  EngineHarness h{paced};
  std::string two_seconds = test::fixture("two", Tone(AudioFormat::Wav, 2.0));

  // Seconds of sound the device has taken so far.
  double written() const { return static_cast<double>(paced->frames()) / paced->rate(); }

  // Plays a loud track (0.8 of full scale) at full volume; returns the path
  // of a soft one (0.3) to go to.
  std::string play_loud_then_soft() {
    const auto a = test::fixture("a", Tone(AudioFormat::Wav, 4.0).amp(0.8));
    h.send(SetVolume{1.0f});
    h.send(Load{a});
    h.expect<TrackStarted>();
    return test::fixture("b", Tone(AudioFormat::Wav, 4.0).amp(0.3));
  }

  // Waits until the device has taken this many seconds of sound.
  void wait_written(double seconds) {
    EXPECT_TRUE(test::eventually([&] { return written() >= seconds; })) << seconds;
  }

  // From `from` on, only the soft track sounds, at full volume.
  void expect_only_soft_after(double from) {
    wait_written(from + 0.3);
    EXPECT_NEAR(paced->peak_between(from + 0.15, from + 0.3), 0.3f, 0.02f);
  }
};

// A paused or idle engine sleeps on its channel alone; a playing one reports
// a position that moves on, and each command's event is followed by where
// the track is.
TEST_F(EngineProtocol, PauseResumeStopAndPositions) {
  const std::string engine_thread = platform::kernel_thread_name("melvo-audio");
  const auto asleep = [&] { return test::all_sleep_without_timeout(engine_thread); };
  // With nothing loaded, Pause and Resume send nothing: Stop's answer comes first.
  h.send(Pause{});
  h.send(Resume{});
  h.send(Stop{});
  EXPECT_EQ(h.expect<Stopped>().position, Duration{});

  h.send(Load{two_seconds});
  h.expect<TrackStarted>();
  wait_written(0.3);
  h.send(Pause{});
  h.expect<Paused>();
  const Duration held = h.position();
  EXPECT_GT(secs(held), 0.2);
  // A paused track holds its place, so nothing ticks.
  EXPECT_TRUE(test::eventually(asleep)) << "the paused engine ticks";
  h.send(Resume{});
  h.expect<Resumed>();
  EXPECT_GE(h.position(), held);
  // Playing again, the reports move on from where it rested.
  Duration moved;
  EXPECT_TRUE(test::eventually([&] { return (moved = h.position()) > held; }, 5s));
  h.send(Stop{});
  const auto stopped = h.expect<Stopped>();
  EXPECT_GE(stopped.position, moved);
  EXPECT_LT(secs(stopped.position), 1.9);
  // Idle again: no ticks, and Stop with nothing loaded reports zero.
  EXPECT_TRUE(test::eventually(asleep)) << "the idle engine ticks";
  h.send(Stop{});
  EXPECT_EQ(h.expect<Stopped>().position, Duration{});
}

// The position counts what was handed to the output; each report while a
// track plays also says how much of it the output still held (the period
// waiting for room and the device's own delay, about 50 ms here), and a
// paused track's report none: its last frames play out.
TEST_F(EngineProtocol, PositionsSayWhatTheOutputHasNotPlayedYet) {
  h.send(Load{two_seconds});
  h.expect<TrackStarted>();
  wait_written(0.3);
  const double period = 1024.0 / paced->rate();
  double largest = 0;
  for (int report = 0; report < 5; ++report) {
    Position p;
    ASSERT_TRUE(test::eventually([&] {
      const auto e = h.next_event(1000ms);
      return e && std::holds_alternative<Position>(*e) && (p = std::get<Position>(*e)).position > Duration{};
    }));
    EXPECT_LE(p.unheard, p.position);
    EXPECT_LE(secs(p.unheard), 0.05 + period + 0.01) << report;
    largest = std::max(largest, secs(p.unheard));
  }
  EXPECT_GT(largest, 0.0) << "no report while playing held anything";
  h.send(Pause{});
  h.expect<Paused>();
  Position rest;
  ASSERT_TRUE(test::eventually([&] {
    const auto e = h.next_event(1000ms);
    return e && std::holds_alternative<Position>(*e) && ((rest = std::get<Position>(*e)), true);
  }));
  EXPECT_EQ(rest.unheard, Duration{});
}

TEST_F(EngineProtocol, SeeksAndIgnoresImpossibleSeeks) {
  h.send(Seek{Duration::from_millis(500)});
  h.expect<SeekIgnored>();
  h.send(Load{two_seconds});
  h.expect<TrackStarted>();
  h.send(Seek{Duration::from_millis(1500)});
  expect_just_after(h.expect<Seeked>().position, 1.5);
  h.send(Seek{Duration{30, 0}});
  h.expect<SeekIgnored>();
  // The track goes on to its end from where it was.
  h.expect<TrackEnded>(2000ms);
}

TEST_F(EngineProtocol, LoadAtResumesOrStartsOverBeyondTheEnd) {
  h.send(LoadAt{Duration::from_millis(1200), two_seconds});
  h.expect<TrackStarted>();
  expect_just_after(h.position(), 1.2);
  // At or past the known length: from the very start, no SeekIgnored.
  h.send(LoadAt{Duration{2, 0}, two_seconds});
  h.expect<TrackStarted>();
  expect_just_after(h.position(), 0.0);
  EXPECT_TRUE(h.quiet_for(300ms));
}

TEST_F(EngineProtocol, TrackEndReleasesTheDeviceAndTheNextLoadReopensIt) {
  const auto short_track = test::fixture("short", Tone(AudioFormat::Wav, 0.3));
  h.send(Load{short_track});
  h.expect<TrackStarted>();
  h.expect<TrackEnded>(2000ms);
  EXPECT_FALSE(h.next_event(400ms));  // no ticks while idle
  h.send(Load{short_track});
  h.expect<TrackStarted>();
  h.send(Stop{});
  h.expect<Stopped>();
  h.send(Load{short_track});
  h.expect<TrackStarted>();
  EXPECT_EQ(paced->opened().size(), 3u);
}

// A mix whose song cannot be opened leaves the playing track alone; a
// start that fails ends it, as the player then shows playback ended.
TEST_F(EngineProtocol, FailedMixesKeepThePlayingTrackAndFailedStartsEndIt) {
  test::write_file(test::dirs().work / "broken.flac", std::string(4000, 'z'));
  const std::string broken = (test::dirs().work / "broken.flac").string();
  const std::string missing = (test::dirs().work / "missing.ogg").string();

  // Nothing playing: every failure is Failed, also for a Crossfade.
  h.send(Load{missing});
  EXPECT_EQ(h.expect<Failed>().kind, EngineFailure::File);
  h.send(Crossfade{Duration{2, 0}, broken});
  EXPECT_EQ(h.expect<Failed>().kind, EngineFailure::Decode);

  // A song whose sound breaks off after its first frame fails the mix
  // before it begins, rather than starting and ending both songs at once.
  const std::string breaks_off = test::fixture("breaks_off", Tone(AudioFormat::Flac, 2.0).lead(0.5));
  ASSERT_GT(test::overwrite_audio(breaks_off, 3, 1), 0u);
  const struct {
    std::string path;
    EngineFailure kind;
  } mixes[] = {{missing, EngineFailure::File}, {breaks_off, EngineFailure::Decode}};
  for (const auto& mix : mixes) {
    SCOPED_TRACE(mix.path);
    h.send(Load{two_seconds});
    EXPECT_EQ(h.expect<TrackStarted>().path, two_seconds);
    h.send(Crossfade{Duration{2, 0}, mix.path});
    EXPECT_EQ(h.expect<CrossfadeFailed>().kind, mix.kind);
    // Still playing, and still moving, to its own end.
    const Duration a = h.position();
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(h.position(), a);
    h.expect<TrackEnded>(5000ms);
  }

  for (const std::string& failing : {broken, missing}) {
    SCOPED_TRACE(failing);
    h.send(Load{two_seconds});
    h.expect<TrackStarted>();
    h.send(Load{failing});
    h.expect<Failed>();
    // Nothing is left to pause, and a Stop finds nothing loaded.
    h.send(Pause{});
    h.send(Stop{});
    EXPECT_EQ(h.expect<Stopped>().position, Duration{});
  }
}

TEST_F(EngineProtocol, NoDeviceAtAllIsAnOutputFailure) {
  paced->refuse("default");
  h.send(Load{two_seconds});
  EXPECT_EQ(h.expect<Failed>().kind, EngineFailure::Output);
}

TEST_F(EngineProtocol, UnderrunsAreReportedAtMostOncePerMinute) {
  h.send(Load{two_seconds});
  h.expect<TrackStarted>();
  paced->underrun_next();
  h.expect<BufferUnderrun>();
  paced->underrun_next();
  EXPECT_TRUE(h.quiet_for(600ms));
  // An underrun changes nothing else: the track plays on.
  const Duration a = h.position();
  std::this_thread::sleep_for(300ms);
  EXPECT_GT(h.position(), a);
}

TEST(EngineUnderrun, ReportsAgainOnceTheQuietSpanHasPassed) {
  auto paced = std::make_shared<test::PacedBackend>();
  EngineHarness h(EngineOptions{paced, 0});
  h.send(Load{test::fixture("long", Tone(AudioFormat::Wav, 3.0))});
  h.expect<TrackStarted>();
  paced->underrun_next();
  h.expect<BufferUnderrun>();
  std::this_thread::sleep_for(1100ms);  // more than 0 whole seconds
  paced->underrun_next();
  h.expect<BufferUnderrun>();
}

TEST_F(EngineProtocol, LostDeviceStopsPlaybackAndTheEngineRecovers) {
  h.send(Load{two_seconds});
  h.expect<TrackStarted>();
  // A late report from a stream that no longer exists is ignored.
  h.send(OutputError{false, 999});
  EXPECT_TRUE(h.quiet_for(300ms));
  paced->lose_device();
  EXPECT_EQ(h.expect<Failed>().kind, EngineFailure::Output);
  EXPECT_FALSE(h.next_event(400ms));  // idle: playback has stopped
  h.send(Load{two_seconds});
  h.expect<TrackStarted>();
  EXPECT_EQ(paced->opened().size(), 2u);
}

// What the listener hears during a fade: the old track (a 440 Hz tone) and
// the new one (1 kHz) are measured apart in the output, in 100 ms windows.
// The old one falls and the new one rises across the whole fade; after it
// only the new one sounds, at the user's volume. The fade is the length
// asked for, or half of what the new track has to play when that is less.
TEST(EngineCrossfade, TheOldTrackFadesOutAsTheNewOneFadesIn) {
  const struct {
    const char* what;
    double asked;       // seconds of fade asked for
    double new_length;  // seconds of the new track
    float volume;
    double fade;  // seconds the fade takes
  } cases[] = {
      {"asked for less than half the new track", 2.0, 6.0, 1.0f, 2.0},
      {"asked for more than half the new track", 10.0, 4.0, 1.0f, 2.0},
      {"at half volume", 2.0, 6.0, 0.5f, 2.0},
  };
  constexpr double kOldAmp = 0.8;
  constexpr double kNewAmp = 0.4;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto paced = std::make_shared<test::PacedBackend>();
    EngineHarness h(paced);
    const auto written = [&] { return static_cast<double>(paced->frames()) / paced->rate(); };
    const auto wait_written = [&](double seconds) {
      EXPECT_TRUE(test::eventually([&] { return written() >= seconds; })) << seconds;
    };
    // Each track's level as a share of its full level at the user's volume.
    const auto old_level = [&](double at) {
      return paced->level_between(440, at - 0.05, at + 0.05) / (kOldAmp * c.volume);
    };
    const auto new_level = [&](double at) {
      return paced->level_between(1000, at - 0.05, at + 0.05) / (kNewAmp * c.volume);
    };

    h.send(SetVolume{c.volume});
    h.send(Load{test::fixture("old", Tone(AudioFormat::Wav, 6.0).amp(kOldAmp).freq(440))});
    h.expect<TrackStarted>();
    wait_written(0.5);
    h.send(Crossfade{Duration::from_seconds(c.asked),
                     test::fixture("new", Tone(AudioFormat::Wav, c.new_length).amp(kNewAmp).freq(1000))});
    h.expect<TrackStarted>();
    const double start = written();
    wait_written(start + c.fade + 0.5);

    EXPECT_NEAR(old_level(start - 0.15), 1.0, 0.05);
    EXPECT_NEAR(new_level(start - 0.15), 0.0, 0.02);
    // Levels follow the fade's progress, set at each 200 ms tick: a window
    // may hear the share of up to one tick before.
    for (const double part : {0.25, 0.5, 0.75}) {
      const double at = start + part * c.fade;
      EXPECT_NEAR(old_level(at), 1.0 - part + 0.05, 0.15) << part;
      EXPECT_NEAR(new_level(at), part - 0.05, 0.15) << part;
    }
    double previous = old_level(start);
    for (double at = start + 0.1; at < start + c.fade; at += 0.1) {
      EXPECT_LE(old_level(at), previous + 0.03) << at - start << " s into the fade";
      previous = old_level(at);
    }
    const double after = start + c.fade + 0.3;
    EXPECT_LT(old_level(after), 0.02);
    EXPECT_NEAR(new_level(after), 1.0, 0.05);
  }
}

TEST_F(EngineProtocol, SeekDuringAFadeEndsItAtFullVolume) {
  const auto soft = play_loud_then_soft();
  h.send(Crossfade{Duration{3, 0}, soft});
  h.expect<TrackStarted>();
  std::this_thread::sleep_for(300ms);
  h.send(Seek{Duration{1, 0}});
  h.expect<Seeked>();
  expect_only_soft_after(written());
}

TEST_F(EngineProtocol, ZeroFadeCrossfadeStopsTheOldTrack) {
  const auto soft = play_loud_then_soft();
  h.send(Crossfade{Duration{}, soft});
  h.expect<TrackStarted>();
  expect_only_soft_after(written());
}

TEST_F(EngineProtocol, OutputDeviceChangeWaitsForTheNextTrackAndSkipsTheFade) {
  paced->add_device("speakers", "Speakers");
  const auto b = play_loud_then_soft();
  h.send(SetOutputDevice{"alsa:speakers"});
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(paced->opened().size(), 1u);
  EXPECT_EQ(paced->opened()[0].name, "default");
  h.send(Crossfade{Duration{3, 0}, b});
  h.expect<TrackStarted>();
  ASSERT_EQ(paced->opened().size(), 2u);
  EXPECT_EQ(paced->opened()[1].name, "speakers");
  // The old track stopped with its stream: no fade is heard on the new one.
  expect_only_soft_after(written());
}

TEST_F(EngineProtocol, UnpluggedDeviceFallsBackToDefaultUntilReleased) {
  paced->add_device("usb", "USB");
  paced->refuse("usb");
  h.send(SetOutputDevice{"alsa:usb"});
  h.send(Load{two_seconds});
  h.expect<TrackStarted>();
  const auto opened = paced->opened();
  ASSERT_GE(opened.size(), 2u);
  EXPECT_EQ(opened.back().name, "default");
  // The next track keeps that stream.
  const auto before = paced->opened().size();
  h.send(Load{two_seconds});
  h.expect<TrackStarted>();
  EXPECT_EQ(paced->opened().size(), before);
}

TEST(EngineLifetime, EndsWhenTheUiGoesAway) {
  auto paced = std::make_shared<test::PacedBackend>();
  {
    EngineHarness h(paced);
    h.send(Load{test::fixture("long", Tone(AudioFormat::Wav, 10.0))});
    h.expect<TrackStarted>();
    // Dropping the handle mid-track shuts the engine down promptly.
    const auto t0 = std::chrono::steady_clock::now();
    h.engine.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);
  }
  // A dropped event receiver ends the thread at its next event.
  auto started = start_engine({paced});
  ASSERT_TRUE(started);
  EngineHandle handle = std::move(*started);
  EXPECT_TRUE(send_volume(handle, 0.5f).is_ok());
  handle.events = Receiver<EngineEvent>();
  handle.commands.send(Load{test::fixture("again", Tone(AudioFormat::Wav, 10.0))});
  handle.thread.join();
  for (const Status& sent : {send_pause(handle), send_resume(handle), send_volume(handle, 0.5f),
                             send_load_at(handle, test::fixture("late", Tone(AudioFormat::Wav, 1.0)), Duration())}) {
    EXPECT_FALSE(sent.is_ok());
    EXPECT_EQ(sent.message(), kEngineEndedMessage);
  }
}

}  // namespace
}  // namespace melvo::audio::backend
