#include "app/sources/music_files.h"

#include <gtest/gtest.h>

namespace melvo::sources {
namespace {

TEST(MusicFiles, SupportedNamesByExtensionOnly) {
  struct Case {
    const char* path;
    bool supported;
  };
  const Case cases[] = {
      {"Song.MP3", true},
      {"/m/a.b.flac", true},
      {"x.Ogg", true},
      {"/m/x.wav", true},
      {"..mp3", true},
      {"song.mp4", false},
      {".mp3", false},
      {"/m/.flac", false},
      {"name.", false},
      {"noext", false},
      {"/m/dir/", false},
      {"/m/..", false},
      {"/m/.", false},
      {"", false},
      {"a.m\xffp3", false},
      {"\xff\xfe.mp3", true},
      {"song.mp3.part", false},
      {"song.Fl\xc3\x81"
       "c",
       false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_supported_audio_file(c.path), c.supported) << c.path;
}

TEST(MusicFiles, StemParentAndRelativePaths) {
  EXPECT_EQ(stem_title("/m/a.b.flac"), "a.b");
  EXPECT_EQ(stem_title("/m/.hidden"), ".hidden");
  EXPECT_EQ(stem_title("/m/\xff.mp3"), "Archivo local");
  EXPECT_EQ(stem_title("/"), "Archivo local");

  EXPECT_EQ(parent_text("/m/sub/a.mp3"), "/m/sub");
  EXPECT_EQ(parent_text("/a.mp3"), "/");
  EXPECT_EQ(parent_text("a.mp3"), "");
  EXPECT_EQ(parent_text("/"), "");
  EXPECT_EQ(parent_text("/m/\xff/a.mp3"), "");

  EXPECT_EQ(relative_below("/m/sub/a.mp3", "/m"), "sub/a.mp3");
  EXPECT_EQ(relative_below("/m//sub/a.mp3", "/m/"), "sub/a.mp3");
  EXPECT_EQ(relative_below("/a.mp3", "/"), "a.mp3");
  EXPECT_EQ(relative_below("/mm/a.mp3", "/m"), std::nullopt);
  EXPECT_EQ(relative_below("/m", "/m"), std::nullopt);

  EXPECT_EQ(join_path("/", "a"), "/a");
  EXPECT_EQ(join_path("/m", "a"), "/m/a");
}

TEST(MusicFiles, ValidTextRejectsMalformedUtf8) {
  EXPECT_TRUE(is_valid_text("plain \xc3\xa9 \xf0\x9f\x8e\xb5"));
  EXPECT_FALSE(is_valid_text("\xc0\xaf"));          // overlong "/"
  EXPECT_FALSE(is_valid_text("\xed\xa0\x80"));      // a surrogate
  EXPECT_FALSE(is_valid_text("\xe2\x82"));          // cut short
  EXPECT_FALSE(is_valid_text("\xf4\x90\x80\x80"));  // past U+10FFFF
}

}  // namespace
}  // namespace melvo::sources
