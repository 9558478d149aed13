#include "app/shell/adapters.h"

#include <functional>
#include <map>
#include <vector>

#include <QMetaMethod>
#include <QMetaProperty>
#include <QQuickWindow>
#include <QStringList>
#include <QVariantList>

#include "app/main_window/main_window.h"
#include "app/playlists/collections.h"
#include "app/playlists/queue_table.h"
#include "locale/format.h"

namespace melvo::app {

// ---- player window -----------------------------------------------------------

namespace {

std::string text_of(const MainWindow& window, std::string_view property) {
  return window.get(property).toString().toStdString();
}

QString qtext(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

float WindowPlayer::volume() const { return window_.get("volume").toFloat(); }
bool WindowPlayer::volume_zero() const { return window_.get("volume_zero").toBool(); }
bool WindowPlayer::awaiting_engine() const { return window_.get("awaiting_engine").toBool(); }
bool WindowPlayer::mix_tracks() const { return window_.get("mix_tracks").toBool(); }
int WindowPlayer::mix_seconds() const { return window_.get("mix_seconds").toInt(); }
std::string WindowPlayer::catalog_sort() const { return text_of(window_, "catalog_sort"); }
bool WindowPlayer::remember_track() const { return window_.get("remember_track").toBool(); }
std::string WindowPlayer::now_playing_title() const { return text_of(window_, "now_playing_title"); }
std::string WindowPlayer::now_playing_artist() const { return text_of(window_, "now_playing_artist"); }

void WindowPlayer::set_awaiting_engine(bool value) { window_.set("awaiting_engine", value); }
void WindowPlayer::set_track_loaded(bool value) { window_.set("track_loaded", value); }
void WindowPlayer::set_can_go_next(bool value) { window_.set("can_go_next", value); }
void WindowPlayer::set_can_go_previous(bool value) { window_.set("can_go_previous", value); }
void WindowPlayer::set_repeat_status(const std::string& text) { window_.set("repeat_status", qtext(text)); }
void WindowPlayer::set_shuffle(bool value) { window_.set("shuffle", value); }
void WindowPlayer::set_playback_status(const std::string& text) { window_.set("playback_status", locale::tr_q(text)); }

void WindowPlayer::set_volume(float volume, float percent, bool zero) {
  window_.set("volume", static_cast<double>(volume));
  window_.set("volume_percent", static_cast<double>(percent));
  window_.set("volume_zero", zero);
}

void WindowPlayer::set_position(double seconds, double seek_value, const std::string& text) {
  window_.set("position_seconds", seconds);
  window_.set("seek_value", seek_value);
  window_.set("position_text", qtext(text));
}

void WindowPlayer::show_notice(std::string_view spanish_text) { window_.show_notice(locale::tr_q(spanish_text)); }
void WindowPlayer::raise_set_volume(float volume) { window_.raise("set_volume", {static_cast<double>(volume)}); }
void WindowPlayer::raise_save_volume() { window_.raise("save_volume"); }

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

std::vector<std::string> texts_from(const QVariant& value) {
  std::vector<std::string> out;
  for (const QVariant& v : value.toList()) out.push_back(v.toString().toStdString());
  return out;
}

// One browsing member and the window property that mirrors it. `read` is
// set for the members the UI writes as well.
struct Mirror {
  const char* property;
  std::function<QVariant(const BrowseState&)> write;
  std::function<void(BrowseState&, const QVariant&)> read;
};

template <typename T>
Mirror scalar(const char* property, T BrowseState::*member, bool two_way) {
  Mirror m{property, [member](const BrowseState& s) { return QVariant::fromValue(s.*member); }, {}};
  if (two_way) m.read = [member](BrowseState& s, const QVariant& v) { s.*member = v.value<T>(); };
  return m;
}

Mirror text(const char* property, std::string BrowseState::*member, bool two_way) {
  Mirror m{property, [member](const BrowseState& s) { return QVariant(QString::fromStdString(s.*member)); }, {}};
  if (two_way) m.read = [member](BrowseState& s, const QVariant& v) { s.*member = v.toString().toStdString(); };
  return m;
}

template <typename T>
Mirror list(const char* property, std::vector<T> catalog::PageLists::*member) {
  return {property, [member](const BrowseState& s) { return values(s.lists.*member); }, {}};
}

Mirror text_list(const char* property, std::vector<std::string> catalog::PageLists::*member) {
  return {property, [member](const BrowseState& s) { return texts(s.lists.*member); }, {}};
}

const std::vector<Mirror>& mirrors() {
  using L = catalog::PageLists;
  static const std::vector<Mirror> table = {
      text("current_view", &BrowseState::current_view, true),
      text("library_search_text", &BrowseState::library_search_text, true),
      text("catalog_filter_kind", &BrowseState::catalog_filter_kind, false),
      text("catalog_filter_label", &BrowseState::catalog_filter_label, false),
      text("catalog_filter_value", &BrowseState::catalog_filter_value, false),
      text("catalog_sort", &BrowseState::catalog_sort, true),
      text("catalog_display", &BrowseState::song_display_format, true),
      scalar("catalog_folder_tree", &BrowseState::catalog_folder_tree, true),
      scalar("open_playlist_id", &BrowseState::open_playlist_id, true),
      text("open_playlist_name", &BrowseState::open_playlist_name, true),
      scalar("catalog_busy", &BrowseState::catalog_busy, false),
      scalar("song_list_active", &BrowseState::song_list_active, false),
      scalar("list_row_count", &BrowseState::list_row_count, false),
      scalar("page_row_count", &BrowseState::page_row_count, false),
      scalar("catalog_page_start", &BrowseState::catalog_page_start, false),
      scalar("shown_row_count", &BrowseState::shown_row_count, false),
      scalar("current_row", &BrowseState::current_row, true),
      scalar("list_scroll", &BrowseState::list_scroll, true),
      scalar("list_viewport_height", &BrowseState::list_viewport_height, true),
      {"folded_groups", [](const BrowseState& s) { return texts(s.folded_groups); },
       [](BrowseState& s, const QVariant& v) { s.folded_groups = texts_from(v); }},
      text("expanded_group_key", &BrowseState::expanded_group_key, true),
      text_list("page_group_texts", &L::page_group_texts),
      text_list("page_group_texts_2", &L::page_group_texts_2),
      text_list("page_collection_titles", &L::page_collection_titles),
      text_list("page_collection_keys", &L::page_collection_keys),
      text_list("page_group_keys", &L::page_group_keys),
      list("page_group_numbers", &L::page_group_numbers),
      text_list("page_song_keys", &L::page_song_keys),
      list("page_favorites", &L::page_favorites),
      list("page_marks", &L::page_marks),
      list("page_row_numbers", &L::page_row_numbers),
      text_list("page_titles", &L::page_titles),
      text_list("page_artists", &L::page_artists),
      text_list("page_albums", &L::page_albums),
      text_list("page_durations", &L::page_durations),
      text_list("page_bitrates", &L::page_bitrates),
      text_list("page_formats", &L::page_formats),
      text_list("page_sizes", &L::page_sizes),
      text_list("page_track_numbers", &L::page_track_numbers),
      text_list("page_years", &L::page_years),
      text_list("page_genres", &L::page_genres),
      text_list("page_row_kinds", &L::page_row_kinds),
      text_list("page_row_labels", &L::page_row_labels),
      text_list("page_section_labels", &L::page_section_labels),
      {"catalog_hidden_rows", [](const BrowseState& s) { return values(s.hidden_rows); }, {}},
      {"catalog_collapsed_headers", [](const BrowseState& s) { return values(s.collapsed_headers); }, {}},
      {"catalog_visible_slots", [](const BrowseState& s) { return values(s.visible_slots); }, {}},
      scalar("home_album_count", &BrowseState::home_album_count, false),
      scalar("home_artist_count", &BrowseState::home_artist_count, false),
      scalar("home_recent_count", &BrowseState::home_recent_count, false),
      // The home page's played or found songs lead its rows; the thumbnail
      // requests size those as rows and the suggestions after them as cards.
      scalar("home_track_count", &BrowseState::home_recent_count, false),
      {"home_suggestion_kinds", [](const BrowseState& s) { return values(s.home_suggestion_kinds); }, {}},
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

WindowCatalogHost::WindowCatalogHost(MainWindow& window) : window_(window), shown_(std::make_unique<Shown>()) {
  auto& st = *shown_;
  st.shown.resize(mirrors().size());
  QQuickWindow* w = window_.window();
  if (w == nullptr) return;
  const QMetaObject* meta = w->metaObject();
  const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("window_changed()"));
  auto follow = [&](const char* property, std::size_t index) {
    const int p = meta->indexOfProperty(property);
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
  follow("interface_scale", mirrors().size());
}

WindowCatalogHost::~WindowCatalogHost() = default;

void WindowCatalogHost::attach(catalog::CatalogView* view) {
  view_ = view;
  pull();
}

void WindowCatalogHost::show_notice(std::string_view spanish) { window_.show_notice(locale::tr_q(spanish)); }

void WindowCatalogHost::catalog_changed() { publish(); }

void WindowCatalogHost::pull() {
  if (view_ == nullptr) return;
  BrowseState& state = view_->state();
  auto& st = *shown_;
  for (std::size_t i = 0; i < mirrors().size(); ++i) {
    const Mirror& m = mirrors()[i];
    if (!m.read) continue;
    const QVariant value = window_.get(m.property);
    if (!value.isValid()) continue;
    m.read(state, value);
    st.shown[i] = m.write(state);
  }
  const QVariant scale = window_.get("interface_scale");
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
    window_.set(mirrors()[i].property, value);
    st.shown[i] = std::move(value);
  }
  QObject* rows = view_->song_rows();
  if (window_.get("song_rows").value<QObject*>() != rows) window_.set("song_rows", QVariant::fromValue(rows));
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
      state.interface_scale = window_.get("interface_scale").toDouble();
      continue;
    }
    const Mirror& m = mirrors()[i];
    const QVariant value = window_.get(m.property);
    if (!value.isValid()) continue;
    m.read(state, value);
    st.shown[i] = m.write(state);
  }
}

}  // namespace melvo::app
