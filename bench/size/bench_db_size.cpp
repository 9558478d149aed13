// Size of the library database for a generated collection indexed through
// the real scan path: 5,000 tagged files (the four formats, 1 to 4 s long)
// in 417 album folders of 12 under 105 artists, 20 genres. Prints the file
// sizes and what each table and index takes, largest first. Run by hand:
//   build/bench/bench_db_size [FILES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/sources/scan.h"
#include "app/sources/sources.h"
#include "library/compaction.h"
#include "library/database.h"
#include "support/audio_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace melvo;

constexpr int kTracksPerAlbum = 12;
constexpr int kAlbumsPerArtist = 4;
constexpr int kGenres = 20;

std::string number(int n, int width) {
  std::string s = std::to_string(n);
  return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(s.size()))), '0') + s;
}

// Every file has its own title and track number; albums, artists and
// genres repeat as in a real collection, and the lengths vary.
void write_collection(const fs::path& music, int files) {
  const test::AudioFormat formats[] = {test::AudioFormat::Mp3, test::AudioFormat::Flac, test::AudioFormat::OggVorbis,
                                       test::AudioFormat::Wav};
  for (int i = 0; i < files; ++i) {
    const int album = i / kTracksPerAlbum;
    const int artist = album / kAlbumsPerArtist;
    const int track = i % kTracksPerAlbum + 1;
    test::AudioFixture f;
    f.format = formats[static_cast<std::size_t>(i) % std::size(formats)];
    f.seconds = 1 + i % 4;
    f.sample_rate = 8000;
    f.channels = 1;
    f.tags = {"Canción " + number(i, 4),
              "Artista " + number(artist, 3),
              "Álbum " + number(album, 3),
              "Artista " + number(artist, 3),
              "Género " + number(album % kGenres, 2),
              std::to_string(track) + "/" + std::to_string(kTracksPerAlbum),
              1970 + album % 50};
    const fs::path dir = music / ("Artista " + number(artist, 3)) / ("Álbum " + number(album, 3));
    fs::create_directories(dir);
    const fs::path file = dir / (number(track, 2) + " Canción " + number(i, 4) + "." + test::extension(f.format));
    if (test::write_audio_fixture(file, f).empty()) std::exit(1);
  }
}

std::uintmax_t size_or_zero(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

struct Object {
  std::string name;
  std::int64_t bytes = 0;
  std::int64_t unused = 0;
};

int report(const fs::path& path) {
  auto db = library::Database::open(path.native(), library::OpenMode::ReadWriteCreate);
  if (!db) return 1;
  const auto integer = [&](const char* sql) {
    auto value = db->query_int(sql);
    return value ? *value : -1;
  };
  std::printf("page size %lld, pages %lld, free pages %lld, auto_vacuum %lld\n",
              static_cast<long long>(integer("PRAGMA page_size")), static_cast<long long>(integer("PRAGMA page_count")),
              static_cast<long long>(integer("PRAGMA freelist_count")),
              static_cast<long long>(integer("PRAGMA auto_vacuum")));
  auto stmt = db->prepare(
      "SELECT d.name, SUM(d.pgsize), SUM(d.unused), COALESCE(m.tbl_name, d.name) FROM dbstat d "
      "LEFT JOIN sqlite_master m ON m.name = d.name GROUP BY d.name");
  if (!stmt) return 1;
  std::vector<Object> objects;
  std::int64_t total = 0;
  for (auto row = stmt->step(); row && *row; row = stmt->step()) {
    objects.push_back({stmt->column_text(0), stmt->column_int(1), stmt->column_int(2)});
    total += objects.back().bytes;
  }
  std::sort(objects.begin(), objects.end(), [](const Object& a, const Object& b) { return a.bytes > b.bytes; });
  std::printf("%-36s %12s %8s %12s\n", "table or index", "bytes", "share", "unused");
  for (const Object& o : objects) {
    std::printf("%-36s %12lld %7.1f%% %12lld\n", o.name.c_str(), static_cast<long long>(o.bytes),
                100.0 * static_cast<double>(o.bytes) / static_cast<double>(std::max<std::int64_t>(1, total)),
                static_cast<long long>(o.unused));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 5000;
  std::string tmpl = (fs::temp_directory_path() / "melvo-db-size-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  const fs::path root = tmpl;
  const fs::path music = root / "music";
  const fs::path path = root / "library.sqlite3";
  write_collection(music, files);
  int status = 0;
  {
    auto conn = app::connect_library_db(path);
    if (!conn) return 1;
    auto added = sources::add_folder_source(conn->db, music.string());
    if (!added || !*added) return 1;
    sources::VanishedSet vanished;
    auto event = sources::scan_folder_source(conn->db, music.string(), {}, vanished);
    if (!event || !event->ok || event->changes != static_cast<std::uint64_t>(files)) return 1;
    // As the indexer does after a scan that brought in most of the tracks.
    const auto start = std::chrono::steady_clock::now();
    auto compacted = library::compact_if_grown(conn->db, 0);
    if (!compacted) return 1;
    std::printf("file rewritten with full pages after the scan: %s (%.1f ms)\n", *compacted ? "yes" : "no",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    // What the running program leaves on disk: the file and its log.
    std::printf("%d files indexed; while open: library %ju bytes, -wal %ju bytes\n", files, size_or_zero(path),
                size_or_zero(path.string() + "-wal"));
  }
  // The last connection to close folds the log into the file.
  std::printf("closed: library %ju bytes (%.2f MB), -wal %ju bytes\n", size_or_zero(path),
              static_cast<double>(size_or_zero(path)) / 1e6, size_or_zero(path.string() + "-wal"));
  status = report(path);
  if (!std::getenv("MELVO_KEEP_DB_SIZE_DIR")) {
    fs::remove_all(root);
  } else {
    std::printf("kept %s\n", root.c_str());
  }
  return status;
}
