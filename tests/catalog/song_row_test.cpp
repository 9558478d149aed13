#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/catalog/execute.h"
#include "app/catalog/memo.h"
#include "app/catalog/queries.h"
#include "app/catalog/song_row.h"
#include "library_fixture.h"
#include "support/test_dirs.h"

namespace melvo::catalog {
namespace {

using test::LibraryFixture;

// A field of a row as text, NULL for an absent one.
std::string value_of(const SongRow& row, SongField field) {
  const auto text = [](const std::optional<std::string>& v) { return v ? *v : "NULL"; };
  const auto number = [](const auto& v) { return v ? std::to_string(*v) : "NULL"; };
  switch (field) {
    case SongField::id:
      return std::to_string(row.id);
    case SongField::local_path:
      return row.local_path;
    case SongField::title:
      return row.title;
    case SongField::artist:
      return text(row.artist);
    case SongField::album:
      return text(row.album);
    case SongField::genre:
      return text(row.genre);
    case SongField::duration_seconds:
      return number(row.duration_seconds);
    case SongField::track_number:
      return text(row.track_number);
    case SongField::year:
      return number(row.year);
    case SongField::file_size:
      return number(row.file_size);
    case SongField::is_favorite:
      return row.is_favorite ? "favourite" : "not favourite";
    case SongField::day_bucket:
      return text(row.day_bucket);
    case SongField::folder_key:
      return row.folder_key;
  }
  return "?";
}

// One song whose every field differs from every other, in every list that
// can show it: a favourite, played once, in a playlist and in a music
// folder, with a folder of its own that is not its path's parent.
struct OneSong {
  std::unique_ptr<LibraryFixture> f = std::make_unique<LibraryFixture>(test::dirs().work / "song-row.sqlite3");
  std::int64_t id = 0;
  std::int64_t playlist = 0;
  std::map<SongField, std::string> expected;

  OneSong() {
    const auto source = f->add_source("local-folder", "/music", "Música");
    id = f->add_track({.path = "/music/Rock/1990/cancion.mp3",
                       .folder = "/music/Rock",
                       .title = "Titulo",
                       .artist = "Artista",
                       .album = "Album",
                       .genre = "Genero",
                       .duration = 187,
                       .track_number = "7/12",
                       .year = 1999,
                       .file_size = 5'000'001});
    f->link(source, id, "Rock/1990/cancion.mp3");
    f->favorite(id, 1);
    playlist = f->add_playlist("Lista");
    f->add_to_playlist(playlist, id, 0);
    expected = {
        {SongField::id, std::to_string(id)},
        {SongField::local_path, "/music/Rock/1990/cancion.mp3"},
        {SongField::title, "Titulo"},
        {SongField::artist, "Artista"},
        {SongField::album, "Album"},
        {SongField::genre, "Genero"},
        {SongField::duration_seconds, "187"},
        {SongField::track_number, "7/12"},
        {SongField::year, "1999"},
        {SongField::file_size, "5000001"},
        {SongField::is_favorite, "favourite"},
        {SongField::day_bucket, "NULL"},
        {SongField::folder_key, "/music/Rock"},
    };
  }
};

using Songs = Result<std::vector<SongRow>>;

Songs home_page_songs(LibraryFixture& f) {
  CatalogRequest request;
  request.section = ViewKey::Home;
  FolderGroupCache cache;
  CatalogPage page = execute_request(f.db(), 1, std::move(request), cache);
  if (!page.ok) return Status::failure("no home page");
  std::vector<SongRow> songs;
  for (const auto& row : page.rows) {
    if (const auto* s = std::get_if<SongRow>(&row)) songs.push_back(*s);
  }
  return songs;
}

Songs folder_listing_songs(LibraryFixture& f, std::string_view search) {
  auto page = folder_tree::query_folder_page(f.db(), "/music", "Rock/1990", search, "title-asc", 0, 10);
  if (!page) return page.status();
  std::vector<SongRow> songs;
  for (const auto& row : *page) {
    if (row.song) songs.push_back(*row.song);
  }
  return songs;
}

// Every statement that reads song rows, each through the forms its
// arguments choose (a walk of an order's index, a search, a filter, a
// folder key), reads each declared field from its own column: a pair of
// columns swapped in the declaration, in a list's own columns or in the
// reader shows here as two fields holding each other's values.
TEST(SongRowColumns, EveryListReadsEachFieldFromItsOwnColumn) {
  OneSong song;
  Database& db = song.f->db();
  const CatalogFilter album{kAlbums, "Album", "Artista"};
  const CatalogFilter source{kSource, "/music", ""};
  struct Case {
    std::string name;
    std::function<Songs()> songs;
    // Lists that read no track number or year, and the day a song was
    // played that only the recently played list reads.
    bool track_details = true;
    std::optional<std::string> day{};
  };
  const std::vector<Case> cases = {
      {"all songs by the title index", [&] { return query_all_songs_page(db, 0, 10, "", "title-asc", {}); }},
      {"all songs found", [&] { return query_all_songs_page(db, 0, 10, "Titulo", "artist-desc", {}); }},
      {"all songs by folder", [&] { return query_all_songs_page(db, 0, 10, "", "folder:title-asc", {}); }},
      {"one folder's songs", [&] { return query_all_songs_page(db, 0, 10, "", "title-asc", "/music/Rock"); }},
      {"an album's songs", [&] { return query_song_rows(db, 0, 10, "", album, "title-asc"); }},
      {"a music folder's songs", [&] { return query_song_rows(db, 0, 10, "", source, "duration-asc", true); }},
      {"a music folder's songs found", [&] { return query_song_rows(db, 0, 10, "Artista", source, "title-asc"); }},
      {"the playlist", [&] { return query_playlist_tracks_page(db, song.playlist, 0, ""); }},
      {"the favourites", [&] { return query_favorite_page(db, 0, ""); }, false},
      {"a folder's own files", [&] { return folder_listing_songs(*song.f, ""); }, false},
      {"a folder's own files found", [&] { return folder_listing_songs(*song.f, "Album"); }, false},
      {"the home page's suggestion", [&] { return home_page_songs(*song.f); }, false},
      {"the recently played", [&] { return query_recent_page(db, 0, 10, ""); }, false, "Sin fecha"},
  };
  bool played = false;
  for (const Case& c : cases) {
    // Played only now: a song never played is the home page's suggestion.
    if (c.day && !played) {
      song.f->played(song.id, 1, std::nullopt);
      played = true;
    }
    auto rows = c.songs();
    ASSERT_TRUE(rows) << c.name << ": " << rows.message();
    ASSERT_EQ(rows->size(), 1u) << c.name;
    for (int i = 0; i < kSongFieldCount; ++i) {
      const SongColumn& column = kSongColumns[i];
      std::string want = song.expected.at(column.field);
      if (!c.track_details && (column.field == SongField::track_number || column.field == SongField::year)) {
        want = "NULL";
      }
      if (column.field == SongField::day_bucket && c.day) want = *c.day;
      EXPECT_EQ(value_of(rows->front(), column.field), want) << c.name << ", column " << i;
    }
  }

  // A value its column's type does not allow fails the whole list, in
  // every form (the home page leaves a suggestion it cannot read out).
  song.f->exec("UPDATE tracks SET genre = x'00ff' WHERE id = " + std::to_string(song.id));
  for (const Case& c : cases) {
    if (c.name == "the home page's suggestion") continue;
    EXPECT_FALSE(c.songs()) << c.name;
  }
}

}  // namespace
}  // namespace melvo::catalog
