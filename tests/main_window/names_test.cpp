// The shell's lists of window members, checked against the windows' real
// QML roots, and the facade's answer to a member the window lacks.
#include <cstdlib>
#include <string>
#include <vector>

#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlExpression>

#include "app/main_window/main_window_names.h"
#include "app/main_window/window_link.h"
#include "app/window_factory.h"
#include "app/windows/compact_window.h"
#include "app/windows/focus_window.h"
#include "app/windows/notice_window.h"
#include "app/windows/secondary_window_names.h"
#include "window_fixture.h"

namespace melvo::test {
namespace {

using app::ListedMember;

// A listed type fits a QML type it equals; a QML `var` takes any value,
// a song id (qint64) travels as a QML `double` and an enum as a QML `int`.
bool fits(QMetaType declared, QMetaType listed) {
  if (listed == QMetaType::fromType<qint64>()) return declared == QMetaType::fromType<double>();
  if (listed.flags().testFlag(QMetaType::IsEnumeration)) return declared == QMetaType::fromType<int>();
  return declared == QMetaType::fromType<QVariant>() || declared == listed;
}

std::string type_name(QMetaType type) { return type.isValid() ? type.name() : "(none)"; }

std::vector<QMetaMethod> methods_named(const QMetaObject* meta, std::string_view name) {
  std::vector<QMetaMethod> found;
  for (int i = 0; i < meta->methodCount(); ++i) {
    const QMetaMethod method = meta->method(i);
    if (method.name() == QByteArray(name.data(), qsizetype(name.size()))) found.push_back(method);
  }
  return found;
}

std::string check_arguments(const QMetaMethod& method, const ListedMember& member) {
  if (std::size_t(method.parameterCount()) != member.arguments.size()) {
    return std::to_string(method.parameterCount()) + " arguments in the window, " +
           std::to_string(member.arguments.size()) + " listed";
  }
  for (int i = 0; i < method.parameterCount(); ++i) {
    if (!fits(method.parameterMetaType(i), member.arguments[std::size_t(i)])) {
      return "argument " + std::to_string(i + 1) + " is " + type_name(method.parameterMetaType(i)) +
             " in the window, " + type_name(member.arguments[std::size_t(i)]) + " listed";
    }
  }
  return {};
}

QObject* global_object(QObject* root, const std::string& name) {
  QQmlExpression expression(qmlContext(root), root, QString::fromStdString(name));
  const QVariant value = expression.evaluate();
  return expression.hasError() ? nullptr : value.value<QObject*>();
}

// What is wrong with one listed member in `root`; empty when it matches.
std::string mismatch(QObject* root, const ListedMember& member) {
  const QMetaObject* meta = root->metaObject();
  const std::string name(member.name);
  switch (member.kind) {
    case ListedMember::Kind::property: {
      const int index = meta->indexOfProperty(name.c_str());
      if (index < 0) return "no such property";
      const QMetaProperty property = meta->property(index);
      if (member.written && !property.isWritable()) return "read-only in the window, but the shell writes it";
      if (!fits(property.metaType(), member.type)) {
        return "is " + type_name(property.metaType()) + " in the window, " + type_name(member.type) + " listed";
      }
      return {};
    }
    case ListedMember::Kind::callback:
    case ListedMember::Kind::function: {
      const bool signal = member.kind == ListedMember::Kind::callback;
      std::string problem = signal ? "no such signal" : "no such function";
      for (const QMetaMethod& method : methods_named(meta, member.name)) {
        if ((method.methodType() == QMetaMethod::Signal) != signal) continue;
        problem = check_arguments(method, member);
        if (problem.empty()) return {};
      }
      return problem;
    }
    case ListedMember::Kind::global:
      return global_object(root, name) != nullptr ? std::string() : "no such global";
    case ListedMember::Kind::global_property: {
      const std::size_t dot = name.find('.');
      QObject* global = global_object(root, name.substr(0, dot));
      if (global == nullptr) return "no such global";
      const int index = global->metaObject()->indexOfProperty(name.substr(dot + 1).c_str());
      if (index < 0) return "no such property of the global";
      if (member.written && !global->metaObject()->property(index).isWritable()) {
        return "read-only in the global, but the shell writes it";
      }
      return {};
    }
  }
  return "unknown kind";
}

void expect_listed_members_match(QObject* root, const std::vector<ListedMember>& members) {
  ASSERT_NE(root, nullptr);
  ASSERT_FALSE(members.empty());
  for (const ListedMember& member : members) {
    const std::string problem = mismatch(root, member);
    EXPECT_TRUE(problem.empty()) << "`" << member.name << "`: " << problem;
  }
}

using ListedNamesTest = MainWindowFixture;

TEST_F(ListedNamesTest, EveryListedMainWindowMemberMatchesTheWindowRoot) {
  expect_listed_members_match(main->window(), app::main_window_members());
}

// The compact player, focus mode and the notice, each against its own root.
TEST_F(ListedNamesTest, EveryListedMemberOfTheOtherWindowsMatchesItsRoot) {
  auto compact = app::CompactWindow::create();
  ASSERT_TRUE(compact) << compact.message();
  auto focus = app::FocusWindow::create();
  ASSERT_TRUE(focus) << focus.message();
  auto notice = app::NoticeWindow::create();
  ASSERT_TRUE(notice) << notice.message();
  {
    SCOPED_TRACE("compact player");
    expect_listed_members_match((*compact)->window(), app::compact_window_members());
  }
  {
    SCOPED_TRACE("focus mode");
    expect_listed_members_match((*focus)->window(), app::focus_window_members());
  }
  {
    SCOPED_TRACE("notice");
    expect_listed_members_match((*notice)->window(), app::notice_window_members());
  }
}

// Only what the window writes is read back from it; a read of a member
// only the shell writes does not compile, typed or by name: what the
// window shows of it (a QML binding, a stale assignment) never reaches
// the shell, whose owners keep what they gave it.
template <typename P>
concept ReadBackFromWindow = requires(const app::MainWindow& w, P property) {
  w.get(property);
};
template <typename P>
concept ReadByNameFromWindow = requires(const app::MainWindow& w, P property) {
  w.get_value(property);
};
static_assert(ReadBackFromWindow<decltype(mw::library_search_text)>, "text the user types");
static_assert(ReadBackFromWindow<decltype(mw::interface_scale)>, "what the window works out");
static_assert(!ReadBackFromWindow<decltype(mw::playing)>, "shell state is not read back");
static_assert(!ReadBackFromWindow<decltype(mw::repeat_status)>, "shell state is not read back");
static_assert(ReadByNameFromWindow<decltype(mw::library_search_text)>, "text the user types");
static_assert(ReadByNameFromWindow<decltype(mw::queue_state::filter_text)>, "a global's text the user types");
static_assert(!ReadByNameFromWindow<decltype(mw::repeat_status)>, "shell state is not read back");
static_assert(!ReadByNameFromWindow<decltype(mw::mix_seconds)>, "a setting is read from its owner");
static_assert(!ReadByNameFromWindow<decltype(mw::queue_state::removed_path)>, "a global's shell state neither");
static_assert(!ReadByNameFromWindow<decltype(mw::theme::player_color)>, "the look is read from its owner");

// What the user writes is read from the window.
TEST_F(ListedNamesTest, UserInputIsReadFromTheWindow) {
  const WindowProbe window = qml(*main);
  ASSERT_TRUE(main->set(mw::library_search_text, QStringLiteral("lluvia")));
  ASSERT_TRUE(window.set("library_search_text", QStringLiteral("sol")));
  ASSERT_TRUE(main->global(mw::QueueState)->setProperty("filter_text", QStringLiteral("mar")));
  EXPECT_EQ(main->get(mw::library_search_text), QStringLiteral("sol"));
  EXPECT_EQ(main->get_value(mw::queue_state::filter_text).toString(), QStringLiteral("mar"));
}

// Members the window does not have, as a misspelt or outdated list entry
// would name them.
constexpr app::Property<int, app::Access::write> kMissingProperty{"no_such_property"};
constexpr app::Property<int, app::Access::read> kMissingReadProperty{"no_such_property"};
constexpr app::Property<QString, app::Access::write> kComputedProperty{"support_view_active"};
constexpr app::Property<int, app::Access::write> kWrongType{"playing_playlist_id"};
constexpr app::Callback<> kMissingCallback{"no_such_callback"};
constexpr app::Callback<> kShortCallback{"open_view"};
constexpr app::Function<> kShortFunction{"show_notice"};
constexpr app::Global kMissingGlobal{"NoSuchGlobal"};

struct BrokenLink {
  const char* member;
  bool (*use)(app::MainWindow&);
};

const BrokenLink kBrokenLinks[] = {
    {"no_such_property", [](app::MainWindow& w) { return w.set(kMissingProperty, 1); }},
    {"no_such_property", [](app::MainWindow& w) { return w.get_value(kMissingReadProperty).isValid(); }},
    {"now_playing_title",
     [](app::MainWindow& w) { return w.get_value(app::PropertyName(mw::now_playing_title)).isValid(); }},
    {"Theme.player_color",
     [](app::MainWindow& w) { return w.get_value(app::GlobalPropertyName(mw::theme::player_color)).isValid(); }},
    {"support_view_active", [](app::MainWindow& w) { return w.set(kComputedProperty, QStringLiteral("x")); }},
    {"playing_playlist_id", [](app::MainWindow& w) { return w.set_value(kWrongType, QStringLiteral("seven")); }},
    {"no_such_callback", [](app::MainWindow& w) { return w.on(kMissingCallback, [] {}); }},
    {"open_view", [](app::MainWindow& w) { return w.on(kShortCallback, [] {}); }},
    {"open_view", [](app::MainWindow& w) { return w.raise(kShortCallback); }},
    {"show_notice", [](app::MainWindow& w) { return w.raise(kShortFunction); }},
    {"NoSuchGlobal", [](app::MainWindow& w) { return w.global(kMissingGlobal) != nullptr; }},
};

// Without strict checking (a release run) a broken link is logged and
// answered with failure; the program goes on.
TEST_F(ListedNamesTest, ABrokenLinkIsLoggedAndFailsOutsideStrictChecking) {
  static std::vector<std::string> logged;
  ::setenv(app::kStrictWindowLinksVariable, "0", 1);
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type == QtCriticalMsg) logged.push_back(m.toStdString());
      });
  for (const BrokenLink& link : kBrokenLinks) {
    SCOPED_TRACE(link.member);
    logged.clear();
    EXPECT_FALSE(link.use(*main));
    ASSERT_EQ(logged.size(), 1U);
    EXPECT_NE(logged[0].find(std::string("`") + link.member + "`"), std::string::npos) << logged[0];
  }
  qInstallMessageHandler(previous);
  ::setenv(app::kStrictWindowLinksVariable, "1", 1);
}

// Every test run checks strictly: a broken link stops the program at
// once, naming the member.
TEST_F(ListedNamesTest, ABrokenLinkStopsTheProgramUnderStrictChecking) {
  ASSERT_TRUE(app::strict_window_links()) << "the test main turns strict checking on";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const BrokenLink& link : kBrokenLinks) {
    SCOPED_TRACE(link.member);
    EXPECT_DEATH(link.use(*main), std::string("window link broken: `") + link.member + "`");
  }
}

TEST_F(ListedNamesTest, AGoneWindowIsNoBrokenLink) {
  main->set(mw::now_playing_title, QStringLiteral("Alfa"));
  delete main->window();
  EXPECT_FALSE(main->set(mw::current_view, catalog::ViewKey::Songs));
  EXPECT_FALSE(main->raise(mw::open_view, catalog::ViewKey::Songs));
  EXPECT_EQ(main->get(mw::library_search_text), QString());
  EXPECT_EQ(main->get_value(mw::queue_state::filter_text), QVariant());
  EXPECT_FALSE(main->on(mw::open_view, [](catalog::ViewKey::Key) {}));
  EXPECT_EQ(main->global(mw::QueueState), nullptr);
}

}  // namespace
}  // namespace melvo::test
