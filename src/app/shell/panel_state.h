#pragma once

#include "app/playlists/window.h"

namespace melvo::app {

class MainWindow;
struct ShellContext;

// The queue side panel, the transport flags the queue decides (a track to
// play, a next one, the queue's length and head line), the open playlist's
// editor and cover, the folder selection's counts, and the queue view's
// and playlist picker's globals. This object is their one owner: the queue
// and playlist handlers, the event pump and start-up change them here, and
// the window only receives them, each member written when it differs from
// what the window was last given. Nothing the window does to one of them
// comes back. What the user changes through the window (the selected queue
// row, the cover request, the queue view's filter, page, open state and
// notice) is taken from the window before a change.
//
// The browsing members of the state (view, collection, search, scroll,
// open playlist) belong to the catalog; this object never writes them.
class PanelState {
 public:
  explicit PanelState(MainWindow& window) : window_(window) {}
  PanelState(const PanelState&) = delete;
  PanelState& operator=(const PanelState&) = delete;

  playlists::WindowState& state() { return state_; }
  const playlists::WindowState& state() const { return state_; }

  // Copies the user's input from the window into the state.
  void take_input();
  // Writes every owned member that differs from what the window holds.
  void publish();
  // Changes the state and hands the window what changed.
  template <typename F>
  void change(F&& edit) {
    edit(state_);
    publish();
  }

 private:
  MainWindow& window_;
  playlists::WindowState state_;
  // What the window was last given of each member (or, for the user's
  // input, what it last reported); it starts at the window's declared
  // values, which are the state's defaults.
  playlists::WindowState given_;
};

// The context's panel state, made on first use once the window exists;
// null without a window.
PanelState* panel_state(ShellContext& ctx);

}  // namespace melvo::app
