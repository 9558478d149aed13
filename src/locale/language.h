#pragma once

#include <string>
#include <vector>

namespace melvo::locale {

enum class LanguagePreference { System, Spanish, English };
enum class Language { Spanish, English };

// The user's locale candidates in the order they are consulted: the entries
// of LANGUAGE, then LC_ALL, LC_MESSAGES and LANG; empty values skipped.
std::vector<std::string> locale_candidates();

// Resolves a preference. "System" takes the first candidate: Spanish when its
// language part is "es" in any case, English for everything else (C and
// POSIX included) and when there is no candidate at all.
Language resolve_language(LanguagePreference preference);
Language resolve_language(LanguagePreference preference, const std::vector<std::string>& candidates);

// Selects the UI translation catalogue and sets the calling thread's lookup
// flag. Call it on the UI thread; every QML engine must be retranslated
// afterwards (the shell does it for its windows).
bool apply_language(LanguagePreference preference);

// The language the UI currently speaks.
Language active_language();

}  // namespace melvo::locale
