#include "app/wiring/playlist_wiring.h"

#include <climits>

#include <QImage>
#include <QQmlProperty>
#include <QThreadPool>
#include <QVariantMap>

#include "app/catalog/view.h"
#include "app/desktop/reveal.h"
#include "app/main_window/qt_texts.h"
#include "app/playback/controller.h"
#include "app/shell/panel_state.h"
#include "app/sources/sources.h"
#include "app/wiring/handlers.h"
#include "globals/state_globals.h"
#include "globals/window_picture.h"
#include "library/database.h"
#include "locale/format.h"
#include "main/main_window_handlers.h"
#include "platform/linux/dialogs/file_dialogs.h"

namespace melvo::wiring {

using app::qtext;

namespace {

std::string to_std(const QString& text) { return text.toStdString(); }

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
    owner_.follow_picker();
    c->refresh_view(static_cast<std::uint64_t>(std::max<std::int64_t>(row_offset, 0)));
    c->host().catalog_changed();
  }
  void open_collection(catalog::FilterKind::Kind kind, const std::string& title, const std::string& key) override {
    if (auto* w = handlers_.window()) w->raise(mw::open_collection, kind, qtext(title), qtext(key));
  }
  void open_view(catalog::ViewKey::Key view) override {
    if (auto* w = handlers_.window()) w->raise(mw::open_view, view);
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
  playlists::Browsing browsing() const override {
    const catalog::CatalogView* catalog = handlers_.catalog();
    if (catalog == nullptr) return {};
    const catalog::BrowseState& c = catalog->state();
    return {c.current_view,       c.catalog_filter_kind, c.catalog_filter_label, c.catalog_filter_value,
            c.catalog_page_start, c.open_playlist_id,    c.open_playlist_name};
  }
  void set_view(catalog::ViewKey::Key view) override {
    catalog::BrowseState* c = browse();
    if (c == nullptr || c->current_view == view) return;
    c->current_view = view;
    // A row number of another list names no row of this one.
    c->current_row = -1;
  }
  void set_collection(catalog::FilterKind::Kind kind, const std::string& label, const std::string& value) override {
    catalog::BrowseState* c = browse();
    if (c == nullptr) return;
    if (c->catalog_filter_kind != kind || c->catalog_filter_value != value) c->current_row = -1;
    c->catalog_filter_kind = kind;
    c->catalog_filter_label = label;
    c->catalog_filter_value = value;
  }
  void set_open_playlist(int id, const std::string& name) override {
    if (catalog::BrowseState* c = browse()) {
      c->open_playlist_id = id;
      c->open_playlist_name = name;
    }
  }
  void clear_search(bool to_top) override {
    catalog::BrowseState* c = browse();
    if (c == nullptr) return;
    c->library_search_text.clear();
    if (to_top) c->list_scroll = 0;
  }

  playlists::PlaybackShared playback() const override {
    const auto& playback = handlers_.ctx().playback;
    if (!playback) return {};
    playlists::PlaybackShared shared;
    // The queue being written refuses changes as a start on its way does.
    shared.track_starting = playback->pending_request.has_value() || playback->queue_pending.has_value();
    shared.has_collection = playback->collection_anchor.has_value();
    shared.next_available = playback::next_available(*playback);
    shared.shuffle = playback->shuffle;
    return shared;
  }
  void open_file(const std::string& title, const playlists::FileFilter& filter, ChosenPath then) override {
    dialogs::DialogRequest request;
    request.kind = dialogs::DialogKind::OpenFiles;
    request.title = title;
    request.filters.push_back({filter.name, filter.extensions});
    ask(request, std::move(then));
  }
  void save_file(const std::string& title, const playlists::FileFilter& filter, const std::string& proposed,
                 ChosenPath then) override {
    dialogs::DialogRequest request;
    request.kind = dialogs::DialogKind::SaveFile;
    request.title = title;
    request.suggested_name = proposed;
    request.filters.push_back({filter.name, filter.extensions});
    ask(request, std::move(then));
  }

 private:
  // The answer is taken as a handler of its own, on the owners as they are
  // by then, once the user has answered; it is dropped when the wiring or
  // the window went meanwhile.
  void ask(const dialogs::DialogRequest& request, ChosenPath then) {
    dialogs::file_dialogs().choose(request, [this, alive = std::weak_ptr<bool>(owner_.alive_),
                                             then = std::move(then)](const dialogs::DialogAnswer& answer) {
      if (alive.expired() || handlers_.window() == nullptr) return;
      owner_.in_handler([&] {
        if (answer.outcome == dialogs::DialogOutcome::Unavailable) show_notice(dialogs::kNoDialogNotice);
        if (answer.outcome == dialogs::DialogOutcome::Chosen && !answer.paths.empty()) then(answer.paths.front());
      });
    });
  }
  catalog::BrowseState* browse() {
    catalog::CatalogView* catalog = handlers_.catalog();
    return catalog != nullptr ? &catalog->state() : nullptr;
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

PlaylistWiring::PlaylistWiring(Handlers& handlers)
    : handlers_(handlers),
      panel_(app::panel_state(handlers.ctx()) != nullptr ? handlers.ctx().panel : nullptr),
      state_(panel_ ? panel_->state() : own_state_) {}
PlaylistWiring::~PlaylistWiring() { *alive_ = false; }

void PlaylistWiring::in_handler(const std::function<void()>& body) {
  // A callback the window raises while a handler works runs inside it, on
  // the same owners; the user's input is taken once, before the outer one.
  const bool outer = depth_ == 0;
  if (outer && panel_ && handlers_.window() != nullptr) panel_->take_input();
  ++depth_;
  body();
  --depth_;
  if (!outer) return;
  follow_picker();
  if (panel_ && handlers_.window() != nullptr) panel_->publish();
}

void PlaylistWiring::follow_picker() {
  // The picker's catalog filter follows the picked playlist.
  if (catalog::CatalogView* catalog = handlers_.catalog()) {
    catalog->state().picker_target_playlist = state_.picker.picker_playlist_id;
  }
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
  in_handler([this, length] {
    queue_->recompute_transport(length);
    queue_->queue_refresh();
  });
}

void PlaylistWiring::register_callbacks() {
  app::MainWindow* main = handlers_.window();
  if (main == nullptr) return;
  host_ = std::make_unique<Host>(*this);
  queue_owner_ = app::queue_owner(handlers_.ctx());
  writes_ = app::window_writes(handlers_.ctx());
  queue_ = std::make_unique<queue_view::QueueHandlers>(state_, *host_, *queue_owner_, *writes_);
  playlists_ =
      std::make_unique<playlists::PlaylistHandlers>(state_, *host_, handlers_.library(), *queue_, main->window());
  Handlers& h = handlers_;
  // Each callback runs its handler on the owners (see in_handler).
  auto run = [this](auto action) {
    return [this, action](app::MainWindow&, auto... args) { in_handler([action, args...] { action(args...); }); };
  };
  // Signals of the window's globals: the connection outlives this object.
  auto guard = [this](auto action) {
    return [this, alive = std::weak_ptr<bool>(alive_), action](auto... args) {
      if (!alive.expired() && handlers_.window() != nullptr) in_handler([action, args...] { action(args...); });
    };
  };
  playlists::PlaylistHandlers& p = *playlists_;
  queue_view::QueueHandlers& q = *queue_;

  // ---- folder tree ----
  std::optional<std::filesystem::path> library_path;
  if (h.ctx().library) library_path = h.ctx().library->path;
  tree_host_ = std::make_unique<TreeHost>(*this);
  tree_ = std::make_unique<folder_tree::FolderTree>(*tree_host_, library_path, *QThreadPool::globalInstance());
  // The tree's roots are the music folders as the library, their owner,
  // lists them.
  auto tree_roots = [this] {
    std::vector<std::string> roots;
    if (library::Database* db = handlers_.library()) {
      if (auto folders = sources::list_source_locators(*db)) roots = std::move(*folders);
    }
    tree_->music_folders() = std::move(roots);
  };
  h.on(mw::load_folder_tree, [this, tree_roots](app::MainWindow&) {
    tree_roots();
    tree_->refresh_tree();
  });
  h.on(mw::load_folder_children,
       [this, tree_roots](app::MainWindow&, const QString& source, const QString& folder, bool more) {
         tree_roots();
         tree_->toggle_folder(to_std(source), to_std(folder), more);
       });
  // The music folders were restored before this handler existed, so their
  // change never reached it: the tree is built once here.
  main->raise(mw::load_folder_tree);

  // ---- playlists ----
  h.on(mw::add_track_to_playlist, run([&p](qint64 id) { p.add_track_to_playlist(id); }));
  h.on(mw::enqueue_collection, run([&p] { p.enqueue_collection(); }));
  // A prepared cover changes the editor's state as a callback would.
  p.set_late_delivery([this](std::function<void()> apply) { in_handler(std::move(apply)); });
  h.on(mw::pick_cover_image, run([&p](int token) { p.pick_cover_image(token); }));
  h.on(mw::delete_playlist, run([&p] { p.delete_playlist(); }));
  h.on(mw::export_m3u, run([&p] { p.export_m3u(); }));
  h.on(mw::import_m3u, run([&p] { p.import_m3u(); }));
  h.on(mw::open_playlist, run([&p] { p.open_playlist(); }));
  h.on(mw::play_collection, run([&p] { p.play_collection(); }));
  h.on(mw::play_selected_folders, run([&p] { p.play_selected_folders(); }));
  h.on(mw::load_playlist_editor, run([&p] { p.load_playlist_editor(); }));
  h.on(mw::remove_track_from_playlist, run([&p](qint64 id) { p.remove_track_from_playlist(id); }));
  h.on(mw::move_playlist_track,
       run([&p](qint64 moved, qint64 target, bool after) { p.move_playlist_track(moved, target, after); }));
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
      if (alive.expired() || handlers_.window() == nullptr || depth_ > 0) return false;
      bool saved = false;
      in_handler([&] { saved = playlists_->save_collection_as_playlist(to_std(name)); });
      return saved;
    });
    answers->set_save_playlist_details([this, alive](const QString& name, int id, const QString& description) {
      if (alive.expired() || handlers_.window() == nullptr || depth_ > 0) return false;
      bool saved = false;
      in_handler([&] { saved = playlists_->save_playlist_details(to_std(name), id, to_std(description)); });
      return saved;
    });
  }
  if (QObject* picker = main->global(mw::PlaylistPickerState)) {
    auto* state = qobject_cast<ui::PlaylistPickerState*>(picker);
    QObject::connect(state, &ui::PlaylistPickerState::open_picker, picker, guard([&p, this](const QString& id) {
                       bool ok = false;
                       const int playlist = id.toInt(&ok);
                       if (!ok || playlist <= 0) return;
                       p.open_picker(playlist, host_->browsing().open_playlist_name);
                     }));
    QObject::connect(state, &ui::PlaylistPickerState::add_picked, picker, guard([&p](bool add) { p.add_picked(add); }));
    QObject::connect(state, &ui::PlaylistPickerState::toggle_picked_song, picker,
                     guard([&p](qint64 id) { p.toggle_picked_song(id); }));
    QObject::connect(state, &ui::PlaylistPickerState::toggle_picked_folder, picker,
                     guard([&p](const QString& path) { p.toggle_picked_folder(to_std(path)); }));
    QObject::connect(state, &ui::PlaylistPickerState::refresh_playlists, picker,
                     guard([&p](const QString& search, int offset) { p.refresh_playlists(to_std(search), offset); }));
    QObject::connect(state, &ui::PlaylistPickerState::pick_all_matches, picker,
                     guard([&p](bool select, const QString& query) { p.pick_all_matches(to_std(query), select); }));
    state->set_is_picked_handlers(
        [this, alive = std::weak_ptr<bool>(alive_)](qint64 id) {
          return !alive.expired() && playlists_ && playlists_->is_song_picked(id);
        },
        [this, alive = std::weak_ptr<bool>(alive_)](const QString& path) {
          return !alive.expired() && playlists_ && playlists_->is_folder_picked(to_std(path));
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
  in_handler([&q] { q.queue_refresh(); });
}

}  // namespace melvo::wiring
