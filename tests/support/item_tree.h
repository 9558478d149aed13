#pragma once

#include <QQuickItem>
#include <QString>

namespace melvo::test {

// The first item named `name` in the tree under `root`, `root` itself
// included. Items a view makes on the way (optional parts, rows, made
// popups' contents) have no object parent, so they are found through the
// item tree rather than with findChild.
inline QQuickItem* find_item(QQuickItem* root, const QString& name) {
  if (root == nullptr || root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems()) {
    if (QQuickItem* found = find_item(child, name)) return found;
  }
  return nullptr;
}

}  // namespace melvo::test
