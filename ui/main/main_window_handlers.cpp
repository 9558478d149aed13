#include "main/main_window_handlers.h"

#include <QDesktopServices>
#include <QThread>

namespace melvo::ui {

MainWindowHandlers::MainWindowHandlers(QObject* parent) : QObject(parent) {}

bool MainWindowHandlers::on_owner_thread() const { return QThread::currentThread() == thread(); }

void MainWindowHandlers::bump() {
  ++revision_;
  emit revision_changed();
}

void MainWindowHandlers::set_drop_ready(DropReady handler) { install(drop_ready_, std::move(handler)); }
void MainWindowHandlers::set_open_support_page(OpenSupportPage handler) {
  install(open_support_page_, std::move(handler));
}
void MainWindowHandlers::set_folder_selection_state(FolderSelectionState handler) {
  install(folder_selection_state_, std::move(handler));
}
void MainWindowHandlers::set_save_collection_as_playlist(SaveCollectionAsPlaylist handler) {
  install(save_collection_as_playlist_, std::move(handler));
}
void MainWindowHandlers::set_save_playlist_details(SavePlaylistDetails handler) {
  install(save_playlist_details_, std::move(handler));
}

// Each call takes a copy of the handler, so a handler that installs a new
// one for its own slot does not destroy itself while it runs.
bool MainWindowHandlers::drop_ready(const QStringList& paths) const {
  if (!on_owner_thread() || !drop_ready_ || paths.isEmpty()) return false;
  auto handler = drop_ready_;
  return handler(paths);
}

bool MainWindowHandlers::open_support_page() const {
  if (!on_owner_thread() || !open_support_page_) return false;
  auto handler = open_support_page_;
  return handler();
}

int MainWindowHandlers::folder_selection_state(const QString& source, const QString& folder, int hint) const {
  if (!on_owner_thread() || !folder_selection_state_) return 0;
  auto handler = folder_selection_state_;
  return handler(source, folder, hint);
}

bool MainWindowHandlers::save_collection_as_playlist(const QString& name) const {
  if (!on_owner_thread() || !save_collection_as_playlist_) return false;
  auto handler = save_collection_as_playlist_;
  return handler(name);
}

bool MainWindowHandlers::save_playlist_details(const QString& name, int playlist_id, const QString& description) const {
  if (!on_owner_thread() || !save_playlist_details_) return false;
  auto handler = save_playlist_details_;
  return handler(name, playlist_id, description);
}

QStringList MainWindowHandlers::local_paths(const QList<QUrl>& urls) {
  QStringList paths;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (!path.isEmpty()) paths.append(path);
  }
  return paths;
}

bool MainWindowHandlers::open_url(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return false;
  return QDesktopServices::openUrl(url);
}

}  // namespace melvo::ui
