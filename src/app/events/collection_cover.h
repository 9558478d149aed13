#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QImage>

#include "library/worker_slots.h"

namespace melvo::events {

class Pumps;

// The cover of an album or artist open in the songs view, shown by the
// collection's header: the first cover among the collection's leading
// songs, read off the UI thread at the header's size.
struct CollectionCoverState {
  struct Answer {
    std::uint64_t generation = 0;
    QImage image;  // null: none of the songs looked at has a cover
  };
  // The collection (kind, title, key) and the wanted edge the cover is
  // for; empty while no album or artist is open.
  std::string collection;
  std::int32_t edge = 0;
  std::uint64_t generation = 0;
  bool requested = false;
  std::shared_ptr<library::Slot<Answer>> answer = std::make_shared<library::Slot<Answer>>();
};

// How many of the collection's first songs are looked at for a cover.
inline constexpr std::size_t kCollectionCoverCandidates = 4;

void run_collection_cover(Pumps& pumps);

}  // namespace melvo::events
