#pragma once

namespace melvo::platform {

// Whether a graphical session can be reached before the toolkit is created.
// Qt aborts the process when no platform plugin can start, which would skip
// our start-up failure report; probing first lets the shell fail cleanly.
// An explicit QT_QPA_PLATFORM other than xcb or wayland (offscreen, vnc…)
// is trusted as it is.
bool graphical_session_reachable();

// Qt 6.4's Wayland plugin drives the compositor's text-input protocol
// through the first seat's input device even when there is no seat, and
// crashes as soon as a text field is made on a compositor that offers the
// protocol without a seat (a headless weston). There the toolkit is told,
// before it starts, to use its compose input context instead: keys typed on
// a seat that comes later, dead keys included, still reach the fields. An
// input method the user chose (QT_IM_MODULE) is kept as it is.
void avoid_seatless_wayland_text_input();

}  // namespace melvo::platform
