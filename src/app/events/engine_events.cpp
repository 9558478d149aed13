#include <algorithm>
#include <memory>
#include <utility>
#include <variant>

#include <QPointer>
#include <QQmlProperty>

#include "app/catalog/view.h"
#include "app/event_log.h"
#include "app/events/engine_events.h"
#include "app/events/pump_state.h"
#include "app/library/resume_point.h"
#include "app/main_window/main_window.h"
#include "app/playback/controller.h"
#include "app/playlists/collections.h"
#include "app/playlists/queue_handlers.h"
#include "app/playlists/queue_writer.h"
#include "app/playlists/store.h"
#include "app/shell/context.h"
#include "app/shell/now_playing_state.h"
#include "app/shell/panel_state.h"
#include "app/shell/settings_state.h"
#include "library/database.h"
#include "library/paths.h"
#include "library/search.h"
#include "library/track_records.h"
#include "locale/format.h"
#include "platform/linux/mpris/service.h"

// The audio engine's reports during normal playback, turned into playback
// state, window properties, notices and library writes.
namespace melvo::events {
namespace {

namespace engine = audio::backend;
using audio::Duration;
using playback::PlaybackState;
using playback::TrackRequest;
using Kind = catalog::PlaybackCollection::Kind;

constexpr auto kPositionRefresh = std::chrono::milliseconds(500);

// The pop-up after a pause or resume is shown only for the toggle that
// asked for it, on the track it was asked for, with no start under way.
bool toggle_confirmed(PlaybackState& state, bool resume) {
  auto toggle = std::exchange(state.pending_toggle, std::nullopt);
  return toggle && toggle->announce && toggle->resume == resume && same_path(toggle->toggle_path, state.current_path) &&
         !state.pending_request;
}

// A pause or resume the engine confirmed; a pause keeps the resume point.
void on_toggled(Pumps& p, app::MainWindow& w, bool resumed) {
  PlaybackState& state = *p.ctx.playback;
  const bool announce = toggle_confirmed(state, resumed);
  state.playing = resumed;
  state.paused = !resumed;
  app::change_now_playing(p.ctx, [resumed](app::NowPlaying& s) {
    s.playing = resumed;
    s.playback_status = resumed ? playback::PlaybackStatus::Playing : playback::PlaybackStatus::Paused;
  });
  show_notice(w, resumed ? "Reproducción local activa" : "Reproducción en pausa");
  if (!resumed) p.ctx.controller->save_resume_point();
  if (announce) w.raise(mw::notify_pause_state);
}

void show_position(app::NowPlaying& s, Duration position, bool move_seek_bar) {
  const double seconds = position.seconds();
  s.position_seconds = seconds;
  if (move_seek_bar) s.seek_value = seconds;
  s.position_text = QString::fromStdString(playback::time_text(position.secs));
}

void on_stopped(Pumps& p, app::MainWindow& w, Duration position) {
  PlaybackState& state = *p.ctx.playback;
  state.pending_toggle.reset();
  state.stop_pending = false;
  state.pause_on_start = false;
  state.position = position;
  state.playing = false;
  state.paused = false;
  state.resume_position = position;
  const bool saved = p.ctx.controller->save_resume_point();
  w.set(mw::seek_dragging, false);
  app::change_now_playing(p.ctx, [&](app::NowPlaying& s) {
    s.playing = false;
    show_position(s, position, true);
    s.awaiting_engine = false;
    s.seekable = state.duration.has_value();
    s.playback_status = playback::PlaybackStatus::Stopped;
  });
  if (saved && app::active_settings(p.ctx).remember_track) show_notice(w, "Punto de reproducción guardado");
}

// With mixing on, the next track is started while this one still has the
// fade length left, once per track and never in its first half.
bool advance_early(Pumps& p) {
  PlaybackState& state = *p.ctx.playback;
  const app::ActiveSettings settings = app::active_settings(p.ctx);
  const int mix_seconds = settings.mix_seconds;
  const Duration fade{static_cast<std::uint64_t>(std::clamp(mix_seconds, 0, playback::kMaxMixSeconds)), 0};
  if (!settings.advance_after_track || !settings.mix_tracks || mix_seconds <= 0) return false;
  if (!state.playing || state.pending_toggle || state.stop_pending || state.advance_started || !state.duration) {
    return false;
  }
  if (state.position < audio::half(*state.duration)) return false;
  if (audio::saturating_sub(*state.duration, state.position) > fade) return false;
  state.advance_started = true;
  return p.ctx.controller->play_next(true);
}

void on_position(Pumps& p, app::MainWindow& w, Duration position, Duration unheard, bool seeked) {
  PlaybackState& state = *p.ctx.playback;
  // It belongs to the track being replaced.
  if (state.pending_request) return;
  state.position = position;
  state.unheard = unheard;
  if (seeked && p.ctx.mpris) {
    p.ctx.mpris->announce_seeked(static_cast<std::int64_t>(std::min<double>(position.seconds() * 1e6, 9.2e18)));
  }
  if (advance_early(p)) return;
  const auto now = Clock::now();
  // Only a playing track's reports come on a clock; a paused one reports
  // once where it rests, and nothing later would show it.
  if (!seeked && state.playing && now - p.state.last_position_update < kPositionRefresh) return;
  p.state.last_position_update = now;
  const bool move_seek_bar = !w.get(mw::seek_dragging);
  app::change_now_playing(p.ctx, [&](app::NowPlaying& s) { show_position(s, position, move_seek_bar); });
}

// The song that plays now is from no playlist.
void no_playing_playlist(Pumps& p) {
  if (app::PanelState* panel = app::panel_state(p.ctx)) {
    panel->change([](playlists::WindowState& s) { s.playing_playlist_id = -1; });
  }
}

// The queue becomes the rest of the collection, in collection order. The
// UI thread only marks the queue pending: submit_pending_queue hands it to
// the queue writer, or without one to the window connection's line. False
// (and the queue as it was) when anything fails or the track was not part
// of the collection when its start was asked for; one that left it since
// (its heart clicked as it started) still has its rest queued.
bool replace_queue(Pumps& p, app::MainWindow& w, const TrackRequest& request) {
  const catalog::PlaybackCollection& collection = *request.collection;
  const std::string& path = request.path;
  library::Database* db = p.db();
  if (db == nullptr || !library::valid_utf8(path) || !request.in_collection.value_or(false)) return false;
  PlaybackState& state = *p.ctx.playback;
  auto found = collections::membership(*db, collection, path);
  if (!found) return false;
  playback::PendingQueue pending;
  pending.collection = collection;
  pending.path = path;
  pending.has_rest = found->has_rest;
  if (state.queue_pending) {
    // The queue is still the one before the superseded start.
    pending.before_from_collection = state.queue_pending->before_from_collection;
    pending.before_collection = state.queue_pending->before_collection;
    pending.before_anchor = state.queue_pending->before_anchor;
    pending.before_playlist_id = state.queue_pending->before_playlist_id;
  } else {
    pending.before_from_collection = state.queue_from_collection;
    pending.before_collection = state.collection;
    pending.before_anchor = state.collection_anchor;
    if (const app::PanelState* panel = app::panel_state(p.ctx)) {
      pending.before_playlist_id = panel->state().playing_playlist_id;
    }
  }
  state.queue_pending = std::move(pending);

  state.queue_from_collection = true;
  w.set_value(mw::queue_state::filter_text, QString());
  state.collection = {};
  state.collection_anchor.reset();
  if (app::PanelState* panel = app::panel_state(p.ctx)) {
    panel->change([](playlists::WindowState& s) {
      s.playing_playlist_id = -1;
      s.queue_window_start = 0;
    });
  }
  w.set(mw::queue_scroll, 0.0);
  return true;
}

// The answer of the queue's pending write: the queue is in (or stayed as
// it was), and a Next that waited for it runs.
void apply_queue_result(Pumps& p, const collections::QueueWriteResult& result);

// Hands the pending queue to the writer, once the UI thread's own writes
// for this start are done: they would otherwise wait for the writer's
// transaction. A start that did not replace the queue asks again for the
// queue it interrupted. Without the writer the window connection's line
// writes it, after this start's own writes, and its answer is taken as
// the writer's.
void submit_pending_queue(Pumps& p) {
  PlaybackState& state = *p.ctx.playback;
  if (!state.queue_pending) return;
  playback::PendingQueue& pending = *state.queue_pending;
  if (p.ctx.queue_writer) {
    pending.generation = p.ctx.queue_writer->submit(pending.collection, pending.path);
    return;
  }
  const std::uint64_t generation = ++p.state.queue_generation;
  pending.generation = generation;
  write_in_line(
      p,
      [queue = app::queue_owner(p.ctx), collection = pending.collection, path = pending.path](library::Database&) {
        return queue->replace_with_rest(collection, path);
      },
      [generation](Pumps& pumps, Result<bool> replaced) {
        apply_queue_result(pumps, {.generation = generation, .replaced = replaced && *replaced});
      });
}

void record_collection(Pumps& p, app::MainWindow& w, const TrackRequest& request, bool& replace_failed) {
  PlaybackState& state = *p.ctx.playback;
  library::Database* db = p.db();
  if (state.queue_pending) state.queue_pending->later_start = true;
  if (!request.collection) {
    // A queued song does not play from the remembered playlist, even while
    // that playlist goes on once the queue is empty: the player bar's
    // "Desde: " line is for the song that plays now.
    if (request.from_queue) no_playing_playlist(p);
    if (request.from_queue && db != nullptr) {
      leave_queue(p, request.path);
    } else if (!request.from_queue && !request.automatic && !request.from_history && !state.resume_position) {
      state.queue_from_collection = false;
      state.collection = {};
      state.collection_anchor.reset();
      no_playing_playlist(p);
    }
    return;
  }
  const catalog::PlaybackCollection& collection = *request.collection;
  if (!playback::queues_rest(collection.kind)) {
    state.queue_from_collection = false;
    state.collection = playback::clone_collection(collection);
    state.collection_anchor = request.path;
    const bool playlist = collection.kind == Kind::Playlist;
    std::string name;
    if (playlist && db != nullptr) {
      if (auto found = playlists::playlist_name(*db, collection.playlist_id)) name = *found;
    }
    if (app::PanelState* panel = app::panel_state(p.ctx)) {
      panel->change([&](playlists::WindowState& s) {
        s.playing_playlist_id = playlist ? static_cast<int>(collection.playlist_id) : -1;
        s.playing_playlist_name = std::move(name);
      });
    }
    return;
  }
  if (!replace_queue(p, w, request)) replace_failed = true;
}

// Brings the song list up to date when it may show what is playing.
void refresh_song_list(Pumps& p) {
  catalog::CatalogView* view = p.ctx.catalog.get();
  if (view == nullptr) return;
  const catalog::BrowseState& browse = view->state();
  if (browse.catalog_busy || browse.current_view != catalog::ViewKey::Songs) return;
  const PlaybackState& state = *p.ctx.playback;
  const bool open_playlist_plays = state.collection_anchor && state.collection.kind == Kind::Playlist &&
                                   state.collection.playlist_id == browse.open_playlist_id;
  if (browse.catalog_filter_kind == catalog::FilterKind::Playlist && !open_playlist_plays) return;
  view->refresh_view(static_cast<std::uint64_t>(std::max(browse.catalog_page_start, 0)));
  view->host().catalog_changed();
}

// Moves the track to the top of the recently played list, kept so that a
// failure later in the track can take it back; the lists that show it
// follow once it is written.
void record_recent(Pumps& p, const std::string& path) {
  if (p.db() == nullptr || !library::valid_utf8(path)) {
    p.state.recent_play->reset();
    return;
  }
  write_in_line(
      p,
      [kept = p.state.recent_play, path](library::Database& db) -> Result<bool> {
        kept->reset();
        auto played = library::record_recent_play(db, path);
        if (!played) return played.status();
        if (!*played) return false;
        kept->emplace(path, **played);
        return true;
      },
      [](Pumps& pumps, Result<bool> changed) {
        if (changed && *changed) refresh_recent_views(pumps);
      });
}

// The queue after a song left it once the song change was shown: its head
// line, the side panel and the transport follow.
void show_queue_left(Pumps& p) {
  app::MainWindow* w = p.window();
  if (w == nullptr || !p.ctx.playback) return;
  refresh_queue_summary(p);
  rebuild_queue_panel(p, *w, queue_panel_start(p));
  if (app::PanelState* panel = app::panel_state(p.ctx)) {
    panel->change(
        [next = playback::next_available(*p.ctx.playback)](playlists::WindowState& s) { s.can_go_next = next; });
  }
}

}  // namespace

void write_in_line(Pumps& p, PlayerWrite write, PlayerTold tell) {
  // The pumps' own object, gone with them.
  QPointer<QObject> alive(p.wake_target.get());
  app::window_writes(p.ctx)->run<bool>(
      std::move(write), [&p, alive, tell = std::move(tell)](Result<bool> answer, playlists::WriteEnd end) {
        if (alive.isNull()) return;
        if (!answer) playlists::log_write_failure(p.db(), end);
        if (tell) tell(p, std::move(answer));
      });
}

void leave_queue(Pumps& p, const std::string& path) {
  std::vector<playback::LeavingSong>& leaving = p.ctx.playback->leaving_queue;
  auto entry = std::find_if(leaving.begin(), leaving.end(),
                            [&path](const playback::LeavingSong& song) { return library::same_path(song.path, path); });
  if (entry == leaving.end()) {
    leaving.push_back({path});
  } else {
    entry->waiting = true;
  }
  // Told while it is given, the song change that gave it shows the queue.
  auto giving = std::make_shared<bool>(true);
  write_in_line(
      p, [queue = app::queue_owner(p.ctx), path](library::Database&) { return queue->remove_path(path); },
      [path, giving](Pumps& pumps, Result<bool> removed) {
        if (!pumps.ctx.playback) return;
        std::vector<playback::LeavingSong>& songs = pumps.ctx.playback->leaving_queue;
        auto song = std::find_if(songs.begin(), songs.end(), [&path](const playback::LeavingSong& s) {
          return s.waiting && library::same_path(s.path, path);
        });
        if (song == songs.end()) return;
        if (!removed) {
          song->waiting = false;
          return;
        }
        songs.erase(song);
        if (*removed && !*giving) show_queue_left(pumps);
      });
  *giving = false;
}

library::TrackLabels show_labels(Pumps& p, app::MainWindow&, const std::string& path) {
  QString title = QString::fromStdString(file_label(path));
  QString artist;
  if (library::Database* db = p.db(); db != nullptr && library::valid_utf8(path)) {
    if (auto labels = library::track_labels(*db, path); labels && *labels) {
      title = QString::fromStdString((*labels)->title);
      artist = QString::fromStdString((*labels)->artist);
    }
  }
  app::change_now_playing(p.ctx, [&](app::NowPlaying& s) {
    s.now_playing_title = title;
    s.now_playing_artist = artist;
  });
  return library::TrackLabels{title.toStdString(), artist.toStdString()};
}

namespace {

void on_track_started(Pumps& p, app::MainWindow& w, const engine::TrackStarted& started) {
  PlaybackState& state = *p.ctx.playback;
  library::Database* db = p.db();
  const std::string& path = started.path;

  // The writer steps aside while this start writes the library; the queue
  // it was writing is asked for again below.
  if (state.queue_pending && p.ctx.queue_writer) p.ctx.queue_writer->interrupt();
  reset_visuals_for(p, w, path);
  if (db != nullptr && library::valid_utf8(path)) {
    write_in_line(p, [path](library::Database& connection) {
      return playlists::made(library::forget_track_issue(connection, path));
    });
  }
  p.state.cover_requested = false;
  p.state.cover_square_requested = false;
  app::change_now_playing(p.ctx, app::forget_cover);

  const std::optional<TrackRequest> request = std::exchange(state.pending_request, std::nullopt);
  state.pending_toggle.reset();
  state.started_request = request;

  if (!state.current_path) {
    state.current_path = path;
  } else if (!same_path(state.current_path, path)) {
    if (!(request && request->from_history) && !state.current_failed) {
      state.history.push_back(*state.current_path);
      while (state.history.size() > playback::kHistoryLimit) state.history.pop_front();
    }
    state.current_path = path;
  }
  state.current_failed = false;
  state.failed_path.reset();

  // Removals given up while another program held the library are given
  // again.
  for (const playback::LeavingSong& song : std::vector(state.leaving_queue)) {
    if (!song.waiting) leave_queue(p, song.path);
  }
  bool replace_failed = false;
  if (request) record_collection(p, w, *request, replace_failed);
  state.has_next_in_collection = db != nullptr && p.ctx.controller->next_in_collection().has_value();
  refresh_song_list(p);

  std::optional<TrackRequest> queued = std::exchange(state.queued_request, std::nullopt);
  state.position = {};
  state.advance_started = false;
  state.resume_position.reset();
  state.playing = true;
  state.paused = false;
  state.duration = started.duration;
  const bool can_go_next = playback::next_available(state);
  const bool can_go_previous = !state.history.empty();

  record_recent(p, path);
  library::TrackLabels shown = show_labels(p, w, path);
  state.current_title = std::move(shown.title);
  state.current_artist = std::move(shown.artist);
  refresh_queue_summary(p);
  rebuild_queue_panel(p, w, queue_panel_start(p));

  app::change_now_playing(p.ctx, [&](app::NowPlaying& s) {
    s.playback_status = playback::PlaybackStatus::Playing;
    s.awaiting_engine = false;
    s.playing = true;
    s.can_go_previous = can_go_previous;
  });
  if (app::PanelState* panel = app::panel_state(p.ctx)) {
    panel->change([can_go_next](playlists::WindowState& s) { s.can_go_next = can_go_next; });
  }
  p.state.last_position_update = Clock::now() - kPositionRefresh;
  w.set(mw::seek_dragging, false);
  app::change_now_playing(p.ctx, [&](app::NowPlaying& s) {
    s.seekable = started.duration.has_value();
    s.position_seconds = 0.0;
    s.seek_value = 0.0;
    s.position_text = QStringLiteral("00:00");
    s.duration_seconds = started.duration ? started.duration->seconds() : 0.0;
    s.duration_text = started.duration ? QString::fromStdString(playback::time_text(started.duration->secs))
                                       : QStringLiteral("--:--");
  });

  w.raise(mw::notify_track, request ? request->automatic : false);
  if (app::active_settings(p.ctx).notify_track_changes) show_notice(w, "Reproducción local activa");
  if (replace_failed) show_notice(w, "Empezó la canción, pero no se pudo reemplazar la cola");
  // Last, so that an answer told at once is shown over this start's own.
  submit_pending_queue(p);
  if (queued) {
    p.ctx.controller->start_track(std::move(*queued));
  } else if (std::exchange(state.pause_on_start, false)) {
    // Pause was pressed while this start was on its way.
    p.ctx.controller->toggle_play_pause(false);
  }
}

}  // namespace

void refresh_recent_views(Pumps& p) {
  if (!p.ctx.catalog) return;
  const catalog::ViewKey::Key view = p.ctx.catalog->state().current_view;
  if (view == catalog::ViewKey::Home || view == catalog::ViewKey::Recent) {
    p.ctx.catalog->refresh_view(0);
    p.ctx.catalog->host().catalog_changed();
  }
}

void refresh_queue_summary(Pumps& p) {
  const PlaybackState& state = *p.ctx.playback;
  const playlists::Queue& queue = app::queue_of(p.ctx);
  app::PanelState* panel = app::panel_state(p.ctx);
  if (panel == nullptr) return;
  panel->change([&](playlists::WindowState& s) {
    s.playback_source = locale::tr_q(queue_view::playback_source_text(queue.head())).toStdString();
    s.track_loaded = state.current_path.has_value() || queue.length() > 0;
  });
}

int queue_panel_start(Pumps& p) {
  const app::PanelState* panel = app::panel_state(p.ctx);
  return panel != nullptr ? std::max(panel->state().queue_window_start, 0) : 0;
}

void handle_engine_event(Pumps& p, app::MainWindow& w, engine::EngineEvent event) {
  std::visit(
      [&](auto&& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, engine::TrackStarted>) {
          on_track_started(p, w, e);
        } else if constexpr (std::is_same_v<E, engine::Paused>) {
          on_toggled(p, w, false);
        } else if constexpr (std::is_same_v<E, engine::Resumed>) {
          on_toggled(p, w, true);
        } else if constexpr (std::is_same_v<E, engine::Stopped>) {
          on_stopped(p, w, e.position);
        } else if constexpr (std::is_same_v<E, engine::Position>) {
          on_position(p, w, e.position, e.unheard, false);
        } else if constexpr (std::is_same_v<E, engine::Seeked>) {
          on_position(p, w, e.position, {}, true);
        } else if constexpr (std::is_same_v<E, engine::SeekIgnored>) {
          app::change_now_playing(p.ctx, [](app::NowPlaying& s) { s.seekable = false; });
          show_notice(w, "Esta pista no permite mover la posición");
        } else if constexpr (std::is_same_v<E, engine::BufferUnderrun>) {
          (void)app::log_error_code(app::ErrorCode::audio_buffer_underrun);
        } else if constexpr (std::is_same_v<E, engine::TrackEnded>) {
          on_track_ended(p, w);
        } else if constexpr (std::is_same_v<E, engine::Failed>) {
          on_failed(p, w, e.kind);
        } else if constexpr (std::is_same_v<E, engine::CrossfadeFailed>) {
          on_crossfade_failed(p, w, e.kind);
        } else if constexpr (std::is_same_v<E, engine::TrackFailed>) {
          on_track_failed(p, w, e.path, e.kind);
        }
      },
      event);
}

namespace {

void apply_queue_result(Pumps& p, const collections::QueueWriteResult& result) {
  app::MainWindow* w = p.window();
  if (w == nullptr || !p.ctx.playback || !p.ctx.controller) return;
  PlaybackState& state = *p.ctx.playback;
  // An answer for a start that was superseded, or interrupted and asked for
  // again.
  if (!state.queue_pending || state.queue_pending->generation != result.generation) return;
  playback::PendingQueue pending = std::move(*state.queue_pending);
  state.queue_pending.reset();
  if (!result.replaced) {
    if (!pending.later_start) {
      state.queue_from_collection = pending.before_from_collection;
      state.collection = std::move(pending.before_collection);
      state.collection_anchor = std::move(pending.before_anchor);
      if (app::PanelState* panel = app::panel_state(p.ctx)) {
        panel->change([id = pending.before_playlist_id](playlists::WindowState& s) { s.playing_playlist_id = id; });
      }
    }
    show_notice(*w, "Empezó la canción, pero no se pudo reemplazar la cola");
  }
  app::queue_of(p.ctx).written();
  state.has_next_in_collection = p.ctx.controller->next_in_collection().has_value();
  refresh_queue_summary(p);
  rebuild_queue_panel(p, *w, queue_panel_start(p));
  if (app::PanelState* panel = app::panel_state(p.ctx)) {
    panel->change([next = playback::next_available(state)](playlists::WindowState& s) { s.can_go_next = next; });
  }
  if (!pending.next) return;
  const playback::DeferredNext next = std::move(*pending.next);
  // A Next that found nothing after the track ran out ends playback as the
  // end of the track would have.
  if (!p.ctx.controller->play_next(next.automatic, next.override_path) && next.automatic && !state.playing &&
      !state.pending_request) {
    show_playback_ended(p, *w, true);
  }
}

// The writer's answer.
void run_queue_result(Pumps& p) {
  if (!p.ctx.queue_writer) return;
  if (std::optional<collections::QueueWriteResult> result = p.ctx.queue_writer->take_result()) {
    apply_queue_result(p, *result);
  }
}

}  // namespace

void run_engine_events(Pumps& p) {
  run_queue_result(p);
  if (!p.ctx.engine) return;
  while (auto event = p.ctx.engine->events.try_recv()) {
    app::MainWindow* w = p.window();
    if (w == nullptr || !p.ctx.playback || !p.ctx.controller) continue;
    handle_engine_event(p, *w, std::move(*event));
  }
}

}  // namespace melvo::events
