#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVariantList>

#include <vector>

#include "vocab/page_columns.h"

namespace melvo::ui {

// The font a song row draws its cells in at `size` px (the application's
// font; a size of 0 or less keeps its own).
QFont song_cell_font(qreal size);
// What a value cell says for the song's row value: the number column its
// list position plus one, the year column a dash for a song without one,
// every other column the value as it stands.
QString song_value_text(int column_id, const QString& value, qint64 position);

// The column texts of one song row, drawn as one picture. Under the
// software renderer every text item of a scrolled row is a scene node whose
// old and new place is merged into the repaint region each frame; one
// picture per row keeps that to a single node, and a row that only moves is
// not drawn again. Each entry of `runs` is one column: `column_id`, `shown`, `x`,
// `width`, `padding` (kept free on the right) and `title` (drawn in the
// title font and colour). What a column says comes from the song's values
// (text_of): each is a property of its own, so a reused row taking a new
// song's values one by one costs a repaint request per value, not a new
// layout. A text is one line, taken as plain text, elided on the right to
// fit its column, and sits at the column's start, or at its end when it
// reads right to left; an empty text, a hidden column and the cover column
// draw nothing.
class TrackRowTexts : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList runs READ runs WRITE set_runs NOTIFY runs_changed)
  // The song's values; `position` is its list position (shown plus one).
  Q_PROPERTY(int position MEMBER position_ WRITE set_position NOTIFY texts_changed)
  // One text property per song cell, named after the row value it shows.
#define MELVO_TEXT_PROPERTY(id, name) Q_PROPERTY(QString name MEMBER name##_ WRITE set_##name NOTIFY texts_changed)
  MELVO_SONG_TEXT_CELLS(MELVO_TEXT_PROPERTY)
#undef MELVO_TEXT_PROPERTY
  // The quality column's word for a lossless format, in the UI language.
  Q_PROPERTY(QString lossless_text MEMBER lossless_text_ WRITE set_lossless_text NOTIFY texts_changed)
  // The shown texts in column order, joined by ", ", for screen readers.
  // Notified only when the joined text changes: a row taking a song's
  // values one by one would otherwise have its accessible name set again
  // for each value.
  Q_PROPERTY(QString spoken_text READ spoken_text NOTIFY spoken_text_changed)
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

  void set_position(int value);
#define MELVO_TEXT_SETTER(id, name) \
  void set_##name(const QString& value) { set_text(name##_, value); }
  MELVO_SONG_TEXT_CELLS(MELVO_TEXT_SETTER)
#undef MELVO_TEXT_SETTER
  void set_lossless_text(const QString& value) { set_text(lossless_text_, value); }

  // What the column of id `column_id` says for the song (the cover column
  // and unknown ids read as the genre's text, as the table places them).
  Q_INVOKABLE QString text_of(int column_id) const;
  QString spoken_text() const { return spoken_text_; }
  // The whole text of the column at `x` while its cell shows it cut,
  // else empty.
  Q_INVOKABLE QString cut_text_at(qreal x) const;

  void paint(QPainter* painter) override;

 signals:
  void runs_changed();
  void look_changed();
  void texts_changed();
  void spoken_text_changed();

 private:
  // One entry of `runs`, read once for painting and the spoken text.
  struct Run {
    int column_id = -1;
    bool shown = false;
    qreal x = 0;
    // The column's width less its padding.
    qreal room = 0;
    bool title = false;
  };

  void set_look(qreal& field, qreal value);
  void set_text(QString& field, const QString& value);
  // After any change of a text or of the columns.
  void texts_updated();
  // The text that `run` draws: none for a hidden column or the cover's.
  QString run_text(const Run& run) const;
  // That text as one line, as it is drawn.
  QString line_text(const Run& run) const;
  QFont font_for(bool title) const;

  QVariantList runs_;
  std::vector<Run> parsed_runs_;
  QString spoken_text_;
  int position_ = 0;
#define MELVO_TEXT_MEMBER(id, name) QString name##_;
  MELVO_SONG_TEXT_CELLS(MELVO_TEXT_MEMBER)
#undef MELVO_TEXT_MEMBER
  QString lossless_text_;
  qreal font_size_ = 13;
  qreal title_font_size_ = 15;
  QColor color_ = Qt::black;
  QColor title_color_ = Qt::black;
};

// The whole width (px, unpadded) each value column of the song table needs
// for the rows of a page, as the rows draw them: by column number, 0 for a
// column that writes no value of the program's. A value column is as wide
// as the widest value it holds: the number column its list's last position
// (`row_count`), the length, bitrate, size and year columns the widest text
// among the page's rows, the bitrate and size columns at least four digits
// of their unit (so an ordinary library keeps one width from page to
// page), and the quality column its word for a lossless format. Followed
// as the page changes, the font or its size changes.
class ColumnValueWidths : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The page's rows, with the roles of the page's columns (`duration`,
  // `bitrate`, `size`, `year`, `position`).
  Q_PROPERTY(QAbstractListModel* model READ model WRITE set_model NOTIFY model_changed)
  Q_PROPERTY(qreal font_size MEMBER font_size_ WRITE set_font_size NOTIFY font_size_changed)
  Q_PROPERTY(QString lossless_text MEMBER lossless_text_ WRITE set_lossless_text NOTIFY lossless_text_changed)
  Q_PROPERTY(double row_count MEMBER row_count_ WRITE set_row_count NOTIFY row_count_changed)
  Q_PROPERTY(QVariantList widths READ widths NOTIFY widths_changed)

 public:
  explicit ColumnValueWidths(QObject* parent = nullptr);

  QAbstractListModel* model() const { return model_; }
  void set_model(QAbstractListModel* value);
  void set_font_size(qreal value);
  void set_lossless_text(const QString& value);
  void set_row_count(double value);
  QVariantList widths() const { return widths_; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void model_changed();
  void font_size_changed();
  void lossless_text_changed();
  void row_count_changed();
  void widths_changed();

 private:
  void measure();
  qreal advance(const QString& text);
  // The text's width with every digit written as the font's widest one:
  // at least the width of any text of its form.
  qreal shape_advance(const QString& text);

  QPointer<QAbstractListModel> model_;
  std::vector<QMetaObject::Connection> model_links_;
  qreal font_size_ = 13;
  QString lossless_text_;
  double row_count_ = 0;
  QVariantList widths_;
  QFont font_;
  QHash<QString, qreal> advances_;
};

}  // namespace melvo::ui
