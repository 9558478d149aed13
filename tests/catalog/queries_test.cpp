#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <functional>
#include <set>

#include "app/catalog/execute.h"
#include "app/catalog/memo.h"
#include "app/catalog/plan.h"
#include "app/catalog/queries.h"
#include "app/sources/scan.h"
#include "app/sources/sources.h"
#include "library_fixture.h"
#include "support/audio_fixtures.h"
#include "support/test_dirs.h"

namespace melvo::catalog {
namespace {

using test::LibraryFixture;
using test::TrackSpec;

std::unique_ptr<LibraryFixture> fresh_library(const std::string& name = "library.sqlite3") {
  return std::make_unique<LibraryFixture>(test::dirs().work / name);
}

std::vector<std::string> titles(const std::vector<SongRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.title);
  return out;
}

std::vector<std::string> song_titles(const CatalogPage& page) {
  std::vector<std::string> out;
  for (const auto& r : page.rows) {
    if (const auto* s = std::get_if<SongRow>(&r)) out.push_back(s->title);
  }
  return out;
}

CatalogPage run_request(LibraryFixture& f, CatalogRequest request, FolderGroupCache* cache = nullptr) {
  FolderGroupCache local;
  return execute_request(f.db(), 7, std::move(request), cache ? *cache : local);
}

// Four songs whose tags disagree in every sort key.
struct SortLibrary {
  std::unique_ptr<LibraryFixture> f = fresh_library();
  SortLibrary() {
    f->add_track({.path = "/m/a/1.mp3", .title = "beta", .artist = "Zoe", .album = "x", .duration = 300});
    f->add_track({.path = "/m/a/2.mp3", .title = "Alpha", .album = "Y", .duration = 100});
    f->add_track({.path = "/m/B/3.mp3", .title = "gamma", .artist = "adam", .duration = 200});
    f->add_track({.path = "/m/b/4.mp3", .title = "delta", .artist = "Mia", .album = "w"});
  }
};

TEST(CatalogSort, EverySortIdAndHostileIdsFallBackToTitle) {
  SortLibrary lib;
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"title-asc", {"Alpha", "beta", "delta", "gamma"}},
      {"title-desc", {"gamma", "delta", "beta", "Alpha"}},
      {"artist-asc", {"Alpha", "gamma", "delta", "beta"}},  // NULL artist reads as ''
      {"artist-desc", {"beta", "delta", "gamma", "Alpha"}},
      {"album-asc", {"gamma", "delta", "beta", "Alpha"}},
      {"album-desc", {"Alpha", "beta", "delta", "gamma"}},
      {"duration-asc", {"delta", "Alpha", "gamma", "beta"}},
      {"duration-desc", {"beta", "gamma", "Alpha", "delta"}},
      {"", {"Alpha", "beta", "delta", "gamma"}},
      {"title-asc; DROP TABLE tracks; --", {"Alpha", "beta", "delta", "gamma"}},
      {"artist-asc DESC", {"Alpha", "beta", "delta", "gamma"}},
  };
  for (const auto& [sort, expected] : cases) {
    auto rows = query_all_songs_page(lib.f->db(), 0, 120, "", sort, std::nullopt);
    ASSERT_TRUE(rows) << sort << ": " << rows.message();
    EXPECT_EQ(titles(*rows), expected) << sort;
  }
  EXPECT_EQ(*count_all_tracks(lib.f->db(), ""), 4);
}

TEST(CatalogSort, FolderPrefixGroupsFoldersCaseInsensitivelyThenBytewise) {
  SortLibrary lib;
  auto rows = query_all_songs_page(lib.f->db(), 0, 120, "", "folder:title-desc", std::nullopt);
  ASSERT_TRUE(rows);
  // "/m/a" first, then "/m/B" and "/m/b" kept apart, B before b.
  EXPECT_EQ(titles(*rows), (std::vector<std::string>{"beta", "Alpha", "gamma", "delta"}));
  EXPECT_EQ((*rows)[2].folder_key, "/m/B");
}

// Songs equal in the sort key keep one order, by path, whichever way the key
// runs and whatever order they were added in, so pages never repeat or skip.
TEST(CatalogSort, TiesFallBackToThePath) {
  auto f = fresh_library();
  for (const char* path : {"/m/z.mp3", "/m/a.mp3", "/m/k.mp3"})
    f->add_track({.path = path, .title = "Same", .artist = "A", .album = "B", .duration = 60});
  for (const char* sort : {"title-asc", "title-desc", "artist-asc", "artist-desc", "album-asc", "album-desc",
                           "duration-asc", "duration-desc", "folder:title-desc"}) {
    auto rows = query_all_songs_page(f->db(), 0, 120, "", sort, std::nullopt);
    ASSERT_TRUE(rows) << sort;
    std::vector<std::string> paths;
    for (const auto& r : *rows) paths.push_back(r.local_path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/m/a.mp3", "/m/k.mp3", "/m/z.mp3"})) << sort;
  }
}

TEST(CatalogSearch, SearchTextIsBoundNeverSpliced) {
  SortLibrary lib;
  for (const char* hostile : {"' OR 1=1 --", "%", "\"); DROP TABLE tracks; --"}) {
    auto rows = query_all_songs_page(lib.f->db(), 0, 120, hostile, "title-asc", std::nullopt);
    ASSERT_TRUE(rows) << rows.message();
    EXPECT_TRUE(rows->empty()) << hostile;
    EXPECT_EQ(*count_all_tracks(lib.f->db(), hostile), 0);
  }
  auto found = query_all_songs_page(lib.f->db(), 0, 120, "ALPHA", "title-asc", std::nullopt);
  ASSERT_TRUE(found);
  EXPECT_EQ(titles(*found), (std::vector<std::string>{"Alpha"}));
  EXPECT_EQ(*count_all_tracks(lib.f->db(), ""), 4) << "the table is still there";
}

// The songs of a search over the whole library are counted off the
// search's set while it answers for every track, else each track is
// tested: the two counts agree, and text that is not UTF-8 fails both.
TEST(CatalogSearch, SongCountOfASearchIsEveryTrackTested) {
  SortLibrary lib;
  auto& db = lib.f->db();
  const auto agree = [&](const std::string& state) {
    for (const char* search : {"a", "ALPHA", "m/b", "/m/ z", "nothing", " ", ""}) {
      auto counted = count_matching_songs(db, search);
      auto tested = count_all_tracks(db, search);
      ASSERT_TRUE(counted) << state << ": " << search << ": " << counted.message();
      ASSERT_TRUE(tested) << state << ": " << search << ": " << tested.message();
      EXPECT_EQ(*counted, *tested) << state << ": " << search;
    }
  };
  agree("four tracks");
  // An id past those a set holds: the set no longer answers for every track.
  lib.f->exec("INSERT INTO tracks (id, local_path, title) VALUES (33554432, '/m/far.mp3', 'Alpha far')");
  agree("a track past the set's ids");
  EXPECT_EQ(*count_matching_songs(db, "alpha"), 2);
  lib.f->exec("DELETE FROM tracks WHERE id = 33554432");
  lib.f->exec("INSERT INTO tracks (local_path, title) VALUES ('/m/bad.mp3', CAST(x'41ff' AS TEXT))");
  EXPECT_FALSE(count_matching_songs(db, "alpha"));
  EXPECT_FALSE(count_all_tracks(db, "alpha"));
  EXPECT_EQ(*count_matching_songs(db, ""), 5);
}

TEST(CatalogFilter, CategoriesMatchTheirTracksAndUnknownOnesMatchNone) {
  auto f = fresh_library();
  const auto folder = f->add_source("local-folder", "/music", "Música");
  const auto file = f->add_source("local-file", "/loose/x.mp3", "x");
  const auto a = f->add_track({.path = "/music/a.mp3", .title = "a", .artist = "Ana", .album = "Uno", .genre = "Rock"});
  const auto b = f->add_track({.path = "/music/b.mp3", .title = "b", .album = "Uno", .genre = "  "});
  const auto c = f->add_track({.path = "/loose/x.mp3", .title = "c", .artist = "Ana", .no_folder = true});
  f->link(folder, a, "a.mp3");
  f->link(folder, b, "b.mp3");
  f->link(file, c, "x.mp3");
  struct Case {
    CatalogFilter filter;
    std::int64_t count;
  };
  const std::vector<Case> cases = {
      {{"", "", ""}, 3},
      {{kAlbums, "Uno", "Ana"}, 1},
      {{kAlbums, "Uno", ""}, 1},  // an album without artist
      {{kArtists, "Ana", ""}, 2},
      {{kGenres, "Rock", ""}, 1},
      {{kGenres, kUnclassified, ""}, 2},  // blank and missing genres
      {{kSource, "/music", ""}, 2},
      {{kIndividual, "ignored", ""}, 1},
      {{"Otra", "Uno", "Ana"}, 0},
      {{"Álbumes' OR 1=1 --", "", ""}, 0},
      {{kArtists, "' OR 1=1 --", ""}, 0},
  };
  for (const auto& expected : cases) {
    auto n = count_filtered_tracks(f->db(), "", expected.filter);
    ASSERT_TRUE(n) << n.message();
    EXPECT_EQ(*n, expected.count) << expected.filter.category << "/" << expected.filter.value;
    auto rows = query_song_rows(f->db(), 0, 120, "", expected.filter, "title-asc");
    ASSERT_TRUE(rows);
    EXPECT_EQ(static_cast<std::int64_t>(rows->size()), expected.count) << expected.filter.category;
  }
}

// An album or an artist is its exact name: the same name in another case is
// a group of its own, for its songs, their count and, in a search, the
// group's cover.
TEST(CatalogFilter, AnAlbumOrArtistIsItsNameInItsOwnCase) {
  auto f = fresh_library();
  f->add_track({.path = "/m/1.mp3", .title = "uno", .artist = "Ana", .album = "Mar"});
  f->add_track({.path = "/m/2.mp3", .title = "dos", .artist = "ANA", .album = "MAR"});
  f->add_track({.path = "/m/3.mp3", .title = "tres", .artist = "ana", .album = "Mar"});
  f->add_track({.path = "/m/4.mp3", .title = "cuatro", .artist = "Ana", .album = "mar"});
  struct Case {
    CatalogFilter filter;
    std::vector<std::string> titles;
  };
  const std::vector<Case> cases = {
      {{kAlbums, "Mar", "Ana"}, {"uno"}},  {{kAlbums, "MAR", "ANA"}, {"dos"}},
      {{kAlbums, "Mar", "ana"}, {"tres"}}, {{kAlbums, "mar", "Ana"}, {"cuatro"}},
      {{kAlbums, "mAR", "Ana"}, {}},       {{kArtists, "Ana", ""}, {"cuatro", "uno"}},
      {{kArtists, "ANA", ""}, {"dos"}},    {{kArtists, "ana", ""}, {"tres"}},
      {{kArtists, "aNA", ""}, {}},
  };
  for (const std::string search : {"", "m"}) {
    for (const auto& expected : cases) {
      const std::string name = expected.filter.value + "/" + expected.filter.detail + " '" + search + "'";
      auto rows = query_song_rows(f->db(), 0, 120, search, expected.filter, "title-asc");
      ASSERT_TRUE(rows) << rows.message();
      EXPECT_EQ(titles(*rows), expected.titles) << name;
      auto n = count_filtered_tracks(f->db(), search, expected.filter);
      ASSERT_TRUE(n) << n.message();
      EXPECT_EQ(*n, static_cast<std::int64_t>(expected.titles.size())) << name;
    }
  }
  const auto covers = [&](std::string_view category) {
    auto list = query_search_groups(f->db(), category, "m");
    EXPECT_TRUE(list) << list.message();
    if (!list) return std::vector<std::string>{};
    EXPECT_TRUE(cover_groups(f->db(), category, "m", *list, 0, list->rows.size()));
    std::vector<std::string> out;
    for (const auto& r : list->rows) {
      out.push_back(r.name + " · " + r.artist.value_or("-") + " · " + std::to_string(r.song_count) + " · " +
                    r.cover_path);
    }
    // The names differ only in case, so the section's order leaves them tied.
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(covers(kAlbums), (std::vector<std::string>{"MAR · ANA · 1 · /m/2.mp3", "Mar · Ana · 1 · /m/1.mp3",
                                                       "Mar · ana · 1 · /m/3.mp3", "mar · Ana · 1 · /m/4.mp3"}));
  EXPECT_EQ(covers(kArtists),
            (std::vector<std::string>{"ANA · - · 1 · /m/2.mp3", "Ana · - · 2 · /m/1.mp3", "ana · - · 1 · /m/3.mp3"}));
}

TEST(CatalogGroups, AlbumsArtistsAndGenresWithOddTags) {
  auto f = fresh_library();
  f->add_track({.path = "/m/1.mp3", .title = "1", .artist = "Ana", .album = "Same", .genre = "Pop"});
  f->add_track({.path = "/m/2.mp3", .title = "2", .artist = "Bea", .album = "Same", .genre = ""});
  f->add_track({.path = "/m/3.mp3", .title = "3", .artist = "bea", .album = "   ", .genre = "pop"});
  f->add_track({.path = "/m/4.mp3", .title = "4"});
  auto albums = query_category_page(f->db(), kAlbums, 0, "");
  ASSERT_TRUE(albums);
  ASSERT_EQ(albums->size(), 2u) << "one row per album and artist; a blank album is left out";
  EXPECT_EQ((*albums)[0].artist, "Ana");
  EXPECT_EQ((*albums)[1].artist, "Bea");
  EXPECT_EQ((*albums)[0].cover_path, "/m/1.mp3");
  auto genres = query_category_page(f->db(), kGenres, 0, "");
  ASSERT_TRUE(genres);
  ASSERT_EQ(genres->size(), 3u);
  EXPECT_EQ((*genres)[2].name, kUnclassified);
  EXPECT_EQ((*genres)[2].song_count, 2);
  EXPECT_FALSE((*genres)[2].artist);
  EXPECT_EQ(*count_category_groups(f->db(), kAlbums, ""), 2);
  EXPECT_EQ(*count_category_groups(f->db(), kArtists, ""), 3) << "artists keep their case";
  EXPECT_EQ(*count_category_groups(f->db(), kGenres, ""), 3);
  EXPECT_EQ(*count_category_groups(f->db(), "Canciones", ""), 0);
  EXPECT_TRUE(query_category_page(f->db(), "x'; DROP TABLE tracks", 0, "")->empty());
}

// Each list reads by name regardless of case, and albums of one name by
// their artist, regardless of case too; the tags are chosen so that byte
// order or the order they were added in would read differently.
TEST(CatalogGroups, ListsReadByNameThenArtistIgnoringCase) {
  auto f = fresh_library();
  f->add_track({.path = "/m/1.mp3", .title = "1", .artist = "bo", .album = "Same", .genre = "beat"});
  f->add_track({.path = "/m/2.mp3", .title = "2", .artist = "Zed", .album = "Beta", .genre = "Ambient"});
  f->add_track({.path = "/m/3.mp3", .title = "3", .artist = "Cy", .album = "alpha", .genre = "Chill"});
  f->add_track({.path = "/m/4.mp3", .title = "4", .artist = "Zed", .album = "Same"});
  f->add_track({.path = "/m/5.mp3", .title = "5", .artist = "adam", .album = "Same"});
  auto labels = [&](std::string_view category) {
    std::vector<std::string> out;
    auto rows = query_category_page(f->db(), category, 0, "");
    EXPECT_TRUE(rows) << category;
    if (rows)
      for (const auto& r : *rows) out.push_back(r.name + (r.artist ? " · " + *r.artist : std::string()));
    return out;
  };
  EXPECT_EQ(labels(kAlbums),
            (std::vector<std::string>{"alpha · Cy", "Beta · Zed", "Same · adam", "Same · bo", "Same · Zed"}));
  EXPECT_EQ(labels(kArtists), (std::vector<std::string>{"adam", "bo", "Cy", "Zed"}));
  EXPECT_EQ(labels(kGenres), (std::vector<std::string>{"Ambient", "beat", "Chill", std::string(kUnclassified)}));
}

TEST(CatalogGroups, AnAlbumIsOneRowWhateverFormatsAndTagsItsTracksCarry) {
  // Albums as taggers leave them: each track made and tagged on its own, in
  // several formats, some with the album artist or a year and some without,
  // one with its accent stored decomposed.
  auto f = fresh_library();
  const auto music = test::dirs().work / "music";
  struct Track {
    const char* file;
    test::AudioFormat format;
    test::FixtureTags tags;
  };
  using test::AudioFormat;
  const std::string ghost = "Gold Ghost", yamada = "山田 花子";
  const std::string corazon = "Gold Coraz\u00f3n (Live)", corazon_nfd = "Gold Corazo\u0301n (Live)";
  const std::vector<Track> tracks = {
      {"ghost/01.mp3", AudioFormat::Mp3, {.title = "Uno", .artist = yamada, .album = ghost, .year = 2019}},
      {"ghost/02.flac",
       AudioFormat::Flac,
       {.title = "Dos", .artist = yamada, .album = ghost, .album_artist = yamada, .year = 2019}},
      {"ghost/03.ogg", AudioFormat::OggVorbis, {.title = "Tres", .artist = yamada, .album = ghost}},
      {"ghost/04.wav", AudioFormat::Wav, {.title = "Cuatro", .artist = yamada, .album = ghost, .year = 2020}},
      {"live/01.mp3", AudioFormat::Mp3, {.title = "Uno", .artist = "Marta Kowalska", .album = corazon}},
      {"live/02.flac", AudioFormat::Flac, {.title = "Dos", .artist = "Marta Kowalska", .album = corazon_nfd}},
      {"live/03.ogg", AudioFormat::OggVorbis, {.title = "Tres", .artist = "Marta Kowalska", .album = corazon}},
      {"live/04.wav", AudioFormat::Wav, {.title = "Cuatro", .artist = "Marta Kowalska", .album = corazon}},
  };
  for (const Track& t : tracks) {
    std::filesystem::create_directories((music / t.file).parent_path());
    test::AudioFixture a;
    a.format = t.format;
    a.tags = t.tags;
    test::write_audio_fixture(music / t.file, a);
  }
  ASSERT_TRUE(sources::add_folder_source(f->db(), music.string()));
  sources::VanishedSet vanished;
  ASSERT_TRUE(sources::scan_folder_source(f->db(), music.string(), {}, vanished));

  auto albums = query_category_page(f->db(), kAlbums, 0, "");
  ASSERT_TRUE(albums);
  ASSERT_EQ(albums->size(), 2u);
  EXPECT_EQ((*albums)[0].name, corazon);
  EXPECT_EQ((*albums)[0].artist, "Marta Kowalska");
  EXPECT_EQ((*albums)[0].song_count, 4);
  EXPECT_EQ((*albums)[1].name, ghost);
  EXPECT_EQ((*albums)[1].artist, yamada);
  EXPECT_EQ((*albums)[1].song_count, 4);
  EXPECT_EQ(*count_category_groups(f->db(), kAlbums, ""), 2);
  // Opening the album lists all of its songs.
  const CatalogFilter live{kAlbums, corazon, "Marta Kowalska"};
  EXPECT_EQ(*count_filtered_tracks(f->db(), "", live), 4);
  EXPECT_EQ(query_song_rows(f->db(), 0, 120, "", live, "title-asc")->size(), 4u);
}

TEST(CatalogPageWindow, OffsetsBeyondTheEndLandOnTheLastBlock) {
  struct Case {
    int tracks;
    std::uint64_t offset;
    std::uint64_t placed;
    std::size_t rows;
  };
  for (const Case c : {Case{95, 1000, 80, 15}, Case{40, 40, 0, 40}, Case{41, 1000, 40, 1}, Case{0, 80, 0, 0}}) {
    auto f = fresh_library("library-" + std::to_string(c.tracks) + ".sqlite3");
    f->exec("BEGIN");
    for (int i = 0; i < c.tracks; ++i) {
      f->add_track({.path = "/m/" + std::to_string(i) + ".mp3", .title = "t" + std::to_string(1000 + i)});
    }
    f->exec("COMMIT");
    CatalogRequest r;
    r.section = ViewKey::Settings;  // a view without a list: served as the plain song list
    r.offset = c.offset;
    const CatalogPage page = run_request(*f, r);
    EXPECT_TRUE(page.ok);
    EXPECT_EQ(page.total, static_cast<std::uint64_t>(c.tracks));
    EXPECT_EQ(page.offset, c.placed) << c.tracks;
    EXPECT_EQ(page.rows.size(), c.rows) << c.tracks;
    EXPECT_EQ(page.generation, 7u);
  }
}

// Three folders with 30, 50 and 20 songs.
std::unique_ptr<LibraryFixture> three_folders() {
  auto f = fresh_library();
  f->exec("BEGIN");
  for (auto [folder, n] : {std::pair{"/m/a", 30}, std::pair{"/m/b", 50}, std::pair{"/m/c", 20}}) {
    for (int i = 0; i < n; ++i) {
      char title[16];
      std::snprintf(title, sizeof title, "%s%02d", folder + 3, i);
      f->add_track({.path = std::string(folder) + "/" + title + ".mp3", .title = title, .duration = 10});
    }
  }
  f->exec("COMMIT");
  return f;
}

CatalogRequest virtual_songs(std::uint64_t offset, std::vector<std::string> collapsed = {}) {
  CatalogRequest r;
  r.section = ViewKey::Songs;
  r.sort = "title-asc";
  r.virtual_scroll = true;
  r.offset = offset;
  r.collapsed_folders = std::move(collapsed);
  return r;
}

// A page carries the headers its window shows, and where every folder of
// the list lies.
TEST(FolderGroupedList, WindowCarriesItsSongsThenItsHeaders) {
  auto f = three_folders();
  struct Case {
    std::uint64_t offset;
    std::vector<std::string> collapsed;
    std::uint64_t placed;
    std::string first_title;
    std::uint64_t first_position;
    std::size_t songs;
    std::vector<std::string> headers;
  };
  const std::vector<Case> cases = {
      {0, {}, 0, "a00", 0, 100, {"/m/a", "/m/b", "/m/c"}},
      {40, {}, 40, "b10", 40, 60, {"/m/b", "/m/c"}},
      // /b's songs start at visible 0: its header stays above the window.
      {40, {"/m/a"}, 40, "b40", 70, 30, {"/m/b", "/m/c"}},
      {200, {}, 80, "c00", 80, 20, {"/m/c"}},
      // Folded after the last song: its header ends the window.
      {40, {"/m/c"}, 40, "b10", 40, 40, {"/m/b", "/m/c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    const CatalogPage page = run_request(*f, virtual_songs(c.offset, c.collapsed));
    ASSERT_TRUE(page.ok);
    EXPECT_EQ(page.offset, c.placed);
    EXPECT_EQ(page.total, 100u);
    const auto songs = song_titles(page);
    ASSERT_EQ(songs.size(), c.songs);
    EXPECT_EQ(songs.front(), c.first_title);
    EXPECT_EQ(page.row_positions.front(), c.first_position);
    std::vector<std::string> headers;
    for (std::size_t i = songs.size(); i < page.rows.size(); ++i) {
      headers.push_back(std::get<FolderGroupRow>(page.rows[i]).folder);
    }
    EXPECT_EQ(headers, c.headers);
    const auto& last = std::get<FolderGroupRow>(page.rows.back());
    EXPECT_EQ(last.end_position, 100);
    EXPECT_EQ(last.song_count, 20);
    EXPECT_EQ(last.duration_seconds, 200);
    ASSERT_TRUE(page.folder_groups);
    EXPECT_EQ(page.folder_groups->ends, (std::vector<std::uint64_t>{30, 80, 100}));
    const std::vector<bool> folded = {std::ranges::count(c.collapsed, "/m/a") > 0,
                                      std::ranges::count(c.collapsed, "/m/b") > 0,
                                      std::ranges::count(c.collapsed, "/m/c") > 0};
    EXPECT_EQ(page.folder_groups->folded, folded);
  }
}

std::vector<FolderGroupRow> headers_of(const CatalogPage& page) {
  std::vector<FolderGroupRow> headers;
  for (const auto& row : page.rows) {
    if (const auto* g = std::get_if<FolderGroupRow>(&row)) headers.push_back(*g);
  }
  return headers;
}

TEST(FolderGroupedList, HeadersAreCachedPerLibraryStateAndSearch) {
  auto f = three_folders();
  FolderGroupCache cache;
  auto r = virtual_songs(0);
  ASSERT_TRUE(run_request(*f, r, &cache).ok);
  ASSERT_TRUE(cache.memo);
  cache.memo->folder_labels["/m/a"] = "marca";  // only a new read would lose this
  r.sort = "duration-desc";
  const auto sorted = headers_of(run_request(*f, r, &cache));
  ASSERT_FALSE(sorted.empty());
  EXPECT_EQ(sorted[0].folder, "/m/a");
  EXPECT_EQ(sorted[0].label, "marca") << "a new sort reuses the headers";
  r.search = "b1";
  const CatalogPage found = run_request(*f, r, &cache);
  const auto headers = headers_of(found);
  ASSERT_EQ(headers.size(), 1u) << "a new search has the folders of its matches";
  EXPECT_EQ(headers[0].folder, "/m/b");
  EXPECT_EQ(headers[0].song_count, 50) << "all tracks of the folder";
  EXPECT_EQ(headers[0].end_position, 10) << "only the matches advance the position";
  EXPECT_EQ(found.total, 10u);
}

TEST(CatalogReveal, PlacesThePageAroundTheSongOrAnswersEmpty) {
  auto f = three_folders();
  auto r = virtual_songs(0);
  r.reveal_path = "/m/c/c05.mp3";  // flat position 85
  r.collapsed_folders = {"/m/c"};
  CatalogPage page = run_request(*f, r);
  ASSERT_TRUE(page.ok);
  EXPECT_EQ(page.reveal_row, 85u);
  EXPECT_EQ(page.offset, 40u);
  EXPECT_EQ(song_titles(page).back(), "c19") << "the collapsed folder holding the song opens";

  r.section = ViewKey::Favorites;
  page = run_request(*f, r);
  EXPECT_TRUE(page.ok);
  EXPECT_TRUE(page.rows.empty());
  EXPECT_EQ(page.reveal_path, "/m/c/c05.mp3");
  EXPECT_FALSE(page.reveal_row);

  r.section = ViewKey::Songs;
  r.reveal_path = "/not/in/library.mp3";
  page = run_request(*f, r);
  EXPECT_TRUE(page.ok);
  EXPECT_FALSE(page.reveal_row);
}

TEST(CatalogIds, SignedDecimalOnly) {
  const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
      {"7", 7},
      {"+7", 7},
      {"-7", -7},
      {"-", std::nullopt},
      {"", std::nullopt},
      {"12a", std::nullopt},
      {" 1", std::nullopt},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt}};
  for (const auto& [text, id] : cases) EXPECT_EQ(parse_id(text), id) << text;
}

TEST(HomePage, SuggestionsWhenNothingWasPlayedAndFoundSongsWithASearch) {
  auto f = fresh_library();
  f->add_track({.path = "/m/1.mp3", .title = "uno", .artist = "A", .album = "X"});
  f->add_track({.path = "/m/2.mp3", .title = "dos", .artist = "B", .album = "Y"});
  CatalogRequest r;
  r.section = ViewKey::Home;
  r.search = "   ";
  CatalogPage page = run_request(*f, r);
  ASSERT_TRUE(page.ok && page.home);
  EXPECT_EQ(song_titles(page), (std::vector<std::string>{"uno"}));
  EXPECT_EQ(page.home->suggestion_kinds, (std::vector<std::int64_t>{1}));
  EXPECT_EQ(page.home->recent_count, 0);
  EXPECT_EQ(page.home->album_count, 2);
  EXPECT_EQ(page.home->artist_count, 2);
  EXPECT_EQ(page.total, 2u) << "the count keeps the untrimmed search, which has no word to miss";

  r.search = "dos";
  page = run_request(*f, r);
  EXPECT_EQ(song_titles(page), (std::vector<std::string>{"dos"}));
  EXPECT_TRUE(page.home->suggestion_kinds.empty());
  EXPECT_EQ(page.home->recent_count, 1);
}

TEST(RecentSongs, DayBucketsInOrderOfPlay) {
  test::set_env("TZ", "UTC");
  tzset();
  auto f = fresh_library();
  const auto a = f->add_track({.path = "/m/1.mp3", .title = "hoy"});
  const auto b = f->add_track({.path = "/m/2.mp3", .title = "sin"});
  const auto c = f->add_track({.path = "/m/3.mp3", .title = "viejo"});
  f->played(c, 1, 946684800);  // 2000-01-01
  f->played(b, 2, std::nullopt);
  f->played(a, 3, std::time(nullptr));
  auto rows = query_recent_page(f->db(), 0, 120, "");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ((*rows)[0].day_bucket, "Hoy");
  EXPECT_EQ((*rows)[1].day_bucket, "Sin fecha");
  EXPECT_EQ((*rows)[2].day_bucket, "Anteriores");
  EXPECT_EQ(*count_recent(f->db(), "viejo"), 1);
}

TEST(CatalogAvailability, MissingFilesAndListedIssuesAreUnavailable) {
  auto f = fresh_library();
  const auto real = test::dirs().work / "real.mp3";
  test::write_file(real, "x");
  const auto listed = test::dirs().work / "listed.mp3";
  test::write_file(listed, "x");
  f->add_track({.path = real.string(), .title = "a"});
  f->add_track({.path = listed.string(), .title = "b"});
  f->add_track({.path = (test::dirs().work / "gone.mp3").string(), .title = "c"});
  f->add_track({.path = test::dirs().work.string(), .title = "d"});  // a directory
  f->exec("INSERT INTO track_issues(local_path, reason) VALUES ('" + listed.string() + "', 'decode')");
  CatalogRequest r;
  r.section = ViewKey::Settings;  // the plain song list
  const CatalogPage page = run_request(*f, r);
  ASSERT_EQ(page.rows.size(), 4u);
  std::vector<bool> unavailable;
  for (const auto& row : page.rows) unavailable.push_back(std::get<SongRow>(row).unavailable);
  EXPECT_EQ(unavailable, (std::vector<bool>{false, true, true, true}));
}

TEST(CatalogFailure, LibraryTableGoneGivesTheFailurePage) {
  auto f = three_folders();
  f->exec("PRAGMA foreign_keys = OFF; DROP TABLE tracks;");
  const CatalogPage page = run_request(*f, virtual_songs(0));
  EXPECT_FALSE(page.ok);
  EXPECT_TRUE(page.rows.empty());
  EXPECT_EQ(page.total, 0u);
  EXPECT_EQ(page.generation, 7u);
}

// A music folder whose files lie in A, A/Deep and B, one locator written
// with backslashes.
std::unique_ptr<LibraryFixture> folder_source() {
  auto f = fresh_library();
  const auto s = f->add_source("local-folder", "/music", "Música");
  const auto link = [&](const std::string& rel, const std::string& title, const std::string& artist = "x") {
    std::string slashed = rel;
    for (char& ch : slashed) ch = ch == '\\' ? '/' : ch;
    f->link(s, f->add_track({.path = "/music/" + slashed, .title = title, .artist = artist}), rel);
  };
  link("A/a1.mp3", "a1");
  link("A\\Deep\\d1.mp3", "d1");
  link("B/b1.mp3", "b1", "Buscado");
  link("B/b2.mp3", "b2");
  link("root1.mp3", "r1");
  link("root2.mp3", "r2");
  return f;
}

TEST(FolderListing, SubfoldersThenSongsUnderOneOffsetAndLimit) {
  auto f = folder_source();
  using folder_tree::query_folder_page;
  auto top = query_folder_page(f->db(), "/music", "", "", "title-asc", 0, 41);
  ASSERT_TRUE(top) << top.message();
  ASSERT_EQ(top->size(), 4u);
  EXPECT_EQ(top->at(0).folder->relative_path, "A");
  EXPECT_EQ(top->at(0).folder->track_count, 2) << "a backslash locator counts under A";
  EXPECT_EQ(top->at(1).folder->name, "B");
  EXPECT_EQ(top->at(2).song->title, "r1");
  auto later = query_folder_page(f->db(), "/music", "", "", "title-asc", 3, 41);
  ASSERT_EQ(later->size(), 1u);
  EXPECT_EQ(later->at(0).song->title, "r2");
  EXPECT_TRUE(query_folder_page(f->db(), "/music", "", "", "title-asc", 0, 0)->empty());
  auto inner = query_folder_page(f->db(), "/music", "A", "", "title-asc", 0, 41);
  ASSERT_EQ(inner->size(), 2u);
  EXPECT_EQ(inner->at(0).folder->relative_path, "A/Deep");
  EXPECT_EQ(inner->at(1).song->title, "a1");
  auto searched = query_folder_page(f->db(), "/music", "", "buscado", "title-asc", 0, 41);
  ASSERT_EQ(searched->size(), 1u);
  EXPECT_EQ(searched->at(0).folder->name, "B");
  EXPECT_EQ(searched->at(0).folder->track_count, 1);
  EXPECT_EQ(*folder_tree::count_folder_entries(f->db(), "/music", "", ""), 4);
  // A folder name that looks like a pattern is compared as text.
  EXPECT_TRUE(query_folder_page(f->db(), "/music", "_", "", "title-asc", 0, 41)->empty());
  EXPECT_TRUE(query_folder_page(f->db(), "/music", "%", "", "title-asc", 0, 41)->empty());
}

// Without a search a listing is read off the source's locator index, with
// a search by matching every file. Names sorting next to the "/" ("A B",
// "A.mp3", "A0"), names differing only in case, a subfolder reached only
// through backslash locators and another source's files must come out the
// same both ways: a search every file matches is the reference.
TEST(FolderListing, IndexWalkAgreesWithTheSearchForm) {
  auto f = fresh_library();
  const auto music = f->add_source("local-folder", "/music", "Música");
  const auto other = f->add_source("local-folder", "/other", "Otra");
  int n = 0;
  for (const std::string rel : {"A B/x.mp3", "A.mp3", "A/x.mp3", "A/y/z.mp3", "A0.mp3", "a/w.mp3", "A\\q\\r.mp3",
                                "B\\s.mp3", "C/D/E/f.mp3", "C/D/g.mp3", "C/h.mp3", "_/i.mp3", "Ç/j.mp3", "k.mp3"}) {
    std::string slashed = rel;
    for (char& ch : slashed) ch = ch == '\\' ? '/' : ch;
    f->link(music, f->add_track({.path = "/music/" + slashed, .title = "t" + std::to_string(++n)}), rel);
  }
  f->link(other, f->add_track({.path = "/other/A/o.mp3", .title = "o"}), "A/o.mp3");
  const auto show = [](const folder_tree::FolderSummary& s) {
    std::string out = std::to_string(s.songs);
    for (const auto& c : s.subfolders) out += " " + c.relative_path + "=" + std::to_string(c.track_count);
    return out;
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "3 _=1 A=3 a=1 A B=1 B=1 C=3 Ç=1"},
      {"A", "1 A/q=1 A/y=1"},
      {"C", "1 C/D=2"},
      {"C/D", "1 C/D/E=1"},
      {"B", "1"},
      {"missing", "0"},
  };
  for (const auto& [folder, expected] : cases) {
    auto plain = folder_tree::query_folder_summary(f->db(), "/music", folder, "");
    auto every = folder_tree::query_folder_summary(f->db(), "/music", folder, "mp3");
    ASSERT_TRUE(plain && every) << folder;
    EXPECT_EQ(show(*plain), expected) << folder;
    EXPECT_EQ(show(*plain), show(*every)) << folder;
  }
  auto unknown = folder_tree::query_folder_summary(f->db(), "/nowhere", "", "");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(show(*unknown), "0");
}

// A listing's search looks in the files' locators below the music folder,
// not in their whole paths; file names holding a backslash (read as a
// folder separator there, kept as it is in a path outside ASCII) are
// found by their slash form.
TEST(FolderListing, SearchLooksInTheLocatorBelowTheMusicFolder) {
  auto f = fresh_library();
  const auto music = f->add_source("local-folder", "/music", "Música");
  for (const std::string rel : {"Ñu\\q.mp3", "A\\b.mp3", "C/d.mp3"}) {
    f->link(music, f->add_track({.path = "/music/" + rel, .title = "t"}), rel);
  }
  const auto show = [&](const std::string& search) {
    auto s = folder_tree::query_folder_summary(f->db(), "/music", "", search);
    EXPECT_TRUE(s) << s.message();
    std::string out = std::to_string(s->songs);
    for (const auto& c : s->subfolders) out += " " + c.relative_path + "=" + std::to_string(c.track_count);
    return out;
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ñu/q", "0 Ñu=1"}, {"a/b", "0 A=1"}, {"c/d", "0 C=1"},
      {"music", "0"},     {"music/c", "0"}, {"T .MP3", "0 A=1 C=1 Ñu=1"},
  };
  for (const auto& [search, expected] : cases) EXPECT_EQ(show(search), expected) << search;
}

// The paged folder-ordered list reads folder by folder; its songs must be
// exactly those of the one query in the folder-grouped order, at any
// offset, for every sort, with folders that differ only in case and songs
// without a folder.
TEST(FolderGroupedList, PagedFormHoldsTheSongsOfTheGroupedOrder) {
  auto f = fresh_library();
  f->exec("BEGIN");
  for (int i = 0; i < 300; ++i) {
    const std::string folder = std::vector<std::string>{"/m/a", "/m/B", "/m/b", "/m/c"}[i % 4];
    const std::string n = std::to_string(i);
    f->add_track({.path = folder + "/" + n + ".mp3",
                  .title = (i % 3 ? "t" : "T") + std::to_string(i % 17),
                  .artist = i % 5 ? std::optional<std::string>("a" + std::to_string(i % 7)) : std::nullopt,
                  .duration = i % 11 ? std::optional<std::int64_t>(i % 13) : std::nullopt,
                  .no_folder = i % 29 == 0});
  }
  f->exec("COMMIT");
  for (const char* sort : {"title-asc", "title-desc", "artist-desc", "duration-asc"}) {
    for (const std::string search : {"", "t1"}) {
      for (std::uint64_t offset : {0, 40, 120, 280}) {
        SCOPED_TRACE(std::string(sort) + " '" + search + "' " + std::to_string(offset));
        CatalogRequest r;
        r.section = ViewKey::Songs;
        r.sort = sort;
        r.search = search;
        r.offset = offset;
        const CatalogPage page = run_request(*f, r);
        ASSERT_TRUE(page.ok);
        std::vector<std::string> paths;
        for (const auto& row : page.rows) {
          if (const auto* song = std::get_if<SongRow>(&row)) paths.push_back(song->local_path);
        }
        auto expected = query_all_songs_page(f->db(), static_cast<std::int64_t>(page.offset), kPageRows, search,
                                             std::string("folder:") + sort, std::nullopt);
        ASSERT_TRUE(expected);
        std::vector<std::string> expected_paths;
        for (const auto& song : *expected) expected_paths.push_back(song.local_path);
        EXPECT_EQ(paths, expected_paths);
      }
    }
  }
}

// What a user sees of a page: totals, placement and the rows' own figures.
std::string describe(const CatalogPage& page) {
  std::string out = std::to_string(page.total) + "@" + std::to_string(page.offset);
  for (const auto& row : page.rows) {
    out += "|";
    if (const auto* s = std::get_if<SongRow>(&row)) {
      out += "song " + std::to_string(s->id) + " " + s->title + " " + s->local_path + " " + s->album.value_or("∅");
    }
    if (const auto* g = std::get_if<FolderGroupRow>(&row)) {
      out += "group " + g->folder + " " + g->label + " " + std::to_string(g->song_count) + " " +
             std::to_string(g->duration_seconds) + " " + std::to_string(g->end_position);
    }
    if (const auto* c = std::get_if<CategoryRow>(&row)) {
      out += "category " + c->name + " " + c->artist.value_or("∅") + " " + std::to_string(c->song_count) + " " +
             c->cover_path;
    }
    if (const auto* d = std::get_if<DirectoryRow>(&row)) {
      out += "dir " + d->name + " " + d->relative_path + " " + std::to_string(d->song_count);
    }
  }
  if (page.home)
    out += "|home " + std::to_string(page.home->album_count) + " " + std::to_string(page.home->artist_count);
  return out;
}

// One request of every kind of page over the folder source's library.
std::vector<CatalogRequest> every_section() {
  const auto request = [](ViewKey::Key section, CatalogFilter filter = {}, bool virtual_scroll = false,
                          bool folder_listing = false) {
    CatalogRequest r;
    r.section = section;
    r.sort = "title-asc";
    r.filter = std::move(filter);
    r.virtual_scroll = virtual_scroll;
    r.folder_listing = folder_listing;
    return r;
  };
  return {
      request(ViewKey::Settings),  // the plain song list
      request(ViewKey::Songs, {}, true),
      request(ViewKey::Songs),
      request(ViewKey::Songs, {kGenres, "Rock", ""}),
      request(ViewKey::Songs, {kSource, "/music", ""}),
      request(ViewKey::Albums),
      request(ViewKey::Artists),
      request(ViewKey::Genres),
      request(ViewKey::Folders, {kSource, "/music", ""}, false, true),
      request(ViewKey::Folders, {kDirectory, "/music", "A"}, false, true),
      request(ViewKey::Home),
  };
}

// The worker keeps counts, group lists and folder headers between
// requests. A write, whether committed by another connection or made on
// the reading one itself, must show in the very next page.
TEST(CatalogMemo, AWriteShowsInTheNextPageOfEverySection) {
  auto f = folder_source();
  auto other = app::connect_library_db(f->path());
  ASSERT_TRUE(other) << other.message();
  const std::vector<CatalogRequest> requests = every_section();
  const std::int64_t source = f->db().query_int("SELECT id FROM sources").value();
  int added = 0;
  for (library::Database* reader : {&other->db, &f->db()}) {
    for (const CatalogRequest& r : requests) {
      SCOPED_TRACE(std::string(text_of(r.section)) + " " + r.filter.category + " " + r.filter.detail +
                   (reader == &f->db() ? " (same connection)" : ""));
      FolderGroupCache cache;
      const std::string before = describe(execute_request(*reader, 1, r, cache));
      const std::string name = "new" + std::to_string(++added);
      f->link(source,
              f->add_track(
                  {.path = "/music/A/" + name + ".mp3", .title = name, .artist = name, .album = name, .genre = "Rock"}),
              "A/" + name + ".mp3");
      const std::string after = describe(execute_request(*reader, 2, r, cache));
      FolderGroupCache fresh;
      EXPECT_EQ(after, describe(execute_request(*reader, 3, r, fresh)));
      EXPECT_NE(after, before);
    }
  }
}

// A search's set of matching songs outlives a write to the library: the
// write's songs are judged again, not the whole library. A search right
// after a write, by another connection or by the reading one, must give
// every section the page a fresh connection gives, whether the write makes
// a song start or stop matching, adds or removes one, at the first id or
// the last, in a group section's first song (its cover) or not.
TEST(CatalogSearch, AfterAWriteEverySectionReadsAsOnAFreshConnection) {
  auto f = folder_source();
  auto other = app::connect_library_db(f->path());
  ASSERT_TRUE(other) << other.message();
  std::vector<CatalogRequest> requests = every_section();
  for (CatalogRequest& r : requests) r.search = "b";
  const std::int64_t source = f->db().query_int("SELECT id FROM sources").value();
  int added = 0;
  const auto add = [&](const std::string& title, const std::string& folder) {
    const std::string rel = folder + "/n" + std::to_string(++added) + ".mp3";
    f->link(source,
            f->add_track({.path = "/music/" + rel, .title = title, .artist = "Ana", .album = "Uno", .genre = "Rock"}),
            rel);
  };
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"a matching song at the last id", [&] { add("ob1", "A"); }},
      {"the first id starts matching",
       [&] { f->exec("UPDATE tracks SET title = 'bA', album = 'Uno' WHERE id = (SELECT min(id) FROM tracks)"); }},
      {"the last id stops matching",
       [&] { f->exec("UPDATE tracks SET title = 'zz' WHERE id = (SELECT max(id) FROM tracks)"); }},
      {"the last id starts matching again by its album",
       [&] { f->exec("UPDATE tracks SET album = 'Bolero' WHERE id = (SELECT max(id) FROM tracks)"); }},
      {"a song that does not match", [&] { add("zz", "B"); }},
      {"the first id removed", [&] { f->exec("DELETE FROM tracks WHERE id = (SELECT min(id) FROM tracks)"); }},
      {"the last id removed", [&] { f->exec("DELETE FROM tracks WHERE id = (SELECT max(id) FROM tracks)"); }},
      {"a matching song takes the freed last id", [&] { add("b-last", "A"); }},
  };
  for (library::Database* reader : {&other->db, &f->db()}) {
    std::vector<FolderGroupCache> caches(requests.size());
    for (const auto& [what, write] : writes) {
      // The sets and figures of the state before the write.
      std::vector<std::string> before;
      for (std::size_t i = 0; i < requests.size(); ++i) {
        before.push_back(describe(execute_request(*reader, 1, requests[i], caches[i])));
      }
      write();
      auto fresh = app::connect_library_db(f->path());
      ASSERT_TRUE(fresh) << fresh.message();
      bool changed = false;
      for (std::size_t i = 0; i < requests.size(); ++i) {
        const CatalogRequest& r = requests[i];
        SCOPED_TRACE(std::string(what) + ": " + std::string(text_of(r.section)) + " " + r.filter.category + " " +
                     r.filter.detail + (reader == &f->db() ? " (same connection)" : ""));
        const std::string after = describe(execute_request(*reader, 2, r, caches[i]));
        FolderGroupCache cache;
        EXPECT_EQ(after, describe(execute_request(fresh->db, 3, r, cache)));
        changed = changed || after != before[i];
      }
      EXPECT_TRUE(changed) << what;
    }
  }
}

// Typing only spaces (of any kind) searches for nothing: every section
// shows what it shows without a search, and the folder headers read for
// no search serve it as they are.
TEST(CatalogSearch, WhiteSpaceAloneIsNoSearch) {
  auto f = folder_source();
  for (CatalogRequest r : every_section()) {
    const std::string plain = describe(run_request(*f, r));
    for (const char* blank : {" ", "\t  \n", "\xC2\xA0\xE3\x80\x80"}) {  // no-break and ideographic spaces
      SCOPED_TRACE(std::string(text_of(r.section)) + " " + r.filter.category + " '" + blank + "'");
      r.search = blank;
      const CatalogPage page = run_request(*f, r);
      EXPECT_TRUE(page.ok);
      EXPECT_EQ(describe(page), plain);
    }
  }
  FolderGroupCache cache;
  CatalogRequest r = every_section()[1];
  const CatalogPage first = run_request(*f, r, &cache);
  ASSERT_TRUE(first.ok);
  const auto header = std::find_if(first.rows.begin(), first.rows.end(),
                                   [](const auto& row) { return std::holds_alternative<FolderGroupRow>(row); });
  ASSERT_NE(header, first.rows.end());
  const std::string folder = std::get<FolderGroupRow>(*header).folder;
  ASSERT_TRUE(cache.memo);
  cache.memo->folder_labels[folder] = "marca";  // only a new read would lose this
  r.search = "   ";
  const CatalogPage blank = run_request(*f, r, &cache);
  ASSERT_TRUE(blank.ok);
  const auto served = std::find_if(blank.rows.begin(), blank.rows.end(), [&](const auto& row) {
    const auto* g = std::get_if<FolderGroupRow>(&row);
    return g != nullptr && g->folder == folder;
  });
  ASSERT_NE(served, blank.rows.end());
  EXPECT_EQ(std::get<FolderGroupRow>(*served).label, "marca");
  r.search = " \xFF ";
  EXPECT_FALSE(run_request(*f, r, &cache).ok) << "a search that is not text still fails";
}

// A search finds a song by any one of its fields alone (title, artist,
// album, file name): in every section the page is the one its title
// finds, and that page is not the one of a word nothing holds.
TEST(CatalogSearch, EachFieldAloneFindsTheSongInEverySection) {
  auto f = folder_source();
  const auto song = f->add_track(
      {.path = "/music/C/dorado.mp3", .title = "Alba", .artist = "Bruno", .album = "Cielo", .genre = "Rock"});
  f->link(1, song, "C/dorado.mp3");  // the folder source is the library's only source
  f->favorite(song, 1);
  f->played(song, 1, std::time(nullptr));
  std::vector<CatalogRequest> sections = every_section();
  for (const ViewKey::Key own_list : {ViewKey::Favorites, ViewKey::Recent}) {
    sections.push_back(sections[2]);
    sections.back().section = own_list;
  }
  for (CatalogRequest r : sections) {
    r.search = "alba";
    const std::string by_title = describe(run_request(*f, r));
    r.search = "zzz";
    const std::string by_nothing = describe(run_request(*f, r));
    if (r.section != ViewKey::Settings && r.filter.category != kDirectory) {
      EXPECT_NE(by_title, by_nothing) << text_of(r.section) << " " << r.filter.category;
    }
    for (const char* word : {"bruno", "cielo", "dorado"}) {
      SCOPED_TRACE(std::string(text_of(r.section)) + " " + r.filter.category + " '" + word + "'");
      r.search = word;
      EXPECT_EQ(describe(run_request(*f, r)), by_title);
    }
  }
  CatalogRequest songs = every_section()[2];
  songs.search = "cielo";
  EXPECT_EQ(song_titles(run_request(*f, songs)), std::vector<std::string>{"Alba"});
}

TEST(FolderListing, LabelNamesTheInnermostMusicFolder) {
  auto f = fresh_library();
  const auto outer = f->add_source("local-folder", "/music", "Música");
  const auto inner = f->add_source("local-folder", "/music/Rock", "Rock");
  const auto deep = f->add_track({.path = "/music/Rock/1990/s.mp3", .title = "s"});
  const auto root = f->add_track({.path = "/music/t.mp3", .title = "t"});
  const auto loose = f->add_track({.path = "/x/u.mp3", .title = "u"});
  f->link(outer, deep, "Rock/1990/s.mp3");
  f->link(inner, deep, "1990\\s.mp3");
  f->link(outer, root, "t.mp3");
  EXPECT_EQ(*folder_tree::folder_label(f->db(), deep, "f"), "Rock/1990");
  EXPECT_EQ(*folder_tree::folder_label(f->db(), root, "f"), "Música");
  EXPECT_EQ(*folder_tree::folder_label(f->db(), loose, "fallback"), "fallback");
}

TEST(RandomTrack, NeverTheCurrentOne) {
  auto f = fresh_library();
  EXPECT_FALSE(*random_library_track(f->db(), std::nullopt));
  f->add_track({.path = "/m/only.mp3", .title = "o"});
  EXPECT_FALSE(*random_library_track(f->db(), std::string("/m/only.mp3")));
  f->add_track({.path = "/m/other.mp3", .title = "p"});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(*random_library_track(f->db(), std::string("/m/only.mp3")), "/m/other.mp3");
  EXPECT_TRUE(*random_library_track(f->db(), std::string("/m/\xff.mp3"))) << "a current path that is not text";
}

// Songs the library marks as damaged or missing are never picked, wherever
// they lie in the library's order; with nothing else left there is none.
TEST(RandomTrack, PassesOverMarkedSongs) {
  auto f = fresh_library();
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
    f->add_track({.path = std::string("/m/") + name + ".mp3", .title = name});
  }
  f->exec(
      "INSERT INTO track_issues(local_path, reason) VALUES ('/m/a.mp3', 'damaged'), ('/m/c.mp3', 'missing'), "
      "('/m/d.mp3', 'damaged'), ('/m/f.mp3', 'damaged'), ('/elsewhere.mp3', 'missing')");
  std::set<std::string> picked;
  for (int i = 0; i < 60; ++i) {
    auto pick = random_library_track(f->db(), std::string("/m/b.mp3"));
    ASSERT_TRUE(pick && *pick);
    picked.insert(**pick);
  }
  EXPECT_EQ(picked, std::set<std::string>{"/m/e.mp3"});
  for (int i = 0; i < 30; ++i) picked.insert(**random_library_track(f->db(), std::nullopt));
  EXPECT_EQ(picked, (std::set<std::string>{"/m/b.mp3", "/m/e.mp3"}));
  f->exec("INSERT INTO track_issues(local_path, reason) VALUES ('/m/b.mp3', 'damaged')");
  EXPECT_FALSE(*random_library_track(f->db(), std::string("/m/e.mp3"))) << "only the current song is whole";
  f->exec("INSERT INTO track_issues(local_path, reason) VALUES ('/m/e.mp3', 'damaged')");
  EXPECT_FALSE(*random_library_track(f->db(), std::nullopt));
}

}  // namespace
}  // namespace melvo::catalog
