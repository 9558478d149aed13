#pragma once

#include <QTranslator>

namespace melvo::locale {

// Serves QML's qsTr() and Qt's own tr() from the built-in table, so the UI
// and the C++ lookup can never disagree on a text.
class TableTranslator : public QTranslator {
  Q_OBJECT
 public:
  using QTranslator::QTranslator;

  QString translate(const char* context, const char* source_text, const char* disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override { return false; }
};

}  // namespace melvo::locale
