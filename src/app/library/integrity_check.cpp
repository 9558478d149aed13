#include "app/library/integrity_check.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "library/integrity.h"
#include "library/short_jobs.h"

namespace melvo::app {

std::string_view integrity_notice(const Result<std::string>& outcome) {
  if (!outcome) return "No se pudo comprobar la base de datos";
  if (*outcome == "ok") return "La base de datos pasó la comprobación";
  return "La comprobación encontró un problema en la base de datos";
}

void check_library_integrity(const IntegrityCheckRequest& request, CheckNotice show) {
  const std::string notice(integrity_notice(library::quick_check(request.library_path)));
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  QMetaObject::invokeMethod(
      app,
      [window = request.window, show = std::move(show), notice] {
        if (window.isNull() || !show) return;
        show(notice);
      },
      Qt::QueuedConnection);
}

void start_library_check(const library::LibraryConnection* connection, QPointer<QObject> window, CheckNotice show,
                         QThreadPool* pool) {
  if (connection == nullptr) {
    if (show) show("La biblioteca no está disponible");
    return;
  }
  if (show) show("Comprobando la biblioteca…");
  IntegrityCheckRequest request{connection->path, std::move(window)};
  (pool != nullptr ? *pool : library::short_jobs()).start([request = std::move(request), show = std::move(show)] {
    check_library_integrity(request, show);
  });
}

}  // namespace melvo::app
