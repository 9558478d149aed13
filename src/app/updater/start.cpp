#include <QPointer>

#include "app/main_window/main_window.h"
#include "app/main_window/main_window_names.h"
#include "app/playback/controller.h"
#include "app/settings/preferences.h"
#include "app/shell/context.h"
#include "app/updater/updater.h"
#include "globals/theme_followers.h"
#include "platform/linux/dialogs/file_dialogs.h"

namespace melvo::app::updater {
namespace {

// The maker's download page lives on the update service's own host.
constexpr char kDownloadPage[] = MELVO_UPDATE_SERVICE_URL "/#descargar";

}  // namespace

// The main window outlives the updater: start-up drops it first.
std::shared_ptr<Updater> start_updater(ShellContext& ctx) {
  MainWindow* main = ctx.window;
  if (main == nullptr) return nullptr;
  UpdaterPorts ports;
  QPointer<ui::UpdateState> state = qobject_cast<ui::UpdateState*>(main->global(mw::UpdateState));
  ports.state = [state] { return state.data(); };
  ports.open_url = [main](const QString& url) { return main->open_url(url); };
  ports.request_quit = [main] { main->raise(mw::quit_application); };
  ports.show_notice = [main](std::string_view spanish) { show_notice(*main, spanish); };
  ports.choose_save_path = [](const SaveRequest& request, std::function<void(const fs::path&)> chosen) {
    dialogs::DialogRequest asked;
    asked.kind = dialogs::DialogKind::SaveFile;
    asked.title = request.title;
    asked.suggested_name = request.suggested_name;
    asked.filters.push_back({request.filter_name, {request.extension}});
    if (request.start_folder) asked.start_folder = request.start_folder->string();
    dialogs::file_dialogs().choose(asked, [chosen = std::move(chosen)](const dialogs::DialogAnswer& answer) {
      if (answer.outcome == dialogs::DialogOutcome::Chosen && !answer.paths.empty())
        chosen(fs::path(answer.paths.front()));
    });
  };
  std::shared_ptr<settings::Preferences> prefs = ctx.prefs;
  ports.auto_updates = [prefs] { return prefs->auto_updates; };
  ports.save_auto_updates = [prefs](bool on) {
    settings::Preferences copy = *prefs;
    copy.auto_updates = on;
    if (Status saved = settings::save_preferences(copy); !saved) return saved;
    *prefs = std::move(copy);
    return Status::ok();
  };
  std::weak_ptr<playback::Controller> controller = ctx.controller;
  ports.save_resume_point = [controller] {
    auto c = controller.lock();
    return c != nullptr && c->save_resume_point();
  };
  ports.launch = ctx.pending_update;
  ports.download_page_url = kDownloadPage;
  read_packaging(ports);
  return register_callbacks(std::move(ports));
}

}  // namespace melvo::app::updater
