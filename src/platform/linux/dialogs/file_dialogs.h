#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QDBusConnection>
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

// The desktop dialogs the program shows. Every call waits for the user
// while the caller's event loop keeps running.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  virtual DialogAnswer choose(const DialogRequest& request) = 0;
  virtual Answer ask_yes_no(const std::string& title, const std::string& text) = 0;
};

// The portal FileChooser over D-Bus, then `zenity`. Questions (which the
// portal has no dialog for) go to `zenity` only.
class DesktopDialogs : public FileDialogs {
 public:
  // `bus` is the session bus unless given; `zenity` is looked up on PATH.
  explicit DesktopDialogs(QDBusConnection bus = QDBusConnection::sessionBus(), QString zenity = "zenity");
  DialogAnswer choose(const DialogRequest& request) override;
  Answer ask_yes_no(const std::string& title, const std::string& text) override;

 private:
  QDBusConnection bus_;
  QString zenity_;
};

// The dialogs in use: the desktop ones unless replaced (tests, later a
// different desktop). Passing nullptr restores the desktop dialogs.
FileDialogs& file_dialogs();
void set_file_dialogs(std::shared_ptr<FileDialogs> dialogs);

}  // namespace melvo::dialogs
