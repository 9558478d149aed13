#include <gtest/gtest.h>

#include <cmath>

#include "app/settings/handlers.h"
#include "recording_window.h"
#include "settings_fixtures.h"

namespace melvo::settings {
namespace {

using namespace testing_support;

Preferences saved() { return parse_preferences(test::read_file(prefs_path())); }

struct NoticeOptions {
  std::string controls = "always";
  int duration = 10;
  float opacity = 0.9f;
  std::string position = "top-left";
  bool show_cover = false;
  std::string mode = "manual";
};

void save(Harness& h, const NoticeOptions& o) {
  save_notification_options(h.ctx, o.controls, o.duration, o.opacity, o.position, o.show_cover, o.mode);
}

// Each record differs from the defaults in every field, and the two take the
// ends of every range and list, so a dropped, swapped or off-by-one field
// shows in the whole saved record.
TEST(NotificationSettings, StoresValidOptionsWithoutAMessage) {
  NoticeOptions low;
  low.duration = 2;
  low.opacity = 0.5f;
  NoticeOptions high{"hidden", 30, 1.0f, "bottom-center", false, "automatic"};
  for (const NoticeOptions& o : {low, high}) {
    Harness h;
    save(h, o);
    Preferences expected = default_preferences();
    expected.notify_controls = o.controls;
    expected.notify_duration = static_cast<std::uint8_t>(o.duration);
    expected.notify_opacity = o.opacity;
    expected.notify_position = o.position;
    expected.notify_show_cover = o.show_cover;
    expected.notify_origin = o.mode;
    EXPECT_EQ(h.w().notice(), "");
    EXPECT_EQ(*format_preferences(saved()), *format_preferences(expected));
    EXPECT_EQ(h.prefs(), expected);
  }
}

TEST(NotificationSettings, RefusesValuesOutsideTheirRange) {
  std::vector<NoticeOptions> refused(7);
  refused[0].duration = 1;
  refused[1].duration = 31;
  refused[2].opacity = 0.49f;
  refused[3].opacity = 1.01f;
  refused[4].opacity = std::nanf("");
  refused[5].controls = "Hover";
  refused[6].position = "Top-Left";
  for (const auto& o : refused) {
    Harness h;
    h.w().shown[Setting::notify_controls] = std::string("typed");
    save(h, o);
    EXPECT_EQ(h.w().notice(), "Configuración de avisos no válida");
    EXPECT_EQ(h.w().text(Setting::notify_controls), "hover");
    EXPECT_EQ(h.prefs(), default_preferences());
    EXPECT_FALSE(std::filesystem::exists(prefs_path()));
  }
}

TEST(NotificationSettings, ResetBringsBackTheNoticeDefaultsOnly) {
  Harness h;
  h.prefs().notify_track_changes = false;
  h.prefs().notify_position = "top-left";
  h.prefs().volume = 0.2f;
  reset_notifications(h.ctx);
  EXPECT_EQ(h.w().notice(), "Notificaciones restablecidas");
  EXPECT_TRUE(h.prefs().notify_track_changes);
  EXPECT_EQ(h.prefs().notify_position, "bottom-right");
  EXPECT_FLOAT_EQ(h.prefs().volume, 0.2f);
  EXPECT_TRUE(h.w().flag(Setting::notify_track_changes));
  EXPECT_EQ(h.w().raised, std::vector{WindowSignal::refresh_notice_title});
  EXPECT_EQ(saved(), h.prefs());
}

TEST(NotificationSettings, AFailedResetChangesNothing) {
  Harness h;
  h.prefs().notify_track_changes = false;
  {
    WritesFail guard;
    reset_notifications(h.ctx);
  }
  EXPECT_EQ(h.w().notice(), "No se pudieron restablecer las notificaciones");
  EXPECT_FALSE(h.prefs().notify_track_changes);
  EXPECT_TRUE(h.w().raised.empty());
  EXPECT_EQ(error_log(), "");
}

// A preferences file that keeps nothing (a link to a pipe, or to
// /dev/zero) is a failed save, shown as one.
TEST(NotificationSettings, AResetIntoAFileThatKeepsNothingFailsToo) {
  Harness h;
  h.prefs().notify_track_changes = false;
  const auto pipe = link_prefs_to_pipe();
  reset_notifications(h.ctx);
  EXPECT_EQ(h.w().notice(), "No se pudieron restablecer las notificaciones");
  EXPECT_FALSE(h.prefs().notify_track_changes);
  EXPECT_TRUE(h.w().raised.empty());
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

TEST(OptionHandlers, TrackNoticesSwitchOffDismissesTheNotice) {
  Harness h;
  h.w().shown[Setting::notify_track_changes] = true;
  toggle_track_notices(h.ctx);
  EXPECT_FALSE(h.prefs().notify_track_changes);
  EXPECT_EQ(h.w().raised, std::vector{WindowSignal::close_notice});
  toggle_track_notices(h.ctx);
  EXPECT_TRUE(saved().notify_track_changes);
  EXPECT_EQ(h.w().raised.size(), 1u);
}

TEST(OptionHandlers, FolderTreeSavesAndReloadsEvenWhenUnchangedOrUnsaved) {
  Harness h;
  set_folder_tree(h.ctx, true);
  EXPECT_TRUE(std::filesystem::exists(prefs_path()));
  EXPECT_EQ(h.catalog->folder_trees, std::vector{true});
  {
    WritesFail guard;
    set_folder_tree(h.ctx, false);
  }
  EXPECT_EQ(h.w().notice(), "No se pudieron guardar las preferencias");
  EXPECT_FALSE(h.prefs().catalog_folder_tree);
  EXPECT_TRUE(saved().catalog_folder_tree);
  // The catalog takes the grouping and reloads; the window receives it from there.
  EXPECT_EQ(h.catalog->folder_trees, (std::vector{true, false}));
  EXPECT_EQ(count_of(error_log(), "preferences_save_failed"), 1);
}

TEST(OptionHandlers, InterfaceSizeIsClampedSavedAndSpread) {
  for (auto [asked, stored] : {std::pair{200, 150}, std::pair{79, 80}, std::pair{0, 80}, std::pair{125, 125}}) {
    Harness h;
    h.w().reals[WindowReal::queue_scroll] = 40;
    set_interface_size(h.ctx, asked);
    EXPECT_EQ(h.prefs().interface_size, stored);
    EXPECT_EQ(saved().interface_size, stored);
    EXPECT_EQ(h.w().number(Setting::interface_size), stored);
    EXPECT_EQ(h.w().secondary_size, stored);
    EXPECT_EQ(h.w().reals[WindowReal::queue_scroll], 0.0);
    EXPECT_EQ(h.w().reals[WindowReal::settings_search_scroll], 0.0);
    EXPECT_EQ(h.w().notice(), "Tamaño de interfaz guardado");
  }
  std::filesystem::remove(prefs_path());
  Harness h;
  set_interface_size(h.ctx, 100);
  EXPECT_EQ(h.w().notice(), "");
  EXPECT_FALSE(std::filesystem::exists(prefs_path()));
  {
    WritesFail guard;
    set_interface_size(h.ctx, 110);
  }
  EXPECT_EQ(h.w().notice(), "No se pudo guardar el tamaño de interfaz");
  EXPECT_EQ(h.prefs().interface_size, 100);
  EXPECT_FALSE(h.w().secondary_size);
}

TEST(OptionHandlers, TrackMixingClampsAndSkipsUnchangedValues) {
  Harness h;
  settings_tools::set_track_mixing(h.ctx, false, 5);
  EXPECT_FALSE(std::filesystem::exists(prefs_path()));
  settings_tools::set_track_mixing(h.ctx, true, 20);
  EXPECT_EQ(saved().mix_seconds, 15);
  EXPECT_TRUE(h.w().flag(Setting::mix_tracks));
  settings_tools::set_track_mixing(h.ctx, true, -3);
  EXPECT_EQ(h.prefs().mix_seconds, 0);
  EXPECT_EQ(h.w().number(Setting::mix_seconds), 0);
  {
    WritesFail guard;
    settings_tools::set_track_mixing(h.ctx, false, 0);
  }
  EXPECT_EQ(h.w().notice(), "No se pudo guardar la mezcla de pistas");
  EXPECT_TRUE(h.prefs().mix_tracks);
}

TEST(OptionHandlers, CatalogViewAcceptsOnlyKnownValues) {
  Harness h;
  set_catalog_view(h.ctx, "Details", "title-asc");
  set_catalog_view(h.ctx, "details", "duration");
  EXPECT_TRUE(h.catalog->reloads.empty());
  set_catalog_view(h.ctx, "details", "duration-desc");
  EXPECT_EQ(h.catalog->reloads, std::vector{0});
  EXPECT_EQ(saved().catalog_sort, "duration-desc");
  EXPECT_EQ(h.w().text(Setting::catalog_display), "details");
}

TEST(OptionHandlers, FocusModeShowsAndHidesTheFocusWindow) {
  Harness h;
  toggle_focus_mode(h.ctx);
  EXPECT_TRUE(h.w().flag(Setting::focus_mode));
  toggle_focus_mode(h.ctx);
  EXPECT_EQ(h.w().focus_window, (std::vector<std::string>{"show", "hide"}));
  EXPECT_FALSE(saved().focus_mode);
  // Without the secondary windows only the preference follows.
  h.w().has_secondary = false;
  toggle_focus_mode(h.ctx);
  EXPECT_FALSE(h.w().flag(Setting::focus_mode));
  EXPECT_TRUE(saved().focus_mode);
  EXPECT_EQ(h.w().focus_window.size(), 2u);
}

}  // namespace
}  // namespace melvo::settings
