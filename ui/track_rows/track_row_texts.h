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
// again. Each entry of `runs` is one column: `column_id`, `shown`, `x`,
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
  Q_PROPERTY(QString title MEMBER title_ WRITE set_title NOTIFY texts_changed)
  Q_PROPERTY(QString artist MEMBER artist_ WRITE set_artist NOTIFY texts_changed)
  Q_PROPERTY(QString album MEMBER album_ WRITE set_album NOTIFY texts_changed)
  Q_PROPERTY(QString duration MEMBER duration_ WRITE set_duration NOTIFY texts_changed)
  Q_PROPERTY(QString bitrate MEMBER bitrate_ WRITE set_bitrate NOTIFY texts_changed)
  Q_PROPERTY(QString format MEMBER format_ WRITE set_format NOTIFY texts_changed)
  Q_PROPERTY(QString size MEMBER size_ WRITE set_size NOTIFY texts_changed)
  Q_PROPERTY(QString year MEMBER year_ WRITE set_year NOTIFY texts_changed)
  Q_PROPERTY(QString genre MEMBER genre_ WRITE set_genre NOTIFY texts_changed)
  // The quality column's word for a lossless format, in the UI language.
  Q_PROPERTY(QString lossless_text MEMBER lossless_text_ WRITE set_lossless_text NOTIFY texts_changed)
  // The shown texts in column order, joined by ", ", for screen readers.
  Q_PROPERTY(QString spoken_text READ spoken_text NOTIFY texts_changed)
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
  void set_title(const QString& value) { set_text(title_, value); }
  void set_artist(const QString& value) { set_text(artist_, value); }
  void set_album(const QString& value) { set_text(album_, value); }
  void set_duration(const QString& value) { set_text(duration_, value); }
  void set_bitrate(const QString& value) { set_text(bitrate_, value); }
  void set_format(const QString& value) { set_text(format_, value); }
  void set_size(const QString& value) { set_text(size_, value); }
  void set_year(const QString& value) { set_text(year_, value); }
  void set_genre(const QString& value) { set_text(genre_, value); }
  void set_lossless_text(const QString& value) { set_text(lossless_text_, value); }

  // What the column of id `column_id` says for the song (the cover column
  // and unknown ids read as the genre's text, as the table places them).
  Q_INVOKABLE QString text_of(int column_id) const;
  QString spoken_text() const;

  void paint(QPainter* painter) override;

 signals:
  void runs_changed();
  void look_changed();
  void texts_changed();

 private:
  void set_look(qreal& field, qreal value);
  void set_text(QString& field, const QString& value);

  QVariantList runs_;
  int position_ = 0;
  QString title_;
  QString artist_;
  QString album_;
  QString duration_;
  QString bitrate_;
  QString format_;
  QString size_;
  QString year_;
  QString genre_;
  QString lossless_text_;
  qreal font_size_ = 13;
  qreal title_font_size_ = 15;
  QColor color_ = Qt::black;
  QColor title_color_ = Qt::black;
};

}  // namespace melvo::ui
