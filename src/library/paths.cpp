#include "library/paths.h"

namespace melvo::library {
namespace {

// Skips separators, then returns the next component and advances past it.
std::string_view next_component(std::string_view& rest) {
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  const auto slash = rest.find('/');
  const std::string_view part = rest.substr(0, slash);
  rest.remove_prefix(part.size());
  return part;
}

}  // namespace

bool same_path(std::string_view a, std::string_view b) {
  if (a.starts_with('/') != b.starts_with('/')) return false;
  while (true) {
    const std::string_view pa = next_component(a);
    const std::string_view pb = next_component(b);
    if (pa != pb) return false;
    if (pa.empty()) return true;
  }
}

}  // namespace melvo::library
