#pragma once

#include <string>
#include <string_view>

#include "util/status.h"

namespace melvo::app {

// Appends the search form of `text` to `out`. Pure ASCII: "\" becomes "/"
// and A-Z become a-z, nothing else changes. Anything else: the Unicode
// default lowercase mapping, then NFC; backslashes stay.
void fold_text(std::string_view text, std::string& out);

}  // namespace melvo::app

namespace melvo::library {

class Database;

// Whether `text` is well-formed UTF-8 (no overlongs, surrogates or values
// above U+10FFFF).
bool valid_utf8(std::string_view text);

// Decodes the scalar value that starts at byte `i` of valid UTF-8 text and
// moves `i` past it.
char32_t next_scalar(std::string_view text, std::size_t& i);

// Registers on one connection:
// - melvo_matches(search, field, …): 1 when every white-space separated
//   token of the folded search text (its first 128 characters) occurs in
//   the folded fields, else 0;
// - melvo_search_text(field, …): the folded text melvo_matches searches
//   those fields in, kept in `track_search` for title, artist, album and
//   path; the integer 0 when a field is not valid UTF-8;
// - melvo_in_matches(search, track_id): melvo_matches(search, title,
//   artist, album, local_path) of that track, with the same errors, from
//   a set of the matching tracks built once per search text and library
//   state in one pass over the kept text (tracks whose kept text is stale
//   or missing are read from `tracks`). A statement testing the row id
//   alone needs no table row to know whether a track matches. After a
//   change the kept sets re-judge only the tracks `search_changes` names
//   since the state they were built for, when it still names them all;
//   a set built inside a write transaction serves only its statement.
//   A connection that has idle time keeps a copy of the kept text in
//   memory (made then, see refresh_search_text, and brought along with the
//   sets), which new search texts are judged from.
Status register_search_function(Database& db);

// Removes all but the newest entries of the search change log. A
// connection whose sets are older than what is left builds them again.
inline constexpr const char* kPruneSearchChanges =
    "DELETE FROM search_changes WHERE seq <= (SELECT max(seq) FROM search_changes) - 4096";

// Folds the kept search text of at most `limit` tracks whose text the
// triggers marked stale, in one write transaction taken only when no
// other connection holds the write lock (else it fails at once). True
// when stale rows remain, false when every kept text is current. The sets
// of melvo_in_matches stay valid across it: no answer changes. Once no
// row is stale, the connection brings its copy of the kept text to the
// library's state (from the change log, or copied afresh: about 127 bytes
// a track), so that the next new search text, its first included, neither
// copies it nor reads changed tracks; meant for the connection's idle
// time.
Result<bool> refresh_search_text(Database& db, int limit);

}  // namespace melvo::library
