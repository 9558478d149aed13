#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "app/sources/indexer.h"
#include "app/sources/sources.h"
#include "library/sqlite.h"

namespace melvo::sources {

// What the source handlers see of the main window. The shell implements it
// on the real window; every call happens on the UI thread.
class SourcesWindow {
 public:
  virtual ~SourcesWindow() = default;
  // `music_folders`: the folder sources' locators as texts.
  virtual void set_music_folders(const QStringList& folders) = 0;
  // The in-app notice; the text is already translated and filled.
  virtual void show_notice(const QString& text) = 0;
  virtual int catalog_selected_row() const = 0;
  virtual void set_catalog_selected_row(int row) = 0;
  virtual int catalog_total_rows() const = 0;
  virtual int catalog_first_row() const = 0;
  // Re-requests the current catalog view from the given first row.
  virtual void refresh_catalog(int first_row) = 0;
  // Queue length to `queue_count`, the transport flags that follow from
  // it, and the queue panel's rows, after a change of the queue table.
  virtual void refresh_queue() = 0;
};

// What the handlers borrow from the shell while they run.
struct SourcesContext {
  // The main window; nullptr once it is gone.
  std::function<SourcesWindow*()> window;
  // The UI thread's library connection; nullptr when the library could not
  // be opened.
  std::function<library::Database*()> library;
  // The indexer's command sender; absent when the indexer did not start.
  std::optional<CommandSender>* indexer = nullptr;
  // How many tracks belong to file sources (the catalog's count for the
  // "Individual" filter without search text).
  std::function<Result<std::int64_t>(library::Database&)> count_individual_tracks;
  // Takes an excluded song's path out of the play queue.
  DropQueuedPath drop_queued_path;
  // Lives as long as this context: a dialog's answer that comes after the
  // context is gone finds it expired and is dropped.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// Main window callbacks. Each does nothing off the UI thread or once the
// window is gone, and ends in one notice. Those that ask the user return
// while the dialog is open and go on with its answer, when `ctx` is still
// alive then; `ctx` must outlive every call.
void on_add_music_files(const SourcesContext& ctx);
void on_add_music_folders(const SourcesContext& ctx);
void on_remove_music_folder(const SourcesContext& ctx, int index);
// A song is named by its library id; an id that is no song's (0 or
// less) does nothing.
void on_remove_individual_file(const SourcesContext& ctx, std::int64_t track_id);
void on_remove_all_individual_files(const SourcesContext& ctx);
void on_exclude_track(const SourcesContext& ctx, std::int64_t track_id);
void on_restore_excluded_tracks(const SourcesContext& ctx);
// Dropped data: its local file URLs (anything else is left out).
void on_files_dropped(const SourcesContext& ctx, const QList<QUrl>& urls);
bool can_drop_files(const QList<QUrl>& urls);
// Folders become folder sources, supported files file sources; one notice.
void import_dropped_paths(const SourcesContext& ctx, const std::vector<std::string>& paths);

// The selected row after the row under it was excluded: the last row of
// the shorter list at most.
int row_after_exclusion(int selected, int total_rows);

}  // namespace melvo::sources

namespace melvo::sources {

// Paths split the way drops, picked files and command-line paths are:
// each made absolute against the working directory and lexically cleaned,
// links left as they are ("./a.flac", "a.flac" and "../here/a.flac" are
// one track), then directories, supported regular files (links followed),
// and how many were neither (an empty text among them). A path given in
// several spellings is listed once.
struct SplitPaths {
  std::vector<std::string> folders;
  std::vector<std::string> files;
  std::uint64_t ignored = 0;
};
SplitPaths split_paths(const std::vector<std::string>& paths);

}  // namespace melvo::sources
