#include "platform/linux/dialogs/file_dialogs.h"

#include <mutex>

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>

#include "platform/linux/dialogs/portal_file_chooser.h"

namespace melvo::dialogs {

namespace {

// zenity prints the chosen paths joined by this; a newline cannot end up
// in the middle of a path chosen in a dialog row.
constexpr const char* kZenitySeparator = "\n";

struct ProcessOutcome {
  bool started = false;
  bool normal_exit = false;
  int exit_code = -1;
  QByteArray out;
};

// Runs zenity with an argument list (never through a shell) while the
// caller's event loop keeps running.
ProcessOutcome run_zenity(const QString& zenity, const QStringList& args) {
  ProcessOutcome outcome;
  const QString program = QStandardPaths::findExecutable(zenity);
  if (program.isEmpty()) return outcome;
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  process.start(program, args);
  if (!process.waitForStarted(5000)) return outcome;
  outcome.started = true;
  while (process.state() != QProcess::NotRunning) loop.exec();
  outcome.normal_exit = process.exitStatus() == QProcess::NormalExit;
  outcome.exit_code = process.exitCode();
  outcome.out = process.readAllStandardOutput();
  return outcome;
}

QString option(const char* name, const std::string& value) {
  return QString(name) + "=" + QString::fromStdString(value);
}

QStringList zenity_file_args(const DialogRequest& request) {
  QStringList args{"--file-selection", option("--title", request.title)};
  if (request.kind == DialogKind::OpenFolders) args << "--directory";
  if (request.kind == DialogKind::SaveFile) args << "--save";
  if (request.multiple && request.kind != DialogKind::SaveFile)
    args << "--multiple" << QString("--separator=") + kZenitySeparator;
  std::string start = request.start_folder;
  if (!start.empty() && start.back() != '/') start += '/';
  if (request.kind == DialogKind::SaveFile) start += request.suggested_name;
  if (!start.empty()) args << option("--filename", start);
  for (const FileFilter& f : request.filters) {
    // "|" separates the name from the patterns in zenity's syntax.
    QString filter = QString::fromStdString(f.name).remove('|').trimmed() + " |";
    for (const std::string& ext : f.extensions) {
      const QString e = QString::fromStdString(ext);
      filter += " *." + e.toLower();
      if (e.toUpper() != e.toLower()) filter += " *." + e.toUpper();
    }
    args << "--file-filter=" + filter;
  }
  return args;
}

DialogAnswer choose_with_zenity(const QString& zenity, const DialogRequest& request) {
  const ProcessOutcome run = run_zenity(zenity, zenity_file_args(request));
  DialogAnswer answer;
  if (!run.started || !run.normal_exit || (run.exit_code != 0 && run.exit_code != 1)) return answer;
  answer.outcome = DialogOutcome::Cancelled;
  if (run.exit_code != 0) return answer;
  QByteArray out = run.out;
  if (out.endsWith('\n')) out.chop(1);
  const QList<QByteArray> parts =
      request.multiple && request.kind != DialogKind::SaveFile ? out.split('\n') : QList<QByteArray>{out};
  for (const QByteArray& p : parts)
    if (!p.isEmpty()) answer.paths.emplace_back(p.constData(), static_cast<std::size_t>(p.size()));
  if (!answer.paths.empty()) answer.outcome = DialogOutcome::Chosen;
  return answer;
}

std::mutex current_mutex;
std::shared_ptr<FileDialogs> current;

}  // namespace

DesktopDialogs::DesktopDialogs(QDBusConnection bus, QString zenity)
    : bus_(std::move(bus)), zenity_(std::move(zenity)) {}

DialogAnswer DesktopDialogs::choose(const DialogRequest& request) {
  if (auto answer = choose_with_portal(bus_, request)) return *answer;
  return choose_with_zenity(zenity_, request);
}

Answer DesktopDialogs::ask_yes_no(const std::string& title, const std::string& text) {
  // Texts are shown as they are: no markup, whatever they hold.
  const ProcessOutcome run =
      run_zenity(zenity_, {"--question", "--no-markup", option("--title", title), option("--text", text)});
  if (!run.started || !run.normal_exit) return Answer::Unavailable;
  if (run.exit_code == 0) return Answer::Yes;
  if (run.exit_code == 1) return Answer::No;
  return Answer::Unavailable;
}

FileDialogs& file_dialogs() {
  std::lock_guard lock(current_mutex);
  if (!current) current = std::make_shared<DesktopDialogs>();
  return *current;
}

void set_file_dialogs(std::shared_ptr<FileDialogs> dialogs) {
  std::lock_guard lock(current_mutex);
  current = std::move(dialogs);
}

}  // namespace melvo::dialogs
