// The per-window Theme, its derived tones and the shared-state globals.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <QQmlListReference>
#include <QStandardItemModel>

#include "engine_fixture.h"
#include "globals/state_globals.h"
#include "globals/style_palette.h"
#include "globals/theme_followers.h"

namespace melvo::ui {
namespace {

using test::UiEngine;

struct Look {
  const char* label;
  bool classic;
  bool dark;
  bool deep_dark;
  bool transparent;
  bool custom;
};

void apply(UiEngine& ui, const Look& look) {
  ASSERT_TRUE(ui.write("Theme", "classic_look", look.classic));
  ASSERT_TRUE(ui.write("Theme", "dark_mode", look.dark));
  ASSERT_TRUE(ui.write("Theme", "deep_dark", look.deep_dark));
  ASSERT_TRUE(ui.write("Theme", "transparent_mode", look.transparent));
  ASSERT_TRUE(ui.write("Theme", "custom_palette", look.custom));
  // Distinct component colours, so each accent shows where it came from.
  ASSERT_TRUE(ui.write("Theme", "sidebar_color", QColor("#112233")));
  ASSERT_TRUE(ui.write("Theme", "library_color", QColor("#223344")));
  ASSERT_TRUE(ui.write("Theme", "player_color", QColor("#334455")));
  ASSERT_TRUE(ui.write("Theme", "queue_color", QColor("#445566")));
  ASSERT_TRUE(ui.write("Theme", "controls_color", QColor("#556677")));
}

struct Expected {
  const char* property;
  const char* color;  // QColor notation: #RRGGBB or #AARRGGBB
};

struct LookCase {
  Look look;
  std::vector<Expected> expected;
};

// The slots whose value depends on more than the two look flags, and one
// plain slot per look, for every look the shell can select.
const std::vector<LookCase>& look_cases() {
  static const std::vector<LookCase> cases = {
      {{"modern light", false, false, false, false, false},
       {{"accent", "#4A91F5"},
        {"base_accent", "#4A91F5"},
        {"player_accent", "#4A91F5"},
        {"accent_fixed", "#4187EE"},
        {"accent_glow", "#424A91F5"},
        {"on_accent", "#FFFFFF"},
        {"surface_2", "#FFFFFF"},
        {"surface_10", "#FBFDFF"},
        {"surface_16", "#FBFDFF"},
        {"muted_3", "#7889A1"},
        {"muted_4", "#7285A0"},
        {"icon_color", "#71819C"},
        {"window_background", "#F2F6FC"},
        {"tint_2", "#4A91F5"}}},
      {{"modern dark", false, true, false, false, false},
       {{"accent", "#4A91F5"},
        {"accent_fixed", "#4A91F5"},
        {"accent_glow", "#734A91F5"},
        {"surface_2", "#172941"},
        {"surface_11", "#172941"},
        {"surface_13", "#0B1728"},
        {"surface_16", "#101E31"},
        {"surface_10", "#101E31"},
        {"muted_3", "#92A8C2"},
        {"icon_color", "#A3B8D1"},
        {"window_background", "#101E31"},
        {"ink_7", "#F7FAFF"}}},
      {{"classic light", true, false, false, false, false},
       {{"accent", "#067584"},
        {"accent_fixed", "#067584"},
        {"on_accent", "#FFFFFF"},
        {"surface_10", "#F8FBFF"},
        {"tint_2", "#B82760"},
        {"surface_6", "#F5FAFC"},
        {"icon_color", "#625671"},
        {"window_background", "#EDF5F8"},
        {"muted_4", "#5E5670"}}},
      {{"classic dark", true, true, false, false, false},
       {{"accent", "#08D5E6"},
        {"on_accent", "#171426"},
        {"accent_glow", "#7308D5E6"},
        {"surface_2", "#2A223B"},
        {"surface_10", "#231E35"},
        {"tint_2", "#F7488B"},
        {"icon_color", "#C8B7DA"},
        {"window_background", "#211A32"},
        {"ink_8", "#F8F2FF"}}},
      {{"midnight", false, true, true, false, false},
       {{"accent", "#9E97FF"},
        {"base_accent", "#9E97FF"},
        {"surface_2", "#242743"},
        {"surface_11", "#242743"},
        {"surface_13", "#14172C"},
        {"surface_16", "#20233D"},
        {"window_background", "#20233D"},
        {"muted_3", "#92A8C2"}}},
      {{"transparent", false, true, true, true, false},
       {{"accent", "#9E97FF"},
        {"muted_3", "#C4D0E5"},
        {"muted_4", "#CFDBEF"},
        {"window_background", "#00000000"},
        {"surface_16", "#20233D"}}},
      {{"transparent, light flags", false, false, false, true, false},
       {{"muted_3", "#C4D0E5"}, {"muted_4", "#CFDBEF"}, {"window_background", "#00000000"}}},
      {{"custom, modern light", false, false, false, false, true},
       {{"accent", "#556677"},
        {"base_accent", "#4A91F5"},
        {"player_accent", "#334455"},
        {"queue_accent", "#445566"},
        {"accent_fixed", "#556677"},
        {"accent_glow", "#42556677"},
        {"surface_10", "#FBFDFF"},
        {"on_accent", "#FFFFFF"}}},
      {{"custom, classic dark", true, true, false, false, true},
       {{"accent", "#556677"},
        {"player_accent", "#334455"},
        {"queue_accent", "#445566"},
        {"on_accent", "#FFFFFF"},
        {"accent_glow", "#73556677"},
        {"surface_10", "#231E35"}}},
  };
  return cases;
}

TEST(Theme, EveryLookGivesItsPalette) {
  UiEngine ui;
  for (const LookCase& c : look_cases()) {
    apply(ui, c.look);
    for (const Expected& e : c.expected) {
      EXPECT_EQ(ui.color("Theme", e.property).name(QColor::HexArgb), QColor(e.color).name(QColor::HexArgb))
          << c.look.label << ": " << e.property;
    }
  }
}

TEST(Theme, UnsetWindowShowsModernLightAtFullSize) {
  UiEngine ui;
  EXPECT_EQ(ui.read("Theme", "interface_scale_percent").toInt(), 100);
  EXPECT_DOUBLE_EQ(ui.read("Theme", "scale").toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(ui.read("Theme", "scaled_6px").toDouble(), 6.0);
  EXPECT_EQ(ui.color("Theme", "accent"), QColor("#4A91F5"));
  EXPECT_EQ(ui.color("Theme", "controls_color"), QColor(Qt::transparent));
  EXPECT_EQ(ui.color("SurfaceTones", "tone_a"), QColor("#F1F6FC"));
  EXPECT_EQ(ui.color("SurfaceTones", "tone_b"), QColor("#F6F8FB"));
}

TEST(Theme, ScaleClampsTheStoredSize) {
  struct Case {
    int percent;
    double scale;
  };
  const Case cases[] = {{0, 0.8}, {79, 0.8}, {80, 0.8}, {125, 1.25}, {150, 1.5}, {151, 1.5}, {1000, 1.5}};
  UiEngine ui;
  auto icon = ui.create("Icon {}");
  ASSERT_TRUE(icon);
  for (const Case& c : cases) {
    ASSERT_TRUE(ui.write("Theme", "interface_scale_percent", c.percent));
    SCOPED_TRACE(c.percent);
    EXPECT_EQ(ui.read("Theme", "interface_scale_percent").toInt(), c.percent);
    EXPECT_DOUBLE_EQ(ui.read("Theme", "scale").toDouble(), c.scale);
    EXPECT_FLOAT_EQ(ui.read("Theme", "scaled_6px").toFloat(), float(6 * c.scale));
    EXPECT_FLOAT_EQ(ui.read("Theme", "scaled_212px").toFloat(), float(212 * c.scale));
    EXPECT_FLOAT_EQ(icon->property("width").toFloat(), float(20 * c.scale));
    EXPECT_FLOAT_EQ(icon->property("height").toFloat(), float(20 * c.scale));
  }
  ASSERT_TRUE(ui.write("Theme", "interface_scale_percent", 125));
  EXPECT_DOUBLE_EQ(ui.read("Theme", "scaled_6px").toDouble(), 7.5);
}

TEST(Theme, TransparentBackgroundIsAThreeStopGradient) {
  UiEngine ui;
  EXPECT_EQ(ui.read("Theme", "window_background_gradient").value<QObject*>(), nullptr);
  ASSERT_TRUE(ui.write("Theme", "transparent_mode", true));
  auto* gradient = ui.read("Theme", "window_background_gradient").value<QObject*>();
  ASSERT_NE(gradient, nullptr);
  QQmlListReference list(gradient, "stops");
  ASSERT_EQ(list.count(), 3);
  const std::pair<double, QColor> expected[] = {
      {0.0, QColor(0x70, 0x89, 0xB8, 94)}, {0.38, QColor(0x29, 0x37, 0x55, 158)}, {1.0, QColor(0x14, 0x1A, 0x30, 194)}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(list.at(i)->property("position").toDouble(), expected[i].first);
    EXPECT_EQ(list.at(i)->property("color").value<QColor>(), expected[i].second);
  }
  ASSERT_TRUE(ui.write("Theme", "transparent_mode", false));
  EXPECT_EQ(ui.read("Theme", "window_background_gradient").value<QObject*>(), nullptr);
}

TEST(Theme, EachWindowEngineHasItsOwnTheme) {
  const QByteArray window =
      "Window { property color background: Theme.window_background; property real unit: Theme.px(10) }";
  UiEngine main_window;
  UiEngine compact_player;
  auto first = main_window.create(window);
  auto second = compact_player.create(window);
  ASSERT_TRUE(first && second);
  EXPECT_NE(main_window.global("Theme"), compact_player.global("Theme"));

  ASSERT_TRUE(main_window.write("Theme", "dark_mode", true));
  ASSERT_TRUE(main_window.write("Theme", "interface_scale_percent", 150));
  EXPECT_EQ(first->property("background").value<QColor>(), QColor("#101E31"));
  EXPECT_DOUBLE_EQ(first->property("unit").toDouble(), 15.0);
  EXPECT_EQ(second->property("background").value<QColor>(), QColor("#F2F6FC"));
  EXPECT_DOUBLE_EQ(second->property("unit").toDouble(), 10.0);
  EXPECT_FALSE(compact_player.read("Theme", "dark_mode").toBool());
}

TEST(SurfaceTones, FollowTheDarkFlag) {
  UiEngine ui;
  ASSERT_TRUE(ui.write("Theme", "dark_mode", true));
  ASSERT_TRUE(ui.write("Theme", "deep_dark", true));
  EXPECT_EQ(ui.color("SurfaceTones", "tone_a"), QColor("#1A2A3E"));
  EXPECT_EQ(ui.color("SurfaceTones", "tone_b"), QColor("#20233D"));
}

// The C++ globals read the QML-written Theme through one list of names; a
// name the Theme lacks, or of another type, would read an empty value and
// never announce a change.
TEST(ThemeFollowers, EveryThemeReadIsANotifyingThemePropertyOfItsType) {
  UiEngine ui;
  QObject* theme = ui.global("Theme");
  ASSERT_NE(theme, nullptr);
  const QMetaObject* meta = theme->metaObject();
  for (const ThemeRead& read : theme_reads()) {
    const int index = meta->indexOfProperty(read.name);
    ASSERT_GE(index, 0) << read.name;
    EXPECT_EQ(meta->property(index).metaType(), read.type) << read.name;
    EXPECT_TRUE(meta->property(index).hasNotifySignal()) << read.name;
  }
}

TEST(UpdateState, BannerHeightFollowsStateAndScale) {
  using Stage = UpdateStage::Stage;
  struct Case {
    Stage state;
    int percent;
    double height;
  };
  const Case cases[] = {{Stage::Verify, 100, 124}, {Stage::Check, 150, 186},  {Stage::Idle, 100, 124},
                        {Stage::Offer, 100, 193},  {Stage::Offer, 80, 154.4}, {Stage::Download, 100, 193},
                        {Stage::Ready, 60, 154.4}, {Stage::Error, 100, 193},  {Stage::Message, 100, 124}};
  UiEngine ui;
  auto* state = global<UpdateState>(ui.engine.get());
  ASSERT_NE(state, nullptr);
  for (const Case& c : cases) {
    state->set_banner_state(c.state);
    ASSERT_TRUE(ui.write("Theme", "interface_scale_percent", c.percent));
    EXPECT_FLOAT_EQ(state->banner_height(), float(c.height)) << c.state << " " << c.percent;
  }
}

// What the update card and the settings pages send reaches the updater as
// the action they name, the first and the last of the list alike.
TEST(UpdateState, ActionsNamedInQmlArriveAsTheirEnum) {
  UiEngine ui;
  auto* state = global<UpdateState>(ui.engine.get());
  ASSERT_NE(state, nullptr);
  std::vector<UpdateAction::Action> received;
  QObject::connect(state, &UpdateState::update_action,
                   [&received](UpdateAction::Action action) { received.push_back(action); });
  auto sender = ui.create(
      "QtObject {\n"
      "  Component.onCompleted: {\n"
      "    UpdateState.update_action(UpdateAction.Download)\n"
      "    UpdateState.update_action(UpdateAction.Dismiss)\n"
      "    UpdateState.update_action(UpdateAction.ToggleAutomatic)\n"
      "  }\n"
      "  readonly property bool offered: UpdateState.banner_state === UpdateStage.Offer\n"
      "}");
  ASSERT_TRUE(sender);
  EXPECT_EQ(received, (std::vector<UpdateAction::Action>{UpdateAction::Download, UpdateAction::Dismiss,
                                                         UpdateAction::ToggleAutomatic}));
  EXPECT_FALSE(sender->property("offered").toBool());
  state->set_banner_state(UpdateStage::Offer);
  EXPECT_TRUE(sender->property("offered").toBool());
}

// Before the preferences are applied the full table shows its twelve
// defaults and the compact table its five; each follows its own defaults
// until set, and only those.
TEST(CatalogColumns, LiveSetsFollowTheirTablesDefaultsUntilSet) {
  UiEngine ui;
  auto* columns = global<CatalogColumns>(ui.engine.get());
  ASSERT_NE(columns, nullptr);
  const QVariantList all = columns->property("all_columns").toList();
  ASSERT_EQ(all.size(), 12);
  for (int i = 0; i < 12; ++i) {
    const QVariantMap column = all[i].toMap();
    EXPECT_EQ(column.value("column_id").toInt(), i);
    EXPECT_EQ(column.value("visible").toBool(), i < 10) << i;
  }
  EXPECT_EQ(all[6].toMap().value("title").toString(), "Bitrate");
  const QVariantList compact = columns->property("compact_columns").toList();
  ASSERT_EQ(compact.size(), 5);
  EXPECT_EQ(compact.last().toMap().value("column_id").toInt(), 5);
  EXPECT_EQ(columns->property("columns").toList(), all);
  EXPECT_EQ(columns->property("compact_view_columns").toList(), compact);

  auto view = ui.create(
      "Item { property int full: CatalogColumns.columns.length;"
      " property int compact: CatalogColumns.compact_view_columns.length }");
  ASSERT_TRUE(view);
  const QVariantList two{catalog_column("Título", 2, true), catalog_column("Artista", 3, true)};
  ASSERT_TRUE(ui.write("CatalogColumns", "compact_columns", two));
  EXPECT_EQ(view->property("compact").toInt(), 2);
  EXPECT_EQ(view->property("full").toInt(), 12);
  const QVariantList three{catalog_column("Número", 0, true), catalog_column("Título", 2, true),
                           catalog_column("Año", 9, true)};
  ASSERT_TRUE(ui.write("CatalogColumns", "all_columns", three));
  EXPECT_EQ(view->property("full").toInt(), 3);
  EXPECT_EQ(view->property("compact").toInt(), 2);

  const QVariantList one{catalog_column("Título", 2, true)};
  ASSERT_TRUE(ui.write("CatalogColumns", "columns", one));
  ASSERT_TRUE(ui.write("CatalogColumns", "all_columns", default_catalog_columns()));
  ASSERT_TRUE(ui.write("CatalogColumns", "compact_columns", default_compact_columns()));
  EXPECT_EQ(view->property("full").toInt(), 1);
  EXPECT_EQ(view->property("compact").toInt(), 5);
}

TEST(SharedState, InitialValuesBeforeTheShellWritesThem) {
  UiEngine ui;
  EXPECT_EQ(ui.read("PlaylistPickerState", "picker_playlist_id").toInt(), -1);
  EXPECT_TRUE(ui.read("VisualisationState", "rounded_live_levels").toBool());
  EXPECT_FALSE(ui.read("VisualisationState", "live_levels").toBool());
  EXPECT_FALSE(ui.read("VisualisationState", "waveform").toBool());
  EXPECT_EQ(ui.read("BackgroundState", "slot").toInt(), 0);
  EXPECT_EQ(ui.read("BackgroundState", "slot_names").toStringList(), (QStringList{"Azul nocturno", "Cian y rosa"}));
  EXPECT_FALSE(ui.read("UpdateState", "banner_shown").toBool());
}

TEST(PlaylistPickerState, IsPickedAsksTheInstalledHandler) {
  UiEngine ui;
  auto* picker = global<PlaylistPickerState>(ui.engine.get());
  ASSERT_NE(picker, nullptr);
  auto probe = ui.create(
      "Item { property bool folder: PlaylistPickerState.is_folder_picked(\"/música\", "
      "PlaylistPickerState.selection_revision); property bool song: PlaylistPickerState.is_song_picked(5000000007, "
      "PlaylistPickerState.selection_revision) }");
  ASSERT_TRUE(probe);
  EXPECT_FALSE(probe->property("folder").toBool());
  EXPECT_FALSE(probe->property("song").toBool());
  QStringList asked;
  picker->set_is_picked_handlers(
      [&](qint64 id) {
        asked << QString::number(id);
        return true;
      },
      [&](const QString& path) {
        asked << path;
        return true;
      });
  // The revision is what makes the bindings ask again; the song's id
  // arrives whole.
  ASSERT_TRUE(ui.write("PlaylistPickerState", "selection_revision", 1));
  EXPECT_TRUE(probe->property("folder").toBool());
  EXPECT_TRUE(probe->property("song").toBool());
  asked.sort();
  EXPECT_EQ(asked, (QStringList{"/música", "5000000007"}));
}

TEST(QueueState, RowOfKeyFindsTheFirstExactPath) {
  const QVariantList rows{QVariantMap{{"path", "/m/a.flac"}}, QVariantMap{{"path", "/m/b.flac"}},
                          QVariantMap{{"path", "/m/b.flac"}}};
  EXPECT_EQ(row_of_key("/m/b.flac", rows), 1);
  EXPECT_EQ(row_of_key("/m/a.flac", rows), 0);
  EXPECT_EQ(row_of_key("/m/B.flac", rows), -1);
  EXPECT_EQ(row_of_key("/m/b.flac ", rows), -1);
  EXPECT_EQ(row_of_key("/m/a.flac", QVariant()), -1);
  // A row that cannot be read ends the search.
  const QVariantList broken{QVariantMap{{"path", "/m/a.flac"}}, QVariant(7), QVariantMap{{"path", "/m/c.flac"}}};
  EXPECT_EQ(row_of_key("/m/c.flac", broken), -1);

  QStandardItemModel model;
  model.setItemRoleNames({{Qt::UserRole + 1, "path"}});
  for (const char* path : {"/x/1.mp3", "/x/2.mp3"}) {
    auto* item = new QStandardItem;
    item->setData(QString::fromUtf8(path), Qt::UserRole + 1);
    model.appendRow(item);
  }
  EXPECT_EQ(row_of_key("/x/2.mp3", QVariant::fromValue<QObject*>(&model)), 1);
  EXPECT_EQ(row_of_key("/x/3.mp3", QVariant::fromValue<QObject*>(&model)), -1);

  UiEngine ui;
  auto probe = ui.create(
      "Item { property int row: QueueState.row_of_key(\"/m/b.flac\", [{path: \"/m/a.flac\"}, {path: \"/m/b.flac\"}]) "
      "}");
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->property("row").toInt(), 1);
}

TEST(StylePalette, FollowsThePlatformScheme) {
  UiEngine ui;
  auto probe =
      ui.create("Item { property color text: StylePalette.text; property bool dark: StylePalette.dark_scheme }");
  ASSERT_TRUE(probe);
  EXPECT_FALSE(probe->property("dark").toBool());
  EXPECT_EQ(probe->property("text").value<QColor>(), QColor(0, 0, 0, 0xE6));
  EXPECT_EQ(ui.color("StylePalette", "control_fill"), QColor("#F0F0F0"));

  set_platform_color_scheme(ColorScheme::Dark);
  EXPECT_TRUE(probe->property("dark").toBool());
  EXPECT_EQ(probe->property("text").value<QColor>(), QColor(Qt::white));
  EXPECT_EQ(ui.read("StylePalette", "color_scheme").toInt(), int(ColorScheme::Dark));
  EXPECT_EQ(ui.color("StylePalette", "control_fill"), QColor("#2C2C2C"));
  EXPECT_EQ(ui.color("StylePalette", "backdrop"), QColor(255, 255, 255, 0x14));
  set_platform_color_scheme(ColorScheme::Light);
  EXPECT_FALSE(probe->property("dark").toBool());
  EXPECT_EQ(ui.color("StylePalette", "backdrop"), QColor(0, 0, 0, 0x73));
}

TEST(GlobalsAccess, RefusesUnknownGlobalsAndOutputs) {
  UiEngine ui;
  EXPECT_EQ(ui.global("NoSuchGlobal"), nullptr);
  EXPECT_EQ(ui.global("Icon"), nullptr);
  EXPECT_FALSE(ui.write("Theme", "no_such_property", 1));
  EXPECT_FALSE(ui.write("Theme", "accent", QColor(Qt::red)));
  EXPECT_EQ(ui.color("Theme", "accent"), QColor("#4A91F5"));
}

}  // namespace
}  // namespace melvo::ui
