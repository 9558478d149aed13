// Scrolling the song list page over 100,000 rows of the catalog's
// virtual-scroll model, offscreen with the software renderer. Each
// iteration moves the list and renders one frame; the reported time is the
// frame's, `max_ms` the slowest frame of the case and `rss_mb` the resident
// memory before and after the case. The `cpu_` figures are the same frames
// in processor time of the rendering thread: on a busy machine they stay
// close to what a quiet one would measure, so changes can be compared there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <time.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "app/catalog/catalog_scroll.h"
#include "frame_stats.h"
#include "scene_property.h"

Q_IMPORT_QML_PLUGIN(MelvoPlugin)

namespace {

using melvo::bench::quantile;
using melvo::bench::resident_mb;

constexpr int kRows = 100000;
constexpr int kSlots = 300;

// A content host whose list shows one loaded page of `kSlots` songs; every
// list position shows one of them, so every frame draws full song rows.
const char* kScene = R"(
import QtQuick
import Melvo

Item {
    id: root
    width: 1100
    height: 720
    property alias page: page
    // The real content host, kept out of sight: only its list members
    // are read, and its own pages stay empty.
    MainContentHost {
        id: host
        width: 0
        height: 0
        visible: false
        content_view: ViewKey.Songs
        song_list_view: true
        details_display: true
        selected_position: 7
        row_count: 100000
        row_window_start: 0
        row_window_size: 100000
    }
    LibraryListPage {
        id: page
        anchors.fill: parent
        host: host
    }
}
)";

struct Scene {
  std::unique_ptr<QQmlEngine> engine;
  std::unique_ptr<QQuickWindow> window;
  std::unique_ptr<melvo::catalog::PageRows> page;
  std::unique_ptr<melvo::catalog_scroll::CatalogRows> rows;
  QQuickItem* root = nullptr;
  QQuickItem* list = nullptr;
};

Scene make_scene() {
  return [] {
    Scene out;
    out.engine = melvo::bench::scene_engine();
    melvo::catalog::PageLists lists;
    for (int i = 0; i < kSlots; ++i) {
      lists.page_row_kinds.push_back(melvo::catalog::RowKind::Track);
      lists.page_titles.push_back("Canción número " + std::to_string(i) + " con un título algo largo");
      lists.page_artists.push_back("Artista " + std::to_string(i % 37));
      lists.page_albums.push_back("Álbum " + std::to_string(i % 53));
      lists.page_durations.push_back("3:" + std::to_string(10 + i % 50));
      lists.page_formats.push_back(i % 4 == 0 ? "FLAC" : "MP3");
      lists.page_sizes.push_back(std::to_string(3 + i % 7) + ".4 MB");
      lists.page_years.push_back(std::to_string(1970 + i % 50));
      lists.page_row_numbers.push_back(i);
      lists.page_favorites.push_back(i % 5 == 0);
      lists.page_song_keys.push_back(std::int64_t(i) + 1);
    }
    out.page = std::make_unique<melvo::catalog::PageRows>();
    out.page->replace(lists);
    out.rows = std::make_unique<melvo::catalog_scroll::CatalogRows>();
    out.rows->set_page(out.page.get());
    melvo::catalog_scroll::RowsState state;
    state.row_count = kRows;
    state.visible_total = kRows;
    for (std::uint64_t p = 0; p < kRows; ++p) state.slot_map.emplace(p, static_cast<int>(p % kSlots));
    out.rows->replace_state(std::move(state));

    out.root = melvo::bench::create_scene_item(*out.engine, kScene, "Scene.qml");
    auto* page = melvo::bench::scene_property(out.root, "page").value<QQuickItem*>();
    melvo::bench::set_scene_property(page, "model", QVariant::fromValue(static_cast<QObject*>(out.rows.get())));
    out.list = page->findChild<QQuickItem*>(QStringLiteral("list"));
    out.window = std::make_unique<QQuickWindow>();
    out.window->resize(1100, 720);
    out.root->setParentItem(out.window->contentItem());
    out.window->show();
    // Warm up: the first frames load fonts and icons and fill the row pool.
    for (int frame = 0; frame < 20; ++frame) {
      melvo::bench::set_scene_property(out.list, "contentY", frame * 720.0);
      out.window->grabWindow();
    }
    melvo::bench::set_scene_property(out.list, "contentY", 0.0);
    return out;
  }();
}

// The scene is made on first use and must go while the application still
// exists: a window left to static destruction outlives the platform and
// crashes the benchmark at exit.
Scene& scene() {
  static std::optional<Scene> s;
  if (!s) {
    s.emplace(make_scene());
    qAddPostRoutine([] { s.reset(); });
  }
  return *s;
}

double thread_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Moves the list by `step(i)` pixels (or to an absolute place) and renders.
template <typename Next>
void scroll_frames(benchmark::State& state, Next next) {
  Scene& s = scene();
  const double range = melvo::bench::scene_property(s.list, "contentHeight").toDouble() - s.list->height();
  const double before = resident_mb();
  std::vector<double> frames;
  std::vector<double> cpu_frames;
  double y = 0;
  std::int64_t i = 0;
  for (auto _ : state) {
    y = next(y, range, i++);
    const double cpu_start = thread_cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    melvo::bench::set_scene_property(s.list, "contentY", y);
    s.window->grabWindow();
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    frames.push_back(seconds * 1000.0);
    cpu_frames.push_back((thread_cpu_seconds() - cpu_start) * 1000.0);
    state.SetIterationTime(seconds);
  }
  melvo::bench::report_frames(state, frames, before);
  std::sort(cpu_frames.begin(), cpu_frames.end());
  state.counters["cpu_p50_ms"] = quantile(cpu_frames, 0.5);
  state.counters["cpu_p99_ms"] = quantile(cpu_frames, 0.99);
}

void BM_ScrollWheelSteps(benchmark::State& state) {
  // One wheel notch (120 px) per frame, wrapping at the end.
  scroll_frames(state, [](double y, double range, std::int64_t) { return y + 120 > range ? 0 : y + 120; });
}

void BM_ScrollPages(benchmark::State& state) {
  // One visible page per frame.
  scroll_frames(state, [](double y, double range, std::int64_t) {
    const double page = 720;
    return y + page > range ? 0 : y + page;
  });
}

void BM_ScrollJumps(benchmark::State& state) {
  // Scroll bar drags across the whole list: a new place every frame.
  static std::mt19937 random(7);
  scroll_frames(state, [](double, double range, std::int64_t) {
    return std::uniform_real_distribution<double>(0, range)(random);
  });
}

void BM_ScrollThroughTheWholeList(benchmark::State& state) {
  // From the first row to the last in 2,000 even steps (about 50 rows each).
  scroll_frames(state, [](double, double range, std::int64_t i) { return range * double(i % 2001) / 2000.0; });
}

}  // namespace

BENCHMARK(BM_ScrollWheelSteps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_ScrollPages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_ScrollJumps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_ScrollThroughTheWholeList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2001);
