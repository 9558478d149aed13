#include "app/library/resume_point.h"

#include <cstdio>
#include <limits>

#include "app/config_dir.h"
#include "app/event_log.h"
#include "library/resume_store.h"
#include "library/search.h"

namespace melvo::playback {
namespace {

constexpr std::int64_t kMaxMillis = std::numeric_limits<std::int64_t>::max();

std::int64_t saturating_millis(const PlayTime& t) {
  if (t.secs > static_cast<std::uint64_t>(kMaxMillis / 1000)) return kMaxMillis;
  const auto ms = static_cast<std::int64_t>(t.secs) * 1000;
  const std::int64_t extra = t.nanos / 1'000'000;
  return ms > kMaxMillis - extra ? kMaxMillis : ms + extra;
}

bool before(const PlayTime& a, const PlayTime& b) { return a.secs < b.secs || (a.secs == b.secs && a.nanos < b.nanos); }

std::string title_to_show(const library::ResumePoint& point) {
  if (!point.title.empty()) return point.title;
  const std::string name = std::filesystem::path(point.path).filename().string();
  if (!name.empty() && name != "." && name != ".." && library::valid_utf8(name)) return name;
  return "Archivo local";
}

}  // namespace

Result<std::filesystem::path> resume_state_path() {
  const auto dir = settings::config_dir();
  if (!dir) return Result<std::filesystem::path>::failure("No hay directorio de datos");
  return *dir / library::kResumeStateFileName;
}

bool save_resume_point(const ResumeSnapshot& snapshot, const NoticeSink& notice, library::HeldFile held) {
  if (!snapshot.remember_track || !snapshot.current_path) return true;
  // A track that played to its end comes back from its start.
  PlayTime position = snapshot.position;
  if (snapshot.duration && !before(position, *snapshot.duration)) position = {};

  library::ResumePoint point{*snapshot.current_path, saturating_millis(position), std::nullopt, snapshot.title,
                             snapshot.artist};
  if (snapshot.duration) point.duration_ms = saturating_millis(*snapshot.duration);

  Status saved = [&]() -> Status {
    auto path = resume_state_path();
    if (!path) return path.status();
    return library::write_resume_point(*path, point, held);
  }();
  if (saved) return true;
  (void)app::log_error_code(app::ErrorCode::playback_state_save_failed);
  if (notice) notice("No se pudo guardar el punto de reproducción");
  return false;
}

std::optional<RestoredPoint> restore_resume_point(const NoticeSink& notice) {
  auto stored = [&]() -> Result<std::optional<library::ResumePoint>> {
    auto path = resume_state_path();
    if (!path) return path.status();
    return library::read_resume_point(*path);
  }();
  if (!stored) {
    (void)app::log_error_code(app::ErrorCode::playback_state_read_failed);
    if (notice) notice("No se pudo recuperar la última canción");
    return std::nullopt;
  }
  if (!stored->has_value()) return std::nullopt;
  const library::ResumePoint& point = **stored;

  RestoredPoint restored;
  restored.path = point.path;
  restored.position_ms = point.position_ms < 1 ? 0 : static_cast<std::uint64_t>(point.position_ms);
  if (point.duration_ms && *point.duration_ms > 0)
    restored.duration_ms = static_cast<std::uint64_t>(*point.duration_ms);
  if (restored.duration_ms && *restored.duration_ms < restored.position_ms)
    restored.position_ms = *restored.duration_ms;
  restored.title = title_to_show(point);
  restored.artist = point.artist;
  restored.position_text = time_text(restored.position_ms / 1000);
  restored.duration_text = restored.duration_ms ? time_text(*restored.duration_ms / 1000) : "--:--";
  return restored;
}

std::string time_text(std::uint64_t seconds) {
  char buffer[48];
  const unsigned long long s = seconds;
  if (s < 3600) {
    std::snprintf(buffer, sizeof buffer, "%02llu:%02llu", s / 60, s % 60);
  } else {
    std::snprintf(buffer, sizeof buffer, "%llu:%02llu:%02llu", s / 3600, s / 60 % 60, s % 60);
  }
  return buffer;
}

}  // namespace melvo::playback
