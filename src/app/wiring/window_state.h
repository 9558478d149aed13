#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "app/settings/preferences.h"

namespace melvo::app {
class MainWindow;
}

namespace melvo::wiring {

// What start-up hands to the placement that runs once the window system
// has had a moment to map the window.
struct DeferredGeometry {
  bool has_position = false;
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool maximized = false;
};

inline constexpr std::uint32_t kMinSavedWidth = 820;
inline constexpr std::uint32_t kMinSavedHeight = 480;
inline constexpr std::uint32_t kMaxSavedSide = 8192;
inline constexpr int kPlacementDelayMs = 50;
inline constexpr int kPrimaryMaximizeDelayMs = 80;

// The logical size stored for a window of the given physical size at a
// scale factor: halves rounded away from zero, then clamped to what a
// later start can show.
std::pair<std::uint32_t, std::uint32_t> stored_window_size(double physical_width, double physical_height, double scale);

// Sets the saved size (or the default one) at once and schedules the
// position and maximised state; see DeferredGeometry. The placement asks
// `prefer_primary_monitor` whether the window opens on the primary
// monitor.
DeferredGeometry restore_window_geometry(app::MainWindow& main, const settings::Preferences& prefs,
                                         std::function<bool()> prefer_primary_monitor);

// Records size, maximised state and, where the platform reports it, the
// outer position, then saves. A failed save is logged only.
void save_window_state(app::MainWindow& main, settings::Preferences& prefs);

void minimize_window(app::MainWindow& main);

}  // namespace melvo::wiring
