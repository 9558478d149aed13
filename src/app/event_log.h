#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "util/status.h"

namespace melvo::app {

// The event codes of "errors.log", in their fixed index order.
enum class ErrorCode : std::uint8_t {
  startup_failed,
  update_launch_failed,
  floating_surface_failed,
  preferences_read_failed,
  playback_state_read_failed,
  playback_state_save_failed,
  preferences_save_failed,
  library_read_failed,
  library_write_failed,
  library_scan_failed,
  audio_buffer_underrun,
  audio_output_failed,
  audio_file_failed,
  audio_decode_failed,
  audio_engine_failed,
};

inline constexpr std::array<std::string_view, 15> kErrorCodeNames = {
    "startup_failed",          "update_launch_failed",       "floating_surface_failed",
    "preferences_read_failed", "playback_state_read_failed", "playback_state_save_failed",
    "preferences_save_failed", "library_read_failed",        "library_write_failed",
    "library_scan_failed",     "audio_buffer_underrun",      "audio_output_failed",
    "audio_file_failed",       "audio_decode_failed",        "audio_engine_failed",
};

constexpr std::string_view error_code_name(ErrorCode code) { return kErrorCodeNames[static_cast<std::size_t>(code)]; }

// A log larger than this is emptied before the next line is appended.
inline constexpr std::uint64_t kErrorLogLimit = 1'000'000;

// One log line: whole Unix seconds (0 before 1970), a space, the code.
std::string error_log_line(ErrorCode code, std::time_t now);

// Appends one line to "errors.log" in the configuration directory. Only the
// code is ever written: no message, path or detail. Callers ignore failures;
// the returned text only says what went wrong.
Status log_error_code(ErrorCode code);

}  // namespace melvo::app
