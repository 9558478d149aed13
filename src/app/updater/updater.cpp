#include "app/updater/updater.h"

#include <cstdlib>
#include <thread>

#include <sys/stat.h>

#include <QUrl>

#include "globals/theme_followers.h"
#include "locale/format.h"
#include "platform/linux/threads.h"
#include "updates/packaging.h"

namespace melvo::app::updater {
namespace {

constexpr std::chrono::milliseconds kPollEvery{80};

// Nothing at the path, not even a dangling link: its metadata cannot be read.
bool nothing_at(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) != 0;
}

// The text after the name's last ".", a "." that begins the name not
// counting.
std::string extension_of(const fs::path& path) {
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

bool same_ascii_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool is_https_with_host(const std::string& address) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

}  // namespace

void read_packaging(UpdaterPorts& ports) {
  // FLATPAK_ID wins: present, even empty, it says the software manager
  // updates the program, whatever else the environment holds.
  ports.flatpak = std::getenv("FLATPAK_ID") != nullptr;
  ports.edition.reset();
  if (!ports.flatpak && updates::running_appimage()) ports.edition = updates::PackageKind::LinuxAppImage;
}

Updater::Updater(UpdaterPorts ports) : ports_(std::move(ports)) {
  auto [sender, receiver] = make_channel<updates::UpdaterMessage>();
  sender_ = std::move(sender);
  receiver_ = std::move(receiver);
}

Updater::~Updater() = default;

void Updater::attach() {
  ui::UpdateState* state = ports_.state();
  if (state == nullptr) return;
  state->set_appimage_package(ports_.edition.has_value());
  state->set_auto_updates_on(ports_.auto_updates());
  std::weak_ptr<Updater> weak = weak_from_this();
  QObject::connect(state, &ui::UpdateState::update_action, state, [weak](ui::UpdateAction::Action action) {
    if (auto self = weak.lock()) self->on_action(action);
  });
  if (ports_.edition && ports_.auto_updates()) {
    QTimer::singleShot(ports_.first_check_delay, state, [weak] {
      auto self = weak.lock();
      // Switched off meanwhile: no check this time.
      if (self && self->ports_.auto_updates()) self->start_check(false);
    });
  }
}

template <typename Job>
void Updater::start_job(Job job, updates::UpdaterMessage failed) {
  try {
    std::thread([job = std::move(job), sender = sender_]() mutable {
      platform::set_thread_name("melvo-updates");
      job(sender);
    }).detach();
  } catch (const std::system_error&) {
    handle_message(std::move(failed));
    return;
  }
  if (!poll_) {
    poll_ = std::make_unique<QTimer>();
    std::weak_ptr<Updater> weak = weak_from_this();
    QObject::connect(poll_.get(), &QTimer::timeout, [weak] {
      if (auto self = weak.lock()) self->poll_messages();
    });
  }
  poll_->start(kPollEvery);
}

void Updater::set_stage(ui::UpdateStage::Stage stage) {
  stage_ = stage;
  if (ui::UpdateState* state = ports_.state()) state->set_banner_state(stage);
}

void Updater::set_shown(bool shown) {
  shown_ = shown;
  if (ui::UpdateState* state = ports_.state()) state->set_banner_shown(shown);
}

void Updater::set_message(const QString& text) {
  if (ui::UpdateState* state = ports_.state()) state->set_message(text);
}

void Updater::show_message(std::string_view spanish) {
  if (ports_.state() == nullptr) return;
  set_stage(ui::UpdateStage::Message);
  set_message(locale::tr_q(spanish));
  set_shown(true);
}

void Updater::start_check(bool manual) {
  ui::UpdateState* state = ports_.state();
  if (state == nullptr) return;
  if (ports_.edition) {
    if (manual) {
      dismissed_ = false;
      set_shown(true);
    }
    using ui::UpdateStage::Stage;
    if (stage_ == Stage::Check || stage_ == Stage::Download || stage_ == Stage::Verify || stage_ == Stage::Ready)
      return;
    set_stage(ui::UpdateStage::Check);
    set_message(QString());
    start_job([edition = *ports_.edition, feed = ports_.feed](
                  const updates::UpdaterSender& sender) { updates::check_feed(edition, sender, feed); },
              updates::CheckResult{updates::CheckFailed{}});
    return;
  }
  if (!manual) return;
  if (ports_.flatpak) {
    show_message("Actualiza Melvo desde el gestor de software de tu sistema");
    return;
  }
  if (is_https_with_host(ports_.download_page_url) && ports_.open_url(QString::fromStdString(ports_.download_page_url)))
    return;
  show_message("Consulta las actualizaciones en la tienda o la web oficial desde la que instalaste Melvo.");
}

void Updater::start_download(bool retry) {
  ui::UpdateState* state = ports_.state();
  if (state == nullptr || !offer_) return;
  if (retry && chosen_path_ && nothing_at(*chosen_path_)) return download_to(*chosen_path_, stage_);
  const updates::UpdatePackage& offer = *offer_;
  SaveRequest request;
  request.title = locale::tr_q("Guardar la actualización de Melvo").toStdString();
  request.suggested_name = updates::package_file_name(offer.kind, offer.version);
  request.filter_name = locale::tr_q("Paquete de Melvo").toStdString();
  request.extension = std::string(updates::package_extension(offer.kind));
  if (const char* image = std::getenv("APPIMAGE");
      image != nullptr && offer.kind == updates::PackageKind::LinuxAppImage) {
    const fs::path folder = fs::path(image).parent_path();
    if (!folder.empty()) request.start_folder = folder;
  }
  ports_.choose_save_path(request, [weak = weak_from_this(), asked_in = stage_](const fs::path& path) {
    if (auto self = weak.lock()) self->download_to(path, asked_in);
  });
}

void Updater::download_to(const fs::path& path, ui::UpdateStage::Stage asked_in) {
  // The dialog stays open while the program runs on: the window may have
  // gone, or the offer moved on (another download begun), by its answer.
  ui::UpdateState* state = ports_.state();
  if (state == nullptr || !offer_ || stage_ != asked_in) return;
  const updates::UpdatePackage offer = *offer_;
  const std::string extension(updates::package_extension(offer.kind));
  if (!nothing_at(path) || !same_ascii_letters(extension_of(path), extension)) {
    set_message(locale::tr_q("Elige otro nombre para guardar el paquete de Melvo"));
    return;
  }
  chosen_path_ = path;
  set_stage(ui::UpdateStage::Download);
  state->set_progress(0);
  set_message(QString());
  start_job(
      [offer, destination = path, settings = ports_.download](const updates::UpdaterSender& sender) {
        updates::download_package(offer, destination, sender, settings);
      },
      updates::Downloaded{});
}

void Updater::start_install() {
  ui::UpdateState* state = ports_.state();
  if (state == nullptr || !offer_ || !downloaded_path_) return;
  set_stage(ui::UpdateStage::Verify);
  set_message(QString());
  start_job([offer = *offer_, file = *downloaded_path_](
                const updates::UpdaterSender& sender) { updates::verify_worker(offer, file, sender); },
            updates::Verified{});
}

void Updater::toggle_auto_updates() {
  ui::UpdateState* state = ports_.state();
  if (state == nullptr) return;
  const bool wanted = !ports_.auto_updates();
  if (!ports_.save_auto_updates(wanted)) {
    ports_.show_notice("No se pudo guardar la preferencia de actualizaciones");
    return;
  }
  // Switching on starts no check: the next start does.
  state->set_auto_updates_on(wanted);
}

void Updater::on_action(ui::UpdateAction::Action action) {
  if (ports_.state() == nullptr) return;
  switch (action) {
    case ui::UpdateAction::Download:
      if (stage_ == ui::UpdateStage::Offer) start_download(false);
      return;
    case ui::UpdateAction::Retry:
      if (stage_ == ui::UpdateStage::Error) start_download(true);
      return;
    case ui::UpdateAction::Install:
      if (stage_ == ui::UpdateStage::Ready) start_install();
      return;
    case ui::UpdateAction::Dismiss:
      dismissed_ = true;
      set_shown(false);
      return;
    case ui::UpdateAction::Notes: {
      const QString address = offer_ && offer_->notes_url ? offer_->notes_url->toString()
                                                          : QString::fromStdString(ports_.download_page_url);
      if (!ports_.open_url(address)) set_message(locale::tr_q("No se pudieron abrir las novedades"));
      return;
    }
    case ui::UpdateAction::Check:
      start_check(true);
      return;
    case ui::UpdateAction::ToggleAutomatic:
      toggle_auto_updates();
      return;
  }
}

void Updater::poll_messages() {
  while (auto message = receiver_.try_recv()) {
    handle_message(std::move(*message));
    if (ports_.state() == nullptr) return;
  }
}

void Updater::handle_message(updates::UpdaterMessage message) {
  ui::UpdateState* state = ports_.state();
  if (std::holds_alternative<updates::Progress>(message)) {
    if (state != nullptr) state->set_progress(int(std::get<updates::Progress>(message).percent));
    return;
  }
  if (poll_) poll_->stop();
  if (state == nullptr) return;
  if (auto* checked = std::get_if<updates::CheckResult>(&message)) {
    if (auto* package = std::get_if<updates::UpdatePackage>(&checked->outcome)) {
      offer_ = *package;
      chosen_path_.reset();
      state->set_offered_version(QString::fromStdString(updates::version_text(package->version)));
      set_stage(ui::UpdateStage::Offer);
      if (!shown_) set_shown(!dismissed_ && ports_.auto_updates());
      return;
    }
    offer_.reset();
    state->set_offered_version(QString());
    set_stage(ui::UpdateStage::Idle);
    // Only a check the user asked for, or a notice still shown, says so.
    if (shown_) {
      show_message(std::holds_alternative<updates::NoUpdate>(checked->outcome)
                       ? "No hay una actualización disponible para esta edición de Melvo"
                       : "No se pudo consultar la versión publicada de Melvo");
    }
    return;
  }
  if (auto* downloaded = std::get_if<updates::Downloaded>(&message)) {
    if (downloaded->path) {
      downloaded_path_ = downloaded->path;
      set_stage(ui::UpdateStage::Ready);
    } else {
      set_stage(ui::UpdateStage::Error);
    }
    return;
  }
  auto& verified = std::get<updates::Verified>(message);
  if (!verified.path || !verified.file) {
    downloaded_path_.reset();
    set_stage(ui::UpdateStage::Error);
    set_message(locale::tr_q("El paquete cambió. Descárgalo de nuevo"));
    return;
  }
  if (!ports_.save_resume_point()) {
    // The package stays downloaded: installing can be tried again.
    set_stage(ui::UpdateStage::Ready);
    set_message(locale::tr_q("No se pudo guardar la sesión de Melvo"));
    return;
  }
  // The descriptor the check read goes along, so the hand-over starts the
  // very bytes that were verified.
  *ports_.launch = PendingUpdateLaunch{*verified.path, verified.kind, verified.file->release()};
  ports_.request_quit();
}

std::shared_ptr<Updater> register_callbacks(UpdaterPorts ports) {
  auto updater = std::make_shared<Updater>(std::move(ports));
  updater->attach();
  return updater;
}

}  // namespace melvo::app::updater
