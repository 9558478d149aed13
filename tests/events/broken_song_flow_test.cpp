// A damaged song between two good ones, as a user meets it: the real
// engine on a sound-card-paced ALSA output, the desktop notices through the
// real notify-send to a notification service on a private session bus, and
// the desktop's media controls read with playerctl. The player bar, the
// notice, MPRIS and the queue must tell one story after the damaged song.
#include <algorithm>
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>

#include "app/desktop/native_notices.h"
#include "app/shell/now_playing_state.h"
#include "app/wiring/notices.h"
#include "desktop/bus_doubles.h"
#include "locale/language.h"
#include "main_window/notice_log.h"
#include "platform/linux/mpris/service.h"
#include "pump_rig.h"
#include "real_window/paced_output.h"
#include "support/audio_fixtures.h"
#include "support/process.h"
#include "support/session_bus.h"

namespace melvo::test {
namespace {

namespace PlaybackStatus = playback::PlaybackStatus;
using audio::Duration;

struct Song {
  const char* file;
  const char* title;
  const char* artist;
  const char* album;
};

// In title order, the order the library plays in: the damaged one between.
constexpr Song kAlfa{"alfa.wav", "Alfa", "Artista A", "Álbum A"};
constexpr Song kBroken{"bravo.flac", "Bravo roto", "Artista B", "Álbum B"};
constexpr Song kCharlie{"charlie.wav", "Charlie", "Artista C", "Álbum C"};

// Damaged from its first frame, or with its first frames whole (three
// quarters of a second of silence) and every later one destroyed, so that
// it starts to play; or with only its first frame whole, too little to
// count as started.
enum class Damage { from_the_start, after_its_start, after_its_first_frame };

class BrokenSongFlowTest : public PumpRig {
 protected:
  void SetUp() override {
    PumpRig::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(output_.ready());
    ASSERT_TRUE(bus_.running());
    service_.emplace(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
                     [](const QDBusMessage& m) -> std::optional<QDBusMessage> {
                       const QString member = m.member();
                       if (member == QLatin1String("Notify")) return m.createReply(QVariant::fromValue(41u));
                       if (member == QLatin1String("CloseNotification")) return m.createReply();
                       if (member == QLatin1String("GetServerInformation"))
                         return m.createReply(QVariantList{"test", "test", "1", "1.2"});
                       if (member == QLatin1String("GetCapabilities"))
                         return m.createReply(QVariant(QStringList{QStringLiteral("body")}));
                       return m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
                     });
    ASSERT_TRUE(service_->ready());
    // The desktop sender, as a Wayland session without a notice surface
    // has it, behind the window's notice callbacks.
    notices_.native = notifications::start_native_notices({false, true});
    ASSERT_TRUE(notices_.native.has_value());
    notices_.preferences = ctx.prefs;
    main->on(mw::notify_track, [this](bool automatic) {
      wiring::show_playback_notice(*main, app::shown_player(ctx), notices_, wiring::NoticeKind::now_playing, automatic);
    });
    main->on(mw::close_notice, [this] { wiring::hide_playback_notice(notices_); });
    auto mpris = mpris::start_service(QString::fromStdString(bus_.address()));
    ASSERT_TRUE(mpris) << mpris.message();
    ctx.mpris = *mpris;
    ASSERT_TRUE(bus_.wait_for_name(mpris::kBusName));
    auto started = audio::backend::start_engine();
    ASSERT_TRUE(started) << started.message();
    ctx.engine = std::make_shared<audio::backend::EngineHandle>(std::move(*started));
    make_controller();
    change_settings([](app::ActiveSettings& s) {
      s.advance_after_track = true;
      s.notify_track_changes = true;
    });
    install_running();
  }

  void TearDown() override {
    PumpRig::TearDown();
    notices_.native.reset();
  }

  std::string add(const Song& song, double seconds, const char* genre = "Jazz", double leading_silence = 0.0) {
    AudioFixture tone;
    tone.format = std::string(song.file).ends_with(".flac") ? AudioFormat::Flac : AudioFormat::Wav;
    tone.seconds = seconds;
    tone.leading_silence = leading_silence;
    tone.tags.title = song.title;
    write_audio_fixture(path(song.file), tone);
    library->add_track(
        {.path = path(song.file), .title = song.title, .artist = song.artist, .album = song.album, .genre = genre});
    return path(song.file);
  }
  std::string add_broken(Damage damage = Damage::from_the_start) {
    const std::string broken = add(kBroken, 2.0, "Jazz", damage == Damage::from_the_start ? 0.0 : 1.0);
    overwrite_audio(broken, 17,
                    damage == Damage::after_its_start         ? 8
                    : damage == Damage::after_its_first_frame ? 1
                                                              : 0);
    return broken;
  }

  // What the desktop was told, in order: "show TITLE / ARTIST" and "close".
  std::vector<std::string> desktop_notices() const {
    std::vector<std::string> out;
    for (const QDBusMessage& m : service_->calls()) {
      if (m.member() == QLatin1String("Notify")) {
        out.push_back("show " + m.arguments().at(3).toString().toStdString() + " / " +
                      m.arguments().at(4).toString().toStdString());
      } else if (m.member() == QLatin1String("CloseNotification")) {
        out.push_back("close");
      }
    }
    return out;
  }
  bool desktop_told(std::size_t count) {
    return wait_for([&] { return desktop_notices().size() >= count; });
  }

  static std::string playerctl(const char* what, const char* field = nullptr) {
    QStringList args{QStringLiteral("--player=melvo"), QString::fromUtf8(what)};
    if (field != nullptr) args << QString::fromUtf8(field);
    std::string out = run_process(QStringLiteral("playerctl"), args).out;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
  // The desktop shows the same song and state as the player bar.
  bool desktop_shows(const std::string& status, const Song& song) {
    return wait_for([&] {
      return playerctl("status") == status && playerctl("metadata", "title") == song.title &&
             playerctl("metadata", "artist") == song.artist;
    });
  }

  // Whether the engine still holds a song: one it holds takes a Pause,
  // which the bar would show. The refused seek after it marks the point
  // where the engine has answered everything sent before.
  bool engine_holds_a_song() {
    main->set(mw::notice_text, QString());
    ctx.engine->commands.send(audio::backend::Pause{});
    ctx.engine->commands.send(audio::backend::Seek{Duration{3600, 0}});
    EXPECT_TRUE(wait_for([&] { return text("notice_text") == "Esta pista no permite mover la posición"; }));
    return status() == PlaybackStatus::Paused;
  }

  PacedOutput output_{44100, 2};
  SessionBus bus_;
  std::optional<FakeBusService> service_;
  wiring::PlaybackNoticeState notices_;
};

enum class Reach { next_pressed, song_before_ended, started_directly };

struct BrokenCase {
  const char* label;
  Reach reach;
  // Where the damaged song waits: in the genre played through, in the
  // queue (before Charlie when Charlie is queued too), or neither.
  bool in_genre = false;
  bool queued = false;
  bool charlie_queued = false;
  bool first_frames_whole = false;
};

std::ostream& operator<<(std::ostream& out, const BrokenCase& c) { return out << c.label; }

class BrokenSongFlow : public BrokenSongFlowTest, public testing::WithParamInterface<BrokenCase> {
 protected:
  // Plays Alfa (or nothing) and reaches the damaged song as the case says.
  void reach_the_damaged_song(double alfa_seconds, double charlie_seconds) {
    const BrokenCase& c = GetParam();
    const std::string alfa = add(kAlfa, c.reach == Reach::next_pressed ? 30.0 : alfa_seconds);
    const std::string broken = add_broken(c.first_frames_whole ? Damage::after_its_start : Damage::from_the_start);
    const std::string charlie = add(kCharlie, charlie_seconds);
    if (c.queued) library->exec("INSERT INTO queue(position, path) VALUES (0, '" + broken + "')");
    if (c.charlie_queued) library->exec("INSERT INTO queue(position, path) VALUES (1, '" + charlie + "')");
    if (c.reach == Reach::started_directly) {
      ASSERT_TRUE(ctx.controller->start_track({.path = broken}));
      return;
    }
    std::optional<catalog::PlaybackCollection> genre;
    if (c.in_genre) genre = catalog::PlaybackCollection{catalog::PlaybackCollection::Kind::Genre, -1, "Jazz", "", {}};
    ASSERT_TRUE(ctx.controller->start_track({.path = alfa, .collection = genre}));
    ASSERT_TRUE(desktop_told(1));
    if (c.reach == Reach::next_pressed) {
      ASSERT_TRUE(desktop_shows("Playing", kAlfa));
      ctx.controller->play_next(false);
    }
  }
};

// The ways to the damaged song that end playback: the bar names it with
// its failure; the desktop notice of the song before is withdrawn, so
// nothing announces a song that does not play, nor the damaged one; the
// desktop sees the bar's song, stopped; and the song before no longer
// plays, as the bar says.
using BrokenSongEndsPlayback = BrokenSongFlow;
TEST_P(BrokenSongEndsPlayback, NoSongIsAnnouncedAndNothingPlays) {
  const BrokenCase& c = GetParam();
  reach_the_damaged_song(0.4, 0.4);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(wait_for([&] { return status() == PlaybackStatus::Failed; })) << int(status());
  EXPECT_EQ(text("playback_failure"), "El archivo de audio no se pudo decodificar");
  EXPECT_EQ(text("now_playing_title"), kBroken.title);
  EXPECT_EQ(text("now_playing_artist"), kBroken.artist);
  EXPECT_FALSE(prop("playing").toBool());
  EXPECT_TRUE(desktop_shows("Stopped", kBroken)) << playerctl("status") << " " << playerctl("metadata", "title");
  const std::vector<std::string> told = c.reach == Reach::started_directly
                                            ? std::vector<std::string>{}
                                            : std::vector<std::string>{"show Alfa / Artista A", "close"};
  desktop_told(told.size());
  EXPECT_EQ(desktop_notices(), told);
  EXPECT_TRUE(queue_paths().empty());
  EXPECT_EQ(*ctx.library->db.query_text("SELECT reason FROM track_issues"), "damaged");
  EXPECT_FALSE(engine_holds_a_song());
}

INSTANTIATE_TEST_SUITE_P(Reached, BrokenSongEndsPlayback,
                         testing::Values(BrokenCase{"Next pressed while a song plays", Reach::next_pressed},
                                         BrokenCase{"the song before ended", Reach::song_before_ended},
                                         BrokenCase{"started from a list with nothing before",
                                                    Reach::started_directly}));

// The ways where the damaged song is skipped: Charlie plays, and the bar,
// the desktop notice and MPRIS all name Charlie; the damaged song leaves
// the queue.
using BrokenSongIsSkipped = BrokenSongFlow;
TEST_P(BrokenSongIsSkipped, TheNextSongIsNamedEverywhere) {
  reach_the_damaged_song(0.4, 30.0);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(desktop_shows("Playing", kCharlie)) << playerctl("status") << " " << playerctl("metadata", "title");
  EXPECT_EQ(status(), PlaybackStatus::Playing);
  EXPECT_EQ(text("now_playing_title"), kCharlie.title);
  EXPECT_EQ(text("now_playing_artist"), kCharlie.artist);
  desktop_told(2);
  EXPECT_EQ(desktop_notices(), (std::vector<std::string>{"show Alfa / Artista A", "show Charlie / Artista C"}));
  EXPECT_TRUE(queue_paths().empty());
  EXPECT_EQ(*ctx.library->db.query_text("SELECT reason FROM track_issues"), "damaged");
}

INSTANTIATE_TEST_SUITE_P(
    Reached, BrokenSongIsSkipped,
    testing::Values(BrokenCase{"inside the genre played through", Reach::song_before_ended, true},
                    BrokenCase{"queued before the next song", Reach::song_before_ended, false, true, true},
                    // Taken out of the queue and skipped; the library then
                    // goes on after it, as after a song that played.
                    BrokenCase{"last in the queue", Reach::song_before_ended, false, true},
                    BrokenCase{"Next pressed with it at the queue head", Reach::next_pressed, false, true, true}));

// A damaged song whose first frames play and whose later frames cannot be
// decoded is told as one that cannot start is, once its decoder gives up:
// its failure on the bar and in the notice, playback stopped where a
// failed start stops it, and on where that would skip past it; it is
// marked damaged and not recorded as played.
using DamagedAfterItsStart = BrokenSongFlow;
TEST_P(DamagedAfterItsStart, IsToldAsUndecodableAndNotRecordedAsPlayed) {
  const BrokenCase& c = GetParam();
  reach_the_damaged_song(0.4, c.in_genre ? 30.0 : 0.4);
  if (HasFatalFailure()) return;
  std::string recent = c.reach == Reach::started_directly ? "" : "Alfa";
  if (c.in_genre) {
    EXPECT_TRUE(desktop_shows("Playing", kCharlie)) << playerctl("status") << " " << playerctl("metadata", "title");
    EXPECT_EQ(status(), PlaybackStatus::Playing);
    EXPECT_EQ(text("now_playing_title"), kCharlie.title);
    recent = "Charlie,Alfa";
  } else {
    ASSERT_TRUE(wait_for([&] { return status() == PlaybackStatus::Failed; })) << int(status());
    EXPECT_EQ(text("playback_failure"), "El archivo de audio no se pudo decodificar");
    EXPECT_EQ(text("notice_text"), "El archivo de audio no se pudo decodificar");
    EXPECT_EQ(text("now_playing_title"), kBroken.title);
    EXPECT_FALSE(prop("playing").toBool());
    EXPECT_TRUE(desktop_shows("Stopped", kBroken)) << playerctl("status") << " " << playerctl("metadata", "title");
    EXPECT_FALSE(engine_holds_a_song());
  }
  const auto reason = ctx.library->db.query_text("SELECT COALESCE(group_concat(reason), '') FROM track_issues");
  ASSERT_TRUE(reason) << reason.message();
  EXPECT_EQ(*reason, "damaged");
  EXPECT_NE(errors_log().find("audio_decode_failed"), std::string::npos);
  const auto listed = ctx.library->db.query_text(
      "SELECT COALESCE(group_concat(title), '') FROM (SELECT t.title FROM recent_tracks r JOIN tracks t ON t.id = "
      "r.track_id ORDER BY r.played_order DESC)");
  ASSERT_TRUE(listed) << listed.message();
  EXPECT_EQ(*listed, recent);
}

INSTANTIATE_TEST_SUITE_P(
    Reached, DamagedAfterItsStart,
    testing::Values(BrokenCase{"double-clicked in a list", Reach::started_directly, false, false, false, true},
                    BrokenCase{"after the song before ended", Reach::song_before_ended, false, false, false, true},
                    BrokenCase{"inside the genre played through", Reach::song_before_ended, true, false, false, true}));

// What the desktop was shown, state by state: every PropertiesChanged the
// bus carried, each applied over the state before it, as a media applet
// takes them.
struct DesktopState {
  std::string status = "Stopped";
  std::string title;
  bool operator==(const DesktopState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const DesktopState& s) { return out << s.status << " " << s.title; }

class DesktopWatch {
 public:
  DesktopWatch()
      : changes_(QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.freedesktop.DBus.Properties"),
                 QStringLiteral("PropertiesChanged")) {}
  bool ready() const { return changes_.ready(); }
  std::vector<DesktopState> states() const {
    std::vector<DesktopState> out;
    DesktopState s;
    for (const QDBusMessage& m : changes_.signals_seen()) {
      const QVariantMap changed = qdbus_cast<QVariantMap>(m.arguments().at(1));
      if (changed.contains(QStringLiteral("PlaybackStatus"))) {
        s.status = changed.value(QStringLiteral("PlaybackStatus")).toString().toStdString();
      }
      if (changed.contains(QStringLiteral("Metadata"))) {
        const QVariantMap metadata = qdbus_cast<QVariantMap>(changed.value(QStringLiteral("Metadata")));
        s.title = metadata.value(QStringLiteral("xesam:title")).toString().toStdString();
      }
      out.push_back(s);
    }
    return out;
  }
  bool shown(const DesktopState& wanted) const {
    const std::vector<DesktopState> all = states();
    return std::find(all.begin(), all.end(), wanted) != all.end();
  }

 private:
  SignalRecorder changes_;
};

// A damaged song reached while another plays, with its sound gone from
// the start or after its first frame: the desktop's media controls are
// never told that it plays, not even for the moment before its failure.
struct DesktopCase {
  const char* label;
  Damage damage;
  Reach reach;
  bool mixing = false;
};

std::ostream& operator<<(std::ostream& out, const DesktopCase& c) { return out << c.label; }

class FailedSongOnTheDesktop : public BrokenSongFlowTest, public testing::WithParamInterface<DesktopCase> {};

TEST_P(FailedSongOnTheDesktop, IsNeverShownPlaying) {
  const DesktopCase& c = GetParam();
  change_settings([&](app::ActiveSettings& s) {
    s.mix_tracks = c.mixing;
    s.mix_seconds = 2;
  });
  const std::string alfa = add(kAlfa, c.reach == Reach::next_pressed ? 30.0 : 0.4);
  add_broken(c.damage);
  add(kCharlie, 30.0);
  DesktopWatch desktop;
  ASSERT_TRUE(desktop.ready());
  NoticeLog notices(*main);
  ASSERT_TRUE(ctx.controller->start_track({.path = alfa}));
  if (c.reach == Reach::next_pressed) {
    ASSERT_TRUE(desktop_shows("Playing", kAlfa));
    ctx.controller->play_next(false);
  }
  if (c.mixing) {
    // The mix failed; the song that played goes on.
    ASSERT_TRUE(wait_for([&] { return notices.said("No se pudo mezclar la siguiente canción"); }));
    EXPECT_TRUE(desktop_shows("Playing", kAlfa)) << playerctl("status") << " " << playerctl("metadata", "title");
  } else {
    ASSERT_TRUE(wait_for([&] { return desktop.shown({"Stopped", kBroken.title}); })) << desktop.states().back();
  }
  EXPECT_EQ(*ctx.library->db.query_text("SELECT reason FROM track_issues"), "damaged");
  for (const DesktopState& s : desktop.states()) EXPECT_NE(s, (DesktopState{"Playing", kBroken.title}));
}

INSTANTIATE_TEST_SUITE_P(Reached, FailedSongOnTheDesktop,
                         testing::Values(DesktopCase{"Next to a song damaged from the start", Damage::from_the_start,
                                                     Reach::next_pressed},
                                         DesktopCase{"Next to a song broken after its first frame",
                                                     Damage::after_its_first_frame, Reach::next_pressed},
                                         DesktopCase{"the song before ended, then one broken after its first frame",
                                                     Damage::after_its_first_frame, Reach::song_before_ended},
                                         DesktopCase{"Next mixing into a song broken after its first frame",
                                                     Damage::after_its_first_frame, Reach::next_pressed, true}));

// Mixing on, the advance reaches a damaged song: the mix is its one try.
// It is marked and passed over at once, the song after it mixes in, and
// the notice is the skip's, never the failed mix's nor a failure's.
struct MixCase {
  const char* label;
  Damage damage;
  bool in_genre = false;
  bool queued = false;
};

std::ostream& operator<<(std::ostream& out, const MixCase& c) { return out << c.label; }

class MixIntoADamagedSong : public BrokenSongFlowTest, public testing::WithParamInterface<MixCase> {};

TEST_P(MixIntoADamagedSong, IsItsOneTryAndTheNextSongMixesIn) {
  const MixCase& c = GetParam();
  change_settings([](app::ActiveSettings& s) {
    s.mix_tracks = true;
    s.mix_seconds = 2;
  });
  const std::string alfa = add(kAlfa, 3.0);
  const std::string broken = add_broken(c.damage);
  add(kCharlie, 30.0);
  if (c.queued) library->exec("INSERT INTO queue(position, path) VALUES (0, '" + broken + "')");
  DesktopWatch desktop;
  ASSERT_TRUE(desktop.ready());
  NoticeLog notices(*main);
  std::optional<catalog::PlaybackCollection> genre;
  if (c.in_genre) genre = catalog::PlaybackCollection{catalog::PlaybackCollection::Kind::Genre, -1, "Jazz", "", {}};
  ASSERT_TRUE(ctx.controller->start_track({.path = alfa, .collection = genre}));

  EXPECT_TRUE(desktop_shows("Playing", kCharlie)) << playerctl("status") << " " << playerctl("metadata", "title");
  ASSERT_TRUE(wait_for([&] { return desktop.shown({"Playing", kCharlie.title}); }));
  const std::string log = errors_log();
  std::size_t tries = 0;
  for (std::size_t at = log.find("audio_decode_failed"); at != std::string::npos;
       at = log.find("audio_decode_failed", at + 1)) {
    ++tries;
  }
  EXPECT_EQ(tries, 1u) << log;
  EXPECT_EQ(*ctx.library->db.query_text("SELECT reason FROM track_issues"), "damaged");
  EXPECT_TRUE(notices.said("La pista no está disponible; continuando con la siguiente"));
  EXPECT_FALSE(notices.said("No se pudo mezclar la siguiente canción"));
  EXPECT_FALSE(notices.said("El archivo de audio no se pudo decodificar"));
  EXPECT_TRUE(queue_paths().empty());
  for (const DesktopState& s : desktop.states()) EXPECT_NE(s, (DesktopState{"Playing", kBroken.title}));
  // Alfa played to its end under the mix, Charlie plays on.
  EXPECT_TRUE(prop("playing").toBool());
  EXPECT_EQ(text("now_playing_title"), kCharlie.title);
}

INSTANTIATE_TEST_SUITE_P(Reached, MixIntoADamagedSong,
                         testing::Values(MixCase{"next in the library, damaged from the start", Damage::from_the_start},
                                         MixCase{"next in the library, broken after its first frame",
                                                 Damage::after_its_first_frame},
                                         MixCase{"next in the genre played through", Damage::from_the_start, true},
                                         MixCase{"at the queue head", Damage::after_its_first_frame, false, true}));

// The settings' test notice reaches the desktop in the interface's
// language, summary and body alike.
TEST_F(BrokenSongFlowTest, TestNoticeSpeaksTheInterfaceLanguage) {
  main->on(mw::preview_notice, [this] {
    wiring::show_playback_notice(*main, app::shown_player(ctx), notices_, wiring::NoticeKind::test, false);
  });
  const struct {
    locale::LanguagePreference language;
    const char* told;
  } cases[] = {
      {locale::LanguagePreference::English, "show Melvo · Test notification / Preview of a playback notice"},
      {locale::LanguagePreference::Spanish,
       "show Melvo · Notificación de prueba / Vista previa de un aviso de reproducción"},
  };
  std::size_t count = 0;
  for (const auto& c : cases) {
    locale::apply_language(c.language);
    main->raise(mw::preview_notice);
    ASSERT_TRUE(desktop_told(++count));
    EXPECT_EQ(desktop_notices().back(), c.told);
  }
  locale::apply_language(locale::LanguagePreference::Spanish);
}

}  // namespace
}  // namespace melvo::test
