#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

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

// Puts the interface size in effect for the screen (fit_interface_size),
// sets the saved size (or the default one) at once, as far as the screen's
// work area holds it and never below the window's least size, centres the
// window in that work area for that size, and schedules the saved
// position, kept within that work area, and the maximised state; see
// DeferredGeometry. The placement asks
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

// The interface size in effect for the chosen one (80..150): the chosen
// size where the window's least size there fits `room`, else the largest
// smaller size at which it fits, 80 at the least. `least_at` measures the
// window's least size at a size; it is asked a few sizes only.
int fitting_interface_size(int chosen, QSize room, const std::function<QSize(int)>& least_at);

// Puts the interface size in effect for `chosen` into the window: the room
// its screen's work area gives it bounds its least size, and where its
// content does not fit there at the chosen size the window's theme is
// limited to the largest size that fits (which the Apariencia page names).
// The setting itself is left as it is. Returns the size in effect.
int fit_interface_size(app::MainWindow& main, int chosen);

// The main window's size while the interface size changes under it: a
// larger size in effect grows the window to its preferred size at that
// scale within the work area (maximised when it comes to fill it, as window
// managers then treat it, not as a full-screen window, which they keep
// above the others), and going back below a size at which it grew returns
// it to the frame it had before. A window resized, maximised or restored
// by the user in between keeps its size.
class LiveWindowSize {
 public:
  // `apply` changes the setting and returns the chosen size after it.
  void change_interface_size(app::MainWindow& main, const std::function<int()>& apply);
  // The window came to another screen or its work area changed.
  void screen_changed(app::MainWindow& main, int chosen);

 private:
  struct Growth {
    int percent = 100;  // the size in effect before the growth
    QRect before;       // the outer frame then
    QSize after;        // the window's size the growth gave it
    bool maximized = false;
  };
  void grow(app::MainWindow& main, int from, QRect frame_before);
  void go_back(app::MainWindow& main, int to);

  std::vector<Growth> growths_;
};

}  // namespace melvo::wiring
