#pragma once

#include <optional>
#include <string>
#include <variant>

#include "app/update_handover.h"
#include "util/status.h"

namespace melvo::app {

// What the application function hands back to program entry once every
// window, worker and the single-instance lock are gone.
struct RunExit {};
struct RunStartupFailed {
  Status error;  // never logged: the error's text may hold paths
  // What failed, for standard error after kStartupFailedStart (paths
  // included, as the user needs them there); empty: the graphical session,
  // which kStartupFailedLine names.
  std::string what = {};
};
struct RunLaunchUpdate {
  PendingUpdateLaunch launch;
};
using RunOutcome = std::variant<RunExit, RunStartupFailed, RunLaunchUpdate>;

// Start-up, the event loop and shutdown, on the calling (UI) thread.
RunOutcome run(int argc, char** argv);

inline constexpr const char* kStartupFailedLine =
    "Melvo no pudo iniciarse. Revisa la sesión gráfica e inténtalo de nuevo.\n";
inline constexpr const char* kStartupFailedStart = "Melvo no pudo iniciarse: ";

// Whether run() left the toolkit's application object alive for the
// process's end (on Wayland, whose display can hang in its teardown): the
// process then ends without the static teardown.
bool toolkit_left_to_the_end();

// Acts on an outcome and gives the process exit status (0 or 1).
int finish(RunOutcome outcome);

// Program entry: run() then finish().
int main(int argc, char** argv);

}  // namespace melvo::app
