#pragma once
// The program keeps its texts as UTF-8 std::string; the window takes
// QString. One conversion for every place that hands texts over.
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace melvo::app {

inline QString qtext(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

inline QStringList qtexts(const std::vector<std::string>& texts) {
  QStringList out;
  out.reserve(qsizetype(texts.size()));
  for (const auto& t : texts) out.append(qtext(t));
  return out;
}

}  // namespace melvo::app
