#pragma once

// Making the compact player and the playback notice: layer surfaces when
// the floating platform is installed, ordinary Qt windows otherwise; and
// what the shell does with them whichever they became.

#include <functional>
#include <string_view>

#include <QRect>

class QObject;
class QQuickWindow;
class QWindow;

namespace melvo::floating {

class FloatingSurface;

// Runs `construct` (which makes the component and its window) with the
// pending kind set to the compact player or the notice, then asks the
// platform for the window's adapter: the component's window is adopted by
// a floating surface when one is given. The pending kind is restored on
// every way out. Returns what `construct` returned.
QObject* create_compact_window(const std::function<QObject*()>& construct,
                               const std::function<QQuickWindow*(QObject*)>& window_of);
QObject* create_notice_window(const std::function<QObject*()>& construct,
                              const std::function<QQuickWindow*(QObject*)>& window_of);

// Gives a component's own window to a new floating surface when the
// platform makes one for the pending kind: the window's content is drawn
// into the layer surface and the window itself is never shown. Nothing
// when the window is to stay an ordinary one.
FloatingSurface* adopt_window(QQuickWindow* window);

// Shows or hides a window, through its floating surface when it has one.
void set_window_visible(QWindow* window, bool visible);
bool window_visible(const QWindow* window);

// Drops the moved hook of a floating window (the focus-mode and notice
// windows report no moves).
void reset_event_hook(QWindow* window);

// Puts the notice at its corner: margins on its output for a layer
// surface, else a position on its screen. `wanted_height` may exceed the
// window's current height (the card is about to grow).
void place_notice(QWindow* window, std::string_view corner, float wanted_height);

// Where a floating window stands in the outputs' logical layout: its
// output's origin plus its margins, and its size, the height at least
// `wanted_height`.
QRect layout_rect(const FloatingSurface& surface, float wanted_height);

}  // namespace melvo::floating
