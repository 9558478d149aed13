#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>

#include "app/events/collection_cover.h"
#include "app/events/value_model.h"
#include "app/main_window/main_window.h"
#include "app/sources/indexer.h"
#include "audio/duration.h"
#include "library/track_records.h"
#include "vocab/catalog_keys.h"

namespace melvo::app {
struct ShellContext;
class MainWindow;
}  // namespace melvo::app
namespace melvo::audio::waveform {
class WaveformWorker;
}
namespace melvo::library {
class Database;
}

// The pump's own state and the helpers its phases share. Internal to
// src/app/events.
namespace melvo::events {

using Clock = std::chrono::steady_clock;

// What the last thumbnail batch was made for; a batch is sent again only
// when one of these changes.
struct ThumbnailKey {
  // None without a catalog.
  std::optional<catalog::ViewKey::Key> view;
  std::vector<QString> queue_paths;
  std::uint64_t list_position = 0;
  std::uint64_t row_count = 0;
  float scale = 0.0f;
  std::int32_t first_row = 0;
  std::uint32_t tile_bits = 0;
  std::int32_t queue_first_row = 0;

  bool operator==(const ThumbnailKey&) const = default;
};

struct PumpState {
  bool waveform_pending = false;
  std::uint64_t waveform_generation = 0;
  // Made for these page rows (a new page is a new set of rows).
  bool thumbnails_sent = false;
  std::vector<std::int64_t> thumbnail_page_keys;
  std::optional<std::string> visual_path;
  std::optional<ThumbnailKey> thumbnail_request;
  std::optional<std::string> art_url;
  Clock::time_point installed_at;
  Clock::time_point last_position_update;
  QPointer<ValueListModel> level_bars;
  QPointer<ValueListModel> waveform_peaks;  // the model shown now, if any
  QPointer<QTimer> animation_timer;
  std::unique_ptr<audio::waveform::WaveformWorker> waveform_worker;
  std::uint64_t cover_generation = 0;  // of the newest cover request
  // Of the newest queue the window connection's line writes, without the
  // queue writer.
  std::uint64_t queue_generation = 0;
  bool cover_requested = false;
  bool cover_square_requested = false;
  bool levels_enabled = false;
  bool compact_playing = false;
  std::string compact_title;
  CollectionCoverState collection_cover;
  // The current track's play in the recently played list (its path and
  // what it replaced): taken back when the track fails before its end.
  // The writes that fill and read it share it, as they may wait for the
  // library.
  std::shared_ptr<std::optional<std::pair<std::string, library::RecentPlay>>> recent_play =
      std::make_shared<std::optional<std::pair<std::string, library::RecentPlay>>>();
};

// Receives the global shortcut service's events once that service exists;
// until then nothing is drained.
using ShortcutDrain = std::function<void(app::MainWindow* window)>;

class Pumps;

// Wakes the pump from any thread: however often it is posted before the UI
// thread gets to it, the pump hears it once. Inert once the pumps are gone.
class PumpWaker : public std::enable_shared_from_this<PumpWaker> {
 public:
  void post();

 private:
  friend class Pumps;
  std::mutex mutex_;
  QObject* target_ = nullptr;  // on the UI thread
  Pumps* pumps_ = nullptr;
  bool posted_ = false;
  // Set between ticks while the timer goes on: the next tick drains what
  // comes, so nothing needs posting. Cleared as a tick begins.
  std::atomic<bool> ticking_{false};
};

class Pumps {
 public:
  explicit Pumps(app::ShellContext& ctx);
  ~Pumps();

  app::ShellContext& ctx;
  PumpState state;
  // Ticks every 100 ms while work waits; stopped when a tick leaves nothing
  // behind and no live levels are taken from a playing track, started again
  // by a wake. Without a timer (a test that ticks by hand) a wake starts
  // nothing.
  std::unique_ptr<QTimer> timer;
  Clock::time_point last_tick;
  bool in_tick = false;
  std::shared_ptr<PumpWaker> waker = std::make_shared<PumpWaker>();
  // Where posted wakes land, and the one-pass relay that turns a burst of
  // window changes into one wake.
  std::unique_ptr<QObject> wake_target;
  std::unique_ptr<QTimer> change_relay;
  std::optional<sources::EventReceiver> indexer_events;
  ShortcutDrain shortcut_drain;

  // The main window while it still exists, else null.
  app::MainWindow* window() const;
  // The UI thread's library connection, or null.
  library::Database* db() const;

  // One tick, every phase in order.
  void tick();
  // UI thread: there is work. Taken at once after a quiet period, else at
  // the end of the period since the last tick.
  void wake();
  // A wake that any thread may run.
  std::function<void()> remote_wake() const;
};

// ---- the phases, in tick order ---------------------------------------------
void run_visuals(Pumps& pumps);
void run_thumbnail_requests(Pumps& pumps);
void run_thumbnail_results(Pumps& pumps);
void run_cover_result(Pumps& pumps);
void run_indexer_events(Pumps& pumps);
void run_compact_sync(Pumps& pumps);
void run_shortcut_events(Pumps& pumps);
void run_remote_requests(Pumps& pumps);
void run_state_publication(Pumps& pumps);
void run_engine_events(Pumps& pumps);

// Sets up the catalog delivery callbacks; nothing without a catalog.
void install_catalog_delivery(Pumps& pumps);

// ---- helpers shared by the phases ------------------------------------------

using app::show_notice;

// Gives the memory that worker threads freed back to the system a moment
// after the last call: the allocator otherwise keeps it in each thread's
// arena for good. A burst of calls (pages while scrolling) ends in one
// release once it is over.
void release_freed_memory_soon();

// Two paths are equal when their components are; two absent paths too.
bool same_path(const std::optional<std::string>& a, const std::optional<std::string>& b);

// The file name of a path, or "Archivo local" when it has none that is text.
std::string file_label(const std::string& path);

// Forgets the cover and waveform of the track shown so far.
void reset_visuals_for(Pumps& pumps, app::MainWindow& w, const std::string& path);

}  // namespace melvo::events
