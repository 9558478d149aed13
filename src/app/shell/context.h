#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sources/indexer.h"
#include "app/update_handover.h"

class QTimer;

namespace melvo::settings {
struct Preferences;
}
namespace melvo::library {
struct LibraryConnection;
}
namespace melvo::covers {
class CoverWorkerHandle;
}
namespace melvo::thumbnails {
class ThumbnailWorkerHandle;
}
namespace melvo::audio::backend {
class EngineHandle;
}
namespace melvo::mpris {
class MprisHandle;
}
namespace melvo::platform::tray {
class TrayWindow;
class HostWatch;
}  // namespace melvo::platform::tray
namespace melvo::hotkeys {
struct HotkeyService;
}
namespace melvo::audio::cue {
struct CueSlot;
}
namespace melvo::catalog {
class CatalogView;
class CatalogHost;
}  // namespace melvo::catalog
namespace melvo::collections {
class QueueWriter;
}
namespace melvo::playlists {
class Queue;
class WaitingWrites;
}  // namespace melvo::playlists
namespace melvo::playback {
struct PlaybackState;
class PlayerWindow;
class CollectionLookups;
class Controller;
}  // namespace melvo::playback

namespace melvo::app {

class MainWindow;
class NowPlayingState;
class SettingsState;
class PanelState;
struct SecondaryWindows;

// Everything start-up creates and the handlers and event pumps share. All of
// it lives on the UI thread. Start-up fills the members step by step; a
// member that could not be created stays empty and the code that needs it
// skips its work. Shutdown releases the members in its own fixed order.
struct ShellContext {
  // The main window outlives every other member.
  MainWindow* window = nullptr;

  // The preferences in force. Handlers that save replace them only after a
  // successful write.
  std::shared_ptr<settings::Preferences> prefs;

  // The UI thread's library connection; null when the library could not be
  // opened.
  std::shared_ptr<library::LibraryConnection> library;

  // The catalog (it owns the query worker, which is missing without a
  // library; the view itself always exists) and the adapter that mirrors
  // its browsing state into the window.
  std::shared_ptr<catalog::CatalogHost> catalog_host;
  std::shared_ptr<catalog::CatalogView> catalog;

  // Writes the queue of a started collection off the UI thread; null
  // without a library (or when its thread could not start: the queue is
  // then written on the UI thread).
  std::shared_ptr<collections::QueueWriter> queue_writer;

  std::shared_ptr<covers::CoverWorkerHandle> cover_worker;
  std::shared_ptr<thumbnails::ThumbnailWorkerHandle> thumbnail_worker;

  // The indexer's command sender (empty without an indexer) and its event
  // receiver, which the event pumps take over when they are installed.
  std::optional<sources::CommandSender> indexer_commands;
  std::optional<sources::EventReceiver> indexer_events;

  // Paths given on the command line, as given.
  std::vector<std::string> command_line_paths;
  // Tries again, while another process holds the library, the paths given
  // at start that it could not take yet; null when none wait.
  std::shared_ptr<QTimer> start_paths_retry;

  // The play queue's owner (panel_state.h makes it on first use, once the
  // library is open); every write of the queue goes through it.
  std::shared_ptr<playlists::Queue> queue;
  // The window connection's writes that another program's hold on the
  // library may keep waiting (panel_state.h makes it on first use): the
  // queue's, the playlists', the song lists' and the player's own, in one
  // line so they are made in the order given. Its writes hold nothing of
  // the handlers or pumps, which go before it.
  std::shared_ptr<playlists::WaitingWrites> writes;
  std::shared_ptr<playback::PlaybackState> playback;
  // The queue panel's, playlist editor's and queue view's state, which the
  // window only receives (panel_state.h makes it on first use).
  std::shared_ptr<PanelState> panel;
  // The song on hand and the transport, which the window only receives
  // (now_playing_state.h makes it on first use).
  std::shared_ptr<NowPlayingState> now_playing;
  // The settings and look values the program acts on, which the settings
  // adapter feeds and the window only receives (settings_state.h makes it
  // on first use).
  std::shared_ptr<SettingsState> settings_state;
  std::shared_ptr<playback::PlayerWindow> player_window;
  std::shared_ptr<playback::CollectionLookups> lookups;

  // The audio engine (created in the middle of start-up; start-up fails
  // without it) and the controller over it.
  std::shared_ptr<audio::backend::EngineHandle> engine;
  std::shared_ptr<playback::Controller> controller;

  // The MPRIS service; null when there is no session bus or the name is
  // taken.
  std::shared_ptr<mpris::MprisHandle> mpris;

  // The global shortcut service: its commands come from the settings
  // handlers, its events are drained by the event pump. Null when no back
  // end started.
  std::shared_ptr<hotkeys::HotkeyService> hotkeys;
  // Told once when that service has ended, so a settings change that waits
  // for its answer is dropped; set by the settings handlers.
  std::function<void()> hotkeys_closed;
  // A shortcut field waits for a chord: the global shortcuts act on
  // nothing meanwhile, so a chord they hold is captured rather than run.
  bool global_shortcuts_held = false;

  // The tray icon; null when the desktop has no tray host. With it,
  // closing the main window only hides the window.
  std::shared_ptr<platform::tray::TrayWindow> tray;
  // Follows the tray host, making and dropping `tray` as it comes and goes.
  std::shared_ptr<platform::tray::HostWatch> tray_host;

  // The compact player, focus-mode and playback notice windows; made
  // right after the main window, released right after it.
  std::shared_ptr<SecondaryWindows> secondary_windows;

  // The start volume (0..1) that start-up sends to the engine.
  float start_volume = 0.8f;

  // The chime that plays now, if any: the start-up sound and the preview
  // action share it, so a new chime stops the one before.
  std::shared_ptr<audio::cue::CueSlot> startup_sound;

  // A downloaded update the updater left for the hand-over after the event
  // loop; empty at start.
  std::shared_ptr<std::optional<PendingUpdateLaunch>> pending_update =
      std::make_shared<std::optional<PendingUpdateLaunch>>();
};

}  // namespace melvo::app
