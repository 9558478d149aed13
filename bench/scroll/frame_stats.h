#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

#include "globals/image_providers.h"

// What the scrolling benchmarks share: their scenes' engine and items, and
// what they report besides frame times, the process's resident memory and
// quantiles of the sorted frame times.
namespace melvo::bench {

inline double resident_mb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
    std::getline(status, key);
  }
  return 0;
}

inline double quantile(const std::vector<double>& sorted, double q) {
  return sorted.empty() ? 0.0 : sorted[std::size_t(q * double(sorted.size() - 1))];
}

// An engine that finds the Melvo module and its images, as a window's does.
inline std::unique_ptr<QQmlEngine> scene_engine() {
  auto engine = std::make_unique<QQmlEngine>();
  engine->addImportPath(QStringLiteral("qrc:/"));
  melvo::ui::install_image_providers(engine.get());
  return engine;
}

// The item `qml` describes; a scene that does not load ends the run with
// the engine's errors, since every figure after it would be meaningless.
inline QQuickItem* create_scene_item(QQmlEngine& engine, const char* qml, const char* name) {
  QQmlComponent component(&engine);
  component.setData(qml, QUrl(QStringLiteral("qrc:/bench/") + QString::fromUtf8(name)));
  auto* item = qobject_cast<QQuickItem*>(component.create());
  if (!item) {
    std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    std::abort();
  }
  return item;
}

// Sorts `frames` (milliseconds) and reports their median, 99th percentile,
// slowest, how many missed a 60 Hz frame, and the resident memory before
// the case and now.
inline void report_frames(benchmark::State& state, std::vector<double>& frames, double rss_before_mb) {
  std::sort(frames.begin(), frames.end());
  state.counters["p50_ms"] = quantile(frames, 0.5);
  state.counters["p99_ms"] = quantile(frames, 0.99);
  state.counters["max_ms"] = frames.empty() ? 0.0 : frames.back();
  state.counters["frames_over_16ms"] =
      double(std::count_if(frames.begin(), frames.end(), [](double ms) { return ms >= 16.0; }));
  state.counters["rss_before_mb"] = rss_before_mb;
  state.counters["rss_after_mb"] = resident_mb();
}

}  // namespace melvo::bench
