#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "playback_rig.h"
#include "support/test_dirs.h"

namespace melvo::playback {
namespace {

using test::ControllerRig;
using Strings = std::vector<std::string>;

std::string at(const std::string& name) { return "Load " + ControllerRig::path(name); }

// Three songs whose title order differs from their path order, in one folder.
struct Library : ControllerRig {
  Library() {
    state.shuffle = false;
    for (const auto& [name, title] : {std::pair{"1.wav", "Charlie"}, {"2.wav", "Alfa"}, {"3.wav", "Bravo"}}) {
      test::write_file(path(name), "RIFF");
      add_song(name, title);
    }
  }
  // A playlist of the three in path order, playing its first entry.
  std::int64_t play_playlist() {
    const auto list = library.add_playlist("Mezcla");
    library.exec("INSERT INTO playlist_tracks(playlist_id, track_id, position) SELECT " + std::to_string(list) +
                 ", id, id FROM tracks");
    PlaybackCollection c;
    c.kind = PlaybackCollection::Kind::Playlist;
    c.playlist_id = list;
    state.collection = c;
    state.collection_anchor = path("1.wav");
    state.current_path = path("1.wav");
    return list;
  }
};

TEST(NextTrack, WalksTheLibraryInTheUsersOrderAndWraps) {
  Library rig;
  rig.state.current_path = ControllerRig::path("2.wav");  // Alfa → Bravo
  EXPECT_TRUE(rig.controller.play_next(false));
  rig.engine_started();
  EXPECT_TRUE(rig.controller.play_next(false));  // Bravo → Charlie
  rig.engine_started();
  EXPECT_TRUE(rig.controller.play_next(false));  // last: wraps to Alfa
  EXPECT_EQ(rig.sent(), (Strings{at("3.wav"), at("1.wav"), at("2.wav")}));
  EXPECT_FALSE(rig.state.pending_request->automatic);
  EXPECT_FALSE(rig.state.pending_request->collection);

  // The window's sort is honoured inside each folder.
  Library desc;
  desc.window.sort = "title-desc";
  desc.state.current_path = ControllerRig::path("1.wav");  // Charlie → Bravo
  desc.controller.play_next(false);
  EXPECT_EQ(desc.sent(), Strings{at("3.wav")});
}

TEST(NextTrack, AnAutomaticAdvanceFromTheLastSongStops) {
  Library rig;
  rig.state.current_path = ControllerRig::path("1.wav");
  // The pump passes the track that ended; at the end there is no second try.
  EXPECT_TRUE(rig.controller.play_next(true, ControllerRig::path("2.wav")));
  EXPECT_EQ(rig.sent(), Strings{at("3.wav")});
  EXPECT_TRUE(rig.state.pending_request->automatic);

  Library end;
  EXPECT_FALSE(end.controller.play_next(true, ControllerRig::path("1.wav")));
  EXPECT_TRUE(end.sent().empty());
  EXPECT_TRUE(end.window.notices.empty());

  // From the last song that ended, with no path given, the same.
  Library last;
  last.state.current_path = ControllerRig::path("1.wav");
  EXPECT_FALSE(last.controller.play_next(true));
  EXPECT_TRUE(last.sent().empty());
  EXPECT_TRUE(last.window.notices.empty());
}

TEST(NextTrack, RepeatsOnlyOnAnAutomaticAdvance) {
  Library rig;
  rig.state.repeat_mode = RepeatMode::Track;
  rig.state.current_path = ControllerRig::path("2.wav");
  rig.library.exec("INSERT INTO queue(position, path) VALUES (0, '/music/queued.wav')");
  EXPECT_TRUE(rig.controller.play_next(true));
  EXPECT_EQ(rig.sent(), Strings{at("2.wav")});
  EXPECT_TRUE(rig.state.pending_request->automatic);
  EXPECT_FALSE(rig.state.pending_request->from_queue);

  // Pressing Next advances.
  Library user;
  user.state.repeat_mode = RepeatMode::Track;
  user.state.current_path = ControllerRig::path("2.wav");
  user.controller.play_next(false);
  EXPECT_EQ(user.sent(), Strings{at("3.wav")});
}

TEST(NextTrack, TheQueueHeadComesBeforeThePlaylist) {
  Library rig;
  rig.play_playlist();
  rig.library.exec("INSERT INTO queue(position, path) VALUES (0, '/music/queued.wav')");
  EXPECT_TRUE(rig.controller.play_next(false));
  EXPECT_EQ(rig.sent(), Strings{"Load /music/queued.wav"});
  EXPECT_TRUE(rig.state.pending_request->from_queue);
  EXPECT_FALSE(rig.state.pending_request->collection);

  // The queued song started; the pump kept the collection and emptied the queue.
  rig.engine_started();
  rig.library.exec("DELETE FROM queue");
  EXPECT_TRUE(rig.controller.play_next(true));
  EXPECT_EQ(rig.sent(), Strings{"Crossfade 0 " + ControllerRig::path("2.wav")});
  ASSERT_TRUE(rig.state.pending_request->collection);
  EXPECT_TRUE(same_collection(*rig.state.pending_request->collection, rig.state.collection));
}

TEST(NextTrack, ShuffleInsideAPlaylistAsksForARandomOtherEntry) {
  Library rig;
  const auto list = rig.play_playlist();
  rig.state.shuffle = true;
  rig.state.current_path = ControllerRig::path("3.wav");
  EXPECT_TRUE(rig.controller.play_next(false));
  EXPECT_EQ(rig.lookups.calls.back(),
            "playlist " + std::to_string(list) + " " + ControllerRig::path("3.wav") + " shuffle");
  EXPECT_EQ(rig.sent(), Strings{at("2.wav")});

  // Shuffle off: the entry after the anchor.
  Library ordered;
  ordered.play_playlist();
  ordered.controller.play_next(false);
  EXPECT_EQ(ordered.lookups.calls.back(), "collection " + ControllerRig::path("1.wav"));
  EXPECT_EQ(ordered.sent(), Strings{at("2.wav")});
}

TEST(NextTrack, NothingLeftTellsTheUserOnly) {
  // Empty library.
  ControllerRig empty;
  EXPECT_FALSE(empty.controller.play_next(false));
  EXPECT_EQ(empty.window.notices, Strings{std::string(kNoSongsInLibrary)});
  EXPECT_FALSE(empty.controller.play_next(true));
  EXPECT_EQ(empty.window.notices.size(), 1u);

  // The last entry of a playlist.
  Library rig;
  rig.play_playlist();
  rig.state.collection_anchor = ControllerRig::path("3.wav");
  EXPECT_FALSE(rig.controller.play_next(false));
  EXPECT_EQ(rig.window.notices, Strings{std::string(kNoSongsInCollection)});
  EXPECT_TRUE(rig.sent().empty());
}

TEST(NextTrack, AnEmptiedCollectionQueueDoesNotFallBackToTheLibrary) {
  Library rig;
  rig.state.current_path = ControllerRig::path("1.wav");
  rig.state.queue_from_collection = true;
  EXPECT_FALSE(rig.controller.play_next(false));
  EXPECT_EQ(rig.window.notices, Strings{std::string(kNoSongsInLibrary)});
  EXPECT_TRUE(rig.sent().empty());
}

TEST(NextTrack, FailedLookupsCountAsNothingFound) {
  Library rig;
  rig.library.exec("DROP TABLE queue");
  rig.state.current_path = ControllerRig::path("2.wav");
  EXPECT_TRUE(rig.controller.play_next(false));  // the library walk still runs
  EXPECT_EQ(rig.sent(), Strings{at("3.wav")});

  // A collection whose lookup fails ends the collection.
  Library album;
  PlaybackCollection c;
  c.kind = PlaybackCollection::Kind::Album;
  album.state.collection = c;
  album.state.collection_anchor = ControllerRig::path("1.wav");
  EXPECT_FALSE(album.controller.play_next(false));
  EXPECT_EQ(album.window.notices, Strings{std::string(kNoSongsInCollection)});
}

TEST(NextTrack, NoLibraryMeansNoTrackNotEvenARepeat) {
  Library rig;
  rig.state.repeat_mode = RepeatMode::Track;
  rig.state.current_path = ControllerRig::path("1.wav");
  Controller no_library(rig.state, rig.channel.first, rig.window, rig.prefs, nullptr, rig.lookups);
  EXPECT_FALSE(no_library.play_next(true));
  EXPECT_FALSE(no_library.play_next(false));
  EXPECT_EQ(rig.window.notices, Strings{std::string(kNoSongsInLibrary)});
  no_library.play_queue_position(0);
  EXPECT_TRUE(rig.sent().empty());
  EXPECT_TRUE(rig.lookups.calls.empty());
}

TEST(NextTrack, ShuffleOverTheLibraryPicksAnotherSong) {
  Library rig;
  rig.state.shuffle = true;
  for (int i = 0; i < 5; ++i) {
    rig.state.current_path = ControllerRig::path("2.wav");
    rig.state.pending_request.reset();
    ASSERT_TRUE(rig.controller.play_next(false));
    EXPECT_NE(rig.state.pending_request->path, ControllerRig::path("2.wav"));
  }

  // The only song of the library, with nothing else to pick: it again.
  ControllerRig single;
  single.add_song("only.wav", "Solo");
  single.state.current_path = ControllerRig::path("only.wav");
  EXPECT_TRUE(single.controller.play_next(false));
  EXPECT_EQ(single.sent(), Strings{at("only.wav")});
}

// Eight songs in title order, two marked damaged and one marked missing
// (its file gone), as the library knows them after failed starts.
struct MarkedLibrary : ControllerRig {
  static constexpr const char* kNames[] = {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav", "g.wav", "h.wav"};
  MarkedLibrary() {
    for (const char* name : kNames) {
      if (std::string(name) != "d.wav") test::write_file(path(name), "RIFF");
      add_song(name, std::string("T") + name);
    }
    library.exec("INSERT INTO track_issues(local_path, reason) VALUES ('" + path("a.wav") + "', 'damaged'), ('" +
                 path("e.wav") + "', 'damaged'), ('" + path("d.wav") + "', 'missing')");
  }
  // The path of the one Load sent since the last look, the track started.
  std::string started() {
    const Strings commands = sent();
    EXPECT_EQ(commands.size(), 1u);
    if (commands.size() != 1 || !state.pending_request) return "";
    std::string path = state.pending_request->path;
    engine_started();
    return path;
  }
};

std::set<std::string> whole_songs() {
  std::set<std::string> whole;
  for (const char* name : {"b.wav", "c.wav", "f.wav", "g.wav", "h.wav"}) whole.insert(ControllerRig::path(name));
  return whole;
}

TEST(NextTrack, ShufflePassesOverMarkedSongs) {
  for (const bool automatic : {true, false}) {
    MarkedLibrary rig;
    rig.state.shuffle = true;
    const std::set<std::string> whole = whole_songs();
    std::set<std::string> reached;
    std::string before;
    for (int i = 0; i < 60; ++i) {
      ASSERT_TRUE(rig.controller.play_next(automatic)) << i;
      const std::string now = rig.started();
      ASSERT_TRUE(whole.contains(now)) << now;
      EXPECT_NE(now, before);
      reached.insert(before = now);
    }
    EXPECT_EQ(reached, whole) << (automatic ? "automatic" : "Next");
    EXPECT_TRUE(rig.window.notices.empty());
  }
}

// In order, Next and the automatic advance go from song to song past the
// marked ones; Next wraps round, the advance stops at the end.
TEST(NextTrack, TheWalkInOrderPassesOverMarkedSongs) {
  const Strings order = {"b.wav", "c.wav", "f.wav", "g.wav", "h.wav"};
  for (const bool automatic : {true, false}) {
    MarkedLibrary rig;
    rig.state.shuffle = false;
    Strings walked;
    for (std::size_t i = 0; i < order.size() + 1 && rig.controller.play_next(automatic); ++i) {
      walked.push_back(std::filesystem::path(rig.started()).filename());
    }
    Strings expected = order;
    if (!automatic) expected.push_back("b.wav");
    EXPECT_EQ(walked, expected) << (automatic ? "automatic" : "Next");
  }
}

}  // namespace
}  // namespace melvo::playback
