#pragma once

#include <memory>

#include "library/covers.h"
#include "util/status.h"

namespace melvo::covers {

// Starts "melvo-cover-cache" on the "covers" directory of the configuration
// directory, which is created when missing.
Result<std::unique_ptr<CoverWorkerHandle>> spawn_worker();

}  // namespace melvo::covers
