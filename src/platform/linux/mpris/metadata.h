#pragma once

#include <QVariantMap>

#include "platform/linux/mpris/player_state.h"

namespace melvo::mpris {

// The track id of whatever is loaded: one fixed path for every track.
inline constexpr char kCurrentTrackId[] = "/org/mpris/MediaPlayer2/Track/Current";

// The Metadata dictionary (a{sv}) for a state. Pure.
QVariantMap build_metadata(const PlayerState& state);

// build_metadata on the live shared value under the read lock; empty when
// the value is damaged.
QVariantMap metadata_or_empty(const SharedPlayerState& shared);

}  // namespace melvo::mpris
