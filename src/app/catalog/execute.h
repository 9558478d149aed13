#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/catalog/types.h"
#include "library/sqlite.h"
#include "util/status.h"

namespace melvo::catalog {

// Answers one request on the worker's connection, inside the transaction
// the worker opened. Never fails: a failing query gives the failure page.
CatalogPage execute_request(library::Database& db, std::uint64_t generation, CatalogRequest request,
                            FolderGroupCache& cache);

// Every folder header of the folder-grouped song list for a search (a page
// carries only its window's), inside the caller's transaction too; for
// what hands them all over, as pages once did.
Result<std::vector<FolderGroupRow>> every_folder_header(library::Database& db, const std::string& search,
                                                        FolderGroupCache& cache);

}  // namespace melvo::catalog
