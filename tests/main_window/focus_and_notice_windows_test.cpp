#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <qpa/qwindowsysteminterface.h>
#include <QImage>
#include <QQmlExpression>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "app/settings/preferences.h"
#include "app/windows/focus_window.h"
#include "app/windows/notice_window.h"
#include "locale/language.h"
#include "window_fixture.h"

namespace melvo::test {
namespace {

QVariant root_value(QQuickWindow* window, const char* name) { return window->property(name); }

QObject* theme_of(QQuickWindow* window) {
  QQmlExpression expression(qmlContext(window), window, QStringLiteral("Theme"));
  return expression.evaluate().value<QObject*>();
}

QImage picture(int w, int h, QColor colour = Qt::red) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// The contrast ratio of two colours, from their relative luminances.
double contrast(QColor a, QColor b) {
  const auto luminance = [](QColor c) {
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of an area have: behind a line of text, what the
// text stands on.
QColor most_common_colour(const QImage& image, const QRect& area) {
  std::map<QRgb, int> counts;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  QRgb best = 0;
  int most = -1;
  for (const auto& [rgb, n] : counts) {
    if (n > most) std::tie(best, most) = std::tie(rgb, n);
  }
  return QColor::fromRgb(best);
}

class FocusWindowTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    auto made = app::FocusWindow::create();
    ASSERT_TRUE(made) << made.message();
    focus = std::move(made.value());
  }
  void TearDown() override { focus.reset(); }

  std::unique_ptr<app::FocusWindow> focus;
  // What the player's and the settings' owners hold.
  app::ShownPlayer player;
  app::ActiveSettings settings;
  app::Appearance appearance;
};

// Every forwarded member reaches the window under its own name (a broken
// link stops the test), the cover look follows the square cover, and the
// theme flags and the interface size reach the window's own Theme only.
TEST_F(FocusWindowTest, SyncCopiesThePlayerStateUnderTheWindowsNames) {
  player.now_playing_title = QStringLiteral("Canción");
  player.awaiting_engine = true;
  player.can_go_next = true;
  main->set(mw::dark, true);
  appearance.interface_scale_percent = 150;
  player.position_seconds = 12.0;
  player.cover_backdrop = picture(4, 4);
  focus->sync_from(*main, player, settings, appearance);
  QQuickWindow* window = focus->window();
  EXPECT_EQ(root_value(window, "track_title").toString(), QStringLiteral("Canción"));
  EXPECT_TRUE(root_value(window, "track_starting").toBool());
  EXPECT_TRUE(root_value(window, "has_cover").toBool());
  EXPECT_DOUBLE_EQ(root_value(window, "position_seconds").toDouble(), 12.0);
  QObject* panel = window->findChild<QObject*>(QStringLiteral("focus_panel"));
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->property("next_enabled").toBool()) << "a starting track disables the transport";
  QObject* theme = theme_of(window);
  ASSERT_NE(theme, nullptr);
  EXPECT_TRUE(theme->property("dark_mode").toBool());
  EXPECT_EQ(theme->property("interface_scale_percent").toInt(), 150);
  // The window's Theme is its own, not the main window's.
  EXPECT_NE(theme, qml(*main).global("Theme"));

  player.cover_backdrop = QImage();
  player.awaiting_engine = false;
  focus->sync_from(*main, player, settings, appearance);
  EXPECT_FALSE(root_value(window, "has_cover").toBool());
  EXPECT_TRUE(panel->property("next_enabled").toBool());
}

// On any cover the panel's small texts (the caption, the artist and both
// times) read at 4.5:1 at least against what they stand on: the bright
// covers (white, pink, yellow), a mid grey and a dark one.
TEST_F(FocusWindowTest, SmallTextsStayReadableOnAnyCover) {
  player.now_playing_title = QStringLiteral("Canción");
  player.now_playing_artist = QStringLiteral("Intérprete");
  player.position_text = QStringLiteral("1:02");
  player.duration_text = QStringLiteral("3:45");
  player.duration_seconds = 225;
  player.seekable = true;
  player.track_loaded = true;
  for (const QColor cover :
       {QColor(Qt::white), QColor("#FFC8DC"), QColor("#FFF176"), QColor("#808080"), QColor("#10141C")}) {
    SCOPED_TRACE(cover.name().toStdString());
    player.cover_backdrop = picture(64, 64, cover);
    player.cover_backdrop_2 = picture(512, 512, cover);
    focus->show(*main, player, settings, appearance);
    QQuickWindow* window = focus->window();
    ASSERT_TRUE(root_value(window, "has_cover").toBool());
    const QImage drawn = window->grabWindow();
    ASSERT_FALSE(drawn.isNull());
    for (const char* name : {"focus_caption", "focus_artist", "focus_elapsed", "focus_total"}) {
      auto* text = window->findChild<QQuickItem*>(QString::fromLatin1(name));
      ASSERT_NE(text, nullptr) << name;
      const QRect area = text->mapRectToScene(QRectF(0, 0, text->width(), text->height())).toAlignedRect();
      const QColor ground = most_common_colour(drawn, area);
      const QColor ink = text->property("color").value<QColor>();
      EXPECT_GE(contrast(ink, ground), 4.5)
          << name << ": " << ink.name().toStdString() << " on " << ground.name().toStdString();
    }
  }
}

// A seek drag owns the position until it ends.
TEST_F(FocusWindowTest, SyncLeavesThePositionAloneDuringADrag) {
  QObject* panel = focus->window()->findChild<QObject*>(QStringLiteral("focus_panel"));
  ASSERT_NE(panel, nullptr);
  player.position_seconds = 5.0;
  focus->sync_from(*main, player, settings, appearance);
  panel->setProperty("dragging", true);
  EXPECT_TRUE(focus->seeking());
  player.position_seconds = 50.0;
  focus->sync_from(*main, player, settings, appearance);
  EXPECT_DOUBLE_EQ(root_value(focus->window(), "position_seconds").toDouble(), 5.0);
  panel->setProperty("dragging", false);
  focus->sync_from(*main, player, settings, appearance);
  EXPECT_DOUBLE_EQ(root_value(focus->window(), "position_seconds").toDouble(), 50.0);
}

TEST_F(FocusWindowTest, HidingLetsGoOfThePictures) {
  player.cover_backdrop = picture(4, 4);
  player.cover_backdrop_2 = picture(8, 4);
  focus->show(*main, player, settings, appearance);
  EXPECT_TRUE(focus->shown());
  focus->hide();
  EXPECT_FALSE(focus->shown());
  EXPECT_TRUE(root_value(focus->window(), "cover_image").value<QImage>().isNull());
  EXPECT_TRUE(root_value(focus->window(), "backdrop_image").value<QImage>().isNull());
  EXPECT_FALSE(root_value(focus->window(), "has_cover").toBool());
}

// The controls reach the main window's player callbacks; the exit button
// and the close request leave focus mode only while it is on.
TEST_F(FocusWindowTest, ControlsAndExitReachTheMainWindow) {
  app::wire_focus_window(*focus, *main, [this] { return settings; });
  record({"play_pause_plain", "start_stored_track", "play_random", "toggle_shuffle", "seek", "toggle_focus_mode"});
  QQuickWindow* window = focus->window();
  for (const char* signal : {"play_pause_clicked", "previous_clicked", "next_clicked", "shuffle_clicked"}) {
    QMetaObject::invokeMethod(window, signal);
  }
  QMetaObject::invokeMethod(window, "seek_requested", Q_ARG(double, 42.5));
  QMetaObject::invokeMethod(window, "exit_clicked");
  settings.focus_mode_active = true;
  QMetaObject::invokeMethod(window, "exit_clicked");
  focus->show(*main, player, settings, appearance);
  QMetaObject::invokeMethod(window, "close_requested");
  EXPECT_FALSE(focus->shown());
  EXPECT_EQ(raised,
            (std::vector<std::string>{"play_pause_plain()", "start_stored_track()", "play_random()", "toggle_shuffle()",
                                      "seek(42.5)", "toggle_focus_mode()", "toggle_focus_mode()"}));
}

// The focus-mode window the program makes on its first show: before it
// nothing exists and hiding does nothing; shown, it carries the main
// window's state and its controls and exit button are wired.
TEST_F(MainWindowFixture, ADeferredFocusWindowIsMadeOnItsFirstShowWithItsControlsWired) {
  auto focus = app::FocusWindow::deferred();
  app::ActiveSettings settings;
  const app::Appearance appearance;
  app::wire_focus_window(*focus, *main, [&settings] { return settings; });
  record({"play_pause_plain", "toggle_focus_mode"});
  app::ShownPlayer player;
  focus->hide();
  focus->sync_from(*main, player, settings, appearance);
  EXPECT_EQ(focus->window(), nullptr);
  EXPECT_FALSE(focus->shown());

  player.now_playing_title = QStringLiteral("Canción");
  settings.focus_mode_active = true;
  focus->show(*main, player, settings, appearance);
  QQuickWindow* window = focus->window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(focus->shown());
  EXPECT_EQ(root_value(window, "track_title").toString(), QStringLiteral("Canción"));
  ASSERT_TRUE(QMetaObject::invokeMethod(window, "play_pause_clicked"));
  ASSERT_TRUE(QMetaObject::invokeMethod(window, "exit_clicked"));
  EXPECT_EQ(raised, (std::vector<std::string>{"play_pause_plain()", "toggle_focus_mode()"}));
}

class NoticeWindowTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    auto made = app::NoticeWindow::create();
    ASSERT_TRUE(made) << made.message();
    notice = std::move(made.value());
    prefs = settings::default_preferences();
  }
  void TearDown() override {
    notice.reset();
    locale::apply_language(locale::LanguagePreference::Spanish);
  }
  QVariant value(const char* name) { return notice->window()->property(name); }

  std::unique_ptr<app::NoticeWindow> notice;
  settings::Preferences prefs;
  // What the player's and the settings' owners hold.
  app::ShownPlayer player;
  app::ActiveSettings settings;
  app::Appearance appearance;
};

struct FillCase {
  wiring::NoticeKind kind;
  bool playing;
  const char* title;
  bool english;
  const char* heading;
  const char* shown_title;
  const char* shown_artist;
};

// The heading by kind and language; a test notice without a track shows
// its sample texts.
TEST_F(NoticeWindowTest, FillsTheCardByKind) {
  const FillCase cases[] = {
      {wiring::NoticeKind::now_playing, true, "Uno", false, "Melvo · Ahora suena", "Uno", "Artista"},
      {wiring::NoticeKind::playback_toggle, true, "Uno", false, "Melvo · Reproducción reanudada", "Uno", "Artista"},
      {wiring::NoticeKind::playback_toggle, false, "Uno", true, "Melvo · Playback paused", "Uno", "Artista"},
      {wiring::NoticeKind::test, false, "", false, "Melvo · Notificación de prueba", "Canción de prueba", "Melvo"},
      {wiring::NoticeKind::test, false, "", true, "Melvo · Test notification", "Test song", "Melvo"},
      {wiring::NoticeKind::test, false, "Uno", false, "Melvo · Notificación de prueba", "Uno", "Artista"},
  };
  for (const FillCase& c : cases) {
    locale::apply_language(c.english ? locale::LanguagePreference::English : locale::LanguagePreference::Spanish);
    player.playing = c.playing;
    player.now_playing_title = QString::fromUtf8(c.title);
    player.now_playing_artist = QStringLiteral("Artista");
    notice->fill(*main, player, settings, appearance, prefs, c.kind);
    EXPECT_EQ(value("notice_title").toString(), QString::fromUtf8(c.heading));
    EXPECT_EQ(value("track_title").toString(), QString::fromUtf8(c.shown_title));
    EXPECT_EQ(value("track_artist").toString(), QString::fromUtf8(c.shown_artist));
    EXPECT_EQ(value("is_playing").toBool(), c.playing);
  }
}

TEST_F(NoticeWindowTest, TakesThePreferencesAndTheMainWindowsLook) {
  prefs.notify_show_cover = false;
  prefs.notify_controls = "always";
  prefs.notify_opacity = 0.5f;
  settings.classic_theme = true;
  appearance.interface_scale_percent = 150;
  notice->fill(*main, player, settings, appearance, prefs, wiring::NoticeKind::now_playing);
  EXPECT_FALSE(value("show_cover").toBool());
  EXPECT_EQ(value("controls_mode").toString(), QStringLiteral("always"));
  EXPECT_DOUBLE_EQ(value("background_opacity").toDouble(), 0.5);
  EXPECT_TRUE(value("classic_look").toBool());
  QObject* theme = theme_of(notice->window());
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(theme->property("interface_scale_percent").toInt(), 150);
  EXPECT_TRUE(theme->property("classic_look").toBool());
}

// Shown for the saved time; the buttons give it its full time again.
TEST_F(NoticeWindowTest, HidesAfterTheSavedDuration) {
  prefs.notify_duration = 1;
  QElapsedTimer clock;
  clock.start();
  notice->show_notice(*main, player, settings, appearance, prefs, wiring::NoticeKind::now_playing);
  EXPECT_TRUE(notice->shown());
  QTRY_VERIFY_WITH_TIMEOUT(!notice->shown(), 10000);
  EXPECT_GE(clock.elapsed(), 900);
}

// Time under the pointer does not count: the notice stays up while the
// pointer rests on it, and hides its full time after the pointer left.
TEST_F(NoticeWindowTest, StaysUpUnderThePointerAndHidesItsTimeAfterItLeft) {
  prefs.notify_duration = 1;
  notice->show_notice(*main, player, settings, appearance, prefs, wiring::NoticeKind::now_playing);
  QQuickWindow* window = notice->window();
  ASSERT_TRUE(notice->shown());
  const QPoint inside(window->width() / 2, window->height() / 2);
  QTest::mouseMove(window, inside);
  QTRY_VERIFY_WITH_TIMEOUT(value("hovered").toBool(), 5000);
  // Twice its time under the pointer; a slower machine only waits longer.
  QTest::qWait(2000);
  EXPECT_TRUE(notice->shown()) << "hidden under the pointer";

  QElapsedTimer clock;
  clock.start();
  QTest::mouseMove(window, QPoint(-20, -20));
  QWindowSystemInterface::handleLeaveEvent(window);
  QTRY_VERIFY_WITH_TIMEOUT(!value("hovered").toBool(), 5000);
  QTRY_VERIFY_WITH_TIMEOUT(!notice->shown(), 10000);
  EXPECT_GE(clock.elapsed(), 900) << "its whole time after the pointer left";
}

// The notice the program makes on the first notice: before it nothing
// exists and hiding does nothing; the first notice makes the card, fills
// and shows it, and its buttons are wired.
TEST_F(MainWindowFixture, ADeferredNoticeIsMadeByTheFirstNoticeWithItsButtonsWired) {
  auto notice = app::NoticeWindow::deferred();
  const settings::Preferences prefs = settings::default_preferences();
  app::wire_notice_window(*notice, *main, [] { return wiring::NoticeKind::now_playing; });
  record({"play_pause_plain"});
  notice->hide();
  EXPECT_EQ(notice->window(), nullptr);
  EXPECT_FALSE(notice->shown());

  app::ShownPlayer player;
  const app::ActiveSettings settings;
  const app::Appearance appearance;
  player.now_playing_title = QStringLiteral("Canción");
  notice->show_notice(*main, player, settings, appearance, prefs, wiring::NoticeKind::now_playing);
  QQuickWindow* window = notice->window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(notice->shown());
  EXPECT_EQ(root_value(window, "track_title").toString(), QStringLiteral("Canción"));
  ASSERT_TRUE(QMetaObject::invokeMethod(window, "play_pause_clicked"));
  EXPECT_EQ(raised, std::vector<std::string>{"play_pause_plain()"});
  ASSERT_TRUE(QMetaObject::invokeMethod(window, "close_clicked"));
  EXPECT_FALSE(notice->shown());
}

TEST_F(NoticeWindowTest, ButtonsReachThePlayerExceptOnTheTestNotice) {
  wiring::NoticeKind kind = wiring::NoticeKind::now_playing;
  app::wire_notice_window(*notice, *main, [&kind] { return kind; });
  record({"play_pause_plain", "start_stored_track", "play_random"});
  QQuickWindow* window = notice->window();
  QMetaObject::invokeMethod(window, "previous_clicked");
  QMetaObject::invokeMethod(window, "play_pause_clicked");
  QMetaObject::invokeMethod(window, "next_clicked");
  kind = wiring::NoticeKind::test;
  QMetaObject::invokeMethod(window, "play_pause_clicked");
  EXPECT_EQ(raised, (std::vector<std::string>{"start_stored_track()", "play_pause_plain()", "play_random()"}));

  notice->show_notice(*main, player, settings, appearance, prefs, kind);
  ASSERT_TRUE(notice->shown());
  QMetaObject::invokeMethod(window, "close_clicked");
  EXPECT_FALSE(notice->shown());
  notice->show_notice(*main, player, settings, appearance, prefs, kind);
  QMetaObject::invokeMethod(window, "close_requested");
  EXPECT_FALSE(notice->shown());
}

}  // namespace
}  // namespace melvo::test
