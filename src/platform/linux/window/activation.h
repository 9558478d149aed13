#pragma once

#include <cstdint>
#include <string>

class QWindow;
struct wl_display;
struct wl_seat;
struct wl_surface;

// Bringing a window to the front on Wayland, where only the compositor may
// move the focus and wants a token from a recent user action to do so.
namespace melvo::window {

// Sends activate(token, surface) through xdg_activation_v1 over `display`,
// on an event queue of its own so the toolkit's queue is left alone. False
// when the compositor offers no xdg_activation_v1 or the connection fails;
// nothing is reported.
bool send_xdg_activation(wl_display* display, wl_surface* surface, const std::string& token);

// An activation token for the user's input event `serial` on `seat`, made
// over `display` (whose objects the seat and the surface are) on an event
// queue of its own, waiting for the compositor's answer. Empty when the
// compositor offers no xdg_activation_v1 or the connection fails.
std::string request_xdg_activation_token(wl_display* display, wl_seat* seat, std::uint32_t serial, wl_surface* surface);

// Activates `window` with a token the desktop handed over (the portal's
// activation token), once the event loop gets to it. Nothing happens off
// Wayland, without a surface, or when the window is gone by then. Layer
// surfaces are not activated: callers skip them. UI thread only.
void activate_wayland(QWindow& window, std::string token);

}  // namespace melvo::window

namespace melvo::events {

// Without a token the program can only ask the window back end for the
// user's attention (an urgency hint on X11, the compositor's own request on
// Wayland); nothing when the window already has the keyboard focus. Runs
// once the event loop gets to it. UI thread only.
void request_main_window_attention(QWindow& window);

}  // namespace melvo::events
