#include "app/shell/now_playing_state.h"

#include "app/main_window/main_window.h"
#include "app/playback/repeat_label.h"
#include "app/shell/context.h"
#include "app/shell/panel_state.h"

namespace melvo::app {
namespace {

template <typename T>
const T& to_window(const T& value) {
  return value;
}
QVariant to_window(const QImage& image) { return QVariant::fromValue(image); }

}  // namespace

void NowPlayingState::publish() {
  if (window_.window() == nullptr) return;
  const NowPlaying& s = state_;
  NowPlaying& g = given_;
#define MELVO_GIVE(name, type, initial)       \
  if (!(s.name == g.name)) {                  \
    window_.set(mw::name, to_window(s.name)); \
    g.name = s.name;                          \
  }
  MELVO_NOW_PLAYING_MEMBERS(MELVO_GIVE)
#undef MELVO_GIVE
  if (s.repeat_mode != g.repeat_mode) {
    window_.set(mw::repeat_status, playback::repeat_label(s.repeat_mode));
    g.repeat_mode = s.repeat_mode;
  }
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
