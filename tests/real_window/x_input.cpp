#include "real_window/x_input.h"

#include <QProcess>
#include <QtEndian>

#include "support/process.h"
#include "support/xvfb.h"

namespace melvo::test {

namespace {

void xdotool(const QStringList& args) { run_x_client(QStringLiteral("xdotool"), args, {}, 10000); }

// No --sync: it waits for a motion, which never comes when the pointer is
// already there. The server keeps the order of the fake events anyway.
QStringList pointer_at(QPoint at) { return {"mousemove", QString::number(at.x()), QString::number(at.y())}; }

}  // namespace

void pointer_move(QPoint at) { xdotool(pointer_at(at)); }

std::string x_window_states(const std::string& window_id) {
  return run_x_client(QStringLiteral("xprop"), {"-id", QString::fromStdString(window_id), "_NET_WM_STATE"}, {}, 10000)
      .out;
}

void pointer_click(QPoint at, int button) {
  pointer_move(at);
  xdotool({"click", QString::number(button)});
}

void pointer_double_click(QPoint at) {
  pointer_move(at);
  xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
}

namespace {

// The steps of a move from one place to another, a moment apart.
QStringList steps(QPoint from, QPoint to) {
  QStringList args;
  constexpr int kSteps = 4;
  for (int i = 1; i <= kSteps; ++i) args += QStringList{"sleep", "0.05"} + pointer_at(from + (to - from) * i / kSteps);
  return args;
}

}  // namespace

void pointer_glide(QPoint from, QPoint to) { xdotool(pointer_at(from) + steps(from, to)); }

void pointer_drag(QPoint from, QPoint to) {
  pointer_move(from);
  xdotool(QStringList{"mousedown", "1"} + steps(from, to) + QStringList{"sleep", "0.05", "mouseup", "1"});
}

void keyboard_type(const QString& text) { xdotool({"type", "--delay", "40", "--", text}); }

void keyboard_key(const QString& chord) { xdotool({"key", "--", chord}); }

QImage screenshot() {
  // A screen is a few MiB: run_x_client's text output would copy it twice.
  for (int tries = 0; tries < 5; ++tries) {
    QProcess xwd;
    xwd.start(QStringLiteral("xwd"), {"-root", "-silent"});
    if (!xwd.waitForStarted(10000)) return {};
    xwd.closeWriteChannel();
    // QProcess keeps reading the output while it waits for the end.
    if (!xwd.waitForFinished(20000)) {
      xwd.kill();
      xwd.waitForFinished(5000);
      return {};
    }
    if (xwd.exitStatus() == QProcess::NormalExit && xwd.exitCode() == 0) return parse_xwd(xwd.readAllStandardOutput());
    // Reading the root back fails with BadMatch while a window of another
    // depth (a tooltip's) is being mapped or unmapped; the next read works.
    const std::string err = xwd.readAllStandardError().toStdString();
    if (!display_refused(err) && err.find("BadMatch") == std::string::npos) return {};
  }
  return {};
}

QImage parse_xwd(const QByteArray& bytes) {
  constexpr qsizetype kHeaderFields = 25;
  if (bytes.size() < kHeaderFields * 4) return {};
  const auto field = [&](int i) { return qFromBigEndian<quint32>(bytes.constData() + 4 * i); };
  const quint32 header_size = field(0);
  const quint32 format = field(2);
  const quint32 width = field(4);
  const quint32 height = field(5);
  const quint32 byte_order = field(7);
  const quint32 bits_per_pixel = field(11);
  const quint32 bytes_per_line = field(12);
  const quint32 masks[3] = {field(14), field(15), field(16)};
  const quint32 colours = field(19);
  constexpr quint32 kZPixmap = 2;
  const quint32 stride = bits_per_pixel / 8;
  if (format != kZPixmap || stride < 3 || stride > 4 || width == 0 || height == 0 || width > 16384 || height > 16384 ||
      bytes_per_line < width * stride)
    return {};
  const qsizetype data = qsizetype(header_size) + qsizetype(colours) * 12;
  if (bytes.size() < data + qsizetype(bytes_per_line) * height) return {};

  const auto channel = [](quint32 value, quint32 mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1u)) ++shift;
    return int(((value & mask) >> shift) & 0xffu);
  };
  QImage image(int(width), int(height), QImage::Format_RGB32);
  const auto* base = reinterpret_cast<const uchar*>(bytes.constData() + data);
  for (quint32 y = 0; y < height; ++y) {
    const uchar* line = base + qsizetype(y) * bytes_per_line;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
    for (quint32 x = 0; x < width; ++x) {
      const uchar* p = line + x * stride;
      quint32 value = 0;
      for (quint32 b = 0; b < stride; ++b) {
        const quint32 shift = byte_order == 0 ? 8 * b : 8 * (stride - 1 - b);
        value |= quint32(p[b]) << shift;
      }
      out[x] = qRgb(channel(value, masks[0]), channel(value, masks[1]), channel(value, masks[2]));
    }
  }
  return image;
}

int changed_pixels(const QImage& before, const QImage& after, const QRect& area) {
  const QRect inside = area & before.rect() & after.rect();
  int changed = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y)) ++changed;
  return changed;
}

}  // namespace melvo::test
