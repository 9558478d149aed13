#pragma once

#include <string_view>
#include <utility>

#include "app/settings/notice.h"
#include "app/settings/settings_window.h"

namespace melvo::settings {

// Copy and commit: changes a copy of the shared record and saves it. Only a
// successful save runs `after_save` (which pushes the change to the windows
// and workers) and replaces the shared record; a failed save shows
// `failure` and changes nothing. Returns whether the change was committed.
template <typename Change, typename AfterSave>
bool commit_copy(const SettingsContext& ctx, SettingsWindow& window, Change&& change, std::string_view failure,
                 AfterSave&& after_save) {
  Preferences copy = clone_preferences(*ctx.prefs);
  change(copy);
  if (!save_preferences(copy)) {
    settings_tools::show_message(window, failure);
    return false;
  }
  after_save(copy);
  *ctx.prefs = std::move(copy);
  return true;
}

}  // namespace melvo::settings
