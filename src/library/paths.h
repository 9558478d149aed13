#pragma once

#include <string_view>

namespace melvo::library {

// Two paths are the same when their components are: "/a//b" is "/a/b".
bool same_path(std::string_view a, std::string_view b);

}  // namespace melvo::library
