#pragma once

#include <cstdint>

namespace melvo {

// Whether the current track plays again when it ends on its own. The player
// has no repeat-all; the window's label and the desktop's loop status are
// texts for this, converted where they are read and written.
enum class RepeatMode : std::uint8_t { Off, Track };

}  // namespace melvo
