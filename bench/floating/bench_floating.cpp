// The compact player's frames on the floating path, offscreen: its window's
// content is moved into an off-screen scene as the floating surface does,
// the elapsed time changes every frame, and each iteration renders the
// whole window and writes it into a "melvo-floating" memory file.
// `max_ms` is the slowest frame. MELVO_BENCH_FRAME_PNG=<file> saves the
// last frame, to see what was drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <QtQml/qqmlextensionplugin.h>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "platform/linux/floating/frame.h"
#include "scene_property.h"

Q_IMPORT_QML_PLUGIN(MelvoPlugin)

namespace {

using melvo::floating::FrameRenderer;
using melvo::floating::ShmFile;

void BM_CompactPlayerFrame(benchmark::State& state) {
  const auto scale = static_cast<std::int32_t>(state.range(0));
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Melvo/mini_player/CompactPlayerWindow.qml")));
  std::unique_ptr<QObject> made(component.create());
  auto* window = qobject_cast<QQuickWindow*>(made.get());
  if (window == nullptr) {
    state.SkipWithError(component.errorString().toStdString().c_str());
    return;
  }
  melvo::bench::set_scene_property(window, "track_title",
                                   QStringLiteral("A rather long song title that scrolls along"));
  melvo::bench::set_scene_property(window, "track_artist", QStringLiteral("Some Artist"));
  melvo::bench::set_scene_property(window, "has_track", true);
  melvo::bench::set_scene_property(window, "duration_seconds", 240.0);

  FrameRenderer renderer;
  auto* content = new QQuickItem;
  content->setSize(window->size());
  const QList<QQuickItem*> children = window->contentItem()->childItems();
  for (QQuickItem* child : children) child->setParentItem(content);
  content->setParentItem(renderer.root());
  renderer.set_geometry(window->size(), scale);

  const std::uint64_t bytes = std::uint64_t(window->width()) * scale * window->height() * scale * 4;
  std::string error;
  std::unique_ptr<ShmFile> file = ShmFile::create(bytes, &error);
  if (!file) {
    state.SkipWithError(error.c_str());
    return;
  }
  double max_ms = 0;
  int second = 0;
  for (auto _ : state) {
    melvo::bench::set_scene_property(window, "elapsed_text",
                                     QStringLiteral("1:%1").arg(second++ % 60, 2, 10, QLatin1Char('0')));
    const auto start = std::chrono::steady_clock::now();
    const QImage image = renderer.render();
    const bool written = file->write_image(image);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!written) {
      state.SkipWithError("the frame does not fit its memory file");
      return;
    }
    max_ms = std::max(max_ms, ms);
    state.SetIterationTime(ms / 1000.0);
  }
  if (const char* out = std::getenv("MELVO_BENCH_FRAME_PNG")) renderer.render().save(QString::fromLocal8Bit(out));
  state.counters["max_ms"] = max_ms;
  state.counters["width_px"] = window->width() * scale;
}

}  // namespace

BENCHMARK(BM_CompactPlayerFrame)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
