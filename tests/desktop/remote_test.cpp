// How the UI thread carries out MPRIS requests and what it publishes.
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/playback/repeat_label.h"
#include "platform/linux/mpris/remote.h"

namespace melvo::mpris {
namespace {

using Kind = MprisRequest::Kind;

// The player bar's side: keeps what it shows and records each callback.
class PlayerBar : public RemoteTarget {
 public:
  bool playing = false;
  double position = 0.0;
  bool shuffle = false;
  std::vector<RepeatMode> repeat_cycle = {RepeatMode::Off, RepeatMode::Track};
  std::size_t repeat_at = 0;
  std::vector<std::string> calls;

  bool is_playing() const override { return playing; }
  double position_seconds() const override { return position; }
  bool shuffle_enabled() const override { return shuffle; }
  RepeatMode repeat_mode() const override { return repeat_cycle[repeat_at]; }
  void play_pause() override { calls.push_back("play_pause"); }
  void stop() override { calls.push_back("stop"); }
  void next() override { calls.push_back("next"); }
  void previous() override { calls.push_back("previous"); }
  void seek(float s) override { calls.push_back("seek " + std::to_string(s)); }
  void set_volume(float v) override { calls.push_back("volume " + std::to_string(v)); }
  void toggle_shuffle() override { calls.push_back("toggle_shuffle"); }
  void toggle_repeat() override {
    calls.push_back("toggle_repeat");
    repeat_at = (repeat_at + 1) % repeat_cycle.size();
  }
  void raise() override { calls.push_back("raise"); }
  void quit() override { calls.push_back("quit"); }
};

TEST(MprisRemote, RequestsGoThroughThePlayerBarsCallbacks) {
  struct Case {
    const char* label;
    MprisRequest request;
    std::function<void(PlayerBar&)> setup;
    std::vector<std::string> calls;
  };
  const auto none = [](PlayerBar&) {};
  const auto playing = [](PlayerBar& p) { p.playing = true; };
  const auto repeating = [](PlayerBar& p) { p.repeat_at = 1; };
  const std::vector<Case> cases = {
      {"play-pause", MprisRequest::simple(Kind::PlayPause), playing, {"play_pause"}},
      {"play while stopped", MprisRequest::simple(Kind::Play), none, {"play_pause"}},
      {"play while playing", MprisRequest::simple(Kind::Play), playing, {}},
      {"pause while playing", MprisRequest::simple(Kind::Pause), playing, {"play_pause"}},
      {"pause while paused", MprisRequest::simple(Kind::Pause), none, {}},
      {"stop", MprisRequest::simple(Kind::Stop), none, {"stop"}},
      {"next", MprisRequest::simple(Kind::Next), none, {"next"}},
      {"previous", MprisRequest::simple(Kind::Previous), none, {"previous"}},
      {"seek before the start",
       MprisRequest::seek(-10'000'000),
       [](PlayerBar& p) { p.position = 4.0; },
       {"seek 0.000000"}},
      {"seek on", MprisRequest::seek(1'500'000), [](PlayerBar& p) { p.position = 4.0; }, {"seek 5.500000"}},
      {"set position", MprisRequest::set_position(42'000'000), none, {"seek 42.000000"}},
      {"volume", MprisRequest::set_volume(0.25), none, {"volume 0.250000"}},
      {"shuffle already on", MprisRequest::set_shuffle(true), [](PlayerBar& p) { p.shuffle = true; }, {}},
      {"shuffle on", MprisRequest::set_shuffle(true), none, {"toggle_shuffle"}},
      {"loop track", MprisRequest::set_loop_status(RepeatMode::Track), none, {"toggle_repeat"}},
      {"loop track already", MprisRequest::set_loop_status(RepeatMode::Track), repeating, {}},
      {"loop off", MprisRequest::set_loop_status(RepeatMode::Off), repeating, {"toggle_repeat"}},
      {"three-step cycle needs two presses",
       MprisRequest::set_loop_status(RepeatMode::Track),
       [](PlayerBar& p) {
         p.repeat_cycle = {RepeatMode::Off, RepeatMode::Off, RepeatMode::Track};
       },
       {"toggle_repeat", "toggle_repeat"}},
      {"never matching stops after two",
       MprisRequest::set_loop_status(RepeatMode::Track),
       [](PlayerBar& p) { p.repeat_cycle = {RepeatMode::Off}; },
       {"toggle_repeat", "toggle_repeat"}},
      {"raise", MprisRequest::simple(Kind::Raise), none, {"raise"}},
      {"quit", MprisRequest::simple(Kind::Quit), none, {"quit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PlayerBar bar;
    c.setup(bar);
    carry_out(c.request, bar);
    EXPECT_EQ(bar.calls, c.calls);
  }
}

TEST(MprisRemote, PublishedStateFollowsThePlayer) {
  PlaybackView view;
  view.title = "T";
  view.artist = "A";
  view.paused = true;
  view.repeat = RepeatMode::Track;
  view.art_url = QString("file:///c.png");
  view.position_seconds = 12.5;
  view.duration_seconds = 215.5f;
  view.volume = 0.4;
  view.can_go_next = true;
  view.has_duration = true;
  PlayerState state = player_state_from(view);
  EXPECT_EQ(state.playback_status, "Paused");
  EXPECT_EQ(state.repeat, RepeatMode::Track);
  EXPECT_EQ(state.position_us, 12'500'000);
  EXPECT_EQ(state.length_us, 215'500'000);
  EXPECT_EQ(state.art_url, std::optional<QString>("file:///c.png"));
  EXPECT_TRUE(state.can_seek && state.can_go_next && !state.can_go_previous);

  struct Case {
    const char* label;
    std::function<void(PlaybackView&)> change;
    std::function<void(const PlayerState&)> check;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      {"playing wins over paused", [](PlaybackView& v) { v.playing = true; },
       [](const PlayerState& s) { EXPECT_EQ(s.playback_status, "Playing"); }},
      {"stopped", [](PlaybackView& v) { v.paused = false; },
       [](const PlayerState& s) { EXPECT_EQ(s.playback_status, "Stopped"); }},
      {"repeat off", [](PlaybackView& v) { v.repeat = RepeatMode::Off; },
       [](const PlayerState& s) { EXPECT_EQ(s.repeat, RepeatMode::Off); }},
      {"unknown length", [](PlaybackView& v) { v.duration_seconds = -3.0f; },
       [](const PlayerState& s) { EXPECT_EQ(s.length_us, 0); }},
      {"NaN position", [&](PlaybackView& v) { v.position_seconds = nan; },
       [](const PlayerState& s) { EXPECT_EQ(s.position_us, 0); }},
      {"huge position", [](PlaybackView& v) { v.position_seconds = 1e300; },
       [](const PlayerState& s) { EXPECT_EQ(s.position_us, std::numeric_limits<std::int64_t>::max()); }},
      {"volume above 1", [](PlaybackView& v) { v.volume = 1.7; },
       [](const PlayerState& s) { EXPECT_EQ(s.volume, 1.0); }},
      {"NaN volume", [&](PlaybackView& v) { v.volume = nan; }, [](const PlayerState& s) { EXPECT_EQ(s.volume, 0.0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PlaybackView changed = view;
    c.change(changed);
    c.check(player_state_from(changed));
  }
}

// The repeat mode's two texts: the window's label (only written) and the
// desktop's LoopStatus (written and published). Only the exact LoopStatus
// texts name a mode.
TEST(RepeatTexts, TheModeGivesItsLabelAndLoopStatusAndTheLoopStatusTheMode) {
  using playback::repeat_label;
  struct ModeCase {
    RepeatMode mode;
    const char* label;
    const char* published;
  };
  const std::vector<ModeCase> modes = {
      {RepeatMode::Off, "Repetir: no", "None"},
      {RepeatMode::Track, "Repetir: pista", "Track"},
  };
  for (const ModeCase& c : modes) {
    SCOPED_TRACE(c.label);
    PlaybackView view;
    view.repeat = c.mode;
    EXPECT_EQ(repeat_label(c.mode), QString::fromUtf8(c.label));
    EXPECT_EQ(loop_status_text(player_state_from(view).repeat), QString::fromUtf8(c.published));
  }

  struct LoopCase {
    const char* written;
    std::optional<RepeatMode> mode;
    const char* label;
  };
  const std::vector<LoopCase> writes = {
      {"Track", RepeatMode::Track, "Repetir: pista"},
      {"None", RepeatMode::Off, "Repetir: no"},
      {"Playlist", RepeatMode::Off, "Repetir: no"},
      {"track", std::nullopt, ""},
      {"playlist", std::nullopt, ""},
      {"Track ", std::nullopt, ""},
      {"", std::nullopt, ""},
      {"Repetir: pista", std::nullopt, ""},
  };
  for (const LoopCase& c : writes) {
    SCOPED_TRACE(c.written);
    const auto mode = repeat_mode_of_loop_status(QString::fromUtf8(c.written));
    EXPECT_EQ(mode, c.mode);
    if (mode) {
      EXPECT_EQ(repeat_label(*mode), QString::fromUtf8(c.label));
    }
  }

  for (const RepeatMode mode : {RepeatMode::Off, RepeatMode::Track}) {
    EXPECT_EQ(repeat_mode_of_loop_status(loop_status_text(mode)), mode);
  }
}

}  // namespace
}  // namespace melvo::mpris
