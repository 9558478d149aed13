#include "library/short_jobs.h"

#include <QThreadPool>

namespace melvo::library {
namespace {

struct BoundedPool : QThreadPool {
  BoundedPool() { setMaxThreadCount(kShortJobThreads); }
};

}  // namespace

QThreadPool& short_jobs() {
  // Destroyed at exit after the jobs in hand have finished, as Qt's own
  // global pool is.
  static BoundedPool pool;
  return pool;
}

}  // namespace melvo::library
