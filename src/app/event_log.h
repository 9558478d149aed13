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

// What made a logged failure happen, where the caller knows it: written on
// the line after the code, as one of these fixed words (never a message).
enum class ErrorCause : std::uint8_t {
  unknown,         // no word: the line is the code alone
  library_busy,    // another connection, of ours or another program's, held the library past the wait
  no_library,      // there was no library connection to write with
  database_error,  // SQLite refused the change for another reason
};

inline constexpr std::array<std::string_view, 4> kErrorCauseNames = {"", "library_busy", "no_library",
                                                                     "database_error"};

// A log larger than this is emptied before the next line is appended.
inline constexpr std::uint64_t kErrorLogLimit = 1'000'000;

// One log line: whole Unix seconds (0 before 1970), a space, the code,
// and when the cause is known a space and its word.
std::string error_log_line(ErrorCode code, std::time_t now, ErrorCause cause = ErrorCause::unknown);

// Appends one line to "errors.log" in the configuration directory. Only the
// code and the cause's word are ever written: no message, path or detail.
// Callers ignore failures; the returned text only says what went wrong.
Status log_error_code(ErrorCode code, ErrorCause cause = ErrorCause::unknown);

}  // namespace melvo::app
