#pragma once

#include <cstdint>

#include "app/catalog/types.h"
#include "library/sqlite.h"

namespace melvo::catalog {

// Answers one request on the worker's connection, inside the transaction
// the worker opened. Never fails: a failing query gives the failure page.
CatalogPage execute_request(library::Database& db, std::uint64_t generation, CatalogRequest request,
                            FolderGroupCache& cache);

}  // namespace melvo::catalog
