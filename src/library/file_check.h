#pragma once

#include <filesystem>
#include <string_view>

#include "library/sqlite.h"
#include "util/status.h"

namespace melvo::library {

// The reasons a file is refused as the library, as the failure says them.
inline constexpr std::string_view kNewerLibraryFile = "la base local de música es de una versión más nueva de Melvo";
inline constexpr std::string_view kForeignLibraryFile = "library.sqlite3 no es una base de música de Melvo";

// Whether the file at `path` is one this build may bring up to date: an
// empty file (a new library), or one holding this program's own tables at
// a version not above this build's. Fails with one of the reasons above,
// or with the error that kept the file from being read. The file is read
// through connections of its own that write nothing to it or beside it:
// its write-ahead log and the log's index stay as they are, unmerged, and
// none is made where there was none.
Status check_library_file(const std::filesystem::path& path);

// The same judgement through a connection already open on the file, for
// the connection that is about to write: what it reads of a log that the
// look above could only take from a copy, or a file changed in between.
Status check_library_file(Database& db);

}  // namespace melvo::library
