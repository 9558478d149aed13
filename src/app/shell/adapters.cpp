#include "app/shell/adapters.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QMetaMethod>
#include <QMetaProperty>
#include <QQuickWindow>
#include <QStringList>
#include <QVariantList>

#include "app/main_window/main_window.h"
#include "app/main_window/qt_texts.h"
#include "app/playlists/collections.h"
#include "app/playlists/queue_table.h"
#include "app/shell/now_playing_state.h"
#include "app/shell/panel_state.h"
#include "app/shell/settings_state.h"
#include "locale/format.h"

namespace melvo::app {

// ---- player window -----------------------------------------------------------

float WindowPlayer::volume() const { return static_cast<float>(now_.state().volume); }
bool WindowPlayer::volume_zero() const { return now_.state().volume_zero; }
bool WindowPlayer::awaiting_engine() const { return now_.state().awaiting_engine; }
bool WindowPlayer::mix_tracks() const { return settings_.state().mix_tracks; }
int WindowPlayer::mix_seconds() const { return settings_.state().mix_seconds; }
std::string WindowPlayer::catalog_sort() const { return window_.get(mw::catalog_sort).toStdString(); }
bool WindowPlayer::remember_track() const { return settings_.state().remember_track; }
std::string WindowPlayer::now_playing_title() const { return now_.state().now_playing_title.toStdString(); }
std::string WindowPlayer::now_playing_artist() const { return now_.state().now_playing_artist.toStdString(); }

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

void WindowPlayer::show_notice(std::string_view spanish_text) { window_.show_notice(locale::tr_q(spanish_text)); }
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

QVariant texts(const std::vector<std::string>& values) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(values.size()));
  for (const std::string& v : values) out.append(QString::fromStdString(v));
  return out;
}

template <typename T>
QVariant values(const std::vector<T>& in) {
  QVariantList out;
  out.reserve(static_cast<qsizetype>(in.size()));
  for (const T v : in) out.append(QVariant::fromValue(v));
  return out;
}

// One browsing member and the window property that mirrors it. `read` is
// set for the members the user changes in the window (search, sort,
// scrolling…); what the catalog owns (the view, the open playlist, the
// selected row, the folded groups) goes to the window only, so the window's
// copy never comes back into the state.
struct Mirror {
  PropertyName property;
  std::function<QVariant(const BrowseState&)> write;
  std::function<void(BrowseState&, const QVariant&)> read;
};

template <typename T>
Mirror scalar(PropertyName property, T BrowseState::*member, bool two_way) {
  Mirror m{property, [member](const BrowseState& s) { return QVariant::fromValue(s.*member); }, {}};
  if (two_way) m.read = [member](BrowseState& s, const QVariant& v) { s.*member = v.value<T>(); };
  return m;
}

Mirror text(PropertyName property, std::string BrowseState::*member, bool two_way) {
  Mirror m{property, [member](const BrowseState& s) { return QVariant(QString::fromStdString(s.*member)); }, {}};
  if (two_way) m.read = [member](BrowseState& s, const QVariant& v) { s.*member = v.toString().toStdString(); };
  return m;
}

const std::vector<Mirror>& mirrors() {
  static const std::vector<Mirror> table = {
      scalar(mw::current_view, &BrowseState::current_view, false),
      text(mw::library_search_text, &BrowseState::library_search_text, true),
      scalar(mw::catalog_filter_kind, &BrowseState::catalog_filter_kind, false),
      text(mw::catalog_filter_label, &BrowseState::catalog_filter_label, false),
      text(mw::catalog_filter_value, &BrowseState::catalog_filter_value, false),
      text(mw::catalog_sort, &BrowseState::catalog_sort, true),
      text(mw::catalog_display, &BrowseState::song_display_format, true),
      scalar(mw::catalog_folder_tree, &BrowseState::catalog_folder_tree, false),
      scalar(mw::open_playlist_id, &BrowseState::open_playlist_id, false),
      text(mw::open_playlist_name, &BrowseState::open_playlist_name, false),
      scalar(mw::catalog_busy, &BrowseState::catalog_busy, false),
      scalar(mw::song_list_active, &BrowseState::song_list_active, false),
      scalar(mw::list_row_count, &BrowseState::list_row_count, false),
      scalar(mw::page_row_count, &BrowseState::page_row_count, false),
      scalar(mw::catalog_page_start, &BrowseState::catalog_page_start, false),
      scalar(mw::shown_row_count, &BrowseState::shown_row_count, false),
      scalar(mw::current_row, &BrowseState::current_row, true),
      scalar(mw::list_scroll, &BrowseState::list_scroll, true),
      scalar(mw::list_viewport_height, &BrowseState::list_viewport_height, true),
      scalar(mw::grid_first_item, &BrowseState::grid_first_item, true),
      scalar(mw::grid_visible_items, &BrowseState::grid_visible_items, true),
      {mw::folded_groups, [](const BrowseState& s) { return texts(s.folded_groups); }, {}},
      text(mw::expanded_group_key, &BrowseState::expanded_group_key, false),
      scalar(mw::home_album_count, &BrowseState::home_album_count, false),
      scalar(mw::home_artist_count, &BrowseState::home_artist_count, false),
      scalar(mw::home_recent_count, &BrowseState::home_recent_count, false),
      // The home page's played or found songs lead its rows; the thumbnail
      // requests size those as rows and the suggestions after them as cards.
      scalar(mw::home_track_count, &BrowseState::home_recent_count, false),
      {mw::home_suggestion_kinds, [](const BrowseState& s) { return values(s.home_suggestion_kinds); }, {}},
  };
  return table;
}

}  // namespace

struct WindowCatalogHost::Shown {
  // What was last written to (or read from) the window, per mirror.
  std::vector<QVariant> shown;
  // Notify signal index → the mirrors it reports.
  std::map<int, std::vector<std::size_t>> by_signal;
};

WindowCatalogHost::WindowCatalogHost(MainWindow& window)
    : window_(window), shown_(std::make_unique<Shown>()), page_rows_(new catalog::PageRows(this)) {
  auto& st = *shown_;
  st.shown.resize(mirrors().size());
  QQuickWindow* w = window_.window();
  if (w == nullptr) return;
  const QMetaObject* meta = w->metaObject();
  const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("window_changed()"));
  auto follow = [&](PropertyName property, std::size_t index) {
    const int p = meta->indexOfProperty(property.name());
    if (p < 0) return;
    const QMetaMethod notify = meta->property(p).notifySignal();
    if (!notify.isValid()) return;
    auto& entries = st.by_signal[notify.methodIndex()];
    if (entries.empty()) QObject::connect(w, notify, this, slot);
    entries.push_back(index);
  };
  for (std::size_t i = 0; i < mirrors().size(); ++i) {
    if (mirrors()[i].read) follow(mirrors()[i].property, i);
  }
  // Read only in the window: follows the interface size.
  follow(mw::interface_scale, mirrors().size());
}

WindowCatalogHost::~WindowCatalogHost() = default;

void WindowCatalogHost::attach(catalog::CatalogView* view) {
  view_ = view;
  pull();
}

void WindowCatalogHost::show_notice(std::string_view spanish) { window_.show_notice(locale::tr_q(spanish)); }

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
  if (view_ == nullptr) return;
  BrowseState& state = view_->state();
  auto& st = *shown_;
  for (std::size_t i = 0; i < mirrors().size(); ++i) {
    const Mirror& m = mirrors()[i];
    if (!m.read) continue;
    const QVariant value = window_.get_value(m.property);
    if (!value.isValid()) continue;
    m.read(state, value);
    st.shown[i] = m.write(state);
  }
  const QVariant scale = window_.get_value(mw::interface_scale);
  if (scale.isValid()) state.interface_scale = scale.toDouble();
}

void WindowCatalogHost::publish() {
  if (view_ == nullptr || window_.window() == nullptr) return;
  const BrowseState& state = view_->state();
  auto& st = *shown_;
  // The window reports each write back; the state already holds it.
  publishing_ = true;
  for (std::size_t i = 0; i < mirrors().size(); ++i) {
    QVariant value = mirrors()[i].write(state);
    if (st.shown[i].isValid() && st.shown[i] == value) continue;
    window_.set_value(mirrors()[i].property, value);
    st.shown[i] = std::move(value);
  }
  page_rows_->replace(state.lists, state.hidden_rows, state.collapsed_headers);
  if (!state.song_list_active) view_->show_page_slots();
  catalog_scroll::CatalogRows* rows = view_->song_rows();
  rows->set_page(page_rows_);
  if (given_song_rows_ != rows) {
    window_.set(mw::song_rows, rows);
    given_song_rows_ = rows;
  }
  if (given_page_rows_ != page_rows_) {
    window_.set(mw::page_rows, page_rows_);
    given_page_rows_ = page_rows_;
  }
  publishing_ = false;
}

void WindowCatalogHost::window_changed() {
  if (publishing_ || view_ == nullptr) return;
  auto& st = *shown_;
  const auto found = st.by_signal.find(senderSignalIndex());
  if (found == st.by_signal.end()) return;
  BrowseState& state = view_->state();
  for (const std::size_t i : found->second) {
    if (i == mirrors().size()) {
      state.interface_scale = window_.get(mw::interface_scale);
      continue;
    }
    const Mirror& m = mirrors()[i];
    const QVariant value = window_.get_value(m.property);
    if (!value.isValid()) continue;
    m.read(state, value);
    st.shown[i] = m.write(state);
  }
}

}  // namespace melvo::app
