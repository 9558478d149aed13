#include "track_row_texts.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace melvo::ui {

TrackRowTexts::TrackRowTexts(QQuickItem* parent) : QQuickPaintedItem(parent) {
  // Without it the painter of the software renderer turns text smoothing off.
  setAntialiasing(true);
}

void TrackRowTexts::set_runs(const QVariantList& value) {
  // Row bindings hand over a fresh list on every evaluation; an equal one
  // must not cost a new picture.
  if (runs_ == value) return;
  runs_ = value;
  parsed_runs_.clear();
  parsed_runs_.reserve(std::size_t(runs_.size()));
  for (const QVariant& entry : std::as_const(runs_)) {
    const QVariantMap run = entry.toMap();
    const auto number = [&run](const char* key) { return run.value(QLatin1String(key)).toReal(); };
    parsed_runs_.push_back({run.value(QStringLiteral("column_id"), -1).toInt(),
                            run.value(QStringLiteral("shown")).toBool(), number("x"),
                            number("width") - number("padding"), run.value(QStringLiteral("title")).toBool()});
  }
  emit runs_changed();
  texts_updated();
}

void TrackRowTexts::texts_updated() {
  update();
  QStringList spoken;
  for (const Run& run : parsed_runs_) {
    const QString text = run_text(run);
    if (!text.isEmpty()) spoken.append(text);
  }
  QString joined = spoken.join(QStringLiteral(", "));
  if (joined == spoken_text_) return;
  spoken_text_ = std::move(joined);
  emit spoken_text_changed();
}

void TrackRowTexts::set_look(qreal& field, qreal value) {
  if (qFuzzyCompare(field, value)) return;
  field = value;
  emit look_changed();
  update();
}

void TrackRowTexts::set_font_size(qreal value) { set_look(font_size_, value); }

void TrackRowTexts::set_title_font_size(qreal value) { set_look(title_font_size_, value); }

void TrackRowTexts::set_color(const QColor& value) {
  if (color_ == value) return;
  color_ = value;
  emit look_changed();
  update();
}

void TrackRowTexts::set_title_color(const QColor& value) {
  if (title_color_ == value) return;
  title_color_ = value;
  emit look_changed();
  update();
}

void TrackRowTexts::set_text(QString& field, const QString& value) {
  if (field == value) return;
  field = value;
  emit texts_changed();
  texts_updated();
}

void TrackRowTexts::set_position(int value) {
  if (position_ == value) return;
  position_ = value;
  emit texts_changed();
  texts_updated();
}

QString TrackRowTexts::text_of(int column_id) const {
  static const QString dash = QStringLiteral("\u2014");
  QString text;
  switch (column_id) {
    case catalog::ColumnKind::Number:
      return QString::number(static_cast<qint64>(position_) + 1);
    case catalog::ColumnKind::Quality:
      return format_ == QLatin1String("FLAC") ? lossless_text_ : dash;
#define MELVO_TEXT_CASE(id, name) \
  case id:                        \
    text = name##_;               \
    break;
      MELVO_SONG_TEXT_CELLS(MELVO_TEXT_CASE)
#undef MELVO_TEXT_CASE
    default:
      return genre_;
  }
  // A song without a year says so rather than leaving a gap in the table.
  if (column_id == catalog::ColumnKind::Year && text.isEmpty()) return dash;
  return text;
}

QString TrackRowTexts::run_text(const Run& run) const {
  if (!run.shown || run.column_id == catalog::ColumnKind::Cover) return {};
  return text_of(run.column_id);
}

QFont TrackRowTexts::font_for(bool title) const {
  QFont font = QGuiApplication::font();
  const qreal size = title ? title_font_size_ : font_size_;
  if (size > 0) font.setPixelSize(qMax(1, qRound(size)));
  return font;
}

QString TrackRowTexts::line_text(const Run& run) const {
  // One line per cell: a line break inside a tag reads as a space.
  return run_text(run).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

QString TrackRowTexts::cut_text_at(qreal x) const {
  for (const Run& run : parsed_runs_) {
    if (x < run.x || x >= run.x + std::max<qreal>(run.room, 0)) continue;
    const QString text = line_text(run);
    if (text.isEmpty()) return {};
    const QFontMetricsF metrics(font_for(run.title));
    return metrics.elidedText(text, Qt::ElideRight, run.room) == text ? QString() : text;
  }
  return {};
}

void TrackRowTexts::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::TextAntialiasing, true);
  const QFont body = font_for(false);
  const QFont title = font_for(true);
  const QFontMetricsF body_metrics(body);
  const QFontMetricsF title_metrics(title);
  for (const Run& run : parsed_runs_) {
    const QString text = line_text(run);
    if (text.isEmpty()) continue;
    const qreal x = run.x;
    const qreal room = run.room;
    if (room <= 0) continue;
    const bool is_title = run.title;
    const QFontMetricsF& metrics = is_title ? title_metrics : body_metrics;
    const QString shown = metrics.elidedText(text, Qt::ElideRight, room);
    if (shown.isEmpty()) continue;
    const qreal line = metrics.ascent() + metrics.descent();
    const qreal baseline = qRound((height() - line) / 2) + metrics.ascent();
    painter->setFont(is_title ? title : body);
    painter->setPen(is_title ? title_color_ : color_);
    painter->save();
    // Elision measures a little loosely; no glyph may reach the next column.
    painter->setClipRect(QRectF(x, 0, room, height()));
    // Like a text item left to its natural alignment, a right-to-left text
    // sits at the right end of its column.
    const qreal left = shown.isRightToLeft() ? x + room - metrics.horizontalAdvance(shown) : x;
    painter->drawText(QPointF(left, baseline), shown);
    painter->restore();
  }
}

}  // namespace melvo::ui
