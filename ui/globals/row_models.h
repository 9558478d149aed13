#pragma once

#include <QtQml/qqml.h>
#include <QAbstractListModel>

// The catalog's row models (the song list's rows and the page's rows) are
// list models of the application, which this module does not see; QML types
// the properties that carry them as list models under this name, so a value
// that is no model is refused where it is given, not where a view reads it.

namespace melvo::ui {

struct RowModelForeign {
  Q_GADGET
  QML_FOREIGN(QAbstractListModel)
  QML_NAMED_ELEMENT(RowModel)
  QML_UNCREATABLE("row models are made by the catalog")
};

}  // namespace melvo::ui
