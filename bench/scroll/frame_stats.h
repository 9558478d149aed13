#pragma once

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

// What the scrolling benchmarks report besides frame times: the process's
// resident memory and quantiles of the sorted frame times.
namespace melvo::bench {

inline double resident_mb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
    std::getline(status, key);
  }
  return 0;
}

inline double quantile(const std::vector<double>& sorted, double q) {
  return sorted.empty() ? 0.0 : sorted[std::size_t(q * double(sorted.size() - 1))];
}

}  // namespace melvo::bench
