#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/event_log.h"
#include "app/run.h"

namespace melvo::app {

int finish(RunOutcome outcome) {
  if (std::holds_alternative<RunExit>(outcome)) return 0;
  if (const auto* failed = std::get_if<RunStartupFailed>(&outcome)) {
    (void)log_error_code(ErrorCode::startup_failed);
    const std::string line = failed->what.empty() ? kStartupFailedLine : kStartupFailedStart + failed->what + "\n";
    std::fputs(line.c_str(), stderr);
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

int main(int argc, char** argv) {
  const int status = finish(run(argc, argv));
  if (toolkit_left_to_the_end()) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}

}  // namespace melvo::app
