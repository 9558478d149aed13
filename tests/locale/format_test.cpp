#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "locale/format.h"
#include "locale/translation_table.h"

namespace melvo::locale {
namespace {

struct FillCase {
  const char* tmpl;
  std::vector<std::string> args;
  const char* expected;
};

class FillPlaceholders : public testing::TestWithParam<FillCase> {};

TEST_P(FillPlaceholders, FillsLeftToRight) {
  const auto& c = GetParam();
  std::string out;
  switch (c.args.size()) {
    case 0:
      out = fill_placeholders(c.tmpl, {});
      break;
    case 1:
      out = fill_placeholders(c.tmpl, {c.args[0]});
      break;
    case 2:
      out = fill_placeholders(c.tmpl, {c.args[0], c.args[1]});
      break;
    default:
      out = fill_placeholders(c.tmpl, {c.args[0], c.args[1], c.args[2]});
      break;
  }
  EXPECT_EQ(out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillPlaceholders,
    testing::Values(FillCase{"PlayList importada: {} canción(es), {} omitida(s)",
                             {"12", "3"},
                             "PlayList importada: 12 canción(es), 3 omitida(s)"},
                    // Missing values: the surplus places vanish, the text around them stays.
                    FillCase{"PlayList importada: {} canción(es), {} omitida(s)",
                             {"12"},
                             "PlayList importada: 12 canción(es),  omitida(s)"},
                    // Surplus values are ignored.
                    FillCase{"Indexando {} carpeta(s)…", {"4", "9", "x"}, "Indexando 4 carpeta(s)…"},
                    FillCase{"Sin marcadores", {"1", "2"}, "Sin marcadores"}, FillCase{"", {"1"}, ""},
                    // Only "{}" is special; no escapes, no indexes.
                    FillCase{"{{}", {"7"}, "{7"}, FillCase{"{}}", {"7"}, "7}"}, FillCase{"{0} {x}", {"7"}, "{0} {x}"},
                    FillCase{"{}{}{}", {"a", "b", "c"}, "abc"},
                    // A value that looks like a placeholder is never filled again.
                    FillCase{"{} y {}", {"{}", "b"}, "{} y b"}));

TEST(TrFormat, TranslatesTheTemplateBeforeFillingAndNeverTheValues) {
  set_english(true);
  EXPECT_EQ(tr_format("PlayList importada: {} canción(es), {} omitida(s)", {12, 3}),
            "Playlist imported: 12 songs, 3 skipped");
  // A value that happens to be a Spanish key stays Spanish.
  EXPECT_EQ(tr_format("Biblioteca actualizada: {} cambio(s)", {"Ajustes"}), "Library updated: Ajustes changes");
  // An unknown template is used unchanged.
  EXPECT_EQ(tr_format("Plantilla desconocida {}", {5}), "Plantilla desconocida 5");
  set_english(false);
  EXPECT_EQ(tr_format("PlayList importada: {} canción(es), {} omitida(s)", {12, 3}),
            "PlayList importada: 12 canción(es), 3 omitida(s)");
}

// One song is "1 canción", never "1 canciones" nor "1 songs"; every other
// count, 0 included, takes the plural. Words that are the same for one and
// many in Spanish still get the English singular.
TEST(TrCount, TakesTheSingularForOneAndThePluralOtherwiseInEitherLanguage) {
  struct Case {
    std::int64_t count;
    std::string_view singular, plural;
    std::string spanish, english;
  };
  const std::vector<Case> cases{
      {1, " canción", " canciones", "1 canción", "1 song"},
      {0, " canción", " canciones", "0 canciones", "0 songs"},
      {2, " canción", " canciones", "2 canciones", "2 songs"},
      {-1, " canción", " canciones", "-1 canciones", "-1 songs"},
      {1, " PlayList", " PlayList", "1 PlayList", "1 playlist"},
      {12, " PlayList", " PlayList", "12 PlayList", "12 playlists"},
      {1, "Indexando {} carpeta…", "Indexando {} carpetas…", "Indexando 1 carpeta…", "Indexing 1 folder…"},
      {3, "Indexando {} carpeta…", "Indexando {} carpetas…", "Indexando 3 carpetas…", "Indexing 3 folders…"},
      {1, "Biblioteca actualizada: {} cambio", "Biblioteca actualizada: {} cambios", "Biblioteca actualizada: 1 cambio",
       "Library updated: 1 change"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.plural) + " " + std::to_string(c.count));
    set_english(false);
    EXPECT_EQ(tr_count(c.count, c.singular, c.plural), c.spanish);
    set_english(true);
    EXPECT_EQ(tr_count(c.count, c.singular, c.plural), c.english);
    EXPECT_EQ(tr_count_q(c.count, c.singular, c.plural), QString::fromStdString(c.english));
  }
  // Later places take the further values, untranslated.
  EXPECT_EQ(tr_count(1, "{} canción · {}", "{} canciones · {}", {"Ajustes"}), "1 song · Ajustes");
  set_english(false);
  EXPECT_EQ(tr_count(4, "{} canción · {}", "{} canciones · {}", {"3:00"}), "4 canciones · 3:00");
}

TEST(TrFormat, DisplaysIntegersInPlainDecimal) {
  EXPECT_EQ(tr_format("{} {} {}", {1234567, -5, std::uint64_t{18446744073709551615ull}}),
            "1234567 -5 18446744073709551615");
  EXPECT_EQ(tr_format_q("{} · {}", {QStringLiteral("Ñandú"), std::string("x")}), QStringLiteral("Ñandú · x"));
}

}  // namespace
}  // namespace melvo::locale

namespace melvo::locale {
namespace {

// Every song list writes a song's length this way: minutes pass 59 rather
// than turn into hours, and an unknown length leaves the cell empty.
TEST(DurationText, WholeMinutesAndTwoDigitSeconds) {
  const std::vector<std::pair<std::optional<std::int64_t>, std::string>> cases = {
      {0, "0:00"},     {2, "0:02"},     {59, "0:59"},    {60, "1:00"}, {250, "4:10"},
      {3599, "59:59"}, {3600, "60:00"}, {4503, "75:03"}, {-5, "0:00"}, {std::nullopt, ""}};
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(duration_text(seconds), text) << (seconds ? std::to_string(*seconds) : "none");
  }
}

TEST(ExtraTranslations, ExtendTheMainTableWithoutOverridingIt) {
  const auto main_rows = translation_table();
  for (const auto& row : extra_translations()) {
    const bool shadowed = std::any_of(main_rows.begin(), main_rows.end(),
                                      [&](const TranslationRow& m) { return m.spanish == row.spanish; });
    EXPECT_FALSE(shadowed) << row.spanish;
  }
  set_english(true);
  EXPECT_EQ(tr("No hay un selector de archivos disponible en este escritorio"),
            "No file chooser is available on this desktop");
  set_english(false);
}

}  // namespace
}  // namespace melvo::locale
