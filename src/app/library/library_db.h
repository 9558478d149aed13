#pragma once

#include "library/database.h"
#include "util/status.h"

namespace melvo::app {

// The UI thread's way into the library: "library.sqlite3" in the
// configuration directory, which is created when missing.
Result<library::LibraryConnection> open_library_db();

}  // namespace melvo::app
