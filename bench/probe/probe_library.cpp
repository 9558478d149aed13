// Writes a generated library file for the start-up probe: the catalog
// benchmarks' 100,000-track library (or any size), with its music folder
// marked as indexed so the program starts on it as on a library it has
// scanned before instead of retrying the scan of a folder that is not there.
//   probe_library OUT.sqlite3 TRACKS
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "library_fixture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: probe_library OUT.sqlite3 TRACKS\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const int tracks = std::atoi(argv[2]);
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(out.string() + suffix, ec);
  {
    melvo::test::LibraryFixture fixture(out);
    melvo::test::generate_library(fixture, tracks);
    fixture.exec("UPDATE sources SET index_state = 'complete'");
    fixture.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  return 0;
}
