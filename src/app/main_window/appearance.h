#pragma once

#include <QColor>

#include "app/main_window/main_window_names.h"

namespace melvo::app {

// What the settings give the window's UI globals and the program reads
// elsewhere: the theme's interface size, palette switch and five colours
// (sidebar, library, player, queue, controls), which the secondary windows
// copy, and the player bar's visualisations, which the visual work
// follows. X(member, the global's namespace in mw, type, start): each is
// named and typed as the global's member it goes to and starts at the
// global's declared value.
#define MELVO_APPEARANCE_MEMBERS(X)                   \
  X(interface_scale_percent, theme, int, = 100)       \
  X(custom_palette, theme, bool, = false)             \
  X(sidebar_color, theme, QColor, {Qt::transparent})  \
  X(library_color, theme, QColor, {Qt::transparent})  \
  X(player_color, theme, QColor, {Qt::transparent})   \
  X(queue_color, theme, QColor, {Qt::transparent})    \
  X(controls_color, theme, QColor, {Qt::transparent}) \
  X(waveform, visualisation_state, bool, = false)     \
  X(live_levels, visualisation_state, bool, = false)  \
  X(rounded_live_levels, visualisation_state, bool, = true)

struct Appearance {
#define MELVO_APPEARANCE_FIELD(name, space, type, initial) type name initial;
  MELVO_APPEARANCE_MEMBERS(MELVO_APPEARANCE_FIELD)
#undef MELVO_APPEARANCE_FIELD

  bool operator==(const Appearance&) const = default;
};

}  // namespace melvo::app
