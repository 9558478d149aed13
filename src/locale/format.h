#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace melvo::locale {

// One value for a "{}" place: integers in plain decimal, texts as they are.
class FormatArg {
 public:
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T value) : text_(std::to_string(value)) {}
  FormatArg(std::string_view text) : text_(text) {}
  FormatArg(const char* text) : text_(text) {}
  FormatArg(const std::string& text) : text_(text) {}
  FormatArg(const QString& text) : text_(text.toStdString()) {}

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Fills the "{}" places of a template, left to right. Surplus places
// vanish, surplus values are ignored; no other brace sequence is special.
std::string fill_placeholders(std::string_view tmpl, std::initializer_list<FormatArg> args);

// Translates a Spanish template (whole-template lookup, before filling,
// since a filled text is never in the table), then fills it. Values are
// never translated.
std::string tr_format(std::string_view tmpl, std::initializer_list<FormatArg> args);

// The same, as the QString the UI shows.
QString tr_format_q(std::string_view tmpl, std::initializer_list<FormatArg> args);

// A count with the words that go with it: `singular` for a count of
// exactly 1, `plural` for every other count (0 included). Both forms are
// Spanish keys of the translation tables; the chosen one is translated
// first. Its first "{}" takes the count and later ones take `rest`; a form
// without a place follows the count (" canciones" gives "3 canciones").
std::string tr_count(std::int64_t count, std::string_view singular, std::string_view plural,
                     std::initializer_list<FormatArg> rest = {});
QString tr_count_q(std::int64_t count, std::string_view singular, std::string_view plural,
                   std::initializer_list<FormatArg> rest = {});

// `tr` as a QString.
QString tr_q(std::string_view text);

// A song's length as every song list shows it (the library's lists, the
// queue view and the queue panel): whole minutes, which pass 59 for long
// songs (4503 s give "75:03"), and two-digit seconds; empty when the
// length is unknown. The player's own clock has a form of its own.
std::string duration_text(std::optional<std::int64_t> seconds);

}  // namespace melvo::locale
