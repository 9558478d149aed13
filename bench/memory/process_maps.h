#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace melvo::bench {

// One mapping of a process, as /proc/PID/smaps lists it.
struct Mapping {
  unsigned long long start = 0, end = 0;
  unsigned long long offset = 0;  // where in its file the mapping begins
  std::string name;               // the file's path, "[heap]" and so on, "[anon]" without one
  long long rss_kb = 0;
  long long anonymous_kb = 0;  // written pages: heap, stacks, relocated data
  long long size_kb = 0;
};

std::vector<Mapping> mappings(pid_t pid);

}  // namespace melvo::bench
