#pragma once

#include <string_view>

#include <QString>

#include "util/repeat_mode.h"

namespace melvo::playback {

// The window's `repeat_status`: the repeat mode as shown, never translated.
inline constexpr std::string_view kRepeatTrackLabel = "Repetir: pista";
inline constexpr std::string_view kRepeatOffLabel = "Repetir: no";

inline QString repeat_label(RepeatMode mode) {
  return QString::fromUtf8(mode == RepeatMode::Track ? kRepeatTrackLabel : kRepeatOffLabel);
}

// Only the exact track label repeats; any other text is repeat off.
inline RepeatMode repeat_mode_of_label(const QString& label) {
  return label == QString::fromUtf8(kRepeatTrackLabel) ? RepeatMode::Track : RepeatMode::Off;
}

}  // namespace melvo::playback
