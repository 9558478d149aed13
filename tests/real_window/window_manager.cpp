#include "real_window/window_manager.h"

#include "support/process.h"
#include "support/xvfb.h"

namespace melvo::test {

WindowManager::WindowManager() : process_(std::make_unique<QProcess>()) {
  process_->setProcessEnvironment(child_environment({}));
  process_->setProgram(QStringLiteral("openbox"));
  process_->setStandardOutputFile(QProcess::nullDevice());
  process_->setStandardErrorFile(QProcess::nullDevice());
  process_->start();
  if (!process_->waitForStarted(10000)) return;
  // The manager announces itself on the root window once it manages it.
  running_ = eventually([this] {
    if (process_->state() != QProcess::Running) return false;
    const ProcessResult r = run_x_client(
        QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, {}, 10000);
    return r.out.find("window id #") != std::string::npos;
  });
}

WindowManager::~WindowManager() {
  if (process_->state() == QProcess::NotRunning) return;
  process_->terminate();
  if (!process_->waitForFinished(10000)) process_->kill();
  process_->waitForFinished(10000);
}

}  // namespace melvo::test
