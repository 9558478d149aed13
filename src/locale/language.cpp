#include "locale/language.h"

#include <cstdlib>
#include <memory>

#include <QCoreApplication>

#include "locale/table_translator.h"
#include "locale/translation_table.h"

namespace melvo::locale {
namespace {

std::string language_part(std::string candidate) {
  if (auto dot = candidate.find('.'); dot != std::string::npos) candidate.resize(dot);
  if (auto at = candidate.find('@'); at != std::string::npos) candidate.resize(at);
  for (char& c : candidate) {
    if (c == '_') c = '-';
  }
  if (auto dash = candidate.find('-'); dash != std::string::npos) candidate.resize(dash);
  return candidate;
}

bool is_spanish(const std::string& candidate) {
  const std::string lang = language_part(candidate);
  return lang.size() == 2 && (lang[0] | 0x20) == 'e' && (lang[1] | 0x20) == 's';
}

Language g_active = Language::Spanish;

}  // namespace

std::vector<std::string> locale_candidates() {
  std::vector<std::string> out;
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const auto colon = rest.find(':');
      const std::string_view entry = rest.substr(0, colon);
      if (!entry.empty()) out.emplace_back(entry);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* v = std::getenv(name); v != nullptr && *v != '\0') out.emplace_back(v);
  }
  return out;
}

Language resolve_language(LanguagePreference preference, const std::vector<std::string>& candidates) {
  switch (preference) {
    case LanguagePreference::Spanish:
      return Language::Spanish;
    case LanguagePreference::English:
      return Language::English;
    case LanguagePreference::System:
      break;
  }
  if (candidates.empty()) return Language::English;
  return is_spanish(candidates.front()) ? Language::Spanish : Language::English;
}

Language resolve_language(LanguagePreference preference) { return resolve_language(preference, locale_candidates()); }

bool apply_language(LanguagePreference preference) {
  const Language lang = resolve_language(preference);
  // Installing or removing the catalogue tells every window at once that the
  // language changed, and their texts are read again right then: the active
  // language must already be the new one, or labels translated outside the
  // catalogue keep the old language.
  set_english(lang == Language::English);
  g_active = lang;
  // The generated UI is written in Spanish, so Spanish needs no catalogue.
  static TableTranslator* translator = nullptr;
  if (auto* app = QCoreApplication::instance()) {
    if (translator == nullptr) translator = new TableTranslator(app);
    if (lang == Language::English) {
      QCoreApplication::installTranslator(translator);
    } else {
      QCoreApplication::removeTranslator(translator);
    }
  }
  return true;
}

Language active_language() { return g_active; }

}  // namespace melvo::locale
