// The compact player window with a real main window: its controls reach
// the main window's player callbacks, it shows and hides as the shell asks,
// copies the main window's state and takes Space for play/pause.
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include <qpa/qwindowsysteminterface.h>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/config_dir.h"
#include "app/settings/preferences.h"
#include "app/shell/context.h"
#include "app/shell/now_playing_state.h"
#include "app/shell/settings_state.h"
#include "app/windows/compact_window.h"
#include "app/windows/focus_window.h"
#include "app/windows/notice_window.h"
#include "app/windows/secondary_windows.h"
#include "main_window/window_fixture.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

class CompactWindowTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    auto made = app::CompactWindow::create();
    ASSERT_TRUE(made) << made.message();
    compact = std::move(*made);
    prefs = std::make_shared<settings::Preferences>(settings::default_preferences());
    app::wire_compact_window(
        *compact, *main, [this] { return player; }, [this] { return settings; }, [this] { return appearance; }, prefs);
    record({"play_pause_plain", "start_stored_track", "play_random", "toggle_shuffle", "seek", "set_volume",
            "save_volume", "toggle_mute"});
  }

  QVariant value(const char* name) const { return compact->window()->property(name); }
  void emit_signal(const char* name, const QVariantList& args = {}) {
    const QMetaMethod method = app::find_method(compact->window(), name, true);
    ASSERT_TRUE(method.isValid()) << name;
    if (args.isEmpty()) {
      ASSERT_TRUE(method.invoke(compact->window(), Qt::DirectConnection));
    } else {
      ASSERT_TRUE(method.invoke(compact->window(), Qt::DirectConnection, Q_ARG(double, args[0].toDouble())));
    }
  }
  void show_compact() {
    ASSERT_TRUE(qml(*main).raise("show_compact_player"));
    ASSERT_TRUE(compact->shown());
  }

  std::unique_ptr<app::CompactWindow> compact;
  std::shared_ptr<settings::Preferences> prefs;
  // What the player's and the settings' owners hold.
  app::ShownPlayer player;
  app::ActiveSettings settings;
  app::Appearance appearance;
};

TEST_F(CompactWindowTest, ControlsReachTheMainWindowsPlayerCallbacks) {
  const struct {
    const char* signal;
    QVariantList args;
    std::string raised;
  } cases[] = {
      {"play_pause_clicked", {}, "play_pause_plain()"},
      {"previous_clicked", {}, "start_stored_track()"},
      {"next_clicked", {}, "play_random()"},
      {"shuffle_clicked", {}, "toggle_shuffle()"},
      {"seek_requested", {12.5}, "seek(12.5)"},
      {"volume_changed", {0.3}, "set_volume(0.3)"},
      {"volume_committed", {}, "save_volume()"},
      {"mute_clicked", {}, "toggle_mute()"},
  };
  for (const auto& c : cases) {
    raised.clear();
    emit_signal(c.signal, c.args);
    EXPECT_EQ(raised, std::vector<std::string>{c.raised}) << c.signal;
  }
}

TEST_F(CompactWindowTest, ShowsWithTheMainWindowsStateAtItsSavedPlaceAndCloseOnlyHides) {
  player.now_playing_title = QStringLiteral("Primera");
  player.awaiting_engine = true;
  player.volume = 0.4;
  prefs->mini_position = settings::Position{130, 140};
  show_compact();
  EXPECT_EQ(value("track_title").toString(), QStringLiteral("Primera"));
  EXPECT_TRUE(value("track_starting").toBool());
  EXPECT_DOUBLE_EQ(value("volume").toDouble(), 0.4);
  EXPECT_TRUE(compact->active());
  EXPECT_EQ(compact->window()->position(), QPoint(130, 140));

  // The close button hides it; the window stays and opens again.
  emit_signal("close_clicked");
  EXPECT_FALSE(compact->shown());
  EXPECT_FALSE(compact->active());
  show_compact();
  // A close request of the window system does the same.
  compact->window()->close();
  EXPECT_FALSE(compact->shown());
  EXPECT_FALSE(compact->active());
  ASSERT_NE(compact->window(), nullptr);
}

// The player takes the theme's variant and the custom palette's player and
// controls colours into its own Theme global, so it draws in the main
// window's colours; every other palette colour stays the player's own.
TEST_F(CompactWindowTest, ThePlayerDrawsWithTheMainWindowsPaletteAndVariant) {
  const auto theme = [this](const char* member) {
    QQmlExpression expression(qmlContext(compact->window()), compact->window(),
                              QStringLiteral("Theme.") + QString::fromLatin1(member));
    const QVariant result = expression.evaluate();
    EXPECT_FALSE(expression.hasError()) << member;
    return result;
  };
  const struct {
    const char* mode;
    bool custom;
    bool deep_dark;
  } cases[] = {{"midnight", true, true}, {"transparent", false, true}, {"dark", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    settings.theme_mode = QString::fromLatin1(c.mode);
    appearance.custom_palette = c.custom;
    appearance.sidebar_color = QColor(0x10, 0x20, 0x30);
    appearance.library_color = QColor(0x11, 0x21, 0x31);
    appearance.player_color = QColor(0x12, 0x22, 0x32);
    appearance.queue_color = QColor(0x13, 0x23, 0x33);
    appearance.controls_color = QColor(0x14, 0x24, 0x34);
    show_compact();
    EXPECT_EQ(theme("deep_dark").toBool(), c.deep_dark);
    EXPECT_EQ(theme("custom_palette").toBool(), c.custom);
    EXPECT_EQ(theme("player_color").value<QColor>(), QColor(0x12, 0x22, 0x32));
    EXPECT_EQ(theme("controls_color").value<QColor>(), QColor(0x14, 0x24, 0x34));
    EXPECT_NE(theme("sidebar_color").value<QColor>(), QColor(0x10, 0x20, 0x30));
    EXPECT_NE(theme("queue_color").value<QColor>(), QColor(0x13, 0x23, 0x33));
  }
}

TEST_F(CompactWindowTest, VolumeChangesReachOnlyAShownPlayerAtOnce) {
  main->set(mw::volume, 0.5);
  EXPECT_DOUBLE_EQ(value("volume").toDouble(), 0.0);
  show_compact();
  main->set(mw::volume, 0.25);
  EXPECT_DOUBLE_EQ(value("volume").toDouble(), 0.25);
}

TEST_F(CompactWindowTest, SyncLeavesADraggedPositionAlone) {
  show_compact();
  player.position_seconds = 30.0;
  compact->sync_from(*main, player, settings, appearance);
  EXPECT_DOUBLE_EQ(value("position_seconds").toDouble(), 30.0);
  QObject* panel = compact->window()->findChild<QObject*>(QStringLiteral("panel"));
  ASSERT_NE(panel, nullptr);
  panel->setProperty("dragging", true);
  panel->setProperty("position", 80.0);
  player.position_seconds = 31.0;
  compact->sync_from(*main, player, settings, appearance);
  EXPECT_DOUBLE_EQ(value("position_seconds").toDouble(), 80.0);
  panel->setProperty("dragging", false);
  compact->sync_from(*main, player, settings, appearance);
  EXPECT_DOUBLE_EQ(value("position_seconds").toDouble(), 31.0);
}

TEST_F(CompactWindowTest, SpacePlaysOrPausesOncePerPressUnlessATrackIsStarting) {
  show_compact();
  compact->window()->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(compact->window()));
  QTest::keyClick(compact->window(), Qt::Key_Space, Qt::NoModifier);
  EXPECT_EQ(raised, std::vector<std::string>{"play_pause_plain()"});
  // A held key repeats: only the first press counts.
  raised.clear();
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
  QCoreApplication::sendEvent(compact->window(), &repeat);
  QTest::keyClick(compact->window(), Qt::Key_Space, Qt::ControlModifier);
  EXPECT_TRUE(raised.empty());
  compact->window()->setProperty("track_starting", true);
  QTest::keyClick(compact->window(), Qt::Key_Space, Qt::NoModifier);
  EXPECT_TRUE(raised.empty());
}

// An ordinary window hidden by its own × under the pointer hears of no
// leave from the window system: shown again, the × is not lit and its
// tooltip is closed.
TEST_F(CompactWindowTest, APlayerClosedByItsCrossComesBackWithNothingLit) {
  show_compact();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(compact->window()));
  auto* cross = compact->window()->findChild<QQuickItem*>("close_button");
  ASSERT_NE(cross, nullptr);
  const QPoint at = cross->mapToScene(QPointF(cross->width() / 2, cross->height() / 2)).toPoint();
  QTest::mouseMove(compact->window(), at - QPoint(2, 0));
  QTest::mouseMove(compact->window(), at);
  auto* area = cross->findChild<QQuickItem*>("button_tooltip");
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return area->property("popup_item").value<QObject*>() != nullptr; }));
  ASSERT_TRUE(cross->property("hovered").toBool());
  QTest::mouseClick(compact->window(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_FALSE(compact->shown());
  show_compact();
  EXPECT_FALSE(cross->property("hovered").toBool());
  EXPECT_EQ(area->property("popup_item").value<QObject*>(), nullptr);
}

// The player the program makes on its first show: nothing of it exists
// until the main window asks for it, the calls that come before reach
// nothing, and once shown it is a whole player: the main window's state,
// its controls wired, closed by its own button and the same window again
// on the next show.
// Lets the event loop run until `done` holds or 20 s pass.
template <typename F>
bool wait_until(F done) {
  for (int waited = 0; !done(); waited += 10) {
    if (waited >= 20000) return false;
    QTest::qWait(10);
  }
  return true;
}

// Counts the saves of the preferences file: each writes a new file and
// links or renames it into the old one's place.
class PreferencesSaves {
 public:
  PreferencesSaves() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    const std::filesystem::path dir = *settings::config_dir();
    std::filesystem::create_directories(dir);
    watching_ = fd_ >= 0 && inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MOVED_TO) >= 0;
  }
  ~PreferencesSaves() {
    if (fd_ >= 0) ::close(fd_);
  }
  PreferencesSaves(const PreferencesSaves&) = delete;
  PreferencesSaves& operator=(const PreferencesSaves&) = delete;

  bool watching() const { return watching_; }
  int count() {
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && settings::kPreferencesFileName == event->name) ++count_;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return count_;
  }

 private:
  int fd_;
  bool watching_ = false;
  int count_ = 0;
};

settings::Position saved_place() {
  return settings::parse_preferences(
             test::read_file(*settings::config_dir() / std::string(settings::kPreferencesFileName)))
      .mini_position.value_or(settings::Position{});
}

// Moves the player as the window system does, and hands the move to the
// program at once: no timer of the program runs in between.
void move_now(QWindow& window, QPoint place) {
  window.setPosition(place);
  QWindowSystemInterface::flushWindowSystemEvents();
}

// Moves the player, a step further each time, until the program takes a
// move as the user's: the player has settled.
::testing::AssertionResult move_until_recorded(QWindow& window, const settings::Preferences& prefs, QPoint from) {
  QPoint place = from;
  for (int tries = 0; tries < 2000; ++tries) {
    place += QPoint(1, 1);
    move_now(window, place);
    if (prefs.mini_position == settings::Position{place.x(), place.y()}) return ::testing::AssertionSuccess();
    QTest::qWait(10);
  }
  return ::testing::AssertionFailure() << "no move was recorded";
}

// The moves the placement makes while the player comes on screen are not
// the user's: a move right after a show is neither kept nor saved, on the
// first show and on a later one; the first move taken once it has settled
// is what the one save writes.
TEST_F(CompactWindowTest, MovesRightAfterAShowAreNotSaved) {
  PreferencesSaves saves;
  ASSERT_TRUE(saves.watching());
  show_compact();
  QWindow& window = *compact->window();
  move_now(window, QPoint(301, 302));
  EXPECT_FALSE(prefs->mini_position) << "a move while the player settles was kept";
  ASSERT_TRUE(move_until_recorded(window, *prefs, QPoint(400, 500)));
  const settings::Position recorded = *prefs->mini_position;
  ASSERT_TRUE(wait_until([&] { return saves.count() > 0; }));
  EXPECT_EQ(saves.count(), 1);
  EXPECT_EQ(saved_place(), recorded);

  compact->close();
  show_compact();
  move_now(window, QPoint(611, 622));
  EXPECT_EQ(prefs->mini_position, recorded) << "a move right after the second show was kept";
}

// A drag of ten moves 100 ms apart is saved once, 450 ms after its last
// move, with the last place. The gaps come from the event loop; should the
// machine stall so long that a save comes between two moves, the drag is
// made again.
TEST_F(CompactWindowTest, TenMovesAreSavedOnceAfterTheLast) {
  PreferencesSaves saves;
  ASSERT_TRUE(saves.watching());
  show_compact();
  QWindow& window = *compact->window();
  ASSERT_TRUE(move_until_recorded(window, *prefs, QPoint(200, 200)));
  ASSERT_TRUE(wait_until([&] { return saves.count() == 1; }));
  using Clock = std::chrono::steady_clock;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int before = saves.count();
    QPoint place(500 + attempt * 20, 300);
    Clock::time_point last_move;
    bool whole = true;
    for (int move = 0; move < 10 && whole; ++move) {
      if (move > 0) QTest::qWait(100);
      whole = saves.count() == before;
      if (!whole) break;
      place += QPoint(1, 2);
      move_now(window, place);
      last_move = Clock::now();
      ASSERT_EQ(prefs->mini_position, (settings::Position{place.x(), place.y()}));
    }
    if (!whole) continue;
    ASSERT_TRUE(wait_until([&] { return saves.count() > before; })) << "the drag was not saved";
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_move);
    EXPECT_EQ(saves.count(), before + 1);
    EXPECT_EQ(saved_place(), (settings::Position{place.x(), place.y()}));
    // A toolkit timer may fire up to 5 % early, never later than it can.
    EXPECT_GE(waited.count(), 427);
    return;
  }
  FAIL() << "a save came between the moves of every drag";
}

TEST_F(MainWindowFixture, ADeferredPlayerIsMadeOnItsFirstShowAndThenWorksAsOneMadeAtOnce) {
  auto compact = app::CompactWindow::deferred();
  auto prefs = std::make_shared<settings::Preferences>(settings::default_preferences());
  app::ShownPlayer player;
  const app::ActiveSettings settings;
  const app::Appearance appearance;
  app::wire_compact_window(
      *compact, *main, [&player] { return player; }, [&settings] { return settings; },
      [&appearance] { return appearance; }, prefs);
  record({"play_pause_plain", "set_volume"});
  player.volume = 0.5;
  compact->sync_from(*main, player, settings, appearance);
  compact->close();
  EXPECT_EQ(compact->window(), nullptr);
  EXPECT_FALSE(compact->shown());

  player.now_playing_title = QStringLiteral("Primera");
  ASSERT_TRUE(qml(*main).raise("show_compact_player"));
  QQuickWindow* window = compact->window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(compact->shown());
  EXPECT_EQ(window->property("track_title").toString(), QStringLiteral("Primera"));
  EXPECT_DOUBLE_EQ(window->property("volume").toDouble(), 0.5);
  raised.clear();
  ASSERT_TRUE(QMetaObject::invokeMethod(window, "play_pause_clicked"));
  ASSERT_TRUE(QMetaObject::invokeMethod(window, "volume_changed", Q_ARG(double, 0.3)));
  EXPECT_EQ(raised, (std::vector<std::string>{"play_pause_plain()", "set_volume(0.3)"}));
  ASSERT_TRUE(QMetaObject::invokeMethod(window, "close_clicked"));
  EXPECT_FALSE(compact->shown());
  ASSERT_TRUE(qml(*main).raise("show_compact_player"));
  EXPECT_EQ(compact->window(), window);
  EXPECT_TRUE(compact->shown());
}

// Where the player opens as an ordinary window: a saved place that lies on
// a monitor (its first and last pixel included, the pixel beyond not) is
// kept, moved so that the whole window stays on that monitor; anything
// else opens in the current monitor's bottom-right corner.
TEST(CompactPlace, SavedPlacesOnAMonitorAreKeptInsideItElseTheCornerIsUsed) {
  const QSize window(360, 120);
  const QRect left(0, 0, 1920, 1080);
  const QRect right(1920, -200, 1280, 1024);
  const std::vector<QRect> monitors = {left, right};
  const QPoint left_corner(1920 - 14 - 360, 1080 - 64 - 120);
  const struct {
    const char* what;
    std::optional<QPoint> saved;
    std::optional<QRect> current;
    std::optional<QPoint> place;
  } cases[] = {
      {"nothing saved", std::nullopt, left, left_corner},
      {"nothing saved, on the other monitor", std::nullopt, right, QPoint(3200 - 14 - 360, 824 - 64 - 120)},
      {"inside", QPoint(100, 200), left, QPoint(100, 200)},
      {"partly past the bottom-right edges", QPoint(1800, 1000), left, QPoint(1560, 960)},
      {"the first pixel", QPoint(0, 0), left, QPoint(0, 0)},
      {"left of the first pixel", QPoint(-1, 0), left, left_corner},
      {"above the first pixel", QPoint(0, -1), left, left_corner},
      {"the last pixel", QPoint(1919, 1079), left, QPoint(1560, 960)},
      {"past the last pixel on no monitor", QPoint(1800, 1080), left, left_corner},
      {"past the first monitor onto the second", QPoint(1920, 0), left, QPoint(1920, 0)},
      {"the second monitor's last pixel", QPoint(3199, 823), left, QPoint(3200 - 360, 824 - 120)},
      {"the second monitor's first row", QPoint(2000, -200), left, QPoint(2000, -200)},
      {"above the second monitor", QPoint(2000, -201), right, QPoint(3200 - 14 - 360, 824 - 64 - 120)},
      {"no monitor known", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<QPoint> place = app::compact_place(c.saved, window, monitors, c.current);
    EXPECT_EQ(place, c.place) << c.what;
  }
  // A window larger than its monitor starts at the monitor's origin.
  EXPECT_EQ(app::compact_place(std::nullopt, QSize(2000, 1200), monitors, left), QPoint(0, 0));
  EXPECT_EQ(app::compact_place(QPoint(10, 10), QSize(2000, 1200), monitors, left), QPoint(0, 0));
}

// The playback notice stands beside the shown compact player rather than
// over it: toward the monitor's middle first, then the other side, then
// above or below, wherever the whole card stays on the monitor.
TEST(CardBeside, StandsBesideTheTakenAreaWhereTheMonitorHasRoom) {
  const QRect monitor(0, 0, 1600, 1000);
  const QSize card(468, 114);
  const struct {
    const char* what;
    QPoint card_at;
    QRect taken;
    QPoint place;
  } cases[] = {
      {"apart", {20, 20}, {1034, 825, 552, 111}, {20, 20}},
      {"bottom right", {1114, 828}, {1034, 825, 552, 111}, {1034 - 12 - 468, 828}},
      {"bottom left", {20, 828}, {14, 825, 552, 111}, {14 + 552 + 12, 828}},
      {"no room either side", {500, 828}, {10, 825, 1500, 111}, {500, 825 - 12 - 114}},
      {"top, no room beside", {500, 20}, {10, 10, 1500, 111}, {500, 10 + 111 + 12}},
      {"no room anywhere", {500, 500}, monitor, {500, 500}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::card_beside(QRect(c.card_at, card), c.taken, monitor, 12), c.place) << c.what;
}

// The secondary windows' sync ticks only while one of them is shown and
// the main window has something new: it is idle with nothing shown, ticks
// after a show, idles again while the shown window has nothing to copy,
// ticks for each change, and hears no change once the window is closed.
using SecondaryWindowsSync = MainWindowFixture;

TEST_F(SecondaryWindowsSync, TicksOnlyWhileOneIsShownAndTheMainWindowChanged) {
  app::ShellContext ctx;
  ctx.window = main.get();
  ctx.prefs = std::make_shared<settings::Preferences>(settings::default_preferences());
  ctx.secondary_windows = std::make_shared<app::SecondaryWindows>();
  ctx.secondary_windows->compact = app::CompactWindow::deferred();
  ctx.secondary_windows->focus = app::FocusWindow::deferred();
  app::wire_secondary_windows(
      *ctx.secondary_windows,
      {[&ctx] { return ctx.window; }, [&ctx] { return app::shown_player(ctx); },
       [&ctx] { return app::active_settings(ctx); }, [&ctx] { return app::appearance(ctx); }, ctx.prefs});
  const QTimer& sync = *ctx.secondary_windows->sync_timer;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sync.isActive(); }, 20000)) << "the sync ticks with nothing shown";

  ASSERT_TRUE(qml(*main).raise("show_compact_player"));
  app::CompactWindow& compact = *ctx.secondary_windows->compact;
  ASSERT_TRUE(compact.shown());
  EXPECT_TRUE(sync.isActive());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sync.isActive(); }, 20000)) << "the sync ticks with nothing new";
  for (const char* elapsed : {"01:07", "01:08"}) {
    app::change_now_playing(ctx, [&](app::NowPlaying& s) { s.position_text = QString::fromLatin1(elapsed); });
    EXPECT_TRUE(sync.isActive()) << elapsed;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return compact.window()->property("elapsed_text").toString() == elapsed; }, 20000))
        << elapsed;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sync.isActive(); }, 20000)) << elapsed;
  }

  compact.close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !sync.isActive(); }, 20000));
  app::change_now_playing(ctx, [](app::NowPlaying& s) { s.position_text = QStringLiteral("01:09"); });
  EXPECT_FALSE(sync.isActive()) << "a change ticks the sync with nothing shown";
  ctx.secondary_windows.reset();
  ctx.window = nullptr;
}

}  // namespace
}  // namespace melvo::test
