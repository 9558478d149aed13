#include "app/sources/indexer.h"

#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "app/sources/scan.h"
#include "app/sources/sources.h"
#include "library/compaction.h"
#include "library/database.h"
#include "platform/linux/threads.h"

namespace melvo::sources {

namespace {

// The indexer's connection is opened for a piece of work and kept while the
// library has sources to scan or watch: a library without any (an empty
// start) leaves the thread without a connection, its parsed schema and its
// page cache, until the next command.
class Indexer {
 public:
  Indexer(EventSender& events, std::filesystem::path library_path)
      : events_(events), library_path_(std::move(library_path)) {}

  // Each handler answers false once the event receiver is gone.
  bool handle(const IndexerCommand& command) {
    // The options need no connection.
    if (const auto* options = std::get_if<SetScanOptions>(&command)) return run(*options);
    return compacting([&] { return std::visit([this](const auto& c) { return run(c); }, command); });
  }

  bool watch_elapsed() {
    return !watching() || compacting([this] { return run(RescanFolders{}); });
  }
  bool watching() const { return settings_watch_ && connection_.has_value(); }

  // Before waiting for the next command.
  void release_when_unneeded() {
    if (!connection_) return;
    // A library whose sources cannot be read may still have some.
    if (const auto any = has_sources(connection_->db); !any || *any) return;
    connection_.reset();
  }

 private:
  void connect() {
    if (connection_) return;
    auto opened = app::connect_library_db(library_path_);
    if (!opened) return;
    // Without it scans only write more slowly.
    (void)keep_scan_scratch_in_memory(opened->db);
    connection_ = std::move(*opened);
  }

  // The open connection; null when none could be opened.
  Database* db() { return connection_ ? &connection_->db : nullptr; }

  bool emit(const IndexerEvent& event) { return events_.send(event); }

  // Runs the work, then packs the library file when the work brought in
  // most of its tracks: after its events, so the window learns of the
  // scan's end without waiting for the rewrite.
  template <typename Work>
  bool compacting(const Work& work) {
    connect();
    const std::int64_t before = db() ? library::library_track_count(*db()) : 0;
    const bool open = work();
    // A rewrite that fails (the lock held elsewhere too long) changed nothing.
    if (db()) (void)library::compact_if_grown(*db(), before);
    return open;
  }

  IndexerEvent scan_folder(const std::string& locator) {
    auto event = scan_folder_source(*db(), locator, settings_, vanished_);
    return event ? *event : IndexerEvent::failure();
  }

  bool run(const IndexFolders& c) {
    for (const std::string& path : c.paths)
      if (!emit(db() ? scan_folder(path) : IndexerEvent::failure())) return false;
    return true;
  }

  bool run(const IndexFiles& c) {
    if (!db()) return c.paths.empty() || emit(IndexerEvent::failure());
    return emit(scan_file_sources(*db(), c.paths));
  }

  bool run(const RetryUnfinished&) {
    if (!db()) return emit(IndexerEvent::failure());
    (void)db()->exec(
        "UPDATE sources SET index_state = 'pending' WHERE index_state IN ('failed', 'scanning', "
        "'interrupted')");
    const auto folders = [this](const std::vector<std::string>& batch) {
      for (const std::string& locator : batch)
        if (!emit(scan_folder(locator))) return false;
      return true;
    };
    const auto files = [this](const std::vector<std::string>& batch) { return emit(scan_file_sources(*db(), batch)); };
    return retry_phase(SourceKind::LocalFolder, kPendingFolderBatch, folders) &&
           retry_phase(SourceKind::LocalFile, kPendingFileBatch, files);
  }

  // Takes pending sources of one kind batch by batch until none is left. A
  // source whose state cannot be written would stay pending for ever; the
  // phase ends after a batch that holds nothing new.
  template <typename Work>
  bool retry_phase(SourceKind kind, int limit, const Work& work) {
    std::set<std::string> taken;
    while (true) {
      auto stmt = db()->prepare(
          "SELECT locator FROM sources WHERE kind = ?1 AND index_state = 'pending' ORDER BY locator LIMIT ?2");
      if (!stmt) return true;
      stmt->bind(1, kind_text(kind)).bind(2, std::int64_t{limit});
      auto batch = stmt->read_texts();
      if (!batch || batch->empty()) return true;
      bool fresh = false;
      for (const std::string& locator : *batch) fresh = taken.insert(locator).second || fresh;
      if (!fresh) return true;
      if (!work(*batch)) return false;
    }
  }

  bool run(const RescanFolders&) {
    if (!db()) return true;
    auto locators = list_source_locators(*db());
    if (!locators) return true;
    for (const std::string& locator : *locators) {
      const IndexerEvent event = scan_folder(locator);
      // A quiet library sends nothing.
      if (event.ok && !event.changed) continue;
      if (!emit(event)) return false;
    }
    return true;
  }

  bool run(const SetScanOptions& c) {
    settings_watch_ = c.watch_library;
    settings_.scan_subfolders = c.scan_subfolders;
    settings_.minimum_file_bytes = c.minimum_file_bytes;
    return true;
  }

  EventSender& events_;
  std::filesystem::path library_path_;
  std::optional<library::LibraryConnection> connection_;
  ScanSettings settings_;
  bool settings_watch_ = true;
  VanishedSet vanished_;
};

}  // namespace

void indexer_loop(CommandReceiver commands, EventSender events, std::filesystem::path library_path,
                  std::chrono::milliseconds watch_interval) {
  Indexer indexer(events, std::move(library_path));
  while (true) {
    // Commands already queued run first; the deadline counts from the end
    // of the last command or pass; a library that is not watched waits for
    // its next command alone.
    IndexerCommand command;
    RecvStatus got = commands.recv_until(command, std::chrono::steady_clock::time_point::min());
    if (got == RecvStatus::Timeout) {
      indexer.release_when_unneeded();
      got = indexer.watching() ? commands.recv_for(command, watch_interval) : commands.recv(command);
    }
    switch (got) {
      case RecvStatus::Disconnected:
        return;
      case RecvStatus::Timeout:
        if (!indexer.watch_elapsed()) return;
        break;
      case RecvStatus::Value:
        if (!indexer.handle(command)) return;
        break;
    }
  }
}

Result<IndexerHandle> spawn_indexer(const std::filesystem::path& library_path,
                                    std::chrono::milliseconds watch_interval) {
  auto [command_tx, command_rx] = make_channel<IndexerCommand>();
  auto [event_tx, event_rx] = make_channel<IndexerEvent>();
  try {
    std::thread([rx = std::move(command_rx), tx = event_tx, library_path, watch_interval]() mutable {
      platform::set_thread_name(kIndexerThreadName);
      indexer_loop(std::move(rx), std::move(tx), std::move(library_path), watch_interval);
    }).detach();
  } catch (const std::system_error& e) {
    return Result<IndexerHandle>::failure(e.what());
  }
  return IndexerHandle{std::move(command_tx), std::move(event_rx)};
}

}  // namespace melvo::sources
