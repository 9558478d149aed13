#include "locale/translation_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <thread>

namespace {

using melvo::locale::english;
using melvo::locale::set_english;
using melvo::locale::tr;
using melvo::locale::translation_table;

// The lookup relies on unsigned byte order; spelled out here so the test does
// not depend on how std::string_view happens to compare chars.
bool byte_less(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

std::size_t leading_spaces(std::string_view s) {
  const auto n = s.find_first_not_of(' ');
  return n == std::string_view::npos ? s.size() : n;
}

std::size_t trailing_spaces(std::string_view s) {
  const auto n = s.find_last_not_of(' ');
  return n == std::string_view::npos ? s.size() : s.size() - 1 - n;
}

std::size_t placeholders(std::string_view s) {
  std::size_t count = 0;
  for (auto pos = s.find("{}"); pos != std::string_view::npos; pos = s.find("{}", pos + 2)) ++count;
  return count;
}

std::size_t words(std::string_view s) {
  std::size_t count = 0;
  bool in_word = false;
  for (char c : s) {
    const bool space = c == ' ';
    if (!space && !in_word) ++count;
    in_word = !space;
  }
  return count;
}

bool is_key(std::string_view text) {
  const auto rows = translation_table();
  return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.spanish == text; });
}

// Every test that switches to English must leave the shared main thread in
// Spanish again, whatever the outcome.
class TranslationLookup : public ::testing::Test {
 protected:
  void TearDown() override { set_english(false); }
};

TEST(TranslationTable, HoldsAllRowsInStrictByteOrderOfTheKey) {
  const auto rows = translation_table();
  ASSERT_EQ(rows.size(), 835u);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_TRUE(byte_less(rows[i - 1].spanish, rows[i].spanish))
        << "row " << i << " \"" << rows[i].spanish << "\" must come after \"" << rows[i - 1].spanish << "\"";
  }
}

TEST(TranslationTable, EnglishTextsKeepSpacesPlaceholdersAndWording) {
  for (const auto& row : translation_table()) {
    SCOPED_TRACE(std::string(row.spanish));
    EXPECT_FALSE(row.spanish.empty());
    EXPECT_FALSE(row.english.empty());
    EXPECT_EQ(leading_spaces(row.english), leading_spaces(row.spanish));
    EXPECT_EQ(trailing_spaces(row.english), trailing_spaces(row.spanish));
    EXPECT_EQ(placeholders(row.english), placeholders(row.spanish));
    // The Spanish interface word has no place in the English texts.
    EXPECT_EQ(row.english.find("PlayList"), std::string_view::npos);
  }
}

TEST(TranslationTable, SearchKeywordLinesGrowInEnglishAndStayLowerCase) {
  int keyword_lines = 0;
  for (const auto& row : translation_table()) {
    const auto first = static_cast<unsigned char>(row.spanish.front());
    if (first < 'a' || first > 'z') continue;
    ++keyword_lines;
    SCOPED_TRACE(std::string(row.spanish));
    EXPECT_GT(words(row.english), words(row.spanish));
    EXPECT_TRUE(std::none_of(row.english.begin(), row.english.end(),
                             [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }));
  }
  // The eight settings sections' lines plus the About page's.
  EXPECT_EQ(keyword_lines, 9);
}

TEST_F(TranslationLookup, GivesTheFixedEnglishTexts) {
  struct Case {
    std::string_view spanish;
    std::string_view english;
  };
  const Case cases[] = {
      {" PlayList", " playlists"},
      {"PlayList", "Playlist"},
      {"Ajustes", "Settings"},
      {"Tema guardado", "Theme saved"},
      {"Sistema", "System"},
      {"Supr", "Del"},
      {"Listas", "Playlists"},
      {"Recientes", "Recently played"},
      {"Últimas reproducciones", "Recently played"},
      {"Abajo a la derecha", "Bottom right"},
      {"Abajo derecha", "Bottom right"},
      {"Aquí aparecerán las canciones que reproduzcas desde ahora.", "Songs you play will appear here."},
      {"Las canciones que escuches aparecerán aquí.", "Songs you play will appear here."},
      {"Hace tiempo que no suena", "Haven’t heard in a while"},
      {" segundos antes", " seconds early"},
      {"; {} elemento(s) no compatible(s) ignorado(s)", "; {} unsupported items skipped"},
      {"{} música(s) y {} carpeta(s) añadida(s){}", "{} songs and {} folders added{}"},
      {"»? Los archivos de música se conservarán.", "”? Your music files will be kept."},
      {"¿Eliminar la PlayList «", "Delete the playlist “"},
      {"Mínimo 80 % · Máximo 150 % · Puedes escribir el valor exacto.",
       "Minimum 80% · Maximum 150% · You can type an exact value."},
      {"base datos diagnóstico sistema integridad comprobación",
       "database diagnostics system integrity check backup cache logs"},
  };
  set_english(true);
  for (const auto& c : cases) {
    // A copy, so the lookup has to compare contents rather than addresses.
    const std::string key(c.spanish);
    EXPECT_EQ(tr(key), c.english) << "key \"" << key << "\"";
  }
}

TEST_F(TranslationLookup, EveryKeyFindsItsOwnRowAndReturnsAViewIntoTheTable) {
  set_english(true);
  for (const auto& row : translation_table()) {
    const std::string key(row.spanish);
    const auto result = tr(key);
    EXPECT_EQ(result.data(), row.english.data()) << "key \"" << key << "\"";
    EXPECT_EQ(result.size(), row.english.size()) << "key \"" << key << "\"";
  }
}

TEST_F(TranslationLookup, KeyWithAnAddedTrailingSpaceIsNotFound) {
  set_english(true);
  for (const auto& row : translation_table()) {
    const std::string padded = std::string(row.spanish) + " ";
    if (is_key(padded)) continue;  // e.g. "Abrir" and "Abrir " are both rows
    const auto result = tr(padded);
    EXPECT_EQ(result.data(), padded.data()) << "key \"" << padded << "\"";
    EXPECT_EQ(result.size(), padded.size());
  }
}

TEST_F(TranslationLookup, MissesReturnTheArgumentItself) {
  const std::string misses[] = {
      "ajustes",
      "Ajustes ",
      " Ajustes",
      "",
      "Biblioteca actualizada: 3 cambio(s)",  // templates are looked up before they are filled
      " ",                                    // before the first key
      "\xEF\xBF\xBF",                         // after the last key
      "Zzz",
  };
  set_english(true);
  for (const auto& text : misses) {
    const auto result = tr(text);
    EXPECT_EQ(result.data(), text.data()) << "text \"" << text << "\"";
    EXPECT_EQ(result.size(), text.size());
  }
}

TEST_F(TranslationLookup, SpanishReturnsEveryTextUnchanged) {
  set_english(false);
  ASSERT_FALSE(english());
  for (const auto& row : translation_table()) {
    const std::string key(row.spanish);
    const auto result = tr(key);
    EXPECT_EQ(result.data(), key.data()) << "key \"" << key << "\"";
    EXPECT_EQ(result.size(), key.size());
  }
}

TEST_F(TranslationLookup, FlagBelongsToTheThreadThatSetIt) {
  set_english(true);
  ASSERT_TRUE(english());

  const std::string key = "Ajustes";
  bool worker_english = true;
  std::string_view worker_result;
  std::thread worker([&] {
    worker_english = english();
    worker_result = tr(key);
    set_english(true);  // must not leak back to the main thread
    set_english(false);
  });
  worker.join();

  EXPECT_FALSE(worker_english);
  EXPECT_EQ(worker_result.data(), key.data());
  EXPECT_EQ(worker_result.size(), key.size());

  EXPECT_TRUE(english());
  EXPECT_EQ(tr(key), "Settings");
}

TEST_F(TranslationLookup, FlagOnAWorkerDoesNotTranslateOnTheMainThread) {
  std::thread worker([] { set_english(true); });
  worker.join();

  EXPECT_FALSE(english());
  const std::string key = "Ajustes";
  EXPECT_EQ(tr(key).data(), key.data());
}

}  // namespace
