// Stop on a song brought back paused from the last run: the engine holds
// nothing, so no engine report follows the click, and the desktop's media
// controls must still turn to "Stopped"; Play then starts the song where it
// was left.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "real_window/real_window_fixture.h"
#include "support/process.h"

namespace melvo::test {
namespace {

// The player bar's play and stop buttons at the default size and 100 %.
constexpr QPoint kPlayButton{909, 428};
constexpr QPoint kStopButton{947, 424};
constexpr QRect kStopArea{933, 410, 28, 28};

// The desktop's Position property itself, in seconds: playerctl tells 0
// for a stopped player whatever the player says.
double position_seconds() {
  const ProcessResult r = run_process(
      QStringLiteral("gdbus"),
      {"call", "--session", "--dest", "org.mpris.MediaPlayer2.melvo", "--object-path", "/org/mpris/MediaPlayer2",
       "--method", "org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2.Player", "Position"},
      {}, 10000);
  // "(<int64 1200000>,)"
  const std::string_view kType = "int64 ";
  const auto value = r.out.find(kType);
  if (r.exit_code != 0 || value == std::string::npos) return std::nan("");
  return static_cast<double>(std::stoll(r.out.substr(value + kType.size()))) / 1e6;
}

class RestoredStop : public RealWindow, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(RestoredStop, TheDesktopSeesTheStopAndPlayStartsAtTheKeptPlace) {
  const std::uint32_t at_ms = GetParam();
  const double kept = at_ms / 1000.0;
  ASSERT_TRUE(remember_song(music / "1.wav", "Primera", kPlayedSeconds, at_ms));
  prefs.view = "Canciones";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  ASSERT_NEAR(position_seconds(), kept, 0.01);

  // The pointer comes to rest on the button, lit under it, before the
  // click, as a hand's does: the click itself changes nothing else that
  // would bring the desktop a new state.
  const QImage idle = screen(kStopArea);
  pointer_move(at(kStopButton));
  ASSERT_TRUE(drawn_differently(idle, kStopArea)) << "the stop button did not light under the pointer";
  ASSERT_FALSE(stood_still(kStopArea).isNull());
  pointer_click(at(kStopButton));
  EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Stopped"; })) << playerctl({"status"});
  EXPECT_NEAR(position_seconds(), kept, 0.01) << "the stop lost the place";
  EXPECT_EQ(output.peak(), 0) << "the stop played sound";

  const std::size_t mark = output.frames();
  pointer_click(at(kPlayButton));
  expect_playing("Primera", mark);
  // What was heard since the click, taken from where the desktop says the
  // song is, leaves where it started: the kept place, not the song's start
  // (within what a device and a read of both a moment apart add).
  const double position = position_seconds();
  const double heard = static_cast<double>(output.frames() - mark) / output.rate();
  EXPECT_NEAR(position - heard, kept, 0.5) << "position " << position << " after " << heard << " s heard";
  EXPECT_GE(position, kept);
}

INSTANTIATE_TEST_SUITE_P(Points, RestoredStop, ::testing::Values(0u, 1200u),
                         [](const auto& point) { return "At" + std::to_string(point.param) + "ms"; });

}  // namespace
}  // namespace melvo::test
