#include "library_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace melvo::test {
namespace {

[[noreturn]] void die(const std::string& what) {
  std::cerr << "library fixture: " << what << "\n";
  std::abort();
}

}  // namespace

LibraryFixture::LibraryFixture(const std::filesystem::path& path) {
  auto connection = app::connect_library_db(path);
  if (!connection) die(connection.message());
  connection_ = std::move(*connection);
}

void LibraryFixture::exec(const std::string& sql) {
  if (Status s = db().exec(sql); !s) die(s.message());
}

std::int64_t LibraryFixture::add_track(const TrackSpec& t) {
  auto stmt = db().prepare(
      "INSERT INTO tracks(local_path, folder_length, title, artist, album, genre, duration_seconds, track_number, "
      "year, file_size) VALUES (?1, length(?2), ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) RETURNING id");
  if (!stmt) die(stmt.message());
  std::optional<std::string> folder = t.folder;
  if (!folder && !t.no_folder) folder = std::filesystem::path(t.path).parent_path().string();
  // The library keeps a folder as the length of its prefix of the path.
  if (folder && !t.path.starts_with(*folder)) die("folder " + *folder + " is not a prefix of " + t.path);
  stmt->bind(1, t.path).bind(2, folder).bind(3, t.title).bind(4, t.artist).bind(5, t.album).bind(6, t.genre);
  stmt->bind(7, t.duration).bind(8, t.track_number).bind(9, t.year).bind(10, t.file_size);
  auto row = stmt->step();
  if (!row || !*row) die("insert track " + t.path + ": " + (row ? std::string() : row.message()));
  return stmt->column_int(0);
}

std::int64_t LibraryFixture::add_source(const std::string& kind, const std::string& locator,
                                        const std::string& display_name) {
  auto stmt = db().prepare("INSERT INTO sources(kind, locator, display_name) VALUES (?1, ?2, ?3) RETURNING id");
  if (!stmt) die(stmt.message());
  stmt->bind(1, kind).bind(2, locator).bind(3, display_name);
  auto row = stmt->step();
  if (!row || !*row) die("insert source");
  return stmt->column_int(0);
}

void LibraryFixture::link(std::int64_t source, std::int64_t track, const std::string& locator) {
  auto stmt = db().prepare("INSERT INTO source_tracks(source_id, track_id, locator) VALUES (?1, ?2, ?3)");
  if (!stmt) die(stmt.message());
  stmt->bind(1, source).bind(2, track).bind(3, locator);
  if (Status s = stmt->run(); !s) die(s.message());
}

void LibraryFixture::favorite(std::int64_t track, std::int64_t order) {
  auto stmt = db().prepare("INSERT INTO favorites(track_id, added_order) VALUES (?1, ?2)");
  if (!stmt) die(stmt.message());
  stmt->bind(1, track).bind(2, order);
  if (Status s = stmt->run(); !s) die(s.message());
}

void LibraryFixture::played(std::int64_t track, std::int64_t order, std::optional<std::int64_t> at) {
  auto stmt = db().prepare("INSERT INTO recent_tracks(track_id, played_order, played_at) VALUES (?1, ?2, ?3)");
  if (!stmt) die(stmt.message());
  stmt->bind(1, track).bind(2, order).bind(3, at);
  if (Status s = stmt->run(); !s) die(s.message());
}

std::int64_t LibraryFixture::add_playlist(const std::string& name) {
  auto stmt = db().prepare("INSERT INTO playlists(name) VALUES (?1) RETURNING id");
  if (!stmt) die(stmt.message());
  stmt->bind(1, name);
  auto row = stmt->step();
  if (!row || !*row) die("insert playlist");
  return stmt->column_int(0);
}

void LibraryFixture::add_to_playlist(std::int64_t playlist, std::int64_t track, std::int64_t position) {
  auto stmt = db().prepare("INSERT INTO playlist_tracks(playlist_id, track_id, position) VALUES (?1, ?2, ?3)");
  if (!stmt) die(stmt.message());
  stmt->bind(1, playlist).bind(2, track).bind(3, position);
  if (Status s = stmt->run(); !s) die(s.message());
}

void generate_library(LibraryFixture& f, int tracks) {
  f.exec("BEGIN");
  const std::int64_t source = f.add_source("local-folder", "/music", "Música");
  const std::int64_t playlist = f.add_playlist("Generada");
  for (int i = 0; i < tracks; ++i) {
    const int artist = i / 50;
    const int album = i / 10;
    TrackSpec t;
    const std::string rel = "Artista " + std::to_string(artist) + "/Álbum " + std::to_string(album) + "/pista " +
                            std::to_string(i) + ".mp3";
    t.path = "/music/" + rel;
    t.title = "Canción " + std::to_string((i * 7919) % tracks);
    t.artist = "Artista " + std::to_string(artist);
    t.album = "Álbum " + std::to_string(album);
    t.genre = "Género " + std::to_string(i % 25);
    t.duration = 60 + (i * 37) % 600;
    t.track_number = std::to_string(i % 10 + 1) + "/10";
    t.year = 1960 + i % 60;
    t.file_size = 1'000'000 + (i * 1013) % 9'000'000;
    if (i % 97 == 0) {
      switch ((i / 97) % 4) {
        case 0:
          t.artist.reset();
          t.genre = "  ";
          break;
        case 1:
          t.album = "";
          t.title = "1999";
          break;
        case 2:
          t.artist = "Ñandú Ölçü 東京";
          t.genre.reset();
          break;
        case 3:
          t.title = "  espacios  ";
          t.duration.reset();
          t.file_size.reset();
          break;
      }
    }
    const std::int64_t id = f.add_track(t);
    f.link(source, id, rel);
    if (i % 1000 == 0) f.favorite(id, i / 1000 + 1);
    if (i % 2000 == 0) f.played(id, i / 2000 + 1, 1'700'000'000 + i);
    if (i % 500 == 0) f.add_to_playlist(playlist, id, i / 500);
  }
  f.exec("COMMIT");
}

void write_scanned_library(const std::filesystem::path& out, int tracks) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(out.string() + suffix, ec);
  LibraryFixture fixture(out);
  generate_library(fixture, tracks);
  fixture.exec("UPDATE sources SET index_state = 'complete'");
  fixture.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

}  // namespace melvo::test
