#pragma once

#include "app/main_window/now_playing.h"
#include "app/shell/published_state.h"

namespace melvo::app {

class MainWindow;
struct ShellContext;

// The song on hand and the transport (title, artist, status, position,
// duration, shuffle, repeat, volume, cover, whether the window is on
// screen). This object is their one owner: the engine and track-end
// phases, start-up, the visual work and the player's window adapter change
// them here, the window only receives them, each member written when it
// differs from what the window was last given, and nothing the window does
// to one of them comes back. The tray, the desktop's media controls, the
// notices and the secondary windows read them here. What the user moves
// (a seek drag) stays the window's and is read from it.
// How the now-playing members reach the window (now_playing_state.cpp).
struct NowPlayingMembers {
  static void give(MainWindow& window, const NowPlaying& state, NowPlaying& given);
};

class NowPlayingState : public PublishedState<NowPlaying, NowPlayingMembers> {
 public:
  using PublishedState::PublishedState;
};

// The context's now-playing state, made on first use once the window
// exists; null without a window.
NowPlayingState* now_playing_state(ShellContext& ctx);

// Changes the context's now-playing state; nothing without a window.
template <typename F>
void change_now_playing(ShellContext& ctx, F&& edit) {
  if (NowPlayingState* now = now_playing_state(ctx)) now->change(static_cast<F&&>(edit));
}

// What the readers show: the now-playing state with the queue's transport
// flags from the panel state. Zero values without a window.
ShownPlayer shown_player(ShellContext& ctx);

}  // namespace melvo::app
