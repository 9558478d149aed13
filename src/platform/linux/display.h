#pragma once

namespace melvo::platform {

// Whether a graphical session can be reached before the toolkit is created.
// Qt aborts the process when no platform plugin can start, which would skip
// our start-up failure report; probing first lets the shell fail cleanly.
// An explicit QT_QPA_PLATFORM other than xcb or wayland (offscreen, vnc…)
// is trusted as it is.
bool graphical_session_reachable();

}  // namespace melvo::platform
