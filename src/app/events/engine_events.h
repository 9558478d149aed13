#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/playlists/db_util.h"
#include "audio/backend.h"
#include "library/track_records.h"

namespace melvo::app {
class MainWindow;
}

// The engine event handlers, shared between the normal-playback handlers
// and the end and failure handlers. Internal to src/app/events.
namespace melvo::events {

class Pumps;

void handle_engine_event(Pumps& p, app::MainWindow& w, audio::backend::EngineEvent event);

void on_track_ended(Pumps& p, app::MainWindow& w);
// The end of playback once no next track started: "Finalizada" and why.
void show_playback_ended(Pumps& p, app::MainWindow& w, bool advance);
void on_failed(Pumps& p, app::MainWindow& w, audio::backend::EngineFailure kind);
void on_crossfade_failed(Pumps& p, app::MainWindow& w, audio::backend::EngineFailure kind);
// The playing track `path` stopped where the rest could not be decoded.
void on_track_failed(Pumps& p, app::MainWindow& w, const std::string& path, audio::backend::EngineFailure kind);

// One of the player's own writes of the library, given to the window
// connection's line (app::window_writes) so that the window goes on while
// another program holds the library. A failure is logged with its cause;
// `tell`, if any, then runs with the answer while the pumps are there.
// `write` holds nothing of the pumps: one still waiting when they go is
// made after them.
using PlayerWrite = std::function<Result<bool>(library::Database& db)>;
using PlayerTold = std::function<void(Pumps& p, Result<bool> answer)>;
void write_in_line(Pumps& p, PlayerWrite write, PlayerTold tell = nullptr);
// The queued song `path` started, or failed to start: it leaves the
// queue, the next choice passing over it until its row is out. A removal
// made after the song change shows the queue again.
void leave_queue(Pumps& p, const std::string& path);

// Shows the track's title and artist from the library, or its file name;
// returns them.
library::TrackLabels show_labels(Pumps& p, app::MainWindow& w, const std::string& path);

// The views that list recently played songs ("Mi música", "Recientes")
// read them again when one of them is shown.
void refresh_recent_views(Pumps& p);
// The queue head line and the loaded flag, from the queue's owner.
void refresh_queue_summary(Pumps& p);
// The queue side panel's rows from `first_row` on.
void rebuild_queue_panel(Pumps& p, app::MainWindow& w, std::int64_t first_row);
// The queue position the side panel shows first.
int queue_panel_start(Pumps& p);

}  // namespace melvo::events
