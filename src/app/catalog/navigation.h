#pragma once

#include <functional>
#include <string>

#include "app/catalog/view.h"
#include "app/settings/preferences.h"
#include "util/status.h"

namespace melvo::catalog {

// The UI thread's preference record and how it is saved.
struct PreferenceAccess {
  settings::Preferences& prefs;
  std::function<Status(const settings::Preferences&)> save = settings::save_preferences;
};

// Opens one collection (playlist, album, artist, genre, source or folder)
// and asks for its first page. Any other kind, or a number that names no
// kind, changes nothing.
void open_collection(CatalogView& view, PreferenceAccess& preferences, FilterKind::Kind kind, const std::string& title,
                     const std::string& key);
// One level up: a parent folder, the source's root, then the parent view.
void navigate_back(CatalogView& view, PreferenceAccess& preferences);

}  // namespace melvo::catalog
