#include <QQuickWindow>

#include "app/events/pump_state.h"
#include "app/main_window/main_window.h"
#include "app/playback/controller.h"
#include "app/shell/context.h"
#include "app/shell/now_playing_state.h"
#include "app/windows/compact_window.h"
#include "app/windows/notice_window.h"
#include "app/windows/secondary_windows.h"
#include "platform/linux/mpris/remote.h"
#include "platform/linux/mpris/service.h"

// Desktop media controls: their requests run through the playback
// controller as the player bar's do, and the desktop is shown what the
// main window shows.
namespace melvo::events {
namespace {

// The desktop reads the playback state the controller keeps, never the
// window's copy of it.
class WindowRemote final : public mpris::RemoteTarget {
 public:
  WindowRemote(app::MainWindow& window, playback::Controller& controller) : w_(window), c_(controller) {}

  bool is_playing() const override { return c_.state().playing; }
  double position_seconds() const override { return c_.state().position.seconds(); }
  bool shuffle_enabled() const override { return c_.state().shuffle; }
  RepeatMode repeat_mode() const override { return c_.state().repeat_mode; }
  void play_pause() override { c_.toggle_play_pause(false); }
  void stop() override { c_.stop(); }
  void next() override { c_.play_next(false); }
  void previous() override { c_.previous(); }
  void seek(float seconds) override { c_.seek(seconds); }
  // Kept like a change on the window's volume control: set, then saved, so
  // the next start opens at the volume the desktop chose.
  void set_volume(float volume) override {
    c_.set_volume(volume);
    c_.commit_volume();
  }
  void toggle_shuffle() override { c_.toggle_shuffle(); }
  void toggle_repeat() override { c_.toggle_repeat(); }
  void raise() override {
    QQuickWindow* win = w_.window();
    if (win == nullptr) return;
    if (win->visibility() == QWindow::Minimized) win->showNormal();
    win->show();
    win->raise();
    win->requestActivate();
  }
  // Saves the resume point and ends the application, as the window's own
  // quit does.
  void quit() override { w_.raise(mw::quit_application); }

 private:
  app::MainWindow& w_;
  playback::Controller& c_;
};

}  // namespace

void run_remote_requests(Pumps& p) {
  if (!p.ctx.mpris) return;
  app::MainWindow* w = p.window();
  if (w == nullptr || !p.ctx.controller) {
    mpris::carry_out_waiting(*p.ctx.mpris, nullptr);
    return;
  }
  WindowRemote target(*w, *p.ctx.controller);
  mpris::carry_out_waiting(*p.ctx.mpris, &target);
}

void run_state_publication(Pumps& p) {
  if (!p.ctx.mpris || p.window() == nullptr) return;
  const app::ShownPlayer shown = app::shown_player(p.ctx);
  mpris::PlaybackView view;
  view.title = shown.now_playing_title;
  view.artist = shown.now_playing_artist;
  if (const auto& playback = p.ctx.playback) {
    view.playing = playback->playing;
    view.paused = playback->paused;
    view.repeat = playback->repeat_mode;
    // While a track plays the output still holds what was handed to it
    // last: the desktop is told what was heard. Paused or stopped, that is
    // where it rests.
    const audio::Duration heard =
        playback->playing ? audio::saturating_sub(playback->position, playback->unheard) : playback->position;
    view.position_seconds = heard.seconds();
    view.shuffle = playback->shuffle;
  }
  if (p.state.art_url) view.art_url = QString::fromStdString(*p.state.art_url);
  view.duration_seconds = static_cast<float>(shown.duration_seconds);
  view.volume = shown.volume;
  view.can_go_next = shown.can_go_next;
  view.can_go_previous = shown.can_go_previous;
  view.has_duration = shown.seekable;
  // A damaged shared state keeps its last value; readers fall back on theirs.
  (void)p.ctx.mpris->publish(mpris::player_state_from(view));
}

// The compact player follows the song at the pump's pace rather than the
// 500 ms sync's: its title and playing state when they change, the rest on
// every tick; the notice its playing state. The last values are kept
// without a window too, so a window made later is written only on change.
void run_compact_sync(Pumps& p) {
  if (p.window() == nullptr) return;
  const app::ShownPlayer shown = app::shown_player(p.ctx);
  const std::string title_text = shown.now_playing_title.toStdString();
  app::CompactWindow* compact = p.ctx.secondary_windows ? p.ctx.secondary_windows->compact.get() : nullptr;
  if (compact != nullptr) {
    app::CompactWindow::NowPlaying state;
    if (title_text != p.state.compact_title) state.title = shown.now_playing_title;
    if (shown.playing != p.state.compact_playing) state.playing = shown.playing;
    state.artist = shown.now_playing_artist;
    state.has_track = shown.track_loaded;
    state.can_go_previous = shown.can_go_previous;
    state.can_go_next = shown.can_go_next;
    compact->mirror(state);
  }
  // The notice's play/pause button shows the state it would change.
  app::NoticeWindow* notice = p.ctx.secondary_windows ? p.ctx.secondary_windows->notice.get() : nullptr;
  if (notice != nullptr && shown.playing != p.state.compact_playing) notice->follow_playing(shown.playing);
  if (title_text != p.state.compact_title) p.state.compact_title = title_text;
  p.state.compact_playing = shown.playing;
}

void run_shortcut_events(Pumps& p) {
  if (p.shortcut_drain) p.shortcut_drain(p.window());
}

}  // namespace melvo::events
