#pragma once

// What a user sees wrong in a laid-out window, read from its item tree: a
// control cut by the window's edge or by a box that does not scroll, two
// controls drawn over each other, a word broken across lines, and a
// label of the program's own cut short. Only what is drawn counts: hidden
// items, items scrolled out of sight and fully transparent ones are skipped.

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>

#include "locale/translation_table.h"

namespace melvo::test {

namespace layout_detail {

// One drawn control: a text, a text field or an icon, with the rectangle
// its pixels take in the window.
struct Leaf {
  QQuickItem* item = nullptr;
  QRectF ink;
  bool text = false;
  const QQuickItem* scroller = nullptr;  // the innermost scrolling box around it
};

struct Clipper {
  QQuickItem* item;
  QRectF rect;
  bool scrolls;
  bool clips;
};

inline std::string name_of(const QQuickItem* item) {
  std::string out;
  for (const QQuickItem* i = item; i != nullptr && out.size() < 120; i = i->parentItem()) {
    if (i->objectName().isEmpty()) continue;
    out = i->objectName().toStdString() + (out.empty() ? "" : "/" + out);
  }
  const QString text = item->property("text").toString();
  const std::string kind = item->metaObject()->className();
  return out + " [" + kind.substr(0, kind.find('_')) + (text.isEmpty() ? "" : " \"" + text.toStdString() + "\"") + "]";
}

inline std::string rect_text(const QRectF& r) {
  const auto n = [](qreal v) { return std::to_string(static_cast<int>(std::lround(v))); };
  return "(" + n(r.x()) + "," + n(r.y()) + " " + n(r.width()) + "x" + n(r.height()) + ")";
}

// The rectangle a text's glyphs take inside its item, by its alignment.
inline QRectF text_ink(const QQuickItem* item) {
  const qreal cw = item->property("contentWidth").toReal();
  const qreal ch = item->property("contentHeight").toReal();
  const qreal w = item->width();
  const qreal h = item->height();
  const int h_align = item->property("effectiveHorizontalAlignment").toInt();
  const int v_align = item->property("verticalAlignment").toInt();
  qreal x = 0;
  if (h_align & Qt::AlignRight) x = w - cw;
  if (h_align & Qt::AlignHCenter) x = (w - cw) / 2;
  qreal y = 0;
  if (v_align & Qt::AlignBottom) y = h - ch;
  if (v_align & Qt::AlignVCenter) y = (h - ch) / 2;
  return item->mapRectToScene(QRectF(x, y, cw, ch));
}

inline bool is_text(const QQuickItem* item) {
  return item->inherits("QQuickText") && !item->property("text").toString().isEmpty();
}
// An empty field draws nothing: its placeholder is the text over it.
inline bool is_field(const QQuickItem* item) {
  return item->inherits("QQuickTextInput") && !item->property("text").toString().isEmpty();
}
inline bool is_icon(const QQuickItem* item) {
  const std::string name = item->metaObject()->className();
  return item->inherits("QQuickImage") && name.starts_with("Icon_QMLTYPE") &&
         !item->property("source").toString().isEmpty();
}

inline void gather(QQuickItem* item, std::vector<Clipper>& clips, std::vector<Leaf>& leaves,
                   std::vector<std::string>& faults, const QRectF& window_rect) {
  if (!item->isVisible() || item->opacity() <= 0.01) return;
  const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  // A song row draws its cells itself: they lie whole beside its buttons
  // only while its columns fit the row.
  const std::string kind = item->metaObject()->className();
  if (kind.starts_with("TrackRow_QMLTYPE") && !item->property("fits").toBool()) {
    faults.push_back("song row columns wider than the row: " + name_of(item) + " " + rect_text(box));
  }
  const bool text = is_text(item);
  if (text || is_field(item) || is_icon(item)) {
    QRectF ink = text ? text_ink(item) : box;
    if (ink.width() > 0.5 && ink.height() > 0.5) {
      // Half a pixel of slack: glyph boxes are fractional.
      const QRectF inner = ink.adjusted(0.5, 0.5, -0.5, -0.5);
      QRectF shown = ink;
      bool cut = false;
      bool scrolled = false;
      for (const Clipper& c : clips) {
        if (c.clips) shown = shown.intersected(c.rect);
        if (!c.rect.contains(inner)) (c.scrolls ? scrolled : cut) = true;
        // A box of no size hides what it holds on purpose.
        if (c.rect.isEmpty()) scrolled = true;
      }
      // Wholly cut off by a box that does not scroll: there, but unseen.
      if (shown.isEmpty() && cut && !scrolled) shown = ink;
      shown = shown.intersected(window_rect);
      if (!shown.isEmpty() && !scrolled) {
        if (!window_rect.contains(inner)) {
          faults.push_back("outside the window: " + name_of(item) + " " + rect_text(ink));
        } else if (cut) {
          faults.push_back("cut by its box: " + name_of(item) + " " + rect_text(ink));
        }
        const QQuickItem* scroller = nullptr;
        for (const Clipper& c : clips) {
          if (c.scrolls) scroller = c.item;
        }
        leaves.push_back({item, shown, text, scroller});
      }
    }
  }
  // A scrolling box holds rows that reach past its edges, clipped or not;
  // the box itself lies inside the window.
  const bool scrolls = item->inherits("QQuickFlickable");
  if (scrolls && box.width() > 0 && box.height() > 0 && !window_rect.contains(box.adjusted(1, 1, -1, -1))) {
    faults.push_back("scrolling box outside the window: " + name_of(item) + " " + rect_text(box));
  }
  const bool bounded = item->clip() || scrolls;
  if (bounded) clips.push_back({item, box, scrolls, item->clip()});
  for (QQuickItem* child : item->childItems()) gather(child, clips, leaves, faults, window_rect);
  if (bounded) clips.pop_back();
}

inline bool holds(const QQuickItem* outer, const QQuickItem* inner) {
  for (const QQuickItem* i = inner; i != nullptr; i = i->parentItem()) {
    if (i == outer) return true;
  }
  return false;
}

// The line breaks the text's own layout makes, as offsets into its text.
inline std::vector<int> line_starts(const QQuickItem* item) {
  const QString text = item->property("text").toString();
  QTextLayout layout(text, item->property("font").value<QFont>());
  QTextOption option;
  option.setWrapMode(static_cast<QTextOption::WrapMode>(item->property("wrapMode").toInt()));
  layout.setTextOption(option);
  std::vector<int> starts;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(item->width());
    if (line.textStart() > 0) starts.push_back(line.textStart());
  }
  layout.endLayout();
  return starts;
}

// A text that wraps breaks only where a line may break (after a space or
// a dash), never inside a word.
inline bool breaks_a_word(const QQuickItem* item) {
  if (item->property("wrapMode").toInt() == 0 || item->property("lineCount").toInt() < 2) return false;
  const QString text = item->property("text").toString();
  QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
  for (int start : line_starts(item)) {
    if (text.at(start - 1) == QLatin1Char('\n')) continue;
    finder.setPosition(start);
    if (!finder.isAtBoundary()) return true;
  }
  return false;
}

// One of the program's own texts (a table key, its English, or a text
// made of them), not outside data: outside data is plain text.
inline bool own_label(const QQuickItem* item) {
  if (item->property("textFormat").toInt() != Qt::PlainText) return true;
  const std::string text = item->property("text").toString().toStdString();
  for (const auto& table : {locale::translation_table(), locale::extra_translations()}) {
    for (const locale::TranslationRow& row : table) {
      if (row.spanish == text || row.english == text) return true;
    }
  }
  return false;
}

// A tooltip area near the text (on it, its parent or its grandparent)
// that shows its whole text.
inline bool has_whole_text_tooltip(const QQuickItem* item) {
  const QString text = item->property("text").toString();
  const QQuickItem* scope = item;
  for (int up = 0; up < 3 && scope->parentItem() != nullptr; ++up) scope = scope->parentItem();
  std::vector<const QQuickItem*> todo = {scope};
  while (!todo.empty()) {
    const QQuickItem* i = todo.back();
    todo.pop_back();
    const std::string kind = i->metaObject()->className();
    if (kind.starts_with("TooltipTriggerArea") && i->property("text").toString().contains(text)) return true;
    for (const QQuickItem* child : i->childItems()) todo.push_back(child);
  }
  return false;
}

}  // namespace layout_detail

// Every fault of the window as laid out now, one line each. `whole_labels`:
// the window is at a size at which every label of the program must show
// whole; at other sizes a label may be cut if a tooltip shows it whole.
inline std::vector<std::string> layout_faults(QQuickWindow* window, bool whole_labels) {
  using namespace layout_detail;
  std::vector<Clipper> clips;
  std::vector<Leaf> leaves;
  std::vector<std::string> faults;
  const QRectF window_rect(0, 0, window->width(), window->height());
  gather(window->contentItem(), clips, leaves, faults, window_rect);
  for (const Leaf& leaf : leaves) {
    if (!leaf.text) continue;
    if (breaks_a_word(leaf.item)) faults.push_back("word broken across lines: " + name_of(leaf.item));
    if (leaf.item->property("truncated").toBool() && own_label(leaf.item) &&
        (whole_labels || !has_whole_text_tooltip(leaf.item))) {
      faults.push_back(std::string(whole_labels ? "label cut" : "label cut without a tooltip") + ": " +
                       name_of(leaf.item));
    }
  }
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    for (std::size_t j = i + 1; j < leaves.size(); ++j) {
      const Leaf& a = leaves[i];
      const Leaf& b = leaves[j];
      const QRectF both = a.ink.intersected(b.ink);
      if (both.width() <= 1 || both.height() <= 1) continue;
      if (holds(a.item, b.item) || holds(b.item, a.item)) continue;
      // What scrolls moves out from under what stays (a notice over a page).
      if (a.scroller != b.scroller) continue;
      faults.push_back("overlap: " + name_of(a.item) + " " + rect_text(a.ink) + " and " + name_of(b.item) + " " +
                       rect_text(b.ink));
    }
  }
  return faults;
}

}  // namespace melvo::test
