#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "locale/language.h"
#include "platform/linux/tray/tray.h"
#include "support/session_bus.h"
#include "support/tray_watcher.h"
#include "support/xvfb.h"

namespace melvo::platform::tray {
namespace {

using test::read_menu_layout;
using test::WatcherThread;

TEST(TrayProbe, ATrayIsMadeOnlyWhenAHostIsRegistered) {
  test::SessionBus bus;
  ASSERT_TRUE(bus.running());
  EXPECT_FALSE(host_registered()) << "no watcher on the bus";
  struct Case {
    const char* name;
    QVariant answer;
    bool expected;
  };
  const Case cases[] = {
      {"registered", QVariant(true), true},
      {"not registered", QVariant(false), false},
      {"wrong type", QVariant(QStringLiteral("true")), false},
  };
  for (const Case& c : cases) {
    WatcherThread watcher(bus.address(), c.answer);
    EXPECT_EQ(host_registered(), c.expected) << c.name;
  }
}

TEST(TrayProbe, AWatcherThatNeverAnswersMeansNoTrayAfterTheTimeLimit) {
  test::SessionBus bus;
  WatcherThread watcher(bus.address(), QVariant());
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(host_registered());
  EXPECT_GE(clock.elapsed(), kProbeTimeoutMs - 100);
  EXPECT_LT(clock.elapsed(), 10 * kProbeTimeoutMs);
}

TEST(TrayProbe, NoSessionBusMeansNoTray) {
  const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  EXPECT_FALSE(host_registered());
  qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

// Counts what each entry and the icon asked for.
struct Calls {
  int show_main = 0, show_mini = 0, previous = 0, play_pause = 0, next = 0, focus = 0, sound = 0, quit = 0;
  TrayActions actions() {
    return {[this] { ++show_main; }, [this] { ++show_mini; }, [this] { ++previous; }, [this] { ++play_pause; },
            [this] { ++next; },      [this] { ++focus; },     [this] { ++sound; },    [this] { ++quit; }};
  }
};

QStringList entry_texts(const TrayWindow& tray) {
  QStringList out;
  for (const TrayEntry& e : tray.entries()) out << (e.separator ? QStringLiteral("-") : e.text);
  return out;
}

std::size_t entry_index(const TrayWindow& tray, const QString& text) {
  const QStringList texts = entry_texts(tray);
  EXPECT_TRUE(texts.contains(text)) << text.toStdString();
  return std::size_t(texts.indexOf(text));
}

bool entry_enabled(const TrayWindow& tray, const QString& text) {
  return tray.entries().at(entry_index(tray, text)).enabled;
}

void choose(TrayWindow& tray, const QString& text) { tray.choose(entry_index(tray, text)); }

class TrayMenu : public ::testing::Test {
 protected:
  void SetUp() override { locale::apply_language(locale::LanguagePreference::Spanish); }
  void TearDown() override { locale::apply_language(locale::LanguagePreference::Spanish); }
  Calls calls;
};

// The tray shows the program's own icon, the one its windows carry.
TEST_F(TrayMenu, IconIsTheApplicationIcon) {
  QPixmap brand(256, 256);
  brand.fill(QColor(0x12, 0x34, 0x56));
  QGuiApplication::setWindowIcon(QIcon(brand));
  TrayWindow tray(calls.actions());
  QGuiApplication::setWindowIcon(QIcon());
  const QImage shown = tray.icon().pixmap(64, 64).toImage();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.pixelColor(32, 32), QColor(0x12, 0x34, 0x56));
}

TEST_F(TrayMenu, NothingLoadedGreysOutPlaybackAndSaysSo) {
  TrayWindow tray(calls.actions());
  EXPECT_EQ(entry_texts(tray), (QStringList{"Ninguna canción", "Sin reproducción", "-", "Mostrar Melvo",
                                            "Mostrar minirreproductor", "-", "Anterior", "Reproducir", "Siguiente",
                                            "Modo concentración", "Activar sonido al iniciar", "-", "Salir de Melvo"}));
  EXPECT_EQ(tray.tool_tip(), "Melvo — reproductor de música");
  for (const char* greyed :
       {"Ninguna canción", "Sin reproducción", "Anterior", "Reproducir", "Siguiente", "Modo concentración"}) {
    EXPECT_FALSE(entry_enabled(tray, greyed)) << greyed;
    // A host may still send a click on a greyed line: it does nothing.
    choose(tray, greyed);
  }
  EXPECT_EQ(calls.previous + calls.play_pause + calls.next + calls.focus, 0);
  for (const char* on : {"Mostrar Melvo", "Mostrar minirreproductor", "Activar sonido al iniciar", "Salir de Melvo"}) {
    EXPECT_TRUE(entry_enabled(tray, on)) << on;
  }
}

TEST_F(TrayMenu, TheLinesFollowTheTrackAndTheEntriesReachTheirActions) {
  TrayWindow tray(calls.actions());
  TrayState s;
  s.has_track = s.playing = s.can_go_next = s.can_go_previous = s.startup_sound_on = true;
  s.track_title = QStringLiteral("Río");
  tray.set_state(s);
  QStringList texts = entry_texts(tray);
  EXPECT_EQ(texts.mid(0, 2), (QStringList{"Río", "Reproduciendo ahora"}));
  EXPECT_EQ(texts[7], "Pausar");
  EXPECT_EQ(texts[10], "Desactivar sonido al iniciar");
  EXPECT_EQ(tray.tool_tip(), "Melvo — Río");

  s.playing = false;
  s.artist = QStringLiteral("Ana");
  tray.set_state(s);
  texts = entry_texts(tray);
  EXPECT_EQ(texts.mid(0, 2), (QStringList{"Río · Ana", "En pausa"}));
  EXPECT_EQ(texts[7], "Reproducir");

  for (const char* text : {"Mostrar minirreproductor", "Anterior", "Reproducir", "Siguiente", "Modo concentración",
                           "Desactivar sonido al iniciar", "Salir de Melvo"}) {
    choose(tray, text);
  }
  EXPECT_EQ(calls.show_mini, 1);
  EXPECT_EQ(calls.previous, 1);
  EXPECT_EQ(calls.play_pause, 1);
  EXPECT_EQ(calls.next, 1);
  EXPECT_EQ(calls.focus, 1);
  EXPECT_EQ(calls.sound, 1);
  EXPECT_EQ(calls.quit, 1);
  EXPECT_EQ(calls.show_main, 0);
}

TEST_F(TrayMenu, InEnglishTheEntriesReadTheirTranslation) {
  locale::apply_language(locale::LanguagePreference::English);
  TrayWindow tray(calls.actions());
  EXPECT_EQ(entry_texts(tray).mid(3), (QStringList{"Show Melvo", "Show mini player", "-", "Previous", "Play", "Next",
                                                   "Focus mode", "Turn on startup sound", "-", "Quit Melvo"}));
  EXPECT_EQ(tray.tool_tip(), "Melvo — music player");
  EXPECT_EQ(entry_texts(tray).mid(0, 2), (QStringList{"No track", "Nothing playing"}));
}

TEST_F(TrayMenu, OneClickShowsTheMiniPlayerLaterAndTwoShowTheMainWindow) {
  TrayWindow tray(calls.actions());
  tray.activated();
  EXPECT_EQ(calls.show_mini, 0) << "a second click may still come";
  ASSERT_TRUE(QTest::qWaitFor([&] { return calls.show_mini == 1; }, 5000));
  EXPECT_EQ(calls.show_main, 0);

  tray.activated();
  tray.activated();
  EXPECT_EQ(calls.show_main, 1);
  // "Mostrar Melvo" chosen while a click waits cancels that click too.
  tray.activated();
  choose(tray, "Mostrar Melvo");
  EXPECT_EQ(calls.show_main, 2);
  // A later single click's mini player comes alone: nothing else was pending.
  tray.activated();
  ASSERT_TRUE(QTest::qWaitFor([&] { return calls.show_mini == 2; }, 5000));
  QTest::qWait(0);
  EXPECT_EQ(calls.show_mini, 2);
}

// A StatusNotifierItem's IconPixmap, a(iiay): each picture's width, height
// and ARGB pixels in network byte order.
std::vector<QImage> sni_pixmaps(const QDBusArgument& arg) {
  std::vector<QImage> out;
  arg.beginArray();
  while (!arg.atEnd()) {
    int width = 0, height = 0;
    QByteArray bytes;
    arg.beginStructure();
    arg >> width >> height >> bytes;
    arg.endStructure();
    if (width <= 0 || height <= 0 || bytes.size() != qsizetype(width) * height * 4) continue;
    QImage picture(width, height, QImage::Format_ARGB32);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x, p += 4) picture.setPixel(x, y, qRgba(p[1], p[2], p[3], p[0]));
    }
    out.push_back(picture);
  }
  arg.endArray();
  return out;
}

// The toolkit's tray item needs a real window system platform: the parent
// test below runs this body in a child on a private X server.
TEST(TrayItemChild, Body) {
  if (qgetenv("MELVO_TRAY_ITEM_CHILD") != "1") GTEST_SKIP() << "runs as the child of TrayItem";
  // First of all: the toolkit's own session bus connection must find this bus.
  test::SessionBus bus;
  WatcherThread watcher(bus.address(), QVariant(true));
  ASSERT_TRUE(host_registered());
  // The program's own icon, set before the tray is made, as at start-up.
  const QIcon app_icon(QStringLiteral(MELVO_APP_ICON_PNG));
  ASSERT_FALSE(app_icon.isNull());
  QGuiApplication::setWindowIcon(app_icon);
  Calls calls;
  TrayWindow tray(calls.actions());
  TrayState s;
  s.has_track = s.playing = true;
  s.track_title = QStringLiteral("Río");
  tray.set_state(s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.watcher().item().first.isEmpty(); }, 10000))
      << "the tray item never registered with the watcher";
  const auto [service, path] = watcher.watcher().item();

  QDBusConnection reader = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "tb-reader");
  const auto item_property = [&](const char* name) { return test::read_item_property(reader, {service, path}, name); };

  // The host draws the pictures the item offers: each is the application
  // icon at that size, not a stand-in drawing.
  const QDBusMessage pixmaps = item_property("IconPixmap");
  ASSERT_EQ(pixmaps.type(), QDBusMessage::ReplyMessage) << pixmaps.errorMessage().toStdString();
  const std::vector<QImage> offered =
      sni_pixmaps(qvariant_cast<QDBusArgument>(pixmaps.arguments().front().value<QDBusVariant>().variant()));
  ASSERT_FALSE(offered.empty()) << "the item offers no picture";
  for (const QImage& picture : offered) {
    const QImage expected = app_icon.pixmap(picture.size()).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(picture, expected) << "the " << picture.width() << " px picture is not the application icon";
  }

  QDBusMessage menu_path = item_property("Menu");
  ASSERT_EQ(menu_path.type(), QDBusMessage::ReplyMessage) << menu_path.errorMessage().toStdString();
  const QString menu_object =
      qvariant_cast<QDBusObjectPath>(menu_path.arguments().front().value<QDBusVariant>().variant()).path();

  std::map<QString, int> ids;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QDBusMessage layout = QDBusMessage::createMethodCall(
            service, menu_object, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
        layout << 0 << -1 << QStringList();
        const QDBusMessage reply = reader.call(layout, QDBus::BlockWithGui, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) return false;
        ids.clear();
        read_menu_layout(qvariant_cast<QDBusArgument>(reply.arguments().at(1)), ids);
        return ids.count(QStringLiteral("Pausar")) > 0;
      },
      10000));
  EXPECT_TRUE(ids.count(QStringLiteral("Río")));
  EXPECT_TRUE(ids.count(QStringLiteral("Reproduciendo ahora")));
  for (const char* label : {"Pausar", "Salir de Melvo"}) {
    QDBusMessage event = QDBusMessage::createMethodCall(service, menu_object, QStringLiteral("com.canonical.dbusmenu"),
                                                        QStringLiteral("Event"));
    event << ids.at(QString::fromUtf8(label)) << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0))
          << 0u;
    reader.call(event, QDBus::BlockWithGui, 5000);
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return calls.play_pause == 1 && calls.quit == 1; }, 10000));
  QDBusConnection::disconnectFromBus("tb-reader");
}

TEST(TrayItem, TheItemRegistersWithTheHostAndItsMenuDrivesThePlayer) {
  test::Xvfb x;
  ASSERT_TRUE(x.running());
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("MELVO_TRAY_ITEM_CHILD"), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
              {QStringLiteral("--gtest_filter=TrayItemChild.Body")});
  ASSERT_TRUE(child.waitForFinished(120000));
  const QByteArray output = child.readAll();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

}  // namespace
}  // namespace melvo::platform::tray
