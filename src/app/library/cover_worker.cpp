#include "app/library/cover_worker.h"

#include "app/config_dir.h"

namespace melvo::covers {

Result<std::unique_ptr<CoverWorkerHandle>> spawn_worker() {
  const auto dir = settings::config_dir();
  if (!dir) return Result<std::unique_ptr<CoverWorkerHandle>>::failure("No hay directorio de datos");
  return spawn_worker_in(*dir / "covers");
}

}  // namespace melvo::covers
