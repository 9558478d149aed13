#pragma once

#include <cstdint>

#include "vocab/catalog_keys.h"
#include "vocab/song_columns.h"

// Every column of a page row, once: X(C++ type, list name, row name, value
// of an empty cell). The page holds a column as the list `page_<list>`
// (PageLists), a row as the field `<row name>` (PageRow), and the page's
// row model (PageRows) offers it under the role `<row name>`, which the
// library rows bind as a required property of the same name.
//
// `song_key` is the song's library id (> 0), a whole number in C++ and in
// QML alike. A group row (album, artist, genre) holds a negative number
// that names its cover for the thumbnails, never a song; every other row
// holds 0.
#define MELVO_PAGE_COLUMNS(X)                                                                      \
  X(std::string, group_texts, subtitle, {})           /* subtitle / heading of non-song rows */    \
  X(std::string, group_texts_2, subtitle_2, {})       /* subheading */                             \
  X(std::string, collection_titles, value, {})        /* collection name; a directory's source */  \
  X(std::string, collection_keys, collection_key, {}) /* file name, artist, playlist id, folder */ \
  X(std::string, group_keys, group_key, {})           /* folder key of songs and folder headers */ \
  X(int, group_numbers, group_end, -1)                /* end position of folder headers */         \
  X(std::int64_t, song_keys, song_key, 0)             /* song id; see below */                     \
  X(bool, favorites, favorite, false)                                                              \
  X(bool, marks, unavailable, false)                                                               \
  X(int, row_numbers, position, -1) /* list position of songs */                                   \
  X(std::string, titles, title, {})                                                                \
  X(std::string, artists, artist, {})                                                              \
  X(std::string, albums, album, {})                                                                \
  X(std::string, durations, duration, {})                                                          \
  X(std::string, bitrates, bitrate, {})                                                            \
  X(std::string, formats, format, {})                                                              \
  X(std::string, sizes, size, {})                                                                  \
  X(std::string, track_numbers, track_number, {})                                                  \
  X(std::string, years, year, {})                                                                  \
  X(std::string, genres, genre, {})                                                                \
  X(catalog::RowKind::Kind, row_kinds, kind, catalog::RowKind::Empty)                              \
  X(std::string, row_labels, label, {})             /* display text */                             \
  X(std::string, section_labels, section_label, {}) /* day label on the first row of its run */

// The song table's cells that show a page column's text as it stands:
// X(the song table's column, row name). The song rows draw their texts
// from these; the number, cover and quality cells follow rules of their
// own.
#define MELVO_SONG_TEXT_CELLS(X)                      \
  X(::melvo::catalog::ColumnKind::Title, title)       \
  X(::melvo::catalog::ColumnKind::Artist, artist)     \
  X(::melvo::catalog::ColumnKind::Album, album)       \
  X(::melvo::catalog::ColumnKind::Duration, duration) \
  X(::melvo::catalog::ColumnKind::Bitrate, bitrate)   \
  X(::melvo::catalog::ColumnKind::Format, format)     \
  X(::melvo::catalog::ColumnKind::Size, size)         \
  X(::melvo::catalog::ColumnKind::Year, year)         \
  X(::melvo::catalog::ColumnKind::Genre, genre)
