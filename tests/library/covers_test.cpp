#include <sys/stat.h>
#include <utime.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cover_fixtures.h"
#include "library/covers.h"
#include "library/siphash.h"
#include "support/audio_fixtures.h"
#include "support/test_dirs.h"

namespace melvo::covers {
namespace {

namespace fs = std::filesystem;
using test::dirs;
using test::encoded;
using test::TagPicture;

fs::path cache_dir() {
  const fs::path dir = dirs().work / "covers";
  fs::create_directories(dir);
  return dir;
}

CoverResult serve(const fs::path& audio, bool square = false, std::uint64_t generation = 1) {
  return serve_request(CoverRequest{audio.string(), generation, square}, cache_dir());
}

fs::path audio_with_cover(const std::string& name, test::AudioFormat format, const QColor& color, int size = 64,
                          bool jpeg = false) {
  test::AudioFixture fixture;
  fixture.format = format;
  fixture.seconds = 0.2;
  fixture.tags.title = name;
  fixture.cover = color;
  fixture.cover_size = size;
  fixture.cover_jpeg = jpeg;
  return test::write_audio_fixture(dirs().work / (name + "." + test::extension(format)), fixture);
}

std::vector<fs::path> files_with_extension(const fs::path& dir, const std::string& ext) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ext) out.push_back(entry.path());
  }
  return out;
}

void set_mtime(const fs::path& path, std::time_t when) {
  struct utimbuf times {
    when, when
  };
  ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

TEST(SipHash13, MatchesReferenceDigestsHoweverTheInputIsSplit) {
  const std::string text = "0123456789abcdef0123";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  library::SipHasher13 whole;
  whole.write({bytes, text.size()});
  EXPECT_EQ(whole.finish(), 6201128165018579354ULL);
  library::SipHasher13 pieces;
  pieces.write({bytes, 3});
  pieces.write({bytes + 3, 9});
  pieces.write({bytes + 12, 8});
  EXPECT_EQ(pieces.finish(), whole.finish());
  library::SipHasher13 abc;
  abc.write({reinterpret_cast<const std::uint8_t*>("abc"), 3});
  EXPECT_EQ(abc.finish(), 13851880170939887858ULL);
  // Separators and "." components do not take part in the path's key.
  EXPECT_EQ(source_key("/a/./b//c.mp3", 1, 2, 3), source_key("/a/b/c.mp3", 1, 2, 3));
  EXPECT_NE(source_key("/a/b/c.mp3", 1, 2, 3), source_key("/a/b/c.mp3", 1, 2, 4));
}

TEST(CoverCache, ReadsTheEmbeddedPictureOfEveryFormat) {
  for (const auto format :
       {test::AudioFormat::Mp3, test::AudioFormat::Flac, test::AudioFormat::OggVorbis, test::AudioFormat::Wav}) {
    SCOPED_TRACE(test::extension(format));
    const auto audio = audio_with_cover("tema", format, QColor(200, 40, 40), 48);
    const auto picture = embedded_picture(audio);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->media_type, "image/png");
    const CoverResult result = serve(audio);
    ASSERT_TRUE(result.cover);
    EXPECT_EQ(result.cover_width, 48u);
    EXPECT_EQ(test::pixel_of(*result.cover, 48, 10, 10), QColor(200, 40, 40, 255));
    fs::remove_all(cache_dir());
  }
  // Without a known extension the content decides.
  const auto flac = audio_with_cover("renamed", test::AudioFormat::Flac, QColor(1, 2, 3), 16);
  fs::rename(flac, dirs().work / "renamed.audio");
  const auto picture = embedded_picture(dirs().work / "renamed.audio");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->media_type, "image/png");
}

TEST(CoverCache, TrackWithoutUsablePictureGivesDefaults) {
  test::AudioFixture plain;
  plain.format = test::AudioFormat::Mp3;
  plain.seconds = 0.2;
  const auto none = test::write_audio_fixture(dirs().work / "none.mp3", plain);
  const QByteArray jpeg = encoded(32, 32, Qt::red, "JPEG");
  const QByteArray png = encoded(32, 32, Qt::red, "PNG");
  struct Case {
    const char* what;
    fs::path audio;
  };
  const std::vector<Case> cases = {
      {"no picture", none},
      {"GIF before a JPEG",
       test::mp3_with_pictures(dirs().work / "gif.mp3", {{"image/gif", test::tiny_gif()}, {"image/jpeg", jpeg}})},
      {"BMP before a JPEG",
       test::mp3_with_pictures(dirs().work / "bmp.mp3",
                               {{"image/bmp", encoded(8, 8, Qt::red, "BMP")}, {"image/jpeg", jpeg}})},
      {"FLAC GIF block first",
       test::flac_with_pictures(dirs().work / "gif.flac", {{"image/gif", test::tiny_gif()}, {"image/png", png}})},
      {"JPEG bytes said to be PNG", test::mp3_with_pictures(dirs().work / "lie1.mp3", {{"image/png", jpeg}})},
      {"WebP said to be JPEG",
       test::mp3_with_pictures(dirs().work / "lie2.mp3", {{"image/jpeg", encoded(16, 16, Qt::red, "WEBP")}})},
      {"truncated PNG", test::mp3_with_pictures(dirs().work / "cut.mp3", {{"image/png", png.left(png.size() / 2)}})},
      {"wider than 2048",
       test::mp3_with_pictures(dirs().work / "wide.mp3", {{"image/png", encoded(2049, 4, Qt::red, "PNG")}})},
      {"over 2 MiB of picture",
       test::mp3_with_pictures(dirs().work / "big.mp3", {{"image/png", png + QByteArray(2 * 1024 * 1024, '\0')}})},
      {"PNG declaring a 2 GiB chunk",
       test::mp3_with_pictures(dirs().work / "chunk.mp3",
                               {{"image/png", test::png_with_chunk("tEXt", 0x7FFF'FFF0u, "Comment")}})},
      {"missing file", dirs().work / "gone.mp3"},
  };
  const long peak_before = test::peak_resident_mib();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CoverResult result = serve(c.audio, true, 7);
    EXPECT_EQ(result.path, c.audio.string());
    EXPECT_EQ(result.generation, 7u);
    EXPECT_FALSE(result.cover);
    EXPECT_FALSE(result.art_url);
    EXPECT_FALSE(result.square_image);
    EXPECT_FALSE(result.backdrop);
    EXPECT_EQ(result.accent, (Rgb{74, 145, 245}));
    EXPECT_EQ(result.accent_text, (Rgb{255, 255, 255}));
  }
  EXPECT_TRUE(files_with_extension(cache_dir(), ".rgba").empty());
  EXPECT_LT(test::peak_resident_mib() - peak_before, 256);
}

// Tags are read with at most 2 MiB per picture: a picture of exactly 2 MiB
// is taken, while a larger one is never read, so the next picture of the
// same tag is the first one (it is not a refused first picture).
TEST(CoverCache, PicturesOverTheReadLimitAreLeftOutOfTheTag) {
  constexpr int kLimit = 2 * 1024 * 1024;
  const QByteArray red = encoded(24, 24, QColor(220, 10, 10), "PNG");
  const QByteArray blue = encoded(24, 24, QColor(10, 10, 220), "JPEG");
  const QByteArray at_limit = red + QByteArray(kLimit - red.size(), '\0');
  const QByteArray over_limit = at_limit + QByteArray(1, '\0');
  struct Case {
    const char* what;
    std::vector<TagPicture> pictures;
    std::optional<QByteArray> expected;
    QColor colour;
  };
  const std::vector<Case> cases = {
      {"exactly 2 MiB", {{"image/png", at_limit}, {"image/jpeg", blue}}, at_limit, QColor(220, 10, 10)},
      {"one byte over, then a JPEG", {{"image/png", over_limit}, {"image/jpeg", blue}}, blue, QColor(10, 10, 220)},
      {"one byte over, then a GIF",
       {{"image/png", over_limit}, {"image/gif", test::tiny_gif()}, {"image/jpeg", blue}},
       std::nullopt,
       {}},
      {"only a picture over the limit", {{"image/png", over_limit}}, std::nullopt, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    for (const bool flac : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (flac ? " (FLAC)" : " (MP3)"));
      const fs::path name = dirs().work / ("limit" + std::to_string(n++) + (flac ? ".flac" : ".mp3"));
      const fs::path audio =
          flac ? test::flac_with_pictures(name, c.pictures) : test::mp3_with_pictures(name, c.pictures);
      const auto picture = embedded_picture(audio);
      ASSERT_EQ(picture.has_value(), c.expected.has_value());
      const CoverResult result = serve(audio);
      ASSERT_EQ(result.cover.has_value(), c.expected.has_value());
      if (!c.expected) continue;
      EXPECT_EQ(
          QByteArray(reinterpret_cast<const char*>(picture->data.data()), static_cast<qsizetype>(picture->data.size())),
          *c.expected);
      const QColor got = test::pixel_of(*result.cover, result.cover_width, 5, 5);
      EXPECT_NEAR(got.red(), c.colour.red(), 8);
      EXPECT_NEAR(got.blue(), c.colour.blue(), 8);
    }
  }
}

TEST(CoverCache, ShrinksLargeCoversAndMakesSquareAndBackdrop) {
  const auto wide = test::mp3_with_pictures(dirs().work / "wide.mp3",
                                            {{"image/jpeg", encoded(1000, 500, QColor(30, 120, 200), "JPEG")}});
  const CoverResult big = serve(wide, true);
  ASSERT_TRUE(big.cover);
  EXPECT_EQ(std::make_pair(big.cover_width, big.cover_height), std::make_pair(512u, 256u));
  EXPECT_EQ(big.cover->size(), 512u * 256 * 4);
  EXPECT_EQ(std::make_pair(big.backdrop_width, big.backdrop_height), std::make_pair(512u, 256u));

  const auto small = audio_with_cover("small", test::AudioFormat::Flac, QColor(30, 120, 200), 300);
  const CoverResult r = serve(small, true);
  ASSERT_TRUE(r.cover && r.square_image && r.backdrop);
  EXPECT_EQ(std::make_pair(r.cover_width, r.cover_height), std::make_pair(300u, 300u));
  EXPECT_EQ(std::make_pair(r.square_width, r.square_height), std::make_pair(512u, 512u));
  EXPECT_EQ(r.square_image->size(), 512u * 512 * 4);
  EXPECT_EQ(std::make_pair(r.backdrop_width, r.backdrop_height), std::make_pair(512u, 512u));
  // Enlarged, the flat colour stays; the corners fade out.
  EXPECT_EQ(test::pixel_of(*r.square_image, 512, 256, 256), QColor(30, 120, 200, 255));
  EXPECT_EQ(test::pixel_of(*r.square_image, 512, 0, 0).alpha(), 0);
  EXPECT_EQ(test::pixel_of(*r.backdrop, 512, 0, 0).alpha(), 0);
  EXPECT_EQ(test::pixel_of(*r.backdrop, 512, 256, 256), QColor(30, 120, 200, 255));
  EXPECT_NE(r.accent, (Rgb{74, 145, 245}));

  // Without the square flag: no square, no backdrop, default colours.
  const CoverResult plain = serve(small, false);
  EXPECT_TRUE(plain.cover);
  EXPECT_FALSE(plain.square_image || plain.backdrop);
  EXPECT_EQ(plain.square_width, 0u);
  EXPECT_EQ(plain.accent, (Rgb{74, 145, 245}));
}

TEST(CoverCache, CachedCoverIsReusedUntilTheFileChanges) {
  const auto audio = audio_with_cover("cached", test::AudioFormat::Mp3, QColor(10, 200, 10));
  ASSERT_TRUE(serve(audio).cover);
  auto data_files = files_with_extension(cache_dir(), ".rgba");
  ASSERT_EQ(data_files.size(), 1u);

  // A different (valid) cover in the data file proves the hit reads it.
  std::string planted("\x02\x00\x00\x00\x01\x00\x00\x00", 8);
  planted += std::string("\x01\x02\x03\xff\x04\x05\x06\xff", 8);
  test::write_file(data_files[0], planted);
  const CoverResult hit = serve(audio);
  ASSERT_TRUE(hit.cover);
  EXPECT_EQ(std::make_pair(hit.cover_width, hit.cover_height), std::make_pair(2u, 1u));

  // A damaged data file counts as missing and is written again.
  for (const std::string& damaged :
       {std::string("\x58\x02\x00\x00\x0a\x00\x00\x00", 8) + std::string(600 * 10 * 4, 'x'),
        planted.substr(0, planted.size() - 1)}) {
    test::write_file(data_files[0], damaged);
    const CoverResult rebuilt = serve(audio);
    ASSERT_TRUE(rebuilt.cover);
    EXPECT_EQ(rebuilt.cover_width, 64u);
    EXPECT_EQ(fs::file_size(data_files[0]), 64u * 64 * 4 + 8);
  }

  // A new modification time is a new key and a new data file.
  set_mtime(audio, 1'600'000'000);
  ASSERT_TRUE(serve(audio).cover);
  EXPECT_EQ(files_with_extension(cache_dir(), ".rgba").size(), 2u);
}

TEST(CoverCache, SamePictureSharesOnePng) {
  const auto one = audio_with_cover("one", test::AudioFormat::Mp3, QColor(90, 20, 160));
  const auto two = audio_with_cover("two", test::AudioFormat::Flac, QColor(90, 20, 160));
  const CoverResult a = serve(one);
  const CoverResult b = serve(two);
  ASSERT_TRUE(a.art_url && b.art_url);
  EXPECT_EQ(*a.art_url, *b.art_url);
  const auto pngs = files_with_extension(cache_dir(), ".png");
  ASSERT_EQ(pngs.size(), 1u);
  EXPECT_EQ(*a.art_url, "file://" + pngs[0].string());
  EXPECT_TRUE(pngs[0].filename().string().starts_with("media-"));
  EXPECT_EQ(files_with_extension(cache_dir(), ".tmp").size(), 0u);
  QImage png(QString::fromStdString(pngs[0].string()));
  EXPECT_EQ(png.size(), QSize(64, 64));
  EXPECT_EQ(png.pixelColor(5, 5), QColor(90, 20, 160));
}

TEST(CoverCache, PruningRemovesOldestFilesDownTo32MiB) {
  const fs::path dir = cache_dir();
  const std::string mebibyte(1024 * 1024, 'x');
  for (int i = 0; i < 34; ++i) {
    const fs::path file = dir / ("old-" + std::to_string(i) + ".rgba");
    test::write_file(file, mebibyte);
    set_mtime(file, 1'000'000 + i * 10);
  }
  // The oldest file is the one to keep: it stays, the next oldest go.
  prune_cache(dir, dir / "old-0.rgba");
  std::set<std::string> left;
  std::uintmax_t total = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    left.insert(entry.path().filename().string());
    total += entry.file_size();
  }
  EXPECT_LE(total, 32u * 1024 * 1024);
  EXPECT_TRUE(left.count("old-0.rgba"));
  EXPECT_FALSE(left.count("old-1.rgba"));
  EXPECT_FALSE(left.count("old-2.rgba"));
  EXPECT_TRUE(left.count("old-3.rgba"));
  EXPECT_EQ(left.size(), 32u);

  // A request over a full cache keeps what it just wrote.
  test::write_file(dir / "filler.rgba", std::string(2 * 1024 * 1024, 'y'));
  set_mtime(dir / "filler.rgba", 999'000);
  const auto audio = audio_with_cover("fresh", test::AudioFormat::Wav, Qt::yellow);
  ASSERT_TRUE(serve(audio).art_url);
  EXPECT_FALSE(fs::exists(dir / "filler.rgba"));
  EXPECT_EQ(files_with_extension(dir, ".png").size(), 1u);
}

TEST(CoverCache, AccentColourFollowsTheCover) {
  struct Case {
    QColor fill;
    Rgb accent;
    Rgb text;
  };
  for (const Case& c : {Case{Qt::black, {92, 92, 92}, {255, 255, 255}}, Case{Qt::white, {190, 190, 190}, {11, 23, 40}},
                        Case{QColor(255, 0, 0), {255, 47, 47}, {255, 255, 255}},
                        Case{QColor(0, 0, 0, 0), {92, 92, 92}, {255, 255, 255}}}) {
    SCOPED_TRACE(c.fill.name(QColor::HexArgb).toStdString());
    RgbaImage cover{4, 4, {}};
    for (int i = 0; i < 16; ++i) {
      cover.pixels.insert(cover.pixels.end(),
                          {static_cast<std::uint8_t>(c.fill.red()), static_cast<std::uint8_t>(c.fill.green()),
                           static_cast<std::uint8_t>(c.fill.blue()), static_cast<std::uint8_t>(c.fill.alpha())});
    }
    EXPECT_EQ(accent_colours(cover), std::make_pair(c.accent, c.text));
  }
  // The most weighty coloured cell wins over a larger dull one.
  RgbaImage mixed{10, 1, {}};
  for (int i = 0; i < 10; ++i) {
    const bool blue = i < 4;
    mixed.pixels.insert(mixed.pixels.end(),
                        {static_cast<std::uint8_t>(blue ? 40 : 128), static_cast<std::uint8_t>(blue ? 90 : 128),
                         static_cast<std::uint8_t>(blue ? 220 : 128), 255});
  }
  EXPECT_EQ(accent_colours(mixed).first, (Rgb{44, 93, 220}));  // (40, 90, 220) lifted to luminance 92
}

TEST(CoverCache, RoundCornersAndFileUris) {
  RgbaImage image{100, 100, std::vector<std::uint8_t>(100 * 100 * 4, 255)};
  round_corners(image, 22.0f);
  EXPECT_EQ(test::pixel_of(image.pixels, 100, 0, 0).alpha(), 0);
  EXPECT_EQ(test::pixel_of(image.pixels, 100, 99, 99).alpha(), 0);
  EXPECT_EQ(test::pixel_of(image.pixels, 100, 50, 0).alpha(), 255);
  EXPECT_EQ(test::pixel_of(image.pixels, 100, 50, 50).alpha(), 255);
  const int edge = test::pixel_of(image.pixels, 100, 6, 6).alpha();  // on the curve
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 255);
  EXPECT_EQ(test::pixel_of(image.pixels, 100, 0, 0).red(), 255);  // colour kept

  EXPECT_EQ(path_to_file_uri("/home/ana/Mis Covers/ñu#1?.png"), "file:///home/ana/Mis%20Covers/%C3%B1u%231%3F.png");
  EXPECT_EQ(path_to_file_uri("/a/100%/b"), "file:///a/100%25/b");
  EXPECT_EQ(path_to_file_uri("relative/x.png"), std::nullopt);
}

TEST(CoverWorker, PublishesOnlyTheLatestRequest) {
  auto handle = spawn_worker_in(cache_dir());
  ASSERT_TRUE(handle) << handle.message();
  const auto first =
      test::mp3_with_pictures(dirs().work / "first.mp3", {{"image/jpeg", encoded(1600, 1600, Qt::darkGreen, "JPEG")}});
  const auto second = audio_with_cover("second", test::AudioFormat::Flac, Qt::darkBlue);
  const std::uint64_t g1 = (*handle)->place_request(first.string(), true);
  const std::uint64_t g2 = (*handle)->place_request(second.string(), true);
  EXPECT_GT(g2, g1);

  std::vector<CoverResult> seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto result = (*handle)->take_result()) {
      seen.push_back(std::move(*result));
      if (seen.back().generation == g2) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].generation, g2);
  EXPECT_EQ(seen[0].path, second.string());
  EXPECT_TRUE(seen[0].square_image);

  bool named = false;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    named = named || test::read_file(task.path() / "comm") == "melvo-cover-cac\n";
  }
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace melvo::covers
