#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QPointer>
#include <QString>
#include <QTimer>

#include "app/update_handover.h"
#include "updates/download.h"
#include "updates/feed.h"
#include "updates/packaging.h"
#include "util/channel.h"
#include "util/status.h"

#include "vocab/update_keys.h"

namespace melvo::ui {
class UpdateState;
}

namespace melvo::app {
struct ShellContext;
}

namespace melvo::app::updater {

namespace fs = std::filesystem;

// What the save dialog is asked.
struct SaveRequest {
  std::string title;
  std::string suggested_name;
  std::string filter_name;
  std::string extension;
  std::optional<fs::path> start_folder;
};

// What the controller needs of the program around it. The shell hands the
// real window, dialogs and preferences; tests hand their own.
struct UpdaterPorts {
  // The window's update state; null once the window is gone.
  std::function<ui::UpdateState*()> state;
  std::function<bool(const QString& url)> open_url;
  std::function<void()> request_quit;
  // The in-app notice (it translates the Spanish text itself).
  std::function<void(std::string_view spanish)> show_notice;
  // Shows the save dialog and returns while it is open; the callback runs
  // later, from the event loop, with the chosen path, and not at all when
  // the user cancelled.
  std::function<void(const SaveRequest&, std::function<void(const fs::path&)>)> choose_save_path;
  std::function<bool()> auto_updates;
  // Saves the preferences with `auto_updates` set to the value given.
  std::function<Status(bool)> save_auto_updates;
  std::function<bool()> save_resume_point;
  std::shared_ptr<std::optional<PendingUpdateLaunch>> launch;

  // The running build's kind: none unless it is an AppImage (and not a
  // Flatpak). `flatpak` tells where a build that cannot update itself
  // sends the user.
  std::optional<updates::PackageKind> edition;
  bool flatpak = false;
  std::string download_page_url;
  updates::FeedSettings feed;
  updates::DownloadSettings download;
  std::chrono::milliseconds first_check_delay{1000};
};

// The edition and Flatpak flag as the environment tells them: FLATPAK_ID
// present (even empty) is the Flatpak, which has no edition of its own;
// else a real AppImage (updates::running_appimage) is the AppImage edition.
void read_packaging(UpdaterPorts& ports);

// The UI-thread side of updating: starts the feed check, the download and
// the pre-install check on threads of their own (one at a time), turns
// their messages into the update state the banner and the settings pages
// show, and hands a verified package over for starting after the UI has
// closed.
class Updater : public std::enable_shared_from_this<Updater> {
 public:
  explicit Updater(UpdaterPorts ports);
  ~Updater();

  void start_check(bool manual);
  void start_download(bool retry);
  void start_install();
  void on_action(ui::UpdateAction::Action action);
  void handle_message(updates::UpdaterMessage message);
  void poll_messages();
  void show_message(std::string_view spanish);

  // Wires the state's action signal and, when asked for, the automatic
  // check a moment after start.
  void attach();

 private:
  // Downloads the offer to a path the user chose while the banner was in
  // `asked_in`; nothing when it has moved on since.
  void download_to(const fs::path& path, ui::UpdateStage::Stage asked_in);
  template <typename Job>
  void start_job(Job job, updates::UpdaterMessage failed);
  void toggle_auto_updates();
  // The state machine lives here; the window's update state only shows it.
  void set_stage(ui::UpdateStage::Stage stage);
  void set_shown(bool shown);
  void set_message(const QString& text);

  UpdaterPorts ports_;
  Sender<updates::UpdaterMessage> sender_;
  Receiver<updates::UpdaterMessage> receiver_;
  std::optional<updates::UpdatePackage> offer_;
  std::optional<fs::path> downloaded_path_;
  std::optional<fs::path> chosen_path_;
  std::unique_ptr<QTimer> poll_;
  ui::UpdateStage::Stage stage_ = ui::UpdateStage::Idle;
  bool shown_ = false;
  bool dismissed_ = false;
};

// Builds the updater, installs its action handler and starts the automatic
// check when the build can update itself and the preference asks for it.
std::shared_ptr<Updater> register_callbacks(UpdaterPorts ports);

// The updater of the program's main window, with the desktop's save
// dialog, the shared preferences and the playback controller; nothing
// without a main window. Kept by start-up until its window goes.
std::shared_ptr<Updater> start_updater(ShellContext& ctx);

}  // namespace melvo::app::updater
