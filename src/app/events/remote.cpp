#include <QQuickWindow>

#include "app/events/pump_state.h"
#include "app/main_window/main_window.h"
#include "app/playback/controller.h"
#include "app/shell/context.h"
#include "platform/linux/mpris/remote.h"
#include "platform/linux/mpris/service.h"

// Desktop media controls: their requests run through the playback
// controller as the player bar's do, and the desktop is shown what the
// main window shows.
namespace melvo::events {
namespace {

class WindowRemote final : public mpris::RemoteTarget {
 public:
  WindowRemote(app::MainWindow& window, playback::Controller& controller) : w_(window), c_(controller) {}

  bool is_playing() const override { return read_bool(w_, "playing"); }
  double position_seconds() const override { return read_real(w_, "position_seconds"); }
  bool shuffle_enabled() const override { return read_bool(w_, "shuffle"); }
  QString repeat_status() const override { return w_.get("repeat_status").toString(); }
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
  void quit() override { w_.raise("quit_application"); }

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
  if (!p.ctx.mpris) return;
  app::MainWindow* w = p.window();
  if (w == nullptr) return;
  mpris::PlaybackView view;
  view.title = w->get("now_playing_title").toString();
  view.artist = w->get("now_playing_artist").toString();
  view.playing = read_bool(*w, "playing");
  view.paused = p.ctx.playback && p.ctx.playback->paused;
  view.repeat_status = w->get("repeat_status").toString();
  if (p.state.art_url) view.art_url = QString::fromStdString(*p.state.art_url);
  view.position_seconds = p.ctx.playback ? p.ctx.playback->position.seconds() : 0.0;
  view.duration_seconds = static_cast<float>(read_real(*w, "duration_seconds"));
  view.volume = read_real(*w, "volume");
  view.can_go_next = read_bool(*w, "can_go_next");
  view.can_go_previous = read_bool(*w, "can_go_previous");
  view.has_duration = read_bool(*w, "seekable");
  view.shuffle = read_bool(*w, "shuffle");
  // A damaged shared state keeps its last value; readers fall back on theirs.
  (void)p.ctx.mpris->publish(mpris::player_state_from(view));
}

// No compact player window exists yet: the last copied values are kept so
// that a window added later is written only on change.
void run_compact_sync(Pumps& p) {
  app::MainWindow* w = p.window();
  if (w == nullptr) return;
  const std::string title = read_text(*w, "now_playing_title");
  if (title != p.state.compact_title) p.state.compact_title = title;
  p.state.compact_playing = read_bool(*w, "playing");
}

void run_shortcut_events(Pumps& p) {
  if (p.shortcut_drain) p.shortcut_drain(p.window());
}

}  // namespace melvo::events
