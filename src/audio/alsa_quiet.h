#pragma once

namespace melvo::audio {

// alsa-lib prints its own diagnostics to standard error (missing cards,
// unknown PCMs). Those failures reach us as return codes anyway, so the
// chatter is switched off once per process.
void silence_alsa_errors();

}  // namespace melvo::audio
