#include <string_view>

#include "app/event_log.h"
#include "app/events/engine_events.h"
#include "app/events/pump_state.h"
#include "app/main_window/main_window.h"
#include "app/playback/controller.h"
#include "app/shell/context.h"
#include "app/shell/now_playing_state.h"
#include "app/shell/panel_state.h"
#include "app/shell/settings_state.h"
#include "library/search.h"
#include "library/track_records.h"
#include "locale/format.h"

// The end of a track, failed starts and failed mixes: advance, skip an
// unplayable track, record it, or stop and say why.
namespace melvo::events {
namespace {

using audio::backend::EngineFailure;
using playback::PlaybackState;
using playback::TrackRequest;

struct FailureText {
  app::ErrorCode code;
  std::string_view message;
};

FailureText failure_text(EngineFailure kind) {
  switch (kind) {
    case EngineFailure::File:
      return {app::ErrorCode::audio_file_failed, "No se pudo abrir el archivo de audio"};
    case EngineFailure::Decode:
      return {app::ErrorCode::audio_decode_failed, "El archivo de audio no se pudo decodificar"};
    case EngineFailure::Output:
      return {app::ErrorCode::audio_output_failed,
              "Se perdió la salida de audio; revisa el dispositivo y vuelve a reproducir"};
    case EngineFailure::Engine:
      break;
  }
  return {app::ErrorCode::audio_engine_failed, "El motor de audio no está disponible"};
}

bool track_problem(EngineFailure kind) { return kind == EngineFailure::File || kind == EngineFailure::Decode; }

// `failed_path`: the track whose start failed, none when the failure is not
// about a track.
void show_failure(Pumps& p, app::MainWindow& w, EngineFailure kind, const std::optional<std::string>& failed_path) {
  const bool had_request = failed_path.has_value();
  // The failure is read under the title of the track that failed, never
  // under the one that played before it, whose cover goes with it.
  if (failed_path && track_problem(kind)) {
    show_labels(p, w, *failed_path);
    app::change_now_playing(p.ctx, app::forget_cover);
    // Nor beside that one's length, place and waveform: a track that
    // never started has none to show (one that failed as it played keeps
    // its own).
    if (!same_path(p.state.visual_path, *failed_path)) {
      reset_visuals_for(p, w, *failed_path);
      app::change_now_playing(p.ctx, [](app::NowPlaying& s) {
        s.seekable = false;
        s.position_seconds = 0.0;
        s.seek_value = 0.0;
        s.position_text = QStringLiteral("00:00");
        s.duration_seconds = 0.0;
        s.duration_text = QStringLiteral("--:--");
      });
    }
  }
  const std::string_view message = failure_text(kind).message;
  const std::string_view status =
      kind == EngineFailure::Output && !had_request ? std::string_view("Se interrumpió la salida de audio") : message;
  // The failure goes as its Spanish key: the window shows it in the UI's
  // language, as it does every other status.
  app::change_now_playing(p.ctx, [status](app::NowPlaying& s) {
    s.awaiting_engine = false;
    s.playing = false;
    s.playback_failure = QString::fromUtf8(status.data(), qsizetype(status.size()));
    s.playback_status = playback::PlaybackStatus::Failed;
  });
  show_notice(w, message);
  // The playback notice still announces the song that played before as
  // playing; nothing plays now, so it goes.
  w.raise(mw::close_notice);
}

// A track that would not play is remembered, so lists can mark it and the
// next-track lookups skip it until it plays again; the lists on show
// follow once it is. The handling goes on without the mark, but a lost
// mark is not silent.
void record_issue(Pumps& p, const std::string& path, EngineFailure kind) {
  if (p.db() == nullptr || !library::valid_utf8(path)) return;
  const std::string_view reason = kind == EngineFailure::File ? library::kIssueMissing : library::kIssueDamaged;
  write_in_line(
      p,
      [path, reason](library::Database& db) { return playlists::made(library::record_track_issue(db, path, reason)); },
      [](Pumps& pumps, Result<bool> recorded) {
        if (recorded) refresh_recent_views(pumps);
      });
}

void drop_from_queue(Pumps& p, app::MainWindow& w, const std::string& path) {
  const PlaybackState& state = *p.ctx.playback;
  const playlists::Queue& queue = app::queue_of(p.ctx);
  leave_queue(p, path);
  if (app::PanelState* panel = app::panel_state(p.ctx)) {
    panel->change([&state, &queue](playlists::WindowState& s) {
      s.track_loaded = state.current_path.has_value() || queue.length() > 0;
    });
  }
  rebuild_queue_panel(p, w, queue_panel_start(p));
}

// A song whose start (or mix) failed has had its one try: it is marked,
// so lists grey it and the automatic choices pass over it, and it leaves
// the queue. The home page's suggestions and rows follow the mark at once,
// not at their next visit.
void count_failed_try(Pumps& p, app::MainWindow& w, const TrackRequest& request, EngineFailure kind) {
  record_issue(p, request.path, kind);
  if (request.from_queue) drop_from_queue(p, w, request.path);
}

// The engine no longer holds the track: Play starts it again from the
// resume point.
void pause_at_end(Pumps& p, app::MainWindow& w) {
  PlaybackState& state = *p.ctx.playback;
  state.paused = true;
  state.resume_position = audio::Duration{};
  (void)p.ctx.controller->save_resume_point();
  w.set(mw::seek_dragging, false);
  app::change_now_playing(p.ctx, [](app::NowPlaying& s) {
    s.playing = false;
    s.position_seconds = 0.0;
    s.seek_value = 0.0;
    s.position_text = QStringLiteral("00:00");
    s.playback_status = playback::PlaybackStatus::Paused;
  });
  show_notice(w, "Reproducción en pausa");
}

// After a track that would not play (`request` started it): the next one
// plays when the track came from the queue, or automatically from a
// playlist, genre or folders, unless a pause or stop is `held`; otherwise
// playback stops with the failure.
void skip_or_stop(Pumps& p, app::MainWindow& w, EngineFailure kind, const TrackRequest& request, bool held) {
  PlaybackState& state = *p.ctx.playback;
  const bool in_place = request.collection && !playback::queues_rest(request.collection->kind);
  if (held || (!request.from_queue && !(request.automatic && in_place))) {
    show_failure(p, w, kind, request.path);
    return;
  }
  if (in_place) {
    // The next track is looked up after the one that failed.
    state.collection = playback::clone_collection(*request.collection);
    state.collection_anchor = request.path;
  }
  show_notice(w, "La pista no está disponible; continuando con la siguiente");
  // Named as the place to go on from, the failed song is no end of the
  // current one: repeat one replays a song at its own end only, never in
  // place of a queued song that failed.
  if (!p.ctx.controller->play_next(true, request.path)) show_failure(p, w, kind, request.path);
}

// A play that failed is not one: its entry in the recently played list
// goes back to what it was, once the play is written; the lists on show
// follow when it changed.
void take_back_recent_play(Pumps& p, const std::string& path) {
  if (p.db() == nullptr) return;
  write_in_line(
      p,
      [kept = p.state.recent_play, path](library::Database& db) -> Result<bool> {
        if (!*kept || (*kept)->first != path) return false;
        auto changed = library::take_back_recent_play(db, (*kept)->second);
        if (changed) kept->reset();
        return changed;
      },
      [](Pumps& pumps, Result<bool> changed) {
        if (changed && *changed) refresh_recent_views(pumps);
      });
}

}  // namespace

void on_track_ended(Pumps& p, app::MainWindow& w) {
  PlaybackState& state = *p.ctx.playback;
  const auto toggle = std::exchange(state.pending_toggle, std::nullopt);
  // The next track is already on its way (an early advance).
  if (state.pending_request) return;
  state.playing = false;
  state.paused = false;
  state.position = {};
  // The user stopped while the track ran out: the Stopped that follows
  // finishes the display, and nothing new starts.
  if (state.stop_pending) return;
  if (toggle && !toggle->resume) {
    // Paused as the track ran out (the engine found nothing left to
    // pause): the pause holds instead of the next track starting.
    pause_at_end(p, w);
    return;
  }
  (void)p.ctx.controller->save_resume_point();
  const bool advance = app::active_settings(p.ctx).advance_after_track;
  if (advance && p.ctx.controller->play_next(true)) return;
  show_playback_ended(p, w, advance);
}

void show_playback_ended(Pumps& p, app::MainWindow& w, bool advance) {
  const PlaybackState& state = *p.ctx.playback;
  app::change_now_playing(p.ctx, [](app::NowPlaying& s) {
    s.playing = false;
    s.seekable = false;
    s.playback_status = playback::PlaybackStatus::Finished;
  });
  if (app::PanelState* panel = app::panel_state(p.ctx)) {
    panel->change(
        [](playlists::WindowState& s) { s.playback_source = locale::tr_q("No hay canciones en cola").toStdString(); });
  }
  if (!advance) {
    show_notice(w, "Reproducción finalizada");
  } else if (state.collection_anchor) {
    show_notice(w, "Colección finalizada");
  } else {
    show_notice(w, "Reproducción finalizada; la cola está vacía");
  }
}

void on_failed(Pumps& p, app::MainWindow& w, EngineFailure kind) {
  (void)app::log_error_code(failure_text(kind).code);
  PlaybackState& state = *p.ctx.playback;
  const std::optional<TrackRequest> request = std::exchange(state.pending_request, std::nullopt);
  state.pending_toggle.reset();
  state.playing = false;
  state.paused = false;
  std::optional<TrackRequest> queued = std::exchange(state.queued_request, std::nullopt);
  // A Stop or Pause asked for while this start was on its way wins over
  // skipping to another track.
  const bool held = state.stop_pending || (!queued && std::exchange(state.pause_on_start, false));

  // The track that "previous" took out of the history goes back.
  if (request && request->from_history) state.history.push_back(request->path);
  const bool fatal = !request || !track_problem(kind);
  if (!fatal) count_failed_try(p, w, *request, kind);

  if (queued) {
    p.ctx.controller->start_track(std::move(*queued));
    return;
  }
  if (fatal) {
    show_failure(p, w, kind, request ? std::optional(request->path) : std::nullopt);
    return;
  }
  p.ctx.controller->keep_place(*request);
  skip_or_stop(p, w, kind, *request, held);
}

void on_track_failed(Pumps& p, app::MainWindow& w, const std::string& path, EngineFailure kind) {
  (void)app::log_error_code(failure_text(kind).code);
  PlaybackState& state = *p.ctx.playback;
  record_issue(p, path, kind);
  take_back_recent_play(p, path);
  if (same_path(state.current_path, path)) state.current_failed = true;
  // A start or a Stop on its way tells what follows.
  if (state.pending_request || state.stop_pending || !same_path(state.current_path, path)) return;
  const auto toggle = std::exchange(state.pending_toggle, std::nullopt);
  state.playing = false;
  state.paused = false;
  const std::optional<TrackRequest> request = std::exchange(state.started_request, std::nullopt);
  if (!request) {
    show_failure(p, w, kind, path);
    return;
  }
  // Told as a failed start of the track would be, and skipped past where
  // that would be.
  skip_or_stop(p, w, kind, *request, toggle && !toggle->resume);
}

// The song that plays goes on. A song that would not mix in had its one
// try, as one whose start failed: marked, out of the queue, and its place
// kept, so the end of the song that plays does not try it again.
void on_crossfade_failed(Pumps& p, app::MainWindow& w, EngineFailure kind) {
  (void)app::log_error_code(failure_text(kind).code);
  PlaybackState& state = *p.ctx.playback;
  const std::optional<TrackRequest> request = std::exchange(state.pending_request, std::nullopt);
  const bool had_collection = request && request->collection;
  std::optional<TrackRequest> queued = std::exchange(state.queued_request, std::nullopt);
  app::change_now_playing(p.ctx, [](app::NowPlaying& s) { s.awaiting_engine = false; });
  const bool tried = request && track_problem(kind);
  if (tried) {
    if (request->from_history) state.history.push_back(request->path);
    count_failed_try(p, w, *request, kind);
    p.ctx.controller->keep_place(*request);
  }
  // The advance on its own, or the queue's next song: the song after the
  // failed one mixes in instead, unless a Stop, a Pause or another song
  // was asked for meanwhile.
  if (tried && !queued && !state.stop_pending && !state.pause_on_start && (request->automatic || request->from_queue)) {
    show_notice(w, "La pista no está disponible; continuando con la siguiente");
    // Nothing after it: the song that plays ends playback at its end.
    if (!p.ctx.controller->play_next(true, request->path)) show_notice(w, failure_text(kind).message);
    return;
  }
  show_notice(w, had_collection ? "No se pudo abrir la primera canción. La cola se conserva."
                                : "No se pudo mezclar la siguiente canción");
  if (queued) {
    p.ctx.controller->start_track(std::move(*queued));
  } else if (std::exchange(state.pause_on_start, false)) {
    // The track that goes on takes the pause asked for meanwhile.
    p.ctx.controller->toggle_play_pause(false);
  }
}

}  // namespace melvo::events
