#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "app/sources/indexer_messages.h"
#include "util/channel.h"
#include "util/status.h"

namespace melvo::sources {

inline constexpr const char* kIndexerThreadName = "melvo-library-indexer";
// Without commands, the indexer rescans the music folders this often when
// the library is watched.
inline constexpr std::chrono::milliseconds kWatchInterval = std::chrono::seconds(60);
// Pending sources taken per query when unfinished work is retried.
inline constexpr int kPendingFolderBatch = 16;
inline constexpr int kPendingFileBatch = 64;

using CommandSender = Sender<IndexerCommand>;
using CommandReceiver = Receiver<IndexerCommand>;
using EventSender = Sender<IndexerEvent>;
using EventReceiver = Receiver<IndexerEvent>;

// What the shell keeps of the indexer: the command sender (cloned into the
// handlers that ask for indexing) and the event receiver the pump drains.
// Dropping every sender ends the thread.
struct IndexerHandle {
  std::optional<CommandSender> commands;
  EventReceiver events;
};

// Starts the detached "melvo-library-indexer" thread on its own connection
// to the library file at `library_path`.
Result<IndexerHandle> spawn_indexer(const std::filesystem::path& library_path,
                                    std::chrono::milliseconds watch_interval = kWatchInterval);

// The thread's body: waits for commands (or the watch interval), runs
// them, and sends one event per finished piece of work.
void indexer_loop(CommandReceiver commands, EventSender events, std::filesystem::path library_path,
                  std::chrono::milliseconds watch_interval);

}  // namespace melvo::sources
