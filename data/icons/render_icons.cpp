// Renders the application icon's PNG sizes from its SVG, or checks that
// the PNGs kept beside it are still what the SVG draws.
//
//   melvo_render_icons HICOLOR_DIR           writes NxN/apps/<id>.png
//   melvo_render_icons --check HICOLOR_DIR   exits 1 when any differs
//
// The PNGs are kept in the tree (the program embeds the 256 px one and the
// install copies them all), so a changed SVG must be rendered again.
#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace {

constexpr const char* kAppId = "io.github.qorvath.Melvo";
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
// Rendering is the same on every machine with the same Qt; a little room
// keeps a rounding change of another Qt build from failing the check.
constexpr int kChannelTolerance = 3;

QImage render(QSvgRenderer& svg, int size) {
  QImage out(size, size, QImage::Format_ARGB32);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::Antialiasing);
  svg.render(&painter, QRectF(0, 0, size, size));
  painter.end();
  return out;
}

bool same_picture(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  for (int row = 0; row < x.height(); ++row) {
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row);
      const QRgb q = y.pixel(col, row);
      if (std::abs(qRed(p) - qRed(q)) > kChannelTolerance || std::abs(qGreen(p) - qGreen(q)) > kChannelTolerance ||
          std::abs(qBlue(p) - qBlue(q)) > kChannelTolerance || std::abs(qAlpha(p) - qAlpha(q)) > kChannelTolerance)
        return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = QGuiApplication::arguments().mid(1);
  const bool check = args.value(0) == QLatin1String("--check");
  const QString root = args.value(check ? 1 : 0);
  if (root.isEmpty()) {
    std::fprintf(stderr, "usage: melvo_render_icons [--check] HICOLOR_DIR\n");
    return 2;
  }
  const QDir hicolor(root);
  const QString name = QString::fromLatin1(kAppId);
  QSvgRenderer svg(hicolor.filePath(QStringLiteral("scalable/apps/%1.svg").arg(name)));
  if (!svg.isValid()) {
    std::fprintf(stderr, "no valid SVG under %s\n", qPrintable(root));
    return 2;
  }
  int failures = 0;
  for (int size : kSizes) {
    const QString folder = QStringLiteral("%1x%1/apps").arg(size);
    const QString file = hicolor.filePath(folder + QStringLiteral("/%1.png").arg(name));
    const QImage drawn = render(svg, size);
    if (check) {
      QImageReader reader(file, "png");
      if (!same_picture(reader.read(), drawn)) {
        std::fprintf(stderr, "%s is not what the SVG draws at %d px: render it again\n", qPrintable(file), size);
        ++failures;
      }
    } else if (!hicolor.mkpath(folder) || !drawn.save(file, "png")) {
      std::fprintf(stderr, "could not write %s\n", qPrintable(file));
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
