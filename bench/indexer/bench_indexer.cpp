// Indexing speed: a generated music folder of 10,000 tagged files (the four
// formats, 100 folders of 100), read from a warm cache. One case indexes
// the folder into an empty library, the other rescans it unchanged; a third
// indexes collections of 5,000 and 20,000 files so growth with size shows.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/sources/scan.h"
#include "app/sources/sources.h"
#include "app/sources/track_tags.h"
#include "library/database.h"
#include "support/audio_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace melvo;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

struct MusicFolder {
  fs::path root;
  fs::path music;

  explicit MusicFolder(int folders = kFolders) {
    std::string tmpl = (fs::temp_directory_path() / "melvo-bench-XXXXXX").string();
    root = mkdtemp(tmpl.data());
    music = root / "music";
    const test::AudioFormat formats[] = {test::AudioFormat::Mp3, test::AudioFormat::Flac, test::AudioFormat::OggVorbis,
                                         test::AudioFormat::Wav};
    std::vector<fs::path> templates;
    for (test::AudioFormat format : formats) {
      test::AudioFixture f;
      f.format = format;
      f.seconds = 1.0;
      f.tags = {"Canción", "Artista", "Álbum", "Álbum Artista", "Rock", "3/12", 2019};
      templates.push_back(test::write_audio_fixture(root / (std::string("template.") + test::extension(format)), f));
    }
    for (int d = 0; d < folders; ++d) {
      const fs::path dir = music / ("artist " + std::to_string(d / 10)) / ("album " + std::to_string(d));
      fs::create_directories(dir);
      for (int i = 0; i < kFilesPerFolder; ++i) {
        const fs::path& from = templates[static_cast<std::size_t>(i) % templates.size()];
        fs::copy_file(from, dir / ("track " + std::to_string(i) + from.extension().string()));
      }
    }
    warm();
  }
  ~MusicFolder() { fs::remove_all(root); }

  // Reads every file once so the timed runs find them in the page cache.
  void warm() const {
    for (const auto& entry : fs::recursive_directory_iterator(music)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      benchmark::DoNotOptimize(bytes.data());
    }
  }

  library::LibraryConnection fresh_library(const std::string& name, bool per_file_figures = false) const {
    const fs::path path = root / name;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path.string() + suffix);
    auto conn = app::connect_library_db(path);
    if (!conn) std::abort();
    if (per_file_figures) keep_figures_per_file(conn->db);
    if (!sources::keep_scan_scratch_in_memory(conn->db)) std::abort();
    if (!sources::add_folder_source(conn->db, music.string()).value()) std::abort();
    return std::move(*conn);
  }

  // The triggers that add a new track or link to the library's figures no
  // longer stand aside for the indexer's batches: every file then costs
  // their upserts, as a file written by any other writer does.
  static void keep_figures_per_file(library::Database& db) {
    const std::string guard = " WHEN NOT EXISTS (SELECT 1 FROM summary_deferred)";
    auto triggers = db.prepare("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND instr(sql, ?1) > 0");
    if (!triggers) std::abort();
    triggers->bind(1, guard);
    std::vector<std::pair<std::string, std::string>> found;
    if (!triggers->for_each_row(
            [&](const library::Statement& row) { found.emplace_back(row.column_text(0), row.column_text(1)); }))
      std::abort();
    triggers->reset();
    if (found.empty()) std::abort();
    for (auto& [name, sql] : found) {
      sql.erase(sql.find(guard), guard.size());
      if (!db.exec("DROP TRIGGER " + name + ";" + sql)) std::abort();
    }
  }
};

MusicFolder& folder() {
  static MusicFolder f;
  return f;
}

// CPU time of the whole process (every thread), in microseconds.
double process_cpu_us() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto us = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec); };
  return us(usage.ru_utime) + us(usage.ru_stime);
}

// Scans, adding the CPU the scan cost on every thread to `cpu_us`.
void scan_once(benchmark::State& state, library::Database& db, std::uint64_t expected_changes, const MusicFolder& from,
               double& cpu_us) {
  sources::VanishedSet vanished;
  const double before = process_cpu_us();
  auto event = sources::scan_folder_source(db, from.music.string(), {}, vanished);
  cpu_us += process_cpu_us() - before;
  if (!event || !event->ok || event->changes != expected_changes) state.SkipWithError("scan went wrong");
}

void report_cpu(benchmark::State& state, double cpu_us, std::int64_t files_per_run) {
  state.counters["cpu_us_per_file"] =
      cpu_us / static_cast<double>(std::max<std::int64_t>(1, state.iterations() * files_per_run));
}

void BM_IndexNewFolder(benchmark::State& state) {
  double cpu_us = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto conn = folder().fresh_library("index.sqlite3");
    state.ResumeTiming();
    scan_once(state, conn.db, kFolders * kFilesPerFolder, folder(), cpu_us);
  }
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
  report_cpu(state, cpu_us, kFolders * kFilesPerFolder);
}
BENCHMARK(BM_IndexNewFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RescanUnchangedFolder(benchmark::State& state) {
  auto conn = folder().fresh_library("rescan.sqlite3");
  double first_cpu_us = 0;
  scan_once(state, conn.db, kFolders * kFilesPerFolder, folder(), first_cpu_us);
  double cpu_us = 0;
  for (auto _ : state) scan_once(state, conn.db, 0, folder(), cpu_us);
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
  report_cpu(state, cpu_us, kFolders * kFilesPerFolder);
}
BENCHMARK(BM_RescanUnchangedFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A first scan of a whole collection through the real scan path, from an
// empty library until every row is written. The second argument 1 has the
// library's figures kept per file by the triggers, as before the indexer
// added each batch's figures in one go.
void BM_IndexCollection(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const MusicFolder collection(files / kFilesPerFolder);
  double cpu_us = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto conn = collection.fresh_library("collection.sqlite3", state.range(1) != 0);
    state.ResumeTiming();
    scan_once(state, conn.db, static_cast<std::uint64_t>(files), collection, cpu_us);
  }
  state.SetItemsProcessed(state.iterations() * files);
  report_cpu(state, cpu_us, files);
}
BENCHMARK(BM_IndexCollection)
    ->ArgsProduct({{5000, 20000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// Tags and exact length of one three-minute file per format: what a new
// file of a real library costs beyond the generated one-second files.
constexpr int kLongSeconds = 30;

void BM_ReadTagsOfLongFile(benchmark::State& state) {
  const auto format = static_cast<test::AudioFormat>(state.range(0));
  test::AudioFixture f;
  f.format = format;
  f.seconds = kLongSeconds;
  f.tags = {"Canción", "Artista", "Álbum", "", "Rock", "3", 2019};
  const fs::path path = test::write_audio_fixture(folder().root / (std::string("long.") + test::extension(format)), f);
  for (auto _ : state) {
    const sources::TrackTags tags = sources::read_track_tags(path);
    if (tags.duration_seconds != kLongSeconds) state.SkipWithError("wrong length");
  }
  state.SetLabel(test::extension(format));
}
BENCHMARK(BM_ReadTagsOfLongFile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
