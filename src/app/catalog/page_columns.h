#pragma once

// Every column of a page row, once, in the order the window receives them:
// X(C++ type, list name, row name, value of an empty cell). The page's
// lists are `page_<list>` (the main window's members of the same name), a
// row's value is `<row name>`, and the row model offers it under that role.
//
// MELVO_PAGE_COLUMNS_WITH(X, A) calls X(A, type, list, row name, empty)
// instead, handing A on, so that a list of another shape (the window's
// member names) can take the columns in. No includes: that list reads this
// header too.
#define MELVO_PAGE_COLUMNS(X) MELVO_PAGE_COLUMNS_WITH(MELVO_PAGE_COLUMN_CALL, X)
#define MELVO_PAGE_COLUMN_CALL(X, ...) X(__VA_ARGS__)
#define MELVO_PAGE_COLUMNS_WITH(X, A)                                                                 \
  X(A, std::string, group_texts, subtitle, {})           /* subtitle / heading of non-song rows */    \
  X(A, std::string, group_texts_2, subtitle_2, {})       /* subheading */                             \
  X(A, std::string, collection_titles, value, {})        /* collection name; a directory's source */  \
  X(A, std::string, collection_keys, collection_key, {}) /* file name, artist, playlist id, folder */ \
  X(A, std::string, group_keys, group_key, {})           /* folder key of songs and folder headers */ \
  X(A, int, group_numbers, group_end, -1)                /* end position of folder headers */         \
  X(A, std::string, song_keys, song_key, {})             /* id in decimal */                          \
  X(A, bool, favorites, favorite, false)                                                              \
  X(A, bool, marks, unavailable, false)                                                               \
  X(A, int, row_numbers, position, -1) /* list position of songs */                                   \
  X(A, std::string, titles, title, {})                                                                \
  X(A, std::string, artists, artist, {})                                                              \
  X(A, std::string, albums, album, {})                                                                \
  X(A, std::string, durations, duration, {})                                                          \
  X(A, std::string, bitrates, bitrate, {})                                                            \
  X(A, std::string, formats, format, {})                                                              \
  X(A, std::string, sizes, size, {})                                                                  \
  X(A, std::string, track_numbers, track_number, {})                                                  \
  X(A, std::string, years, year, {})                                                                  \
  X(A, std::string, genres, genre, {})                                                                \
  X(A, std::string, row_kinds, kind, {})                                                              \
  X(A, std::string, row_labels, label, {})             /* display text */                             \
  X(A, std::string, section_labels, section_label, {}) /* day label on the first row of its run */
