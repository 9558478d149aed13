#pragma once

#include <string>
#include <vector>

#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QQuickWindow>

#include "app/main_window/main_window.h"
#include "support/window_probe.h"

namespace melvo::test {

// Records every text the window's notice line shows, in order, so that a
// test reads a notice that a later one (a song's end) has since replaced.
class NoticeLog : public QObject {
  Q_OBJECT

 public:
  explicit NoticeLog(app::MainWindow& window) : window_(window) {
    QQuickWindow* w = window.window();
    const QMetaProperty p = w->metaObject()->property(w->metaObject()->indexOfProperty("notice_text"));
    QObject::connect(w, p.notifySignal(), this, metaObject()->method(metaObject()->indexOfSlot("changed()")));
  }
  std::vector<std::string> texts;

  bool said(const std::string& text) const {
    for (const std::string& t : texts) {
      if (t == text) return true;
    }
    return false;
  }

 private slots:
  void changed() {
    const std::string text = qml(window_).get("notice_text").toString().toStdString();
    if (!text.empty()) texts.push_back(text);
  }

 private:
  app::MainWindow& window_;
};

}  // namespace melvo::test
