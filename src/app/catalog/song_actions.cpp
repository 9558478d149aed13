#include "app/catalog/song_actions.h"

#include <sqlite3.h>

#include "app/catalog/queries.h"
#include "app/event_log.h"

namespace melvo::playlists {

std::optional<PlaybackCollection> current_collection(const catalog::BrowseState& s) {
  using Kind = PlaybackCollection::Kind;
  const auto& kind = s.catalog_filter_kind;
  PlaybackCollection c;
  if (kind == catalog::kPlaylist && s.open_playlist_id >= 0) {
    c.kind = Kind::Playlist;
    c.playlist_id = s.open_playlist_id;
  } else if (s.current_view == catalog::kFavorites) {
    c.kind = Kind::Favorites;
  } else if (kind == catalog::kAlbums) {
    c = {Kind::Album, -1, s.catalog_filter_label, s.catalog_filter_value, {}};
  } else if (kind == catalog::kArtists) {
    c = {Kind::Artist, -1, s.catalog_filter_label, "", {}};
  } else if (kind == catalog::kGenres) {
    c = {Kind::Genre, -1, s.catalog_filter_label, "", {}};
  } else if (kind == catalog::kDirectory) {
    c = {Kind::Folders, -1, "", "", {{s.catalog_filter_label, s.catalog_filter_value}}};
  } else if (kind == catalog::kSource) {
    c = {Kind::Folders, -1, "", "", {{s.catalog_filter_label, ""}}};
  } else {
    return std::nullopt;
  }
  return c;
}

}  // namespace melvo::playlists

namespace melvo::catalog {
namespace {

constexpr const char* kUnavailable = "El archivo no está disponible; puedes quitarlo con Supr";

}  // namespace

std::optional<std::pair<std::int64_t, std::string>> SongActions::shown_song(const std::string& id_text) const {
  const auto id = parse_id(id_text);
  if (!id) return std::nullopt;
  const auto& paths = view_.track_paths();
  auto it = paths.find(*id);
  if (it == paths.end()) return std::nullopt;
  return std::pair{*id, it->second};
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

void SongActions::play_track(const std::string& id_text) {
  const auto song = shown_song(id_text);
  if (!song) return;
  if (unplayable(song->second)) {
    view_.host().show_notice(kUnavailable);
    return;
  }
  // A click while a page is on its way would act on a row that is leaving.
  if (view_.state().catalog_busy) return;
  auto collection = current_collection(view_.state());
  using Kind = PlaybackCollection::Kind;
  if (collection && collection->kind != Kind::Playlist && collection->kind != Kind::Genre &&
      collection->kind != Kind::Folders) {
    collection.reset();
  }
  playback_.start_track(song->second, std::move(collection));
}

Status SongActions::flip_favorite(std::int64_t id, bool& added, bool& gone) {
  auto transaction = library::Transaction::begin(*db_, "BEGIN DEFERRED");
  if (!transaction) return transaction.status();
  auto exists = db_->prepare("SELECT EXISTS(SELECT 1 FROM tracks WHERE id = ?1)");
  if (!exists) return exists.status();
  exists->bind(1, id);
  auto row = exists->step();
  if (!row) return row.status();
  if (!*row || exists->column_int(0) == 0) {
    gone = true;
    return Status::ok();  // the transaction rolls back unused
  }
  auto favorite = db_->prepare("SELECT EXISTS(SELECT 1 FROM favorites WHERE track_id = ?1)");
  if (!favorite) return favorite.status();
  favorite->bind(1, id);
  auto is_favorite = favorite->step();
  if (!is_favorite) return is_favorite.status();
  const bool was = *is_favorite && favorite->column_int(0) != 0;
  auto change = was ? db_->prepare("DELETE FROM favorites WHERE track_id = ?1")
                    : db_->prepare(
                          "INSERT INTO favorites(track_id, added_order)\n"
                          "VALUES (?1, (SELECT COALESCE(MAX(added_order), 0) + 1 FROM favorites))");
  if (!change) return change.status();
  change->bind(1, id);
  if (Status s = change->run(); !s) return s;
  if (Status s = transaction->commit(); !s) return s;
  added = !was;
  return Status::ok();
}

void SongActions::toggle_favorite(const std::string& id_text) {
  const auto song = shown_song(id_text);
  if (!song) return;
  bool added = false;
  bool gone = false;
  Status result = db_ == nullptr ? Status::failure("sin biblioteca") : flip_favorite(song->first, added, gone);
  if (!result) {
    (void)app::log_error_code(app::ErrorCode::library_write_failed);
    view_.host().show_notice("No se pudo actualizar Favoritos");
  } else if (gone) {
    view_.host().show_notice("La canción ya no está en la biblioteca");
  } else {
    view_.host().show_notice(added ? "Canción añadida a Favoritos" : "Canción quitada de Favoritos");
  }
  refresh_in_place();
}

void SongActions::enqueue_track(const std::string& id_text) {
  const auto song = shown_song(id_text);
  if (!song || db_ == nullptr) return;
  if (unplayable(song->second)) {
    view_.host().show_notice(kUnavailable);
    return;
  }
  auto insert = db_->prepare(
      "INSERT OR IGNORE INTO queue(position, path)\n"
      "SELECT (SELECT COALESCE(MAX(position) + 1, 0) FROM queue), local_path\n"
      "FROM tracks WHERE id = ?1");
  Status ran = insert ? (insert->bind(1, song->first), insert->run()) : insert.status();
  if (!ran) {
    (void)app::log_error_code(app::ErrorCode::library_write_failed);
    view_.host().show_notice("No se pudo añadir la canción a la cola");
    return;
  }
  const int added = sqlite3_changes(db_->handle());
  auto length = db_->query_int("SELECT COUNT(*) FROM queue");
  if (!length) return;
  queue_.queue_changed(*length);
  view_.host().show_notice(added > 0 ? "Canción añadida a la cola sin iniciar reproducción"
                                     : "La canción ya estaba en la cola");
}

void SongActions::reveal_track(const std::string& id_text) {
  const auto song = shown_song(id_text);
  if (!song) {
    view_.host().show_notice("La ubicación de esta canción no está disponible");
    return;
  }
  view_.host().show_notice(reveal_.reveal_in_file_manager(song->second) ? "Ubicación abierta en el gestor de archivos"
                                                                        : "No se pudo abrir la ubicación del archivo");
}

void SongActions::clear_history() {
  if (db_ == nullptr || !db_->exec("DELETE FROM recent_tracks")) {
    view_.host().show_notice("No se pudo borrar el historial");
    return;
  }
  view_.host().show_notice("Historial borrado");
  view_.refresh_view(0);
  view_.host().catalog_changed();
}

}  // namespace melvo::catalog
