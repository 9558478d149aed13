#include "locale/format.h"

#include <algorithm>

#include "locale/translation_table.h"

namespace melvo::locale {

std::string fill_placeholders(std::string_view tmpl, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(tmpl.size());
  auto next = args.begin();
  std::size_t from = 0;
  for (std::size_t at = tmpl.find("{}"); at != std::string_view::npos; at = tmpl.find("{}", from)) {
    out.append(tmpl, from, at - from);
    if (next != args.end()) out += (next++)->text();
    from = at + 2;
  }
  out.append(tmpl, from);
  return out;
}

std::string tr_format(std::string_view tmpl, std::initializer_list<FormatArg> args) {
  return fill_placeholders(tr(tmpl), args);
}

QString tr_format_q(std::string_view tmpl, std::initializer_list<FormatArg> args) {
  return QString::fromStdString(tr_format(tmpl, args));
}

std::string tr_count(std::int64_t count, std::string_view singular, std::string_view plural,
                     std::initializer_list<FormatArg> rest) {
  const std::string_view form = count == 1 ? tr_singular(singular) : tr(plural);
  const std::size_t at = form.find("{}");
  if (at == std::string_view::npos) return std::to_string(count) + fill_placeholders(form, rest);
  return std::string(form.substr(0, at)) + std::to_string(count) + fill_placeholders(form.substr(at + 2), rest);
}

QString tr_count_q(std::int64_t count, std::string_view singular, std::string_view plural,
                   std::initializer_list<FormatArg> rest) {
  return QString::fromStdString(tr_count(count, singular, plural, rest));
}

QString tr_q(std::string_view text) {
  const std::string_view t = tr(text);
  return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

std::string duration_text(std::optional<std::int64_t> seconds) {
  if (!seconds) return {};
  const std::int64_t s = std::max<std::int64_t>(*seconds, 0);
  const std::int64_t rest = s % 60;
  return std::to_string(s / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

}  // namespace melvo::locale
