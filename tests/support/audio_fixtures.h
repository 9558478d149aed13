#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <QByteArray>
#include <QColor>

namespace melvo::test {

enum class AudioFormat { Wav, Flac, OggVorbis, Mp3 };

// Every member has an initializer, so designated initializers may skip any
// of them without a missing-initializer warning.
struct FixtureTags {
  std::string title{};
  std::string artist{};
  std::string album{};
  std::string album_artist{};
  std::string genre{};
  std::string track{};  // as stored: "3" or "3/12"
  int year = 0;         // 0: no year
};

struct AudioFixture {
  AudioFormat format = AudioFormat::Wav;
  double seconds = 1.0;           // length of the tone
  double leading_silence = 0.0;   // seconds of digital silence before it
  double trailing_silence = 0.0;  // and after it
  int sample_rate = 44100;
  int channels = 2;
  double frequency = 440.0;
  double amplitude = 0.5;  // 0..1 of full scale
  FixtureTags tags;
  // An embedded front cover: a picture of this colour and size, stored as
  // PNG (or JPEG when cover_jpeg is set). No cover when unset.
  std::optional<QColor> cover;
  int cover_size = 64;
  bool cover_jpeg = false;
};

// The file extension for a format: "wav", "flac", "ogg", "mp3".
const char* extension(AudioFormat format);

// Writes a real audio file made at test time: a sine tone with the given
// silences, encoded in the format, then tagged (ID3v2 for MP3, Vorbis
// comments for FLAC and Ogg, RIFF INFO plus an ID3v2 chunk for WAV).
// Returns the path; fails the current test (and returns an empty path) when
// anything cannot be written.
std::filesystem::path write_audio_fixture(const std::filesystem::path& path, const AudioFixture& fixture);

// Overwrites the audio of a FLAC or MP3 fixture, keeping its headers and
// tags: everything after the FLAC metadata blocks, or after the MP3's ID3v2
// tag, becomes noise from `seed` (zeros when seed is 0). The file still
// opens on its headers but holds nothing playable. With `whole_frames`, a
// FLAC's first frames stay as they are and the noise begins at the next
// frame's sync code: the file starts to play and then cannot be decoded.
// Returns where the noise begins; fails the current test when the file is
// neither, or holds no frame after the whole ones.
std::size_t overwrite_audio(const std::filesystem::path& path, std::uint32_t seed, int whole_frames = 0);

// A file damaged as a copy or a download gone wrong can leave it: cut at
// `from` (a fraction of its bytes), or every byte after that replaced by
// zeros or by noise. Fails the current test when the file cannot be read.
enum class TailDamage { cut, zeros, noise };
void damage_tail(const std::filesystem::path& path, TailDamage damage, double from);

// Takes the Info (or Xing) frame out of an MP3 fixture's start, leaving
// the file as encoders that write none make it: its length is not
// declared anywhere. Fails the current test when the file has none.
void drop_mp3_info_frame(const std::filesystem::path& path);

// A tag another program appends to a whole file, of `bytes` bytes: an
// APEv2 tag with its footer alone (its header is optional, and most
// writers leave it out), or an ID3v2.3 tag (a version with no footer, so
// only its header at the start tells where it begins). Each holds one
// binary item, a picture of noise, as compressed pictures are: some of its
// bytes look like frame headers to a decoder that reads on into the tag.
// `stray_ape_footer` is an APEv2 footer alone that claims `bytes` before
// it are its tag, as a crafted or broken file has it.
enum class AppendedTag { ape, id3v2, stray_ape_footer };
void append_tag(const std::filesystem::path& path, AppendedTag tag, std::size_t bytes);

// Puts an ID3v2.3 tag of `bytes` bytes in front of a file, as some taggers
// do to any file.
void prepend_id3v2_tag(const std::filesystem::path& path, std::size_t bytes);

// Sets the checksum of the Ogg page at `offset` in `bytes` for its header
// and body as they now stand.
void set_ogg_checksum(std::string& bytes, std::size_t offset);

// Takes the end-of-stream flag off an Ogg file's last page (its checksum
// made right again), as a stream recorder that was stopped leaves a file.
// Fails the current test when the file holds no Ogg page.
void clear_ogg_end_of_stream(const std::filesystem::path& path);

// Ends a WAV file with its data chunk (dropping the chunks after it) and
// makes that chunk declare `extra` bytes more than the file holds, as
// writers that round the size leave it. Fails the current test when the
// file has no data chunk.
void overstate_wav_data(const std::filesystem::path& path, std::uint32_t extra);

// An image of one colour, encoded as "PNG" or "JPEG".
QByteArray make_picture(const QColor& color, int size, const char* format = "PNG");

}  // namespace melvo::test
