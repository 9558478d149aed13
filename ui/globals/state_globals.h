#pragma once

#include <functional>

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "globals/queue_rows.h"

// The shared-state globals that C++ fills (one instance per window engine).
// Plain members are MEMBER properties: C++ writes them with setProperty(),
// which notifies only on a real change. Callbacks without a result are
// signals the shell connects to; callbacks with a result call a handler the
// shell installs, and answer the zero value while none is installed.

namespace melvo::ui {

// One column of the song table, as the column models hold it.
QVariantMap catalog_column(const QString& title, int column_id, bool visible);

// The twelve columns of the full table and the five of the compact one.
QVariantList default_catalog_columns();
QVariantList default_compact_columns();

class CatalogColumns : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The full table's live set starts as the twelve defaults; the compact
  // table's follows compact_columns. C++ sets both from the preferences.
  Q_PROPERTY(QVariantList columns READ columns WRITE set_columns NOTIFY columns_changed)
  Q_PROPERTY(QVariantList compact_view_columns READ compact_view_columns WRITE set_compact_view_columns NOTIFY
                 compact_view_columns_changed)
  Q_PROPERTY(QVariantList all_columns MEMBER all_columns_ NOTIFY all_columns_changed)
  Q_PROPERTY(QVariantList compact_columns MEMBER compact_columns_ NOTIFY compact_columns_changed)

 public:
  explicit CatalogColumns(QObject* parent = nullptr);

  QVariantList columns() const { return columns_set_ ? columns_ : all_columns_; }
  void set_columns(const QVariantList& columns);
  QVariantList compact_view_columns() const { return compact_view_set_ ? compact_view_columns_ : compact_columns_; }
  void set_compact_view_columns(const QVariantList& columns);

 signals:
  // The columns dialog: "reset" (0, 0), "toggle" (index, 0), "move" (from, to).
  void column_action(const QString& action, int a, int b, bool compact);
  void columns_changed();
  void compact_view_columns_changed();
  void all_columns_changed();
  void compact_columns_changed();

 private:
  QVariantList columns_;
  QVariantList compact_view_columns_;
  QVariantList all_columns_;
  QVariantList compact_columns_;
  bool columns_set_ = false;
  bool compact_view_set_ = false;
};

class PlaylistPickerState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int picker_playlist_id MEMBER picker_playlist_id_ NOTIFY picker_playlist_id_changed)
  Q_PROPERTY(QString picker_playlist_name MEMBER picker_playlist_name_ NOTIFY picker_playlist_name_changed)
  Q_PROPERTY(int picked_track_count MEMBER picked_track_count_ NOTIFY picked_track_count_changed)
  Q_PROPERTY(int picked_folder_count MEMBER picked_folder_count_ NOTIFY picked_folder_count_changed)
  Q_PROPERTY(int selection_revision MEMBER selection_revision_ NOTIFY selection_revision_changed)
  Q_PROPERTY(int library_song_count MEMBER library_song_count_ NOTIFY library_song_count_changed)
  Q_PROPERTY(bool many_playlists MEMBER many_playlists_ NOTIFY many_playlists_changed)
  Q_PROPERTY(QVariant picker_rows MEMBER picker_rows_ NOTIFY picker_rows_changed)
  Q_PROPERTY(int match_count MEMBER match_count_ NOTIFY match_count_changed)
  Q_PROPERTY(QVariant playlists MEMBER playlists_ NOTIFY playlists_changed)
  Q_PROPERTY(QVariant picker_added_flags MEMBER picker_added_flags_ NOTIFY picker_added_flags_changed)

 public:
  using SongPickedHandler = std::function<bool(qint64 id)>;
  using FolderPickedHandler = std::function<bool(const QString& path)>;

  explicit PlaylistPickerState(QObject* parent = nullptr) : QObject(parent) {}

  void set_is_picked_handlers(SongPickedHandler songs, FolderPickedHandler folders) {
    song_picked_handler_ = std::move(songs);
    folder_picked_handler_ = std::move(folders);
  }

  // Whether a song (its library id) or a folder (its path) is picked.
  // `revision` only makes the calling binding run again when the selection
  // changes as a whole.
  Q_INVOKABLE bool is_song_picked(qint64 id, int revision) const;
  Q_INVOKABLE bool is_folder_picked(const QString& path, int revision) const;

 signals:
  void open_picker(const QString& playlist_id);
  void add_picked(bool add);
  void toggle_picked_song(qint64 id);
  void toggle_picked_folder(const QString& path);
  void refresh_playlists(const QString& search, int offset);
  void pick_all_matches(bool select, const QString& query);

  void picker_playlist_id_changed();
  void picker_playlist_name_changed();
  void picked_track_count_changed();
  void picked_folder_count_changed();
  void selection_revision_changed();
  void library_song_count_changed();
  void many_playlists_changed();
  void picker_rows_changed();
  void match_count_changed();
  void playlists_changed();
  void picker_added_flags_changed();

 private:
  int picker_playlist_id_ = -1;
  QString picker_playlist_name_;
  int picked_track_count_ = 0;
  int picked_folder_count_ = 0;
  int selection_revision_ = 0;
  int library_song_count_ = 0;
  bool many_playlists_ = false;
  QVariant picker_rows_;
  int match_count_ = 0;
  QVariant playlists_;
  QVariant picker_added_flags_;
  SongPickedHandler song_picked_handler_;
  FolderPickedHandler folder_picked_handler_;
};

// The index of the first row whose "path" equals `key` byte for byte, or -1
// (no model, no match, or a row that cannot be read). Rows are a list of
// maps, or a list model with a "path" role.
int row_of_key(const QString& key, const QVariant& rows);

class QueueState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString notice MEMBER notice_ NOTIFY notice_changed)
  Q_PROPERTY(bool has_next_page MEMBER has_next_page_ NOTIFY has_next_page_changed)
  Q_PROPERTY(int page_offset MEMBER page_offset_ NOTIFY page_offset_changed)
  Q_PROPERTY(bool view_open MEMBER view_open_ NOTIFY view_open_changed)
  Q_PROPERTY(QString filter_text MEMBER filter_text_ NOTIFY filter_text_changed)
  // The page's rows; the wiring replaces their records.
  Q_PROPERTY(melvo::ui::QueueRows* rows READ rows CONSTANT FINAL)
  Q_PROPERTY(QString removed_path MEMBER removed_path_ NOTIFY removed_path_changed)
  Q_PROPERTY(int removed_position MEMBER removed_position_ NOTIFY removed_position_changed)

 public:
  explicit QueueState(QObject* parent = nullptr) : QObject(parent) {}

  Q_INVOKABLE int row_of_key(const QString& key, const QVariant& rows) const {
    return melvo::ui::row_of_key(key, rows);
  }

  // The queue view's own C++ reads and moves the page through these.
  QueueRows* rows() const { return rows_; }
  bool has_next_page() const { return has_next_page_; }
  int page_offset() const { return page_offset_; }
  void set_page_offset(int offset) {
    if (offset == page_offset_) return;
    page_offset_ = offset;
    emit page_offset_changed();
  }

 signals:
  void clear_queue();
  void move_to_head(const QString& path);
  void reload_page();
  void position_of_path(const QString& path);
  void reveal_item(const QString& path);
  void save_as_playlist(const QString& name);
  void restore_removed();

  void notice_changed();
  void has_next_page_changed();
  void page_offset_changed();
  void view_open_changed();
  void filter_text_changed();
  void removed_path_changed();
  void removed_position_changed();

 private:
  QString notice_;
  bool has_next_page_ = false;
  int page_offset_ = 0;
  bool view_open_ = false;
  QString filter_text_;
  QueueRows* rows_ = new QueueRows(this);
  QString removed_path_;
  int removed_position_ = 0;
};

class BackgroundState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int slot MEMBER slot_ NOTIFY slot_changed)
  Q_PROPERTY(bool loading MEMBER loading_ NOTIFY loading_changed)
  // The built-in names in the UI language until C++ sets the file names.
  Q_PROPERTY(QStringList slot_names READ slot_names WRITE set_slot_names NOTIFY slot_names_changed)
  Q_PROPERTY(QImage image MEMBER image_ NOTIFY image_changed)
  Q_PROPERTY(QString image_path MEMBER image_path_ NOTIFY image_path_changed)

 public:
  explicit BackgroundState(QObject* parent = nullptr);

  QStringList slot_names() const;
  void set_slot_names(const QStringList& names);

 signals:
  void slot_changed();
  void loading_changed();
  void slot_names_changed();
  void image_changed();
  void image_path_changed();

 private:
  int slot_ = 0;
  bool loading_ = false;
  QStringList slot_names_;
  bool slot_names_set_ = false;
  QImage image_;
  QString image_path_;
};

}  // namespace melvo::ui
