// Stands in for a downloaded AppImage: when started, it leaves a line in
// the file MELVO_HANDOVER_MARKER names, so a test can tell the hand-over ran
// the package it was given.
#include <cstdlib>
#include <fstream>

int main() {
  const char* marker = std::getenv("MELVO_HANDOVER_MARKER");
  if (marker == nullptr) return 1;
  std::ofstream(marker) << "started\n";
  return 0;
}
