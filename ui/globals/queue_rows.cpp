#include "globals/queue_rows.h"

#include <utility>

namespace melvo::ui {

QueueRowRecord QueueRows::record_at(int row, int) const {
  return row >= 0 && row < count() ? records_[row] : QueueRowRecord{};
}

QString QueueRows::path_at(int row) const { return row >= 0 && row < count() ? records_[row].path : QString(); }

int QueueRows::row_of(const QString& path) const {
  for (qsizetype row = 0; row < records_.size(); ++row)
    if (records_[row].path == path) return int(row);
  return -1;
}

void QueueRows::replace(QList<QueueRowRecord> next) {
  if (next == records_) return;
  const bool resized = next.size() != records_.size();
  records_ = std::move(next);
  ++revision_;
  // The length first: a row the shorter page drops goes before it reads.
  if (resized) emit count_changed();
  emit revision_changed();
}

}  // namespace melvo::ui
