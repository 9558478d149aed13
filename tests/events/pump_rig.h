#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/events/pump.h"
#include "app/events/pump_state.h"
#include "app/main_window/main_window.h"
#include "app/playback/controller.h"
#include "app/settings/preferences.h"
#include "app/shell/adapters.h"
#include "app/shell/context.h"
#include "app/shell/now_playing_state.h"
#include "app/shell/panel_state.h"
#include "app/shell/settings_state.h"
#include "audio/backend.h"
#include "library/database.h"
#include "library_fixture.h"
#include "support/test_dirs.h"
#include "support/window_probe.h"

namespace melvo::test {

// An engine whose two channel ends the test holds: it reads the commands
// the pump and the controller send and writes the events they react to.
struct ScriptedEngine {
  std::shared_ptr<audio::backend::EngineHandle> handle;
  audio::Receiver<audio::backend::EngineCommand> commands;
  audio::Sender<audio::backend::EngineEvent> events;

  ScriptedEngine();
  // Commands sent since the last call, as text ("Load /a.wav", "Pause").
  std::vector<std::string> sent();
};

// A real offscreen main window, a library file in the test's directory, the
// playback state and controller, and the start-up context over them. The
// engine and the optional parts are added by each test before `install`.
class PumpRig : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A real audio file under the work directory, entered into the library.
  std::string add_song(const std::string& name, const std::string& title, double seconds = 0.3,
                       const std::string& album = "");
  static std::string path(const std::string& name);

  // The controller over whatever engine ctx.engine holds now.
  void make_controller();
  // Installs the pumps without their timer, so that only `tick` drives them.
  void install_manual();
  // Installs the pumps with their own 100 ms timer, woken by their sources.
  void install_running();
  // Makes the compact player the pumps copy into; null, with a failure, when it cannot be made.
  QQuickWindow* make_compact_window();
  void tick(int times = 1);
  // Runs the event loop until `done` holds or 20 s pass.
  bool wait_for(const std::function<bool()>& done);

  QVariant prop(const char* name) const { return qml(*main).get(name); }
  std::string text(const char* name) const { return qml(*main).get(name).toString().toStdString(); }
  // The window's playback_status as the shell wrote it.
  playback::PlaybackStatus::Status status() const {
    return playback::PlaybackStatus::Status(qml(*main).get("playback_status").toInt());
  }
  // Changes the settings the program acts on through their owner, as the
  // settings adapter does.
  template <typename F>
  void change_settings(F&& edit) {
    app::settings_state(ctx)->change(static_cast<F&&>(edit));
  }
  std::string errors_log() const;
  // The queued paths in queue order, after checking that the stored
  // positions are exactly 0..n-1.
  std::vector<std::string> queue_paths();

  std::unique_ptr<app::MainWindow> main;
  std::unique_ptr<LibraryFixture> library;
  std::shared_ptr<app::WindowPlayer> player;
  app::ShellContext ctx;
  std::optional<events::PumpsHandle> pumps;
};

// The rig over a scripted engine, with the controller already made.
class ScriptedPumpRig : public PumpRig {
 protected:
  void SetUp() override;

  ScriptedEngine engine_;
};

}  // namespace melvo::test
