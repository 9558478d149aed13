// The translation lookup runs for every message the UI shows.
#include <benchmark/benchmark.h>

#include "locale/format.h"
#include "locale/translation_table.h"

namespace {

void BM_TrHitEnglish(benchmark::State& state) {
  melvo::locale::set_english(true);
  const auto rows = melvo::locale::translation_table();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(melvo::locale::tr(rows[i].spanish));
    i = (i + 97) % rows.size();
  }
}
BENCHMARK(BM_TrHitEnglish);

void BM_TrMissEnglish(benchmark::State& state) {
  melvo::locale::set_english(true);
  for (auto _ : state) benchmark::DoNotOptimize(melvo::locale::tr("Texto que no está en la tabla"));
}
BENCHMARK(BM_TrMissEnglish);

void BM_TrFormat(benchmark::State& state) {
  melvo::locale::set_english(true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(melvo::locale::tr_format("PlayList importada: {} canción(es), {} omitida(s)", {128, 3}));
  }
}
BENCHMARK(BM_TrFormat);

}  // namespace

BENCHMARK_MAIN();
