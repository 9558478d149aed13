#include <cstdio>

#include "app/event_log.h"
#include "app/run.h"

namespace melvo::app {

int finish(RunOutcome outcome) {
  if (std::holds_alternative<RunExit>(outcome)) return 0;
  if (std::holds_alternative<RunStartupFailed>(outcome)) {
    (void)log_error_code(ErrorCode::startup_failed);
    std::fputs(kStartupFailedLine, stderr);
    std::fflush(stderr);
    return 1;
  }
  auto& launch = std::get<RunLaunchUpdate>(outcome).launch;
  if (!launch_update(launch)) {
    (void)log_error_code(ErrorCode::update_launch_failed);
    return 1;
  }
  return 0;
}

int main(int argc, char** argv) { return finish(run(argc, argv)); }

}  // namespace melvo::app
