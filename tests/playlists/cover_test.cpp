#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>

#include "app/playlists/store.h"
#include "playlists/fixture.h"
#include "support/audio_fixtures.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

QByteArray encoded(int w, int h, const char* format) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

class CoverTest : public ::testing::Test {
 protected:
  // Picks `bytes` written to `name` with the next token and waits for the result.
  void pick(const QByteArray& bytes, const std::string& name) {
    const auto path = dirs().work / name;
    write_file(path, bytes.toStdString());
    f.host.dialog_answer = path.string();
    f.state.playlist_cover_request += 1;
    f.handlers.pick_cover_image(f.state.playlist_cover_request);
    ASSERT_TRUE(f.state.playlist_cover_loading);
    QDeadlineTimer deadline(20'000);
    while (f.state.playlist_cover_loading && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(f.state.playlist_cover_loading);
  }
  PlaylistsFixture f;
};

TEST_F(CoverTest, PickedImagesBecomeThePendingCover) {
  struct Case {
    QByteArray bytes;
    std::string name;
    QSize preview;
  };
  const std::vector<Case> cases = {
      {encoded(1000, 1000, "JPEG"), "big.jpg", {384, 384}},
      {encoded(200, 100, "PNG"), "wide.png", {384, 192}},
      {encoded(1, 4000, "PNG"), "tall.png", {1, 384}},
      {encoded(300, 300, "JPEG"), "jpeg_named.png", {384, 384}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pick(c.bytes, c.name);
    EXPECT_EQ(f.state.playlist_cover_pending.size(), c.preview);
    ASSERT_TRUE(std::holds_alternative<playlists::CoverReplace>(f.handlers.pending_cover()));
    const QImage stored =
        playlists::decode_cover_png(std::get<playlists::CoverReplace>(f.handlers.pending_cover()).png);
    EXPECT_EQ(stored.size(), c.preview);
  }
  EXPECT_EQ(f.host.dialog_title, "Carátula de la PlayList");
  EXPECT_EQ(f.host.dialog_filter.name, "Imagen");
  EXPECT_EQ(f.host.dialog_filter.extensions, (std::vector<std::string>{"png", "jpg", "jpeg"}));
  EXPECT_TRUE(f.host.notices.empty());
}

TEST_F(CoverTest, RefusedImagesKeepThePreviousCover) {
  pick(encoded(50, 50, "PNG"), "ok.png");
  const QImage before = f.state.playlist_cover_pending;
  for (const auto& [bytes, name] : std::vector<std::pair<QByteArray, std::string>>{
           {encoded(5000, 300, "PNG"), "too_wide.png"},
           {QByteArray("not an image at all"), "text.png"},
           {QByteArray(playlists::kArtworkLimit * 16 + 1, '\x89'), "huge.png"}}) {
    f.host.notices.clear();
    pick(bytes, name);
    EXPECT_EQ(f.host.last_notice(), "No se pudo usar esa imagen como carátula") << name;
    EXPECT_EQ(f.state.playlist_cover_pending, before) << name;
  }
}

TEST_F(CoverTest, StaleResultsAndCancelledDialogsChangeNothing) {
  f.state.playlist_cover_request = 7;
  f.state.playlist_cover_loading = true;
  f.handlers.apply_cover_image(6, encoded(10, 10, "PNG"));
  EXPECT_TRUE(f.state.playlist_cover_loading);
  EXPECT_TRUE(std::holds_alternative<playlists::CoverUnchanged>(f.handlers.pending_cover()));
  f.handlers.apply_cover_image(7, QByteArray());
  EXPECT_FALSE(f.state.playlist_cover_loading);
  EXPECT_EQ(f.host.last_notice(), "No se pudo usar esa imagen como carátula");

  f.host.dialog_answer.reset();
  f.handlers.pick_cover_image(8);
  EXPECT_FALSE(f.state.playlist_cover_loading);
}

// The chooser stays open while the program runs on: a picture chosen after
// the editor that asked was closed (or opened anew) is not taken, and the
// editor open then still gets its own pick.
TEST_F(CoverTest, APictureChosenForAnEditorThatWentIsDropped) {
  const auto path = dirs().work / "late.png";
  write_file(path, encoded(40, 40, "PNG").toStdString());
  f.host.hold_dialogs = true;
  f.state.playlist_cover_request = 3;
  f.handlers.pick_cover_image(3);
  EXPECT_FALSE(f.state.playlist_cover_loading);
  f.state.playlist_cover_request = 4;
  f.host.answer_held(path.string());
  EXPECT_FALSE(f.state.playlist_cover_loading);
  EXPECT_TRUE(std::holds_alternative<playlists::CoverUnchanged>(f.handlers.pending_cover()));

  f.handlers.pick_cover_image(4);
  f.host.answer_held(path.string());
  EXPECT_TRUE(f.state.playlist_cover_loading);
  QDeadlineTimer deadline(20'000);
  while (f.state.playlist_cover_loading && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(f.state.playlist_cover_pending.size(), QSize(384, 384));
}

TEST(CoverDecoding, OnlySmallPngsAreShown) {
  EXPECT_EQ(playlists::decode_cover_png(encoded(384, 384, "PNG")).size(), QSize(384, 384));
  EXPECT_TRUE(playlists::decode_cover_png(encoded(385, 10, "PNG")).isNull());
  EXPECT_TRUE(playlists::decode_cover_png(encoded(10, 10, "JPEG")).isNull());
  EXPECT_TRUE(playlists::decode_cover_png(QByteArray()).isNull());
  const QByteArray whole = encoded(300, 300, "PNG");
  EXPECT_TRUE(playlists::decode_cover_png(whole.left(whole.size() / 2)).isNull());
  QImage grey(8, 8, QImage::Format_Grayscale16);
  grey.fill(0x8000);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  grey.save(&buffer, "PNG");
  EXPECT_EQ(playlists::decode_cover_png(bytes).format(), QImage::Format_RGBA8888);
}

}  // namespace
}  // namespace melvo::test
