#include <gtest/gtest.h>

#include "app/catalog/rows.h"
#include "locale/translation_table.h"

namespace melvo::catalog {
namespace {

TEST(RowTexts, GroupLengthsBitratesSizesAndFormats) {
  const std::vector<std::pair<std::int64_t, std::string>> groups = {
      {125, "2:05"}, {3599, "59:59"}, {3600, "1 h 00 min"}, {3725, "1 h 02 min"}};
  for (const auto& [s, text] : groups) EXPECT_EQ(group_duration_text(s), text);
  EXPECT_EQ(bitrate_text(4'000'000, 250), "128 kbps");
  EXPECT_EQ(bitrate_text(4'000'000, 0), "32000 kbps") << "a zero duration divides by one second";
  EXPECT_EQ(bitrate_text(std::nullopt, 250), "");
  EXPECT_EQ(bitrate_text(4'000'000, std::nullopt), "");
  EXPECT_EQ(size_text(4'000'000), "4.0 MB");
  EXPECT_EQ(size_text(std::nullopt), "");
  const std::vector<std::pair<std::string, std::string>> formats = {
      {"/m/song.Mp3", "MP3"}, {"/m/a.b.flac", "FLAC"},   {"/m/.hidden", ""}, {"/m/README", ""},
      {"/m/..", ""},          {"/m/.hidden.ogg", "OGG"}, {"/m.d/file", ""},  {"/m/x.\xff", ""}};
  for (const auto& [path, format] : formats) EXPECT_EQ(format_text(path), format) << path;
}

SongRow song(std::int64_t id, std::string title) {
  SongRow s;
  s.id = id;
  s.local_path = "/m/dir/" + title + ".flac";
  s.title = std::move(title);
  s.folder_key = "/m/dir";
  return s;
}

TEST(LibraryRows, SongFieldsAndLabelsByDisplayFormat) {
  PageLists lists;
  TrackPathIndex index;
  RowBatch batch{lists, index};
  batch.running = 40;
  batch.ordinal_base = 40;
  SongRow full = song(12, "Tema");
  full.artist = "Ana";
  full.album = "Disco";
  full.genre = "Pop";
  full.duration_seconds = 3600;
  full.file_size = 4'000'000;
  full.track_number = "07/12";
  full.year = 1999;
  full.is_favorite = true;
  batch.display_format = kFormatDetails;
  EXPECT_EQ(build_library_row(batch, full), "Tema · Ana — Disco · Pop · 60:00");
  SongRow bare = song(13, "Solo");
  bare.track_number = "A1";
  batch.display_format = kFormatTitleArtist;
  EXPECT_EQ(build_library_row(batch, bare), "Solo");
  batch.display_format = kFormatFilename;
  EXPECT_EQ(build_library_row(batch, song(14, "Nombre")), "Nombre.flac");

  EXPECT_EQ(lists.page_row_numbers, (std::vector<int>{40, 41, 42}));
  EXPECT_EQ(lists.page_song_keys[0], 12);
  EXPECT_EQ(lists.page_track_numbers[0], "07");
  EXPECT_EQ(lists.page_track_numbers[1], "A1");
  EXPECT_EQ(lists.page_years[0], "1999");
  EXPECT_EQ(lists.page_durations[0], "60:00");
  EXPECT_EQ(lists.page_durations[1], "");
  EXPECT_EQ(lists.page_formats[0], "FLAC");
  EXPECT_EQ(lists.page_collection_keys[0], "Tema.flac");
  EXPECT_EQ(lists.page_group_keys[0], "/m/dir");
  EXPECT_EQ(lists.page_group_numbers[0], -1);
  EXPECT_TRUE(lists.page_favorites[0]);
  EXPECT_EQ(lists.page_row_kinds[2], RowKind::Track);
  EXPECT_EQ(index.at(12), "/m/dir/Tema.flac");
}

TEST(LibraryRows, OrdinalListGivesFolderOrderedPositions) {
  PageLists lists;
  TrackPathIndex index;
  const std::vector<std::uint64_t> positions = {70, 71, 80};
  RowBatch batch{lists, index};
  batch.running = 40;
  batch.ordinal_base = 40;
  batch.ordinals = &positions;
  for (int i = 0; i < 3; ++i) build_library_row(batch, song(i, "t" + std::to_string(i)));
  build_library_row(batch, FolderGroupRow{"/m/dir", "Música/dir", 1, 3725, 81});
  EXPECT_EQ(lists.page_row_numbers, (std::vector<int>{70, 71, 80, -1}));
  EXPECT_EQ(lists.page_group_numbers.back(), 81);
  EXPECT_EQ(lists.page_group_keys.back(), "/m/dir");
  EXPECT_EQ(lists.page_group_texts.back(), "1 canción · 1 h 02 min");
  EXPECT_EQ(lists.page_collection_titles.back(), "dir");
  EXPECT_EQ(lists.page_collection_keys.back(), "Música/dir");
  EXPECT_EQ(lists.page_row_labels.back(), "/m/dir");
}

// Counts take their singular for one and their plural otherwise, in the
// UI's language; the genre of songs without one is shown in it too, while
// its key stays the one the catalog filters by.
TEST(LibraryRows, GroupsPlaylistsAndFoldersWithTheirPlurals) {
  struct Case {
    bool english;
    std::vector<std::string> labels;
    std::vector<std::string> group_texts;
  };
  const std::vector<Case> cases{
      {false,
       {"Disco · Ana · 1 pista", "Otro · 3 pistas", "Fiesta · 1 canción", "Vacía · 0 canciones", "Rock",
        "Sin clasificar · 2 pistas"},
       {"Ana · 1 canción", "3 canciones", "", "", "1 canción", "2 canciones"}},
      {true,
       {"Disco · Ana · 1 track", "Otro · 3 tracks", "Fiesta · 1 song", "Vacía · 0 songs", "Rock",
        "Uncategorized · 2 tracks"},
       {"Ana · 1 song", "3 songs", "", "", "1 song", "2 songs"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english ? "English" : "Spanish");
    locale::set_english(c.english);
    PageLists lists;
    TrackPathIndex index;
    RowBatch batch{lists, index};
    std::vector<std::string> labels;
    labels.push_back(build_library_row(batch, CategoryRow{"/c1.mp3", "Disco", std::string("Ana"), 1}));
    labels.push_back(build_library_row(batch, CategoryRow{"/c2.mp3", "Otro", std::string(""), 3}));
    labels.push_back(build_library_row(batch, PlaylistPageRow{9, "Fiesta", 1}));
    labels.push_back(build_library_row(batch, PlaylistPageRow{10, "Vacía", 0}));
    labels.push_back(build_library_row(batch, DirectoryRow{"/music", "Rock", "A/Rock", 1}));
    labels.push_back(build_library_row(batch, CategoryRow{"/c4.mp3", "Sin clasificar", std::nullopt, 2}));
    locale::set_english(false);
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(lists.page_group_texts, c.group_texts);
    EXPECT_EQ(lists.page_collection_titles[5], "Sin clasificar");
    EXPECT_EQ(lists.page_song_keys[0], -1);
    EXPECT_EQ(lists.page_song_keys[1], -2);
    EXPECT_EQ(lists.page_song_keys[2], 0) << "a playlist row names no song";
    EXPECT_EQ(index.at(-2), "/c2.mp3");
    EXPECT_EQ(lists.page_collection_keys[2], "9");
    EXPECT_EQ(lists.page_collection_titles[4], "/music");
    EXPECT_EQ(lists.page_collection_keys[4], "A/Rock");
    EXPECT_EQ(lists.page_row_kinds,
              (std::vector<RowKind::Kind>{RowKind::Group, RowKind::Group, RowKind::Playlist, RowKind::Playlist,
                                          RowKind::Directory, RowKind::Group}));
  }

  PageLists lists;
  TrackPathIndex index;
  PageLists next;
  RowBatch second{next, index};
  build_library_row(second, CategoryRow{"/c3.mp3", "Nuevo", std::nullopt, 2});
  EXPECT_EQ(next.page_song_keys[0], -1) << "every page numbers its groups from -1";
}

}  // namespace
}  // namespace melvo::catalog
