#include "app/shell/panel_state.h"

#include <algorithm>
#include <climits>

#include <QImage>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "app/main_window/main_window.h"
#include "app/main_window/qt_texts.h"
#include "app/shell/context.h"
#include "globals/window_picture.h"

namespace melvo::app {
namespace {

QVariantList flags(const std::vector<bool>& list) {
  QVariantList out;
  for (bool f : list) out.append(f);
  return out;
}

QVariantList queue_rows(const std::vector<playlists::QueueRow>& rows) {
  QVariantList out;
  for (const auto& r : rows) {
    out.append(QVariantMap{{"title", qtext(r.title)},
                           {"artist", qtext(r.artist)},
                           {"duration", qtext(r.duration)},
                           {"path", qtext(r.path)},
                           {"position", r.position},
                           {"available", r.available}});
  }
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

void PanelState::take_input() {
  if (window_.window() == nullptr) return;
  auto take = [](auto& state_field, auto& given_field, auto value) {
    state_field = value;
    given_field = value;
  };
  take(state_.queue_selected_path, given_.queue_selected_path, window_.get(mw::queue_selected_path).toStdString());
  take(state_.playlist_cover_request, given_.playlist_cover_request, window_.get(mw::playlist_cover_request));
  take(state_.queue.filter_text, given_.queue.filter_text,
       window_.get_value(mw::queue_state::filter_text).toString().toStdString());
  take(state_.queue.page_offset, given_.queue.page_offset, window_.get_value(mw::queue_state::page_offset).toInt());
  take(state_.queue.view_open, given_.queue.view_open, window_.get_value(mw::queue_state::view_open).toBool());
  take(state_.queue.notice, given_.queue.notice, window_.get_value(mw::queue_state::notice).toString().toStdString());
}

void PanelState::publish() {
  if (window_.window() == nullptr) return;
  const playlists::WindowState& s = state_;
  playlists::WindowState& g = given_;
#define MELVO_GIVE(field, property, value) \
  if (!(s.field == g.field)) {             \
    window_.set(property, value);          \
    g.field = s.field;                     \
  }
  MELVO_GIVE(queue_selected_path, mw::queue_selected_path, qtext(s.queue_selected_path));
  MELVO_GIVE(queue_window_start, mw::queue_window_start, s.queue_window_start);
  MELVO_GIVE(queue_length, mw::queue_length, to_int(s.queue_length));
  MELVO_GIVE(playback_source, mw::playback_source, qtext(s.playback_source));
  MELVO_GIVE(track_loaded, mw::track_loaded, s.track_loaded);
  MELVO_GIVE(can_go_next, mw::can_go_next, s.can_go_next);
  MELVO_GIVE(queue_panel_titles, mw::queue_panel_titles, qtexts(s.queue_panel_titles));
  MELVO_GIVE(queue_panel_subtitles, mw::queue_panel_subtitles, qtexts(s.queue_panel_subtitles));
  MELVO_GIVE(queue_panel_durations, mw::queue_panel_durations, qtexts(s.queue_panel_durations));
  MELVO_GIVE(queue_panel_paths, mw::queue_panel_paths, qtexts(s.queue_panel_paths));
  MELVO_GIVE(queue_panel_covers, mw::queue_panel_covers, ui::picture_list(s.queue_panel_covers));
  MELVO_GIVE(queue_panel_flags, mw::queue_panel_flags, flags(s.queue_panel_flags));
  MELVO_GIVE(playing_playlist_id, mw::playing_playlist_id, s.playing_playlist_id);
  MELVO_GIVE(playing_playlist_name, mw::playing_playlist_name, qtext(s.playing_playlist_name));
  MELVO_GIVE(playlist_editor_description, mw::playlist_editor_description, qtext(s.playlist_editor_description));
  MELVO_GIVE(playlist_editor_cover, mw::playlist_editor_cover, s.playlist_editor_cover);
  MELVO_GIVE(playlist_cover_pending, mw::playlist_cover_pending, s.playlist_cover_pending);
  MELVO_GIVE(playlist_cover_loading, mw::playlist_cover_loading, s.playlist_cover_loading);
  MELVO_GIVE(playlist_cover_request, mw::playlist_cover_request, s.playlist_cover_request);
  MELVO_GIVE(selected_folder_count, mw::selected_folder_count, s.selected_folder_count);
  MELVO_GIVE(folder_song_count, mw::folder_song_count, s.folder_song_count);
  MELVO_GIVE(folder_count_generation, mw::folder_count_generation, s.folder_count_generation);
#undef MELVO_GIVE
#define MELVO_GIVE_GLOBAL(field, property, value) \
  if (!(s.field == g.field)) {                    \
    window_.set_value(property, value);           \
    g.field = s.field;                            \
  }
  MELVO_GIVE_GLOBAL(queue.rows, mw::queue_state::rows, queue_rows(s.queue.rows));
  MELVO_GIVE_GLOBAL(queue.filter_text, mw::queue_state::filter_text, qtext(s.queue.filter_text));
  MELVO_GIVE_GLOBAL(queue.page_offset, mw::queue_state::page_offset, s.queue.page_offset);
  MELVO_GIVE_GLOBAL(queue.has_next_page, mw::queue_state::has_next_page, s.queue.has_next_page);
  MELVO_GIVE_GLOBAL(queue.view_open, mw::queue_state::view_open, s.queue.view_open);
  MELVO_GIVE_GLOBAL(queue.removed_path, mw::queue_state::removed_path, qtext(s.queue.removed_path));
  MELVO_GIVE_GLOBAL(queue.removed_position, mw::queue_state::removed_position, s.queue.removed_position);
  MELVO_GIVE_GLOBAL(queue.notice, mw::queue_state::notice, qtext(s.queue.notice));
  MELVO_GIVE_GLOBAL(picker.playlists, mw::playlist_picker_state::playlists, playlist_entries(s.picker.playlists));
  MELVO_GIVE_GLOBAL(picker.library_song_count, mw::playlist_picker_state::library_song_count,
                    s.picker.library_song_count);
  MELVO_GIVE_GLOBAL(picker.many_playlists, mw::playlist_picker_state::many_playlists, s.picker.many_playlists);
  MELVO_GIVE_GLOBAL(picker.picker_playlist_id, mw::playlist_picker_state::picker_playlist_id,
                    s.picker.picker_playlist_id);
  MELVO_GIVE_GLOBAL(picker.picker_playlist_name, mw::playlist_picker_state::picker_playlist_name,
                    qtext(s.picker.picker_playlist_name));
  MELVO_GIVE_GLOBAL(picker.picked_track_count, mw::playlist_picker_state::picked_track_count,
                    s.picker.picked_track_count);
  MELVO_GIVE_GLOBAL(picker.picked_folder_count, mw::playlist_picker_state::picked_folder_count,
                    s.picker.picked_folder_count);
  MELVO_GIVE_GLOBAL(picker.selection_revision, mw::playlist_picker_state::selection_revision,
                    s.picker.selection_revision);
  MELVO_GIVE_GLOBAL(picker.picker_added_flags, mw::playlist_picker_state::picker_added_flags,
                    flags(s.picker.picker_added_flags));
#undef MELVO_GIVE_GLOBAL
}

PanelState* panel_state(ShellContext& ctx) {
  if (!ctx.panel && ctx.window != nullptr) ctx.panel = std::make_shared<PanelState>(*ctx.window);
  return ctx.panel.get();
}

}  // namespace melvo::app
