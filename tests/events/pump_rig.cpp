#include "pump_rig.h"

#include <chrono>
#include <sstream>
#include <thread>

#include <QCoreApplication>
#include <QTest>

#include "app/playlists/queue.h"
#include "app/playlists/queue_table.h"
#include "app/shell/panel_state.h"
#include "app/windows/compact_window.h"
#include "app/windows/secondary_windows.h"
#include "support/audio_fixtures.h"
#include "support/engine_commands.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

namespace engine = audio::backend;

}  // namespace

ScriptedEngine::ScriptedEngine() {
  auto [command_tx, command_rx] = audio::make_channel<engine::EngineCommand>();
  auto [event_tx, event_rx] = audio::make_channel<engine::EngineEvent>();
  handle = std::make_shared<engine::EngineHandle>(std::move(command_tx), std::move(event_rx),
                                                  std::make_shared<audio::levels::SharedLevels>(), std::thread());
  commands = std::move(command_rx);
  events = std::move(event_tx);
}

std::vector<std::string> ScriptedEngine::sent() {
  std::vector<std::string> out;
  while (auto command = commands.try_recv()) out.push_back(describe(*command));
  return out;
}

void PumpRig::SetUp() {
  auto created = app::MainWindow::create();
  ASSERT_TRUE(created) << created.message();
  main = std::move(*created);
  const auto file = dirs().work / "library.sqlite3";
  library = std::make_unique<LibraryFixture>(file);
  auto connection = app::connect_library_db(file);
  ASSERT_TRUE(connection) << connection.message();
  ctx.window = main.get();
  ctx.library = std::make_shared<library::LibraryConnection>(std::move(*connection));
  ctx.prefs = std::make_shared<settings::Preferences>();
  ctx.playback = std::make_shared<playback::PlaybackState>();
  ctx.playback->queue = &app::queue_of(ctx);
  ctx.playback->shuffle = false;
  player = std::make_shared<app::WindowPlayer>(*main, *app::panel_state(ctx), *app::now_playing_state(ctx),
                                               *app::settings_state(ctx));
  ctx.player_window = player;
  ctx.lookups = std::make_shared<app::LibraryLookups>();
}

void ScriptedPumpRig::SetUp() {
  PumpRig::SetUp();
  if (HasFatalFailure()) return;
  ctx.engine = engine_.handle;
  make_controller();
}

void PumpRig::TearDown() {
  pumps.reset();
  ctx.controller.reset();
  ctx.mpris.reset();
  ctx.catalog.reset();
  ctx.catalog_host.reset();
  ctx.cover_worker.reset();
  ctx.engine.reset();
  main.reset();
}

std::string PumpRig::path(const std::string& name) { return (dirs().work / name).string(); }

std::string PumpRig::add_song(const std::string& name, const std::string& title, double seconds,
                              const std::string& album) {
  AudioFixture tone;
  tone.seconds = seconds;
  write_audio_fixture(path(name), tone);
  TrackSpec spec{.path = path(name), .title = title};
  if (!album.empty()) spec.album = album;
  library->add_track(spec);
  return path(name);
}

void PumpRig::make_controller() {
  ctx.controller = std::make_shared<playback::Controller>(*ctx.playback, ctx.engine->commands, *player, *ctx.prefs,
                                                          &ctx.library->db, *ctx.lookups);
}

void PumpRig::install_manual() {
  pumps.emplace(events::install_pumps(ctx));
  // Without its timer no wake-up ticks behind the test's back.
  pumps->get()->timer.reset();
}

void PumpRig::install_running() { pumps.emplace(events::install_pumps(ctx)); }

QQuickWindow* PumpRig::make_compact_window() {
  ctx.secondary_windows = std::make_shared<app::SecondaryWindows>();
  auto made = app::CompactWindow::create();
  if (!made) {
    ADD_FAILURE() << made.message();
    return nullptr;
  }
  ctx.secondary_windows->compact = std::move(*made);
  return ctx.secondary_windows->compact->window();
}

void PumpRig::tick(int times) {
  for (int i = 0; i < times; ++i) pumps->get()->tick();
}

bool PumpRig::wait_for(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QTest::qWait(20);
  }
  return true;
}

std::string PumpRig::errors_log() const { return read_file(dirs().config_home / "melvo" / "errors.log"); }

std::vector<std::string> PumpRig::queue_paths() {
  std::vector<std::string> out;
  auto stmt = ctx.library->db.prepare("SELECT path FROM queue ORDER BY position");
  if (!stmt) return out;
  while (true) {
    auto row = stmt->step();
    if (!row || !*row) break;
    out.push_back(stmt->column_text(0));
  }
  // What the program reads: the places 0..n-1 in queue order.
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto at = static_cast<std::int64_t>(i);
    EXPECT_EQ(queue_view::position_of_path(ctx.library->db, out[i]).value(), std::optional<std::int64_t>(at)) << out[i];
    EXPECT_EQ(queue_view::path_at_position(ctx.library->db, at).value(), std::optional<std::string>(out[i])) << at;
  }
  EXPECT_EQ(app::queue_of(ctx).length(), static_cast<std::int64_t>(out.size()));
  return out;
}

}  // namespace melvo::test
