#pragma once

#include <string>

namespace melvo::audio {

// Whether a file is an Ogg Vorbis stream whose three Vorbis headers
// (identification, comments, set-up) are missing, cut short or invalid.
// Such a stream is refused before it reaches libsndfile: its failed open
// leaves libvorbis's decoder set-up behind (about 6 KB per file, every
// scan and every play). False for anything else, including Ogg streams of
// other codecs and streams whose headers run past what is worth reading;
// those go to the library as before.
bool ogg_vorbis_broken(int fd);
bool ogg_vorbis_broken(const std::string& path);

}  // namespace melvo::audio
