#include <chrono>

#include <gtest/gtest.h>

#include "playback_rig.h"
#include "support/alsa_capture.h"
#include "support/audio_fixtures.h"
#include "support/test_dirs.h"

namespace melvo::playback {
namespace {

namespace engine = audio::backend;
using test::ControllerRig;
using namespace std::chrono_literals;

// What the event pump does with the events this test needs, on the test
// thread: a start moves the pending request in, a failure or an end
// advances automatically from the track concerned.
struct Pumped {
  std::vector<std::string> started;
  std::vector<std::string> failed;
  int ended = 0;
};

Pumped pump_until(ControllerRig& rig, Controller& controller, engine::EngineHandle& handle, int ends) {
  Pumped out;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (out.ended < ends && std::chrono::steady_clock::now() < deadline) {
    engine::EngineEvent event;
    if (handle.events.recv_for(event, 200ms) != audio::RecvStatus::Value) continue;
    if (const auto* started = std::get_if<engine::TrackStarted>(&event)) {
      out.started.push_back(started->path);
      rig.engine_started(started->duration);
    } else if (std::holds_alternative<engine::Failed>(event)) {
      const std::string path = rig.state.pending_request->path;
      out.failed.push_back(path);
      rig.state.pending_request.reset();
      rig.window.awaiting = false;
      controller.play_next(true, path);
    } else if (std::holds_alternative<engine::TrackEnded>(event)) {
      ++out.ended;
      rig.state.playing = false;
      if (out.ended < ends) controller.play_next(true, rig.state.current_path);
    }
  }
  return out;
}

TEST(ControllerOnTheEngine, ABrokenSongInTheMiddleIsSkipped) {
  test::AlsaCapture capture(44100, 2);
  ControllerRig rig;
  rig.state.shuffle = false;
  const auto song = [&](const std::string& name, const std::string& title) {
    test::AudioFixture tone;
    tone.seconds = 0.3;
    test::write_audio_fixture(ControllerRig::path(name), tone);
    rig.add_song(name, title);
  };
  song("a.wav", "Alfa");
  rig.add_song("b.wav", "Bravo");
  test::write_file(ControllerRig::path("b.wav"), "RIFF....WAVEnot audio at all");
  song("c.wav", "Charlie");

  auto started = engine::start_engine();
  ASSERT_TRUE(started) << started.message();
  engine::EngineHandle handle = std::move(*started);
  Controller controller(rig.state, handle.commands, rig.window, rig.prefs, &rig.library.db(), rig.lookups);
  controller.set_volume(0.5f);

  ASSERT_TRUE(controller.play_next(false));
  const Pumped p = pump_until(rig, controller, handle, 2);
  EXPECT_EQ(p.started, (std::vector<std::string>{ControllerRig::path("a.wav"), ControllerRig::path("c.wav")}));
  EXPECT_EQ(p.failed, std::vector<std::string>{ControllerRig::path("b.wav")});
  EXPECT_EQ(rig.state.history, std::deque<std::string>{ControllerRig::path("a.wav")});
  // The last tone, at half volume, reached the device (each open of the
  // file device starts its file again).
  EXPECT_NEAR(static_cast<double>(capture.frames()), 0.3 * 44100, 0.05 * 44100);
  EXPECT_NEAR(capture.peak(), 0.25 * 32767, 0.03 * 32767);
  EXPECT_TRUE(rig.window.notices.empty());
}

TEST(ControllerOnTheEngine, AnEndedEngineIsReported) {
  ControllerRig rig;
  auto started = engine::start_engine();
  ASSERT_TRUE(started) << started.message();
  engine::EngineHandle handle = std::move(*started);
  Controller controller(rig.state, handle.commands, rig.window, rig.prefs, &rig.library.db(), rig.lookups);
  engine::shutdown_engine(handle);

  EXPECT_FALSE(controller.start_track({.path = ControllerRig::path("a.wav")}));
  EXPECT_FALSE(rig.state.pending_request);
  EXPECT_EQ(rig.window.notices, std::vector<std::string>{std::string(kEngineGoneNotice)});
}

}  // namespace
}  // namespace melvo::playback
