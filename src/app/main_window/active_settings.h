#pragma once

#include <QString>

#include "app/main_window/main_window_names.h"
#include "vocab/settings_table.h"

namespace melvo::app {

// The settings and look values the program acts on outside the settings
// pages: the crossfade and what the end of a track does, the notices of a
// saved resume point and of a new track, where the window opens, the theme
// the secondary windows copy, the interface font and whether focus mode is
// on: the rows of vocab/settings_table.h marked `kept`
// (MELVO_ACTIVE_SETTINGS_MEMBERS: X(member, type, start)). Each is named and
// typed as the main window's member it goes to and starts at the window's
// declared value.
struct ActiveSettings {
#define MELVO_ACTIVE_SETTINGS_FIELD(name, type, initial) type name initial;
  MELVO_ACTIVE_SETTINGS_MEMBERS(MELVO_ACTIVE_SETTINGS_FIELD)
#undef MELVO_ACTIVE_SETTINGS_FIELD

  bool operator==(const ActiveSettings&) const = default;
};

}  // namespace melvo::app
