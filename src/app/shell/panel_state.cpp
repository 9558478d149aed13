#include "app/shell/panel_state.h"

#include <algorithm>

#include <QImage>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "app/main_window/main_window.h"
#include "app/main_window/qt_texts.h"
#include "app/playlists/queue_handlers.h"
#include "app/shell/context.h"
#include "app/shell/published_state.h"
#include "globals/state_globals.h"
#include "globals/window_picture.h"
#include "library/database.h"
#include "locale/format.h"

namespace melvo::app {
namespace {

QVariantList flags(const std::vector<bool>& list) {
  QVariantList out;
  for (bool f : list) out.append(f);
  return out;
}

QVariantList playlist_entries(const std::vector<playlists::PlaylistEntry>& entries) {
  QVariantList out;
  for (const auto& e : entries) {
    out.append(QVariantMap{{"name", qtext(e.name)}, {"song_count", e.song_count}, {"id", e.id}});
  }
  return out;
}

int to_int(std::int64_t value) { return int(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

QList<ui::QueueRowRecord> queue_row_records(const std::vector<playlists::QueueRow>& rows) {
  QList<ui::QueueRowRecord> out;
  out.reserve(qsizetype(rows.size()));
  for (const auto& r : rows)
    out.append({qtext(r.title), qtext(r.artist), qtext(r.duration), qtext(r.path), r.position, r.available});
  return out;
}

void PanelState::take_input() {
  const MainWindow& w = window();
  if (w.window() == nullptr) return;
  playlists::WindowState& s = edited_state();
  playlists::WindowState& given = record().given();
  auto take = [](auto& state_field, auto& given_field, auto value) {
    state_field = value;
    given_field = value;
  };
  take(s.queue_selected_path, given.queue_selected_path, w.get(mw::queue_selected_path).toStdString());
  take(s.playlist_cover_request, given.playlist_cover_request, w.get(mw::playlist_cover_request));
  take(s.queue.filter_text, given.queue.filter_text,
       w.get_value(mw::queue_state::filter_text).toString().toStdString());
  take(s.queue.page_offset, given.queue.page_offset, w.get_value(mw::queue_state::page_offset).toInt());
  take(s.queue.view_open, given.queue.view_open, w.get_value(mw::queue_state::view_open).toBool());
  take(s.queue.notice, given.queue.notice, w.get_value(mw::queue_state::notice).toString().toStdString());
}

// Every member the panel hands the window: the state's field, the
// window's member, and the window's form of it.
#define MELVO_PANEL_MEMBERS(X)                                                           \
  X(queue_selected_path, mw::queue_selected_path, qtext)                                 \
  X(queue_window_start, mw::queue_window_start, as_is)                                   \
  X(playback_source, mw::playback_source, qtext)                                         \
  X(track_loaded, mw::track_loaded, as_is)                                               \
  X(can_go_next, mw::can_go_next, as_is)                                                 \
  X(queue_panel_titles, mw::queue_panel_titles, qtexts)                                  \
  X(queue_panel_subtitles, mw::queue_panel_subtitles, qtexts)                            \
  X(queue_panel_durations, mw::queue_panel_durations, qtexts)                            \
  X(queue_panel_paths, mw::queue_panel_paths, qtexts)                                    \
  X(queue_panel_covers, mw::queue_panel_covers, ui::picture_list)                        \
  X(queue_panel_flags, mw::queue_panel_flags, flags)                                     \
  X(playing_playlist_id, mw::playing_playlist_id, as_is)                                 \
  X(playing_playlist_name, mw::playing_playlist_name, qtext)                             \
  X(playlist_editor_description, mw::playlist_editor_description, qtext)                 \
  X(playlist_editor_cover, mw::playlist_editor_cover, as_is)                             \
  X(playlist_cover_pending, mw::playlist_cover_pending, as_is)                           \
  X(playlist_cover_loading, mw::playlist_cover_loading, as_is)                           \
  X(playlist_cover_request, mw::playlist_cover_request, as_is)                           \
  X(selected_folder_count, mw::selected_folder_count, as_is)                             \
  X(folder_song_count, mw::folder_song_count, as_is)                                     \
  X(folder_count_generation, mw::folder_count_generation, as_is)                         \
  X(queue.filter_text, mw::queue_state::filter_text, qtext)                              \
  X(queue.page_offset, mw::queue_state::page_offset, as_is)                              \
  X(queue.has_next_page, mw::queue_state::has_next_page, as_is)                          \
  X(queue.view_open, mw::queue_state::view_open, as_is)                                  \
  X(queue.removed_path, mw::queue_state::removed_path, qtext)                            \
  X(queue.removed_position, mw::queue_state::removed_position, as_is)                    \
  X(queue.notice, mw::queue_state::notice, qtext)                                        \
  X(picker.playlists, mw::playlist_picker_state::playlists, playlist_entries)            \
  X(picker.library_song_count, mw::playlist_picker_state::library_song_count, as_is)     \
  X(picker.many_playlists, mw::playlist_picker_state::many_playlists, as_is)             \
  X(picker.picker_playlist_id, mw::playlist_picker_state::picker_playlist_id, as_is)     \
  X(picker.picker_playlist_name, mw::playlist_picker_state::picker_playlist_name, qtext) \
  X(picker.picked_track_count, mw::playlist_picker_state::picked_track_count, as_is)     \
  X(picker.picked_folder_count, mw::playlist_picker_state::picked_folder_count, as_is)   \
  X(picker.selection_revision, mw::playlist_picker_state::selection_revision, as_is)

void PanelMembers::give(MainWindow& window, const playlists::WindowState& s, playlists::WindowState& given) {
#define MELVO_GIVE(field, property, convert) MELVO_GIVE_MEMBER(window, s, given, field, property, convert);
  MELVO_PANEL_MEMBERS(MELVO_GIVE)
#undef MELVO_GIVE
  // The page's rows are the queue view's model, which takes each page in
  // place rather than as a new value.
  if (given.queue.rows != s.queue.rows) {
    if (auto* queue = qobject_cast<ui::QueueState*>(window.global(mw::QueueState)))
      queue->rows()->replace(queue_row_records(s.queue.rows));
    given.queue.rows = s.queue.rows;
  }
  const std::int64_t length = queue_length ? queue_length() : 0;
  give_member(window, mw::queue_length, length, given_queue_length, to_int);
}

PanelState* panel_state(ShellContext& ctx) {
  if (!ctx.panel && ctx.window != nullptr) {
    ctx.panel = std::make_shared<PanelState>(*ctx.window, [&ctx] { return ctx.queue ? ctx.queue->length() : 0; });
  }
  return ctx.panel.get();
}

const std::shared_ptr<playlists::Queue>& queue_owner(ShellContext& ctx) {
  if (!ctx.queue) {
    ctx.queue = std::make_shared<playlists::Queue>(ctx.library ? &ctx.library->db : nullptr);
    // The head line follows every change; whoever changed the queue hands
    // it to the window with the rest of its change.
    ctx.queue->listen([&ctx](const playlists::QueueNews& news) {
      if (ctx.panel) {
        ctx.panel->state().playback_source = locale::tr_q(queue_view::playback_source_text(news.head)).toStdString();
      }
    });
  }
  return ctx.queue;
}

playlists::Queue& queue_of(ShellContext& ctx) { return *queue_owner(ctx); }

const std::shared_ptr<playlists::WaitingWrites>& window_writes(ShellContext& ctx) {
  if (!ctx.writes) ctx.writes = std::make_shared<playlists::WaitingWrites>(ctx.library ? &ctx.library->db : nullptr);
  return ctx.writes;
}

}  // namespace melvo::app
