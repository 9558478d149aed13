// The built-in pictures, their tinting and the Icon component.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSvgRenderer>

#include "engine_fixture.h"
#include "globals/icon_set.h"

namespace melvo::ui {
namespace {

using test::UiEngine;

QString name_of(const IconEntry& entry) { return QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size())); }

// Every pixel that the picture covers, unpremultiplied.
std::vector<QColor> covered_pixels(const QImage& image) {
  std::vector<QColor> out;
  const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      const QColor c = QColor::fromRgba(plain.pixel(x, y));
      if (c.alpha() > 0) out.push_back(c);
    }
  }
  return out;
}

// The colour at a point of the 24 × 24 canvas, drawn ten times larger so the
// point lies well inside its shape.
QColor colour_at(const char* name, double x, double y, const QColor& tint = Qt::red) {
  const QImage image =
      render_icon(QString::fromLatin1(name), QSize(240, 240), tint).convertToFormat(QImage::Format_ARGB32);
  return QColor::fromRgba(image.pixel(int(x * 10), int(y * 10)));
}

TEST(IconSet, EveryNameDrawsAPictureAtTheAskedSize) {
  for (const IconEntry& entry : icon_entries()) {
    const QImage image = render_icon(name_of(entry), QSize(30, 30), Qt::red);
    ASSERT_FALSE(image.isNull()) << entry.name;
    EXPECT_EQ(image.size(), QSize(30, 30)) << entry.name;
    EXPECT_GT(covered_pixels(image).size(), 10u) << entry.name;
  }
  EXPECT_EQ(icon_entries().size(), 77u);
}

TEST(IconSet, NamesMatchExactly) {
  for (const char* name : {"Play", "play ", " play", "", "arrow-left", "queue-up-", "Search", "volume-"}) {
    EXPECT_EQ(find_icon(QString::fromLatin1(name)), nullptr) << '"' << name << '"';
    EXPECT_TRUE(render_icon(QString::fromLatin1(name), QSize(20, 20), Qt::red).isNull()) << name;
  }
  EXPECT_STREQ(find_icon(u"queue-up")->name.data(), "queue-up");
  EXPECT_STREQ(find_icon(u"queue-remove-neutral")->name.data(), "queue-remove-neutral");
}

TEST(IconSet, TintedPicturesTakeTheColourWhateverTheirDocumentNames) {
  const QColor tint("#12B34D");
  for (const IconEntry& entry : icon_entries()) {
    if (!entry.tinted) continue;
    const auto pixels = covered_pixels(render_icon(name_of(entry), QSize(48, 48), tint));
    for (const QColor& c : pixels) {
      // Faint edge pixels lose their colour to premultiplication.
      if (c.alpha() < 32) continue;
      const int slack = c.alpha() < 128 ? 10 : 2;
      ASSERT_NEAR(c.red(), tint.red(), slack) << entry.name;
      ASSERT_NEAR(c.green(), tint.green(), slack) << entry.name;
      ASSERT_NEAR(c.blue(), tint.blue(), slack) << entry.name;
    }
  }
  // The white knobs of "settings-adjust" become solid discs in the tint.
  EXPECT_EQ(colour_at("settings-adjust", 9, 7, tint), tint);
  // Only coverage counts: a translucent tint stays translucent.
  EXPECT_EQ(colour_at("stop", 5, 12, QColor(0, 0, 255, 128)).alpha(), 128);
}

TEST(IconSet, UntintedPicturesKeepTheirOwnColours) {
  struct Case {
    const char* name;
    double x, y;
    const char* colour;
  };
  const Case cases[] = {
      {"queue-up", 12, 12, "#1674F5"},     {"queue-up-disabled", 12, 12, "#B8C7DE"},
      {"queue-down", 12, 12, "#1674F5"},   {"queue-down-disabled", 12, 12, "#B8C7DE"},
      {"queue-remove", 12, 5, "#E87568"},  {"queue-remove-neutral", 12, 5, "#D7D3D5"},
      {"queue-remove", 12, 12, "#FFFFFF"}, {"queue-play", 6, 12, "#EAF3FF"},
      {"queue-panel", 8, 6, "#526F9C"},    {"heart-support", 3, 9, "#EC4899"},
  };
  for (const Case& c : cases) EXPECT_EQ(colour_at(c.name, c.x, c.y).name(), QColor(c.colour).name()) << c.name;

  const auto paypal = covered_pixels(render_icon(u"paypal", QSize(96, 96), Qt::red));
  for (const char* blue : {"#003087", "#009CDE", "#012169"}) {
    EXPECT_TRUE(std::any_of(paypal.begin(), paypal.end(), [&](const QColor& c) {
      return c.name() == QColor(blue).name() && c.alpha() == 255;
    })) << blue;
  }
  EXPECT_FALSE(std::any_of(paypal.begin(), paypal.end(), [](const QColor& c) { return c == QColor(Qt::red); }));
}

TEST(IconSet, BrandMarkIsAColourfulSquarePicture) {
  const QImage png(icon_resource_path(*find_icon(u"brand")));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), QSize(256, 256));
  EXPECT_TRUE(png.hasAlphaChannel());
  EXPECT_EQ(png.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(png.pixelColor(255, 255).alpha(), 0);

  // The picture is the project's artwork rendered at that size.
  QSvgRenderer artwork(QStringLiteral(MELVO_BRAND_ARTWORK));
  ASSERT_TRUE(artwork.isValid());
  QImage rendered(256, 256, QImage::Format_ARGB32);
  rendered.fill(Qt::transparent);
  QPainter painter(&rendered);
  painter.setRenderHint(QPainter::Antialiasing);
  artwork.render(&painter);
  painter.end();
  const QImage stored = png.convertToFormat(QImage::Format_ARGB32);
  int differing = 0;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) differing += std::abs(qAlpha(stored.pixel(x, y)) - qAlpha(rendered.pixel(x, y))) > 8;
  EXPECT_LT(differing, 64);

  const QImage shown = render_icon(u"brand", QSize(64, 64), Qt::red).convertToFormat(QImage::Format_ARGB32);
  const QColor top = shown.pixelColor(shown.width() / 2 - 10, 16);
  const QColor bottom = shown.pixelColor(13, 51);
  // Shaded from cyan at the top to pink at the bottom, never tinted.
  EXPECT_GT(top.blue(), top.red()) << top.name().toStdString();
  EXPECT_GT(bottom.red(), bottom.green()) << bottom.name().toStdString();
  EXPECT_EQ(top.alpha(), 255);
  EXPECT_EQ(bottom.alpha(), 255);
}

// The program's own pictures are read as PNG outright: a reader that finds
// the format itself loads every image format plugin, with its libraries,
// to ask each about the file, and the window draws its icons at start.
TEST(IconSet, OwnPicturesAreReadWithoutLoadingTheImageFormatPlugins) {
  const auto plugins_loaded = [] {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
  };
  ASSERT_FALSE(plugins_loaded());
  const QImage brand = read_own_png(icon_resource_path(*find_icon(u"brand")));
  EXPECT_EQ(brand.size(), QSize(256, 256));
  EXPECT_FALSE(render_icon(u"brand", QSize(48, 48), Qt::red).isNull());
  EXPECT_TRUE(read_own_png(QStringLiteral(":/Melvo/globals/icons/none.png")).isNull());
  EXPECT_FALSE(plugins_loaded());
}

TEST(IconSet, SharedAndSiblingDrawings) {
  auto image = [](const char16_t* name) { return render_icon(QStringView(name), QSize(48, 48), Qt::black); };
  EXPECT_EQ(image(u"artists"), image(u"user"));
  EXPECT_EQ(image(u"arrow-right"), image(u"chevron-right"));
  EXPECT_NE(image(u"volume-min"), image(u"volume-low"));
  EXPECT_NE(image(u"minus"), image(u"minimize"));
  EXPECT_NE(image(u"folders"), image(u"folder-plus"));
  // "volume-low" is "volume-min" with one wave more.
  const auto min_pixels = covered_pixels(image(u"volume-min")).size();
  EXPECT_GT(covered_pixels(image(u"volume-low")).size(), min_pixels);
  EXPECT_GT(covered_pixels(image(u"volume")).size(), covered_pixels(image(u"volume-low")).size());
}

TEST(IconSet, DocumentsUseTheirFrames) {
  const QByteArray common =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"none\" "
      "stroke=\"#29466f\" stroke-width=\"1.8\" stroke-linecap=\"round\" stroke-linejoin=\"round\">";
  const QByteArray queue =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" width=\"24\" height=\"24\" role=\"img\">";
  const QByteArray plain =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">\n";
  int documents = 0, common_frames = 0;
  QDirIterator it(QStringLiteral(":/Melvo/globals/icons"), {QStringLiteral("*.svg")});
  while (it.hasNext()) {
    QFile file(it.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const QString name = it.fileInfo().completeBaseName();
    ++documents;
    SCOPED_TRACE(name.toStdString());
    if (name.startsWith("queue-") && name != "queue-grip") {
      EXPECT_TRUE(text.startsWith(queue));
    } else if (name == "heart-support" || name == "paypal") {
      EXPECT_TRUE(text.startsWith(plain));
    } else if (name == "queue-grip") {
      EXPECT_TRUE(text.startsWith("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"#94A3B8\">"));
    } else if (name == "grip-vertical") {
      EXPECT_TRUE(
          text.startsWith("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" "
                          "fill=\"#526b90\">"));
      EXPECT_TRUE(text.endsWith("</svg>"));
      continue;
    } else {
      EXPECT_TRUE(text.startsWith(common));
      ++common_frames;
    }
    EXPECT_TRUE(text.endsWith("</svg>\n"));
    if (name != "heart-support" && name != "paypal") {
      EXPECT_EQ(text.count('\n'), 1);
    }
  }
  EXPECT_EQ(documents, 74);
  EXPECT_EQ(common_frames, 62);
}

// A window with one Icon, as a component would place it.
struct IconWindow {
  UiEngine ui;
  std::unique_ptr<QObject> root = ui.create(
      "Window { width: 60; height: 60; color: \"white\"; visible: true\n"
      "  property alias icon: icon\n"
      "  Icon { id: icon; x: 10; y: 10; width: 40; height: 40; name: \"stop\"; color: \"#FF0000\" } }");
  QQuickWindow* window = qobject_cast<QQuickWindow*>(root.get());
  QObject* icon = root ? root->property("icon").value<QObject*>() : nullptr;

  QImage grab() { return window->grabWindow().convertToFormat(QImage::Format_ARGB32); }
  // Window pixels inside the icon's box that are not the white background.
  int drawn_pixels() {
    const QImage image = grab();
    int count = 0;
    for (int y = 10; y < 50; ++y)
      for (int x = 10; x < 50; ++x) count += image.pixelColor(x, y) != QColor(Qt::white);
    return count;
  }
};

// The URL an Icon asks the image provider for. The queries run twice, in
// one order and then reversed, so an answer kept from an earlier query
// must still be the one for this query's picture, size and colour.
TEST(IconSet, SourceNamesThePictureItsWholePixelSizeAndATintedColour) {
  UiEngine ui;
  std::unique_ptr<IconSet> set(IconSet::create(ui.engine.get(), nullptr));
  struct Case {
    const char* name;
    QColor color;
    qreal width;
    qreal height;
    const char* url;
  };
  const std::vector<Case> cases{
      {"stop", QColor("#71819C"), 20, 20, "image://melvo-icon/stop/20x20/ff71819c"},
      {"stop", QColor("#A3B8D1"), 20, 20, "image://melvo-icon/stop/20x20/ffa3b8d1"},
      {"stop", QColor(0x71, 0x81, 0x9C, 0x80), 20, 20, "image://melvo-icon/stop/20x20/8071819c"},
      {"stop", QColor("#71819C"), 12, 13, "image://melvo-icon/stop/12x13/ff71819c"},
      {"stop", QColor("#71819C"), 13, 12, "image://melvo-icon/stop/13x12/ff71819c"},
      // 20 × 1.1 is a rounding error above 22; a real fraction grows.
      {"stop", QColor("#71819C"), 20 * 1.1, 20.4, "image://melvo-icon/stop/22x21/ff71819c"},
      {"stop", QColor("#71819C"), 0, -3, "image://melvo-icon/stop/0x0/ff71819c"},
      {"user", QColor("#71819C"), 20, 20, "image://melvo-icon/user/20x20/ff71819c"},
      {"artists", QColor("#71819C"), 20, 20, "image://melvo-icon/artists/20x20/ff71819c"},
      {"volume-min", QColor("#71819C"), 20, 20, "image://melvo-icon/volume-min/20x20/ff71819c"},
      {"volume-low", QColor("#71819C"), 20, 20, "image://melvo-icon/volume-low/20x20/ff71819c"},
      // Untinted: the colour is not part of it.
      {"queue-remove", QColor("#71819C"), 24, 24, "image://melvo-icon/queue-remove/24x24"},
      {"queue-remove", QColor("#FF0000"), 24, 24, "image://melvo-icon/queue-remove/24x24"},
      {"brand", QColor("#FF0000"), 30, 30, "image://melvo-icon/brand/30x30"},
      {"Stop", QColor("#71819C"), 20, 20, ""},
      {"", QColor("#71819C"), 20, 20, ""},
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[pass == 0 ? i : cases.size() - 1 - i];
      EXPECT_EQ(set->source(QString::fromLatin1(c.name), c.color, c.width, c.height).toString().toStdString(), c.url)
          << c.name << ' ' << c.width << 'x' << c.height << ' ' << c.color.name(QColor::HexArgb).toStdString();
    }
  }
}

TEST(Icon, DrawsTheNamedPictureInItsColour) {
  IconWindow w;
  ASSERT_NE(w.window, nullptr);
  ASSERT_NE(w.icon, nullptr);
  // "stop": a square outline from 5 to 19 on the 24 grid; its left edge at
  // x 5 lies at 10 + 5 × 40/24 in the window.
  EXPECT_EQ(w.grab().pixelColor(18, 30), QColor("#FF0000"));
  w.icon->setProperty("color", QColor("#0000FF"));
  EXPECT_EQ(w.grab().pixelColor(18, 30), QColor("#0000FF"));
  w.icon->setProperty("name", "queue-remove");
  // Own colours: the red disc, whatever the Icon's colour.
  EXPECT_EQ(w.grab().pixelColor(30, 16).name(), QColor("#E87568").name());
}

TEST(Icon, UnknownNamesDrawNothingButKeepTheSize) {
  IconWindow w;
  ASSERT_NE(w.icon, nullptr);
  EXPECT_GT(w.drawn_pixels(), 50);
  for (const char* name : {"Stop", "stop ", "", "no-such-icon"}) {
    w.icon->setProperty("name", QString::fromLatin1(name));
    EXPECT_EQ(w.drawn_pixels(), 0) << '"' << name << '"';
    EXPECT_EQ(w.icon->property("width").toDouble(), 40.0);
  }
  w.icon->setProperty("name", "volume-min");
  const int speaker = w.drawn_pixels();
  w.icon->setProperty("name", "volume-low");
  EXPECT_GT(w.drawn_pixels(), speaker);
}

TEST(Icon, DefaultColourIsTheThemeIconColour) {
  UiEngine ui;
  auto icon = ui.create("Icon { name: \"music\" }");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->property("color").value<QColor>(), QColor("#71819C"));
  ASSERT_TRUE(ui.write("Theme", "dark_mode", true));
  EXPECT_EQ(icon->property("color").value<QColor>(), QColor("#A3B8D1"));
  ASSERT_TRUE(ui.write("Theme", "classic_look", true));
  EXPECT_EQ(icon->property("color").value<QColor>(), QColor("#C8B7DA"));
}

}  // namespace
}  // namespace melvo::ui
