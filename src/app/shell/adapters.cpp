#include "app/shell/adapters.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QMetaMethod>
#include <QMetaProperty>
#include <QQuickWindow>
#include <QVariantList>

#include "app/main_window/main_window.h"
#include "app/main_window/qt_texts.h"
#include "app/playlists/collections.h"
#include "app/playlists/queue_table.h"
#include "app/shell/now_playing_state.h"
#include "app/shell/panel_state.h"
#include "app/shell/published_state.h"
#include "app/shell/settings_state.h"

namespace melvo::app {

// ---- player window -----------------------------------------------------------

float WindowPlayer::volume() const { return static_cast<float>(now_.state().volume); }
bool WindowPlayer::volume_zero() const { return now_.state().volume_zero; }
bool WindowPlayer::awaiting_engine() const { return now_.state().awaiting_engine; }
bool WindowPlayer::mix_tracks() const { return settings_.state().mix_tracks; }
int WindowPlayer::mix_seconds() const { return settings_.state().mix_seconds; }
std::string WindowPlayer::catalog_sort() const { return window_.get(mw::catalog_sort).toStdString(); }
bool WindowPlayer::remember_track() const { return settings_.state().remember_track; }

void WindowPlayer::set_awaiting_engine(bool value) {
  now_.change([value](NowPlaying& s) { s.awaiting_engine = value; });
}
void WindowPlayer::set_track_loaded(bool value) {
  panel_.change([value](playlists::WindowState& s) { s.track_loaded = value; });
}
void WindowPlayer::set_can_go_next(bool value) {
  panel_.change([value](playlists::WindowState& s) { s.can_go_next = value; });
}
void WindowPlayer::set_can_go_previous(bool value) {
  now_.change([value](NowPlaying& s) { s.can_go_previous = value; });
}
void WindowPlayer::set_repeat_mode(RepeatMode mode) {
  now_.change([mode](NowPlaying& s) { s.repeat_mode = mode; });
}
void WindowPlayer::set_shuffle(bool value) {
  now_.change([value](NowPlaying& s) { s.shuffle = value; });
}
void WindowPlayer::set_playback_status(playback::PlaybackStatus::Status status) {
  now_.change([status](NowPlaying& s) { s.playback_status = status; });
}

void WindowPlayer::set_volume(float volume, float percent, bool zero) {
  now_.change([&](NowPlaying& s) {
    s.volume = static_cast<double>(volume);
    s.volume_percent = static_cast<double>(percent);
    s.volume_zero = zero;
  });
}

void WindowPlayer::set_position(double seconds, double seek_value, const std::string& text) {
  now_.change([&](NowPlaying& s) {
    s.position_seconds = seconds;
    s.seek_value = seek_value;
    s.position_text = qtext(text);
  });
}

void WindowPlayer::show_notice(std::string_view spanish_text) { app::show_notice(window_, spanish_text); }
void WindowPlayer::raise_set_volume(float volume) { window_.raise(mw::set_volume, static_cast<double>(volume)); }
void WindowPlayer::raise_save_volume() { window_.raise(mw::save_volume); }

// ---- collection lookups ------------------------------------------------------

Result<std::optional<std::string>> LibraryLookups::queue_path_at(library::Database& db, std::int64_t position) {
  return queue_view::path_at_position(db, position);
}

Result<std::optional<std::string>> LibraryLookups::collection_next_path(library::Database& db,
                                                                        const catalog::PlaybackCollection& collection,
                                                                        const std::optional<std::string>& current) {
  return collections::collection_next_path(db, collection, current);
}

Result<std::optional<std::string>> LibraryLookups::playlist_next_path(library::Database& db, std::int64_t playlist,
                                                                      const std::optional<std::string>& current,
                                                                      bool shuffle) {
  return collections::playlist_next_path(db, playlist, current, shuffle);
}

// ---- catalog host ------------------------------------------------------------

namespace {

using catalog::BrowseState;

template <typename T>
QVariantList values(const std::vector<T>& in) {
  QVariantList out;
  out.reserve(static_cast<qsizetype>(in.size()));
  for (const T v : in) out.append(QVariant::fromValue(v));
  return out;
}

// Every browsing member the host hands the window: the window's member, the
// state's field it shows, and the window's form of it. Those the user
// changes in the window too (search, sort, scrolling…: the `input` members)
// flow back into the state as the window reports them; what the catalog
// owns (the view, the open playlist, the folded groups) goes to the window
// only, so the window's copy never comes back into the state. The home
// page's played or found songs lead its rows; the thumbnail requests size
// those as rows (`home_track_count`) and the suggestions after them as
// cards.
#define MELVO_CATALOG_MEMBERS(X)                       \
  X(current_view, current_view, as_is)                 \
  X(library_search_text, library_search_text, qtext)   \
  X(catalog_filter_kind, catalog_filter_kind, as_is)   \
  X(catalog_filter_label, catalog_filter_label, qtext) \
  X(catalog_filter_value, catalog_filter_value, qtext) \
  X(catalog_sort, catalog_sort, qtext)                 \
  X(catalog_display, song_display_format, qtext)       \
  X(catalog_folder_tree, catalog_folder_tree, as_is)   \
  X(open_playlist_id, open_playlist_id, as_is)         \
  X(open_playlist_name, open_playlist_name, qtext)     \
  X(catalog_busy, catalog_busy, as_is)                 \
  X(song_list_active, song_list_active, as_is)         \
  X(list_row_count, list_row_count, as_is)             \
  X(page_row_count, page_row_count, as_is)             \
  X(catalog_page_start, catalog_page_start, as_is)     \
  X(shown_row_count, shown_row_count, as_is)           \
  X(current_row, current_row, as_is)                   \
  X(list_scroll, list_scroll, as_is)                   \
  X(list_viewport_height, list_viewport_height, as_is) \
  X(folded_groups, folded_groups, qtexts)              \
  X(expanded_group_key, expanded_group_key, qtext)     \
  X(home_album_count, home_album_count, as_is)         \
  X(home_artist_count, home_artist_count, as_is)       \
  X(home_recent_count, home_recent_count, as_is)       \
  X(home_track_count, home_recent_count, as_is)        \
  X(home_suggestion_kinds, home_suggestion_kinds, values)

// What the window alone writes and the catalog reads: the card grid's range
// and the interface size, each into the state's field of its name.
#define MELVO_CATALOG_READS(X) X(grid_first_item) X(grid_visible_items) X(interface_scale)

// What the window was last given, per member. The window declares values
// of its own (the folder tree shown), so the record starts with nothing
// given and the first publish writes every member.
struct CatalogGiven {
#define MELVO_ENTRY(member, field, convert) MaybeGiven<decltype(BrowseState::field)> member;
  MELVO_CATALOG_MEMBERS(MELVO_ENTRY)
#undef MELVO_ENTRY
};

struct CatalogMembers {
  static void give(MainWindow& window, const BrowseState& state, CatalogGiven& given) {
#define MELVO_GIVE(member, field, convert) MELVO_GIVE_VALUE(window, mw::member, state.field, given.member, convert);
    MELVO_CATALOG_MEMBERS(MELVO_GIVE)
#undef MELVO_GIVE
  }
};

// A member the window writes, taken into the state, and into the record
// for one the host writes too, as the window reports it.
struct Take {
  PropertyName property;
  std::function<void(const MainWindow&, BrowseState&, CatalogGiven&)> take;
};

std::string state_form(const QString& text) { return text.toStdString(); }
template <typename T>
T state_form(const T& value) {
  return value;
}

// Adds the take of `property` if the window writes it; `take(state,
// record, value)` stores the value in the state's form.
template <typename T, Access A, typename F>
void add_take(std::vector<Take>& takes, Property<T, A> property, F take) {
  if constexpr (Property<T, A>::readable) {
    takes.push_back({property, [property, take](const MainWindow& window, BrowseState& state, CatalogGiven& given) {
                       take(state, given, state_form(window.get(property)));
                     }});
  }
}

const std::vector<Take>& takes() {
  static const std::vector<Take> table = [] {
    std::vector<Take> out;
#define MELVO_TAKE_GIVEN(member, field, convert) \
  add_take(out, mw::member, [](BrowseState& s, CatalogGiven& g, const auto& v) { g.member = s.field = v; });
    MELVO_CATALOG_MEMBERS(MELVO_TAKE_GIVEN)
#undef MELVO_TAKE_GIVEN
#define MELVO_TAKE_READ(member) \
  add_take(out, mw::member, [](BrowseState& s, CatalogGiven&, const auto& v) { s.member = v; });
    MELVO_CATALOG_READS(MELVO_TAKE_READ)
#undef MELVO_TAKE_READ
    return out;
  }();
  return table;
}

}  // namespace

struct WindowCatalogHost::Shown {
  WindowRecord<BrowseState, CatalogMembers, CatalogGiven> record;
  // Notify signal index → the takes of the members it reports.
  std::map<int, std::vector<std::size_t>> by_signal;
};

WindowCatalogHost::WindowCatalogHost(MainWindow& window)
    : window_(window), shown_(std::make_unique<Shown>()), page_rows_(new catalog::PageRows(this)) {
  QQuickWindow* w = window_.window();
  if (w == nullptr) return;
  const QMetaObject* meta = w->metaObject();
  const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("window_changed()"));
  for (std::size_t i = 0; i < takes().size(); ++i) {
    const int p = meta->indexOfProperty(takes()[i].property.name());
    if (p < 0) continue;
    const QMetaMethod notify = meta->property(p).notifySignal();
    if (!notify.isValid()) continue;
    auto& entries = shown_->by_signal[notify.methodIndex()];
    if (entries.empty()) QObject::connect(w, notify, this, slot);
    entries.push_back(i);
  }
}

WindowCatalogHost::~WindowCatalogHost() = default;

void WindowCatalogHost::attach(catalog::CatalogView* view) {
  view_ = view;
  pull();
}

void WindowCatalogHost::show_notice(std::string_view spanish) { app::show_notice(window_, spanish); }

void WindowCatalogHost::catalog_changed() { publish(); }

void WindowCatalogHost::after_drawn(std::function<void()> drawn) {
  QQuickWindow* w = window_.window();
  // A hidden window draws nothing; one not yet on screen is drawn once it
  // is (the worker waits a while at most).
  if (w == nullptr || !w->isVisible()) {
    drawn();
    return;
  }
  // The frame may be swapped on the render thread: the notice only posts.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(
      w, &QQuickWindow::frameSwapped, this,
      [connection, drawn = std::move(drawn)] {
        QObject::disconnect(*connection);
        drawn();
      },
      Qt::DirectConnection);
  // A page that changes nothing on screen would bring no frame, and the
  // worker would wait its longest.
  w->update();
}

void WindowCatalogHost::pull() {
  if (view_ == nullptr || window_.window() == nullptr) return;
  for (const Take& t : takes()) t.take(window_, view_->state(), shown_->record.given());
}

void WindowCatalogHost::publish() {
  if (view_ == nullptr || window_.window() == nullptr) return;
  const BrowseState& state = view_->state();
  // The window reports each write back; the state already holds it.
  publishing_ = true;
  shown_->record.publish(window_, state);
  page_rows_->replace(state.lists, state.hidden_rows, state.collapsed_headers);
  if (!state.song_list_active) view_->show_page_slots();
  catalog_scroll::CatalogRows* rows = view_->song_rows();
  rows->set_page(page_rows_);
  MELVO_GIVE_VALUE(window_, mw::song_rows, rows, given_song_rows_, as_is);
  MELVO_GIVE_VALUE(window_, mw::page_rows, page_rows_, given_page_rows_, as_is);
  // The picker's marks of what its playlist already holds come with each
  // page, slot by slot, and are empty for a page shown without the picker.
  MELVO_GIVE_VALUE(window_, mw::playlist_picker_state::picker_added_flags, state.picker_in_playlist, given_added_flags_,
                   values);
  publishing_ = false;
}

void WindowCatalogHost::window_changed() {
  if (publishing_ || view_ == nullptr) return;
  const auto found = shown_->by_signal.find(senderSignalIndex());
  if (found == shown_->by_signal.end()) return;
  for (const std::size_t i : found->second) takes()[i].take(window_, view_->state(), shown_->record.given());
}

}  // namespace melvo::app
