#pragma once

#include "app/shell/context.h"

// Start-up steps whose subsystems do not exist yet. Each one is called at
// its place in the start-up order so that the order stays visible, and
// does nothing for now.
namespace melvo::app::not_yet {

// The first-use report thread. Does nothing yet.
void spawn_first_use_report();

}  // namespace melvo::app::not_yet
