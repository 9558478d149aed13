// Indexing speed: a generated music folder of 10,000 tagged files (the four
// formats, 100 folders of 100), read from a warm cache. One case indexes
// the folder into an empty library, the other rescans it unchanged.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

  MusicFolder() {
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
    for (int d = 0; d < kFolders; ++d) {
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

  library::LibraryConnection fresh_library(const std::string& name) const {
    const fs::path path = root / name;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path.string() + suffix);
    auto conn = app::connect_library_db(path);
    if (!conn) std::abort();
    if (!sources::add_folder_source(conn->db, music.string()).value()) std::abort();
    return std::move(*conn);
  }
};

MusicFolder& folder() {
  static MusicFolder f;
  return f;
}

void scan_once(benchmark::State& state, library::Database& db, std::uint64_t expected_changes) {
  sources::VanishedSet vanished;
  auto event = sources::scan_folder_source(db, folder().music.string(), {}, vanished);
  if (!event || !event->ok || event->changes != expected_changes) state.SkipWithError("scan went wrong");
}

void BM_IndexNewFolder(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto conn = folder().fresh_library("index.sqlite3");
    state.ResumeTiming();
    scan_once(state, conn.db, kFolders * kFilesPerFolder);
  }
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(BM_IndexNewFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RescanUnchangedFolder(benchmark::State& state) {
  auto conn = folder().fresh_library("rescan.sqlite3");
  scan_once(state, conn.db, kFolders * kFilesPerFolder);
  for (auto _ : state) scan_once(state, conn.db, 0);
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(BM_RescanUnchangedFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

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
