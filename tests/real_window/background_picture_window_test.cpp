// The transparent theme of the real program: a picture chosen for the
// window's background is drawn behind the whole window at once, and again
// after a restart.
#include <string>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "real_window/real_window_fixture.h"

namespace melvo::test {
namespace {

// Places in a 1280 x 720 window at 100 %, with the Themes section open and
// scrolled to its end: "Elegir imagen" of the second background. The
// sidebar's empty stretch under "Ajustes" shows the window's background
// through its tint.
constexpr int kThemesTabX = 770;
// The page's end stands above the settings' 50 px notice line.
constexpr QPoint kPickSecondBackground{1060, 349 - 50};
constexpr QRect kSidebarGap{20, 470, 170, 150};

// The share of an area's pixels that are plainly red: a red picture under
// the theme's dark scrim and the sidebar's blue tint, not the blue and
// violet gradient.
double red_share(const QImage& area) {
  if (area.isNull()) return 0;
  int red = 0;
  for (int y = 0; y < area.height(); ++y) {
    for (int x = 0; x < area.width(); ++x) {
      const QColor c = area.pixelColor(x, y);
      if (c.red() > 60 && c.red() > 2 * c.green() && 2 * c.red() > 3 * c.blue()) ++red;
    }
  }
  return double(red) / (area.width() * area.height());
}

TEST_F(RealWindow, BackgroundPictureFillsTheWindowAtOnceAndAfterARestart) {
  const fs::path picture = dirs().work / "Fotos" / "rojo.png";
  fs::create_directories(picture.parent_path());
  // Wider than the window, so that it is cropped to cover it.
  QImage red(1600, 600, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  ASSERT_TRUE(red.save(QString::fromStdString(picture.string())));
  const QString chooser = answering_zenity(picture);
  prefs.window_width = 1280;
  prefs.language = settings::LanguageChoice::es;
  prefs.theme_mode = "transparent";
  prefs.classic_theme = false;
  prefs.dark = true;
  prefs.transparent_background = 1;
  start({}, {chooser});
  EXPECT_LT(red_share(screen(kSidebarGap)), 0.01) << "red before any picture was chosen";

  open_settings();
  const QImage general = screen(kContentArea);
  pointer_click(at({kThemesTabX, kSettingsStripY}));
  ASSERT_TRUE(drawn_differently(general, kContentArea)) << "Temas did not open";
  ASSERT_NO_FATAL_FAILURE(scroll_settings_to(true));
  pointer_click(at(kPickSecondBackground));
  ASSERT_TRUE(eventually([&] { return !saved_preferences().transparent_background_2.empty(); }))
      << "no picture was saved";
  EXPECT_TRUE(eventually([&] { return red_share(screen(kSidebarGap)) > 0.95; }))
      << "the chosen picture is not drawn: " << red_share(screen(kSidebarGap));

  restart();
  EXPECT_TRUE(eventually([&] { return red_share(screen(kSidebarGap)) > 0.95; }))
      << "the saved picture is not drawn after a restart: " << red_share(screen(kSidebarGap));
  quit();
  EXPECT_EQ(qml_warnings(program_errors()), "");
}

}  // namespace
}  // namespace melvo::test
