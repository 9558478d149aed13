#include <algorithm>
#include <cstdlib>
#include <utility>

#include <QImage>
#include <QQmlProperty>

#include "window_fixture.h"

namespace melvo::test {
namespace {

class RenderTest : public MainWindowFixture {
 protected:
  QImage grab() {
    QImage image = main->window()->grabWindow();
    EXPECT_FALSE(image.isNull());
    return image.convertToFormat(QImage::Format_ARGB32);
  }

  QColor theme(const char* slot) { return global_value("Theme", slot).value<QColor>(); }

  // Pixels are compared by device pixel.
  QColor at(const QImage& image, qreal x, qreal y) {
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(int(x * ratio), int(y * ratio));
  }

  // The window in the transparent look, drawn with and then without one of
  // its parts: what the part lays over the picture behind the window.
  std::pair<QImage, QImage> transparent_look_with_and_without(const char* part) {
    main->window()->resize(1100, 720);
    qml(*main).set("dark", true);
    qml(*main).set("theme_mode", "transparent");
    show();
    const QImage with = grab();
    QObject* item = main->window()->findChild<QObject*>(QString::fromLatin1(part));
    EXPECT_NE(item, nullptr) << part;
    if (item) item->setProperty("visible", false);
    return {with, grab()};
  }

  static int apart(QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
  }
};

TEST_F(RenderTest, WindowIsDrawnInItsLayout) {
  main->window()->resize(1100, 720);
  ASSERT_NO_FATAL_FAILURE(show());
  QImage image = grab();
  ASSERT_EQ(image.width() / image.devicePixelRatio(), 1100);

  // Rounded corners: the corner pixel of a transparent window shows the
  // clear colour, not the window's background.
  // (The title bar draws over the frame's inside, so only opacity is fixed there.)
  EXPECT_NE(at(image, 0, 0).rgb(), theme("surface_13").rgb());
  EXPECT_EQ(at(image, 12, 12).alpha(), 255);
  // Content area (beside the 212 px sidebar, left of the 348 px player), in
  // the margin left of the home page's 36 px inset.
  EXPECT_EQ(at(image, 224, 400).rgb(), QColor(Qt::white).rgb());
  // Sidebar background.
  EXPECT_EQ(at(image, 100, 600).rgb(), theme("window_background").rgb());
  // The highlighted first entry draws its icon (x 20, y 97, 18 px square).
  const QColor entry = at(image, 150, 100);
  EXPECT_EQ(entry.rgb(), theme("surface_15").rgb());
  int icon_pixels = 0;
  for (int y = 97; y < 115; ++y) {
    for (int x = 20; x < 38; ++x) icon_pixels += at(image, x, y).rgb() != entry.rgb() ? 1 : 0;
  }
  EXPECT_GT(icon_pixels, 10);
  // The player column starts at 752: the content reaches up to it, and the
  // player's panel draws over what lies beyond.
  const QColor player = at(image, 900, 400);
  EXPECT_NE(player.rgb(), theme("surface_13").rgb());
  EXPECT_EQ(at(image, 748, 400).rgb(), theme("surface_13").rgb());

  // In the settings the player column has no width: the settings draw
  // where the player's panel was (their own panel may share its colour, so
  // the whole column is compared, not one pixel).
  const auto column = [](const QImage& i) {
    const qreal r = i.devicePixelRatio();
    return i.copy(QRect(int(752 * r), 0, int(348 * r), int(720 * r)));
  };
  const QImage player_column = column(image);
  main->set(mw::current_view, catalog::ViewKey::Settings);
  image = grab();
  EXPECT_EQ(qml(*main).get("right_panel_width").toDouble(), 0.0);
  EXPECT_NE(column(image), player_column);

  // Square corners when the desktop draws the frame.
  qml(*main).set("transparent_window", false);
  image = grab();
  EXPECT_EQ(at(image, 0, 0).rgb(), theme("surface_13").rgb());
}

// In the transparent theme the sidebar lays its tint over the picture behind
// the window, up to the edges of its three square corners (only its
// bottom-left corner is rounded), and once: no corner has a lighter or
// darker quarter where anything was laid over the tint a second time.
TEST_F(RenderTest, TransparentSidebarDrawsItsTintIntoItsSquareCorners) {
  const auto [tinted, picture_only] = transparent_look_with_and_without("sidebar_background");
  if (HasFailure()) return;
  // The corner pixel and one inside the corner's rounded quarter, each
  // against a pixel a few steps inside the sidebar.
  const struct {
    const char* corner;
    QPointF at, quarter, inside;
  } corners[] = {
      {"top left", {1, 77}, {8, 82}, {14, 77}},
      {"top right", {209, 77}, {205, 82}, {196, 77}},
      {"bottom right", {209, 718}, {205, 714}, {196, 718}},
  };
  for (const auto& c : corners) {
    const QColor inside = at(tinted, c.inside.x(), c.inside.y());
    EXPECT_GT(apart(inside, at(picture_only, c.inside.x(), c.inside.y())), 20) << c.corner << ": no tint";
    EXPECT_LE(apart(at(tinted, c.at.x(), c.at.y()), inside), 4) << c.corner;
    const QColor quarter = at(tinted, c.quarter.x(), c.quarter.y());
    EXPECT_LE(apart(quarter, inside), 4) << c.corner << ": " << quarter.name().toStdString() << " beside "
                                         << inside.name().toStdString();
  }
}

// The title bar lays the same tint over the picture, beside the search
// field where it draws nothing else.
TEST_F(RenderTest, TransparentTitleBarDrawsItsTint) {
  const auto [tinted, picture_only] = transparent_look_with_and_without("title_bar");
  if (HasFailure()) return;
  const QColor a = at(tinted, 760, 70);
  const QColor b = at(picture_only, 760, 70);
  EXPECT_GT(apart(a, b), 20) << "no tint: " << a.name().toStdString() << " over " << b.name().toStdString();
}

}  // namespace
}  // namespace melvo::test
