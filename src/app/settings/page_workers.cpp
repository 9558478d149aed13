#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>

#include "app/settings/apply.h"
#include "app/settings/commit.h"
#include "app/settings/handlers.h"
#include "app/settings/notice.h"
#include "locale/translation_table.h"
#include "updates/version.h"

namespace melvo::settings_tools {
namespace {

using settings::run_detached;
using settings::WindowFlag;
using settings::WindowList;
using settings::WindowNumber;
using settings::WindowText;

constexpr std::string_view kSystemFont = "Fuente del sistema";
constexpr std::string_view kSystemOutput = "Predeterminado del sistema";

void translate_first_row(settings::SettingsWindow& w, WindowList which, std::string_view spanish) {
  auto rows = w.list(which);
  if (!rows || rows->empty()) return;
  (*rows)[0] = std::string(locale::tr(spanish));
  w.set_list(which, *rows);
}

}  // namespace

std::vector<std::string> load_font_families() {
  std::vector<std::string> families;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return families;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  if (FcFontSet* set = FcFontList(config, pattern, objects)) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      // A font may list several family names; each one is offered.
      for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
        families.emplace_back(reinterpret_cast<const char*>(family));
      }
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  // Plain byte order: std::string compares as unsigned bytes.
  std::stable_sort(families.begin(), families.end());
  families.erase(std::unique(families.begin(), families.end()), families.end());
  return families;
}

void apply_font_families(settings::SettingsWindow& w, const settings::Preferences& prefs,
                         const std::vector<std::string>& families) {
  std::vector<std::string> rows{std::string(kSystemFont)};
  rows.insert(rows.end(), families.begin(), families.end());
  w.set_list(WindowList::font_choices, rows);
  refresh_choice_lists(w);
  select_current_font(w, prefs);
}

OutputDeviceList output_device_list(const std::vector<settings::OutputDevice>& devices, const std::string& saved) {
  OutputDeviceList list;
  list.labels.emplace_back(kSystemOutput);
  list.ids.emplace_back();
  for (const auto& d : devices) {
    list.labels.push_back(d.label);
    list.ids.push_back(d.id);
  }
  const auto it = std::find(list.ids.begin(), list.ids.end(), saved);
  list.index = it == list.ids.end() ? 0 : static_cast<int>(it - list.ids.begin());
  return list;
}

void apply_output_devices(settings::SettingsWindow& w, const std::vector<std::string>& labels,
                          const std::vector<std::string>& ids, int index) {
  w.set_list(WindowList::audio_output_choices, labels);
  refresh_choice_lists(w);
  w.set_list(WindowList::audio_output_choices_2, ids);
  w.set_number(WindowNumber::audio_output_index, index);
}

void refresh_choice_lists(settings::SettingsWindow& w) {
  translate_first_row(w, WindowList::font_choices, kSystemFont);
  translate_first_row(w, WindowList::audio_output_choices, kSystemOutput);
}

void choose_font(const settings::SettingsContext& ctx, const std::string& text) {
  auto w = ctx.window.lock();
  if (!w) return;
  std::string family;
  if (text != locale::tr(kSystemFont)) {
    if (text.size() > 160 || settings::has_control_character(text)) return;
    family = text;
  }
  settings::commit_copy(
      ctx, *w, [&](settings::Preferences& c) { c.font_family = family; }, "No se pudo guardar la fuente seleccionada",
      [&](const settings::Preferences& c) { settings::apply_option_toggles(*w, c); });
}

void choose_output_device(const settings::SettingsContext& ctx, int index) {
  auto w = ctx.window.lock();
  if (!w || index < 0) return;
  const auto ids = w->list(WindowList::audio_output_choices_2);
  if (!ids || static_cast<std::size_t>(index) >= ids->size()) return;
  const std::string id = (*ids)[static_cast<std::size_t>(index)];
  const bool done = settings::commit_copy(
      ctx, *w, [&](settings::Preferences& c) { c.audio_output = id; }, "No se pudo guardar la salida de audio",
      [&](const settings::Preferences&) {
        if (ctx.engine) (void)ctx.engine->set_output_device(id);
        w->set_number(WindowNumber::audio_output_index, index);
      });
  if (done) show_message(*w, "La salida de audio se aplicará a la siguiente pista");
}

void set_autostart(const settings::SettingsContext& ctx, settings::SettingsWindow& w, bool enabled) {
  if (w.flag(WindowFlag::autostart_busy) || !ctx.system) return;
  w.set_flag(WindowFlag::autostart_busy, true);
  const settings::WindowHandle handle = settings::handle_for(w);
  run_detached([system = ctx.system, handle, enabled] {
    const bool ok = system->set_autostart(enabled).is_ok();
    settings::post_to_ui(handle, [ok, enabled](settings::SettingsWindow& win) {
      win.set_flag(WindowFlag::autostart_busy, false);
      if (!ok) {
        show_message(win, "No se pudo cambiar el inicio con el sistema");
        return;
      }
      win.set_flag(WindowFlag::start_with_system, enabled);
      show_message(win, "Inicio con el sistema actualizado");
    });
  });
}

std::uint32_t parse_colour_text(const std::string& text, std::uint32_t fallback) {
  const auto rgb = parse_hex_colour(text);
  return rgb ? (0xFF000000u | *rgb) : fallback;
}

std::string format_colour_text(std::uint32_t argb) { return display_colour(argb & 0xFFFFFFu); }

void start_page_workers(const settings::SettingsContext& ctx) {
  auto w = ctx.window.lock();
  if (!w) return;
  w->install_colour_helpers({parse_colour_text, format_colour_text});
  w->set_text(WindowText::app_version, std::string(updates::kRunningVersion));
  // Until the pages first show and read it.
  w->set_flag(WindowFlag::autostart_busy, static_cast<bool>(ctx.system));
  w->install_page_handlers(settings::SettingsPageHandlers{
      [ctx](int i) { choose_language(ctx, i); },
      [ctx](int i) { choose_output_device(ctx, i); },
      [ctx](const std::string& t) { choose_font(ctx, t); },
      [ctx](const std::string& t) { search_settings(ctx, t); },
      [ctx](bool on, int s) { set_track_mixing(ctx, on, s); },
      [ctx](const std::array<std::string, 5>& t) { save_accent_colours(ctx, t); },
      [ctx](settings::SettingsAction::Action a) { handle_settings_action(ctx, a); },
  });
}

void load_page_lists(const settings::SettingsContext& ctx) {
  auto w = ctx.window.lock();
  if (!w) return;
  const settings::WindowHandle handle = ctx.window;
  if (ctx.system) {
    run_detached([system = ctx.system, handle] {
      const auto state = system->autostart_enabled();
      settings::post_to_ui(handle, [state](settings::SettingsWindow& win) {
        if (state) win.set_flag(WindowFlag::start_with_system, *state);
        win.set_flag(WindowFlag::autostart_busy, false);
      });
    });
  }
  run_detached([handle, prefs = ctx.prefs] {
    auto families = load_font_families();
    settings::post_to_ui(handle, [prefs, families = std::move(families)](settings::SettingsWindow& win) {
      apply_font_families(win, *prefs, families);
    });
  });
  const std::string saved_output = ctx.prefs->audio_output;
  run_detached([system = ctx.system, handle, saved_output] {
    auto list =
        output_device_list(system ? system->output_devices() : std::vector<settings::OutputDevice>{}, saved_output);
    settings::post_to_ui(handle, [list = std::move(list)](settings::SettingsWindow& win) {
      apply_output_devices(win, list.labels, list.ids, list.index);
    });
  });
}

}  // namespace melvo::settings_tools
