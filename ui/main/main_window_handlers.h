#pragma once

#include <functional>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>

namespace melvo::ui {

// The main window's callbacks that answer with a value. QML calls them; the
// shell installs a std::function behind each. A callback without a handler,
// or one reached from another thread than the window's, answers with the
// zero value of its type. Installing a handler bumps `revision`, so bindings
// that read it ask again once the real handler is in place.
class MainWindowHandlers : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int revision READ revision NOTIFY revision_changed FINAL)

 public:
  using DropReady = std::function<bool(const QStringList& paths)>;
  using OpenSupportPage = std::function<bool()>;
  using FolderSelectionState = std::function<int(const QString& source, const QString& folder, int hint)>;
  using SaveCollectionAsPlaylist = std::function<bool(const QString& name)>;
  using SavePlaylistDetails = std::function<bool(const QString& name, int playlist_id, const QString& description)>;

  explicit MainWindowHandlers(QObject* parent = nullptr);

  int revision() const { return revision_; }

  void set_drop_ready(DropReady handler);
  void set_open_support_page(OpenSupportPage handler);
  void set_folder_selection_state(FolderSelectionState handler);
  void set_save_collection_as_playlist(SaveCollectionAsPlaylist handler);
  void set_save_playlist_details(SavePlaylistDetails handler);

  Q_INVOKABLE bool drop_ready(const QStringList& paths) const;
  Q_INVOKABLE bool open_support_page() const;
  Q_INVOKABLE int folder_selection_state(const QString& source, const QString& folder, int hint) const;
  Q_INVOKABLE bool save_collection_as_playlist(const QString& name) const;
  Q_INVOKABLE bool save_playlist_details(const QString& name, int playlist_id, const QString& description) const;

  // The local file paths among dragged URLs, in order; every other URL is
  // ignored, so a drop can never hand a remote address to the importer.
  Q_INVOKABLE static QStringList local_paths(const QList<QUrl>& urls);

  // Opens a web address in the desktop's browser. Only https addresses are
  // opened; anything else, and a refusal of the platform, gives false.
  Q_INVOKABLE static bool open_url(const QString& address);

 signals:
  void revision_changed();

 private:
  bool on_owner_thread() const;
  void bump();
  template <typename F>
  void install(F& slot, F handler) {
    slot = std::move(handler);
    bump();
  }

  DropReady drop_ready_;
  OpenSupportPage open_support_page_;
  FolderSelectionState folder_selection_state_;
  SaveCollectionAsPlaylist save_collection_as_playlist_;
  SavePlaylistDetails save_playlist_details_;
  int revision_ = 0;
};

}  // namespace melvo::ui
