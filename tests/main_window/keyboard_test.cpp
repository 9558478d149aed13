#include <functional>

#include <QQuickItem>
#include <QSignalSpy>

#include "window_fixture.h"

namespace melvo::test {
namespace {

class KeyboardTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(show());
    // The shell's navigation: accept the name and show the view.
    main->on(mw::open_view, [this](catalog::ViewKey::Key view) {
      raised.push_back("open_view(" + std::string(catalog::text_of(view)) + ")");
      main->set(mw::current_view, view);
    });
    record({"play_pause_plain", "start_stored_track", "play_random", "enqueue_current_row", "remove_current_row",
            "toggle_current_group", "set_interface_size", "move_current_row", "jump_current_row", "play_current_row",
            "reset_list"});
  }

  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(main->window(), key, modifiers);
  }

  bool queue_open() { return global_value("QueueState", "view_open").toBool(); }

  QQuickItem* field(const char* name) { return main->window()->findChild<QQuickItem*>(QString::fromLatin1(name)); }
};

struct KeyCase {
  const char* name;
  std::function<void(app::MainWindow&)> state;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  std::vector<std::string> expected;
};

TEST_F(KeyboardTest, ShortcutsFollowTheirEnableRules) {
  auto view = [](const char* name) {
    return [name](app::MainWindow& w) { w.set(mw::current_view, catalog::view_key(name).value()); };
  };
  auto row = [](const char* name, int current) {
    return [name, current](app::MainWindow& w) {
      w.set(mw::current_view, catalog::view_key(name).value());
      w.set(mw::current_row, current);
    };
  };
  auto none = [](app::MainWindow&) {};
  const std::vector<KeyCase> cases = {
      {"space plays", none, Qt::Key_Space, Qt::NoModifier, {"play_pause_plain()"}},
      {"alt+j previous", none, Qt::Key_J, Qt::AltModifier, {"start_stored_track()"}},
      {"alt+k next", none, Qt::Key_K, Qt::AltModifier, {"play_random()"}},
      {"plain j is nothing", none, Qt::Key_J, Qt::NoModifier, {}},
      {"space in settings", view("Ajustes"), Qt::Key_Space, Qt::NoModifier, {}},
      {"alt+k in settings", view("Ajustes"), Qt::Key_K, Qt::AltModifier, {}},
      {"q without a row", row("Canciones", -1), Qt::Key_Q, Qt::NoModifier, {}},
      {"q with a row", row("Canciones", 3), Qt::Key_Q, Qt::NoModifier, {"enqueue_current_row()"}},
      {"delete with a row", row("Canciones", 0), Qt::Key_Delete, Qt::NoModifier, {"remove_current_row()"}},
      {"q in settings", row("Ajustes", 3), Qt::Key_Q, Qt::NoModifier, {}},
      {"delete on support page", row("Apoyar a Melvo", 3), Qt::Key_Delete, Qt::NoModifier, {}},
      {"ctrl+2", none, Qt::Key_2, Qt::ControlModifier, {"open_view(Canciones)"}},
      {"ctrl+3", none, Qt::Key_3, Qt::ControlModifier, {"open_view(Álbumes)"}},
      {"ctrl+7", none, Qt::Key_7, Qt::ControlModifier, {"open_view(Listas)"}},
      {"ctrl+8 is nothing", none, Qt::Key_8, Qt::ControlModifier, {}},
      {"left without list keys", view("Canciones"), Qt::Key_Left, Qt::NoModifier, {}},
      {"escape with empty search", none, Qt::Key_Escape, Qt::NoModifier, {}},
      {"custom play chord",
       [](app::MainWindow& w) { w.set_chord(mw::play_pause_keys, {.key = Qt::Key_P, .control = true}); },
       Qt::Key_P,
       Qt::ControlModifier,
       {"play_pause_plain()"}},
      {"old play chord after change",
       [](app::MainWindow& w) { w.set_chord(mw::play_pause_keys, {.key = Qt::Key_P, .control = true}); },
       Qt::Key_Space,
       Qt::NoModifier,
       {}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    main->set(mw::current_view, catalog::ViewKey::Home);
    main->set(mw::current_row, -1);
    c.state(*main);
    raised.clear();
    press(c.key, c.modifiers);
    EXPECT_EQ(raised, c.expected);
  }
}

// The steps start from the size in effect, which the screen may hold below
// the chosen one, and land on the 5 % ladder.
TEST_F(KeyboardTest, InterfaceSizeKeysStepOnTheLadderWithinTheBounds) {
  struct SizeCase {
    int size;
    int screen_limit;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::vector<std::string> expected;
  };
  const std::vector<SizeCase> cases = {
      {100, 150, Qt::Key_Plus, Qt::ControlModifier, {"set_interface_size(105)"}},
      {100, 150, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, {"set_interface_size(105)"}},
      {149, 150, Qt::Key_Plus, Qt::ControlModifier, {"set_interface_size(150)"}},
      {117, 150, Qt::Key_Plus, Qt::ControlModifier, {"set_interface_size(120)"}},
      {150, 150, Qt::Key_Plus, Qt::ControlModifier, {}},
      {81, 150, Qt::Key_Minus, Qt::ControlModifier, {"set_interface_size(80)"}},
      {117, 150, Qt::Key_Minus, Qt::ControlModifier, {"set_interface_size(115)"}},
      {80, 150, Qt::Key_Minus, Qt::ControlModifier, {}},
      // Held at 146 % by the screen.
      {150, 146, Qt::Key_Minus, Qt::ControlModifier, {"set_interface_size(145)"}},
      {150, 146, Qt::Key_Plus, Qt::ControlModifier, {}},
      {125, 123, Qt::Key_Plus, Qt::ControlModifier, {}},
      {125, 123, Qt::Key_Minus, Qt::ControlModifier, {"set_interface_size(120)"}},
      {120, 123, Qt::Key_Plus, Qt::ControlModifier, {"set_interface_size(125)"}},
      {120, 150, Qt::Key_0, Qt::ControlModifier, {"set_interface_size(100)"}},
      {150, 95, Qt::Key_0, Qt::ControlModifier, {"set_interface_size(100)"}},
      {100, 150, Qt::Key_0, Qt::ControlModifier, {}},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " held at " << c.screen_limit << " key " << c.key);
    set_global("Theme", "interface_scale_percent", c.size);
    set_global("Theme", "screen_limit_percent", c.screen_limit);
    raised.clear();
    press(c.key, c.modifiers);
    EXPECT_EQ(raised, c.expected);
  }
}

TEST_F(KeyboardTest, QueueViewTakesTheKeysWhileOpen) {
  QObject* queue = main->global(mw::QueueState);
  ASSERT_NE(queue, nullptr);
  QSignalSpy reloads(queue, SIGNAL(reload_page()));

  press(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(queue_open());
  EXPECT_EQ(reloads.count(), 1) << "opening the queue view reloads its page";

  // The view takes the keyboard focus; Return with a song selected starts
  // moving it, and Escape ends that before it closes the view.
  QQuickItem* view = field("queue_view");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->hasActiveFocus());
  press(Qt::Key_Return);
  EXPECT_FALSE(view->property("moving").toBool());
  view->setProperty("selected_path", QStringLiteral("/music/a.mp3"));
  press(Qt::Key_Return);
  EXPECT_TRUE(view->property("moving").toBool());
  press(Qt::Key_Escape);
  EXPECT_FALSE(view->property("moving").toBool());
  EXPECT_TRUE(queue_open());

  // The queue view holds the focus; the list and search keys are off, and
  // the player's keys act as with the view closed.
  main->set(mw::current_view, catalog::ViewKey::Songs);
  main->set(mw::list_row_count, 10);
  raised.clear();
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Home}) press(key);
  press(Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(raised.empty());
  EXPECT_NE(main->window()->activeFocusItem(), field("library_search_field"));
  press(Qt::Key_Space);
  press(Qt::Key_J, Qt::AltModifier);
  press(Qt::Key_K, Qt::AltModifier);
  EXPECT_EQ(raised, (std::vector<std::string>{"play_pause_plain()", "start_stored_track()", "play_random()"}));
  EXPECT_TRUE(view->hasActiveFocus()) << "the player's keys took the keyboard from the view";
  EXPECT_TRUE(queue_open());
  raised.clear();
  // Typed into the view's filter field, a space is text, not the shortcut.
  QQuickItem* filter = field("queue_filter_field");
  ASSERT_NE(filter, nullptr);
  filter->forceActiveFocus();
  press(Qt::Key_Space);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(filter->property("text").toString(), QStringLiteral(" "));
  ASSERT_TRUE(QMetaObject::invokeMethod(view, "focus_keys"));

  // Escape closes it even with a search text; Control+Q toggles it.
  main->set(mw::library_search_text, QStringLiteral("abc"));
  press(Qt::Key_Escape);
  EXPECT_FALSE(queue_open());
  EXPECT_EQ(qml(*main).get("library_search_text").toString(), QStringLiteral("abc"));
  press(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(queue_open());
  press(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(queue_open());

  // Control+Q does nothing in the settings.
  main->set(mw::current_view, catalog::ViewKey::Settings);
  press(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(queue_open());
}

// Escape empties the library search from the field itself and from the
// window, and hands the keys to the list; an empty search raises nothing.
TEST_F(KeyboardTest, EscapeClearsTheSearchFromTheFieldAndFromTheWindow) {
  main->set(mw::current_view, catalog::ViewKey::Songs);
  main->set(mw::library_search_text, QStringLiteral("rock"));
  main->raise(mw::focus_search);
  ASSERT_TRUE(qml(*main).get("search_field_focused").toBool());
  raised.clear();
  press(Qt::Key_Escape);
  EXPECT_EQ(qml(*main).get("library_search_text").toString(), QString());
  EXPECT_FALSE(qml(*main).get("search_field_focused").toBool()) << "the list takes the keys";
  EXPECT_EQ(raised, std::vector<std::string>{"reset_list()"});

  main->set(mw::library_search_text, QStringLiteral("jazz"));
  raised.clear();
  press(Qt::Key_Escape);
  EXPECT_EQ(qml(*main).get("library_search_text").toString(), QString());
  EXPECT_EQ(raised, std::vector<std::string>{"reset_list()"});

  raised.clear();
  press(Qt::Key_Escape);
  EXPECT_TRUE(raised.empty()) << "nothing to clear";
}

TEST_F(KeyboardTest, ListKeysMoveTheSelection) {
  main->set(mw::current_view, catalog::ViewKey::Home);
  main->set(mw::list_row_count, 10);
  press(Qt::Key_Down);
  EXPECT_TRUE(raised.empty()) << "the home view has no list";

  main->set(mw::current_view, catalog::ViewKey::Songs);
  press(Qt::Key_Return);
  EXPECT_TRUE(raised.empty()) << "Return acts only once the list is driven from the keyboard";
  const std::vector<std::pair<Qt::Key, std::string>> keys = {
      {Qt::Key_Down, "move_current_row(1)"},        {Qt::Key_Up, "move_current_row(-1)"},
      {Qt::Key_Home, "jump_current_row(-2)"},       {Qt::Key_End, "jump_current_row(2)"},
      {Qt::Key_PageUp, "jump_current_row(-3)"},     {Qt::Key_PageDown, "jump_current_row(3)"},
      {Qt::Key_Return, "play_current_row()"},       {Qt::Key_Left, "toggle_current_group(false)"},
      {Qt::Key_Right, "toggle_current_group(true)"}};
  for (const auto& [key, expected] : keys) {
    raised.clear();
    press(key);
    EXPECT_EQ(raised, std::vector<std::string>{expected}) << expected;
  }
  raised.clear();
  press(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(raised, std::vector<std::string>{"jump_current_row(-2)"}) << "modifiers are not looked at";

  // The folder list's top level pages nowhere but still moves.
  main->set(mw::current_view, catalog::ViewKey::Folders);
  raised.clear();
  press(Qt::Key_End);
  press(Qt::Key_Down);
  EXPECT_EQ(raised, std::vector<std::string>{"move_current_row(1)"});

  // Collapse and expand are for the songs view only.
  raised.clear();
  press(Qt::Key_Left);
  EXPECT_TRUE(raised.empty());

  main->set(mw::current_view, catalog::ViewKey::Songs);
  main->set(mw::list_row_count, 0);
  raised.clear();
  press(Qt::Key_Down);
  EXPECT_TRUE(raised.empty());
}

TEST_F(KeyboardTest, SearchShortcutFocusesTheSearchOfTheCurrentScreen) {
  main->set(mw::library_search_text, QStringLiteral("jazz"));
  qml(*main).set("list_keyboard_active", true);
  press(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(qml(*main).get("current_view").toInt(), catalog::ViewKey::Songs);
  QQuickItem* library = field("library_search_field");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(main->window()->activeFocusItem(), library);
  EXPECT_EQ(library->property("selectedText").toString(), QStringLiteral("jazz"));
  EXPECT_FALSE(qml(*main).get("list_keyboard_active").toBool());
  EXPECT_TRUE(qml(*main).get("search_field_focused").toBool());

  // With the field focused the playback and view keys stay out of the way,
  // while the search chord selects the text again.
  raised.clear();
  press(Qt::Key_2, Qt::ControlModifier);
  press(Qt::Key_Space);
  EXPECT_EQ(std::count(raised.begin(), raised.end(), "play_pause_plain()"), 0);
  EXPECT_EQ(std::count(raised.begin(), raised.end(), "open_view(Canciones)"), 0);

  main->set(mw::current_view, catalog::ViewKey::Settings);
  press(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(main->window()->activeFocusItem(), field("settings_search_field"));

  qml(*main).raise("return_focus");
  main->set(mw::current_view, catalog::ViewKey::Support);
  QQuickItem* before = main->window()->activeFocusItem();
  qml(*main).set("list_keyboard_active", true);
  press(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(main->window()->activeFocusItem(), before);
  EXPECT_FALSE(qml(*main).get("list_keyboard_active").toBool());
}

}  // namespace
}  // namespace melvo::test
