#include "app/shell/now_playing_state.h"

#include "app/main_window/main_window.h"
#include "app/playback/repeat_label.h"
#include "app/shell/context.h"
#include "app/shell/panel_state.h"

namespace melvo::app {
void NowPlayingMembers::give(MainWindow& window, const NowPlaying& s, NowPlaying& given) {
#define MELVO_GIVE(name, type, initial) MELVO_GIVE_MEMBER(window, s, given, name, mw::name, as_is);
  MELVO_NOW_PLAYING_MEMBERS(MELVO_GIVE)
#undef MELVO_GIVE
  MELVO_GIVE_MEMBER(window, s, given, repeat_mode, mw::repeat_status, playback::repeat_label);
}

NowPlayingState* now_playing_state(ShellContext& ctx) {
  if (!ctx.now_playing && ctx.window != nullptr) ctx.now_playing = std::make_shared<NowPlayingState>(*ctx.window);
  return ctx.now_playing.get();
}

ShownPlayer shown_player(ShellContext& ctx) {
  ShownPlayer shown;
  if (const NowPlayingState* now = now_playing_state(ctx)) static_cast<NowPlaying&>(shown) = now->state();
  if (const PanelState* panel = panel_state(ctx)) {
    shown.track_loaded = panel->state().track_loaded;
    shown.can_go_next = panel->state().can_go_next;
  }
  return shown;
}

}  // namespace melvo::app
