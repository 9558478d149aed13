// Writes a generated library file for the start-up probe: the catalog
// benchmarks' 100,000-track library (or any size), with its music folder
// marked as indexed so the program starts on it as on a library it has
// scanned before instead of retrying the scan of a folder that is not there.
//   probe_library OUT.sqlite3 TRACKS
#include <cstdlib>
#include <iostream>

#include "library_fixture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: probe_library OUT.sqlite3 TRACKS\n";
    return 2;
  }
  melvo::test::write_scanned_library(argv[1], std::atoi(argv[2]));
  return 0;
}
