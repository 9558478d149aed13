#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace melvo::dialogs {

// A named group of file extensions ("Archivos de audio": mp3, flac, …).
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot
};

enum class DialogKind { OpenFiles, OpenFolders, SaveFile };

struct DialogRequest {
  DialogKind kind = DialogKind::OpenFiles;
  std::string title;
  bool multiple = false;
  std::string suggested_name;  // SaveFile only
  std::string start_folder;    // optional
  std::vector<FileFilter> filters;
};

enum class DialogOutcome { Chosen, Cancelled, Unavailable };

struct DialogAnswer {
  DialogOutcome outcome = DialogOutcome::Unavailable;
  std::vector<std::string> paths;  // local paths as the file system spells them
};

enum class Answer { Yes, No, Unavailable };

// The notice a caller shows when neither the desktop portal nor zenity
// could show a dialog.
inline constexpr const char* kNoDialogNotice = "No hay un selector de archivos disponible en este escritorio";

using ChoiceDone = std::function<void(DialogAnswer)>;
using AnswerDone = std::function<void(Answer)>;

// The desktop dialogs the program shows. Each call shows its dialog and
// returns before the user has answered, running no event loop: whatever
// called it (a QML handler among them) is off the stack by the time the
// answer comes, and the window goes on serving the user meanwhile. `done`
// then runs once on the calling thread's event loop, never inside the call
// itself; it is dropped unrun (its captures released) when these dialogs
// are destroyed first. Whatever `done` acts on may have gone while the
// dialog was open: it looks its target up again and drops the answer when
// it is gone. UI thread only.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  virtual void choose(const DialogRequest& request, ChoiceDone done) = 0;
  virtual void ask_yes_no(const std::string& title, const std::string& text, AnswerDone done) = 0;
};

// The portal FileChooser over D-Bus, then `zenity`. Questions (which the
// portal has no dialog for) go to `zenity` only. Destroying it, or the
// application's quitting, closes the dialogs still open, unanswered.
class DesktopDialogs : public FileDialogs {
 public:
  // `bus` is the session bus unless given; `zenity` is looked up on PATH.
  explicit DesktopDialogs(QDBusConnection bus = QDBusConnection::sessionBus(), QString zenity = "zenity");
  ~DesktopDialogs() override;
  DesktopDialogs(const DesktopDialogs&) = delete;
  DesktopDialogs& operator=(const DesktopDialogs&) = delete;
  void choose(const DialogRequest& request, ChoiceDone done) override;
  void ask_yes_no(const std::string& title, const std::string& text, AnswerDone done) override;

 private:
  QDBusConnection bus_;
  QString zenity_;
  // The parent of every open dialog's watchers and processes.
  std::unique_ptr<QObject> open_;
};

// The dialogs in use: the desktop ones unless replaced (tests, later a
// different desktop). Passing nullptr restores the desktop dialogs.
FileDialogs& file_dialogs();
void set_file_dialogs(std::shared_ptr<FileDialogs> dialogs);

}  // namespace melvo::dialogs
