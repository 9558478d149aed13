#include "app/windows/interface_font.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QStringList>

namespace melvo::app {
namespace {

// The default family a window's texts were last given, kept on the window.
constexpr char kGivenFamily[] = "melvo_interface_family";

QString system_family() { return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(); }

// Gives `to` to every text, field and control under `object` whose family
// is one of `from`. Popups and their items hang off the tree as plain children,
// delegates as child items only: both are walked, each object once.
void give_family(QObject* object, const QStringList& from, const QString& to, QSet<QObject*>& seen) {
  if (seen.contains(object)) return;
  seen.insert(object);
  const QMetaObject* meta = object->metaObject();
  const int index = meta->indexOfProperty("font");
  if (index >= 0) {
    const QMetaProperty property = meta->property(index);
    QFont font = property.read(object).value<QFont>();
    if (property.metaType() == QMetaType::fromType<QFont>() && property.isWritable() && from.contains(font.family())) {
      font.setFamily(to);
      property.write(object, font);
    }
  }
  if (auto* item = qobject_cast<QQuickItem*>(object)) {
    for (QQuickItem* child : item->childItems()) give_family(child, from, to, seen);
  }
  for (QObject* child : object->children()) give_family(child, from, to, seen);
}

}  // namespace

void follow_interface_font(QQuickWindow& window, const QString& family) {
  const QString to = family.isEmpty() ? system_family() : family;
  const QVariant given = window.property(kGivenFamily);
  if (given.isValid() && given.toString() == to) return;
  // A window not given a family yet holds the system's font, or the
  // application's font in force when it was made.
  QStringList from =
      given.isValid() ? QStringList{given.toString()} : QStringList{system_family(), QGuiApplication::font().family()};
  from.removeAll(to);
  QFont application = QGuiApplication::font();
  if (application.family() != to) {
    application.setFamily(to);
    QGuiApplication::setFont(application);
  }
  if (!from.isEmpty()) {
    QSet<QObject*> seen;
    give_family(&window, from, to, seen);
  }
  window.setProperty(kGivenFamily, to);
}

}  // namespace melvo::app
