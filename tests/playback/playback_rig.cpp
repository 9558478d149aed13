#include "playback_rig.h"

#include <sstream>

#include "support/engine_commands.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

namespace engine = audio::backend;

Result<std::optional<std::string>> first_text(library::Database& db, const std::string& sql,
                                              const std::vector<std::string>& texts) {
  auto stmt = db.prepare(sql);
  if (!stmt) return stmt.status();
  for (std::size_t i = 0; i < texts.size(); ++i) stmt->bind(static_cast<int>(i + 1), texts[i]);
  auto row = stmt->step();
  if (!row) return row.status();
  if (!*row) return std::optional<std::string>{};
  return std::optional<std::string>{stmt->column_text(0)};
}

}  // namespace

Result<std::optional<std::string>> TableLookups::queue_path_at(library::Database& db, std::int64_t position) {
  calls.push_back("queue " + std::to_string(position));
  return first_text(
      db, "SELECT path FROM queue WHERE position = (SELECT MIN(position) FROM queue) + " + std::to_string(position),
      {});
}

Result<std::optional<std::string>> TableLookups::collection_next_path(library::Database& db,
                                                                      const catalog::PlaybackCollection& collection,
                                                                      const std::optional<std::string>& current) {
  calls.push_back("collection " + current.value_or("-"));
  if (collection.kind != catalog::PlaybackCollection::Kind::Playlist) return Status::failure("not a playlist");
  auto stmt = db.prepare(
      "SELECT t.local_path FROM playlist_tracks pt JOIN tracks t ON t.id = pt.track_id\n"
      "WHERE pt.playlist_id = ?1 AND pt.position > COALESCE((SELECT p.position FROM playlist_tracks p\n"
      "  JOIN tracks x ON x.id = p.track_id WHERE p.playlist_id = ?1 AND x.local_path = ?2), -1)\n"
      "  AND t.local_path NOT IN (SELECT local_path FROM track_issues)\n"
      "ORDER BY pt.position");
  if (!stmt) return stmt.status();
  stmt->bind(1, collection.playlist_id).bind(2, current.value_or(""));
  for (;;) {
    auto row = stmt->step();
    if (!row) return row.status();
    if (!*row) return std::optional<std::string>{};
    std::string path = stmt->column_text(0);
    if (std::filesystem::is_regular_file(path)) return std::optional<std::string>{path};
  }
}

Result<std::optional<std::string>> TableLookups::playlist_next_path(library::Database& db, std::int64_t playlist,
                                                                    const std::optional<std::string>& current,
                                                                    bool shuffle) {
  calls.push_back("playlist " + std::to_string(playlist) + " " + current.value_or("-") + (shuffle ? " shuffle" : ""));
  // Stands in for a random pick: the last other entry.
  return first_text(db,
                    "SELECT t.local_path FROM playlist_tracks pt JOIN tracks t ON t.id = pt.track_id\n"
                    "WHERE pt.playlist_id = " +
                        std::to_string(playlist) + " AND t.local_path != ?1 ORDER BY pt.position DESC LIMIT 1",
                    {current.value_or("")});
}

namespace {

// Each rig of a test has its own library file.
std::filesystem::path next_library_file() {
  static int made = 0;
  return dirs().work / ("library-" + std::to_string(++made) + ".sqlite3");
}

}  // namespace

ControllerRig::ControllerRig()
    : library(next_library_file()),
      prefs(settings::default_preferences()),
      state(playback::initial_playback_state(prefs, 0)),
      controller(state, channel.first, window, prefs, &library.db(), lookups) {
  window.controller = &controller;
}

std::vector<std::string> ControllerRig::sent() {
  std::vector<std::string> out;
  while (auto command = channel.second.try_recv()) out.push_back(describe(*command));
  return out;
}

void ControllerRig::engine_started(std::optional<audio::Duration> duration) {
  auto request = std::move(*state.pending_request);
  state.pending_request.reset();
  if (state.current_path && !request.from_history) state.history.push_back(*state.current_path);
  state.current_path = request.path;
  if (request.collection) {
    state.collection = *request.collection;
    state.collection_anchor = request.path;
  }
  state.duration = duration;
  state.position = {};
  state.resume_position.reset();
  state.playing = true;
  state.paused = false;
  window.awaiting = false;
}

std::string ControllerRig::path(const std::string& name) { return (dirs().work / name).string(); }

std::int64_t ControllerRig::add_song(const std::string& name, const std::string& title) {
  return library.add_track({.path = path(name), .title = title});
}

}  // namespace melvo::test
