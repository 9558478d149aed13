#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include "library/database.h"
#include "util/status.h"

namespace melvo::app {

// Shows an in-app notice on the UI thread; it receives the Spanish text and
// translates it.
using CheckNotice = std::function<void(std::string_view spanish_text)>;

struct IntegrityCheckRequest {
  std::filesystem::path library_path;  // from the UI thread's connection
  QPointer<QObject> window;            // the outcome is dropped once it is gone
};

// The notice for a check's outcome: an error, "ok", or a problem found.
std::string_view integrity_notice(const Result<std::string>& outcome);

// Runs the quick check on the calling (worker) thread and posts the notice
// to the UI event loop, where it is shown while the window still exists.
void check_library_integrity(const IntegrityCheckRequest& request, CheckNotice show);

// The "check-library" action: without a library connection it only says the
// library is not available; otherwise it says the check runs and starts it
// as a job of `pool` (the program's short-job pool, library::short_jobs(),
// when none is given).
void start_library_check(const library::LibraryConnection* connection, QPointer<QObject> window, CheckNotice show,
                         QThreadPool* pool = nullptr);

}  // namespace melvo::app
