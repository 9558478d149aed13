#include "app/sources/handlers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <set>

#include <QCoreApplication>
#include <QThread>

#include "app/event_log.h"
#include "app/sources/music_files.h"
#include "app/sources/sources.h"
#include "locale/format.h"
#include "platform/linux/dialogs/file_dialogs.h"

namespace melvo::sources {

namespace {

using app::ErrorCode;
using library::Database;
using locale::tr_format_q;
using locale::tr_q;

// The window, when the handler may run at all: on the UI thread, with the
// window still there.
SourcesWindow* enter(const SourcesContext& ctx) {
  const QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() != app->thread()) return nullptr;
  return ctx.window ? ctx.window() : nullptr;
}

Database* library_of(const SourcesContext& ctx) { return ctx.library ? ctx.library() : nullptr; }

const CommandSender* indexer_of(const SourcesContext& ctx) {
  return ctx.indexer != nullptr && *ctx.indexer ? &**ctx.indexer : nullptr;
}

void notice(SourcesWindow& w, const char* text) { w.show_notice(tr_q(text)); }

QStringList folder_texts(const std::vector<std::string>& locators) {
  QStringList out;
  for (const std::string& l : locators) out << QString::fromUtf8(l.data(), static_cast<qsizetype>(l.size()));
  return out;
}

std::string to_std(const QString& s) { return s.toStdString(); }

}  // namespace

int row_after_exclusion(int selected, int total_rows) {
  if (selected < 0) return selected;
  const std::int64_t last = static_cast<std::int64_t>(total_rows) - 2;
  const std::int64_t row = std::min<std::int64_t>(selected, last);
  return static_cast<int>(std::max<std::int64_t>(row, INT_MIN));
}

namespace {

// An empty argument (a launcher's empty "%f") names nothing, not the
// working directory; nor does a relative path when that is unknown.
std::optional<std::string> absolute_path(const std::string& path) {
  if (path.empty()) return std::nullopt;
  if (path.front() == '/') return lexically_cleaned(path);
  std::string cwd(PATH_MAX, '\0');
  if (getcwd(cwd.data(), cwd.size()) == nullptr) return std::nullopt;
  cwd.resize(std::char_traits<char>::length(cwd.c_str()));
  return lexically_cleaned(join_path(cwd, path));
}

}  // namespace

SplitPaths split_paths(const std::vector<std::string>& given) {
  SplitPaths out;
  // Spellings that clean to one path name one item: it is added, indexed
  // and counted once.
  std::set<std::string> seen;
  for (const std::string& one : given) {
    const std::optional<std::string> absolute = absolute_path(one);
    if (absolute && !seen.insert(*absolute).second) continue;
    struct stat st {};
    if (!absolute || ::stat(absolute->c_str(), &st) != 0) {
      ++out.ignored;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      out.folders.push_back(*absolute);
    } else if (S_ISREG(st.st_mode) && is_supported_audio_file(*absolute)) {
      out.files.push_back(*absolute);
    } else {
      ++out.ignored;
    }
  }
  return out;
}

namespace {

// Runs `then` with the answer while the context lives and the window is
// still there; an unavailable chooser says so.
void ask_for_paths(const SourcesContext& ctx, const dialogs::DialogRequest& request,
                   std::function<void(SourcesWindow&, const std::vector<std::string>&)> then) {
  dialogs::file_dialogs().choose(request, [&ctx, alive = std::weak_ptr<bool>(ctx.alive),
                                           then = std::move(then)](const dialogs::DialogAnswer& picked) {
    if (alive.expired()) return;
    SourcesWindow* w = enter(ctx);
    if (w == nullptr) return;
    if (picked.outcome == dialogs::DialogOutcome::Unavailable) return notice(*w, dialogs::kNoDialogNotice);
    if (picked.outcome != dialogs::DialogOutcome::Chosen || picked.paths.empty()) return;
    then(*w, picked.paths);
  });
}

// "; {} elementos no compatibles ignorados" for `ignored` above 0.
std::string ignored_suffix(std::uint64_t ignored) {
  if (ignored == 0) return {};
  return locale::tr_count(static_cast<std::int64_t>(ignored), "; {} elemento no compatible ignorado",
                          "; {} elementos no compatibles ignorados");
}

// Only the files that became sources go to the indexer: a path it has no
// source for (a pipe, a folder, a file gone since) would fail its pass,
// whose notice then promises a retry of what was never stored.
void add_picked_files(const SourcesContext& ctx, SourcesWindow& w, const std::vector<std::string>& paths) {
  Database* db = library_of(ctx);
  if (db == nullptr) return notice(w, "La base local no está disponible; no se añadió la música");
  const SplitPaths split = split_paths(paths);
  const auto added = add_individual_files(*db, split.files);
  if (!added) {
    (void)app::log_error_code(ErrorCode::library_write_failed);
    return notice(w, "No se pudo importar la música a la biblioteca");
  }
  w.refresh_catalog(0);
  if (const CommandSender* indexer = indexer_of(ctx); indexer != nullptr && !split.files.empty())
    if (!indexer->send(IndexFiles{split.files})) (void)app::log_error_code(ErrorCode::library_scan_failed);
  const QString outcome =
      *added > 0 ? locale::tr_count_q(static_cast<std::int64_t>(*added), "Se importó {} canción a la biblioteca",
                                      "Se importaron {} canciones a la biblioteca")
                 : tr_q("No se importaron canciones nuevas");
  w.show_notice(outcome + QString::fromStdString(ignored_suffix(split.ignored + split.folders.size())));
}

void add_picked_folders(const SourcesContext& ctx, SourcesWindow& w, const std::vector<std::string>& paths) {
  Database* db = library_of(ctx);
  if (db == nullptr) return notice(w, "La base local no está disponible; no se guardó la carpeta");
  std::vector<std::string> fresh;
  for (const std::string& path : paths) {
    auto inserted = add_folder_source(*db, path);
    if (!inserted || !*inserted) continue;
    if (auto canonical = canonical_text(path)) fresh.push_back(std::move(*canonical));
  }
  const auto folders = list_source_locators(*db);
  if (!folders) return notice(w, "No se pudieron consultar las carpetas guardadas");
  w.set_music_folders(folder_texts(*folders));
  if (fresh.empty()) return notice(w, "No se añadieron carpetas nuevas");
  const CommandSender* indexer = indexer_of(ctx);
  if (indexer == nullptr) return notice(w, "Se guardaron las carpetas, pero el indexador no está disponible");
  const auto count = fresh.size();
  if (!indexer->send(IndexFolders{std::move(fresh)})) {
    (void)app::log_error_code(ErrorCode::library_scan_failed);
    return notice(w, "Se guardaron las carpetas, pero no se pudo iniciar la indexación");
  }
  w.show_notice(
      locale::tr_count_q(static_cast<std::int64_t>(count), "Indexando {} carpeta…", "Indexando {} carpetas…"));
}

}  // namespace

void on_add_music_files(const SourcesContext& ctx) {
  if (enter(ctx) == nullptr) return;
  dialogs::DialogRequest request;
  request.kind = dialogs::DialogKind::OpenFiles;
  request.title = to_std(tr_q("Agregar música a Melvo"));
  request.multiple = true;
  request.filters = {{to_std(tr_q("Archivos de audio")), {"mp3", "flac", "wav", "ogg"}}};
  ask_for_paths(ctx, request,
                [&ctx](SourcesWindow& w, const std::vector<std::string>& paths) { add_picked_files(ctx, w, paths); });
}

void on_add_music_folders(const SourcesContext& ctx) {
  if (enter(ctx) == nullptr) return;
  dialogs::DialogRequest request;
  request.kind = dialogs::DialogKind::OpenFolders;
  request.title = to_std(tr_q("Agregar carpetas de música"));
  request.multiple = true;
  ask_for_paths(ctx, request,
                [&ctx](SourcesWindow& w, const std::vector<std::string>& paths) { add_picked_folders(ctx, w, paths); });
}

void on_remove_music_folder(const SourcesContext& ctx, int index) {
  SourcesWindow* w = enter(ctx);
  Database* db = library_of(ctx);
  if (w == nullptr || db == nullptr) return;
  const auto folders = list_source_locators(*db);
  if (!folders || index < 0 || static_cast<std::size_t>(index) >= folders->size()) return w->refresh_catalog(0);
  // The row is found by the locator exactly as stored: canonicalising it
  // again could name another folder (a link replaced since) or none.
  const std::string& locator = (*folders)[static_cast<std::size_t>(index)];
  const Status removed = remove_folder_source(*db, locator);
  if (!removed) {
    (void)app::log_error_code(ErrorCode::library_write_failed);
    return notice(*w, "No se pudo quitar la carpeta");
  }
  if (const auto again = list_source_locators(*db)) {
    w->set_music_folders(folder_texts(*again));
    notice(*w, "Carpeta quitada de las fuentes");
  }
  w->refresh_catalog(0);
}

void on_remove_individual_file(const SourcesContext& ctx, std::int64_t id) {
  SourcesWindow* w = enter(ctx);
  if (w == nullptr || id <= 0) return;
  Database* db = library_of(ctx);
  const auto matched = db == nullptr ? Result<bool>::failure("no library") : remove_file_source(*db, id);
  if (!matched) {
    (void)app::log_error_code(ErrorCode::library_write_failed);
    return notice(*w, "No se pudo quitar el archivo individual");
  }
  if (!*matched) return notice(*w, "El archivo ya no está entre las fuentes individuales");
  w->refresh_catalog(0);
  notice(*w, "Archivo quitado de las fuentes individuales; el archivo físico y la cola se conservan");
}

void on_remove_all_individual_files(const SourcesContext& ctx) {
  SourcesWindow* w = enter(ctx);
  if (w == nullptr) return;
  {
    Database* db = library_of(ctx);
    const auto count = db != nullptr && ctx.count_individual_tracks ? ctx.count_individual_tracks(*db)
                                                                    : Result<std::int64_t>::failure("no library");
    if (!count || *count <= 0) return notice(*w, "No hay archivos individuales para quitar");
  }
  dialogs::file_dialogs().ask_yes_no(
      to_std(tr_q("Quitar archivos individuales")),
      to_std(tr_q("¿Quitar todas las fuentes de archivos individuales? No se borrarán archivos del disco ni "
                  "canciones de la cola. Las canciones sin otra fuente desaparecerán de la biblioteca, las "
                  "listas y Recientes.")),
      [&ctx, alive = std::weak_ptr<bool>(ctx.alive)](dialogs::Answer answer) {
        if (alive.expired()) return;
        SourcesWindow* window = enter(ctx);
        if (window == nullptr) return;
        if (answer == dialogs::Answer::Unavailable) return notice(*window, dialogs::kNoDialogNotice);
        if (answer != dialogs::Answer::Yes) return;
        Database* db = library_of(ctx);
        const auto removed = db == nullptr ? Result<std::int64_t>::failure("no library") : remove_all_file_sources(*db);
        if (!removed) {
          (void)app::log_error_code(ErrorCode::library_write_failed);
          return notice(*window, "No se pudieron quitar los archivos individuales");
        }
        window->refresh_catalog(0);
        window->show_notice(
            locale::tr_count_q(*removed, "Se quitó {} fuente individual; la cola y los archivos físicos se conservan",
                               "Se quitaron {} fuentes individuales; la cola y los archivos físicos se conservan"));
      });
}

void on_exclude_track(const SourcesContext& ctx, std::int64_t id) {
  SourcesWindow* w = enter(ctx);
  if (w == nullptr || id <= 0) return;
  Database* db = library_of(ctx);
  const auto found = db == nullptr || !ctx.drop_queued_path ? Result<bool>::failure("no library or queue")
                                                            : exclude_track(*db, id, ctx.drop_queued_path);
  if (!found) {
    (void)app::log_error_code(ErrorCode::library_write_failed);
    return notice(*w, "No se pudo excluir la canción");
  }
  if (!*found) return notice(*w, "La canción ya no está en la biblioteca");
  const int selected = w->catalog_selected_row();
  if (selected >= 0) w->set_catalog_selected_row(row_after_exclusion(selected, w->catalog_total_rows()));
  w->refresh_queue();
  w->refresh_catalog(std::max(0, w->catalog_first_row()));
  notice(*w, "Canción excluida de la biblioteca; el archivo original se conserva");
}

void on_restore_excluded_tracks(const SourcesContext& ctx) {
  SourcesWindow* w = enter(ctx);
  Database* db = library_of(ctx);
  if (w == nullptr || db == nullptr) return;
  const auto count = count_excluded_tracks(*db);
  if (!count || *count <= 0) return notice(*w, "No hay canciones excluidas");
  auto restored = restore_excluded_tracks(*db);
  if (!restored) {
    (void)app::log_error_code(ErrorCode::library_write_failed);
    return notice(*w, "No se pudieron restaurar las canciones excluidas");
  }
  const std::vector<std::string>& files = *restored;
  (void)add_individual_files(*db, files);
  const auto folders = list_source_locators(*db);
  if (const CommandSender* indexer = indexer_of(ctx)) {
    if (!files.empty()) (void)indexer->send(IndexFiles{files});
    if (folders && !folders->empty()) (void)indexer->send(IndexFolders{*folders});
  }
  w->refresh_catalog(0);
  w->show_notice(locale::tr_count_q(static_cast<std::int64_t>(*count), "Restaurando {} canción excluida…",
                                    "Restaurando {} canciones excluidas…"));
}

bool can_drop_files(const QList<QUrl>& urls) {
  for (const QUrl& url : urls)
    if (url.isLocalFile()) return true;
  return false;
}

void on_files_dropped(const SourcesContext& ctx, const QList<QUrl>& urls) {
  std::vector<std::string> paths;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    paths.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  import_dropped_paths(ctx, paths);
}

void import_dropped_paths(const SourcesContext& ctx, const std::vector<std::string>& paths) {
  SourcesWindow* w = enter(ctx);
  if (w == nullptr) return;
  if (paths.empty()) return notice(*w, "No se recibieron archivos locales válidos");
  SplitPaths split = split_paths(paths);
  Database* db = library_of(ctx);
  if (db == nullptr) return notice(*w, "La base local no está disponible; no se importaron los elementos");
  const auto added = add_individual_files(*db, split.files);
  if (!added) {
    (void)app::log_error_code(ErrorCode::library_write_failed);
    return notice(*w, "No se pudo guardar la música soltada");
  }
  std::vector<std::string> fresh;
  for (const std::string& folder : split.folders) {
    auto inserted = add_folder_source(*db, folder);
    if (!inserted) {
      ++split.ignored;
    } else if (*inserted) {
      if (auto canonical = canonical_text(folder))
        fresh.push_back(std::move(*canonical));
      else
        ++split.ignored;
    }
  }
  const auto folders = list_source_locators(*db);
  w->set_music_folders(folders ? folder_texts(*folders) : QStringList());
  if (const CommandSender* indexer = indexer_of(ctx)) {
    if (!fresh.empty()) (void)indexer->send(IndexFolders{fresh});
    if (!split.files.empty()) (void)indexer->send(IndexFiles{split.files});
  }
  w->refresh_catalog(0);
  w->show_notice(tr_format_q("{} y {} añadidas{}",
                             {locale::tr_count(static_cast<std::int64_t>(*added), "{} música", "{} músicas"),
                              locale::tr_count(static_cast<std::int64_t>(fresh.size()), "{} carpeta", "{} carpetas"),
                              ignored_suffix(split.ignored)}));
}

}  // namespace melvo::sources
