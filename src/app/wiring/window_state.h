#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include <QRect>
#include <QSize>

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

// The window's outer frame after a larger interface size was chosen while
// it is open: grown to `preferred` (its preferred size at the new scale)
// where the work area has room, never shrunk, and moved so that it lies
// within the work area as far as its size allows. None when it stays as
// it is.
std::optional<QRect> grown_frame(QRect frame, QSize preferred, QRect work_area);

// Applies grown_frame to the shown main window for interface size
// `percent`, at its preferred size (the default window size times the
// scale), so every label shows whole as in a window opened at that size.
// A frame that comes to fill the work area makes the window maximised, as
// window managers then treat it (not as a full-screen window, which they
// keep above the others). A maximised or full-screen window keeps its size.
void grow_to_interface_size(app::MainWindow& main, int percent);

}  // namespace melvo::wiring
