#include "app/library/library_db.h"

#include <system_error>

#include "app/config_dir.h"

namespace melvo::app {

Result<library::LibraryConnection> open_library_db() {
  const auto dir = settings::config_dir();
  if (!dir) return Result<library::LibraryConnection>::failure("directorio de datos de Melvo no disponible");
  std::error_code ec;
  std::filesystem::create_directories(*dir, ec);
  if (ec) return Result<library::LibraryConnection>::failure(ec.message());
  return connect_library_db(*dir / library::kLibraryFileName);
}

}  // namespace melvo::app
