#include "app/playlists/queue_handlers.h"

#include <algorithm>

#include "app/playlists/queue_table.h"
#include "app/playlists/store.h"
#include "app/sources/music_files.h"
#include "locale/format.h"
#include "locale/translation_table.h"
#include "vocab/catalog_keys.h"

namespace melvo::queue_view {

namespace {
constexpr const char* kWaitToReorder = "Espera a que comience la canción para reordenar la cola";
constexpr const char* kQueueChanged = "La cola cambió; vuelve a seleccionar la canción";
constexpr const char* kOrderNotSaved = "No se pudo guardar el orden de la cola; vuelve a intentarlo";
constexpr const char* kStepFailed = "No se pudo actualizar la cola; vuelve a intentarlo";
constexpr const char* kRestoreFailed = "No se pudo restaurar la canción";
constexpr const char* kSaveFailed = "No se pudo guardar la cola. Comprueba el nombre y que haya canciones pendientes";
constexpr const char* kRandomLibrary = "Selección aleatoria de la biblioteca";
constexpr const char* kMissingSuffix = "{} · archivo no disponible";
constexpr const char* kMissingFile = "Archivo no disponible";

std::string translated(std::string_view spanish) { return std::string(locale::tr(spanish)); }
}  // namespace

std::string playback_source_text(const std::optional<std::string>& head) {
  if (!head) return kRandomLibrary;
  const std::string_view name = sources::file_name(*head);
  if (name.empty() || !sources::is_valid_text(name)) return std::string(sources::kPlaceholderTitle);
  return std::string(name);
}

int row_of_path(const std::string& path, const std::vector<QueueRow>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].path == path) return static_cast<int>(i);
  return -1;
}

void QueueHandlers::refresh_queue_head_name() {
  if (db_ == nullptr) {
    state_.playback_source.clear();
    return;
  }
  state_.playback_source = translated(playback_source_text(queue_.head()));
}

void QueueHandlers::load_queue_page() {
  if (db_ == nullptr) return;
  const std::string search = QString::fromStdString(state_.queue.filter_text).trimmed().toStdString();
  const std::int64_t offset = std::max(state_.queue.page_offset, 0);
  auto rows = query_queue_page(*db_, search, offset);
  if (!rows) return;
  if (offset > 0 && rows->empty()) {
    state_.queue.page_offset = 0;
    rows = query_queue_page(*db_, search, 0);
    if (!rows) rows = std::vector<QueuePageRow>();
  }
  state_.queue.has_next_page = static_cast<std::int64_t>(rows->size()) > kQueuePageRows;
  std::vector<QueueRow> out;
  for (const QueuePageRow& r : *rows) {
    if (static_cast<std::int64_t>(out.size()) == kQueuePageRows) break;
    out.push_back(QueueRow{r.artist.value_or(""), locale::duration_text(r.duration_seconds), lossy_text(r.path),
                           lossy_text(r.title), static_cast<int>(r.position), r.available});
  }
  state_.queue.rows = std::move(out);
}

void QueueHandlers::rebuild_queue_model(std::int64_t requested_offset) {
  if (db_ == nullptr) return;
  if (state_.queue.view_open) load_queue_page();
  const std::int64_t n = queue_.length();
  const std::int64_t last_start = std::max<std::int64_t>(n - 1, 0) / 5 * 5;
  const std::int64_t start = std::min(std::max<std::int64_t>(requested_offset, 0), last_start);
  auto rows = query_queue_panel(*db_, start, kPanelRows);
  if (!rows) return;
  std::vector<std::string> titles, subtitles, durations, paths;
  for (const QueuePanelRow& row : *rows) {
    const bool present = is_regular_file(row.path);
    std::string shown = row.title ? *row.title : sources::stem_title(row.path);
    std::string artist = row.artist.value_or("");
    if (!present) {
      shown = locale::tr_format(kMissingSuffix, {shown});
      artist = translated(kMissingFile);
    }
    titles.push_back(std::move(shown));
    subtitles.push_back(std::move(artist));
    durations.push_back(locale::duration_text(row.duration_seconds));
    paths.push_back(lossy_text(row.path));
  }
  WindowState built;
  built.queue_panel_paths = std::move(paths);
  keep_shown_covers(state_, built);
  state_.queue_panel_titles = std::move(titles);
  state_.queue_panel_subtitles = std::move(subtitles);
  state_.queue_panel_durations = std::move(durations);
  state_.queue_panel_paths = std::move(built.queue_panel_paths);
  state_.queue_panel_covers = std::move(built.queue_panel_covers);
  state_.queue_panel_flags = std::move(built.queue_panel_flags);
  state_.queue_window_start = static_cast<int>(start);
}

void keep_shown_covers(const WindowState& before, WindowState& after) {
  const std::size_t count = after.queue_panel_paths.size();
  after.queue_panel_covers.assign(count, QImage());
  after.queue_panel_flags.assign(count, false);
  for (std::size_t i = 0; i < count; ++i) {
    const auto& old = before.queue_panel_paths;
    const auto at = std::find(old.begin(), old.end(), after.queue_panel_paths[i]);
    const auto j = static_cast<std::size_t>(at - old.begin());
    if (at == old.end() || j >= before.queue_panel_flags.size() || !before.queue_panel_flags[j]) continue;
    if (j < before.queue_panel_covers.size()) after.queue_panel_covers[i] = before.queue_panel_covers[j];
    after.queue_panel_flags[i] = true;
  }
}

void QueueHandlers::recompute_transport(std::int64_t length) {
  const playlists::PlaybackShared p = host_.playback();
  state_.track_loaded = p.has_collection || length != 0;
  state_.can_go_next = p.next_available;
}

void QueueHandlers::queue_refresh() {
  refresh_queue_head_name();
  rebuild_queue_model(std::max(state_.queue_window_start, 0));
}

namespace {
// A queue change that another program's hold made fail is logged with that
// cause; one that had no notice of its own is told as the busy library.
void log_if_held(const library::Database* db, const playlists::WriteEnd& end) {
  if (end.held) playlists::log_write_failure(db, end);
}

// A read or write of the change that failed, as the change's failure.
template <typename T, typename Failed>
Result<T> failed(const Failed& step) {
  return Result<T>::failure(step.message());
}
}  // namespace

void QueueHandlers::move_queued_song(const std::string& moved, const std::string& target, bool after) {
  if (!on_ui_thread()) return;
  if (host_.playback().track_starting) {
    host_.show_notice(kWaitToReorder);
    return;
  }
  if (db_ == nullptr) return;
  // False when either song has left the queue by the time it is made.
  writes_.run<bool>([&queue = queue_, moved, target,
                     after](library::Database&) -> Result<bool> { return queue.move_beside(moved, target, after); },
                    [this, moved](Result<bool> done, playlists::WriteEnd end) {
                      if (!done) {
                        playlists::log_write_failure(db_, end);
                        host_.show_notice(playlists::failure_notice(end, kOrderNotSaved));
                      } else if (*done) {
                        state_.queue_selected_path = moved;
                      } else {
                        host_.show_notice(kQueueChanged);
                      }
                      queue_refresh();
                    });
}

void QueueHandlers::step_failed(const playlists::WriteEnd& end) {
  playlists::log_write_failure(db_, end);
  host_.show_notice(playlists::failure_notice(end, kStepFailed));
}

void QueueHandlers::step_queue_selection(int direction, bool move) {
  if (!on_ui_thread() || db_ == nullptr) return;
  if (queue_.length() == 0) return;
  const std::string selected = state_.queue_selected_path;
  auto p = position_of_path(*db_, selected);
  if (!p) return step_failed({});
  // Without a queued selection a step selects the panel's first row.
  if (!*p) return select_stepped(std::max(state_.queue_window_start, 0), false);
  auto step = [this, direction](std::int64_t from) {
    return direction < 0 ? std::max<std::int64_t>(from - 1, 0) : std::min(from + 1, queue_.length() - 1);
  };
  if (!move) return select_stepped(step(**p), false);
  if (host_.playback().track_starting) {
    host_.show_notice(kWaitToReorder);
    return;
  }
  // The place it moved to; none when the song left the queue meanwhile.
  using Moved = std::optional<std::int64_t>;
  writes_.run<Moved>(
      [&queue = queue_, selected, direction](library::Database& db) -> Result<Moved> {
        auto from = position_of_path(db, selected);
        if (!from) return failed<Moved>(from);
        if (!*from) return Moved();
        // At either end it stays where it is.
        auto neighbour = path_beside(db, selected, direction);
        if (!neighbour) return failed<Moved>(neighbour);
        if (!*neighbour) return Moved(**from);
        auto moved = queue.move_beside(selected, **neighbour, direction > 0);
        if (!moved) return failed<Moved>(moved);
        if (!*moved) return Moved();
        return Moved(**from + (direction > 0 ? 1 : -1));
      },
      [this](Result<Moved> moved, playlists::WriteEnd end) {
        if (!moved) return step_failed(end);
        if (!*moved) return select_stepped(std::max(state_.queue_window_start, 0), false);
        select_stepped(**moved, true);
      });
}

void QueueHandlers::select_stepped(std::int64_t target, bool moved) {
  auto path = path_at_position(*db_, target);
  if (!path) return step_failed({});
  if (!*path) return;
  state_.queue_selected_path = **path;
  const std::int64_t offset = std::max(state_.queue_window_start, 0);
  std::int64_t new_offset = offset;
  if (target < offset || target >= offset + kPanelRows) new_offset = target / 5 * 5;
  if (moved || new_offset != offset) {
    refresh_queue_head_name();
    rebuild_queue_model(new_offset);
  }
  host_.scroll_queue_to_row(static_cast<int>(target - new_offset));
}

void QueueHandlers::move_to_queue_head(const std::string& path) {
  if (!on_ui_thread() || db_ == nullptr) return;
  const std::optional<std::string> head = queue_.head();
  if (!head || *head == path) return;
  move_queued_song(path, *head, false);
}

void QueueHandlers::emit_queue_position(const std::string& path) {
  if (!on_ui_thread() || db_ == nullptr) return;
  auto p = position_of_path(*db_, path);
  if (!p || !*p) return;
  remove_from_queue(**p);
}

void QueueHandlers::remove_from_queue(std::int64_t position) {
  if (!on_ui_thread()) return;
  position = std::max<std::int64_t>(position, 0);
  if (host_.playback().track_starting || db_ == nullptr) return;
  auto path = path_at_position(*db_, position);
  if (!path || !*path) return;
  // The song is found again when it is taken out: one that waited may
  // have moved, and a second click on it removes nothing more. The place
  // it left, for the undo; none when it was no longer queued.
  using Left = std::optional<std::int64_t>;
  writes_.run<Left>(
      [&queue = queue_, path = **path](library::Database& db) -> Result<Left> {
        auto at = position_of_path(db, path);
        if (!at) return failed<Left>(at);
        if (!*at) return Left();
        auto removed = queue.remove(**at);
        if (!removed) return failed<Left>(removed);
        return *removed ? Left(**at) : Left();
      },
      [this, path = **path](Result<Left> left, playlists::WriteEnd end) {
        if (!left) {
          log_if_held(db_, end);
          if (end.held) host_.show_notice(playlists::kLibraryBusy);
          return;
        }
        if (!*left) return;
        state_.queue.removed_position = static_cast<int>(**left);
        state_.queue.removed_path = path;
        state_.queue.notice = translated("Canción quitada de la cola");
        recompute_transport(queue_.length());
        host_.show_notice("Canción quitada de la cola");
        refresh_queue_head_name();
        rebuild_queue_model(std::max(state_.queue_window_start, 0));
      });
}

void QueueHandlers::restore_removed_track() {
  if (!on_ui_thread()) return;
  if (host_.playback().track_starting || state_.queue.removed_path.empty()) return;
  const std::string path = state_.queue.removed_path;
  auto fail = [this](const playlists::WriteEnd& end) {
    log_if_held(db_, end);
    state_.queue.notice = translated(playlists::failure_notice(end, kRestoreFailed));
  };
  if (db_ == nullptr || !sources::is_valid_text(path)) return fail({});
  writes_.run<bool>([&queue = queue_, path, position = state_.queue.removed_position](
                        library::Database&) { return queue.insert_at(path, position); },
                    [this, path, fail](Result<bool> inserted, playlists::WriteEnd end) {
                      if (!inserted) return fail(end);
                      // A song removed while this waited keeps its own undo.
                      if (state_.queue.removed_path == path) state_.queue.removed_path.clear();
                      state_.queue.notice = translated("Canción restaurada en la cola");
                      recompute_transport(queue_.length());
                      queue_refresh();
                    });
}

void QueueHandlers::clear_queue() {
  if (!on_ui_thread()) return;
  if (host_.playback().track_starting) {
    host_.show_notice("Espera a que empiece la canción para vaciar la cola");
    return;
  }
  writes_.run<bool>([&queue = queue_](library::Database&) { return playlists::made(queue.clear()); },
                    [this](Result<bool> cleared, playlists::WriteEnd end) {
                      if (!cleared) {
                        log_if_held(db_, end);
                        host_.show_notice(playlists::failure_notice(end, "No se pudo vaciar la cola"));
                        return;
                      }
                      state_.queue.removed_path.clear();
                      state_.queue.notice = translated("Cola vaciada");
                      recompute_transport(0);
                      refresh_queue_head_name();
                      rebuild_queue_model(0);
                    });
}

void QueueHandlers::save_queue_as_playlist(const std::string& name) {
  if (!on_ui_thread()) return;
  auto trimmed = db_ == nullptr ? Result<std::string>::failure("no library") : playlists::validate_playlist_name(name);
  if (!trimmed) {
    host_.show_notice(kSaveFailed);
    return;
  }
  writes_.run<bool>([name = *trimmed](library::Database& db) { return copy_queue_to_playlist(db, name); },
                    [this](Result<bool> saved, playlists::WriteEnd end) {
                      if (!saved || !*saved) {
                        log_if_held(db_, end);
                        host_.show_notice(playlists::failure_notice(end, kSaveFailed));
                        return;
                      }
                      state_.queue.notice = translated("Cola guardada como PlayList");
                      if (host_.browsing().current_view == catalog::ViewKey::Playlists) host_.refresh_view(0);
                    });
}

void QueueHandlers::reveal_queue_item(const std::string& path) {
  if (!on_ui_thread()) return;
  if (!host_.reveal_in_file_manager(path))
    state_.queue.notice = translated("No se pudo abrir la ubicación del archivo");
}

void QueueHandlers::reload_queue_page() {
  if (!on_ui_thread() || db_ == nullptr) return;
  load_queue_page();
}

}  // namespace melvo::queue_view
