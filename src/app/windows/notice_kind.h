#pragma once

#include <cstdint>

namespace melvo::wiring {

// Which playback notice is shown. The notice handlers choose it and the
// notice window shows it; it lives beside the window, which needs nothing
// else of the handlers.
enum class NoticeKind : std::uint8_t { now_playing = 0, playback_toggle = 1, test = 2 };

}  // namespace melvo::wiring
