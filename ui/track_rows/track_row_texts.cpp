#include "track_row_texts.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace melvo::ui {
namespace {

// What a cell with nothing to say reads.
QString no_value_text() { return QStringLiteral("\u2014"); }

}  // namespace

QFont song_cell_font(qreal size) {
  QFont font = QGuiApplication::font();
  if (size > 0) font.setPixelSize(qMax(1, qRound(size)));
  return font;
}

QString song_value_text(int column_id, const QString& value, qint64 position) {
  if (column_id == catalog::ColumnKind::Number) return QString::number(position + 1);
  // A song without a year says so rather than leaving a gap in the table.
  if (column_id == catalog::ColumnKind::Year && value.isEmpty()) return no_value_text();
  return value;
}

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
  switch (column_id) {
    case catalog::ColumnKind::Number:
      return song_value_text(column_id, {}, position_);
    case catalog::ColumnKind::Quality:
      return format_ == QLatin1String("FLAC") ? lossless_text_ : no_value_text();
#define MELVO_TEXT_CASE(id, name) \
  case id:                        \
    return song_value_text(id, name##_, position_);
      MELVO_SONG_TEXT_CELLS(MELVO_TEXT_CASE)
#undef MELVO_TEXT_CASE
    default:
      return genre_;
  }
}

QString TrackRowTexts::run_text(const Run& run) const {
  if (!run.shown || run.column_id == catalog::ColumnKind::Cover) return {};
  return text_of(run.column_id);
}

QFont TrackRowTexts::font_for(bool title) const { return song_cell_font(title ? title_font_size_ : font_size_); }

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

namespace {

// The value columns measured from the page's rows, by the role that holds
// their value.
struct ValueColumn {
  int column_id;
  const char* role;
  // The least text form the column keeps room for, empty for none.
  const char* least_form;
};
constexpr ValueColumn kValueColumns[] = {
    {catalog::ColumnKind::Number, "position", ""},
    {catalog::ColumnKind::Duration, "duration", ""},
    {catalog::ColumnKind::Bitrate, "bitrate", "0000 kbps"},
    {catalog::ColumnKind::Size, "size", "0000.0 MB"},
    {catalog::ColumnKind::Year, "year", ""},
};
constexpr int kColumnCount = catalog::ColumnKind::Genre + 1;

}  // namespace

ColumnValueWidths::ColumnValueWidths(QObject* parent) : QObject(parent), font_(song_cell_font(font_size_)) {
  // The application tells itself of a new font.
  if (qGuiApp != nullptr) qGuiApp->installEventFilter(this);
  measure();
}

bool ColumnValueWidths::eventFilter(QObject* watched, QEvent* event) {
  if (watched == qGuiApp && event->type() == QEvent::ApplicationFontChange) {
    advances_.clear();
    measure();
  }
  return QObject::eventFilter(watched, event);
}

void ColumnValueWidths::set_model(QAbstractListModel* value) {
  if (model_ == value) return;
  for (const QMetaObject::Connection& link : model_links_) disconnect(link);
  model_links_.clear();
  model_ = value;
  if (model_ != nullptr) {
    const auto again = [this] { measure(); };
    model_links_ = {
        connect(model_, &QAbstractItemModel::modelReset, this, again),
        connect(model_, &QAbstractItemModel::rowsInserted, this, again),
        connect(model_, &QAbstractItemModel::rowsRemoved, this, again),
        connect(model_, &QAbstractItemModel::layoutChanged, this, again),
        // A cover arriving or a favourite toggled changes no value.
        connect(model_, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                  const QHash<int, QByteArray> names = model_->roleNames();
                  const bool values = roles.isEmpty() || std::any_of(roles.begin(), roles.end(), [&](int role) {
                                        const QByteArray name = names.value(role);
                                        return std::any_of(std::begin(kValueColumns), std::end(kValueColumns),
                                                           [&](const ValueColumn& c) { return name == c.role; });
                                      });
                  if (values) measure();
                }),
    };
  }
  emit model_changed();
  measure();
}

void ColumnValueWidths::set_font_size(qreal value) {
  if (qFuzzyCompare(font_size_, value)) return;
  font_size_ = value;
  advances_.clear();
  emit font_size_changed();
  measure();
}

void ColumnValueWidths::set_lossless_text(const QString& value) {
  if (lossless_text_ == value) return;
  lossless_text_ = value;
  emit lossless_text_changed();
  measure();
}

void ColumnValueWidths::set_row_count(double value) {
  if (row_count_ == value) return;
  row_count_ = value;
  emit row_count_changed();
  measure();
}

qreal ColumnValueWidths::advance(const QString& text) {
  const auto known = advances_.constFind(text);
  if (known != advances_.constEnd()) return *known;
  // Pages come and go while the list scrolls; a bound keeps the texts of
  // one library's values without growing for ever.
  if (advances_.size() > 4096) advances_.clear();
  const qreal width = QFontMetricsF(font_).horizontalAdvance(text);
  advances_.insert(text, width);
  return width;
}

qreal ColumnValueWidths::shape_advance(const QString& text) {
  QChar widest = QLatin1Char('0');
  for (char d = '0'; d <= '9'; ++d) {
    if (advance(QString(QLatin1Char(d))) > advance(QString(widest))) widest = QLatin1Char(d);
  }
  QString form = text;
  for (QChar& c : form) {
    if (c.isDigit()) c = widest;
  }
  return advance(form);
}

void ColumnValueWidths::measure() {
  font_ = song_cell_font(font_size_);
  std::vector<qreal> widest(kColumnCount, 0);
  const QHash<int, QByteArray> names = model_ ? model_->roleNames() : QHash<int, QByteArray>();
  for (const ValueColumn& column : kValueColumns) {
    qreal& w = widest[static_cast<std::size_t>(column.column_id)];
    if (*column.least_form != '\0') w = shape_advance(QString::fromLatin1(column.least_form));
    const int role = names.key(column.role, -1);
    if (role < 0) continue;
    const bool number = column.column_id == catalog::ColumnKind::Number;
    for (int row = 0; row < model_->rowCount(); ++row) {
      const QVariant value = model_->data(model_->index(row, 0), role);
      // A row of no song (a folder heading) holds no position.
      if (number && value.toLongLong() < 0) continue;
      w = std::max(
          w, advance(song_value_text(column.column_id, number ? QString() : value.toString(), value.toLongLong())));
    }
  }
  // The list's last position, whichever page is loaded.
  if (row_count_ >= 1) {
    widest[catalog::ColumnKind::Number] =
        std::max(widest[catalog::ColumnKind::Number], shape_advance(QString::number(static_cast<qint64>(row_count_))));
  }
  widest[catalog::ColumnKind::Quality] = std::max(advance(lossless_text_), advance(no_value_text()));
  QVariantList next;
  for (const qreal w : widest) next.append(std::ceil(w));
  if (next == widths_) return;
  widths_ = std::move(next);
  emit widths_changed();
}

}  // namespace melvo::ui
