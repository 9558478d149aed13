#include "process_maps.h"

#include <fstream>
#include <sstream>

namespace melvo::bench {

std::vector<Mapping> mappings(pid_t pid) {
  std::vector<Mapping> all;
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first.empty()) continue;
    if (first.back() != ':') {
      Mapping m;
      const auto dash = first.find('-');
      m.start = std::stoull(first.substr(0, dash), nullptr, 16);
      m.end = std::stoull(first.substr(dash + 1), nullptr, 16);
      std::string perms, offset, dev, inode;
      words >> perms >> offset >> dev >> inode;
      m.offset = std::stoull(offset, nullptr, 16);
      std::getline(words, m.name);
      m.name.erase(0, m.name.find_first_not_of(' '));
      if (m.name.empty()) m.name = "[anon]";
      all.push_back(m);
    } else if (!all.empty()) {
      long long kb = 0;
      words >> kb;
      if (first == "Rss:") all.back().rss_kb = kb;
      if (first == "Anonymous:") all.back().anonymous_kb = kb;
      if (first == "Size:") all.back().size_kb = kb;
    }
  }
  return all;
}

}  // namespace melvo::bench
