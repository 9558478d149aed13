#pragma once

#include <QString>

#include "app/main_window/main_window_names.h"

namespace melvo::app {

// The settings and look values the program acts on outside the settings
// pages: the crossfade and what the end of a track does, the notices of a
// saved resume point and of a new track, where the window opens, the theme
// the secondary windows copy, the interface font and whether focus mode is
// on. Each is named and typed as the main window's member it goes to and
// starts at the window's declared value.
#define MELVO_ACTIVE_SETTINGS_MEMBERS(X)            \
  X(remember_track, bool, = true)                   \
  X(mix_tracks, bool, = false)                      \
  X(mix_seconds, int, = 5)                          \
  X(advance_after_track, bool, = true)              \
  X(notify_track_changes, bool, = false)            \
  X(prefer_primary_monitor, bool, = true)           \
  X(theme_mode, QString, {QStringLiteral("light")}) \
  X(classic_theme, bool, = false)                   \
  X(font_family_label, QString, {})                 \
  X(focus_mode_active, bool, = false)

struct ActiveSettings {
#define MELVO_ACTIVE_SETTINGS_FIELD(name, type, initial) type name initial;
  MELVO_ACTIVE_SETTINGS_MEMBERS(MELVO_ACTIVE_SETTINGS_FIELD)
#undef MELVO_ACTIVE_SETTINGS_FIELD

  bool operator==(const ActiveSettings&) const = default;
};

}  // namespace melvo::app
