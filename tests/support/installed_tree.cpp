#include "support/installed_tree.h"

#include <algorithm>
#include <sstream>

namespace melvo::test {

namespace fs = std::filesystem;

ProcessResult install_build(const fs::path& prefix, const fs::path& destdir) {
  return run_process(
      QStringLiteral(MELVO_CMAKE_COMMAND),
      {QStringLiteral("--install"), QStringLiteral(MELVO_PROJECT_BUILD_DIR), QStringLiteral("--prefix"),
       QString::fromStdString(prefix.string())},
      {destdir.empty() ? QStringLiteral("DESTDIR") : QString::fromStdString("DESTDIR=" + destdir.string())},
      5 * 60 * 1000);
}

std::vector<std::string> files_below(const fs::path& root) {
  std::vector<std::string> out;
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file()) out.push_back(fs::relative(it->path(), root).string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string desktop_entry_value(const std::string& entry, const std::string& key) {
  std::istringstream lines(entry);
  bool main_group = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with('[')) {
      main_group = line == "[Desktop Entry]";
    } else if (main_group && line.starts_with(key + "=")) {
      return line.substr(key.size() + 1);
    }
  }
  return {};
}

}  // namespace melvo::test
