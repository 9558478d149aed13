#include "audio/alsa_quiet.h"

#include <alsa/asoundlib.h>

namespace melvo::audio {
namespace {

void quiet_handler(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void silence_alsa_errors() { snd_lib_error_set_handler(quiet_handler); }

}  // namespace melvo::audio
