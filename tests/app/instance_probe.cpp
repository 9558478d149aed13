// Holds the single instance like melvo does and reports on standard output:
// "first" once it owns the instance, "show" for each drained show request,
// followed by a "proof" line for each launch proof that came with it.
// A second instance behaves exactly like melvo's (its line on stderr, exit 0).
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "app/single_instance.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_term(int) { g_stop = 1; }
}  // namespace

int main() {
  std::signal(SIGTERM, on_term);
  auto result = melvo::app::acquire_single_instance();
  if (std::holds_alternative<melvo::app::SecondInstance>(result)) return 0;
  if (auto* error = std::get_if<melvo::Status>(&result)) {
    std::fprintf(stderr, "failed: %s\n", error->message().c_str());
    return 1;
  }
  auto& guard = std::get<std::unique_ptr<melvo::app::InstanceGuard>>(result);
  std::puts("first");
  std::fflush(stdout);
  while (!g_stop) {
    // Same cadence as the UI timer: several requests in one interval are one.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const melvo::app::ShowRequests requests = guard->take_show_requests();
    if (requests.count > 0) {
      std::puts("show");
      for (const auto& proof : requests.proofs) {
        std::printf("proof startup=%s token=%s\n", proof.startup_id.c_str(), proof.activation_token.c_str());
      }
      std::fflush(stdout);
    }
  }
  guard->release();
  std::puts("released");
  return 0;
}
