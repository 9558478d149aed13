// The compact player of the real program on a private X server: opened
// from the title bar, it shows the song and its buttons, seek bar and
// volume drive playback, heard at the (paced) ALSA device and seen through
// MPRIS; the place it was moved to is where it opens after a restart. A
// flood of later starts leaves the program's threads as they were.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/config_dir.h"
#include "app/settings/preferences.h"
#include "app/single_instance.h"
#include "real_window/real_window_fixture.h"
#include "support/x_root_messages.h"

namespace melvo::test {
namespace {

// Inside the compact player at 100 %, drawn as a floating card 2 px in
// from the window's edges: the play button, the title line and the mute
// button of the volume control.
constexpr QPoint kCompactPlay{310, 26};
constexpr QRect kCompactTitle{64, 8, 171, 17};
constexpr QPoint kCompactMute{266, 49};
constexpr int kVolumeTrackLeft = 279;
constexpr int kVolumeTrackWidth = 79;
constexpr int kVolumeY = 49;
const std::string kCompactTitleText = "Melvo · Reproductor compacto";

class CompactPlayerWindow : public RealWindow {
 protected:
  // Opens the compact player from the title bar and finds it on screen.
  XWindowGeometry open_compact() {
    pointer_click(at(kCompactPlayerButton));
    XWindowGeometry found;
    EXPECT_TRUE(eventually([&] {
      // The program's shown window of the compact player's size.
      for (const std::string& id : x_windows_top_down()) {
        const auto frame = x_window_geometry(id);
        if (!frame || frame->width != kCompactSize.width() || frame->height != kCompactSize.height()) continue;
        if (find_x_window(kCompactTitleText, melvo->processId()) != id && !window_is_viewable(id)) continue;
        compact_id = id;
        found = *frame;
        return true;
      }
      return false;
    })) << "the compact player did not open";
    return found;
  }

  static bool window_is_viewable(const std::string& id) {
    const ProcessResult r =
        run_x_client(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::fromStdString(id)}, {}, 10000);
    return r.out.find("IsViewable") != std::string::npos;
  }

  QImage compact_screen(const XWindowGeometry& compact, const QRect& area) const {
    const QImage all = screenshot();
    return all.isNull() ? QImage() : all.copy(area.translated(compact.x, compact.y));
  }

  // Moves the settled player as a window manager would and waits until the
  // program has saved the place. Each try is a real move, then a wait for
  // the save: moves before the player settled are not saved.
  ::testing::AssertionResult move_and_wait_saved(const XWindowGeometry& moved) {
    const auto saved_there = [&] {
      const settings::Preferences saved = saved_preferences();
      return saved.mini_position && saved.mini_position->x == moved.x && saved.mini_position->y == moved.y;
    };
    for (int attempt = 0; attempt < 10; ++attempt) {
      XWindowGeometry aside = moved;
      aside.x += 1;
      place_x_window(compact_id, aside);
      place_x_window(compact_id, moved);
      if (eventually(saved_there, 2s)) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the place " << moved << " was not saved";
  }

  // Starts the program again while it runs, as a user would from the menu:
  // the new start hands over to the running one and ends.
  void start_again() {
    const ProcessResult second = run_x_client(QStringLiteral(MELVO_EXECUTABLE), {}, {}, 30000);
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exit_code, 0);
    EXPECT_NE(second.err.find(app::kSecondInstanceLine), std::string::npos) << second.err;
  }

  std::string compact_id;
};

TEST_F(CompactPlayerWindow, OpensFromTheTitleBarAndItsControlsDrivePlayback) {
  ASSERT_TRUE(remember_song(music / "1.wav", "Primera", 30));
  // The song's notice opens in another corner than the player.
  prefs.notify_position = "top-left";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});

  const XWindowGeometry compact = open_compact();
  ASSERT_EQ(QSize(compact.width, compact.height), kCompactSize);
  // The title line carries the song's title: not the empty card colour.
  const QImage title = compact_screen(compact, kCompactTitle);
  ASSERT_FALSE(title.isNull());
  QImage empty(title.size(), title.format());
  empty.fill(title.pixel(title.width() - 1, title.height() - 1));
  EXPECT_GT(changed_pixels(empty, title, title.rect()), 20) << "the title line is empty";

  // Its play button plays the song, heard at the device.
  const std::size_t mark = output.frames();
  pointer_click(QPoint(compact.x, compact.y) + kCompactPlay);
  expect_playing("Primera", mark);

  // A click in the middle of the seek strip goes to the middle of the song.
  pointer_click(QPoint(compact.x + kSeekTrackLeft + kSeekTrackWidth / 2, compact.y + kSeekY));
  EXPECT_TRUE(eventually([] {
    const double at = playerctl_number({"position"});
    return at > 13 && at < 18;
  })) << playerctl({"position"});

  // The mute button silences the output, and a second click brings it back.
  pointer_click(QPoint(compact.x, compact.y) + kCompactMute);
  ASSERT_TRUE(eventually([] { return playerctl_number({"volume"}) == 0; })) << playerctl({"volume"});
  // What was already on its way to the device plays out first.
  const std::size_t muted = output.frames();
  ASSERT_TRUE(eventually([&] { return output.frames() > muted + output.rate(); }));
  const std::size_t silent_from = output.frames();
  ASSERT_TRUE(eventually([&] { return output.frames() > silent_from + output.rate() / 2; }));
  EXPECT_LT(output.peak(silent_from), 50) << "sound went on after the mute";
  pointer_click(QPoint(compact.x, compact.y) + kCompactMute);
  EXPECT_TRUE(eventually([] { return playerctl_number({"volume"}) > 0.7; })) << playerctl({"volume"});
  const std::size_t loud_from = output.frames();
  EXPECT_TRUE(eventually([&] { return output.peak(loud_from) > 1000; })) << "the sound did not come back";
}

// The volume wedge is coloured up to the volume and keeps the track's
// colour beyond it, as the window shows it: a picture of the control alone
// is drawn whole and cannot show what the window's own repaints leave.
TEST_F(CompactPlayerWindow, VolumeWedgeIsFilledOnlyUpToTheVolume) {
  prefs.remember_volume = true;
  prefs.muted = false;
  prefs.volume = 0.5f;
  start();
  const XWindowGeometry compact = open_compact();
  ASSERT_FALSE(compact_id.empty());
  const QRect wedge_line{kVolumeTrackLeft, kVolumeY, kVolumeTrackWidth, 1};
  const auto colour_at = [&](double fraction) {
    const QImage line = compact_screen(compact, wedge_line);
    return line.isNull() ? QColor() : QColor(line.pixel(int(fraction * kVolumeTrackWidth), 0));
  };
  // The level's teal up to a half, the track's light grey-blue after it,
  // once the fill has slid in.
  const auto level = [](const QColor& c) { return c.isValid() && c.red() < 60 && c.blue() > 110; };
  const auto track = [](const QColor& c) { return c.isValid() && c.red() > 180 && c.green() > 200; };
  EXPECT_TRUE(eventually([&] { return level(colour_at(0.3)) && track(colour_at(0.75)); }))
      << "at 30 %: " << colour_at(0.3).name().toStdString() << ", at 75 %: " << colour_at(0.75).name().toStdString();
}

TEST_F(CompactPlayerWindow, OpensAfterARestartWhereItWasMoved) {
  start();
  XWindowGeometry compact = open_compact();
  ASSERT_FALSE(compact_id.empty());
  // Moved as a window manager would, once the player has settled.
  XWindowGeometry moved = compact;
  moved.x = 120;
  moved.y = 510;
  ASSERT_TRUE(move_and_wait_saved(moved));
  const settings::Preferences saved = saved_preferences();
  quit();

  // The next start keeps what the program saved.
  prefs = saved;
  start();
  compact = open_compact();
  ASSERT_FALSE(compact_id.empty());
  EXPECT_TRUE(eventually([&] {
    const auto frame = x_window_geometry(compact_id);
    return frame && frame->x == moved.x && frame->y == moved.y;
  })) << "opened at "
      << x_window_geometry(compact_id).value_or(XWindowGeometry{});
}

// With no place saved the player opens in the bottom-right corner of its
// monitor (14 px from the right, 64 px from the bottom); a saved place on
// the monitor is kept, moved so the whole player stays on it, and one off
// the monitor gives the corner again. It never shows in the taskbar or the
// pager, from its first showing on. A second start of the program hides it
// and brings the main window forward.
TEST_F(CompactPlayerWindow, OpensInItsMonitorsCornerKeepsSavedPlacesOnItAndASecondStartHidesIt) {
  start();
  const XWindowGeometry corner{1280 - 14 - kCompactSize.width(), 800 - 64 - kCompactSize.height(), kCompactSize.width(),
                               kCompactSize.height()};
  EXPECT_EQ(open_compact(), corner);
  ASSERT_FALSE(compact_id.empty());
  const std::string states = x_window_states(compact_id);
  EXPECT_NE(states.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << states;
  EXPECT_NE(states.find("_NET_WM_STATE_SKIP_PAGER"), std::string::npos) << states;
  EXPECT_NE(states.find("_NET_WM_STATE_ABOVE"), std::string::npos) << states;

  const std::string main_id = find_x_window("Melvo", melvo->processId()).value_or("");
  const struct {
    QPoint moved_to;
    QPoint opens_at;
  } cases[] = {
      {{0, 5}, {0, 5}},                       // the monitor's first column
      {{-1, 5}, {corner.x, corner.y}},        // just left of it
      {{1279, 799}, {1280 - 368, 800 - 74}},  // the last pixel: pulled back inside
      {{1280, 799}, {corner.x, corner.y}},    // just past it
  };
  for (const auto& c : cases) {
    XWindowGeometry moved = corner;
    moved.x = c.moved_to.x();
    moved.y = c.moved_to.y();
    ASSERT_TRUE(move_and_wait_saved(moved));
    start_again();
    EXPECT_TRUE(eventually([&] { return !window_is_viewable(compact_id); })) << "a second start left the player up";
    EXPECT_TRUE(window_is_viewable(main_id));
    const XWindowGeometry opened = open_compact();
    EXPECT_EQ(QPoint(opened.x, opened.y), c.opens_at) << "saved at " << moved;
  }
}

// A same-user flood of later starts, each with its launcher's start-up
// id, as the activation socket receives them: the program holds its
// threads (no thread per request), and a start after the flood still ends
// its launcher's start-up sequence.
TEST_F(RealWindow, AFloodOfLaterStartsHoldsItsThreadsAndTheLatestEndsItsStartUp) {
  start();
  const std::string tasks = "/proc/" + std::to_string(melvo->processId()) + "/task";
  const auto threads = [&tasks] { return std::distance(fs::directory_iterator(tasks), fs::directory_iterator()); };
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string socket_path = (dirs().runtime / app::kInstanceSocketName).string();
  ASSERT_LT(socket_path.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, socket_path.c_str(), socket_path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  const auto request = [&](int n) {
    const std::string datagram = "show\nDESKTOP_STARTUP_ID=flood-" + std::to_string(n) + "_TIME" + std::to_string(n);
    return ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) ==
           static_cast<ssize_t>(datagram.size());
  };

  constexpr int kStarts = 100'000;
  const auto before = threads();
  auto most = before;
  for (int n = 1; n < kStarts; ++n) {
    ASSERT_TRUE(request(n)) << std::strerror(errno);
    if (n % 250 == 0) most = std::max(most, threads());
  }
  // The program's own workers may start one or two threads meanwhile.
  EXPECT_LE(most, before + 3) << "threads while the requests came";

  // A later start after the flood, heard by a launcher that listens from
  // now on, once the sequences still waiting from the flood are done.
  RootMessages launcher;
  ASSERT_TRUE(launcher.ready());
  std::vector<xcb_client_message_event_t> others;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (launcher.next_startup_message(2s, others) && std::chrono::steady_clock::now() < deadline) {
  }
  ASSERT_TRUE(request(kStarts)) << std::strerror(errno);
  ::close(fd);
  EXPECT_EQ(launcher.next_startup_message(20s, others),
            "remove: ID=flood-" + std::to_string(kStarts) + "_TIME" + std::to_string(kStarts));
  EXPECT_EQ(melvo->state(), QProcess::Running);
}

}  // namespace
}  // namespace melvo::test
