// The shared test harness itself: private directories, audio fixtures, the
// ALSA capture device and the private session bus must be real and work,
// or every test built on them proves nothing.
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include "support/alsa_capture.h"
#include "support/audio_fixtures.h"
#include "support/process.h"
#include "support/session_bus.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

TEST(PrivateDirs, EachTestGetsItsOwnPrivateHome) {
  const auto& d = dirs();
  EXPECT_EQ(std::getenv("HOME"), d.home.string());
  EXPECT_EQ(std::getenv("XDG_CONFIG_HOME"), d.config_home.string());
  EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR"), d.runtime.string());
  struct stat st {};
  ASSERT_EQ(::stat(d.runtime.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(std::filesystem::is_empty(d.home));
  // Leave something behind: the next test must not see it.
  write_file(d.home / "leftover", "x");
}

// ctest runs every case in a process of its own, so the hand-over from one
// case to the next is done here, inside one case, as the harness does it.
TEST(PrivateDirs, LeftoversOfOtherTestsAreGone) {
  if (std::getenv("MELVO_KEEP_TEST_DIRS") != nullptr) GTEST_SKIP() << "test directories are kept on request";
  const TestDirs before = dirs();
  write_file(before.home / "leftover", "x");
  leave_dirs();
  EXPECT_FALSE(std::filesystem::exists(before.root)) << "the finished test's files are still there";
  enter_fresh_dirs();
  EXPECT_NE(dirs().root, before.root);
  EXPECT_EQ(std::getenv("HOME"), dirs().home.string());
  EXPECT_TRUE(std::filesystem::is_empty(dirs().home));
}

// ctest hands every case the harness's whole environment (tests/CMakeLists.txt),
// not only its first entry: the offscreen platform alone left the cases
// with Qt's default renderer and style and without the build's folders.
TEST(TestEnvironment, EveryCaseGetsEveryEntryOfTheHarnessEnvironment) {
  std::istringstream lines(MELVO_EXPECTED_TEST_ENV);
  int entries = 0;
  for (std::string line; std::getline(lines, line);) {
    const auto equals = line.find('=');
    ASSERT_NE(equals, std::string::npos) << line;
    const std::string name = line.substr(0, equals);
    const char* value = std::getenv(name.c_str());
    ASSERT_NE(value, nullptr) << name << " is not set";
    EXPECT_EQ(value, line.substr(equals + 1)) << name;
    ++entries;
  }
  EXPECT_GT(entries, 1);
}

struct FormatCase {
  AudioFormat format;
  bool lossy;
};

class AudioFixtures : public testing::TestWithParam<FormatCase> {};

TEST_P(AudioFixtures, WritesDecodableTaggedFilesWithCover) {
  AudioFixture f;
  f.format = GetParam().format;
  f.seconds = 0.5;
  f.leading_silence = 0.25;
  f.tags = {"Canción Ñ", "Artista", "Álbum", "Varios", "Jazz", "3/12", 2021};
  f.cover = QColor(200, 30, 30);
  const auto path = write_audio_fixture(dirs().work / (std::string("a.") + extension(f.format)), f);
  ASSERT_FALSE(path.empty());

  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
  const sf_count_t read = sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.samplerate, 44100);
  // Lossy encoders add padding; the tone's length must still be there.
  EXPECT_NEAR(static_cast<double>(read) / info.samplerate, 0.75, GetParam().lossy ? 0.1 : 0.001);
  float lead_peak = 0;
  float tone_peak = 0;
  for (sf_count_t i = 0; i < read; ++i) {
    const float v = std::fabs(samples[static_cast<std::size_t>(i * 2)]);
    if (i < info.samplerate / 8) lead_peak = std::max(lead_peak, v);
    if (i > info.samplerate * 0.4 && i < info.samplerate * 0.6) tone_peak = std::max(tone_peak, v);
  }
  EXPECT_LT(lead_peak, 0.02f);
  EXPECT_NEAR(tone_peak, 0.5f, 0.05f);

  TagLib::FileRef ref(path.c_str());
  ASSERT_FALSE(ref.isNull());
  TagLib::PropertyMap props = ref.file()->properties();
  EXPECT_EQ(props["TITLE"].toString().to8Bit(true), "Canción Ñ");
  EXPECT_EQ(props["ARTIST"].toString().to8Bit(true), "Artista");
  EXPECT_EQ(props["ALBUM"].toString().to8Bit(true), "Álbum");
  EXPECT_EQ(props["GENRE"].toString().to8Bit(true), "Jazz");
  EXPECT_EQ(props["DATE"].toString().to8Bit(true), "2021");

  bool has_front_cover = false;
  switch (f.format) {
    case AudioFormat::Mp3: {
      TagLib::MPEG::File mp3(path.c_str());
      has_front_cover = !mp3.ID3v2Tag()->frameList("APIC").isEmpty();
      EXPECT_EQ(mp3.ID3v2Tag()->frameList("TPE2").front()->toString().to8Bit(true), "Varios");
      break;
    }
    case AudioFormat::Flac: {
      TagLib::FLAC::File flac(path.c_str());
      has_front_cover = !flac.pictureList().isEmpty();
      break;
    }
    case AudioFormat::OggVorbis: {
      TagLib::Ogg::Vorbis::File ogg(path.c_str());
      has_front_cover = !ogg.tag()->pictureList().isEmpty();
      break;
    }
    case AudioFormat::Wav: {
      TagLib::RIFF::WAV::File wav(path.c_str());
      EXPECT_EQ(wav.InfoTag()->title().to8Bit(true), "Canción Ñ");
      has_front_cover = wav.hasID3v2Tag() && !wav.ID3v2Tag()->frameList("APIC").isEmpty();
      break;
    }
  }
  EXPECT_TRUE(has_front_cover);
}

INSTANTIATE_TEST_SUITE_P(AllFormats, AudioFixtures,
                         testing::Values(FormatCase{AudioFormat::Wav, false}, FormatCase{AudioFormat::Flac, false},
                                         FormatCase{AudioFormat::OggVorbis, true}, FormatCase{AudioFormat::Mp3, true}),
                         [](const auto& test) { return std::string(extension(test.param.format)); });

TEST(AlsaCaptureDevice, DefaultDeviceWritesPlayedSamplesToTheFile) {
  AlsaCapture capture(48000, 2);
  snd_pcm_t* pcm = nullptr;
  ASSERT_EQ(snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0), 0);
  ASSERT_EQ(snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2, 48000, 1, 100000), 0);
  std::vector<std::int16_t> frames(4800 * 2);
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<std::int16_t>((i % 2) ? -1000 : 1000);
  ASSERT_EQ(snd_pcm_writei(pcm, frames.data(), 4800), 4800);
  snd_pcm_drain(pcm);
  snd_pcm_close(pcm);

  const auto written = capture.samples();
  ASSERT_EQ(written.size(), frames.size());
  EXPECT_EQ(written, frames);
  EXPECT_EQ(capture.peak(), 1000);
}

TEST(PrivateSessionBus, ChildProcessesAndInProcessClientsReachIt) {
  SessionBus bus;
  ASSERT_TRUE(bus.running());
  EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), bus.address());

  auto conn = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("harness"));
  ASSERT_TRUE(conn.isConnected());
  ASSERT_TRUE(conn.registerService(QStringLiteral("org.example.MelvoHarness")));

  const auto r = run_process(
      QStringLiteral("dbus-send"),
      {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
       QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.ListNames")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("org.example.MelvoHarness"), std::string::npos);
  QDBusConnection::disconnectFromBus(QStringLiteral("harness"));
}

}  // namespace
}  // namespace melvo::test
