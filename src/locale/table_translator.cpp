#include "locale/table_translator.h"

#include "locale/translation_table.h"

namespace melvo::locale {

QString TableTranslator::translate(const char*, const char* source_text, const char*, int) const {
  if (source_text == nullptr) return {};
  const auto english = find_english(source_text);
  if (!english) return {};  // a null string tells Qt to keep the source text
  return QString::fromUtf8(english->data(), static_cast<qsizetype>(english->size()));
}

}  // namespace melvo::locale
