// Focus mode and the playback notice of the real program on a private X
// server: focus mode opens from the title bar and closes from its exit
// button; it is saved as on, and a restart opens the main window alone. A
// song started shows the notice at its saved corner for its saved time,
// and the notice's play/pause button drives playback (seen through MPRIS).
// Under a window manager the notice is a notification window that takes no
// focus at every showing and keeps its corner when it grows; in a Wayland
// session the notices go to the desktop's notification service instead.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "app/config_dir.h"
#include "app/settings/preferences.h"
#include "desktop/bus_doubles.h"
#include "real_window/real_window_fixture.h"
#include "real_window/window_manager.h"

namespace melvo::test {
namespace {

constexpr QSize kNoticeWithRowSize{312, 108};
// Inside the focus window at 100 %, a floating card 8 px in from the
// window's edges: the centre of the round exit button.
constexpr QPoint kFocusExit{476, 42};
// Inside the notice at 100 %: the centre of the play/pause button of the
// control row.
constexpr QPoint kNoticePlayPause{156, 85};

constexpr char kNoticeTitle[] = "Melvo · Aviso de reproducción";

template <typename T>
using XReply = std::unique_ptr<T, decltype(&std::free)>;

// A property of an X window as the window manager reads it: its 32-bit
// words, or none when it is not set.
class XProperties {
 public:
  XProperties() : c_(xcb_connect(nullptr, nullptr)) {}
  ~XProperties() { xcb_disconnect(c_); }
  XProperties(const XProperties&) = delete;
  XProperties& operator=(const XProperties&) = delete;

  std::optional<std::vector<std::uint32_t>> words(std::uint32_t window, const char* name) {
    XReply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                               nullptr),
        &std::free);
    if (!r || r->type == XCB_ATOM_NONE || r->format != 32) return std::nullopt;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    return std::vector<std::uint32_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
  }
  // The names of the atoms a property lists.
  std::vector<std::string> atom_names(std::uint32_t window, const char* name) {
    std::vector<std::string> names;
    for (std::uint32_t a : words(window, name).value_or(std::vector<std::uint32_t>{})) {
      XReply<xcb_get_atom_name_reply_t> r(xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, a), nullptr), &std::free);
      if (r) names.emplace_back(xcb_get_atom_name_name(r.get()), xcb_get_atom_name_name_length(r.get()));
    }
    return names;
  }

 private:
  xcb_atom_t atom(const char* name) {
    XReply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
  xcb_connection_t* c_;
};

class FocusAndNoticeWindows : public RealWindow {
 protected:
  // The program's viewable top-level window of one of these sizes.
  static std::optional<XWindowGeometry> shown_window(std::initializer_list<QSize> sizes) {
    const std::optional<std::string> id = shown_window_id(sizes);
    return id ? x_window_geometry(*id) : std::nullopt;
  }
  static std::optional<XWindowGeometry> focus_window() { return shown_window({kFocusSize}); }
  static std::optional<XWindowGeometry> notice_window() { return shown_window({kNoticeSize, kNoticeWithRowSize}); }
};

TEST_F(FocusAndNoticeWindows, FocusModeOpensFromTheTitleBarAndClosesFromItsExitButton) {
  start();
  pointer_click(at(kFocusModeButton));
  std::optional<XWindowGeometry> focus;
  ASSERT_TRUE(eventually([&] { return (focus = focus_window()).has_value(); })) << "focus mode did not open";
  EXPECT_TRUE(eventually([&] { return saved_preferences().focus_mode; })) << "focus mode was not saved as on";

  pointer_click(QPoint(focus->x, focus->y) + kFocusExit);
  EXPECT_TRUE(eventually([&] { return !focus_window().has_value(); })) << "focus mode did not close";
  EXPECT_TRUE(eventually([&] { return !saved_preferences().focus_mode; })) << "focus mode was not saved as off";

  // Open when the program ends: the next start shows the main window alone,
  // and the button opens focus mode again.
  pointer_click(at(kFocusModeButton));
  ASSERT_TRUE(eventually([&] { return focus_window().has_value(); }));
  quit();
  prefs = saved_preferences();
  EXPECT_TRUE(prefs.focus_mode);
  start();
  EXPECT_FALSE(focus_window().has_value());
  pointer_click(at(kFocusModeButton));
  EXPECT_TRUE(eventually([&] { return focus_window().has_value(); }));
}

TEST_F(FocusAndNoticeWindows, AStartedSongShowsTheNoticeAtItsCornerForItsTime) {
  write_audio_fixture(music / "1.wav", song("Primera", 30));
  prefs.view = "Canciones";
  prefs.notify_position = "top-left";
  prefs.notify_duration = 2;
  prefs.notify_controls = "hidden";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 1; }));
  EXPECT_FALSE(notice_window().has_value());

  QElapsedTimer clock;
  double_click_plays(row(0), "Primera");
  std::optional<XWindowGeometry> notice;
  ASSERT_TRUE(eventually([&] { return (notice = notice_window()).has_value(); })) << "no notice for the started song";
  clock.start();
  EXPECT_EQ(*notice, (XWindowGeometry{18, 18, 312, 76}));
  ASSERT_TRUE(eventually([&] { return !notice_window().has_value(); }, std::chrono::seconds(15)))
      << "the notice stayed up";
  EXPECT_GE(clock.elapsed(), 1000);
}

TEST_F(FocusAndNoticeWindows, TheNoticesPlayPauseButtonPausesPlayback) {
  write_audio_fixture(music / "1.wav", song("Primera", 30));
  prefs.view = "Canciones";
  prefs.notify_position = "bottom-right";
  prefs.notify_duration = 30;
  prefs.notify_controls = "always";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 1; }));
  double_click_plays(row(0), "Primera");
  std::optional<XWindowGeometry> notice;
  ASSERT_TRUE(eventually([&] { return (notice = notice_window()).has_value(); }));
  // 1280 x 800 screen, 18 px from the right and 58 px from the bottom.
  EXPECT_EQ(*notice, (XWindowGeometry{1280 - 312 - 18, 800 - 108 - 58, 312, 108}));
  // The button as the pointer rests on it: its icon and its tooltip, which
  // opens 8 px below the pointer (the pointer first off the card, then the
  // tooltip waited for, so that it shows).
  const QPoint button = QPoint(notice->x, notice->y) + kNoticePlayPause;
  const QRect card = QRect(notice->x, notice->y, notice->width, notice->height).translated(-origin);
  const auto resting_on_button = [&] {
    pointer_move(button + QPoint(0, 200));
    const QImage away = stood_still(card);
    pointer_move(button);
    EXPECT_TRUE(drawn_differently(away, card)) << "the pointer on the button changed nothing";
    return stood_still(card);
  };
  const QImage playing = resting_on_button();
  ASSERT_FALSE(playing.isNull());
  playing.save(QString::fromStdString((dirs().work / "notice-playing.png").string()));

  pointer_click(button);
  EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  // The notice is still up: its buttons give it its full time again.
  EXPECT_TRUE(notice_window().has_value());
  // Its button now offers to resume: another icon and tooltip ("Reanudar")
  // than while playing.
  const QImage paused = resting_on_button();
  ASSERT_FALSE(paused.isNull());
  paused.save(QString::fromStdString((dirs().work / "notice-paused.png").string()));
  const QRect icon(kNoticePlayPause - QPoint(9, 9), QSize(18, 16));
  const QRect tooltip(kNoticePlayPause + QPoint(0, 8), card.size());
  EXPECT_GT(changed_pixels(playing, paused, icon), 20) << "the icon still shows pause";
  EXPECT_GT(changed_pixels(playing, paused, tooltip), 20) << "the tooltip still says the same";

  // Resumed from the same button: the button is as it was while playing.
  pointer_click(button);
  EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Playing"; })) << playerctl({"status"});
  const QImage resumed = resting_on_button();
  EXPECT_EQ(changed_pixels(playing, resumed, icon), 0) << "the icon does not show pause again";
  EXPECT_EQ(changed_pixels(playing, resumed, tooltip), 0) << "the tooltip does not say pause again";
}

// The global play/pause chord, pressed as an X key event away from the
// window's keyboard: it pauses the song and the notice says so, then
// resumes it and the notice says that. The notice keeps out of the taskbar
// and the pager.
TEST_F(FocusAndNoticeWindows, TheGlobalPlayPauseChordAnnouncesThePauseAndTheResume) {
  ASSERT_TRUE(remember_song(music / "1.wav", "Primera", 30));
  prefs.global_shortcuts_enabled = true;
  prefs.global_play_pause = "Control+Alt+-";
  prefs.notify_track_changes = false;
  // Without a window manager the main window stays above the notice: the
  // notice opens clear of it.
  prefs.window_width = 1100;
  prefs.window_height = 620;
  prefs.notify_position = "bottom-right";
  prefs.notify_duration = 30;
  prefs.notify_controls = "hidden";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  playerctl({"play"});
  ASSERT_TRUE(eventually([] { return playerctl({"status"}) == "Playing"; })) << playerctl({"status"});
  // 18 px from the right and 58 px from the bottom of the 1280 x 800 screen.
  const QRect card = QRect(1280 - 312 - 18, 800 - 76 - 58, 312, 76).translated(-origin);
  const QImage before = stood_still(card);
  ASSERT_FALSE(before.isNull());

  keyboard_key(QStringLiteral("ctrl+alt+minus"));
  EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Paused"; })) << playerctl({"status"});
  EXPECT_TRUE(drawn_differently(before, card)) << "the pause was not announced";
  const std::optional<std::string> notice = shown_window_id({kNoticeSize});
  ASSERT_TRUE(notice.has_value());
  const std::string states = x_window_states(*notice);
  EXPECT_NE(states.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << states;
  EXPECT_NE(states.find("_NET_WM_STATE_SKIP_PAGER"), std::string::npos) << states;
  const QImage paused = stood_still(card);
  ASSERT_FALSE(paused.isNull());

  // The notice on screen takes the resume's own heading.
  keyboard_key(QStringLiteral("ctrl+alt+minus"));
  EXPECT_TRUE(eventually([] { return playerctl({"status"}) == "Playing"; })) << playerctl({"status"});
  EXPECT_TRUE(drawn_differently(paused, card)) << "the resume was not announced";
}

class NoticeUnderAWindowManager : public FocusAndNoticeWindows {
 protected:
  void SetUp() override {
    FocusAndNoticeWindows::SetUp();
    ASSERT_TRUE(manager.running()) << "openbox did not start";
    // The notice is found by its title.
    prefs.language = settings::LanguageChoice::es;
  }

  // What the window manager reads of the notice window `id` is a
  // notification's that never takes the focus: that type alone, only the
  // input flag with no input, and a user time of 0 (on the window that
  // carries it for the notice, where one is named).
  bool typed_as_notification(std::uint32_t id) {
    if (x.atom_names(id, "_NET_WM_WINDOW_TYPE") != std::vector<std::string>{"_NET_WM_WINDOW_TYPE_NOTIFICATION"})
      return false;
    if (x.words(id, "WM_HINTS") != std::vector<std::uint32_t>{1, 0, 0, 0, 0, 0, 0, 0, 0}) return false;
    if (x.words(id, "_NET_WM_USER_TIME") != std::vector<std::uint32_t>{0}) return false;
    const auto time_window = x.words(id, "_NET_WM_USER_TIME_WINDOW");
    return !time_window || time_window->empty() ||
           x.words(time_window->front(), "_NET_WM_USER_TIME") == std::vector<std::uint32_t>{0};
  }
  std::string describe_hints(std::uint32_t id) {
    std::string out = "type:";
    for (const std::string& name : x.atom_names(id, "_NET_WM_WINDOW_TYPE")) out += " " + name;
    for (const char* name : {"WM_HINTS", "_NET_WM_USER_TIME", "_NET_WM_USER_TIME_WINDOW"}) {
      out += std::string("; ") + name + ":";
      for (std::uint32_t w : x.words(id, name).value_or(std::vector<std::uint32_t>{})) out += " " + std::to_string(w);
    }
    return out;
  }

  WindowManager manager;
  XProperties x;
};

// Two songs, each announced by a new showing of the notice: each showing
// is a notification window to the window manager. Resting the pointer on
// the card shows its control row: it grows to 108 px with its bottom kept
// 58 px above the screen's edge, and shrinks back there once the pointer
// leaves.
TEST_F(NoticeUnderAWindowManager, EachShowingIsANotificationAndTheGrownCardKeepsItsCorner) {
  write_audio_fixture(music / "1.wav", song("Primera", 30));
  write_audio_fixture(music / "2.wav", song("Segunda", 30));
  prefs.view = "Canciones";
  prefs.notify_position = "bottom-right";
  prefs.notify_duration = 1;
  prefs.notify_controls = "hover";
  start({QString::fromStdString(music.string())});
  ASSERT_TRUE(eventually([&] { return count("tracks") == 2; }));
  constexpr XWindowGeometry kResting{1280 - 312 - 18, 800 - 76 - 58, 312, 76};
  constexpr XWindowGeometry kGrown{1280 - 312 - 18, 800 - 108 - 58, 312, 108};
  const char* titles[] = {"Primera", "Segunda"};
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(titles[showing]);
    double_click_plays(row(showing), titles[showing]);
    std::optional<std::string> id;
    ASSERT_TRUE(eventually([&] { return (id = find_x_window(kNoticeTitle, melvo->processId())).has_value(); }))
        << "no notice";
    const auto window = static_cast<std::uint32_t>(std::stoul(*id));
    EXPECT_TRUE(eventually([&] { return typed_as_notification(window); })) << describe_hints(window);
    std::optional<XWindowGeometry> at;
    EXPECT_TRUE(eventually([&] { return (at = x_window_geometry(*id)) == kResting; })) << *at;
    if (showing == 0) {
      pointer_move(QPoint(kResting.x + 100, kResting.y + 40));
      EXPECT_TRUE(eventually([&] { return (at = x_window_geometry(*id)) == kGrown; })) << *at;
      pointer_move(QPoint(100, 100));
      EXPECT_TRUE(eventually([&] { return (at = x_window_geometry(*id)) == kResting; })) << *at;
      EXPECT_TRUE(typed_as_notification(window)) << describe_hints(window);
    }
    ASSERT_TRUE(eventually([&] { return !find_x_window(kNoticeTitle, melvo->processId()).has_value(); }))
        << "the notice stayed up";
  }
}

// The session counts, not the window system the program draws with: an
// X11 window in a Wayland session sends its notices to the desktop's
// notification service and shows no notice window; in an X11 session it
// shows the window and tells the desktop nothing.
TEST_F(FocusAndNoticeWindows, TheSessionTypeDecidesWhereNoticesGo) {
  write_audio_fixture(music / "1.wav", song("Primera", 30));
  prefs.view = "Canciones";
  prefs.notify_duration = 30;
  prefs.notify_controls = "hidden";
  FakeBusService service(QStringLiteral("org.freedesktop.Notifications"),
                         QStringLiteral("/org/freedesktop/Notifications"),
                         [](const QDBusMessage& m) -> std::optional<QDBusMessage> {
                           const QString member = m.member();
                           if (member == QLatin1String("Notify")) return m.createReply(QVariant::fromValue(7u));
                           if (member == QLatin1String("GetServerInformation"))
                             return m.createReply(QVariantList{"test", "test", "1", "1.2"});
                           if (member == QLatin1String("GetCapabilities"))
                             return m.createReply(QVariant(QStringList{QStringLiteral("body")}));
                           return m.createReply();
                         });
  ASSERT_TRUE(service.ready());
  const struct {
    const char* session;
    bool desktop;
  } cases[] = {{"wayland", true}, {"x11", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.session);
    const std::size_t told = service.calls(QStringLiteral("Notify")).size();
    start({QString::fromStdString(music.string())},
          {QStringLiteral("XDG_SESSION_TYPE=%1").arg(QLatin1String(c.session)), QStringLiteral("WAYLAND_DISPLAY")});
    ASSERT_TRUE(eventually([&] { return count("tracks") == 1; }));
    double_click_plays(row(0), "Primera");
    if (c.desktop) {
      ASSERT_TRUE(service.wait_for_calls(QStringLiteral("Notify"), told + 1)) << "the desktop was told nothing";
      const QList<QVariant> args = service.calls(QStringLiteral("Notify")).back().arguments();
      EXPECT_EQ(args.at(3).toString(), QStringLiteral("Primera"));
      EXPECT_EQ(args.at(4).toString(), QStringLiteral("Intérprete"));
      EXPECT_FALSE(notice_window().has_value()) << "a notice window showed too";
    } else {
      EXPECT_TRUE(eventually([&] { return notice_window().has_value(); })) << "no notice window";
      EXPECT_EQ(service.calls(QStringLiteral("Notify")).size(), told) << "the desktop was told";
    }
    quit();
  }
}

}  // namespace
}  // namespace melvo::test
