#include "locale/format.h"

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

QString tr_q(std::string_view text) {
  const std::string_view t = tr(text);
  return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

}  // namespace melvo::locale
