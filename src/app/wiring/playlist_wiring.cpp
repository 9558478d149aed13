#include "app/wiring/playlist_wiring.h"

#include <climits>

#include <QImage>
#include <QQmlProperty>
#include <QThreadPool>
#include <QVariantMap>

#include "app/catalog/view.h"
#include "app/desktop/reveal.h"
#include "app/playback/controller.h"
#include "app/wiring/handlers.h"
#include "globals/state_globals.h"
#include "globals/window_picture.h"
#include "library/database.h"
#include "locale/format.h"
#include "main/main_window_handlers.h"
#include "platform/linux/dialogs/file_dialogs.h"

namespace melvo::wiring {
namespace {

QString qtext(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
std::string to_std(const QString& text) { return text.toStdString(); }

int to_int(std::int64_t value) { return int(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

QStringList qtexts(const std::vector<std::string>& texts) {
  QStringList out;
  for (const auto& t : texts) out.append(qtext(t));
  return out;
}

std::vector<std::string> texts_of(const QVariant& value) {
  std::vector<std::string> out;
  for (const QString& t : value.toStringList()) out.push_back(to_std(t));
  return out;
}

QVariantList flags(const std::vector<bool>& list) {
  QVariantList out;
  for (bool f : list) out.append(f);
  return out;
}

std::vector<bool> flags_of(const QVariant& value) {
  std::vector<bool> out;
  for (const QVariant& v : value.toList()) out.push_back(v.toBool());
  return out;
}

std::vector<QImage> images_of(const QVariant& value) {
  std::vector<QImage> out;
  for (const QVariant& v : value.toList()) out.push_back(ui::picture_of(v));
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

QVariantList column_list(const std::vector<columns::CatalogColumn>& list) {
  QVariantList out;
  for (const auto& c : list) out.append(ui::catalog_column(qtext(c.label), c.kind, c.visible));
  return out;
}

}  // namespace

// The window operations the playlist and queue handlers call.
class PlaylistWiring::Host final : public playlists::WindowHost {
 public:
  explicit Host(PlaylistWiring& owner) : owner_(owner), handlers_(owner.handlers_) {}

  void show_notice(std::string_view text) override {
    if (auto* w = handlers_.window()) wiring::show_notice(*w, text);
  }
  void refresh_view(std::int64_t row_offset) override {
    auto* c = handlers_.catalog();
    if (c == nullptr) return;
    owner_.hand_browse_to_catalog();
    c->refresh_view(static_cast<std::uint64_t>(std::max<std::int64_t>(row_offset, 0)));
    c->host().catalog_changed();
  }
  void open_collection(const std::string& kind, const std::string& title, const std::string& key) override {
    if (auto* w = handlers_.window()) w->raise(mw::open_collection, qtext(kind), qtext(title), qtext(key));
  }
  void open_view(const std::string& view) override {
    if (auto* w = handlers_.window()) w->raise(mw::open_view, qtext(view));
  }
  void scroll_queue_to_row(int row) override {
    if (auto* w = handlers_.window()) w->raise(mw::scroll_queue_to_row, row);
  }
  bool reveal_in_file_manager(const std::string& path) override {
    return catalog::reveal_in_file_manager(QByteArray::fromStdString(path));
  }
  bool track_shown(std::int64_t id) override {
    auto* c = handlers_.catalog();
    return c != nullptr && c->track_paths().contains(id);
  }
  void start_track(const std::string& path, const playlists::PlaybackCollection& collection) override {
    handlers_.start_track(path, collection);
  }
  std::optional<std::string> open_file(const std::string& title, const playlists::FileFilter& filter) override {
    dialogs::DialogRequest request;
    request.kind = dialogs::DialogKind::OpenFiles;
    request.title = title;
    request.filters.push_back({filter.name, filter.extensions});
    return chosen(request);
  }
  std::optional<std::string> save_file(const std::string& title, const playlists::FileFilter& filter,
                                       const std::string& proposed) override {
    dialogs::DialogRequest request;
    request.kind = dialogs::DialogKind::SaveFile;
    request.title = title;
    request.suggested_name = proposed;
    request.filters.push_back({filter.name, filter.extensions});
    return chosen(request);
  }

 private:
  std::optional<std::string> chosen(const dialogs::DialogRequest& request) {
    const dialogs::DialogAnswer answer = dialogs::file_dialogs().choose(request);
    if (answer.outcome == dialogs::DialogOutcome::Unavailable) show_notice(dialogs::kNoDialogNotice);
    if (answer.outcome != dialogs::DialogOutcome::Chosen || answer.paths.empty()) return std::nullopt;
    return answer.paths.front();
  }
  PlaylistWiring& owner_;
  Handlers& handlers_;
};

// The folder tree reports through a catalog host of its own: its rows go
// to the window's tree list.
class PlaylistWiring::TreeHost final : public catalog::CatalogHost {
 public:
  explicit TreeHost(PlaylistWiring& owner) : owner_(owner) {}
  void show_notice(std::string_view spanish) override {
    if (auto* w = owner_.handlers_.window()) wiring::show_notice(*w, spanish);
  }
  void catalog_changed() override { owner_.push_tree_rows(); }

 private:
  PlaylistWiring& owner_;
};

PlaylistWiring::PlaylistWiring(Handlers& handlers) : handlers_(handlers) {}
PlaylistWiring::~PlaylistWiring() { *alive_ = false; }

void PlaylistWiring::with_state(std::function<void()> body) {
  if (busy_) {
    deferred_.push_back(std::move(body));
    return;
  }
  busy_ = true;
  pull();
  body();
  push();
  while (!deferred_.empty()) {
    std::function<void()> next = std::move(deferred_.front());
    deferred_.erase(deferred_.begin());
    pull();
    next();
    push();
  }
  busy_ = false;
}

void PlaylistWiring::hand_browse_to_catalog() {
  catalog::CatalogView* catalog = handlers_.catalog();
  if (catalog == nullptr || !before_) return;
  catalog::BrowseState& c = catalog->state();
  const playlists::WindowState& s = state_;
  const playlists::WindowState& b = *before_;
  // Only what the handler changed: the rest may have moved on in the
  // catalog since the pull (a collection the handler opened itself).
  const bool collection_changed = s.current_view != b.current_view || s.catalog_filter_kind != b.catalog_filter_kind ||
                                  s.catalog_filter_value != b.catalog_filter_value;
  if (s.current_view != b.current_view) c.current_view = s.current_view;
  if (s.library_search_text != b.library_search_text) c.library_search_text = s.library_search_text;
  if (s.catalog_filter_kind != b.catalog_filter_kind) c.catalog_filter_kind = s.catalog_filter_kind;
  if (s.catalog_filter_label != b.catalog_filter_label) c.catalog_filter_label = s.catalog_filter_label;
  if (s.catalog_filter_value != b.catalog_filter_value) c.catalog_filter_value = s.catalog_filter_value;
  if (s.list_scroll != b.list_scroll) c.list_scroll = s.list_scroll;
  if (s.open_playlist_id != b.open_playlist_id) c.open_playlist_id = s.open_playlist_id;
  if (s.open_playlist_name != b.open_playlist_name) c.open_playlist_name = s.open_playlist_name;
  if (s.picker.picker_playlist_id != b.picker.picker_playlist_id) {
    c.picker_target_playlist = s.picker.picker_playlist_id;
  }
  // A row number of another list names no row of this one.
  if (collection_changed) c.current_row = -1;
}

void PlaylistWiring::pull() {
  app::MainWindow* w = handlers_.window();
  if (w == nullptr) return;
  auto text = [&](auto property) { return to_std(app::current_value(*w, property)); };
  auto number = [&](auto property) { return app::current_value(*w, property); };
  playlists::WindowState& s = state_;
  s.current_view = text(mw::current_view);
  s.library_search_text = text(mw::library_search_text);
  s.catalog_filter_kind = text(mw::catalog_filter_kind);
  s.catalog_filter_label = text(mw::catalog_filter_label);
  s.catalog_filter_value = text(mw::catalog_filter_value);
  s.catalog_page_start = number(mw::catalog_page_start);
  s.list_scroll = w->get(mw::list_scroll);
  s.queue_selected_path = text(mw::queue_selected_path);
  s.queue_window_start = number(mw::queue_window_start);
  s.queue_length = number(mw::queue_length);
  s.playback_source = text(mw::playback_source);
  s.track_loaded = w->shown(mw::track_loaded);
  s.can_go_next = w->shown(mw::can_go_next);
  s.queue_panel_titles = texts_of(w->shown(mw::queue_panel_titles));
  s.queue_panel_subtitles = texts_of(w->shown(mw::queue_panel_subtitles));
  s.queue_panel_durations = texts_of(w->shown(mw::queue_panel_durations));
  s.queue_panel_paths = texts_of(w->shown(mw::queue_panel_paths));
  s.queue_panel_covers = images_of(w->shown(mw::queue_panel_covers));
  s.queue_panel_flags = flags_of(w->shown(mw::queue_panel_flags));
  s.open_playlist_id = number(mw::open_playlist_id);
  s.open_playlist_name = text(mw::open_playlist_name);
  s.playing_playlist_id = number(mw::playing_playlist_id);
  s.playing_playlist_name = text(mw::playing_playlist_name);
  s.playlist_editor_description = text(mw::playlist_editor_description);
  s.playlist_editor_cover = w->shown(mw::playlist_editor_cover).value<QImage>();
  s.playlist_cover_pending = w->shown(mw::playlist_cover_pending).value<QImage>();
  s.playlist_cover_loading = w->shown(mw::playlist_cover_loading);
  s.playlist_cover_request = number(mw::playlist_cover_request);
  s.selected_folder_count = number(mw::selected_folder_count);
  s.folder_song_count = number(mw::folder_song_count);
  s.folder_count_generation = number(mw::folder_count_generation);

  s.queue.filter_text = to_std(w->get_value(mw::queue_state::filter_text).toString());
  s.queue.page_offset = w->get_value(mw::queue_state::page_offset).toInt();
  s.queue.view_open = w->get_value(mw::queue_state::view_open).toBool();
  s.queue.removed_path = to_std(w->get_value(mw::queue_state::removed_path).toString());
  s.queue.removed_position = w->get_value(mw::queue_state::removed_position).toInt();
  s.picker.picker_playlist_id = w->get_value(mw::playlist_picker_state::picker_playlist_id).toInt();
  s.picker.picker_playlist_name = to_std(w->get_value(mw::playlist_picker_state::picker_playlist_name).toString());

  if (const auto& playback = handlers_.ctx().playback) {
    s.playback.track_starting = playback->pending_request.has_value();
    s.playback.cached_queue_length = static_cast<std::int64_t>(playback->queue_length);
    s.playback.has_collection = playback->collection_anchor.has_value();
    s.playback.queue_filled_from_collection = playback->queue_from_collection;
    s.playback.has_next_in_collection = playback->has_next_in_collection;
    s.playback.shuffle = playback->shuffle;
  }
  before_ = std::make_unique<playlists::WindowState>(s);
}

void PlaylistWiring::push() {
  app::MainWindow* w = handlers_.window();
  if (w == nullptr || !before_) return;
  const playlists::WindowState& s = state_;
  const playlists::WindowState& b = *before_;
  // Only what the handler changed is written, so values other code writes
  // in between (the queue thumbnails, the now-playing list) are kept.
#define MELVO_PUSH(field, property, value) \
  if (!(s.field == b.field)) w->set(property, value)
  MELVO_PUSH(catalog_page_start, mw::catalog_page_start, to_int(s.catalog_page_start));
  MELVO_PUSH(list_scroll, mw::list_scroll, s.list_scroll);
  MELVO_PUSH(queue_selected_path, mw::queue_selected_path, qtext(s.queue_selected_path));
  MELVO_PUSH(queue_window_start, mw::queue_window_start, s.queue_window_start);
  MELVO_PUSH(queue_length, mw::queue_length, to_int(s.queue_length));
  MELVO_PUSH(playback_source, mw::playback_source, qtext(s.playback_source));
  MELVO_PUSH(track_loaded, mw::track_loaded, s.track_loaded);
  MELVO_PUSH(can_go_next, mw::can_go_next, s.can_go_next);
  MELVO_PUSH(queue_panel_titles, mw::queue_panel_titles, qtexts(s.queue_panel_titles));
  MELVO_PUSH(queue_panel_subtitles, mw::queue_panel_subtitles, qtexts(s.queue_panel_subtitles));
  MELVO_PUSH(queue_panel_durations, mw::queue_panel_durations, qtexts(s.queue_panel_durations));
  MELVO_PUSH(queue_panel_paths, mw::queue_panel_paths, qtexts(s.queue_panel_paths));
  MELVO_PUSH(queue_panel_covers, mw::queue_panel_covers, ui::picture_list(s.queue_panel_covers));
  MELVO_PUSH(queue_panel_flags, mw::queue_panel_flags, flags(s.queue_panel_flags));
  MELVO_PUSH(open_playlist_id, mw::open_playlist_id, s.open_playlist_id);
  MELVO_PUSH(open_playlist_name, mw::open_playlist_name, qtext(s.open_playlist_name));
  MELVO_PUSH(playing_playlist_id, mw::playing_playlist_id, s.playing_playlist_id);
  MELVO_PUSH(playing_playlist_name, mw::playing_playlist_name, qtext(s.playing_playlist_name));
  MELVO_PUSH(playlist_editor_description, mw::playlist_editor_description, qtext(s.playlist_editor_description));
  MELVO_PUSH(playlist_editor_cover, mw::playlist_editor_cover, s.playlist_editor_cover);
  MELVO_PUSH(playlist_cover_pending, mw::playlist_cover_pending, s.playlist_cover_pending);
  MELVO_PUSH(playlist_cover_loading, mw::playlist_cover_loading, s.playlist_cover_loading);
  MELVO_PUSH(playlist_cover_request, mw::playlist_cover_request, s.playlist_cover_request);
  MELVO_PUSH(selected_folder_count, mw::selected_folder_count, s.selected_folder_count);
  MELVO_PUSH(folder_song_count, mw::folder_song_count, s.folder_song_count);
  MELVO_PUSH(folder_count_generation, mw::folder_count_generation, s.folder_count_generation);
#undef MELVO_PUSH
#define MELVO_PUSH_GLOBAL(field, property, value) \
  if (!(s.field == b.field)) w->set_value(property, value)
  MELVO_PUSH_GLOBAL(queue.rows, mw::queue_state::rows, queue_rows(s.queue.rows));
  MELVO_PUSH_GLOBAL(queue.filter_text, mw::queue_state::filter_text, qtext(s.queue.filter_text));
  MELVO_PUSH_GLOBAL(queue.page_offset, mw::queue_state::page_offset, s.queue.page_offset);
  MELVO_PUSH_GLOBAL(queue.has_next_page, mw::queue_state::has_next_page, s.queue.has_next_page);
  MELVO_PUSH_GLOBAL(queue.view_open, mw::queue_state::view_open, s.queue.view_open);
  MELVO_PUSH_GLOBAL(queue.removed_path, mw::queue_state::removed_path, qtext(s.queue.removed_path));
  MELVO_PUSH_GLOBAL(queue.removed_position, mw::queue_state::removed_position, s.queue.removed_position);
  MELVO_PUSH_GLOBAL(queue.notice, mw::queue_state::notice, qtext(s.queue.notice));
  MELVO_PUSH_GLOBAL(picker.playlists, mw::playlist_picker_state::playlists, playlist_entries(s.picker.playlists));
  MELVO_PUSH_GLOBAL(picker.library_song_count, mw::playlist_picker_state::library_song_count,
                    s.picker.library_song_count);
  MELVO_PUSH_GLOBAL(picker.many_playlists, mw::playlist_picker_state::many_playlists, s.picker.many_playlists);
  MELVO_PUSH_GLOBAL(picker.picker_playlist_id, mw::playlist_picker_state::picker_playlist_id,
                    s.picker.picker_playlist_id);
  MELVO_PUSH_GLOBAL(picker.picker_playlist_name, mw::playlist_picker_state::picker_playlist_name,
                    qtext(s.picker.picker_playlist_name));
  MELVO_PUSH_GLOBAL(picker.picked_track_count, mw::playlist_picker_state::picked_track_count,
                    s.picker.picked_track_count);
  MELVO_PUSH_GLOBAL(picker.picked_folder_count, mw::playlist_picker_state::picked_folder_count,
                    s.picker.picked_folder_count);
  MELVO_PUSH_GLOBAL(picker.selection_revision, mw::playlist_picker_state::selection_revision,
                    s.picker.selection_revision);
  MELVO_PUSH_GLOBAL(picker.picker_added_flags, mw::playlist_picker_state::picker_added_flags,
                    flags(s.picker.picker_added_flags));
#undef MELVO_PUSH_GLOBAL

  // The queue length the player walks is the one the handlers just stored.
  if (const auto& playback = handlers_.ctx().playback) {
    playback->queue_length = static_cast<std::uint64_t>(std::max<std::int64_t>(s.playback.cached_queue_length, 0));
  }
  // The picker's catalog filter follows the picked playlist.
  if (s.picker.picker_playlist_id != b.picker.picker_playlist_id && handlers_.catalog() != nullptr) {
    handlers_.catalog()->state().picker_target_playlist = s.picker.picker_playlist_id;
  }
  before_.reset();
}

void PlaylistWiring::push_tree_rows() {
  app::MainWindow* w = handlers_.window();
  if (w == nullptr || !tree_) return;
  QVariantList rows;
  for (const auto& r : tree_->rows()) {
    // Keyed as the folder browser's entries, which read them unconverted.
    rows.append(QVariantMap{{"path", qtext(r.relative_path)},
                            {"source", qtext(r.locator)},
                            {"title", qtext(r.label)},
                            {"song_count", qlonglong(r.song_count)},
                            {"depth", r.depth},
                            {"source_index", r.root_index},
                            {"expanded", r.expanded},
                            {"is_more", r.load_more}});
  }
  w->set(mw::folder_tree_rows, rows);
}

void PlaylistWiring::push_columns() {
  app::MainWindow* w = handlers_.window();
  if (w == nullptr) return;
  w->set_value(mw::catalog_columns::columns, column_list(columns_state_.columns));
  w->set_value(mw::catalog_columns::compact_view_columns, column_list(columns_state_.compact_columns));
}

void PlaylistWiring::queue_changed(std::int64_t length) {
  if (!queue_) return;
  with_state([this, length] {
    queue_->recompute_transport(length);
    queue_->queue_refresh();
  });
}

void PlaylistWiring::register_callbacks() {
  app::MainWindow* main = handlers_.window();
  if (main == nullptr) return;
  host_ = std::make_unique<Host>(*this);
  queue_ = std::make_unique<queue_view::QueueHandlers>(state_, *host_, handlers_.library());
  playlists_ =
      std::make_unique<playlists::PlaylistHandlers>(state_, *host_, handlers_.library(), *queue_, main->window());
  Handlers& h = handlers_;
  // The arguments are copied: a callback raised while another handler
  // works runs after it.
  auto run = [this](auto action) {
    return [this, action](app::MainWindow&, auto... args) { with_state([action, args...] { action(args...); }); };
  };
  // Signals of the window's globals: the connection outlives this object.
  auto guard = [this](auto action) {
    return [this, alive = std::weak_ptr<bool>(alive_), action](auto... args) {
      if (!alive.expired() && handlers_.window() != nullptr) with_state([action, args...] { action(args...); });
    };
  };
  playlists::PlaylistHandlers& p = *playlists_;
  queue_view::QueueHandlers& q = *queue_;

  // ---- folder tree ----
  std::optional<std::filesystem::path> library_path;
  if (h.ctx().library) library_path = h.ctx().library->path;
  tree_host_ = std::make_unique<TreeHost>(*this);
  tree_ = std::make_unique<folder_tree::FolderTree>(*tree_host_, library_path, *QThreadPool::globalInstance());
  auto tree_roots = [this](app::MainWindow& w) { tree_->music_folders() = texts_of(w.shown(mw::music_folders)); };
  h.on(mw::load_folder_tree, [this, tree_roots](app::MainWindow& w) {
    tree_roots(w);
    tree_->refresh_tree();
  });
  h.on(mw::load_folder_children,
       [this, tree_roots](app::MainWindow& w, const QString& source, const QString& folder, bool more) {
         tree_roots(w);
         tree_->toggle_folder(to_std(source), to_std(folder), more);
       });
  // The music folders were restored before this handler existed, so their
  // change never reached it: the tree is built once here.
  main->raise(mw::load_folder_tree);

  // ---- playlists ----
  h.on(mw::add_track_to_playlist, run([&p](const QString& id) { p.add_track_to_playlist(to_std(id)); }));
  h.on(mw::enqueue_collection, run([&p] { p.enqueue_collection(); }));
  h.on(mw::apply_cover_image,
       run([&p](int token, const QVariant& png) { p.apply_cover_image(token, png.toByteArray()); }));
  h.on(mw::pick_cover_image, run([&p](int token) { p.pick_cover_image(token); }));
  h.on(mw::delete_playlist, run([&p] { p.delete_playlist(); }));
  h.on(mw::export_m3u, run([&p] { p.export_m3u(); }));
  h.on(mw::import_m3u, run([&p] { p.import_m3u(); }));
  h.on(mw::open_playlist, run([&p] { p.open_playlist(); }));
  h.on(mw::play_collection, run([&p] { p.play_collection(); }));
  h.on(mw::play_selected_folders, run([&p] { p.play_selected_folders(); }));
  h.on(mw::load_playlist_editor, run([&p] { p.load_playlist_editor(); }));
  h.on(mw::remove_track_from_playlist, run([&p](const QString& id) { p.remove_track_from_playlist(to_std(id)); }));
  h.on(mw::move_playlist_track, run([&p](const QString& moved, const QString& target, bool after) {
         p.move_playlist_track(to_std(moved), to_std(target), after);
       }));
  h.on(mw::reset_cover_editor, run([&p](bool show_stored) { p.reset_cover_editor(show_stored); }));
  h.on(mw::clear_pending_cover, run([&p] { p.clear_pending_cover(); }));
  h.on(mw::count_folder_selection, run([&p](const QString& source, const QString& folder) {
         p.count_folder_selection(to_std(source), to_std(folder));
       }));
  if (ui::MainWindowHandlers* answers = main->handlers()) {
    auto alive = std::weak_ptr<bool>(alive_);
    answers->set_folder_selection_state([this, alive](const QString& source, const QString& folder, int) {
      return alive.expired() || !playlists_ ? 0 : playlists_->folder_selection_state(to_std(source), to_std(folder));
    });
    // Answers are needed at once: one asked for while a handler works
    // (which no click does) is refused.
    answers->set_save_collection_as_playlist([this, alive](const QString& name) {
      if (alive.expired() || handlers_.window() == nullptr || busy_) return false;
      bool saved = false;
      with_state([&] { saved = playlists_->save_collection_as_playlist(to_std(name)); });
      return saved;
    });
    answers->set_save_playlist_details([this, alive](const QString& name, int id, const QString& description) {
      if (alive.expired() || handlers_.window() == nullptr || busy_) return false;
      bool saved = false;
      with_state([&] { saved = playlists_->save_playlist_details(to_std(name), id, to_std(description)); });
      return saved;
    });
  }
  if (QObject* picker = main->global(mw::PlaylistPickerState)) {
    auto* state = qobject_cast<ui::PlaylistPickerState*>(picker);
    QObject::connect(state, &ui::PlaylistPickerState::open_picker, picker, guard([&p, this](const QString& id) {
                       bool ok = false;
                       const int playlist = id.toInt(&ok);
                       if (!ok || playlist <= 0) return;
                       p.open_picker(playlist, state_.open_playlist_name);
                     }));
    QObject::connect(state, &ui::PlaylistPickerState::add_picked, picker, guard([&p](bool add) { p.add_picked(add); }));
    QObject::connect(state, &ui::PlaylistPickerState::toggle_picked, picker,
                     guard([&p](const QString& key, bool folder) { p.toggle_picked(to_std(key), folder); }));
    QObject::connect(state, &ui::PlaylistPickerState::refresh_playlists, picker,
                     guard([&p](const QString& search, int offset) { p.refresh_playlists(to_std(search), offset); }));
    QObject::connect(state, &ui::PlaylistPickerState::pick_all_matches, picker,
                     guard([&p](bool select, const QString& query) { p.pick_all_matches(to_std(query), select); }));
    state->set_is_picked_handler([this, alive = std::weak_ptr<bool>(alive_)](const QString& key, bool folder) {
      return !alive.expired() && playlists_ && playlists_->is_picked(to_std(key), folder);
    });
  }

  // ---- queue and transport ----
  h.on(mw::queue_row_activated, [&h](app::MainWindow&, int position) {
    if (h.ctx().controller) h.ctx().controller->play_queue_position(std::max(position, 0));
  });
  h.on(mw::queue_move_requested, run([&q](const QString& moved, const QString& target, bool after) {
         q.move_queued_song(to_std(moved), to_std(target), after);
       }));
  h.on(mw::move_queue_item, run([&q](int direction, bool move) { q.step_queue_selection(direction, move); }));
  h.on(mw::remove_from_queue, run([&q](int position) { q.remove_from_queue(position); }));
  h.on(mw::scroll_queue,
       run([&q, this](int direction) { q.rebuild_queue_model(std::int64_t(state_.queue_window_start) + direction); }));

  // ---- queue view ----
  if (QObject* queue_global = main->global(mw::QueueState)) {
    auto* qs = qobject_cast<ui::QueueState*>(queue_global);
    QObject::connect(qs, &ui::QueueState::clear_queue, qs, guard([&q] { q.clear_queue(); }));
    QObject::connect(qs, &ui::QueueState::move_to_head, qs,
                     guard([&q](const QString& path) { q.move_to_queue_head(to_std(path)); }));
    QObject::connect(qs, &ui::QueueState::reload_page, qs, guard([&q] { q.reload_queue_page(); }));
    QObject::connect(qs, &ui::QueueState::position_of_path, qs,
                     guard([&q](const QString& path) { q.emit_queue_position(to_std(path)); }));
    QObject::connect(qs, &ui::QueueState::reveal_item, qs,
                     guard([&q](const QString& path) { q.reveal_queue_item(to_std(path)); }));
    QObject::connect(qs, &ui::QueueState::save_as_playlist, qs,
                     guard([&q](const QString& name) { q.save_queue_as_playlist(to_std(name)); }));
    QObject::connect(qs, &ui::QueueState::restore_removed, qs, guard([&q] { q.restore_removed_track(); }));
  }

  // ---- columns ----
  column_prefs_ = std::make_unique<catalog::PreferenceAccess>(catalog::PreferenceAccess{h.prefs()});
  columns_ = std::make_unique<columns::ColumnActions>(columns_state_, *column_prefs_, [this](std::string_view text) {
    if (auto* w = handlers_.window()) wiring::show_notice(*w, text);
  });
  push_columns();
  if (auto* columns_global = qobject_cast<ui::CatalogColumns*>(main->global(mw::CatalogColumns))) {
    QObject::connect(columns_global, &ui::CatalogColumns::column_action, columns_global,
                     [this, alive = std::weak_ptr<bool>(alive_)](const QString& action, int a, int b, bool compact) {
                       if (alive.expired() || handlers_.window() == nullptr) return;
                       columns_->apply_column_action(to_std(action), a, b, compact);
                       push_columns();
                     });
  }

  // The side panel and head line as the queue table holds them now.
  with_state([&q] { q.queue_refresh(); });
}

}  // namespace melvo::wiring
