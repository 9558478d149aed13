#pragma once

#include <cstdint>
#include <vector>

#include "app/catalog/plan.h"
#include "app/catalog/types.h"
#include "util/status.h"

// The folder-grouped song list's pages, and what the other views' pages
// share with them.
namespace melvo::catalog {

// One block of context before the block that holds position p.
std::uint64_t block_before(std::uint64_t p);
std::uint64_t clamp_to_last_block(std::uint64_t offset, std::uint64_t total);
std::int64_t as_i64(std::uint64_t v);
void append_songs(CatalogPage& page, std::vector<SongRow>& songs);

// The number of songs of the song list matching the request's search,
// from the folder figures the list's pages read anyway.
Result<std::int64_t> song_list_count(ViewRequest& r);
// The virtual-scroll song list's page (see folder_grouped_page).
Status folder_grouped_page(ViewRequest& r);
// A page of the folder-ordered song list, without and with its headers.
Result<std::vector<SongRow>> folder_ordered_songs(ViewRequest& r, std::int64_t offset);
void insert_folder_headers(ViewRequest& r, std::vector<SongRow>& songs);

}  // namespace melvo::catalog
