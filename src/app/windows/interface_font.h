#pragma once

#include <QString>

class QQuickWindow;

namespace melvo::app {

// Makes `family` (empty: the system's font) the default family of the
// window's texts: those it holds now, and, through the application's font,
// every text made from now on in any window. Qt Quick has no font a window
// hands down to its texts, and a text keeps the application font it was
// made with, so the texts already made are given the new family one by
// one; a text whose family differs from the window's old default (one set
// on its own) keeps it. Nothing happens while the window already has this
// family, so it may be called on every sync. UI thread only.
void follow_interface_font(QQuickWindow& window, const QString& family);

}  // namespace melvo::app
