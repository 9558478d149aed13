#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace melvo {

// An environment variable that is set and not empty; an empty value counts
// as unset, as the desktop's own tools take it.
inline std::optional<std::string> non_empty_env(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return std::nullopt;
  return std::string(v);
}

}  // namespace melvo
