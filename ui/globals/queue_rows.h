#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>

// The queue view's page: one record per song. A row reads its record as a
// typed value, which the compiled QML reads without the interpreter; the
// fields of an untyped record ran interpreted in every row of every opening.

namespace melvo::ui {

// One song of the page.
struct QueueRowRecord {
  Q_GADGET
  QML_VALUE_TYPE(queueRowRecord)
  Q_PROPERTY(QString title MEMBER title FINAL)
  Q_PROPERTY(QString artist MEMBER artist FINAL)
  Q_PROPERTY(QString duration MEMBER duration FINAL)
  Q_PROPERTY(QString path MEMBER path FINAL)
  Q_PROPERTY(int position MEMBER position FINAL)
  Q_PROPERTY(bool available MEMBER available FINAL)

 public:
  QString title;
  QString artist;
  QString duration;  // "m:ss", empty without a duration
  QString path;
  int position = 0;  // the song's place in the whole queue, from 0
  bool available = false;

  bool operator==(const QueueRowRecord&) const = default;
};

class QueueRows : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the queue's rows belong to QueueState")
  Q_PROPERTY(int count READ count NOTIFY count_changed FINAL)
  // Counts the pages taken that changed a record, so that a row's binding
  // reads its record again.
  Q_PROPERTY(int revision READ revision NOTIFY revision_changed FINAL)

 public:
  explicit QueueRows(QObject* parent = nullptr) : QObject(parent) {}

  int count() const { return int(records_.size()); }
  int revision() const { return revision_; }
  const QList<QueueRowRecord>& records() const { return records_; }
  // The record of a row, empty for a row the page does not hold.
  // `revision` only makes the calling binding run again at each change.
  Q_INVOKABLE melvo::ui::QueueRowRecord record_at(int row, int revision) const;
  // The path of a row, "" for a row the page does not hold.
  Q_INVOKABLE QString path_at(int row) const;
  // The first row showing `path`, or -1.
  int row_of(const QString& path) const;

  // Takes the page now shown; a page equal to the one shown changes nothing.
  void replace(QList<QueueRowRecord> next);

 signals:
  void count_changed();
  void revision_changed();

 private:
  QList<QueueRowRecord> records_;
  int revision_ = 0;
};

}  // namespace melvo::ui
