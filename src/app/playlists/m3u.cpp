#include "app/playlists/m3u.h"

#include <filesystem>
#include <system_error>

#include <QSaveFile>
#include <QString>

#include "app/event_log.h"
#include "app/playlists/db_util.h"
#include "app/playlists/playlist_handlers.h"
#include "app/playlists/queue_table.h"
#include "app/playlists/store.h"
#include "app/sources/music_files.h"
#include "locale/format.h"
#include "util/regular_file.h"
#include "vocab/catalog_keys.h"

namespace melvo::playlists {

namespace fs = std::filesystem;

namespace {

// The folder relative entries are read against: the file's parent, or ".".
std::string base_folder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::variant<M3uFailure, std::vector<M3uEntry>> read_m3u_entries(const std::string& path) {
  // Only a regular file is read: a named pipe would hold the window.
  auto read = read_regular_file(path, static_cast<std::size_t>(kM3uByteLimit) + 1);
  const std::string* content = std::get_if<std::string>(&read);
  if (content == nullptr) return M3uFailure::unreadable;
  if (content->size() > static_cast<std::size_t>(kM3uByteLimit)) return M3uFailure::too_large;
  if (!sources::is_valid_text(*content)) return M3uFailure::not_utf8;
  const QByteArray bytes = QByteArray::fromStdString(*content);

  const std::string base = base_folder(path);
  std::vector<M3uEntry> entries;
  const QString text = QString::fromUtf8(bytes);
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    line = line.trimmed();
    while (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    if (entries.size() == kM3uEntryLimit) return M3uFailure::too_many_entries;
    const std::string entry = line.toStdString();
    const std::string joined = entry.front() == '/' ? entry : sources::join_path(base, entry);
    M3uEntry e{sources::lexically_cleaned(joined), {}};
    std::error_code ec;
    // A path with a NUL byte names no file; it is never resolved.
    if (joined.find('\0') == std::string::npos) {
      const fs::path canonical = fs::canonical(fs::path(joined), ec);
      if (!ec) e.canonical = canonical.string();
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string proposed_export_name(const std::string& playlist_name) {
  QString name = QString::fromUtf8(playlist_name.data(), static_cast<qsizetype>(playlist_name.size()));
  for (QChar& c : name)
    if (c == QLatin1Char('/') || c.category() == QChar::Other_Control) c = QLatin1Char('_');
  while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
  return name.toStdString() + ".m3u8";
}

std::optional<std::string> export_line(const std::string& stored, const std::string& base) {
  if (stored.find('\n') != std::string::npos || stored.find('\r') != std::string::npos) return std::nullopt;
  const auto relative = sources::relative_below(stored, base);
  return queue_view::lossy_text(relative ? *relative : stored);
}

void PlaylistHandlers::export_m3u() {
  if (!on_ui_thread()) return;
  const Browsing browsed = host_.browsing();
  const std::int64_t id = browsed.open_playlist_id;
  if (id < 0) return host_.show_notice("Abre una PlayList para exportarla");
  const FileFilter filter{locale::tr_q("PlayList M3U/M3U8").toStdString(), {"m3u", "m3u8"}};
  // Titled after the button that opened it, like the import chooser. The
  // playlist asked for is the one written, whatever is open by then.
  host_.save_file(locale::tr_q("Exportar").toStdString(), filter, proposed_export_name(browsed.open_playlist_name),
                  while_alive([this, id](const std::string& path) { export_chosen(id, path); }));
}

void PlaylistHandlers::export_chosen(std::int64_t id, const std::string& chosen) {
  auto read_failed = [&] {
    (void)app::log_error_code(app::ErrorCode::library_read_failed);
    host_.show_notice("No se pudo actualizar la biblioteca local");
  };
  if (db_ == nullptr) return read_failed();
  auto exists = query_optional_int(*db_, "SELECT EXISTS(SELECT 1 FROM playlists WHERE id = ?1)", {id});
  if (!exists) return read_failed();
  if (exists->value_or(0) == 0) return host_.show_notice("La PlayList ya no está disponible");

  // Every path is read before the file is touched, and the file is
  // replaced only once it is complete: a failure leaves the old one whole.
  auto stmt = db_->prepare(
      "SELECT t.local_path FROM playlist_tracks pt JOIN tracks t ON t.id = pt.track_id WHERE pt.playlist_id = ?1 ORDER "
      "BY pt.position");
  if (!stmt) return read_failed();
  stmt->bind(1, id);
  const std::string base = base_folder(chosen);
  QByteArray content = "#EXTM3U\n";
  std::int64_t count = 0;
  const auto paths = stmt->read_texts();
  if (!paths) return read_failed();
  for (const std::string& path : *paths) {
    const auto line = export_line(path, base);
    if (!line) continue;
    content += QByteArray::fromStdString(*line);
    content += '\n';
    ++count;
  }
  QSaveFile file(QString::fromStdString(chosen));
  // Unbuffered, so a short write (a full disk) is seen here and not
  // committed as a whole file.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(content) != content.size() ||
      !file.commit()) {
    file.cancelWriting();
    return host_.show_notice("No se pudo leer o guardar la PlayList M3U");
  }
  host_.show_notice(locale::tr_count(static_cast<std::int64_t>(count), "PlayList exportada: {} canción",
                                     "PlayList exportada: {} canciones"));
}

std::variant<int, PlaylistHandlers::ImportRead> PlaylistHandlers::read_import(const std::string& path) {
  auto read = read_m3u_entries(path);
  if (const auto* failure = std::get_if<M3uFailure>(&read)) return static_cast<int>(*failure);
  const auto name = import_playlist_name(path);
  if (!name) return 4;
  return ImportRead{std::move(std::get<std::vector<M3uEntry>>(read)), *name};
}

Result<std::optional<PlaylistHandlers::Imported>> PlaylistHandlers::store_import(library::Database& db,
                                                                                 const ImportRead& read) {
  using Stored = Result<std::optional<Imported>>;
  auto failed = [](const auto& step) { return Stored::failure(step.message()); };
  auto tx = library::Transaction::begin(db);
  if (!tx) return failed(tx);
  auto id = create_unique_playlist(db, read.name);
  if (!id) return failed(id);
  Imported result;
  result.id = *id;
  for (const M3uEntry& e : read.entries) {
    if (!sources::is_supported_audio_file(e.cleaned) || !sources::is_valid_text(e.cleaned)) {
      ++result.skipped;
      continue;
    }
    // The path as written first; a link's target only when that fails.
    auto track = track_id_for_path(db, e.cleaned);
    if (!track) return failed(track);
    if (!*track && !e.canonical.empty() && e.canonical != e.cleaned && sources::is_valid_text(e.canonical)) {
      track = track_id_for_path(db, e.canonical);
      if (!track) return failed(track);
    }
    if (!*track) {
      ++result.skipped;
      continue;
    }
    auto inserted =
        execute(db, "INSERT OR IGNORE INTO playlist_tracks(playlist_id, track_id, position) VALUES (?1, ?2, ?3)",
                {*id, **track, result.added});
    if (!inserted) return failed(inserted);
    if (*inserted == 0)
      ++result.skipped;
    else
      ++result.added;
  }
  if (result.added == 0) return std::optional<Imported>();  // the transaction rolls back: the playlist goes
  if (Status committed = tx->commit(); !committed) return failed(committed);
  auto stored = playlist_name(db, *id);
  if (!stored) return failed(stored);
  result.name = *stored;
  return std::optional<Imported>(std::move(result));
}

void PlaylistHandlers::import_m3u() {
  if (!on_ui_thread()) return;
  const FileFilter filter{locale::tr_q("PlayList M3U").toStdString(), {"m3u", "m3u8"}};
  // The chooser is titled after the action that opened it; an untitled
  // window says nothing about what the chosen file will be used for.
  host_.open_file(locale::tr_q("Importar M3U").toStdString(), filter,
                  while_alive([this](const std::string& path) { import_chosen(path); }));
}

void PlaylistHandlers::import_chosen(const std::string& chosen) {
  static constexpr const char* kMessages[] = {
      "No se pudo leer o guardar la PlayList M3U",
      "La PlayList debe estar codificada como UTF-8",
      "La PlayList supera el límite de 2 MiB",
      "La PlayList supera el límite de 10 000 entradas",
      "No se pudo obtener un nombre válido para la PlayList",
      "No se encontraron canciones disponibles en la biblioteca",
      "No se pudo actualizar la biblioteca local",
  };
  constexpr int kDatabase = 6;
  constexpr int kNoSongs = 5;
  if (db_ == nullptr) {
    log_write_failure(db_, {});
    return host_.show_notice(kMessages[kDatabase]);
  }
  auto read = read_import(chosen);
  if (const int* failure = std::get_if<int>(&read)) return host_.show_notice(kMessages[*failure]);
  // The file is read once; only the library's part waits for the library.
  writes_.run<std::optional<Imported>>(
      [read = std::get<ImportRead>(std::move(read))](library::Database& db) { return store_import(db, read); },
      [this](Result<std::optional<Imported>> stored, WriteEnd end) {
        if (!stored) {
          log_write_failure(db_, end);
          return host_.show_notice(failure_notice(end, kMessages[kDatabase]));
        }
        if (!*stored) return host_.show_notice(kMessages[kNoSongs]);
        const Imported& done = **stored;
        show_playlist(done.id, done.name);
        host_.show_notice(locale::tr_format(
            "PlayList importada: {}, {}",
            {locale::tr_count(static_cast<std::int64_t>(done.added), "{} canción", "{} canciones"),
             locale::tr_count(static_cast<std::int64_t>(done.skipped), "{} omitida", "{} omitidas")}));
        host_.refresh_view(0);
      });
}

}  // namespace melvo::playlists
