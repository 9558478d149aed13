// The pump over the real audio engine playing into ALSA's file device.
#include <gtest/gtest.h>

#include "pump_rig.h"
#include "support/alsa_capture.h"

namespace melvo::test {
namespace {

class PlaybackFlowTest : public PumpRig {
 protected:
  void SetUp() override {
    PumpRig::SetUp();
    if (HasFatalFailure()) return;
    auto started = audio::backend::start_engine();
    ASSERT_TRUE(started) << started.message();
    ctx.engine = std::make_shared<audio::backend::EngineHandle>(std::move(*started));
    make_controller();
    install_running();
  }

  AlsaCapture capture_{44100, 2};
};

TEST_F(PlaybackFlowTest, ASongPlaysAndTheQueueHeadFollowsIt) {
  const std::string a = add_song("a.wav", "Alfa");
  const std::string b = add_song("b.wav", "Beta");
  library->exec("INSERT INTO queue(position, path) VALUES (0, '" + b + "')");
  ASSERT_TRUE(ctx.controller->start_track({.path = a}));
  ASSERT_TRUE(wait_for([&] { return text("now_playing_title") == "Beta"; }));
  EXPECT_EQ(ctx.playback->history, (std::deque<std::string>{a}));
  EXPECT_TRUE(queue_paths().empty());
  EXPECT_EQ(*ctx.library->db.query_int("SELECT COUNT(*) FROM recent_tracks"), 2);
  EXPECT_GT(capture_.peak(), 0);
}

TEST_F(PlaybackFlowTest, AFileThatIsGoneStopsWithTheFileMessage) {
  ASSERT_TRUE(ctx.controller->start_track({.path = path("nada.wav")}));
  ASSERT_TRUE(wait_for([&] { return text("notice_text") == "No se pudo abrir el archivo de audio"; }));
  EXPECT_EQ(text("playback_status"), "No se pudo abrir el archivo de audio");
  EXPECT_FALSE(prop("awaiting_engine").toBool());
  EXPECT_NE(errors_log().find("audio_file_failed"), std::string::npos);
  EXPECT_EQ(*ctx.library->db.query_text("SELECT reason FROM track_issues"), "missing");
}

}  // namespace
}  // namespace melvo::test
