#include "audio/waveform.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <vector>

#include "audio/decoder.h"
#include "platform/linux/threads.h"

namespace melvo::audio::waveform {
namespace {

constexpr std::size_t kBins = 768;
constexpr std::uint64_t kMinPerBin = 512;
constexpr std::uint64_t kCancelEvery = 8192;
constexpr std::size_t kCacheEntries = 32;

struct CacheEntry {
  std::string path;
  std::uint64_t size = 0;
  std::int64_t modified_seconds = 0;
  std::uint32_t modified_nanoseconds = 0;
  Values values{};
};

struct Abandoned {};
using Outcome = std::variant<Values, FailedResult, Abandoned>;

class Cache {
 public:
  const Values* find(const CacheEntry& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->path == key.path && it->size == key.size && it->modified_seconds == key.modified_seconds &&
          it->modified_nanoseconds == key.modified_nanoseconds) {
        entries_.splice(entries_.begin(), entries_, it);
        return &entries_.front().values;
      }
    }
    return nullptr;
  }
  void put(CacheEntry entry) {
    entries_.push_front(std::move(entry));
    if (entries_.size() > kCacheEntries) entries_.pop_back();
  }

 private:
  std::list<CacheEntry> entries_;
};

Outcome compute(const std::string& path, const WaveformShared& shared, std::uint64_t generation, Cache& cache) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FailedResult{};
  CacheEntry key{path,
                 static_cast<std::uint64_t>(st.st_size),
                 static_cast<std::int64_t>(st.st_mtim.tv_sec),
                 static_cast<std::uint32_t>(st.st_mtim.tv_nsec),
                 {}};
  const bool valid_time = st.st_mtim.tv_nsec >= 0 && st.st_mtim.tv_nsec < 1'000'000'000;
  if (valid_time) {
    if (const Values* hit = cache.find(key)) return *hit;
  }
  DecoderResult opened = open_file_decoder(path, false);
  if (!opened.decoder) return FailedResult{};
  Source& decoder = *opened.decoder;

  double estimate = 0.0;
  if (auto d = decoder.total_duration())
    estimate = static_cast<double>(decoder.channels()) * decoder.rate() * d->seconds();
  const std::uint64_t k = estimate >= 1.8e19 ? std::numeric_limits<std::uint64_t>::max()
                                             : static_cast<std::uint64_t>(std::max(0.0, estimate));
  std::vector<float> bins(kBins, 0.0f);
  std::uint64_t per_bin = std::max<std::uint64_t>(kMinPerBin, k / kBins + (k % kBins != 0 ? 1 : 0));

  const unsigned channels = std::max(1u, decoder.channels());
  std::vector<float> buf(4096 * channels);
  std::uint64_t c = 0;
  for (;;) {
    const std::size_t frames = decoder.read(buf.data(), 4096);
    if (frames == 0) break;
    for (std::size_t j = 0; j < frames * channels; ++j, ++c) {
      if (c % kCancelEvery == 0 && shared.job_counter.load() != generation) return Abandoned{};
      std::uint64_t i = c / per_bin;
      if (i >= kBins) {
        for (std::size_t b = 0; b < kBins / 2; ++b) bins[b] = std::max(bins[2 * b], bins[2 * b + 1]);
        std::fill(bins.begin() + kBins / 2, bins.end(), 0.0f);
        per_bin *= 2;
        i = c / per_bin;
      }
      bins[i] = std::max(bins[i], std::min(std::fabs(buf[j]), 1.0f));
    }
  }
  const std::uint64_t total = c;
  if (total == 0) return FailedResult{};
  Values values{};
  for (std::uint64_t v = 0; v < kValues; ++v) {
    const std::uint64_t from = v * total / kValues;
    const std::uint64_t to = (v + 1) * total / kValues;
    const std::uint64_t s = std::min<std::uint64_t>(from / per_bin, kBins - 1);
    std::uint64_t e = to / per_bin + (to % per_bin != 0 ? 1 : 0);
    e = std::min<std::uint64_t>(std::max(e, s + 1), kBins);
    float peak = 0.0f;
    for (std::uint64_t b = s; b < e; ++b) {
      if (bins[b] > peak) peak = bins[b];  // a NaN never compares greater
    }
    values[v] = peak;
  }
  if (valid_time) {
    key.values = values;
    cache.put(std::move(key));
  }
  return values;
}

}  // namespace

std::uint64_t post_job(WaveformShared& shared, const std::string& path) {
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(shared.mutex);
    generation = ++shared.job_counter;
    shared.job_generation = generation;
    shared.job_path = path;
    shared.result = NoResult{};
  }
  shared.wake.notify_all();
  return generation;
}

void clear_result(WaveformShared& shared) {
  std::lock_guard lock(shared.mutex);
  ++shared.job_counter;
  shared.job_path.reset();
  shared.result = NoResult{};
}

WaveformReading read_result(WaveformShared& shared) {
  std::lock_guard lock(shared.mutex);
  return {shared.result_generation, shared.result};
}

void worker_loop(std::shared_ptr<WaveformShared> shared) {
  platform::set_thread_name("melvo-waveform");
  Cache cache;
  for (;;) {
    std::string path;
    std::uint64_t generation = 0;
    {
      std::unique_lock lock(shared->mutex);
      shared->wake.wait(lock, [&] { return shared->stop || shared->job_path.has_value(); });
      if (shared->stop) return;
      path = std::move(*shared->job_path);
      shared->job_path.reset();
      generation = shared->job_generation;
    }
    const Outcome outcome = compute(path, *shared, generation, cache);
    if (std::holds_alternative<Abandoned>(outcome)) continue;
    std::lock_guard lock(shared->mutex);
    if (shared->job_counter.load() != generation) continue;
    shared->result_generation = generation;
    if (const auto* values = std::get_if<Values>(&outcome)) {
      shared->result = *values;
    } else {
      shared->result = FailedResult{};
    }
    if (shared->on_result) shared->on_result();
  }
}

WaveformWorker::WaveformWorker() : shared_(std::make_shared<WaveformShared>()) {
  thread_ = std::thread(worker_loop, shared_);
}

WaveformWorker::~WaveformWorker() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
    ++shared_->job_counter;
  }
  shared_->wake.notify_all();
  if (thread_.joinable()) thread_.join();
}

}  // namespace melvo::audio::waveform
