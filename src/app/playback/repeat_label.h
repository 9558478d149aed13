#pragma once

#include <string_view>

#include <QString>

#include "vocab/repeat_mode.h"

namespace melvo::playback {

// The window's `repeat_status`: the repeat mode as shown, never translated.
// It is only written; the mode itself lives in the playback state.
inline constexpr std::string_view kRepeatTrackLabel = "Repetir: pista";
inline constexpr std::string_view kRepeatOffLabel = "Repetir: no";

inline QString repeat_label(RepeatMode mode) {
  return QString::fromUtf8(mode == RepeatMode::Track ? kRepeatTrackLabel : kRepeatOffLabel);
}

}  // namespace melvo::playback
