#include "app/catalog/song_actions.h"

#include "app/catalog/queries.h"
#include "library/track_records.h"

namespace melvo::catalog {
namespace {

std::optional<PlaybackCollection> current_collection(const BrowseState& s) {
  return playlists::browsed_collection(
      {s.current_view, s.catalog_filter_kind, s.catalog_filter_label, s.catalog_filter_value, s.open_playlist_id});
}

}  // namespace

std::optional<std::pair<std::int64_t, std::string>> SongActions::shown_song(std::int64_t id) const {
  // The index also holds the groups' covers under negative keys.
  if (id <= 0) return std::nullopt;
  const auto& paths = view_.track_paths();
  auto it = paths.find(id);
  if (it == paths.end()) return std::nullopt;
  return std::pair{id, it->second};
}

bool SongActions::unplayable(const std::string& path) {
  if (db_ == nullptr) return true;
  auto answer = track_is_unavailable(*db_, path);
  return !answer || *answer;
}

void SongActions::refresh_in_place() {
  const int offset = view_.state().catalog_page_start;
  view_.refresh_view(offset < 0 ? 0 : static_cast<std::uint64_t>(offset));
  view_.host().catalog_changed();
}

void SongActions::play_track(std::int64_t id) {
  const auto song = shown_song(id);
  if (!song) return;
  // A click while a page is on its way would act on a row that is leaving;
  // it is let go whole, as a refusal told would promise its place kept.
  if (view_.state().catalog_busy) return;
  const bool refused = unplayable(song->second);
  if (refused) view_.host().show_notice(kUnavailableNotice);
  auto collection = current_collection(view_.state());
  using Kind = PlaybackCollection::Kind;
  if (collection && collection->kind != Kind::Playlist && collection->kind != Kind::Genre &&
      collection->kind != Kind::Folders) {
    collection.reset();
  }
  if (refused) {
    playback_.keep_place(song->second, std::move(collection));
    // The page on show learns the file is gone: a card or row that offered
    // it turns unavailable now, not at the page's next visit.
    refresh_in_place();
  } else {
    playback_.start_track(song->second, std::move(collection));
  }
}

void SongActions::toggle_favorite(std::int64_t id) {
  const auto song = shown_song(id);
  if (!song) return;
  using Added = std::optional<bool>;
  writes_.run<Added>(
      [track = song->first](library::Database& db) { return library::toggle_favorite(db, track); },
      [this](Result<Added> added, playlists::WriteEnd end) {
        if (!added) {
          playlists::log_write_failure(db_, end);
          view_.host().show_notice(playlists::failure_notice(end, "No se pudo actualizar Favoritos"));
        } else if (!*added) {
          view_.host().show_notice("La canción ya no está en la biblioteca");
        } else {
          view_.host().show_notice(**added ? "Canción añadida a Favoritos" : "Canción quitada de Favoritos");
        }
        refresh_in_place();
      });
}

void SongActions::enqueue_track(std::int64_t id) {
  const auto song = shown_song(id);
  if (!song || db_ == nullptr) return;
  if (unplayable(song->second)) {
    view_.host().show_notice(kUnavailableNotice);
    return;
  }
  writes_.run<bool>(
      [&queue = queue_.queue(), track = song->first](library::Database&) { return queue.append_track(track); },
      [this](Result<bool> added, playlists::WriteEnd end) {
        if (!added) {
          playlists::log_write_failure(db_, end);
          view_.host().show_notice(playlists::failure_notice(end, "No se pudo añadir la canción a la cola"));
          return;
        }
        queue_.queue_changed(queue_.queue().length());
        view_.host().show_notice(*added ? "Canción añadida a la cola sin iniciar reproducción"
                                        : "La canción ya estaba en la cola");
      });
}

void SongActions::reveal_track(std::int64_t id) {
  const auto song = shown_song(id);
  if (!song) {
    view_.host().show_notice("La ubicación de esta canción no está disponible");
    return;
  }
  view_.host().show_notice(reveal_.reveal_in_file_manager(song->second) ? "Ubicación abierta en el gestor de archivos"
                                                                        : "No se pudo abrir la ubicación del archivo");
}

void SongActions::clear_history() {
  writes_.run<bool>([](library::Database& db) { return playlists::made(library::clear_recent_plays(db)); },
                    [this](Result<bool> cleared, playlists::WriteEnd end) {
                      if (!cleared) {
                        playlists::log_write_failure(db_, end);
                        view_.host().show_notice(playlists::failure_notice(end, "No se pudo borrar el historial"));
                        return;
                      }
                      view_.host().show_notice("Historial borrado");
                      view_.refresh_view(0);
                      view_.host().catalog_changed();
                    });
}

}  // namespace melvo::catalog
