#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "audio/duration.h"
#include "audio/source.h"

namespace melvo::audio {

enum class DecodeError { File, Decode };

struct DecoderResult {
  std::unique_ptr<Source> decoder;  // set on success
  DecodeError error = DecodeError::Decode;
};

// Opens a decoder for a file. The format is judged by the file's content,
// not its name: MP3 goes to libmpg123, FLAC, Ogg Vorbis and WAV to
// libsndfile. gapless_off turns off libmpg123's encoder delay and padding
// removal (for MP3 files whose length had to be counted frame by frame).
// An MP3 is read only up to the tags appended to it, here and for its
// length, so none of a tag's bytes is taken for frames.
// File: the file cannot be opened or is not a regular file; Decode: no
// decoder understands it.
DecoderResult open_file_decoder(const std::string& path, bool gapless_off);

// A decoder over bytes in memory (the start-up sound); the bytes must
// outlive the decoder.
std::unique_ptr<Source> open_memory_decoder(std::span<const unsigned char> bytes);

struct Mp3Length {
  std::optional<Duration> length;  // none when unknown
  bool scanned = false;            // every frame had to be counted
};

// The exact playing length of an MP3 file: from its Info tag's frame
// count less the encoder delay and padding when the tag has them, else by
// counting every frame (scanned). A file that cannot be read as MP3 gives
// no length.
Mp3Length mp3_exact_length(const std::string& path);

// True when the last path component ends in ".mp3" in any case.
bool has_mp3_extension(const std::string& path);

}  // namespace melvo::audio
