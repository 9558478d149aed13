#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>

#include "app/updater/updater.h"
#include "globals/theme_followers.h"
#include "https_server.h"
#include "support/packaging_env.h"
#include "ui/engine_fixture.h"

namespace melvo::app::updater {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An ELF head with the AppImage type 2 mark and some bytes after it.
QByteArray appimage_bytes() {
  QByteArray bytes(
      "\x7f"
      "ELF\x02\x01\x01\x00"
      "AI\x02",
      11);
  for (int i = 0; bytes.size() < 4096; ++i) bytes += static_cast<char>(i * 7);
  return bytes;
}

std::string feed_for(const QByteArray& package, const std::string& url, const std::string& version) {
  const QByteArray sha = QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex();
  return R"({"schema":1,"packages":{"linux_appimage":{"version":")" + version + R"(","url":")" + url + R"(","size":)" +
         std::to_string(package.size()) + R"(,"sha256":")" + sha.toStdString() + R"("}}})";
}

// The updater with the real update state of a window engine, the loopback
// service, and the window's other sides recorded.
class UpdaterTest : public testing::Test {
 protected:
  UpdaterTest() {
    folder_ = fs::path(QDir::homePath().toStdString()) / "downloads";
    fs::create_directories(folder_);
    state_ = ui::global<ui::UpdateState>(ui_.engine.get());
    ports_.state = [this] { return gone_ ? nullptr : state_; };
    ports_.open_url = [this](const QString& url) {
      opened_.push_back(url.toStdString());
      return browser_works_;
    };
    ports_.request_quit = [this] { ++quits_; };
    ports_.show_notice = [this](std::string_view text) { notices_.emplace_back(text); };
    ports_.choose_save_path = [this](const SaveRequest& request, std::function<void(const fs::path&)> chosen) {
      asked_.push_back(request);
      if (next_choice_) chosen(*next_choice_);
    };
    ports_.auto_updates = [this] { return auto_updates_; };
    ports_.save_auto_updates = [this](bool on) {
      if (!prefs_writable_) return Status::failure("read-only");
      auto_updates_ = on;
      return Status::ok();
    };
    ports_.save_resume_point = [this] { return resume_saves_; };
    ports_.launch = launch_;
    ports_.edition = updates::PackageKind::LinuxAppImage;
    ports_.download_page_url = "https://melvo.app/#descargar";
    ports_.feed.service_url = server_.base_url();
    ports_.feed.trust.extra_authorities = server_.authority();
    ports_.download.trust.extra_authorities = server_.authority();
    ports_.first_check_delay = 10ms;
  }

  void serve(const std::string& version, const QByteArray& package = appimage_bytes()) {
    const std::string path =
        "/files/" + updates::package_file_name(updates::PackageKind::LinuxAppImage, *updates::parse_version(version));
    server_.answer(path, test::canned(200, package));
    server_.answer("/releases.json",
                   test::canned(200, QByteArray::fromStdString(feed_for(package, server_.base_url() + path, version))));
  }

  // Runs the event loop until `done` holds.
  bool wait_for(const std::function<bool()>& done) {
    QDeadlineTimer deadline(20000);
    while (!done()) {
      if (deadline.hasExpired()) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }
  ui::UpdateStage::Stage state() const { return state_->banner_state(); }
  QString message() const { return state_->message(); }
  bool shown() const { return state_->banner_shown(); }

  test::HttpsServer server_;
  test::UiEngine ui_;
  ui::UpdateState* state_ = nullptr;
  fs::path folder_;
  UpdaterPorts ports_;
  std::shared_ptr<std::optional<PendingUpdateLaunch>> launch_ = std::make_shared<std::optional<PendingUpdateLaunch>>();
  bool gone_ = false;
  bool browser_works_ = true;
  bool auto_updates_ = true;
  bool prefs_writable_ = true;
  bool resume_saves_ = true;
  std::optional<fs::path> next_choice_;
  std::vector<std::string> opened_;
  std::vector<std::string> notices_;
  std::vector<SaveRequest> asked_;
  int quits_ = 0;
};

// A real program with the AppImage type 2 mark in its ELF head (the bytes
// the kernel leaves alone), so the whole path ends in a start.
QByteArray runnable_appimage() {
  std::ifstream in(MELVO_HANDOVER_PROBE, std::ios::binary);
  QByteArray bytes = QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
  if (bytes.size() > 10) {
    bytes[8] = 'A';
    bytes[9] = 'I';
    bytes[10] = 2;
  }
  return bytes;
}

TEST_F(UpdaterTest, ANewerVersionIsOfferedDownloadedVerifiedAndStartedFromItsCheckedDescriptor) {
  serve("1.0.1", runnable_appimage());
  auto updater = register_callbacks(ports_);
  EXPECT_TRUE(state_->appimage_package());
  // The automatic check a moment after start.
  ASSERT_TRUE(wait_for([&] { return state() == ui::UpdateStage::Offer; }));
  EXPECT_TRUE(shown());
  EXPECT_EQ(state_->offered_version(), "1.0.1");

  next_choice_ = folder_ / "Melvo-new.AppImage";
  emit state_->update_action(ui::UpdateAction::Download);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].extension, "AppImage");
  EXPECT_EQ(asked_[0].suggested_name,
            updates::package_file_name(updates::PackageKind::LinuxAppImage, *updates::parse_version("1.0.1")));
  ASSERT_TRUE(wait_for([&] { return state() == ui::UpdateStage::Ready || state() == ui::UpdateStage::Error; }));
  ASSERT_EQ(state(), ui::UpdateStage::Ready);
  EXPECT_EQ(state_->progress(), 100);

  // Only a ready package installs; a second download request is ignored.
  emit state_->update_action(ui::UpdateAction::Download);
  EXPECT_EQ(asked_.size(), 1u);
  emit state_->update_action(ui::UpdateAction::Install);
  ASSERT_TRUE(wait_for([&] { return quits_ == 1; }));
  ASSERT_TRUE(launch_->has_value());
  EXPECT_EQ((*launch_)->path, fs::canonical(folder_ / "Melvo-new.AppImage"));
  // The hand-over holds the descriptor the check read.
  EXPECT_GE((*launch_)->verified_fd, 0);
  struct stat held {
  }, named{};
  ASSERT_EQ(::fstat((*launch_)->verified_fd, &held), 0);
  ASSERT_EQ(::stat((*launch_)->path.c_str(), &named), 0);
  EXPECT_EQ(held.st_ino, named.st_ino);

  // What program entry does once the windows are closed.
  const fs::path marker = folder_ / "started";
  ::setenv("MELVO_HANDOVER_MARKER", marker.c_str(), 1);
  ASSERT_TRUE(launch_update(**launch_));
  ASSERT_TRUE(wait_for([&] { return fs::exists(marker) && fs::file_size(marker) > 0; }));
  ::unsetenv("MELVO_HANDOVER_MARKER");
}

TEST_F(UpdaterTest, APackageChangedAfterItsDownloadOrAnUnsavedSessionIsNotHandedOver) {
  serve("1.0.1");
  ports_.first_check_delay = 0ms;
  auto updater = register_callbacks(ports_);
  ASSERT_TRUE(wait_for([&] { return state() == ui::UpdateStage::Offer; }));
  next_choice_ = folder_ / "Melvo-new.AppImage";
  emit state_->update_action(ui::UpdateAction::Download);
  ASSERT_TRUE(wait_for([&] { return state() == ui::UpdateStage::Ready; }));

  resume_saves_ = false;
  emit state_->update_action(ui::UpdateAction::Install);
  ASSERT_TRUE(wait_for([&] { return state() == ui::UpdateStage::Ready && !message().isEmpty(); }));
  EXPECT_EQ(message(), "No se pudo guardar la sesión de Melvo");
  EXPECT_EQ(quits_, 0);

  resume_saves_ = true;
  std::ofstream(folder_ / "Melvo-new.AppImage", std::ios::app) << "tampered";
  emit state_->update_action(ui::UpdateAction::Install);
  ASSERT_TRUE(wait_for([&] { return state() == ui::UpdateStage::Error; }));
  EXPECT_EQ(message(), "El paquete cambió. Descárgalo de nuevo");
  EXPECT_EQ(quits_, 0);
  EXPECT_FALSE(launch_->has_value());
  // Installing again needs a new download.
  emit state_->update_action(ui::UpdateAction::Install);
  EXPECT_EQ(state(), ui::UpdateStage::Error);
}

TEST_F(UpdaterTest, OnlyANewNameWithThePackageExtensionIsTakenForTheDownload) {
  serve("1.0.1");
  auto updater = register_callbacks(ports_);
  ASSERT_TRUE(wait_for([&] { return state() == ui::UpdateStage::Offer; }));
  std::ofstream(folder_ / "taken.AppImage") << "x";
  for (const char* name : {"Melvo.AppImage.part", ".AppImage", "taken.AppImage", "Melvo"}) {
    next_choice_ = folder_ / name;
    emit state_->update_action(ui::UpdateAction::Download);
    EXPECT_EQ(state(), ui::UpdateStage::Offer) << name;
    EXPECT_EQ(message(), "Elige otro nombre para guardar el paquete de Melvo") << name;
  }
  // Cancelled: nothing changes.
  next_choice_.reset();
  emit state_->update_action(ui::UpdateAction::Download);
  EXPECT_EQ(state(), ui::UpdateStage::Offer);
  next_choice_ = folder_ / "lower.appimage";
  emit state_->update_action(ui::UpdateAction::Download);
  EXPECT_EQ(state(), ui::UpdateStage::Download);
  EXPECT_TRUE(message().isEmpty());
  ASSERT_TRUE(wait_for([&] { return state() == ui::UpdateStage::Ready; }));
}

TEST_F(UpdaterTest, ChecksWithNothingNewerAreSilentUnlessAskedFor) {
  serve("1.0.0");
  auto updater = register_callbacks(ports_);
  // The automatic check finds nothing: no notice.
  ASSERT_TRUE(wait_for([&] { return !server_.requests().empty(); }));
  ASSERT_TRUE(wait_for([&] { return state() != ui::UpdateStage::Check; }));
  EXPECT_EQ(state(), ui::UpdateStage::Idle);
  EXPECT_FALSE(shown());

  emit state_->update_action(ui::UpdateAction::Check);
  ASSERT_TRUE(wait_for([&] { return state() == ui::UpdateStage::Message; }));
  EXPECT_TRUE(shown());
  EXPECT_EQ(message(), "No hay una actualización disponible para esta edición de Melvo");

  server_.answer("/releases.json", test::canned(200, "not json"));
  emit state_->update_action(ui::UpdateAction::Check);
  ASSERT_TRUE(wait_for([&] { return state() == ui::UpdateStage::Message && message().startsWith("No se pudo"); }));
  EXPECT_EQ(message(), "No se pudo consultar la versión publicada de Melvo");
}

TEST_F(UpdaterTest, BuildsThatCannotUpdateThemselvesSendTheUserWhereTheyCan) {
  ports_.edition.reset();
  {
    ports_.flatpak = true;
    auto updater = register_callbacks(ports_);
    EXPECT_FALSE(state_->appimage_package());
    emit state_->update_action(ui::UpdateAction::Check);
    EXPECT_EQ(state(), ui::UpdateStage::Message);
    EXPECT_EQ(message(), "Actualiza Melvo desde el gestor de software de tu sistema");
    EXPECT_TRUE(opened_.empty());
  }
  ports_.flatpak = false;
  auto updater = register_callbacks(ports_);
  state_->set_banner_state(ui::UpdateStage::Idle);
  emit state_->update_action(ui::UpdateAction::Check);
  EXPECT_EQ(opened_, std::vector<std::string>{"https://melvo.app/#descargar"});
  EXPECT_EQ(state(), ui::UpdateStage::Idle);
  browser_works_ = false;
  emit state_->update_action(ui::UpdateAction::Check);
  EXPECT_EQ(message(), "Consulta las actualizaciones en la tienda o la web oficial desde la que instalaste Melvo.");
  // Never a check without an edition.
  EXPECT_TRUE(server_.requests().empty());
}

// The AppImage variables that a plain build inherits from an AppImage that
// started it make no AppImage: it neither offers to replace itself nor
// checks the feed.
TEST_F(UpdaterTest, OnlyARealAppImageOrFlatpakIsTakenForOne) {
  test::PackagingEnv env;
  test::PackagingEnv::set("APPIMAGE", test::PackagingEnv::appimage_file().string());
  read_packaging(ports_);
  EXPECT_FALSE(ports_.edition);
  EXPECT_FALSE(ports_.flatpak);
  {
    auto updater = register_callbacks(ports_);
    EXPECT_FALSE(state_->appimage_package());
    emit state_->update_action(ui::UpdateAction::Check);
    EXPECT_EQ(opened_, std::vector<std::string>{"https://melvo.app/#descargar"});
  }
  EXPECT_TRUE(server_.requests().empty());

  test::PackagingEnv::enter_appimage();
  read_packaging(ports_);
  EXPECT_EQ(ports_.edition, updates::PackageKind::LinuxAppImage);
  EXPECT_FALSE(ports_.flatpak);
  // FLATPAK_ID wins over a real AppImage's variables, with any value: the
  // check names the software manager, opens nothing and asks no feed.
  for (const char* id : {"", "io.github.qorvath.Melvo"}) {
    SCOPED_TRACE(id);
    test::PackagingEnv::set("FLATPAK_ID", id);
    read_packaging(ports_);
    EXPECT_FALSE(ports_.edition);
    EXPECT_TRUE(ports_.flatpak);
    opened_.clear();
    auto updater = register_callbacks(ports_);
    EXPECT_FALSE(state_->appimage_package());
    emit state_->update_action(ui::UpdateAction::Check);
    EXPECT_EQ(message(), "Actualiza Melvo desde el gestor de software de tu sistema");
    EXPECT_TRUE(opened_.empty());
  }
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(UpdaterTest, TheAutomaticUpdatesSwitchIsSavedOrLeftAsItWas) {
  auto_updates_ = false;
  auto updater = register_callbacks(ports_);
  EXPECT_FALSE(state_->auto_updates_on());
  prefs_writable_ = false;
  emit state_->update_action(ui::UpdateAction::ToggleAutomatic);
  EXPECT_EQ(notices_, std::vector<std::string>{"No se pudo guardar la preferencia de actualizaciones"});
  EXPECT_FALSE(state_->auto_updates_on());
  prefs_writable_ = true;
  emit state_->update_action(ui::UpdateAction::ToggleAutomatic);
  EXPECT_TRUE(state_->auto_updates_on());
  EXPECT_TRUE(auto_updates_);
  // Switching on starts no check.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace melvo::app::updater
