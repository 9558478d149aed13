// At an interface size whose lengths fall between pixels, the real window
// leaves no part of itself unpainted: the views it opens and the rows and
// cards drawn anew show no hole where the screen behind the window shows
// through (black on a display without a compositor).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "real_window/real_window_fixture.h"

namespace melvo::test {
namespace {

// Places where three or more pixels in a row are pure black, outside the
// window's rounded corners; the light look draws nothing in pure black.
std::vector<std::string> holes(const QImage& window, int corner) {
  std::vector<std::string> found;
  for (int y = 0; y < window.height(); ++y) {
    int run = 0;
    for (int x = 0; x <= window.width(); ++x) {
      const bool in_corner =
          (y < corner || y >= window.height() - corner) && (x < corner || x >= window.width() - corner);
      const bool black = x < window.width() && !in_corner && (window.pixel(x, y) & 0xffffff) == 0;
      if (black) {
        ++run;
        continue;
      }
      if (run >= 3 && found.size() < 10) {
        found.push_back("y " + std::to_string(y) + ", x " + std::to_string(x - run) + "-" + std::to_string(x - 1));
      }
      run = 0;
    }
  }
  return found;
}

class FractionalScale : public RealWindow {
 protected:
  // A screen that holds the window at 110 % of its preferred size.
  explicit FractionalScale(QSize screen_size = {1400, 900}) : RealWindow(screen_size) {}
};

TEST_F(FractionalScale, AtOneHundredAndTenPerCentEveryViewIsPaintedWhole) {
  const auto track = [](const char* title, const char* artist, const char* album, const char* n) {
    AudioFixture f = song(title);
    f.tags = {title, artist, album, "", "Jazz", n, 0};
    return f;
  };
  write_audio_fixture(music / "a1.wav", track("Aurora", "Ana", "Alba", "1"));
  write_audio_fixture(music / "a2.wav", track("Azul", "Ana", "Alba", "2"));
  write_audio_fixture(music / "b1.wav", track("Brillo", "Beto", "Brisa", "1"));
  write_audio_fixture(music / "c1.wav", track("Cima", "Ciro", "Cumbre", "1"));
  prefs.interface_size = 110;
  prefs.window_width = 1210;
  prefs.window_height = 792;
  prefs.view = "Mi música";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 4; }));
  const QRect whole(0, 0, 1210, 792);
  const int corner = 16;
  // The keys go to the window once it has been clicked: the sidebar's
  // empty stretch.
  pointer_click(at({100, 600}));

  // The songs, then the albums' cards, each opened from the one before.
  for (const char* key : {"ctrl+2", "ctrl+3", "ctrl+2"}) {
    const QImage before = screen(whole);
    keyboard_key(QString::fromLatin1(key));
    ASSERT_TRUE(drawn_differently(before, whole)) << key << " changed nothing";
    const QImage shown = stood_still(whole);
    ASSERT_FALSE(shown.isNull()) << key;
    const std::vector<std::string> found = holes(shown, corner);
    std::string where;
    for (const std::string& h : found) where += h + "; ";
    EXPECT_TRUE(found.empty()) << "after " << key << ", unpainted at " << where;
  }
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

}  // namespace
}  // namespace melvo::test
