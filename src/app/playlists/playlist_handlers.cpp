#include "app/playlists/playlist_handlers.h"

#include <algorithm>
#include <limits>

#include <QString>

#include "app/desktop/cover_image.h"
#include "app/playlists/store.h"
#include "locale/format.h"
#include "locale/translation_table.h"
#include "vocab/catalog_keys.h"

namespace melvo::playlists {

using Kind = PlaybackCollection::Kind;

namespace {

constexpr catalog::FilterKind::Kind kPlaylistKind = catalog::FilterKind::Playlist;
constexpr int kListPage = 12;
constexpr int kSearchLimit = 128;
constexpr const char* kNoSongsHere = "No hay canciones en esta selección";
constexpr const char* kNoFolderSongs = "No hay canciones en las carpetas seleccionadas";
constexpr const char* kEnqueueFailed = "No se pudo añadir la PlayList a la cola";
constexpr const char* kSaveCollectionFailed = "No se pudo guardar la PlayList. Revisa el nombre y la colección.";
constexpr const char* kAddFailed = "No se pudo añadir la canción a la PlayList";
constexpr const char* kRemoveFailed = "No se pudo quitar la canción de la PlayList";
constexpr const char* kPickFailed = "No se pudieron seleccionar las coincidencias";
constexpr const char* kAddPickedFailed = "No se pudieron añadir las canciones a la PlayList";
constexpr const char* kDeleteFailed = "No se pudo eliminar la PlayList";
constexpr const char* kCoverFailed = "No se pudo usar esa imagen como carátula";
constexpr const char* kDetailsFailed = "No se pudo guardar la PlayList; revisa el nombre";

int low_bits(std::int64_t v) { return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v))); }

}  // namespace

std::optional<PlaybackCollection> current_collection(const Browsing& s) {
  return browsed_collection(
      {s.current_view, s.catalog_filter_kind, s.catalog_filter_label, s.catalog_filter_value, s.open_playlist_id});
}

// ---- Collections -------------------------------------------------------

void PlaylistHandlers::start_collection(const PlaybackCollection& c, const char* empty_notice, bool allow_shuffle) {
  if (db_ == nullptr) return host_.show_notice(empty_notice);
  auto path = allow_shuffle && c.kind == Kind::Playlist && host_.playback().shuffle
                  ? collections::playlist_next_path(*db_, c.playlist_id, std::nullopt, true)
                  : collections::collection_next_path(*db_, c, std::nullopt);
  if (!path || !*path) return host_.show_notice(empty_notice);
  host_.start_track(**path, c);
}

void PlaylistHandlers::play_collection() {
  if (!on_ui_thread()) return;
  auto c = current_collection(host_.browsing());
  if (!c) return;
  start_collection(*c, kNoSongsHere, true);
}

void PlaylistHandlers::enqueue_collection() {
  if (!on_ui_thread()) return;
  auto c = current_collection(host_.browsing());
  if (!c) return;
  writes_.run<std::int64_t>(
      [&queue = queue_.queue(), c = *c](library::Database&) { return queue.enqueue_collection(c); },
      [this](Result<std::int64_t> added, WriteEnd end) {
        if (!added) {
          if (end.held) log_write_failure(db_, end);
          return host_.show_notice(failure_notice(end, kEnqueueFailed));
        }
        queue_.recompute_transport(queue_.queue().length());
        queue_.rebuild_queue_model(std::max(state_.queue_window_start, 0));
        host_.show_notice(locale::tr_count(*added, "{} canción añadida a la cola", "{} canciones añadidas a la cola"));
      });
}

bool PlaylistHandlers::save_collection_as_playlist(const std::string& name) {
  if (!on_ui_thread()) return false;
  auto c = current_collection(host_.browsing());
  if (!c) return false;
  auto trimmed = validate_playlist_name(name);
  if (db_ == nullptr || !trimmed) {
    host_.show_notice(kSaveCollectionFailed);
    return false;
  }
  auto saved_now = std::make_shared<std::optional<bool>>();
  writes_.run<collections::SavedPlaylist>(
      [c = *c, name = *trimmed](library::Database& db) {
        return collections::save_collection_as_playlist(db, c, name);
      },
      [this, name = *trimmed, saved_now](Result<collections::SavedPlaylist> saved, WriteEnd end) {
        *saved_now = saved.is_ok();
        if (!saved) {
          if (end.held) log_write_failure(db_, end);
          return host_.show_notice(failure_notice(end, kSaveCollectionFailed));
        }
        host_.open_collection(kPlaylistKind, name, std::to_string(saved->id));
        host_.show_notice(
            locale::tr_count(saved->songs, "PlayList creada con {} canción", "PlayList creada con {} canciones"));
      });
  return saved_now->value_or(true);
}

void PlaylistHandlers::count_folder_selection(const std::string& locator, const std::string& folder) {
  if (!on_ui_thread()) return;
  collections::toggle_folder(folders_, locator, folder);
  std::int64_t count = 0;
  if (db_ != nullptr) {
    PlaybackCollection c;
    c.kind = Kind::Folders;
    c.folders = folders_;
    if (auto n = collections::count_collection(*db_, c)) count = *n;
  }
  state_.selected_folder_count = static_cast<int>(folders_.size());
  state_.folder_song_count = static_cast<int>(std::min<std::int64_t>(count, std::numeric_limits<int>::max()));
  ++state_.folder_count_generation;
}

int PlaylistHandlers::folder_selection_state(const std::string& locator, const std::string& folder) const {
  return collections::folder_selection_state(folders_, locator, folder);
}

void PlaylistHandlers::play_selected_folders() {
  if (!on_ui_thread()) return;
  PlaybackCollection c;
  c.kind = Kind::Folders;
  c.folders = folders_;
  start_collection(c, kNoFolderSongs, false);
}

// ---- Membership and order ------------------------------------------------

void PlaylistHandlers::add_track_to_playlist(std::int64_t track) {
  if (!on_ui_thread() || track <= 0) return;
  const Browsing browsed = host_.browsing();
  if (!host_.track_shown(track) || browsed.open_playlist_id < 0) {
    host_.show_notice("Selecciona una PlayList y una canción de la biblioteca");
    return;
  }
  writes_.run<bool>([playlist = browsed.open_playlist_id,
                     track](library::Database& db) { return playlists::add_track_to_playlist(db, playlist, track); },
                    [this](Result<bool> added, WriteEnd end) {
                      if (!added && end.held) log_write_failure(db_, end);
                      host_.show_notice(!added   ? failure_notice(end, kAddFailed)
                                        : *added ? "Canción añadida a la PlayList"
                                                 : "La canción ya está en la PlayList");
                      if (host_.browsing().catalog_filter_kind == catalog::FilterKind::Playlist) host_.refresh_view(0);
                    });
}

void PlaylistHandlers::remove_track_from_playlist(std::int64_t track) {
  if (!on_ui_thread() || track <= 0) return;
  writes_.run<std::int64_t>(
      [playlist = host_.browsing().open_playlist_id, track](library::Database& db) {
        return playlists::remove_track_from_playlist(db, playlist, track);
      },
      [this](Result<std::int64_t> removed, WriteEnd end) {
        if (!removed) {
          if (end.held) log_write_failure(db_, end);
          return host_.show_notice(failure_notice(end, kRemoveFailed));
        }
        if (*removed == 0) return host_.show_notice("La canción ya no está en la PlayList");
        host_.show_notice("Canción quitada de la PlayList");
        host_.refresh_view(0);
      });
}

void PlaylistHandlers::move_playlist_track(std::int64_t moved, std::int64_t target, bool after) {
  if (!on_ui_thread() || moved <= 0 || target <= 0 || db_ == nullptr || moved == target) return;
  writes_.run<bool>([playlist = host_.browsing().open_playlist_id, moved, target, after](
                        library::Database& db) { return move_playlist_track_rows(db, playlist, moved, target, after); },
                    [this](Result<bool> done, WriteEnd end) {
                      if (!done && end.held) {
                        log_write_failure(db_, end);
                        return host_.show_notice(kLibraryBusy);
                      }
                      if (!done || !*done) return;
                      host_.refresh_view(std::max<std::int64_t>(host_.browsing().catalog_page_start, 0));
                    });
}

// ---- Add-songs picker ----------------------------------------------------

void PlaylistHandlers::picker_changed() {
  state_.picker.picked_track_count = static_cast<int>(picked_.track_ids.size());
  state_.picker.picked_folder_count = static_cast<int>(picked_.folder_paths.size());
  ++state_.picker.selection_revision;
}

void PlaylistHandlers::open_picker(int playlist_id, const std::string& name) {
  if (!on_ui_thread() || playlist_id <= 0) return;
  picked_ = {};
  auto& p = state_.picker;
  p.picked_track_count = 0;
  p.picked_folder_count = 0;
  p.picker_playlist_id = playlist_id;
  p.picker_playlist_name = name;
  ++p.selection_revision;
  host_.open_view(catalog::ViewKey::Songs);
  host_.set_collection(catalog::FilterKind::Unfiltered, {}, {});
  host_.clear_search(true);
  host_.refresh_view(0);
}

namespace {

// Adds what is not in the list, takes out what is.
template <typename T>
void toggle_in(std::vector<T>& list, const T& value) {
  if (auto it = std::find(list.begin(), list.end(), value); it != list.end())
    list.erase(it);
  else
    list.push_back(value);
}

}  // namespace

void PlaylistHandlers::toggle_picked_song(std::int64_t id) {
  if (!on_ui_thread() || id <= 0) return;
  toggle_in(picked_.track_ids, id);
  picker_changed();
}

void PlaylistHandlers::toggle_picked_folder(const std::string& path) {
  if (!on_ui_thread()) return;
  toggle_in(picked_.folder_paths, path);
  picker_changed();
}

bool PlaylistHandlers::is_song_picked(std::int64_t id) const {
  return std::ranges::find(picked_.track_ids, id) != picked_.track_ids.end();
}

bool PlaylistHandlers::is_folder_picked(const std::string& path) const {
  return std::ranges::find(picked_.folder_paths, path) != picked_.folder_paths.end();
}

void PlaylistHandlers::pick_all_matches(const std::string& search, bool select) {
  if (!on_ui_thread()) return;
  if (!select) {
    picked_ = {};
    return picker_changed();
  }
  if (db_ == nullptr) return host_.show_notice(kPickFailed);
  auto found = tracks_not_in_playlist(*db_, state_.picker.picker_playlist_id, search);
  if (!found) return host_.show_notice(kPickFailed);
  for (std::int64_t id : *found)
    if (std::ranges::find(picked_.track_ids, id) == picked_.track_ids.end()) picked_.track_ids.push_back(id);
  picker_changed();
}

void PlaylistHandlers::add_picked(bool add) {
  if (!on_ui_thread()) return;
  const std::int64_t playlist = state_.picker.picker_playlist_id;
  if (!add) return leave_picker(playlist);
  // The picker stays open until the songs are stored.
  writes_.run<std::int64_t>(
      [playlist, picked = picked_](library::Database& db) {
        return add_to_playlist(db, playlist, picked.track_ids, picked.folder_paths);
      },
      [this, playlist](Result<std::int64_t> n, WriteEnd end) {
        if (!n) {
          if (end.held) log_write_failure(db_, end);
          return host_.show_notice(failure_notice(end, kAddPickedFailed));
        }
        host_.show_notice(
            locale::tr_count(*n, "{} canción añadida a la PlayList", "{} canciones añadidas a la PlayList"));
        leave_picker(playlist);
      });
}

void PlaylistHandlers::leave_picker(std::int64_t playlist) {
  // The playlist may have been renamed while the picker was open: the page
  // it goes back to is named as the library names it now.
  auto stored = db_ == nullptr ? Result<std::string>::failure("no library") : playlist_name(*db_, playlist);
  const std::string name = stored ? *stored : state_.picker.picker_playlist_name;
  picked_ = {};
  state_.picker.picker_playlist_id = -1;
  state_.picker.picked_track_count = 0;
  state_.picker.picked_folder_count = 0;
  host_.clear_search(false);
  show_playlist(playlist, name);
  host_.refresh_view(0);
}

void PlaylistHandlers::show_playlist(std::int64_t id, const std::string& name) {
  host_.set_view(catalog::ViewKey::Playlists);
  host_.set_collection(kPlaylistKind, name, std::to_string(id));
  host_.set_open_playlist(static_cast<int>(id), name);
}

// ---- Playlist list and lifecycle ----------------------------------------

void PlaylistHandlers::refresh_playlists(const std::string& search, int offset) {
  if (!on_ui_thread()) return;
  const std::string text = trim_and_cut(search, kSearchLimit);
  auto& p = state_.picker;
  if (offset == 0 && text.empty()) {
    std::int64_t count = 0;
    if (db_ != nullptr) {
      auto n = count_library_tracks(*db_);
      if (n) count = *n;
    }
    p.library_song_count = static_cast<int>(std::min<std::int64_t>(count, std::numeric_limits<int>::max()));
  }
  std::vector<PlaylistEntry> rows;
  if (db_ != nullptr) {
    if (auto found = list_playlists(*db_, text, kListPage + 1, std::max(offset, 0))) {
      for (const PlaylistSummary& summary : *found) {
        rows.push_back(PlaylistEntry{summary.name, low_bits(summary.songs), low_bits(summary.id)});
      }
    }
  }
  p.many_playlists = rows.size() == kListPage + 1;
  if (rows.size() > kListPage) rows.resize(kListPage);
  p.playlists = std::move(rows);
}

void PlaylistHandlers::open_playlist() {
  if (!on_ui_thread() || db_ == nullptr) return;
  const int id = state_.playing_playlist_id;
  auto name = playlist_name(*db_, id);
  if (!name) return;
  host_.open_collection(kPlaylistKind, *name, std::to_string(id));
}

void PlaylistHandlers::delete_playlist() {
  if (!on_ui_thread()) return;
  const std::int64_t id = host_.browsing().open_playlist_id;
  writes_.run<std::int64_t>([id](library::Database& db) { return playlists::delete_playlist(db, id); },
                            [this, id](Result<std::int64_t> deleted, WriteEnd end) {
                              if (!deleted) {
                                log_write_failure(db_, end);
                                return host_.show_notice(failure_notice(end, kDeleteFailed));
                              }
                              if (*deleted == 0) return host_.show_notice("La PlayList ya no está disponible");
                              // An answer that waited may find another page open.
                              const Browsing browsed = host_.browsing();
                              if (browsed.open_playlist_id == id) {
                                host_.set_open_playlist(-1, {});
                                host_.set_collection(catalog::FilterKind::Unfiltered, {}, {});
                              }
                              host_.show_notice("PlayList eliminada; los archivos permanecen en tu biblioteca");
                              host_.refresh_view(std::max<std::int64_t>(browsed.catalog_page_start, 0));
                            });
}

// ---- Editor and cover ----------------------------------------------------

void PlaylistHandlers::load_playlist_editor() {
  if (!on_ui_thread()) return;
  const std::int64_t id = host_.browsing().open_playlist_id;
  const PlaylistDetails details = db_ != nullptr ? read_playlist_details(*db_, id) : PlaylistDetails{};
  state_.playlist_editor_description = details.description;
  state_.playlist_editor_cover = details.png.isEmpty() ? QImage() : decode_cover_png(details.png);
}

void PlaylistHandlers::reset_cover_editor(bool show_stored) {
  if (!on_ui_thread()) return;
  pending_ = CoverUnchanged{};
  state_.playlist_cover_loading = false;
  state_.playlist_cover_pending = show_stored ? state_.playlist_editor_cover.copy() : QImage();
}

void PlaylistHandlers::clear_pending_cover() {
  if (!on_ui_thread()) return;
  pending_ = CoverRemove{};
  state_.playlist_cover_pending = QImage();
}

WindowHost::ChosenPath PlaylistHandlers::while_alive(std::function<void(const std::string&)> body) {
  return [alive = std::weak_ptr<int>(alive_), body = std::move(body)](const std::string& path) {
    if (!alive.expired()) body(path);
  };
}

void PlaylistHandlers::pick_cover_image(int token) {
  if (!on_ui_thread()) return;
  const FileFilter filter{locale::tr_q("Imagen").toStdString(), {"png", "jpg", "jpeg"}};
  host_.open_file(locale::tr_q("Carátula de la PlayList").toStdString(), filter,
                  while_alive([this, token](const std::string& path) {
                    // The editor that asked was closed or opened anew while
                    // the chooser was open: the picture is not for it.
                    if (token != state_.playlist_cover_request) return;
                    prepare_chosen_cover(path, token);
                  }));
}

void PlaylistHandlers::prepare_chosen_cover(const std::string& path, int token) {
  state_.playlist_cover_loading = true;
  // The result comes back on the UI thread only while the window and
  // these handlers exist.
  prepare_cover_image(CoverRequest{QString::fromStdString(path), token, window_},
                      [this, alive = std::weak_ptr<int>(alive_)](int t, const QByteArray& png) {
                        if (alive.expired()) return;
                        if (deliver_late_) {
                          deliver_late_([this, t, png] { apply_cover_image(t, png); });
                          return;
                        }
                        apply_cover_image(t, png);
                      });
}

void PlaylistHandlers::apply_cover_image(int token, const QByteArray& png) {
  if (!on_ui_thread()) return;
  if (token != state_.playlist_cover_request) return;
  state_.playlist_cover_loading = false;
  QImage image = png.isEmpty() ? QImage() : decode_cover_png(png);
  if (image.isNull()) return host_.show_notice(kCoverFailed);
  pending_ = CoverReplace{png};
  state_.playlist_cover_pending = std::move(image);
}

bool PlaylistHandlers::save_playlist_details(const std::string& name, std::int64_t id, const std::string& description) {
  if (!on_ui_thread()) return false;
  auto trimmed = validate_playlist_name(name);
  const std::string text = trim_and_cut(description, kDescriptionLimit);
  CoverChange cover;
  if (const auto* replace = std::get_if<CoverReplace>(&pending_)) {
    cover = CoverChange{CoverChange::Kind::Replace, replace->png};
  } else if (std::holds_alternative<CoverRemove>(pending_)) {
    cover.kind = CoverChange::Kind::Remove;
  }
  if (db_ == nullptr || !trimmed) {
    host_.show_notice(kDetailsFailed);
    return false;
  }
  // Set once the answer was told: a save that waits for the library is
  // taken as given, and its answer told when it comes.
  auto saved_now = std::make_shared<std::optional<bool>>();
  writes_.run<std::int64_t>(
      [id, name = *trimmed, text, cover](library::Database& db) {
        return playlists::save_playlist_details(db, id, name, text, cover);
      },
      [this, id, name = *trimmed, saved_now](Result<std::int64_t> saved, WriteEnd end) {
        *saved_now = saved.is_ok();
        if (!saved) {
          if (end.held) log_write_failure(db_, end);
          return host_.show_notice(failure_notice(end, kDetailsFailed));
        }
        if (id < 0) {
          host_.open_collection(kPlaylistKind, name, std::to_string(*saved));
        } else {
          // An answer that waited may find another page open.
          const Browsing browsed = host_.browsing();
          if (browsed.open_playlist_id == id) {
            host_.set_collection(browsed.catalog_filter_kind, name, browsed.catalog_filter_value);
            host_.set_open_playlist(browsed.open_playlist_id, name);
            host_.refresh_view(std::max<std::int64_t>(browsed.catalog_page_start, 0));
          }
          if (state_.playing_playlist_id == id) state_.playing_playlist_name = name;
          if (state_.picker.picker_playlist_id == id) state_.picker.picker_playlist_name = name;
        }
        load_playlist_editor();
        host_.show_notice(id < 0 ? "PlayList local creada" : "PlayList actualizada");
      });
  return saved_now->value_or(true);
}

}  // namespace melvo::playlists
