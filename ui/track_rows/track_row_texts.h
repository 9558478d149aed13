#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantList>

namespace melvo::ui {

// The column texts of one song row, drawn as one picture. Under the software
// renderer every text item of a scrolled row is a scene node whose old and
// new place is merged into the repaint region each frame; one picture per
// row keeps that to a single node, and a row that only moves is not drawn
// again. Each entry of `runs` is one column: `x`, `width`, `padding` (kept
// free on the right), `text` and `title` (drawn in the title font and
// colour). A text is one line, taken as plain text, elided on the right to
// fit its column, and sits at the column's start, or at its end when it
// reads right to left; an empty text draws nothing.
class TrackRowTexts : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList runs READ runs WRITE set_runs NOTIFY runs_changed)
  Q_PROPERTY(qreal font_size READ font_size WRITE set_font_size NOTIFY look_changed)
  Q_PROPERTY(qreal title_font_size READ title_font_size WRITE set_title_font_size NOTIFY look_changed)
  Q_PROPERTY(QColor color READ color WRITE set_color NOTIFY look_changed)
  Q_PROPERTY(QColor title_color READ title_color WRITE set_title_color NOTIFY look_changed)

 public:
  explicit TrackRowTexts(QQuickItem* parent = nullptr);

  QVariantList runs() const { return runs_; }
  void set_runs(const QVariantList& value);
  qreal font_size() const { return font_size_; }
  void set_font_size(qreal value);
  qreal title_font_size() const { return title_font_size_; }
  void set_title_font_size(qreal value);
  QColor color() const { return color_; }
  void set_color(const QColor& value);
  QColor title_color() const { return title_color_; }
  void set_title_color(const QColor& value);

  void paint(QPainter* painter) override;

 signals:
  void runs_changed();
  void look_changed();

 private:
  void set_look(qreal& field, qreal value);

  QVariantList runs_;
  qreal font_size_ = 13;
  qreal title_font_size_ = 15;
  QColor color_ = Qt::black;
  QColor title_color_ = Qt::black;
};

}  // namespace melvo::ui
