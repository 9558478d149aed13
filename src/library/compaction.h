#pragma once

#include <cstdint>

#include "library/sqlite.h"
#include "util/status.h"

namespace melvo::library {

// A scan inserts its files in the order the folder lists them, so every
// index of the paths, folders and tags is written at random places and its
// pages end about a quarter empty; only a rewrite of the file (VACUUM) fills
// them. It pays once most of the library came in one go (a first scan, a
// folder as large as the rest added): the rewrite then costs about what the
// inserts did, and later scans change a few rows at a time.
inline constexpr std::int64_t kCompactionLeastNewTracks = 1000;
// A rewrite holds the write lock throughout; past this many tracks it would
// keep another connection's write waiting for most of its busy timeout.
inline constexpr std::int64_t kCompactionMostTracks = 50000;

// The library's number of tracks (its kept count, else a count of the
// rows); 0 when it cannot be read.
std::int64_t library_track_count(Database& db);

// Rewrites the library file with full pages when the tracks it holds now
// grew from `tracks_before` by at least kCompactionLeastNewTracks and at
// least half of them are new, and it holds no more than
// kCompactionMostTracks. Answers whether it rewrote the file. The
// connection must have no transaction open; a rewrite that cannot take the
// write lock in time, or fails, leaves the file as it was.
Result<bool> compact_if_grown(Database& db, std::int64_t tracks_before);

}  // namespace melvo::library
