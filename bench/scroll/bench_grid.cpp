// The card grid of the albums and artists views over a 100,000-song
// library (10,000 albums, 1,000 artists), offscreen with the software
// renderer. The catalog's loaded page (120 entries) follows the grid as the
// app's catalog does: whenever the cards on screen leave it, the next frame
// holds the page that has them. Each iteration scrolls and renders one
// frame; `max_ms` is the slowest frame, `rss_*_mb` the resident memory
// before and after the case.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "app/catalog/catalog_scroll.h"
#include "app/catalog/types.h"
#include "frame_stats.h"
#include "scene_property.h"
#include "vocab/catalog_keys.h"

namespace {

using melvo::bench::resident_mb;

const char* kGridScene = R"(
import QtQuick
import Melvo

GenreArtistList {
    width: 1100
    height: 720
}
)";

// One grid in one view, with the catalog's page of entries it reads.
struct GridScene {
  std::unique_ptr<QQmlEngine> engine;
  std::unique_ptr<QQuickWindow> window;
  std::unique_ptr<melvo::catalog::PageRows> page;
  std::unique_ptr<melvo::catalog_scroll::CatalogRows> rows;
  QQuickItem* grid = nullptr;
  int entries = 0;
  int page_start = -1;
  melvo::catalog::ViewKey::Key view = melvo::catalog::ViewKey::Albums;

  // The catalog's page from `start`: the entries' names and lines.
  void load_page(int start) {
    const int block = static_cast<int>(melvo::catalog::kBlockRows);
    start = std::clamp(start / block * block, 0, std::max(entries - 1, 0) / block * block);
    if (start == page_start) return;
    page_start = start;
    melvo::catalog::PageLists lists;
    const int end = std::min(start + static_cast<int>(melvo::catalog::kPageRows), entries);
    for (int i = start; i < end; ++i) {
      lists.page_row_kinds.push_back(melvo::catalog::RowKind::Group);
      lists.page_collection_titles.push_back(
          (view == melvo::catalog::ViewKey::Artists ? "Artista número " : "Álbum número ") + std::to_string(i));
      lists.page_collection_keys.push_back("Artista " + std::to_string(i % 1000));
      lists.page_group_texts.push_back("Artista " + std::to_string(i % 1000) + " · 10 canciones");
      lists.page_song_keys.push_back(-(std::int64_t(i) + 1));
    }
    page->replace(lists);
    melvo::catalog_scroll::RowsState state;
    state.row_count = lists.size();
    state.visible_total = lists.size();
    for (std::uint64_t p = 0; p < lists.size(); ++p) state.slot_map.emplace(p, static_cast<int>(p));
    rows->replace_state(std::move(state));
    melvo::bench::set_scene_property(grid, "page_start", start);
  }

  // The page that holds the grid's window, as the catalog picks it.
  void follow_window() {
    const int first = melvo::bench::scene_property(grid, "window_first").toInt();
    const int count = melvo::bench::scene_property(grid, "window_count").toInt();
    if (count <= 0) return;
    const int loaded = std::min(static_cast<int>(melvo::catalog::kPageRows), entries - page_start);
    if (first >= page_start && first + count <= page_start + loaded) return;
    const int block = static_cast<int>(melvo::catalog::kBlockRows);
    int offset = first / block * block;
    if (offset >= block && first + count - (offset - block) <= static_cast<int>(melvo::catalog::kPageRows))
      offset -= block;
    load_page(offset);
  }
};

GridScene make_scene(melvo::catalog::ViewKey::Key view, int entries) {
  GridScene out;
  out.view = view;
  out.entries = entries;
  out.engine = melvo::bench::scene_engine();
  out.page = std::make_unique<melvo::catalog::PageRows>();
  out.rows = std::make_unique<melvo::catalog_scroll::CatalogRows>();
  out.rows->set_page(out.page.get());
  out.grid = melvo::bench::create_scene_item(*out.engine, kGridScene, "GridScene.qml");
  melvo::bench::set_scene_property(out.grid, "view_name", int(view));
  melvo::bench::set_scene_property(out.grid, "entry_count", entries);
  melvo::bench::set_scene_property(out.grid, "rows_model", QVariant::fromValue(static_cast<QObject*>(out.rows.get())));
  out.load_page(0);
  out.window = std::make_unique<QQuickWindow>();
  out.window->resize(1100, 720);
  out.grid->setParentItem(out.window->contentItem());
  out.window->show();
  for (int frame = 0; frame < 20; ++frame) {
    melvo::bench::set_scene_property(out.grid, "contentY", frame * 720.0);
    out.follow_window();
    out.window->grabWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  melvo::bench::set_scene_property(out.grid, "contentY", 0.0);
  out.follow_window();
  return out;
}

template <typename Next>
void grid_frames(benchmark::State& state, melvo::catalog::ViewKey::Key view, int entries, Next next) {
  GridScene s = make_scene(view, entries);
  const double range = melvo::bench::scene_property(s.grid, "contentHeight").toDouble() - s.grid->height();
  const double before = resident_mb();
  std::vector<double> frames;
  double y = 0;
  std::int64_t i = 0;
  for (auto _ : state) {
    y = next(y, range, i++);
    const auto start = std::chrono::steady_clock::now();
    melvo::bench::set_scene_property(s.grid, "contentY", y);
    s.follow_window();
    s.window->grabWindow();
    // Cards that left the screen go as the event loop would let them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames.push_back(seconds * 1000.0);
    state.SetIterationTime(seconds);
  }
  melvo::bench::report_frames(state, frames, before);
}

double wheel(double y, double range, std::int64_t) { return y + 120 > range ? 0 : y + 120; }

void BM_GridAlbumsWheelSteps(benchmark::State& state) {
  grid_frames(state, melvo::catalog::ViewKey::Albums, 10000, wheel);
}

void BM_GridAlbumsJumps(benchmark::State& state) {
  // Scroll bar drags across all 10,000 albums: a new place every frame.
  static std::mt19937 random(11);
  grid_frames(state, melvo::catalog::ViewKey::Albums, 10000, [](double, double range, std::int64_t) {
    return std::uniform_real_distribution<double>(0, range)(random);
  });
}

void BM_GridAlbumsThroughTheWholeList(benchmark::State& state) {
  grid_frames(state, melvo::catalog::ViewKey::Albums, 10000,
              [](double, double range, std::int64_t i) { return range * double(i % 2001) / 2000.0; });
}

void BM_GridArtistsAlphabetRows(benchmark::State& state) {
  grid_frames(state, melvo::catalog::ViewKey::Artists, 1000, wheel);
}

}  // namespace

BENCHMARK(BM_GridAlbumsWheelSteps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_GridAlbumsJumps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_GridAlbumsThroughTheWholeList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2001);
BENCHMARK(BM_GridArtistsAlphabetRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
