#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QThreadPool>

#include "app/settings/handlers.h"
#include "locale/translation_table.h"
#include "recording_window.h"
#include "settings_fixtures.h"

namespace melvo::settings_tools {
namespace {

using namespace settings::testing_support;
using Rows = std::vector<std::string>;

TEST(FontList, ComesFromFontconfigSortedByBytesWithoutDuplicates) {
  const Rows families = load_font_families();
  ASSERT_FALSE(families.empty());
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
  EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end());
  EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
}

TEST(FontList, InstallsBehindTheSystemRowAndSelectsTheFontInEffect) {
  RecordingWindow w;
  settings::Preferences prefs;
  prefs.font_family = "B Font";
  apply_font_families(w, prefs, {"A Font", "B Font"});
  EXPECT_EQ(w.lists[WindowList::font_choices], (Rows{"Fuente del sistema", "A Font", "B Font"}));
  EXPECT_EQ(w.number(WindowNumber::font_index), 2);
}

TEST(FontChoice, StoresTheFamilyOrTheSystemFont) {
  Harness h;
  choose_font(h.ctx, "DejaVu Serif");
  EXPECT_EQ(h.prefs().font_family, "DejaVu Serif");
  EXPECT_EQ(h.w().text(Setting::font_family), "DejaVu Serif");
  locale::set_english(true);
  choose_font(h.ctx, "System font");
  locale::set_english(false);
  EXPECT_EQ(h.prefs().font_family, "");
  EXPECT_EQ(settings::parse_preferences(test::read_file(prefs_path())).font_family, "");

  for (const std::string& bad : {std::string(161, 'x'), std::string("Tab\tFont"), std::string("Next\xc2\x85Line")}) {
    choose_font(h.ctx, bad);
    EXPECT_EQ(h.prefs().font_family, "");
  }
  EXPECT_EQ(h.w().notice(), "");
  {
    WritesFail guard;
    choose_font(h.ctx, "DejaVu Sans");
  }
  EXPECT_EQ(h.w().notice(), "No se pudo guardar la fuente seleccionada");
  EXPECT_EQ(h.prefs().font_family, "");
}

TEST(OutputDevices, ListsTheDefaultFirstAndSelectsTheSavedDevice) {
  const std::vector<settings::OutputDevice> devices = {{"hw:0", "Altavoces"}, {"hw:1", "HDMI"}};
  const auto found = output_device_list(devices, "hw:1");
  EXPECT_EQ(found.labels, (Rows{"Predeterminado del sistema", "Altavoces", "HDMI"}));
  EXPECT_EQ(found.ids, (Rows{"", "hw:0", "hw:1"}));
  EXPECT_EQ(found.index, 2);
  EXPECT_EQ(output_device_list(devices, "gone").index, 0);
}

TEST(OutputDevices, ChoosingSavesAndTellsTheEngine) {
  Harness h;
  h.w().lists[WindowList::audio_output_choices_2] = {"", "hw:0"};
  choose_output_device(h.ctx, -1);
  choose_output_device(h.ctx, 2);
  EXPECT_TRUE(h.engine->sent.empty());
  choose_output_device(h.ctx, 1);
  EXPECT_EQ(h.engine->sent, Rows{"output=hw:0"});
  EXPECT_EQ(h.prefs().audio_output, "hw:0");
  EXPECT_EQ(h.w().number(WindowNumber::audio_output_index), 1);
  EXPECT_EQ(h.w().notice(), "La salida de audio se aplicará a la siguiente pista");
  choose_output_device(h.ctx, 0);
  EXPECT_EQ(h.engine->sent.back(), "output=");
  {
    WritesFail guard;
    choose_output_device(h.ctx, 1);
  }
  EXPECT_EQ(h.w().notice(), "No se pudo guardar la salida de audio");
  EXPECT_EQ(h.engine->sent.size(), 2u);
  EXPECT_EQ(h.prefs().audio_output, "");
}

TEST(ChoiceLists, FirstRowsFollowTheLanguage) {
  RecordingWindow w;
  w.lists[WindowList::audio_output_choices] = {"Predeterminado del sistema", "HDMI"};
  w.lists[WindowList::font_choices] = {};
  locale::set_english(true);
  refresh_choice_lists(w);
  locale::set_english(false);
  EXPECT_EQ(w.lists[WindowList::audio_output_choices], (Rows{"System default", "HDMI"}));
  EXPECT_TRUE(w.lists[WindowList::font_choices].empty());
}

TEST(Autostart, OneWriteAtATime) {
  Harness h;
  set_autostart(h.ctx, h.w(), true);
  set_autostart(h.ctx, h.w(), true);  // ignored while busy
  EXPECT_TRUE(h.w().flag(WindowFlag::autostart_busy));
  EXPECT_TRUE(pump_until([&] { return !h.w().flag(WindowFlag::autostart_busy); }));
  EXPECT_EQ(h.system->writes, std::vector<bool>{true});
  EXPECT_TRUE(h.w().flag(WindowFlag::start_with_system));
  EXPECT_EQ(h.w().notice(), "Inicio con el sistema actualizado");

  h.system->write_ok = false;
  handle_settings_action(h.ctx, settings::SettingsAction::Autostart);
  EXPECT_TRUE(pump_until([&] { return !h.w().flag(WindowFlag::autostart_busy); }));
  EXPECT_EQ(h.system->writes.back(), false);
  EXPECT_TRUE(h.w().flag(WindowFlag::start_with_system));
  EXPECT_EQ(h.w().notice(), "No se pudo cambiar el inicio con el sistema");
}

TEST(PageStartUp, FillsTheVersionAndWiresTheHandlersThenTheListsWhenAsked) {
  Harness h;
  h.prefs().audio_output = "hw:1";
  h.system->devices = {{"hw:0", "Altavoces"}, {"hw:1", "HDMI"}};
  h.system->autostart = Result<bool>::failure("unreadable");
  h.w().flags[WindowFlag::start_with_system] = true;
  start_page_workers(h.ctx);
  EXPECT_EQ(h.w().text(WindowText::app_version), "1.0.0");
  EXPECT_TRUE(h.w().flag(WindowFlag::autostart_busy));
  ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
  QCoreApplication::processEvents();
  EXPECT_FALSE(h.w().list(WindowList::font_choices)) << "the lists were read before the pages asked";
  EXPECT_TRUE(h.w().flag(WindowFlag::autostart_busy));
  load_page_lists(h.ctx);
  EXPECT_TRUE(pump_until([&] {
    return !h.w().flag(WindowFlag::autostart_busy) && h.w().list(WindowList::font_choices) &&
           h.w().list(WindowList::audio_output_choices);
  }));
  EXPECT_TRUE(h.w().flag(WindowFlag::start_with_system));  // a failed read changes nothing
  EXPECT_EQ(h.w().lists[WindowList::font_choices][0], "Fuente del sistema");
  EXPECT_EQ(h.w().lists[WindowList::audio_output_choices_2], (Rows{"", "hw:0", "hw:1"}));
  EXPECT_EQ(h.w().number(WindowNumber::audio_output_index), 2);

  ASSERT_TRUE(h.w().handlers.settings_action);
  h.w().handlers.settings_action(settings::SettingsAction::WaveformOff);
  EXPECT_FALSE(h.prefs().waveform);
  h.w().handlers.search_settings("tema");
  EXPECT_EQ(h.w().lists[WindowList::settings_search_results].front(), "Temas");
  EXPECT_EQ(h.w().colour_helpers.parse(" #A0B0C0 ", 0x12345678u), 0xFFA0B0C0u);
  EXPECT_EQ(h.w().colour_helpers.parse("#abc", 0x12345678u), 0x12345678u);
  EXPECT_EQ(h.w().colour_helpers.format(0x800A0B0Cu), "#0a0b0c");
}

TEST(PageStartUp, ResultsForAClosedWindowAreDropped) {
  Harness h;
  start_page_workers(h.ctx);
  load_page_lists(h.ctx);
  std::weak_ptr<settings::SettingsWindow> weak = h.window;
  h.window.reset();
  // Once the workers are done their results wait in the queue; they hold
  // the closed window only weakly, so nothing keeps it alive, and their
  // delivery brings nothing back.
  ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(20000)) << "the page workers never ended";
  EXPECT_TRUE(weak.expired());
  QCoreApplication::processEvents();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace melvo::settings_tools
