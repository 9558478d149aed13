#pragma once

#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/context.h"
#include "audio/backend.h"
#include "library/database.h"
#include "util/status.h"

namespace melvo::settings {
struct Preferences;
}

// The start-up steps between the main window and the event loop, each over
// the shared context, so they run alone in tests as in the program.
namespace melvo::app {

// The volume the player starts with and whether it starts muted.
struct StartVolume {
  float volume = 0.8f;
  bool muted = false;
};
StartVolume start_volume(const settings::Preferences& prefs);

// Translates a Spanish text and shows it as the in-app notice.
void show_start_notice(ShellContext& ctx, std::string_view spanish);

// The language choice and its options, the window title, the view, and
// the start volume with the mute flag.
void apply_first_values(ShellContext& ctx);

// The UI thread's library connection, being opened (the schema created or
// brought up to date) on a thread of its own while the window is made; a
// first start spends tens of milliseconds on it, which then add nothing
// to the first frame. Empty when that thread could not start.
using LibraryOpening = std::future<Result<library::LibraryConnection>>;
LibraryOpening start_opening_library();

// Opens the library (or takes the connection `opening` made), starts the
// catalog (with the view and its window mirror), the cover and thumbnail
// workers, the queue writer and the indexer. Failures are logged and shown;
// start-up goes on without the missing piece.
void open_library_and_workers(ShellContext& ctx, LibraryOpening opening = {});

// Readies the secondary windows at the interface size in force, right after
// the main window and its language (make_secondary_windows).
void create_secondary_windows(ShellContext& ctx);

// The indexer's first commands: its scan options, the start-up rescan
// when asked for, then a retry of unfinished work.
void send_first_indexer_commands(ShellContext& ctx);

// Adds the command-line paths (made absolute) to the library, folders as
// folder sources and supported files as file sources, requests the first
// catalog page and has the indexer read what was added.
void add_command_line_paths(ShellContext& ctx);

// The playback state from the queue and the preferences, the remembered
// track when asked for, and the values that follow from them in the window.
void restore_playback(ShellContext& ctx);

// Starts the audio engine and the controller over it, the MPRIS service
// (when it starts), and sends the engine its settings and the start
// volume. Fails when the engine cannot start or take the volume.
Status start_audio(ShellContext& ctx, audio::backend::EngineOptions options = {});

// Plays the start-up chime when the preferences ask for it.
void play_startup_sound(ShellContext& ctx);

// Stops a chime that still plays (within one cancel poll).
void stop_startup_sound(ShellContext& ctx);

// 17. The first-use report, on a detached thread of its own that start-up
// does not wait for (an AppImage or Flatpak build tells the update service
// once per version that it runs).
void spawn_first_use_report();

// Saves the resume point once the event loop is over, unless the quit
// action already saved these very values; nothing without a controller.
void save_resume_point_at_exit(ShellContext& ctx);

// Releases the members in shutdown order: the chime, MPRIS, the engine
// (which gets its Shutdown), the playback state and the controller, the
// paths, the indexer channel, the catalog, the workers and the library.
void release_context(ShellContext& ctx);

}  // namespace melvo::app
