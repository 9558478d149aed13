#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWindow;

// Requests to the X11 window manager (EWMH client messages to the root
// window). Each runs on a short-lived thread with its own X connection (the
// start-up sequences share one worker) so the UI thread never waits on the
// X server; every failure is silent and the window keeps its state. On Wayland, or before the window has a native
// window, nothing is sent.
namespace melvo::window {

// Thread bodies: open DISPLAY, send one message about X window `id`, close.
void set_keep_above(std::uint32_t id);
void set_skip_taskbar(std::uint32_t id);
// `timestamp`: the X server time of the user action that asks for it, the
// proof window managers want before they move the focus.
void activate_x11(std::uint32_t id, std::uint32_t timestamp);

// Ends the launcher's start-up sequence `startup_id` (startup notification:
// "remove: ID=…" broadcast on the root window), then asks for X window `id`
// to be made active with the time the launcher put in the id ("…_TIME<n>"),
// when there is one. `startup_id` must need no quoting.
void end_startup_x11(std::uint32_t id, const std::string& startup_id);
// The same for several sequences over one connection, oldest first; the
// window is made active once, with the time of the latest id that carries
// one.
void end_startups_x11(std::uint32_t id, const std::vector<std::string>& startup_ids);

// Hands the sequences to the one worker that ends them (end_startups_x11)
// and returns at once. The worker runs only while sequences wait: those
// that come while it works join its next round, at most
// kStartupIdsPerRound of them (the latest; the window is the latest one
// given), so a flood of later starts holds one thread and one X connection
// at a time. Any thread.
inline constexpr std::size_t kStartupIdsPerRound = 16;
void end_startups_later(std::uint32_t id, std::vector<std::string> startup_ids);

// The X server time a start-up id carries after its last "_TIME"; none
// when it has none or it is not a 32-bit number.
std::optional<std::uint32_t> startup_id_time(std::string_view startup_id);

}  // namespace melvo::window

namespace melvo::surfaces {

// Keeps the window above others, and keeps it out of the taskbar and the
// pager. UI thread only.
void spawn_keep_above(const QWindow& window);
void spawn_skip_taskbar(const QWindow& window);
// Asks the window manager to make the window the active one.
void spawn_activate_x11(const QWindow& window, std::uint32_t timestamp);
// For later starts that handed over to this window: ends their start-up
// sequences and activates the window with the latest time, on the one
// worker of end_startups_later.
void spawn_end_startups(const QWindow& window, std::vector<std::string> startup_ids);

// A window that is not mapped yet carries its states itself: window
// managers read them when it is mapped and ignore requests about a window
// they do not manage yet, so the first showing needs this, right before
// show(). Adds skip-taskbar and skip-pager (and keep-above when asked) to
// the window's own _NET_WM_STATE on the toolkit's X connection, so the
// toolkit's map request comes after it; the toolkit keeps what it finds
// there. UI thread only; nothing off X11 or once the window is shown.
void mark_unmapped_window(const QWindow& window, bool keep_above);

// Asks the window manager to treat the window as a notification that never
// takes the focus: the notification window type alone, WM_HINTS with only
// the input flag and no input, and a user time of 0, on the toolkit's X
// connection (after the toolkit's own values when it has just mapped the
// window, which it sets again at every showing). False when that was not
// all sent: off X11, or before the window exists natively. UI thread only.
bool mark_notification_window(const QWindow& window);

}  // namespace melvo::surfaces
