#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "audio/decoder.h"
#include "audio_test_util.h"

namespace melvo::audio {
namespace {

using test::AudioFixture;
using test::AudioFormat;

struct FormatCase {
  AudioFormat format;
  int rate;
  int channels;
  double tolerance;  // seconds of length a lossy codec may add
};

class DecoderFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DecoderFormats, DecodesLengthLevelAndSeeks) {
  const FormatCase c = GetParam();
  test::Tone tone(c.format, 2.0);
  tone.rate(c.rate).amp(0.5);
  if (c.channels == 1) tone.mono();
  const auto path = test::fixture("tone", tone);
  DecoderResult r = open_file_decoder(path, false);
  ASSERT_TRUE(r.decoder);
  Source& d = *r.decoder;
  EXPECT_EQ(d.rate(), static_cast<unsigned>(c.rate));
  EXPECT_EQ(d.channels(), static_cast<unsigned>(c.channels));
  ASSERT_TRUE(d.total_duration());
  EXPECT_NEAR(d.total_duration()->seconds(), 2.0, c.tolerance);

  const auto all = test::drain(d);
  EXPECT_NEAR(static_cast<double>(all.size()) / c.channels / c.rate, 2.0, c.tolerance);
  EXPECT_NEAR(test::peak_of(all), 0.5, 0.05);

  // After a seek to 1.5 s only half a second is left.
  ASSERT_TRUE(d.seek(Duration::from_millis(1500)));
  const auto rest = test::drain(d);
  EXPECT_NEAR(static_cast<double>(rest.size()) / c.channels / c.rate, 0.5, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, DecoderFormats,
                         ::testing::Values(FormatCase{AudioFormat::Wav, 44100, 2, 0.001},
                                           FormatCase{AudioFormat::Flac, 48000, 1, 0.001},
                                           FormatCase{AudioFormat::OggVorbis, 44100, 2, 0.01},
                                           FormatCase{AudioFormat::Mp3, 44100, 2, 0.01},
                                           FormatCase{AudioFormat::Mp3, 22050, 1, 0.01}));

TEST(Mp3Length, ExcludesEncoderDelayAndPadding) {
  // 1.5 s is 66,150 frames: not a whole number of 1,152-frame MP3 frames,
  // so the padding is real.
  const auto path = test::fixture("exact", test::Tone(AudioFormat::Mp3, 1.5));
  const Mp3Length len = mp3_exact_length(path);
  ASSERT_TRUE(len.length);
  EXPECT_FALSE(len.scanned);
  EXPECT_EQ(len.length->to_frames(44100), 66150u);
  // And playback yields exactly those frames.
  DecoderResult r = open_file_decoder(path, false);
  ASSERT_TRUE(r.decoder);
  EXPECT_EQ(test::drain(*r.decoder).size(), 66150u * 2);
}

TEST(Mp3Length, WithoutInfoTagCountsFrames) {
  // Strip the Info tag by re-encoding without it: lame's -t writes none.
  const auto wav = test::fixture("plain", test::Tone(AudioFormat::Wav, 1.0));
  const auto mp3 = (test::dirs().work / "noinfo.mp3").string();
  ASSERT_EQ(std::system(("lame --quiet -t -b 128 '" + wav + "' '" + mp3 + "'").c_str()), 0);
  const Mp3Length len = mp3_exact_length(mp3);
  EXPECT_TRUE(len.scanned);
  ASSERT_TRUE(len.length);
  // Whole frames, the encoder's delay and padding included.
  EXPECT_EQ(len.length->to_frames(44100) % 1152, 0u);
  EXPECT_GE(len.length->seconds(), 1.0);
}

TEST(Mp3Length, ExtensionRule) {
  const struct {
    const char* path;
    bool mp3;
  } cases[] = {
      {"/m/song.mp3", true},  {"/m/SONG.MP3", true},      {"/m/a.Mp3", true}, {"/m/song.mp3.bak", false},
      {"/m/song", false},     {"/m/dir.mp3/song", false}, {"/m/..", false},   {"/m/.mp3", true},
      {"/m/song.mp4", false}, {"/m/song.mp33", false},
  };
  for (const auto& c : cases) EXPECT_EQ(has_mp3_extension(c.path), c.mp3) << c.path;
}

TEST(DecoderBadInput, ReportsFileOrDecode) {
  const auto dir = test::dirs().work;
  test::write_file(dir / "empty.flac", "");
  std::string noise(20000, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
  test::write_file(dir / "noise.ogg", noise);
  test::write_file(dir / "text.mp3", std::string(5000, 'x'));
  std::filesystem::create_directories(dir / "folder.wav");

  const struct {
    std::string path;
    DecodeError error;
  } cases[] = {
      {(dir / "missing.wav").string(), DecodeError::File},  {(dir / "folder.wav").string(), DecodeError::File},
      {(dir / "empty.flac").string(), DecodeError::Decode}, {(dir / "noise.ogg").string(), DecodeError::Decode},
      {(dir / "text.mp3").string(), DecodeError::Decode},
  };
  for (const auto& c : cases) {
    DecoderResult r = open_file_decoder(c.path, false);
    EXPECT_FALSE(r.decoder) << c.path;
    EXPECT_EQ(r.error, c.error) << c.path;
  }
  EXPECT_FALSE(mp3_exact_length((dir / "text.mp3").string()).length);
}

TEST(DecoderBadInput, MislabelledFilesDecodeByContent) {
  const auto wav = test::fixture("really-wav.mp3", test::Tone(AudioFormat::Wav, 0.5));
  const auto mp3 = test::fixture("really-mp3.flac", test::Tone(AudioFormat::Mp3, 0.5));
  for (const auto& path : {wav, mp3}) {
    DecoderResult r = open_file_decoder(path, false);
    ASSERT_TRUE(r.decoder) << path;
    EXPECT_NEAR(test::drain(*r.decoder).size() / 2 / 44100.0, 0.5, 0.01) << path;
  }
}

TEST(DecoderBadInput, AnId3TagInFrontOfFlacIsSkipped) {
  const auto flac = test::fixture("tagged", test::Tone(AudioFormat::Flac, 0.5));
  // ID3v2.3 header (tag size 17, syncsafe) and one TIT2 frame of 7 bytes.
  std::string tag("ID3\x03\x00\x00\x00\x00\x00\x11TIT2\x00\x00\x00\x07\x00\x00\x00Title!", 27);
  test::write_file(flac, tag + test::read_file(flac));
  DecoderResult r = open_file_decoder(flac, false);
  ASSERT_TRUE(r.decoder);
  EXPECT_NEAR(test::drain(*r.decoder).size() / 2 / 44100.0, 0.5, 0.001);
}

TEST(DecoderBadInput, TruncatedFilesPlayWhatIsThere) {
  for (auto format : {AudioFormat::Wav, AudioFormat::Flac, AudioFormat::OggVorbis, AudioFormat::Mp3}) {
    const auto path = test::fixture("cut", test::Tone(format, 2.0));
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    DecoderResult r = open_file_decoder(path, false);
    if (!r.decoder) {
      EXPECT_EQ(r.error, DecodeError::Decode) << path;
      continue;
    }
    const auto all = test::drain(*r.decoder);
    EXPECT_LT(all.size(), 2u * 44100 * 2) << path;
    for (float x : all) ASSERT_TRUE(std::isfinite(x) && std::abs(x) <= 1.01f) << path;
  }
}

TEST(MemoryDecoder, DecodesTheEmbeddedMp3Bytes) {
  const auto path = test::fixture("mem", test::Tone(AudioFormat::Mp3, 1.0));
  const std::string bytes = test::read_file(path);
  auto d = open_memory_decoder({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
  ASSERT_TRUE(d);
  EXPECT_EQ(test::drain(*d).size(), 44100u * 2);
  EXPECT_FALSE(open_memory_decoder({reinterpret_cast<const unsigned char*>("RIFFjunk"), 8}));
}

}  // namespace
}  // namespace melvo::audio
