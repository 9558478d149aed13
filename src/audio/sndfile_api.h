#pragma once

#include <sndfile.h>

namespace melvo::audio::sndfile {

// The libsndfile functions the decoders and the duration probe call. The
// library, with the FLAC, Vorbis, Opus and MP3 codecs it links, is loaded
// when the first FLAC, Ogg or WAV file is opened (about 0.6 MiB resident
// that a run playing only MP3 or nothing never maps).
struct Api {
  decltype(&::sf_open) open;
  decltype(&::sf_open_fd) open_fd;
  decltype(&::sf_open_virtual) open_virtual;
  decltype(&::sf_close) close;
  decltype(&::sf_seek) seek;
  decltype(&::sf_readf_short) readf_short;
  decltype(&::sf_readf_float) readf_float;
  decltype(&::sf_error) error;
};

// The functions, loaded on the first call from any thread; null when the
// library or one of them is missing, which fails every open.
const Api* api();

}  // namespace melvo::audio::sndfile
