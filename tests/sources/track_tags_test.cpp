#include "app/sources/track_tags.h"

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <malloc.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "library/tag_readers.h"
#include "sources_fixtures.h"
#include "support/audio_fixtures.h"
#include "support/test_dirs.h"

namespace melvo::sources {
namespace {

namespace fs = std::filesystem;
using test::AudioFixture;
using test::AudioFormat;
using test::dirs;

fs::path fixture(const std::string& name, AudioFormat format, double seconds = 1.0, test::FixtureTags tags = {}) {
  AudioFixture f;
  f.format = format;
  f.seconds = seconds;
  f.tags = std::move(tags);
  return test::write_audio_fixture(dirs().work / name, f);
}

TEST(TrackTags, ReadsEveryFormatWithExactLength) {
  // 2.99 s of sound: an MP3 length that counted the encoder delay and
  // padding, or any rounding up, would give 3.
  for (AudioFormat format : {AudioFormat::Wav, AudioFormat::Flac, AudioFormat::OggVorbis, AudioFormat::Mp3}) {
    test::FixtureTags t;
    t.title = "Título";
    t.artist = "Artista";
    t.album = "Álbum";
    t.genre = "Rock";
    t.track = "3/12";
    t.year = 2019;
    const fs::path path = fixture(std::string("song.") + test::extension(format), format, 2.99, t);
    const TrackTags tags = read_track_tags(path);
    SCOPED_TRACE(path.string());
    EXPECT_EQ(tags.title, "Título");
    EXPECT_EQ(tags.artist, "Artista");
    EXPECT_EQ(tags.album, "Álbum");
    EXPECT_EQ(tags.genre, "Rock");
    EXPECT_EQ(tags.track_number, "3/12");
    EXPECT_EQ(tags.year, 2019);
    EXPECT_EQ(tags.duration_seconds, 2);
  }
}

// TagLib's readers are a module loaded with the first read: without it a
// file of every format reads as an unreadable one (nothing, not a half
// record), and the loader says why it is missing.
TEST(TrackTags, WithoutTheReaderModuleEveryFileReadsAsUnreadable) {
  std::string failure;
  EXPECT_EQ(library::load_tag_readers(dirs().work / "melvo-tag-readers.so", &failure), nullptr);
  EXPECT_NE(failure.find("melvo-tag-readers.so"), std::string::npos) << failure;
  ASSERT_NE(library::tag_readers(), nullptr);
  test::FixtureTags t;
  t.title = "Con módulo";
  for (AudioFormat format : {AudioFormat::Wav, AudioFormat::Flac, AudioFormat::OggVorbis, AudioFormat::Mp3}) {
    const fs::path path = fixture(std::string("tagged.") + test::extension(format), format, 1.5, t);
    SCOPED_TRACE(path.string());
    EXPECT_EQ(read_track_tags(path, nullptr), TrackTags{});
    EXPECT_EQ(read_track_tags(path).title, "Con módulo");
  }
}

// An installed program loads only the module installed beside it; the
// build tree's file, which someone else may make once that tree is gone,
// is for programs run from the build or copied out of it.
TEST(TrackTags, AnInstalledProgramLoadsOnlyItsInstalledReaders) {
  const fs::path installed = dirs().work / "prefix/bin/melvo";
  fs::create_directories(dirs().work / "prefix/bin");
  fs::create_directories(dirs().work / "prefix/lib/melvo");
  const std::vector<fs::path> files = library::tag_reader_files(installed);
  ASSERT_EQ(files.size(), 1U);
  EXPECT_EQ(fs::weakly_canonical(files[0]),
            fs::weakly_canonical(dirs().work / "prefix/lib/melvo/melvo-tag-readers.so"));

  const fs::path copied = dirs().work / "copy/bench";
  fs::create_directories(copied.parent_path());
  const std::vector<fs::path> copy_files = library::tag_reader_files(copied);
  ASSERT_EQ(copy_files.size(), 2U);
  EXPECT_EQ(fs::weakly_canonical(copy_files[0]), fs::weakly_canonical(dirs().work / "lib/melvo/melvo-tag-readers.so"));
  EXPECT_TRUE(library::load_tag_readers(copy_files[1]) != nullptr) << copy_files[1];
}

TEST(TrackTags, LengthOfWholeSecondsAndUnderOneSecond) {
  for (AudioFormat format : {AudioFormat::Flac, AudioFormat::Mp3}) {
    const auto ext = std::string(".") + test::extension(format);
    EXPECT_EQ(read_track_tags(fixture("long" + ext, format, 4.2)).duration_seconds, 4);
    // Under a second rounds down to 0, which counts as unknown.
    EXPECT_EQ(read_track_tags(fixture("short" + ext, format, 0.4)).duration_seconds, std::nullopt);
  }
}

// Taggers put ID3v2 tags in front of any file and append tags behind it;
// an Ogg's length still comes from its stream, wherever the tags stand,
// and its Vorbis comments are still read.
TEST(TrackTags, OggTaggedInFrontAndBehindKeepsItsLength) {
  using test::AppendedTag;
  const struct {
    const char* name;
    bool front;
    std::optional<AppendedTag> behind;
  } cases[] = {
      {"front", true, {}},
      {"behind", false, AppendedTag::id3v2},
      {"front and behind", true, AppendedTag::id3v2},
      {"front, APE behind", true, AppendedTag::ape},
  };
  test::FixtureTags t;
  t.title = "Entre etiquetas";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = fixture(std::string(c.name) + ".ogg", AudioFormat::OggVorbis, 3.5, t);
    if (c.front) test::prepend_id3v2_tag(path, 4000);
    if (c.behind) test::append_tag(path, *c.behind, 20'000);
    const TrackTags tags = read_track_tags(path);
    EXPECT_EQ(tags.duration_seconds, 3);
    EXPECT_EQ(tags.title, "Entre etiquetas");
  }
}

TEST(TrackTags, Mp3WithoutFrameCountHeaderIsMeasuredFrameByFrame) {
  const fs::path path = fixture("plain.mp3", AudioFormat::Mp3, 4.5);
  // Without its Xing/Info header, and with a long run of junk after the
  // audio, a length estimated from the file size would come out far too long.
  std::string bytes = test::read_file(path);
  for (const char* magic : {"Xing", "Info"})
    if (const auto at = bytes.find(magic); at != std::string::npos && at < 4096) bytes.replace(at, 4, 4, '\0');
  bytes.append(400'000, '\0');
  test::write_file(path, bytes);
  const TrackTags tags = read_track_tags(path);
  EXPECT_EQ(tags.duration_seconds, 4);
}

TEST(TrackTags, Id3v2FramesCountInFileOrder) {
  const fs::path path = fixture("order.mp3", AudioFormat::Mp3);
  {
    TagLib::MPEG::File file(path.c_str());
    auto* tag = file.ID3v2Tag(true);
    const auto add = [&](const char* id, const char* text) {
      auto* frame = new TagLib::ID3v2::TextIdentificationFrame(TagLib::ByteVector(id, 4), TagLib::String::UTF8);
      frame->setText(TagLib::String(text, TagLib::String::UTF8));
      tag->addFrame(frame);
    };
    add("TPE2", "Album Artist");
    add("TPE1", "Track Artist");
    add("TDRC", "19");  // unusable: the release date below gives the year
    add("TDRL", "2001-02-03");
    add("TCON", "17");
    add("TIT2", "   ");  // blanks only: no title
    ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v2));
  }
  const TrackTags tags = read_track_tags(path);
  EXPECT_EQ(tags.artist, "Album Artist");
  EXPECT_EQ(tags.year, 2001);
  EXPECT_EQ(tags.genre, "Rock");
  EXPECT_EQ(tags.title, std::nullopt);
}

TEST(TrackTags, VorbisCommentsUseFixedArtistPrecedence) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> fields;
    std::optional<std::string> artist;
  };
  const Case cases[] = {
      {{{"PERFORMER", "P"}, {"ALBUMARTIST", "AA"}, {"ARTIST", "A"}}, "A"},
      {{{"PERFORMER", "P"}, {"ALBUMARTIST", "AA"}}, "AA"},
      {{{"PERFORMER", "P"}}, "P"},
      {{{"ARTIST", " \t "}, {"PERFORMER", "P"}}, "P"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path path = fixture("v" + std::to_string(n++) + ".ogg", AudioFormat::OggVorbis);
    {
      TagLib::Ogg::Vorbis::File file(path.c_str());
      for (const auto& [key, value] : c.fields) file.tag()->addField(key, TagLib::String(value, TagLib::String::UTF8));
      ASSERT_TRUE(file.save());
    }
    EXPECT_EQ(read_track_tags(path).artist, c.artist) << path;
  }
}

TEST(TrackTags, TagTextIsTrimmedAndCut) {
  EXPECT_EQ(clean_tag_text(u"  \u00a0Hola\u3000 "), "Hola");
  EXPECT_EQ(clean_tag_text(u" \t\n"), std::nullopt);
  // 600 two-byte characters keep 512; a character outside the BMP counts once.
  std::string cut;
  for (int i = 0; i < 512; ++i) cut += "é";
  EXPECT_EQ(clean_tag_text(std::u16string(600, u'é')), cut);
  std::u16string emoji;
  for (int i = 0; i < 513; ++i) emoji += u"\U0001F3B5";
  EXPECT_EQ(clean_tag_text(emoji)->size(), 512u * 4);
  // A lone surrogate never leaves invalid UTF-8 behind.
  const auto lone = clean_tag_text(std::u16string(u"a") + char16_t(0xD800) + u"b");
  ASSERT_TRUE(lone);
  EXPECT_EQ(lone->front(), 'a');
  EXPECT_EQ(lone->back(), 'b');
  EXPECT_EQ(QString::fromUtf8(lone->c_str()).toUtf8().toStdString(), *lone);
}

TEST(TrackTags, YearFromDateTexts) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"2019-05-01", 2019},
      {"2019", 2019},
      {"0000", 0},
      {"19", std::nullopt},
      {"May 2019", std::nullopt},
      {"+123", std::nullopt},
      {"２０１９", std::nullopt},
  };
  for (const auto& [text, year] : cases) EXPECT_EQ(year_of_date(text), year) << text;
}

TEST(TrackTags, HostileTagsStayBounded) {
  const fs::path path = fixture("hostile.mp3", AudioFormat::Mp3, 1.5);
  {
    TagLib::MPEG::File file(path.c_str());
    auto* tag = file.ID3v2Tag(true);
    // A 2 MB title, and a Latin-1 frame holding raw binary bytes.
    auto* title = new TagLib::ID3v2::TextIdentificationFrame("TIT2", TagLib::String::UTF8);
    title->setText(TagLib::String(std::string(2'000'000, 'x'), TagLib::String::UTF8));
    tag->addFrame(title);
    auto* album = new TagLib::ID3v2::TextIdentificationFrame("TALB", TagLib::String::Latin1);
    std::string binary;
    for (int i = 1; i < 256; ++i) binary += static_cast<char>(i);
    album->setText(TagLib::String(binary, TagLib::String::Latin1));
    tag->addFrame(album);
    ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v2));
  }
  const TrackTags tags = read_track_tags(path);
  EXPECT_EQ(tags.title, std::string(512, 'x'));
  ASSERT_TRUE(tags.album);
  EXPECT_TRUE(QString::fromUtf8(tags.album->c_str()).contains(QChar(0xFF)));
  EXPECT_EQ(tags.duration_seconds, 1);
}

// Bytes of zeros put before the audio, appended after it, or both.
std::string with_zeros(std::string audio, std::size_t before, std::size_t after = 0) {
  return std::string(before, '\0') + audio + std::string(after, '\0');
}

TEST(TrackTags, Mp3IsJudgedFromItsStartAndNeverSearchedToItsEnd) {
  test::FixtureTags named;
  named.title = "Named";
  const std::string tagged = test::read_file(fixture("tagged.mp3", AudioFormat::Mp3, 3.0, named));
  std::string untagged = test::read_file(fixture("untagged.mp3", AudioFormat::Mp3, 3.0));
  // No frame count header either: the length must come from the frames.
  for (const char* magic : {"Xing", "Info"})
    if (const auto at = untagged.find(magic); at != std::string::npos && at < 4096) untagged.replace(at, 4, 4, '\0');
  ASSERT_TRUE(tagged.starts_with("ID3"));
  ASSERT_FALSE(untagged.starts_with("ID3"));
  const std::string id3_only = tagged.substr(0, tagged.find('\xFF'));
  constexpr std::uint64_t kTail = std::uint64_t{256} << 20;

  struct Case {
    const char* name;
    std::string bytes;
    std::uint64_t zero_tail;  // zeros the file is extended with, as an unfinished download
    std::optional<std::string> title;
    std::optional<std::int64_t> seconds;
  };
  const std::vector<Case> cases = {
      {"tagged.mp3", tagged, kTail, "Named", 3},
      {"untagged.mp3", untagged, kTail, std::nullopt, 3},
      {"tag_then_zeros.mp3", id3_only, kTail, "Named", std::nullopt},
      // The decoder finds audio after up to 64 KiB of junk, and no further.
      {"junk_63k.mp3", with_zeros(untagged, 63 * 1024), 0, std::nullopt, 3},
      {"junk_65k.mp3", with_zeros(untagged, 65 * 1024), 0, std::nullopt, std::nullopt},
      {"zeros.mp3", {}, kTail, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dirs().work / c.name;
    test::write_file(path, c.bytes);
    if (c.zero_tail > 0) fs::resize_file(path, c.bytes.size() + c.zero_tail);
    const std::uint64_t read_before = testing::bytes_read_by_this_thread();
    const TrackTags tags = read_track_tags(path);
    EXPECT_LT(testing::bytes_read_by_this_thread() - read_before, std::uint64_t{8} << 20);
    EXPECT_EQ(tags.title, c.title);
    EXPECT_EQ(tags.duration_seconds, c.seconds);
  }
}

TEST(TrackTags, UnreadableOrForeignFilesGiveNothing) {
  test::write_file(dirs().work / "text.mp3", "this is not audio at all\n");
  test::write_file(dirs().work / "empty.flac", "");
  test::write_file(dirs().work / "junk.ogg", std::string(100000, '\x5a'));
  const fs::path cut = fixture("cut.wav", AudioFormat::Wav, 2);
  fs::resize_file(cut, 30);
  ASSERT_EQ(mkfifo((dirs().work / "pipe.mp3").c_str(), 0600), 0);  // would block a reader
  for (const char* name : {"text.mp3", "empty.flac", "junk.ogg", "missing.wav", "cut.wav", "pipe.mp3"})
    EXPECT_EQ(read_track_tags(dirs().work / name), TrackTags{}) << name;
}

// An Ogg Vorbis file cut inside its set-up header still has readable
// comments, but its stream is broken: it gets its tags and no length, and
// reading it many times keeps nothing (libsndfile's failed open of such a
// stream would leak about 6 KB each time).
TEST(TrackTags, CutOggVorbisGivesTagsWithoutLengthAndKeepsNoMemory) {
  test::FixtureTags named;
  named.title = "Corte";
  const fs::path ogg = fixture("cut.ogg", AudioFormat::OggVorbis, 1.0, named);
  std::string bytes = test::read_file(ogg);
  const std::size_t second_page = bytes.find("OggS", 1);
  ASSERT_NE(second_page, std::string::npos);
  test::write_file(ogg, bytes.substr(0, second_page + 200));

  const TrackTags tags = read_track_tags(ogg);
  EXPECT_EQ(tags.title, std::optional<std::string>("Corte"));
  EXPECT_FALSE(tags.duration_seconds);
  for (int i = 0; i < 5; ++i) (void)read_track_tags(ogg);
  const std::size_t before = mallinfo2().uordblks;
  for (int i = 0; i < 200; ++i) (void)read_track_tags(ogg);
  const std::size_t after = mallinfo2().uordblks;
  EXPECT_LT(after, before + 64 * 1024) << (after - before) << " bytes kept after 200 reads";
}

}  // namespace
}  // namespace melvo::sources
