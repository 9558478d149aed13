#include "app/settings/notice.h"

#include <string>

#include "locale/translation_table.h"

namespace melvo::settings_tools {

using settings::WindowFlag;
using settings::WindowText;

void show_notice(settings::SettingsWindow& window, std::string_view text, bool confirmed) {
  window.set_text(WindowText::notice_text, std::string(text));
  window.set_flag(WindowFlag::notice_transient, confirmed);
  if (!confirmed) {
    window.set_flag(WindowFlag::notice_timer_running, false);
  } else if (window.flag(WindowFlag::notice_timer_running)) {
    window.restart_notice_timer();
  } else {
    window.set_flag(WindowFlag::notice_timer_running, true);
  }
}

void show_message(settings::SettingsWindow& window, std::string_view spanish) {
  show_notice(window, locale::tr(spanish), false);
}

void show_saved_message(settings::SettingsWindow& window, std::string_view spanish) {
  show_notice(window, locale::tr(spanish), true);
}

}  // namespace melvo::settings_tools
