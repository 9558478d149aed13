#pragma once

#include <string>
#include <string_view>

namespace melvo::platform {

// Names the calling thread. The kernel keeps at most 15 bytes of a thread
// name, so the full name is cut there (at a UTF-8 boundary); logs and tests
// keep using the full name.
void set_thread_name(std::string_view full_name);

// The name the kernel holds for the calling thread.
std::string current_thread_name();

// The name as the kernel stores it: at most 15 bytes, never a split character.
std::string kernel_thread_name(std::string_view full_name);

}  // namespace melvo::platform
