#include "app/playlists/playlist_handlers.h"

#include <algorithm>
#include <limits>

#include <QMetaObject>
#include <QString>
#include <QVariant>

#include "app/desktop/cover_image.h"
#include "app/event_log.h"
#include "app/playlists/db_util.h"
#include "app/playlists/queue_table.h"
#include "app/playlists/store.h"
#include "locale/format.h"
#include "locale/translation_table.h"

namespace melvo::playlists {

using library::Transaction;
using Kind = PlaybackCollection::Kind;

namespace {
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

void log(app::ErrorCode code) { (void)app::log_error_code(code); }
}  // namespace

std::optional<PlaybackCollection> current_collection(const WindowState& s) {
  catalog::BrowseState browse;
  browse.current_view = s.current_view;
  browse.catalog_filter_kind = s.catalog_filter_kind;
  browse.catalog_filter_label = s.catalog_filter_label;
  browse.catalog_filter_value = s.catalog_filter_value;
  browse.open_playlist_id = s.open_playlist_id;
  return catalog::current_collection(browse);
}

// ---- Collections -------------------------------------------------------

void PlaylistHandlers::start_collection(const PlaybackCollection& c, const char* empty_notice, bool allow_shuffle) {
  if (db_ == nullptr) return host_.show_notice(empty_notice);
  auto path = allow_shuffle && c.kind == Kind::Playlist && state_.playback.shuffle
                  ? collections::playlist_next_path(*db_, c.playlist_id, std::nullopt, true)
                  : collections::collection_next_path(*db_, c, std::nullopt);
  if (!path || !*path) return host_.show_notice(empty_notice);
  host_.start_track(**path, c);
}

void PlaylistHandlers::play_collection() {
  if (!on_ui_thread()) return;
  auto c = current_collection(state_);
  if (!c) return;
  start_collection(*c, kNoSongsHere, true);
}

void PlaylistHandlers::enqueue_collection() {
  if (!on_ui_thread()) return;
  auto c = current_collection(state_);
  if (!c) return;
  if (db_ == nullptr) return host_.show_notice(kEnqueueFailed);
  auto stmt = collections::prepare_with_items(
      *db_, *c,
      " INSERT INTO queue(position, path) SELECT (SELECT COALESCE(MAX(position) + 1, 0) FROM queue) + ROW_NUMBER() "
      "OVER (ORDER BY ordering, items.path) - 1, items.path FROM ({}) items WHERE NOT EXISTS (SELECT 1 FROM queue "
      "WHERE path = items.path)");
  if (!stmt || !stmt->run()) return host_.show_notice(kEnqueueFailed);
  const std::int64_t added = db_->changes();
  auto n = queue_view::queue_length(*db_);
  if (!n) return host_.show_notice(kEnqueueFailed);
  queue_.recompute_transport(*n);
  queue_.rebuild_queue_model(std::max(state_.queue_window_start, 0));
  host_.show_notice(locale::tr_count(added, "{} canción añadida a la cola", "{} canciones añadidas a la cola"));
}

bool PlaylistHandlers::save_collection_as_playlist(const std::string& name) {
  if (!on_ui_thread()) return false;
  auto c = current_collection(state_);
  if (!c) return false;
  std::int64_t id = 0;
  std::int64_t added = 0;
  auto trimmed = validate_playlist_name(name);
  auto save = [&]() -> bool {
    if (db_ == nullptr || !trimmed) return false;
    auto tx = Transaction::begin(*db_);
    if (!tx) return false;
    if (!execute(*db_, "INSERT INTO playlists(name) VALUES (?1)", {std::string_view(*trimmed)})) return false;
    id = db_->last_insert_rowid();
    auto stmt = collections::prepare_with_items(
        *db_, *c,
        ", items AS ({}) INSERT INTO playlist_tracks(playlist_id, track_id, position) SELECT ?4, t.id, ROW_NUMBER() "
        "OVER (ORDER BY items.ordering, items.path) - 1 FROM items JOIN tracks t ON t.local_path = items.path");
    if (!stmt) return false;
    stmt->bind(4, id);
    if (!stmt->run()) return false;
    added = db_->changes();
    return added > 0 && tx->commit().is_ok();
  };
  if (!save()) {
    host_.show_notice(kSaveCollectionFailed);
    return false;
  }
  host_.open_collection("Lista", *trimmed, std::to_string(id));
  host_.show_notice(locale::tr_count(added, "PlayList creada con {} canción", "PlayList creada con {} canciones"));
  return true;
}

void PlaylistHandlers::count_folder_selection(const std::string& locator, const std::string& folder) {
  if (!on_ui_thread()) return;
  collections::toggle_folder(folders_, locator, folder);
  std::int64_t count = 0;
  if (db_ != nullptr) {
    PlaybackCollection c;
    c.kind = Kind::Folders;
    c.folders = folders_;
    auto stmt = collections::prepare_with_items(*db_, c, " SELECT COUNT(*) FROM ({})");
    if (stmt) {
      auto row = stmt->step();
      if (row && *row) count = stmt->column_int(0);
    }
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

void PlaylistHandlers::add_track_to_playlist(const std::string& id_text) {
  if (!on_ui_thread()) return;
  const auto track = parse_track_id(id_text);
  if (!track) return;
  if (!host_.track_shown(*track) || state_.open_playlist_id < 0) {
    host_.show_notice("Selecciona una PlayList y una canción de la biblioteca");
    return;
  }
  const std::int64_t playlist = state_.open_playlist_id;
  // 1 added, 0 not added, -1 failed.
  auto add = [&]() -> int {
    if (db_ == nullptr) return -1;
    auto tx = Transaction::begin(*db_);
    if (!tx) return -1;
    auto exists = query_optional_int(*db_, "SELECT EXISTS(SELECT 1 FROM playlists WHERE id = ?1)", {playlist});
    if (!exists) return -1;
    if (exists->value_or(0) == 0) return 0;
    auto next = query_optional_int(
        *db_, "SELECT COALESCE(MAX(position) + 1, 0) FROM playlist_tracks WHERE playlist_id = ?1", {playlist});
    if (!next) return -1;
    auto inserted = execute(*db_,
                            "INSERT OR IGNORE INTO playlist_tracks(playlist_id, track_id, position) SELECT ?1, id, ?3 "
                            "FROM tracks WHERE id = ?2",
                            {playlist, *track, next->value_or(0)});
    if (!inserted || !tx->commit()) return -1;
    return *inserted > 0 ? 1 : 0;
  };
  const int result = add();
  host_.show_notice(result > 0    ? "Canción añadida a la PlayList"
                    : result == 0 ? "La canción ya está en la PlayList"
                                  : kAddFailed);
  if (state_.catalog_filter_kind == "Lista") host_.refresh_view(0);
}

void PlaylistHandlers::remove_track_from_playlist(const std::string& id_text) {
  if (!on_ui_thread()) return;
  const auto track = parse_track_id(id_text);
  if (!track) return;
  if (db_ == nullptr) return host_.show_notice(kRemoveFailed);
  auto removed = execute(*db_, "DELETE FROM playlist_tracks WHERE playlist_id = ?1 AND track_id = ?2",
                         {std::int64_t{state_.open_playlist_id}, *track});
  if (!removed) return host_.show_notice(kRemoveFailed);
  if (*removed == 0) return host_.show_notice("La canción ya no está en la PlayList");
  host_.show_notice("Canción quitada de la PlayList");
  host_.refresh_view(0);
}

void PlaylistHandlers::move_playlist_track(const std::string& moved_text, const std::string& target_text, bool after) {
  if (!on_ui_thread()) return;
  const auto moved = parse_track_id(moved_text);
  const auto target = parse_track_id(target_text);
  if (!moved || !target || db_ == nullptr || *moved == *target) return;
  auto done = move_playlist_track_rows(*db_, state_.open_playlist_id, *moved, *target, after);
  if (!done || !*done) return;
  host_.refresh_view(std::max<std::int64_t>(state_.catalog_page_start, 0));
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
  p.picker_added_flags.clear();
  p.picker_playlist_id = playlist_id;
  p.picker_playlist_name = name;
  ++p.selection_revision;
  state_.library_search_text.clear();
  host_.open_view("Canciones");
  state_.catalog_filter_kind.clear();
  state_.catalog_filter_label.clear();
  state_.catalog_filter_value.clear();
  state_.list_scroll = 0;
  host_.refresh_view(0);
}

void PlaylistHandlers::toggle_picked(const std::string& key, bool is_folder) {
  if (!on_ui_thread()) return;
  if (is_folder) {
    auto& list = picked_.folder_paths;
    if (auto it = std::find(list.begin(), list.end(), key); it != list.end())
      list.erase(it);
    else
      list.push_back(key);
  } else if (const auto id = parse_track_id(key)) {
    auto& list = picked_.track_ids;
    if (auto it = std::find(list.begin(), list.end(), *id); it != list.end())
      list.erase(it);
    else
      list.push_back(*id);
  }
  picker_changed();
}

bool PlaylistHandlers::is_picked(const std::string& key, bool is_folder) const {
  if (is_folder) return std::ranges::find(picked_.folder_paths, key) != picked_.folder_paths.end();
  const auto id = parse_track_id(key);
  return id && std::ranges::find(picked_.track_ids, *id) != picked_.track_ids.end();
}

void PlaylistHandlers::pick_all_matches(const std::string& search, bool select) {
  if (!on_ui_thread()) return;
  if (!select) {
    picked_ = {};
    return picker_changed();
  }
  if (db_ == nullptr) return host_.show_notice(kPickFailed);
  auto stmt = db_->prepare(
      "SELECT t.id FROM tracks t WHERE (?2 = '' OR melvo_matches(?2, t.title, t.artist, t.album, t.local_path)) AND "
      "NOT EXISTS (SELECT 1 FROM playlist_tracks pt WHERE pt.playlist_id = ?1 AND pt.track_id = t.id) ORDER BY "
      "t.folder_path COLLATE NOCASE, t.title COLLATE NOCASE, t.local_path");
  if (!stmt) return host_.show_notice(kPickFailed);
  stmt->bind(1, std::int64_t{state_.picker.picker_playlist_id}).bind(2, search);
  std::vector<std::int64_t> found;
  if (!stmt->for_each_row([&](const library::Statement& row) { found.push_back(row.column_int(0)); })) {
    return host_.show_notice(kPickFailed);
  }
  for (std::int64_t id : found)
    if (std::ranges::find(picked_.track_ids, id) == picked_.track_ids.end()) picked_.track_ids.push_back(id);
  picker_changed();
}

void PlaylistHandlers::add_picked(bool add) {
  if (!on_ui_thread()) return;
  const std::int64_t playlist = state_.picker.picker_playlist_id;
  if (add) {
    std::int64_t n = 0;
    auto write = [&]() -> bool {
      if (db_ == nullptr) return false;
      auto tx = Transaction::begin(*db_);
      if (!tx) return false;
      for (std::int64_t id : picked_.track_ids) {
        auto r =
            execute(*db_,
                    "INSERT OR IGNORE INTO playlist_tracks(playlist_id, track_id, position) SELECT ?1, id, (SELECT "
                    "COALESCE(MAX(position) + 1, 0) FROM playlist_tracks WHERE playlist_id = ?1) FROM tracks "
                    "WHERE id = ?2",
                    {playlist, id});
        if (!r) return false;
        n += *r;
      }
      for (const std::string& folder : picked_.folder_paths) {
        // The next free position is read once before the folder's rows go
        // in, so the folder's songs take consecutive places after it.
        auto r =
            execute(*db_,
                    "INSERT OR IGNORE INTO playlist_tracks(playlist_id, track_id, position) SELECT ?1, id, (SELECT "
                    "COALESCE(MAX(position) + 1, 0) FROM playlist_tracks WHERE playlist_id = ?1) + ROW_NUMBER() "
                    "OVER (ORDER BY title COLLATE NOCASE, local_path) - 1 FROM tracks WHERE folder_path = ?2",
                    {playlist, std::string_view(folder)});
        if (!r) return false;
        n += *r;
      }
      return tx->commit().is_ok();
    };
    if (!write()) return host_.show_notice(kAddPickedFailed);
    host_.show_notice(locale::tr_count(n, "{} canción añadida a la PlayList", "{} canciones añadidas a la PlayList"));
  }
  const std::string name = state_.picker.picker_playlist_name;
  picked_ = {};
  state_.picker.picker_playlist_id = -1;
  state_.picker.picked_track_count = 0;
  state_.picker.picked_folder_count = 0;
  state_.library_search_text.clear();
  state_.current_view = "Listas";
  state_.catalog_filter_kind = "Lista";
  state_.catalog_filter_label = name;
  state_.catalog_filter_value = std::to_string(playlist);
  state_.open_playlist_name = name;
  state_.open_playlist_id = static_cast<int>(playlist);
  host_.refresh_view(0);
}

// ---- Playlist list and lifecycle ----------------------------------------

void PlaylistHandlers::refresh_playlists(const std::string& search, int offset) {
  if (!on_ui_thread()) return;
  const std::string text = trim_and_cut(search, kSearchLimit);
  auto& p = state_.picker;
  if (offset == 0 && text.empty()) {
    std::int64_t count = 0;
    if (db_ != nullptr) {
      auto n = db_->query_int("SELECT COUNT(*) FROM tracks");
      if (n) count = *n;
    }
    p.library_song_count = static_cast<int>(std::min<std::int64_t>(count, std::numeric_limits<int>::max()));
  }
  std::vector<PlaylistEntry> rows;
  if (db_ != nullptr) {
    auto stmt = db_->prepare(
        "SELECT p.id, p.name, COUNT(pt.track_id) FROM playlists p LEFT JOIN playlist_tracks pt ON pt.playlist_id = "
        "p.id WHERE ?1 = '' OR melvo_matches(?1, p.name) GROUP BY p.id ORDER BY p.name COLLATE NOCASE LIMIT ?2 "
        "OFFSET ?3");
    if (stmt) {
      stmt->bind(1, text).bind(2, std::int64_t{kListPage + 1}).bind(3, std::int64_t{std::max(offset, 0)});
      const Status read = stmt->for_each_row([&](const library::Statement& row) {
        rows.push_back(PlaylistEntry{row.column_text(1), low_bits(row.column_int(2)), low_bits(row.column_int(0))});
      });
      if (!read) rows.clear();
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
  host_.open_collection("Lista", *name, std::to_string(id));
}

void PlaylistHandlers::delete_playlist() {
  if (!on_ui_thread()) return;
  auto fail = [&] {
    log(app::ErrorCode::library_write_failed);
    host_.show_notice(kDeleteFailed);
  };
  if (db_ == nullptr) return fail();
  auto deleted = execute(*db_, "DELETE FROM playlists WHERE id = ?1", {std::int64_t{state_.open_playlist_id}});
  if (!deleted) return fail();
  if (*deleted == 0) return host_.show_notice("La PlayList ya no está disponible");
  state_.open_playlist_id = -1;
  state_.open_playlist_name.clear();
  state_.catalog_filter_kind.clear();
  state_.catalog_filter_label.clear();
  state_.catalog_filter_value.clear();
  host_.show_notice("PlayList eliminada; los archivos permanecen en tu biblioteca");
  host_.refresh_view(std::max<std::int64_t>(state_.catalog_page_start, 0));
}

// ---- Editor and cover ----------------------------------------------------

void PlaylistHandlers::load_playlist_editor() {
  if (!on_ui_thread()) return;
  const std::int64_t id = state_.open_playlist_id;
  QByteArray png;
  std::string description;
  if (db_ != nullptr) {
    auto stmt = db_->prepare("SELECT png FROM playlist_artwork WHERE playlist_id = ?1 AND length(png) <= 1048576");
    if (stmt) {
      stmt->bind(1, id);
      auto row = stmt->step();
      if (row && *row && stmt->column_type(0) == 4 /* SQLITE_BLOB */) {
        const auto bytes = stmt->column_blob(0);
        png = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
      }
    }
    auto desc = db_->prepare("SELECT description FROM playlists WHERE id = ?1");
    if (desc) {
      desc->bind(1, id);
      auto row = desc->step();
      if (row && *row) description = desc->column_text(0);
    }
  }
  state_.playlist_editor_description = description;
  state_.playlist_editor_cover = png.isEmpty() ? QImage() : decode_cover_png(png);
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

void PlaylistHandlers::pick_cover_image(int token) {
  if (!on_ui_thread()) return;
  const FileFilter filter{locale::tr_q("Imagen").toStdString(), {"png", "jpg", "jpeg"}};
  auto path = host_.open_file(locale::tr_q("Carátula de la PlayList").toStdString(), filter);
  if (!path) return;
  state_.playlist_cover_loading = true;
  // The result comes back on the UI thread only while the window and
  // these handlers exist.
  prepare_cover_image(
      CoverRequest{QString::fromStdString(*path), token, window_},
      [this, alive = std::weak_ptr<int>(alive_)](int t, const QByteArray& png) {
        if (alive.expired()) return;
        // Through the window's own callback where it has one: the window's
        // state is read before and written back after each of its
        // callbacks, so a change made outside one would never show.
        QObject* window = window_.data();
        if (window != nullptr && window->metaObject()->indexOfSignal("apply_cover_image(int,QVariant)") >= 0) {
          QMetaObject::invokeMethod(window, "apply_cover_image", Q_ARG(int, t), Q_ARG(QVariant, QVariant(png)));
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
  std::int64_t saved_id = id;
  auto save = [&]() -> bool {
    if (db_ == nullptr || !trimmed) return false;
    auto tx = Transaction::begin(*db_);
    if (!tx) return false;
    if (id < 0) {
      if (!execute(*db_, "INSERT INTO playlists(name, description) VALUES (?1, ?2)",
                   {std::string_view(*trimmed), std::string_view(text)}))
        return false;
      saved_id = db_->last_insert_rowid();
    } else {
      auto changed = execute(*db_, "UPDATE playlists SET name = ?2, description = ?3 WHERE id = ?1",
                             {id, std::string_view(*trimmed), std::string_view(text)});
      if (!changed || *changed == 0) return false;
    }
    if (const auto* replace = std::get_if<CoverReplace>(&pending_)) {
      if (!store_artwork(*db_, saved_id, replace->png)) return false;
    } else if (std::holds_alternative<CoverRemove>(pending_)) {
      if (!execute(*db_, "DELETE FROM playlist_artwork WHERE playlist_id = ?1", {saved_id})) return false;
    }
    return tx->commit().is_ok();
  };
  if (!save()) {
    host_.show_notice(kDetailsFailed);
    return false;
  }
  if (id < 0) {
    host_.open_collection("Lista", *trimmed, std::to_string(saved_id));
  } else {
    state_.catalog_filter_label = *trimmed;
    state_.open_playlist_name = *trimmed;
    if (state_.playing_playlist_id == id) state_.playing_playlist_name = *trimmed;
    host_.refresh_view(std::max<std::int64_t>(state_.catalog_page_start, 0));
  }
  load_playlist_editor();
  host_.show_notice(id < 0 ? "PlayList local creada" : "PlayList actualizada");
  return true;
}

}  // namespace melvo::playlists
