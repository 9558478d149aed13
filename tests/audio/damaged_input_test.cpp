// Files that open on their headers but hold no playable sound, and Ogg
// streams whose Vorbis headers are broken: each is refused at the open, the
// Ogg ones before libsndfile (whose failed open leaks) ever sees them.
#include <malloc.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "audio/decoder.h"
#include "audio/ogg_check.h"
#include "audio_test_util.h"

namespace melvo::audio {
namespace {

using test::AudioFormat;
using test::Tone;

std::string noise(std::size_t n, std::uint32_t seed) {
  std::string out(n, '\0');
  for (char& c : out) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return out;
}

TEST(DamagedAudio, HeadersWithoutPlayableFramesFailTheOpen) {
  const struct {
    const char* name;
    AudioFormat format;
    std::uint32_t seed;  // 0: zeros
  } cases[] = {
      {"flac-noise", AudioFormat::Flac, 7},
      {"flac-zeros", AudioFormat::Flac, 0},
      {"mp3-noise", AudioFormat::Mp3, 11},
  };
  for (const auto& c : cases) {
    Tone tone(c.format, 2.0);
    tone.tags.title = "Roto";
    const auto path = test::fixture(c.name, tone);
    EXPECT_GT(test::overwrite_audio(path, c.seed), 0u) << c.name;
    DecoderResult r = open_file_decoder(path, false);
    EXPECT_FALSE(r.decoder) << c.name;
    EXPECT_EQ(r.error, DecodeError::Decode) << c.name;
  }
  // The frames read to judge a file are not lost to playback.
  for (const auto format : {AudioFormat::Flac, AudioFormat::Mp3}) {
    const auto path = test::fixture("good", Tone(format, 2.0));
    DecoderResult r = open_file_decoder(path, false);
    ASSERT_TRUE(r.decoder) << path;
    EXPECT_NEAR(test::drain(*r.decoder).size() / 2 / 44100.0, 2.0, 0.06) << path;
  }
}

// A file that plays and then cannot be decoded on ends its stream as
// failed, so it is told apart from a song that was over: the decoder
// stops short of the length the file declares, where it lost its frames.
// Whole files and a tag after the last frame end as songs do.
TEST(DamagedAudio, FramesThatCannotBeDecodedAfterTheFirstEndTheStreamAsFailed) {
  enum class Damage { none, later_frames_noise, later_frames_zeros, cut_in_half, tag_after_the_last_frame };
  const struct {
    const char* name;
    AudioFormat format;
    Damage damage;
    bool failed;
  } cases[] = {
      {"whole flac", AudioFormat::Flac, Damage::none, false},
      {"whole wav", AudioFormat::Wav, Damage::none, false},
      {"whole ogg", AudioFormat::OggVorbis, Damage::none, false},
      {"flac, later frames noise", AudioFormat::Flac, Damage::later_frames_noise, true},
      {"flac, later frames zeros", AudioFormat::Flac, Damage::later_frames_zeros, true},
      {"flac cut in half", AudioFormat::Flac, Damage::cut_in_half, true},
      {"flac with a tag after its last frame", AudioFormat::Flac, Damage::tag_after_the_last_frame, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first frame (4,096 frames here) is digital silence.
    const auto path = test::fixture(c.name, Tone(c.format, 1.5).lead(0.5));
    const std::size_t declared = 2 * 44100;
    switch (c.damage) {
      case Damage::none:
        break;
      case Damage::later_frames_noise:
        ASSERT_GT(test::overwrite_audio(path, 13, 1), 0u);
        break;
      case Damage::later_frames_zeros:
        ASSERT_GT(test::overwrite_audio(path, 0, 1), 0u);
        break;
      case Damage::cut_in_half:
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
        break;
      case Damage::tag_after_the_last_frame:
        test::write_file(path, test::read_file(path) + "TAG" + std::string(125, 'x'));
        break;
    }
    DecoderResult r = open_file_decoder(path, false);
    ASSERT_TRUE(r.decoder);
    const std::vector<float> all = test::drain(*r.decoder);
    EXPECT_EQ(r.decoder->failed(), c.failed);
    const std::size_t frames = all.size() / 2;
    if (c.damage == Damage::later_frames_noise || c.damage == Damage::later_frames_zeros) {
      // Only the whole first frame, silent, was decoded.
      EXPECT_EQ(frames, 4096u);
      EXPECT_EQ(test::peak_of(all), 0.0f);
    } else if (c.damage == Damage::cut_in_half) {
      EXPECT_LT(frames, declared);
    } else {
      EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(declared), 0.01 * 44100);
    }
  }
}

// A stream that stops before the length its file declares (a WAV's data
// size, an MP3's Info frame count, an Ogg stream's last page) or that
// turns into bytes where frames belong is a damaged file: the decoder ends
// it as failed, when it opens at all. Whole files, as real ones come (no
// Info frame, tags appended, chunks after the data, an odd data size, a
// data size a frame past the file, chained streams, a last page without
// the end-of-stream flag), end as songs, with all of their length and
// none of a tag's bytes played. A damaged file's length is still the one
// it declares.
TEST(DamagedAudio, AStreamThatStopsShortOfWhatItsFileDeclaresEndsAsFailed) {
  const std::string id3v1_tag = "TAG" + std::string(125, 'x');
  const auto append = [](const std::string& path, const std::string& bytes) {
    test::write_file(path, test::read_file(path) + bytes);
  };
  // An 8-bit mono WAV of an odd number of frames, with or without the pad
  // byte that evens its data chunk.
  const auto odd_wav = [](const std::string& path, bool padded) {
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    std::vector<float> tone(8001);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = (i / 10) % 2 == 0 ? 0.5f : -0.5f;
    sf_writef_float(file, tone.data(), static_cast<sf_count_t>(tone.size()));
    sf_close(file);
    std::string bytes = test::read_file(path);
    const std::size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    bytes.resize(data + 8 + 8001 + (padded ? 1 : 0), '\0');
    test::write_file(path, bytes);
  };

  using test::AppendedTag;
  using test::TailDamage;
  enum class Made {
    fixture,
    no_info_frame,
    no_info_frame_tagged,
    id3v1,
    ape_and_id3v1,
    chained,
    odd_data,
    odd_data_unpadded,
    without_end_of_stream,
    data_byte_over,
    data_frame_over,
    two_id3v2,
    half_ape_footer,
    id3v2_in_front
  };
  const struct {
    const char* name;
    AudioFormat format;
    Made made;
    std::optional<TailDamage> damage;
    double from;
    bool failed;
    std::optional<AppendedTag> tag{};
    std::size_t tag_kib = 0;
  } cases[] = {
      {"whole wav", AudioFormat::Wav, Made::fixture, {}, 0, false},
      {"whole flac", AudioFormat::Flac, Made::fixture, {}, 0, false},
      {"whole ogg", AudioFormat::OggVorbis, Made::fixture, {}, 0, false},
      {"whole mp3", AudioFormat::Mp3, Made::fixture, {}, 0, false},
      {"mp3 without an Info frame", AudioFormat::Mp3, Made::no_info_frame, {}, 0, false},
      {"mp3 with an ID3v1 tag", AudioFormat::Mp3, Made::id3v1, {}, 0, false},
      {"mp3 with APE and ID3v1 tags", AudioFormat::Mp3, Made::ape_and_id3v1, {}, 0, false},
      {"mp3 without an Info frame, with APE and ID3v1 tags",
       AudioFormat::Mp3,
       Made::no_info_frame_tagged,
       {},
       0,
       false},
      {"ogg of two chained streams", AudioFormat::OggVorbis, Made::chained, {}, 0, false},
      {"ogg with an ID3v1 tag after its last page", AudioFormat::OggVorbis, Made::id3v1, {}, 0, false},
      {"wav of an odd data size", AudioFormat::Wav, Made::odd_data, {}, 0, false},
      {"wav of an odd data size, its pad byte missing", AudioFormat::Wav, Made::odd_data_unpadded, {}, 0, false},
      {"wav whose data size is a byte past the file", AudioFormat::Wav, Made::data_byte_over, {}, 0, false},
      {"wav whose data size is a frame past the file", AudioFormat::Wav, Made::data_frame_over, {}, 0, false},
      {"ogg whose last page lacks the end-of-stream flag",
       AudioFormat::OggVorbis,
       Made::without_end_of_stream,
       {},
       0,
       false},
      {"ogg with a 200 KB APE tag", AudioFormat::OggVorbis, Made::fixture, {}, 0, false, AppendedTag::ape, 200},
      {"mp3 with a 60 KB APE tag", AudioFormat::Mp3, Made::fixture, {}, 0, false, AppendedTag::ape, 60},
      {"mp3 without an Info frame, with a 60 KB APE tag",
       AudioFormat::Mp3,
       Made::no_info_frame,
       {},
       0,
       false,
       AppendedTag::ape,
       60},
      {"mp3 without an Info frame, with a 60 KB ID3v2 tag appended",
       AudioFormat::Mp3,
       Made::no_info_frame,
       {},
       0,
       false,
       AppendedTag::id3v2,
       60},
      {"mp3 without an Info frame, with two 60 KB ID3v2 tags appended",
       AudioFormat::Mp3,
       Made::two_id3v2,
       {},
       0,
       false},
      {"ogg with a 200 KB ID3v2 tag appended",
       AudioFormat::OggVorbis,
       Made::fixture,
       {},
       0,
       false,
       AppendedTag::id3v2,
       200},
      {"ogg with an ID3v2 tag in front", AudioFormat::OggVorbis, Made::id3v2_in_front, {}, 0, false},
      {"ogg with ID3v2 tags in front and behind",
       AudioFormat::OggVorbis,
       Made::id3v2_in_front,
       {},
       0,
       false,
       AppendedTag::id3v2,
       200},
      // A footer no tag stands behind is no tag: what it claims is sound.
      {"mp3 without an Info frame, an APE footer claiming half of it",
       AudioFormat::Mp3,
       Made::half_ape_footer,
       {},
       0,
       false},
      {"wav cut at 30 %", AudioFormat::Wav, Made::fixture, TailDamage::cut, 0.3, true},
      {"flac cut at 30 %", AudioFormat::Flac, Made::fixture, TailDamage::cut, 0.3, true},
      {"ogg cut at 30 %", AudioFormat::OggVorbis, Made::fixture, TailDamage::cut, 0.3, true},
      {"mp3 cut at 30 %", AudioFormat::Mp3, Made::fixture, TailDamage::cut, 0.3, true},
      {"flac, zeros after 30 %", AudioFormat::Flac, Made::fixture, TailDamage::zeros, 0.3, true},
      {"ogg, zeros after 30 %", AudioFormat::OggVorbis, Made::fixture, TailDamage::zeros, 0.3, true},
      {"mp3, zeros after 30 %", AudioFormat::Mp3, Made::fixture, TailDamage::zeros, 0.3, true},
      {"mp3 without an Info frame, zeros after 30 %", AudioFormat::Mp3, Made::no_info_frame, TailDamage::zeros, 0.3,
       true},
      {"flac, noise after 1 s", AudioFormat::Flac, Made::fixture, TailDamage::noise, 0.1, true},
      {"ogg, noise after 1 s", AudioFormat::OggVorbis, Made::fixture, TailDamage::noise, 0.1, true},
      {"mp3, noise after 1 s", AudioFormat::Mp3, Made::fixture, TailDamage::noise, 0.1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (test::dirs().work / (std::string(c.name) + "." + test::extension(c.format))).string();
    std::size_t frames = 10 * 44100;
    if (c.made == Made::odd_data || c.made == Made::odd_data_unpadded) {
      odd_wav(path, c.made == Made::odd_data);
      frames = 8001;
    } else {
      test::write_audio_fixture(path, Tone(c.format, 10.0));
    }
    if (c.made == Made::no_info_frame || c.made == Made::no_info_frame_tagged || c.made == Made::two_id3v2 ||
        c.made == Made::half_ape_footer) {
      test::drop_mp3_info_frame(path);
    }
    if (c.made == Made::two_id3v2) {
      test::append_tag(path, AppendedTag::id3v2, 60 * 1000);
      test::append_tag(path, AppendedTag::id3v2, 60 * 1000);
    }
    if (c.made == Made::half_ape_footer) {
      test::append_tag(path, AppendedTag::stray_ape_footer, test::read_file(path).size() / 2);
    }
    if (c.made == Made::id3v2_in_front) test::prepend_id3v2_tag(path, 4000);
    if (c.made == Made::id3v1) append(path, id3v1_tag);
    if (c.made == Made::ape_and_id3v1 || c.made == Made::no_info_frame_tagged) {
      test::append_tag(path, AppendedTag::ape, 20 * 1024);
      append(path, id3v1_tag);
    }
    if (c.made == Made::without_end_of_stream) test::clear_ogg_end_of_stream(path);
    if (c.made == Made::data_byte_over) test::overstate_wav_data(path, 1);
    if (c.made == Made::data_frame_over) test::overstate_wav_data(path, 4);
    if (c.tag) test::append_tag(path, *c.tag, c.tag_kib * 1000);
    if (c.made == Made::chained) {
      append(path, test::read_file(test::fixture("second", Tone(AudioFormat::OggVorbis, 1.0))));
    }
    if (c.damage) test::damage_tail(path, *c.damage, c.from);
    if (HasFatalFailure()) return;

    // Opened as the engine opens it.
    const bool scanned = c.format == AudioFormat::Mp3 && mp3_exact_length(path).scanned;
    DecoderResult r = open_file_decoder(path, scanned);
    if (!r.decoder) {
      // Damage the open already finds is told at the start.
      EXPECT_TRUE(c.failed);
      EXPECT_EQ(r.error, DecodeError::Decode);
      continue;
    }
    // The length is the one the file declares, wherever its frames end.
    if (const auto length = r.decoder->total_duration();
        length && (c.made == Made::fixture || c.made == Made::id3v2_in_front)) {
      EXPECT_NEAR(length->seconds(), 10.0, 0.01);
    }
    const std::size_t played = test::drain(*r.decoder).size() / r.decoder->channels();
    EXPECT_EQ(r.decoder->failed(), c.failed);
    if (c.failed) {
      EXPECT_LT(played, frames * 9 / 10);
    } else if (c.made != Made::chained) {
      // An MP3 without its Info frame keeps its encoder delay and padding.
      EXPECT_NEAR(static_cast<double>(played), static_cast<double>(frames), 3000.0);
      if (c.format == AudioFormat::Mp3) {
        const auto length = mp3_exact_length(path).length;
        ASSERT_TRUE(length);
        EXPECT_NEAR(length->seconds() * 44100, static_cast<double>(frames), 3000.0);
      }
    }
  }
}

// Without an Info frame an MP3 declares no length, so what follows its
// last frame decides: a few KiB of zeros (a writer's padding) leave it
// whole, more than that are frames lost.
TEST(DamagedAudio, AnMp3WithoutAnInfoFrameIsDamagedOnceZerosAfterItsLastFramePassAFewKiB) {
  const std::string whole = test::fixture("whole", Tone(AudioFormat::Mp3, 2.0));
  test::drop_mp3_info_frame(whole);
  const struct {
    std::size_t kib;
    bool failed;
  } cases[] = {{2, false}, {4, false}, {6, false}, {9, true}, {16, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kib) + " KiB of zeros");
    const std::string path = (test::dirs().work / "zeros.mp3").string();
    test::write_file(path, test::read_file(whole) + std::string(c.kib * 1024, '\0'));
    ASSERT_TRUE(mp3_exact_length(path).scanned);
    DecoderResult r = open_file_decoder(path, true);
    ASSERT_TRUE(r.decoder);
    const std::size_t played = test::drain(*r.decoder).size() / 2;
    EXPECT_EQ(r.decoder->failed(), c.failed);
    EXPECT_NEAR(static_cast<double>(played), 2.0 * 44100, 3000.0);
  }
}

// ---- Ogg Vorbis headers ------------------------------------------------------

struct OggPage {
  std::size_t offset = 0;
  std::size_t header = 0;  // header length, segment table included
  std::size_t body = 0;
  std::size_t end() const { return offset + header + body; }
};

std::vector<OggPage> ogg_pages(const std::string& d) {
  std::vector<OggPage> pages;
  std::size_t at = 0;
  while (at + 27 <= d.size() && d.compare(at, 4, "OggS") == 0) {
    OggPage p{at, 27u + static_cast<unsigned char>(d[at + 26]), 0};
    for (std::size_t i = 0; i < static_cast<unsigned char>(d[at + 26]); ++i)
      p.body += static_cast<unsigned char>(d[at + 27 + i]);
    pages.push_back(p);
    at = p.end();
  }
  return pages;
}

// The file with one byte of the packet that begins with `magic` changed.
std::string with_packet_byte(const std::string& d, const std::string& magic, std::size_t index, char value) {
  std::string out = d;
  const std::size_t at = out.find(magic);
  EXPECT_NE(at, std::string::npos) << magic.substr(1);
  if (at == std::string::npos) return out;
  out[at + index] = value;
  for (const OggPage& p : ogg_pages(out)) {
    if (at >= p.offset && at < p.end()) test::set_ogg_checksum(out, p.offset);
  }
  return out;
}

struct OggCase {
  std::string name;
  std::string bytes;
  bool broken;  // refused before libsndfile
};

std::vector<OggCase> ogg_cases() {
  Tone tone(AudioFormat::OggVorbis, 1.0);
  tone.tags.title = "Ogg";
  tone.tags.artist = "Alguien";
  const std::string ogg = test::read_file(test::fixture("intact", tone));
  const auto pages = ogg_pages(ogg);
  EXPECT_GE(pages.size(), 3u);
  if (pages.size() < 3) return {};
  const std::string id_page = ogg.substr(0, pages[0].end());
  const std::string id("\x01vorbis", 7);
  const std::string comments("\x03vorbis", 7);
  const std::string setup("\x05vorbis", 7);
  return {
      {"cut inside the identification page", ogg.substr(0, 40), true},
      {"identification page alone", id_page, true},
      {"noise after the identification page", id_page + noise(4000, 5), true},
      {"cut inside the set-up header", ogg.substr(0, pages[1].offset + pages[1].header + pages[1].body / 2), true},
      {"no channels", with_packet_byte(ogg, id, 11, '\0'), true},
      {"comment header damaged", with_packet_byte(ogg, comments, 3, 'X'), true},
      {"set-up header damaged", with_packet_byte(ogg, setup, 3, 'X'), true},
      // Left to the library: a whole stream, another codec, not Ogg at all.
      {"intact", ogg, false},
      {"not Vorbis", with_packet_byte(ogg, id, 3, 'X'), false},
      {"not Ogg", "RIFF" + noise(2000, 9), false},
  };
}

TEST(OggVorbisCheck, BrokenHeadersAreRefusedBeforeTheLibrary) {
  for (const OggCase& c : ogg_cases()) {
    const auto path = (test::dirs().work / "case.ogg").string();
    test::write_file(path, c.bytes);
    EXPECT_EQ(ogg_vorbis_broken(path), c.broken) << c.name;
    DecoderResult r = open_file_decoder(path, false);
    EXPECT_EQ(r.decoder != nullptr, c.name == "intact") << c.name;
    if (!r.decoder) {
      EXPECT_EQ(r.error, DecodeError::Decode) << c.name;
    }
  }
}

// What a scan or a play of many such files costs: nothing that stays. A
// leak of the library's decoder set-up (about 6 KB a file) would show as
// megabytes here.
TEST(OggVorbisCheck, RefusedStreamsLeaveNoMemoryBehind) {
  std::vector<std::string> paths;
  for (const OggCase& c : ogg_cases()) {
    if (!c.broken) continue;
    paths.push_back((test::dirs().work / ("broken-" + std::to_string(paths.size()) + ".ogg")).string());
    test::write_file(paths.back(), c.bytes);
  }
  const auto opens = [&](int rounds) {
    for (int i = 0; i < rounds; ++i) {
      for (const auto& path : paths) EXPECT_FALSE(open_file_decoder(path, false).decoder);
    }
  };
  opens(5);  // the libraries' one-time set-up
  const std::size_t before = mallinfo2().uordblks;
  opens(60);
  const std::size_t after = mallinfo2().uordblks;
  EXPECT_LT(after, before + 64 * 1024) << (after - before) << " bytes kept after " << 60 * paths.size() << " opens";
}

// The length read from the page granules is the frame count libsndfile
// gives, to the frame, for every rate and channel count; whatever the
// granules alone cannot settle is left to the library.
TEST(OggVorbisLength, GranulesGiveTheLibrarysFrameCountAndAnythingElseIsLeftToIt) {
  const auto library_frames = [](const std::string& path) -> std::pair<sf_count_t, int> {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return {0, 0};
    sf_close(file);
    return {info.frames, info.samplerate};
  };
  // Just under a second, a second, and lengths with odd frame counts.
  const Tone streams[] = {Tone(AudioFormat::OggVorbis, 0.99998), Tone(AudioFormat::OggVorbis, 1.0),
                          Tone(AudioFormat::OggVorbis, 2.5).rate(48000).mono(),
                          Tone(AudioFormat::OggVorbis, 7.3123).rate(22050)};
  std::vector<std::string> whole;
  for (std::size_t i = 0; i < std::size(streams); ++i) {
    const std::string path = test::fixture("stream" + std::to_string(i), streams[i]);
    whole.push_back(test::read_file(path));
    const auto [frames, rate] = library_frames(path);
    ASSERT_GT(frames, 0);
    const auto length = ogg_vorbis_length(path);
    ASSERT_TRUE(length.has_value()) << path;
    EXPECT_EQ(length->frames, static_cast<std::uint64_t>(frames)) << path;
    EXPECT_EQ(length->rate, rate) << path;
  }
  EXPECT_EQ(library_frames(test::fixture("stream0", streams[0])).first, 44099);

  const OggCase broken = ogg_cases().front();
  const struct {
    const char* name;
    std::string bytes;
  } refused[] = {
      // The library counts only the first of two chained streams.
      {"chained", whole[1] + whole[2]},
      // The library decodes a stream cut short to count its frames.
      {"cut short", whole[3].substr(0, whole[3].size() * 9 / 10)},
      {"other bytes after the last page", whole[1] + noise(300, 3)},
      {"broken headers", broken.bytes},
      {"not Ogg", "RIFF" + noise(2000, 9)},
      {"empty", ""},
  };
  for (const auto& c : refused) {
    const auto path = (test::dirs().work / "refused.ogg").string();
    test::write_file(path, c.bytes);
    EXPECT_FALSE(ogg_vorbis_length(path).has_value()) << c.name;
  }
}

}  // namespace
}  // namespace melvo::audio
