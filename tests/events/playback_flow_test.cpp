// The pump over the real audio engine playing into ALSA's file device.
#include <deque>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <QImage>
#include <QQuickItem>

#include "app/library/resume_point.h"
#include "library/resume_store.h"
#include "locale/language.h"
#include "pump_rig.h"
#include "support/alsa_capture.h"
#include "support/audio_fixtures.h"
#include "support/item_tree.h"

namespace melvo::test {
namespace {

namespace PlaybackStatus = playback::PlaybackStatus;

class PlaybackFlowTest : public PumpRig {
 protected:
  void SetUp() override {
    PumpRig::SetUp();
    if (HasFatalFailure()) return;
    auto started = audio::backend::start_engine();
    ASSERT_TRUE(started) << started.message();
    ctx.engine = std::make_shared<audio::backend::EngineHandle>(std::move(*started));
    make_controller();
    install_running();
  }

  AlsaCapture capture_{44100, 2};
};

TEST_F(PlaybackFlowTest, ASongPlaysAndTheQueueHeadFollowsIt) {
  const std::string a = add_song("a.wav", "Alfa");
  const std::string b = add_song("b.wav", "Beta");
  library->exec("INSERT INTO queue(position, path) VALUES (0, '" + b + "')");
  ASSERT_TRUE(ctx.controller->start_track({.path = a}));
  ASSERT_TRUE(wait_for([&] { return text("now_playing_title") == "Beta"; }));
  EXPECT_EQ(ctx.playback->history, (std::deque<std::string>{a}));
  EXPECT_TRUE(queue_paths().empty());
  EXPECT_EQ(*ctx.library->db.query_int("SELECT COUNT(*) FROM recent_tracks"), 2);
  EXPECT_GT(capture_.peak(), 0);
}

TEST_F(PlaybackFlowTest, AFileThatIsGoneStopsWithTheFileMessage) {
  ASSERT_TRUE(ctx.controller->start_track({.path = path("nada.wav")}));
  ASSERT_TRUE(wait_for([&] { return text("notice_text") == "No se pudo abrir el archivo de audio"; }));
  EXPECT_EQ(status(), PlaybackStatus::Failed);
  EXPECT_EQ(text("playback_failure"), "No se pudo abrir el archivo de audio");
  // The player bar shows the message once, in the UI's language.
  const auto shown_line = [&] {
    QQuickItem* line = find_item(main->window()->contentItem(), QStringLiteral("second_line"));
    return line != nullptr ? line->property("text").toString().toStdString() : std::string("(no line)");
  };
  EXPECT_EQ(shown_line(), "No se pudo abrir el archivo de audio");
  locale::apply_language(locale::LanguagePreference::English);
  const bool english = wait_for([&] { return shown_line() == "Could not open the audio file"; });
  const std::string shown_in_english = shown_line();
  locale::apply_language(locale::LanguagePreference::Spanish);
  EXPECT_TRUE(english) << shown_in_english;
  EXPECT_TRUE(wait_for([&] { return shown_line() == "No se pudo abrir el archivo de audio"; })) << shown_line();
  EXPECT_FALSE(prop("awaiting_engine").toBool());
  EXPECT_NE(errors_log().find("audio_file_failed"), std::string::npos);
  EXPECT_EQ(*ctx.library->db.query_text("SELECT reason FROM track_issues"), "missing");
}

// Damaged files as a user meets them: started from a song list, each ends
// stopped with its failure under its own title on the player bar (with
// nothing shown before, and in place of the song shown before, whose
// artist and cover go), the "damaged" record and the log line.
TEST_F(PlaybackFlowTest, ADamagedSongStopsWithTheDecodeMessageUnderItsTitle) {
  const struct {
    const char* name;
    AudioFormat format;
    const char* title;
    const char* shown_before;
  } cases[] = {
      {"frames-overwritten.flac", AudioFormat::Flac, "Flac roto", ""},
      {"noise-behind-tag.mp3", AudioFormat::Mp3, "Mp3 roto", ""},
      {"frames-overwritten-2.flac", AudioFormat::Flac, "Otro flac roto", "Canción anterior"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioFixture fixture;
    fixture.format = c.format;
    fixture.seconds = 2.0;
    fixture.tags.title = c.title;
    write_audio_fixture(path(c.name), fixture);
    overwrite_audio(path(c.name), 17);
    library->add_track({.path = path(c.name), .title = c.title});
    QImage cover(8, 8, QImage::Format_RGB32);
    cover.fill(Qt::red);
    app::change_now_playing(ctx, [&](app::NowPlaying& s) {
      s.now_playing_title = QString::fromUtf8(c.shown_before);
      s.now_playing_artist = QString::fromUtf8(*c.shown_before != 0 ? "Artista anterior" : "");
      s.cover_image = *c.shown_before != 0 ? cover : QImage();
      s.has_cover = *c.shown_before != 0;
    });
    library->exec("DELETE FROM track_issues");

    ASSERT_TRUE(ctx.controller->start_track({.path = path(c.name)}));
    ASSERT_TRUE(wait_for([&] { return !prop("awaiting_engine").toBool(); }));
    EXPECT_EQ(status(), PlaybackStatus::Failed);
    EXPECT_EQ(text("playback_failure"), "El archivo de audio no se pudo decodificar");
    EXPECT_EQ(text("now_playing_title"), c.title);
    EXPECT_EQ(text("now_playing_artist"), "");
    EXPECT_FALSE(prop("has_cover").toBool());
    EXPECT_TRUE(prop("cover_image").value<QImage>().isNull());
    EXPECT_FALSE(prop("playing").toBool());
    EXPECT_EQ(*ctx.library->db.query_text("SELECT reason FROM track_issues"), "damaged");
    EXPECT_NE(errors_log().find("audio_decode_failed"), std::string::npos);
  }
}

// A song that stops short of what its file declares, cut short, its tail
// zeros or noise, is told as a song that cannot start is, once the engine
// reaches where its frames give out: stopped with the decode failure under
// its own title, marked damaged, and not in the recently played list.
// Whole files of each format, also as other programs leave them (a tag
// appended, a last page without the end-of-stream flag, a data size a
// frame past the file), play all of their sound and nothing of a tag's to
// their end, with their own length, and are recorded; only they are in the
// history Previous walks back.
TEST_F(PlaybackFlowTest, ASongDamagedPastItsStartIsToldAsUndecodableAndWholeSongsPlayOut) {
  change_settings([](app::ActiveSettings& s) { s.advance_after_track = false; });
  enum class Left {
    as_made,
    without_end_of_stream,
    data_byte_over,
    data_frame_over,
    ape_tag,
    id3v2_tag,
    two_id3v2_tags,
    front_id3v2_tag,
    stray_ape_footer
  };
  const struct {
    AudioFormat format;
    std::optional<TailDamage> damage;
    double from;  // of the file's bytes
    Left left = Left::as_made;
    bool info_frame = true;
  } cases[] = {
      {AudioFormat::Wav, {}, 0},
      {AudioFormat::Flac, {}, 0},
      {AudioFormat::OggVorbis, {}, 0},
      {AudioFormat::Mp3, {}, 0},
      {AudioFormat::OggVorbis, {}, 0, Left::without_end_of_stream},
      {AudioFormat::Wav, {}, 0, Left::data_byte_over},
      {AudioFormat::Wav, {}, 0, Left::data_frame_over},
      {AudioFormat::OggVorbis, {}, 0, Left::ape_tag},
      {AudioFormat::Mp3, {}, 0, Left::ape_tag},
      {AudioFormat::Mp3, {}, 0, Left::ape_tag, false},
      {AudioFormat::Mp3, {}, 0, Left::id3v2_tag, false},
      {AudioFormat::Mp3, {}, 0, Left::two_id3v2_tags, false},
      {AudioFormat::OggVorbis, {}, 0, Left::id3v2_tag},
      {AudioFormat::OggVorbis, {}, 0, Left::front_id3v2_tag},
      // A footer that claims half the file is no tag: the song plays whole.
      {AudioFormat::Mp3, {}, 0, Left::stray_ape_footer, false},
      {AudioFormat::Wav, TailDamage::cut, 0.3},
      {AudioFormat::Flac, TailDamage::cut, 0.3},
      {AudioFormat::OggVorbis, TailDamage::cut, 0.3},
      {AudioFormat::Mp3, TailDamage::cut, 0.3},
      {AudioFormat::Flac, TailDamage::zeros, 0.3},
      {AudioFormat::OggVorbis, TailDamage::zeros, 0.3},
      {AudioFormat::Mp3, TailDamage::zeros, 0.3},
      // From its second second on.
      {AudioFormat::Flac, TailDamage::noise, 0.1},
      {AudioFormat::OggVorbis, TailDamage::noise, 0.1},
      {AudioFormat::Mp3, TailDamage::noise, 0.1},
  };
  constexpr double kSeconds = 10.0;
  std::deque<std::string> whole;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const std::string title = "Canción " + std::to_string(i);
    const std::string song = path("song" + std::to_string(i) + "." + extension(c.format));
    SCOPED_TRACE(song);
    AudioFixture fixture;
    fixture.format = c.format;
    fixture.seconds = kSeconds;
    fixture.tags.title = title;
    write_audio_fixture(song, fixture);
    if (!c.info_frame) drop_mp3_info_frame(song);
    switch (c.left) {
      case Left::as_made:
        break;
      case Left::without_end_of_stream:
        clear_ogg_end_of_stream(song);
        break;
      case Left::data_byte_over:
        overstate_wav_data(song, 1);
        break;
      case Left::data_frame_over:
        overstate_wav_data(song, 4);
        break;
      case Left::ape_tag:
        append_tag(song, AppendedTag::ape, c.format == AudioFormat::OggVorbis ? 200'000 : 60'000);
        break;
      case Left::id3v2_tag:
        append_tag(song, AppendedTag::id3v2, c.format == AudioFormat::OggVorbis ? 200'000 : 60'000);
        break;
      case Left::two_id3v2_tags:
        append_tag(song, AppendedTag::id3v2, 60'000);
        append_tag(song, AppendedTag::id3v2, 60'000);
        break;
      case Left::front_id3v2_tag:
        prepend_id3v2_tag(song, 4000);
        break;
      case Left::stray_ape_footer:
        append_tag(song, AppendedTag::stray_ape_footer, std::filesystem::file_size(song) / 2);
        break;
    }
    if (c.damage) damage_tail(song, *c.damage, c.from);
    library->add_track({.path = song, .title = title});
    const auto played = [&] {
      return *ctx.library->db.query_int(
          "SELECT COUNT(*) FROM recent_tracks r JOIN tracks t ON t.id = r.track_id WHERE t.local_path = '" + song +
          "'");
    };
    const auto damaged = [&] {
      return *ctx.library->db.query_int(
          "SELECT COUNT(*) FROM track_issues WHERE reason = 'damaged' AND local_path = '" + song + "'");
    };
    const auto decode_failures_logged = [&] {
      const std::string log = errors_log();
      std::size_t n = 0;
      for (auto at = log.find("audio_decode_failed"); at != std::string::npos;
           at = log.find("audio_decode_failed", at + 1))
        ++n;
      return n;
    };
    const std::size_t failures_before = decode_failures_logged();
    // The device writes its file anew at each open.
    std::filesystem::remove(capture_.capture_file());

    ASSERT_TRUE(ctx.controller->start_track({.path = song}));
    ASSERT_TRUE(wait_for([&] { return !prop("awaiting_engine").toBool(); }));
    ASSERT_TRUE(wait_for([&] { return status() == PlaybackStatus::Failed || status() == PlaybackStatus::Finished; }))
        << int(status());
    EXPECT_EQ(text("now_playing_title"), title);
    EXPECT_FALSE(prop("playing").toBool());
    if (c.damage) {
      EXPECT_EQ(status(), PlaybackStatus::Failed);
      EXPECT_EQ(text("playback_failure"), "El archivo de audio no se pudo decodificar");
      EXPECT_EQ(text("notice_text"), "El archivo de audio no se pudo decodificar");
      EXPECT_EQ(played(), 0);
      EXPECT_EQ(damaged(), 1);
    } else {
      EXPECT_EQ(status(), PlaybackStatus::Finished);
      EXPECT_EQ(text("notice_text"), "Reproducción finalizada");
      EXPECT_EQ(played(), 1);
      EXPECT_EQ(damaged(), 0);
      EXPECT_EQ(decode_failures_logged(), failures_before);
      // All of it reached the device, and nothing more; an MP3 without an
      // Info frame keeps its encoder delay and padding.
      EXPECT_GE(capture_.frames(), static_cast<std::size_t>(kSeconds * 44100 * 0.99));
      EXPECT_LE(capture_.frames(), static_cast<std::size_t>(kSeconds * 44100 + 3000));
      EXPECT_NEAR(prop("duration_seconds").toDouble(), kSeconds, 0.07);
      whole.push_back(song);
    }
  }
  // Nor does Previous go back to a damaged one.
  EXPECT_EQ(ctx.playback->history, whole);
  EXPECT_NE(errors_log().find("audio_decode_failed"), std::string::npos);
}

// Reached from the queue, a song whose tail was lost is skipped past once
// its frames give out, as a queued song that cannot start is: the next one
// plays, and the damaged one leaves the queue, marked damaged, neither
// recently played nor in the history.
TEST_F(PlaybackFlowTest, ADamagedSongFromTheQueueIsSkippedAndNotRecorded) {
  change_settings([](app::ActiveSettings& s) { s.advance_after_track = false; });
  AudioFixture tone;
  tone.format = AudioFormat::Mp3;
  tone.seconds = 10.0;
  const std::string broken = path("bravo.mp3");
  write_audio_fixture(broken, tone);
  damage_tail(broken, TailDamage::zeros, 0.3);
  library->add_track({.path = broken, .title = "Bravo roto"});
  add_song("charlie.wav", "Charlie", 1.0);
  library->exec("INSERT INTO queue(position, path) VALUES (0, '" + broken + "')");

  ctx.controller->play_next(false);
  ASSERT_TRUE(wait_for([&] { return status() == PlaybackStatus::Finished; })) << int(status());
  EXPECT_EQ(text("now_playing_title"), "Charlie");
  EXPECT_TRUE(queue_paths().empty());
  EXPECT_EQ(*ctx.library->db.query_text("SELECT group_concat(local_path || ' ' || reason) FROM track_issues"),
            broken + " damaged");
  EXPECT_EQ(*ctx.library->db.query_text(
                "SELECT group_concat(t.title) FROM recent_tracks r JOIN tracks t ON t.id = r.track_id"),
            "Charlie");
  EXPECT_TRUE(ctx.playback->history.empty());
}

// The resume point is one song's. A song paused at 23.336 s, then a
// damaged one whose start fails: the bar names the damaged one with its
// failure, and the point saved (as at exit) is still the first song's
// path, place, length, title and artist, not its path under the damaged
// song's texts.
TEST_F(PlaybackFlowTest, AFailedStartLeavesTheResumePointWholeToTheSongBefore) {
  change_settings([](app::ActiveSettings& s) {
    s.remember_track = true;
    s.advance_after_track = false;
  });
  AudioFixture tone;
  tone.seconds = 34.0;
  const std::string manana = path("manana.wav");
  write_audio_fixture(manana, tone);
  library->add_track({.path = manana, .title = "Mañana", .artist = "Artista M"});
  tone.format = AudioFormat::Flac;
  const std::string broken = path("roto.flac");
  write_audio_fixture(broken, tone);
  overwrite_audio(broken, 17);
  library->add_track({.path = broken, .title = "Roto", .artist = "Artista R"});

  // Paused as it starts, so that it stays at the place it is moved to.
  ASSERT_TRUE(ctx.controller->start_track({.path = manana}));
  ctx.controller->toggle_play_pause(false);
  ASSERT_TRUE(wait_for([&] { return status() == PlaybackStatus::Paused; }));
  // The file output plays much of the song before the pause reaches the
  // engine, so the place it paused at may read "00:23" as well: only the
  // target itself tells that the seek was answered.
  constexpr float kTarget = 23.336f;
  ctx.controller->seek(kTarget);
  ASSERT_TRUE(wait_for([&] { return ctx.playback->position == audio::Duration::from_seconds(kTarget); }));
  EXPECT_EQ(text("position_text"), "00:23");
  ASSERT_TRUE(ctx.controller->start_track({.path = broken}));
  ASSERT_TRUE(wait_for([&] { return status() == PlaybackStatus::Failed; }));
  EXPECT_EQ(text("now_playing_title"), "Roto");

  ASSERT_TRUE(ctx.controller->save_final_resume_point());
  const auto file = playback::resume_state_path();
  ASSERT_TRUE(file) << file.message();
  const auto stored = library::read_resume_point(*file);
  ASSERT_TRUE(stored) << stored.message();
  ASSERT_TRUE(stored->has_value());
  const auto fields = [](const library::ResumePoint& point) {
    return point.path + " at " + std::to_string(point.position_ms) + " of " +
           (point.duration_ms ? std::to_string(*point.duration_ms) : "?") + ": " + point.title + " / " + point.artist;
  };
  EXPECT_EQ(fields(**stored), fields({manana, 23336, 34000, "Mañana", "Artista M"}));
}

// ALSA's file device takes samples far faster than real time: short songs
// run out one after another within moments. A Stop or a Pause pressed at
// any point of that, even while a start is on its way, holds.
TEST_F(PlaybackFlowTest, StopAndPauseHoldOnAnOutputFasterThanRealTime) {
  const std::vector<std::string> songs{add_song("a.wav", "Alfa"), add_song("b.wav", "Beta"),
                                       add_song("c.wav", "Gamma")};
  change_settings([](app::ActiveSettings& s) { s.advance_after_track = true; });
  const auto plays = [&] {
    return *ctx.library->db.query_int("SELECT COALESCE(MAX(played_order), 0) FROM recent_tracks");
  };
  // Everything sent to the engine before has been answered once its reply
  // to a seek no track can make arrives; then nothing may be playing or
  // starting.
  const auto expect_held = [&](PlaybackStatus::Status shown) {
    main->set(mw::notice_text, QString());
    ctx.engine->commands.send(audio::backend::Seek{audio::Duration{3600, 0}});
    ASSERT_TRUE(wait_for([&] { return text("notice_text") == "Esta pista no permite mover la posición"; }));
    EXPECT_EQ(status(), shown);
    EXPECT_FALSE(prop("playing").toBool());
    EXPECT_FALSE(prop("awaiting_engine").toBool());
  };
  for (const std::string& song : songs) {
    SCOPED_TRACE(song);
    // Stop pressed while the start is on its way, then once songs are running out.
    for (const bool after_start : {false, true}) {
      const auto before = plays();
      ASSERT_TRUE(ctx.controller->start_track({.path = song}));
      if (after_start) {
        ASSERT_TRUE(wait_for([&] { return plays() > before; }));
      }
      ctx.controller->stop();
      ASSERT_TRUE(wait_for([&] { return status() == PlaybackStatus::Stopped; }));
      expect_held(PlaybackStatus::Stopped);
    }
    // Pause pressed while the start is on its way.
    ASSERT_TRUE(ctx.controller->start_track({.path = song}));
    ctx.controller->toggle_play_pause(false);
    ASSERT_TRUE(wait_for([&] { return status() == PlaybackStatus::Paused; }));
    expect_held(PlaybackStatus::Paused);
  }
}

}  // namespace
}  // namespace melvo::test
