#include <gtest/gtest.h>

#include "app/settings/handlers.h"
#include "locale/language.h"
#include "locale/translation_table.h"
#include "recording_window.h"
#include "settings_fixtures.h"

namespace melvo::settings_tools {
namespace {

using namespace settings::testing_support;
using Titles = std::vector<std::string>;

Titles titles_for(std::string_view query) {
  Titles out;
  for (const auto& hit : search_hits(query)) out.push_back(hit.title);
  return out;
}

const Titles kAll = {"General",        "Biblioteca", "Reproducción", "Apariencia", "Temas",
                     "Notificaciones", "Atajos",     "Avanzado",     "Acerca de"};

TEST(SettingsSearch, FoldsCaseAndSpanishAccentsOnly) {
  EXPECT_EQ(fold_search_text("REPRODUCCIÓN Ñandú Über"), "reproduccion ñandu uber");
}

TEST(SettingsSearch, RanksExactTitlesThenWholeWords) {
  locale::set_english(false);
  EXPECT_EQ(titles_for(""), kAll);
  EXPECT_EQ(titles_for(" \t "), kAll);
  EXPECT_EQ(titles_for("tema"), (Titles{"Temas", "General", "Avanzado"}));
  EXPECT_EQ(titles_for("Reproducción"), (Titles{"Reproducción", "Atajos"}));
  EXPECT_EQ(titles_for("REPRODUCCIÓN"), (Titles{"Reproducción", "Atajos"}));
  EXPECT_EQ(titles_for("sonido"), (Titles{"General", "Apariencia"}));
  EXPECT_EQ(titles_for("repro tecla"), (Titles{"Atajos"}));
  const auto hits = search_hits("repro");
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].count, 0);
  EXPECT_EQ(titles_for("nada parecido"), Titles{});
}

// The Spanish words find their sections whatever the language; on the
// English interface the English words find them too.
TEST(SettingsSearch, SpanishWordsFindInEveryLanguageAndEnglishOnTheEnglishInterface) {
  struct Case {
    bool english;
    const char* query;
    Titles found;
  };
  const Case cases[] = {
      {true, "license", {"Acerca de"}},
      {true, "licencia", {"Acerca de"}},
      {true, "language", {"General"}},
      {true, "idioma", {"General"}},
      {true, "themes", {"Temas"}},
      {true, "temas", {"Temas"}},
      {true, "credits", {"Acerca de"}},
      {true, "créditos", {"Acerca de"}},
      {true, "carpetas", {"Biblioteca"}},
      {true, "folders", {"Biblioteca"}},
      {false, "idioma", {"General"}},
      {false, "licencia", {"Acerca de"}},
      {false, "license", {}},
      {false, "language", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.english ? "English: " : "Spanish: ") + c.query);
    locale::set_english(c.english);
    EXPECT_EQ(titles_for(c.query), c.found);
  }
  locale::set_english(true);
  // A whole title in either language ranks first.
  EXPECT_EQ(titles_for("startup sound").front(), "General");
  EXPECT_EQ(titles_for("playback").front(), "Reproducción");
  EXPECT_EQ(titles_for("reproduccion").front(), "Reproducción");
  locale::set_english(false);
}

TEST(SettingsSearch, WritesResultsAndResetsTheSelection) {
  Harness h;
  h.w().numbers[WindowNumber::settings_search_selection] = 3;
  search_settings(h.ctx, "tema");
  EXPECT_EQ(h.w().lists[WindowList::settings_search_results], (Titles{"Temas", "General", "Avanzado"}));
  EXPECT_EQ(h.w().number(WindowNumber::settings_search_selection), 0);
}

TEST(UiLanguage, ChoosingSavesAppliesAndRebuildsTheLists) {
  Harness h;
  locale::apply_language(locale::LanguagePreference::Spanish);
  h.prefs().language = settings::LanguageChoice::es;
  h.w().lists[WindowList::font_choices] = {"Fuente del sistema", "DejaVu Sans"};
  h.w().texts[settings::WindowText::settings_search_text] = "themes";

  choose_language(h.ctx, 1);  // unchanged
  EXPECT_EQ(h.w().notice(), "");
  choose_language(h.ctx, 3);  // no such position
  EXPECT_EQ(h.w().notice(), "");

  choose_language(h.ctx, 2);
  EXPECT_EQ(h.prefs().language, settings::LanguageChoice::en);
  EXPECT_EQ(settings::parse_preferences(test::read_file(prefs_path())).language, settings::LanguageChoice::en);
  EXPECT_TRUE(locale::english());
  EXPECT_EQ(h.w().number(WindowNumber::language_index), 2);
  EXPECT_EQ(h.w().lists[WindowList::language_choices], (Titles{"System", "Español", "English"}));
  EXPECT_EQ(h.w().lists[WindowList::font_choices][0], "System font");
  EXPECT_EQ(h.w().lists[WindowList::settings_search_results], (Titles{"Temas"}));
  EXPECT_EQ(h.w().notice(), "Language saved");
  EXPECT_TRUE(h.w().notice_confirmed());
}

TEST(UiLanguage, AFailedSaveRestoresThePreviousLanguage) {
  Harness h;
  locale::apply_language(locale::LanguagePreference::Spanish);
  h.prefs().language = settings::LanguageChoice::es;
  {
    WritesFail guard;
    choose_language(h.ctx, 2);
  }
  EXPECT_FALSE(locale::english());
  EXPECT_EQ(h.prefs().language, settings::LanguageChoice::es);
  EXPECT_EQ(h.w().notice(), "No se pudo guardar el idioma");
  EXPECT_EQ(settings::language_options(), (Titles{"Sistema", "Español", "English"}));
}

}  // namespace
}  // namespace melvo::settings_tools
