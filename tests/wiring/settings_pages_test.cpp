// The settings pages worked as a user works them in the real window, through
// the wiring to the preferences file.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <QQuickItem>
#include <QQuickWindow>

#include "support/test_dirs.h"
#include "vocab/settings_actions.h"
#include "wiring_fixture.h"

namespace melvo::test {
namespace {

class SettingsPagesWiring : public WiringFixture {
 protected:
  // The sidebar's "Ajustes", then `section` in the strip, in a window tall
  // enough to show the whole section.
  void open_section(const char* section) {
    register_first();
    main->window()->resize(1280, 1600);
    show();
    QQuickItem* settings_entry = shown_item(main->window()->contentItem(), "entry_6");
    ASSERT_NE(settings_entry, nullptr);
    click(settings_entry);
    const std::string strip_entry = std::string("settings_nav_") + section;
    QQuickItem* entry = shown_item(main->window()->contentItem(), strip_entry.c_str());
    ASSERT_NE(entry, nullptr);
    click(entry);
  }

  // The item once the page has made it and laid it out inside the window.
  QQuickItem* shown_item(QQuickItem* root, const char* name) {
    QQuickItem* found = nullptr;
    const bool ready = wait_until([&] {
      found = find_item(root, QString::fromUtf8(name));
      if (found == nullptr || !found->isVisible() || found->width() <= 0) return false;
      const QPointF centre = found->mapToScene(QPointF(found->width() / 2, found->height() / 2));
      return QRectF(QPointF(0, 0), main->window()->size()).contains(centre);
    });
    EXPECT_TRUE(ready) << name << " is not shown";
    return ready ? found : nullptr;
  }

  void click(QQuickItem* item) {
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(main->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
  }

  // Captures a chord in the row of `member` with the pointer and the keys.
  void capture(const char* member, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    const std::string row_name = std::string("chord_row_") + member;
    QQuickItem* row = shown_item(main->window()->contentItem(), row_name.c_str());
    ASSERT_NE(row, nullptr);
    QQuickItem* field = shown_item(row, "chord_field");
    ASSERT_NE(field, nullptr);
    click(field);
    ASSERT_TRUE(row->property("capturing").toBool()) << member;
    QTest::keyClick(main->window(), key, modifiers);
    ASSERT_FALSE(row->property("capturing").toBool()) << member;
  }
};

// The first and the last row of the player's own shortcuts, saved with
// "Guardar atajos": the file holds the whole record with just those two
// changed, each in its own field.
TEST_F(SettingsPagesWiring, ShortcutsCapturedInTheirRowsAreSavedWholeToThePreferencesFile) {
  ASSERT_NO_FATAL_FAILURE(open_section("Atajos"));
  ASSERT_NO_FATAL_FAILURE(capture("shortcut_play_pause", Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier));
  ASSERT_NO_FATAL_FAILURE(capture("shortcut_expand_group", Qt::Key_F7, Qt::AltModifier));
  QQuickItem* save = shown_item(main->window()->contentItem(), "save_app_shortcuts_button");
  ASSERT_NE(save, nullptr);
  click(save);

  settings::Preferences expected = settings::default_preferences();
  expected.shortcut_play_pause = "Control+Shift+P";
  expected.shortcut_expand_group = "Alt+F7";
  // The sidebar's way in is kept as the view to start in.
  expected.view = "Ajustes";
  ASSERT_TRUE(wait_until([&] {
    const auto saved = saved_preferences();
    return saved && saved->shortcut_play_pause == expected.shortcut_play_pause;
  })) << "the shortcuts were not saved";
  // Compared as the file's text, so that a difference names its key.
  EXPECT_EQ(*settings::format_preferences(*saved_preferences()), *settings::format_preferences(expected));
}

// Chords captured and not saved are the rows' own: every text that names a
// key (the title bar's search, the player bar's buttons, the song rows'
// queue entry) names the shortcut in force until "Guardar atajos" puts the
// new chords in force, and then names those, each its own.
TEST_F(SettingsPagesWiring, CapturedChordsAreNamedOnlyOnceSaved) {
  ASSERT_NO_FATAL_FAILURE(open_section("Atajos"));
  QQuickItem* root = main->window()->contentItem();
  QQuickItem* bar = find_item(root, QStringLiteral("player_bar"));
  QQuickItem* title = find_item(root, QStringLiteral("title_bar"));
  ASSERT_TRUE(bar != nullptr && title != nullptr);
  const auto named = [&] {
    return std::array<QString, 4>{title->property("shortcut_search").toString(),
                                  bar->property("next_tooltip").toString(),
                                  bar->property("previous_tooltip").toString(),
                                  // what the song menus and rows name, off this view
                                  qml(*main).get("shortcut_queue").toString()};
  };
  const std::array<QString, 4> stored = {QStringLiteral("Control+F"), QStringLiteral("Canción siguiente (Alt+K)"),
                                         QStringLiteral("Canción anterior (Alt+J)"), QStringLiteral("Q")};
  ASSERT_EQ(named(), stored);
  ASSERT_NO_FATAL_FAILURE(capture("shortcut_search", Qt::Key_G, Qt::ControlModifier));
  ASSERT_NO_FATAL_FAILURE(capture("shortcut_next", Qt::Key_N, Qt::AltModifier));
  ASSERT_NO_FATAL_FAILURE(capture("shortcut_previous", Qt::Key_B, Qt::AltModifier));
  ASSERT_NO_FATAL_FAILURE(capture("shortcut_queue", Qt::Key_W, Qt::NoModifier));
  EXPECT_EQ(named(), stored) << "a chord not saved is named";
  EXPECT_EQ(qml(*main).get("search_keys").toMap().value("key").toInt(), int(Qt::Key_F));

  QQuickItem* save = shown_item(root, "save_app_shortcuts_button");
  ASSERT_NE(save, nullptr);
  click(save);
  ASSERT_TRUE(wait_until([&] { return qml(*main).get("shortcut_search").toString() == "Control+G"; }));
  EXPECT_EQ(named(), (std::array<QString, 4>{QStringLiteral("Control+G"), QStringLiteral("Canción siguiente (Alt+N)"),
                                             QStringLiteral("Canción anterior (Alt+B)"), QStringLiteral("W")}));
  EXPECT_EQ(qml(*main).get("search_keys").toMap().value("key").toInt(), int(Qt::Key_G));
  EXPECT_EQ(qml(*main).get("next_keys").toMap().value("key").toInt(), int(Qt::Key_N));
  const auto saved = saved_preferences();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->shortcut_queue, "W");
}

// A refused "Guardar atajos" saves nothing and brings the stored chords
// back: into the rows' fields, the window's shortcut texts and the player
// bar's tooltips that name them. Plus is typed with Shift on many layouts:
// Control with Shift and Plus is refused as the interface size's keys, as
// Control with Plus is; Space is the play key's already.
TEST_F(SettingsPagesWiring, ARefusedSaveBringsTheStoredShortcutsBackEverywhereTheyShow) {
  ASSERT_NO_FATAL_FAILURE(open_section("Atajos"));
  QQuickItem* root = main->window()->contentItem();
  QQuickItem* bar = find_item(root, QStringLiteral("player_bar"));
  ASSERT_NE(bar, nullptr);
  struct Case {
    const char* member;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString captured;
    QString message;
  };
  const QString reserved = QStringLiteral("Ese atajo está reservado para cambiar el tamaño de la interfaz");
  const Case cases[] = {
      {"shortcut_previous", Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("Control+Plus"),
       reserved},
      {"shortcut_search", Qt::Key_Plus, Qt::ControlModifier, QStringLiteral("Control+Plus"), reserved},
      {"shortcut_next", Qt::Key_Space, Qt::NoModifier, QStringLiteral("Space"),
       QStringLiteral("Un atajo está asignado a más de una acción")},
  };
  const auto field_text = [&](const char* member) {
    QQuickItem* row = find_item(root, QString::fromUtf8(std::string("chord_row_") + member));
    QQuickItem* text = row == nullptr ? nullptr : find_item(row, QStringLiteral("chord_text"));
    return text == nullptr ? QStringLiteral("(no field)") : text->property("text").toString();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    ASSERT_TRUE(qml(*main).set("notice_text", QString()));
    ASSERT_NO_FATAL_FAILURE(capture(c.member, c.key, c.modifiers));
    EXPECT_EQ(field_text(c.member), c.captured);
    QQuickItem* save = shown_item(root, "save_app_shortcuts_button");
    ASSERT_NE(save, nullptr);
    click(save);
    ASSERT_TRUE(wait_until([&] { return !qml(*main).get("notice_text").toString().isEmpty(); })) << "no message";
    EXPECT_EQ(qml(*main).get("notice_text").toString(), c.message);
    const auto saved = saved_preferences();
    EXPECT_TRUE(!saved || (saved->shortcut_previous == "Alt+J" && saved->shortcut_next == "Alt+K" &&
                           saved->shortcut_search == "Control+F"))
        << "the refused chord was saved";
    EXPECT_EQ(qml(*main).get("shortcut_previous").toString(), QStringLiteral("Alt+J"));
    EXPECT_EQ(qml(*main).get("shortcut_next").toString(), QStringLiteral("Alt+K"));
    EXPECT_EQ(qml(*main).get("shortcut_search").toString(), QStringLiteral("Control+F"));
    EXPECT_EQ(field_text("shortcut_previous"), QStringLiteral("Alt+J"));
    EXPECT_EQ(field_text("shortcut_next"), QStringLiteral("Alt+K"));
    EXPECT_EQ(field_text("shortcut_search"), QStringLiteral("Control+F"));
    EXPECT_EQ(bar->property("previous_tooltip").toString(), QStringLiteral("Canción anterior (Alt+J)"));
    EXPECT_EQ(bar->property("next_tooltip").toString(), QStringLiteral("Canción siguiente (Alt+K)"));
  }
}

// The notice opacity slider steps by 1 %: a click and a drag that end
// between two marks save a whole per cent, the one its label shows.
TEST_F(SettingsPagesWiring, TheNoticeOpacitySliderSavesWholePerCents) {
  ASSERT_NO_FATAL_FAILURE(open_section("Notificaciones"));
  QQuickItem* slider = shown_item(main->window()->contentItem(), "opacity_slider");
  ASSERT_NE(slider, nullptr);
  QQuickItem* label = shown_item(main->window()->contentItem(), "opacity_percent");
  ASSERT_NE(label, nullptr);
  // Places between two marks (by the slider's value under them before any
  // step), one for the click and one where the drag ends, each giving
  // another per cent than the one before it (80 at first).
  std::vector<double> places;
  double last = 80;
  for (double x = 2; x < slider->width() && places.size() < 2; x += 3) {
    double v = 0;
    ASSERT_TRUE(QMetaObject::invokeMethod(slider, "value_at", Q_RETURN_ARG(double, v), Q_ARG(double, x)));
    if (std::abs(v - std::round(v)) > 0.2 && std::abs(std::round(v) - last) > 5) {
      places.push_back(x);
      last = std::round(v);
    }
  }
  ASSERT_EQ(places.size(), 2u);
  const double y = slider->height() / 2;
  const auto scene = [&](double x) { return slider->mapToScene(QPointF(x, y)).toPoint(); };
  const auto saved_after = [&](float before) {
    std::optional<settings::Preferences> saved;
    EXPECT_TRUE(wait_until([&] { return (saved = saved_preferences()) && saved->notify_opacity != before; }))
        << "not saved";
    return saved ? saved->notify_opacity : before;
  };

  QTest::mouseClick(main->window(), Qt::LeftButton, Qt::NoModifier, scene(places[0]));
  const float clicked = saved_after(settings::default_preferences().notify_opacity);

  // A drag as a hand makes it, from the slider's end to the second place.
  QTest::mousePress(main->window(), Qt::LeftButton, Qt::NoModifier, scene(slider->width() - 2));
  for (double x = slider->width() - 2; x > places[1]; x -= 10) QTest::mouseMove(main->window(), scene(x));
  QTest::mouseMove(main->window(), scene(places[1]));
  QTest::mouseRelease(main->window(), Qt::LeftButton, Qt::NoModifier, scene(places[1]));
  const float dragged = saved_after(clicked);

  for (const float opacity : {clicked, dragged}) {
    SCOPED_TRACE(opacity);
    const long per_cent = std::lround(opacity * 100);
    EXPECT_EQ(opacity, static_cast<float>(per_cent / 100.0)) << "not a whole per cent";
  }
  // The file holds the per cent the label shows, with no further digits.
  EXPECT_EQ(label->property("text").toString().toStdString(), std::to_string(std::lround(dragged * 100)) + " %");
  const std::string text = test::read_file(preferences_file());
  const std::string key = "\nnotify_opacity=";
  const auto at = text.find(key);
  ASSERT_NE(at, std::string::npos) << text;
  const auto from = at + key.size();
  const std::string written = text.substr(from, text.find('\n', from) - from);
  EXPECT_LE(written.size(), std::string("0.59").size()) << written;
  EXPECT_EQ(std::stof(written), dragged) << written;
}

// Each theme card (and the switch that follows the desktop), clicked in
// the "Temas" page, through the settings handler to the preferences file
// and to the look the window shows; each choice differs from the one before
// it, so a card that sent another's mode shows.
TEST_F(SettingsPagesWiring, EachThemeCardSavesItsModeAndTheWindowShowsIt) {
  ASSERT_NO_FATAL_FAILURE(open_section("Temas"));
  // The settings actions' handler comes with the second groups.
  wiring::register_second_groups(handlers, ctx);
  // The desktop prefers light here, so the system mode shows light.
  ASSERT_FALSE(qml(*main).get("system_prefers_dark").toBool());
  const struct {
    const char* clicked;  // a card, or the switch's row
    const char* mode;
    bool classic, dark;
    const char* marked;  // the card the page marks
    bool follows_system;
  } cases[] = {
      {"theme_card_theme-dark", "dark", false, true, "theme_card_theme-dark", false},
      {"theme_card_theme-light", "light", false, false, "theme_card_theme-light", false},
      {"theme_card_theme-classic", "classic", true, true, "theme_card_theme-classic", false},
      {"follow_system_row", "system", false, false, "theme_card_theme-light", true},
      {"theme_card_theme-classic-light", "classic-light", true, false, "theme_card_theme-classic-light", false},
  };
  QQuickItem* root = main->window()->contentItem();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    QQuickItem* target = shown_item(root, c.clicked);
    ASSERT_NE(target, nullptr);
    target = shown_item(target, c.follows_system ? "row_switch" : "theme_apply_button");
    ASSERT_NE(target, nullptr);
    click(target);

    settings::Preferences expected = settings::default_preferences();
    expected.theme_mode = c.mode;
    expected.classic_theme = c.classic;
    expected.dark = c.dark;
    expected.view = "Ajustes";
    ASSERT_TRUE(wait_until([&] {
      const auto saved = saved_preferences();
      return saved && saved->theme_mode == c.mode;
    })) << "not saved";
    // The file's own text: reading it back derives the dark flag from the
    // mode, which would hide what was written.
    EXPECT_EQ(test::read_file(preferences_file()), *settings::format_preferences(expected));
    EXPECT_EQ(qml(*main).get("theme_mode").toString().toStdString(), c.mode);
    EXPECT_EQ(global_value("Theme", "classic_look").toBool(), c.classic);
    EXPECT_EQ(global_value("Theme", "dark_mode").toBool(), c.dark);
    std::vector<std::string> marked;
    for (const char* card :
         {"theme_card_theme-light", "theme_card_theme-dark", "theme_card_theme-midnight", "theme_card_theme-classic",
          "theme_card_theme-classic-light", "theme_card_theme-transparent"}) {
      QQuickItem* item = find_item(root, QString::fromUtf8(card));
      if (item != nullptr && item->property("active").toBool()) marked.emplace_back(card);
    }
    EXPECT_EQ(marked, std::vector<std::string>{c.marked});
    EXPECT_EQ(shown_item(root, "follow_system_row")->property("checked").toBool(), c.follows_system);
  }
}

// The Atmosphere backgrounds as the Themes page lists them once the
// Atmosphere card is applied: a built-in background's name, stored in
// Spanish, reads in the interface language, at the start, after each
// change of language and after the slots are pushed again; a picked file's
// name reads as it is.
TEST_F(SettingsPagesWiring, TheBuiltInBackgroundsNamesReadInTheInterfaceLanguage) {
  ASSERT_TRUE(locale::apply_language(locale::LanguagePreference::English));
  ctx.prefs->transparent_background_2 = "file:///tmp/Fotos/Azul%20nocturno.png";
  ASSERT_NO_FATAL_FAILURE(open_section("Temas"));
  wiring::register_second_groups(handlers, ctx);
  QQuickItem* root = main->window()->contentItem();
  QQuickItem* card = shown_item(root, "theme_card_theme-transparent");
  ASSERT_NE(card, nullptr);
  QQuickItem* apply = shown_item(card, "theme_apply_button");
  ASSERT_NE(apply, nullptr);
  click(apply);
  const auto names = [&] {
    QStringList shown;
    for (const char* slot : {"background_card_0", "background_card_1"}) {
      QQuickItem* row = shown_item(root, slot);
      QQuickItem* text = row == nullptr ? nullptr : find_item(row, QStringLiteral("row_description"));
      shown << (text == nullptr ? QStringLiteral("(none)") : text->property("text").toString());
    }
    return shown;
  };
  const QStringList english = {QStringLiteral("Midnight blue"), QStringLiteral("Azul nocturno.png")};
  const QStringList spanish = {QStringLiteral("Azul nocturno"), QStringLiteral("Azul nocturno.png")};
  EXPECT_TRUE(wait_until([&] { return names() == english; })) << names().join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(locale::apply_language(locale::LanguagePreference::Spanish));
  EXPECT_TRUE(wait_until([&] { return names() == spanish; })) << names().join(QStringLiteral(" | ")).toStdString();
  ctx.prefs->transparent_background_2.clear();
  main->raise(mw::settings_action, int(settings::SettingsAction::BackgroundUse1));
  ASSERT_TRUE(locale::apply_language(locale::LanguagePreference::English));
  const QStringList both = {QStringLiteral("Midnight blue"), QStringLiteral("Cyan and pink")};
  EXPECT_TRUE(wait_until([&] { return names() == both; })) << names().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace melvo::test
