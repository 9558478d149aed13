#include "platform/linux/dialogs/file_dialogs.h"

#include <mutex>

#include <QCoreApplication>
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

// Starts zenity with an argument list (never through a shell) and returns
// at once; `done` runs on the event loop once it has exited, or could not
// start. A process still running when `owner` goes is killed, unanswered.
void run_zenity(QObject* owner, const QString& zenity, const QStringList& args,
                std::function<void(ProcessOutcome)> done) {
  const QString program = QStandardPaths::findExecutable(zenity);
  if (program.isEmpty()) {
    QMetaObject::invokeMethod(
        owner, [done] { done({}); }, Qt::QueuedConnection);
    return;
  }
  auto* process = new QProcess(owner);
  process->setProcessChannelMode(QProcess::SeparateChannels);
  process->setStandardInputFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, process, [process, done](int code, QProcess::ExitStatus status) {
    ProcessOutcome outcome{true, status == QProcess::NormalExit, code, process->readAllStandardOutput()};
    process->deleteLater();
    done(std::move(outcome));
  });
  // A start failure may be reported inside start() itself: it is answered
  // from the event loop like every other outcome.
  QObject::connect(process, &QProcess::errorOccurred, process, [process, done](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    QObject::disconnect(process, nullptr, nullptr, nullptr);
    process->deleteLater();
    QMetaObject::invokeMethod(
        process->parent(), [done] { done({}); }, Qt::QueuedConnection);
  });
  process->start(program, args);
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

DialogAnswer zenity_answer(const DialogRequest& request, const ProcessOutcome& run) {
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

// Closes every dialog still open without an answer: their processes are
// ended and nothing they would have said reaches anyone.
void close_all(QObject& open) {
  for (QProcess* process : open.findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
    QObject::disconnect(process, nullptr, nullptr, nullptr);
    process->kill();
  }
  const QObjectList children = open.children();
  for (QObject* child : children) delete child;
}

std::mutex current_mutex;
std::shared_ptr<FileDialogs> current;

}  // namespace

DesktopDialogs::DesktopDialogs(QDBusConnection bus, QString zenity)
    : bus_(std::move(bus)), zenity_(std::move(zenity)), open_(std::make_unique<QObject>()) {
  // Dialogs still open when the program quits close with it, while the
  // application is still there to end their processes.
  if (const QCoreApplication* app = QCoreApplication::instance())
    QObject::connect(app, &QCoreApplication::aboutToQuit, open_.get(), [open = open_.get()] { close_all(*open); });
}

DesktopDialogs::~DesktopDialogs() { close_all(*open_); }

void DesktopDialogs::choose(const DialogRequest& request, ChoiceDone done) {
  QObject* open = open_.get();
  choose_with_portal(bus_, request, open, [open, zenity = zenity_, request, done](std::optional<DialogAnswer> answer) {
    if (answer) return done(std::move(*answer));
    run_zenity(open, zenity, zenity_file_args(request),
               [request, done](const ProcessOutcome& run) { done(zenity_answer(request, run)); });
  });
}

void DesktopDialogs::ask_yes_no(const std::string& title, const std::string& text, AnswerDone done) {
  // Texts are shown as they are: no markup, whatever they hold.
  run_zenity(open_.get(), zenity_, {"--question", "--no-markup", option("--title", title), option("--text", text)},
             [done](const ProcessOutcome& run) {
               if (!run.started || !run.normal_exit) return done(Answer::Unavailable);
               if (run.exit_code == 0) return done(Answer::Yes);
               if (run.exit_code == 1) return done(Answer::No);
               done(Answer::Unavailable);
             });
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
