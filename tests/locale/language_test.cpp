#include <gtest/gtest.h>

#include "locale/language.h"
#include "support/test_dirs.h"

namespace melvo::locale {
namespace {

using test::set_env;
using test::unset_env;

void clear_locale_env() {
  for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unset_env(v);
}

struct SystemCase {
  const char* language;
  const char* lc_all;
  const char* lc_messages;
  const char* lang;
  Language expected;
};

class SystemLanguage : public testing::TestWithParam<SystemCase> {};

TEST_P(SystemLanguage, ResolvesFromTheFirstNonEmptyCandidate) {
  clear_locale_env();
  const auto& c = GetParam();
  if (c.language) set_env("LANGUAGE", c.language);
  if (c.lc_all) set_env("LC_ALL", c.lc_all);
  if (c.lc_messages) set_env("LC_MESSAGES", c.lc_messages);
  if (c.lang) set_env("LANG", c.lang);
  EXPECT_EQ(resolve_language(LanguagePreference::System), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SystemLanguage,
                         testing::Values(SystemCase{nullptr, nullptr, nullptr, "es_ES.UTF-8", Language::Spanish},
                                         SystemCase{nullptr, nullptr, nullptr, "es_MX", Language::Spanish},
                                         SystemCase{nullptr, nullptr, nullptr, "ES_es", Language::Spanish},
                                         SystemCase{nullptr, nullptr, nullptr, "es@euro", Language::Spanish},
                                         SystemCase{nullptr, nullptr, nullptr, "en_US.UTF-8", Language::English},
                                         SystemCase{nullptr, nullptr, nullptr, "pt_BR.UTF-8", Language::English},
                                         SystemCase{nullptr, nullptr, nullptr, "C", Language::English},
                                         SystemCase{nullptr, nullptr, nullptr, "POSIX", Language::English},
                                         SystemCase{nullptr, nullptr, nullptr, "est_EE", Language::English},
                                         SystemCase{nullptr, nullptr, nullptr, nullptr, Language::English},
                                         // LANGUAGE is consulted first, entry by entry, empty entries skipped.
                                         SystemCase{"es:en", nullptr, nullptr, "en_US.UTF-8", Language::Spanish},
                                         SystemCase{":es", nullptr, nullptr, "en_US.UTF-8", Language::Spanish},
                                         SystemCase{"", nullptr, nullptr, "es_AR", Language::Spanish},
                                         SystemCase{nullptr, "en_GB", "es_ES", "es_ES", Language::English},
                                         SystemCase{nullptr, "", "es_ES", "en_US", Language::Spanish}));

TEST(Language, ExplicitPreferencesIgnoreTheEnvironment) {
  clear_locale_env();
  set_env("LANG", "es_ES.UTF-8");
  EXPECT_EQ(resolve_language(LanguagePreference::English), Language::English);
  set_env("LANG", "en_US.UTF-8");
  EXPECT_EQ(resolve_language(LanguagePreference::Spanish), Language::Spanish);
}

}  // namespace
}  // namespace melvo::locale
