#include "app/run.h"

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include "app/config_dir.h"
#include "app/main_window/main_window.h"
#include "app/window_factory.h"
#include "app/single_instance.h"
#include "label_translator.h"
#include "locale/language.h"
#include "platform/linux/display.h"

namespace melvo::app {
namespace {

constexpr const char* kAppId = "io.github.qorvath.Melvo";
constexpr int kShowRequestIntervalMs = 100;

// SIGTERM (logout, `kill`) and SIGINT end the event loop like a normal quit,
// so shutdown still releases the instance and saves state. The handler only
// writes to a pipe; the UI thread does the rest.
class TerminationSignals {
 public:
  // Catches the signals from the very start: a signal that arrives while the
  // windows are still being built ends the loop as soon as it runs.
  TerminationSignals() {
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    write_fd_ = fds_[1];
    struct sigaction sa {};
    sa.sa_handler = [](int) {
      const char byte = 1;
      [[maybe_unused]] auto n = ::write(write_fd_, &byte, 1);
    };
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
  }

  // Once the application object exists: quit when a signal was caught.
  void watch() {
    if (write_fd_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
  }
  ~TerminationSignals() {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    notifier_.reset();
    if (write_fd_ >= 0) {
      ::close(fds_[0]);
      ::close(fds_[1]);
      write_fd_ = -1;
    }
  }

 private:
  static inline volatile int write_fd_ = -1;
  int fds_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

RunOutcome run(int argc, char** argv) {
  // 1. Single instance, before anything else is read or created.
  auto instance = acquire_single_instance();
  if (std::holds_alternative<SecondInstance>(instance)) return RunExit{};
  if (auto* error = std::get_if<Status>(&instance)) return RunStartupFailed{*error};
  std::unique_ptr<InstanceGuard> guard = std::move(std::get<std::unique_ptr<InstanceGuard>>(instance));

  TerminationSignals termination;

  // 2. Configuration.
  settings::migrate_legacy_config_dir();

  // 3. Toolkit platform: software rendering everywhere, chosen before any
  // window exists. Qt aborts when no platform can start, so check first.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  if (!platform::graphical_session_reachable()) return RunStartupFailed{Status::failure("no graphical session")};
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("melvo"));
  QApplication::setApplicationDisplayName(QStringLiteral("Melvo"));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
  // Closing the main window decides by itself whether the program ends.
  QApplication::setQuitOnLastWindowClosed(false);
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  termination.watch();

  // 4. Main window.
  auto created = MainWindow::create();
  if (!created) return RunStartupFailed{created.status()};
  std::unique_ptr<MainWindow> main_window = std::move(created.value());
  QQuickWindow* window = main_window->window();
  main_window->set("window_title", QStringLiteral("Melvo"));

  // 5. Language.
  if (!locale::apply_language(locale::LanguagePreference::System)) {
    return RunStartupFailed{Status::failure("language")};
  }
  main_window->engine()->retranslate();
  ui::notify_language_changed();

  // 7.2 Show requests from later starts bring the main window to the front.
  QTimer show_requests;
  show_requests.setInterval(kShowRequestIntervalMs);
  QObject::connect(&show_requests, &QTimer::timeout, [&guard, w = QPointer<QQuickWindow>(window)] {
    if (guard->take_show_requests() > 0 && w) present_window(w);
  });
  show_requests.start();

  // Without a tray, closing the main window ends the program.
  main_window->connect_callback("quit", [](const QVariantList&) { QCoreApplication::quit(); });
  main_window->connect_callback("quit_application", [](const QVariantList&) { QCoreApplication::quit(); });

  window->show();

  // 18. Event loop.
  const int loop_status = app.exec();

  // 21. Release: timers, then the single-instance lock, then the windows.
  show_requests.stop();
  guard->release();
  main_window.reset();
  if (loop_status != 0) return RunStartupFailed{Status::failure("event loop failed")};
  return RunExit{};
}

}  // namespace melvo::app
