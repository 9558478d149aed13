#include "platform/linux/dialogs/file_dialogs.h"

#include <sys/stat.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/linux/dialogs/portal_file_chooser.h"
#include "support/session_bus.h"
#include "support/test_dirs.h"

namespace melvo::dialogs {

// A stand-in for the desktop portal's FileChooser: records the request and
// answers through the Request object's Response signal, as the portal does.
class FakeFileChooser : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")

 public:
  explicit FakeFileChooser(QDBusConnection bus) : bus_(std::move(bus)) {}

  uint code = 0;
  QStringList uris;
  std::optional<QDBusConnection> impostor;  // answers first, from another name
  QString method, title;
  QVariantMap options;

 public slots:
  QDBusObjectPath OpenFile(const QString&, const QString& t, const QVariantMap& o) { return handle("OpenFile", t, o); }
  QDBusObjectPath SaveFile(const QString&, const QString& t, const QVariantMap& o) { return handle("SaveFile", t, o); }

 private:
  QDBusObjectPath handle(const QString& m, const QString& t, const QVariantMap& o) {
    method = m;
    title = t;
    options = o;
    QString sender = message().service().mid(1).replace('.', '_');
    const QString path =
        QString("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, o["handle_token"].toString());
    QTimer::singleShot(0, this, [this, path] {
      const auto respond = [&](QDBusConnection& bus, uint c, const QStringList& u) {
        QDBusMessage signal = QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
        signal << c << QVariantMap{{"uris", u}};
        bus.send(signal);
      };
      if (impostor) respond(*impostor, 0, {"file:///etc/shadow"});
      respond(bus_, code, uris);
    });
    return QDBusObjectPath(path);
  }
  QDBusConnection bus_;
};

namespace {

using test::dirs;

// A recording `zenity` first on PATH: its arguments go to a log, one per
// line; it prints a prepared answer and exits with a prepared code.
class FakeZenity {
 public:
  FakeZenity() {
    const auto bin = dirs().work / "bin";
    std::filesystem::create_directories(bin);
    test::write_file(bin / "zenity",
                     "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$FAKE_ZENITY_LOG\"; done\n"
                     "cat \"$FAKE_ZENITY_OUT\" 2>/dev/null\nexit \"${FAKE_ZENITY_EXIT:-0}\"\n");
    chmod((bin / "zenity").c_str(), 0755);
    test::set_env("PATH", bin.string() + ":" + std::getenv("PATH"));
    test::set_env("FAKE_ZENITY_LOG", log_.string());
    test::set_env("FAKE_ZENITY_OUT", (dirs().work / "zenity.out").string());
  }
  void answer(const std::string& out, int exit_code) {
    test::write_file(dirs().work / "zenity.out", out);
    test::set_env("FAKE_ZENITY_EXIT", std::to_string(exit_code));
  }
  QStringList args() const { return QString::fromStdString(test::read_file(log_)).split('\n', Qt::SkipEmptyParts); }
  bool ran() const { return std::filesystem::exists(log_); }

 private:
  std::filesystem::path log_ = dirs().work / "zenity.log";
};

DialogRequest audio_files_request() {
  DialogRequest r;
  r.kind = DialogKind::OpenFiles;
  r.title = "Agregar música a Melvo";
  r.multiple = true;
  r.filters = {{"Archivos de audio", {"mp3", "flac"}}};
  return r;
}

class PortalDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.running());
    const QString address = QString::fromStdString(bus_.address());
    service_bus_.emplace(QDBusConnection::connectToBus(address, "portal"));
    client_bus_.emplace(QDBusConnection::connectToBus(address, "client"));
    chooser_ = std::make_unique<FakeFileChooser>(*service_bus_);
    ASSERT_TRUE(service_bus_->registerObject(kPortalPath, chooser_.get(), QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service_bus_->registerService(kPortalService));
  }
  void TearDown() override {
    for (const char* name : {"portal", "client", "impostor"}) QDBusConnection::disconnectFromBus(name);
  }
  DesktopDialogs dialogs() { return DesktopDialogs(*client_bus_); }

  test::SessionBus bus_;
  std::optional<QDBusConnection> service_bus_, client_bus_;
  std::unique_ptr<FakeFileChooser> chooser_;
  FakeZenity zenity_;
};

TEST_F(PortalDialogs, OpenFilesAnswersLocalPathsFromThePortalOnly) {
  chooser_->uris = {"file:///music/a%20b.mp3", "file:///music/%FF%FE.flac", "https://example.com/x.mp3"};
  chooser_->impostor.emplace(QDBusConnection::connectToBus(QString::fromStdString(bus_.address()), "impostor"));
  const DialogAnswer answer = dialogs().choose(audio_files_request());
  EXPECT_EQ(answer.outcome, DialogOutcome::Chosen);
  EXPECT_EQ(answer.paths, (std::vector<std::string>{"/music/a b.mp3", "/music/\xff\xfe.flac"}));
  EXPECT_EQ(chooser_->method, "OpenFile");
  EXPECT_EQ(chooser_->title, "Agregar música a Melvo");
  EXPECT_TRUE(chooser_->options["multiple"].toBool());
  EXPECT_FALSE(chooser_->options.contains("directory"));
  PortalFilters filters;
  chooser_->options["filters"].value<QDBusArgument>() >> filters;
  ASSERT_EQ(filters.size(), 1);
  EXPECT_EQ(filters[0].name, "Archivos de audio");
  QStringList patterns;
  for (const auto& rule : filters[0].rules) patterns << QString("%1:%2").arg(rule.kind).arg(rule.pattern);
  EXPECT_EQ(patterns, (QStringList{"0:*.mp3", "0:*.MP3", "0:*.flac", "0:*.FLAC"}));
  EXPECT_FALSE(zenity_.ran());
}

TEST_F(PortalDialogs, FoldersSavingAndCancelling) {
  DialogRequest folders;
  folders.kind = DialogKind::OpenFolders;
  folders.multiple = true;
  chooser_->uris = {"file:///music"};
  EXPECT_EQ(dialogs().choose(folders).paths, std::vector<std::string>{"/music"});
  EXPECT_TRUE(chooser_->options["directory"].toBool());

  DialogRequest save;
  save.kind = DialogKind::SaveFile;
  save.suggested_name = "lista.m3u";
  save.start_folder = "/home/u";
  chooser_->uris = {"file:///home/u/lista.m3u"};
  EXPECT_EQ(dialogs().choose(save).paths, std::vector<std::string>{"/home/u/lista.m3u"});
  EXPECT_EQ(chooser_->method, "SaveFile");
  EXPECT_EQ(chooser_->options["current_name"].toString(), "lista.m3u");
  EXPECT_EQ(chooser_->options["current_folder"].toByteArray(), QByteArray("/home/u", 8));

  chooser_->code = 1;
  EXPECT_EQ(dialogs().choose(folders).outcome, DialogOutcome::Cancelled);
  EXPECT_FALSE(zenity_.ran());
}

class ZenityDialogs : public ::testing::Test {
 protected:
  // No session bus (the harness points it at nothing): zenity is next.
  DesktopDialogs dialogs_{QDBusConnection::connectToBus(QString("unix:path=/nonexistent"), "none")};
  FakeZenity zenity_;
};

TEST_F(ZenityDialogs, RequestsBecomeArgumentLists) {
  struct Case {
    DialogRequest request;
    std::string out;
    QStringList args;
    std::vector<std::string> paths;
  };
  DialogRequest folders;
  folders.kind = DialogKind::OpenFolders;
  folders.title = "-rf; carpetas";
  DialogRequest save;
  save.kind = DialogKind::SaveFile;
  save.title = "Guardar";
  save.suggested_name = "lista.m3u";
  save.start_folder = "/home/u";
  save.filters = {{"Listas | M3U", {"m3u"}}};
  const Case cases[] = {
      {audio_files_request(),
       "/m/a.mp3\n/m/\xff.flac\n",
       {"--file-selection", "--title=Agregar música a Melvo", "--multiple",
        "--separator=", "--file-filter=Archivos de audio | *.mp3 *.MP3 *.flac *.FLAC"},
       {"/m/a.mp3", "/m/\xff.flac"}},
      {folders, "/m/with | bar\n", {"--file-selection", "--title=-rf; carpetas", "--directory"}, {"/m/with | bar"}},
      {save,
       "/home/u/lista.m3u\n",
       {"--file-selection", "--title=Guardar", "--save", "--filename=/home/u/lista.m3u",
        "--file-filter=Listas  M3U | *.m3u *.M3U"},
       {"/home/u/lista.m3u"}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dirs().work / "zenity.log");
    zenity_.answer(c.out, 0);
    const DialogAnswer answer = dialogs_.choose(c.request);
    EXPECT_EQ(answer.outcome, DialogOutcome::Chosen);
    EXPECT_EQ(answer.paths, c.paths);
    // The separator argument holds a newline, so the log splits it in two.
    EXPECT_EQ(zenity_.args(), c.args);
  }
}

TEST_F(ZenityDialogs, CancelFailureAndMissingProgram) {
  zenity_.answer("", 1);
  EXPECT_EQ(dialogs_.choose(audio_files_request()).outcome, DialogOutcome::Cancelled);
  zenity_.answer("", 5);
  EXPECT_EQ(dialogs_.choose(audio_files_request()).outcome, DialogOutcome::Unavailable);
  test::set_env("PATH", "/nonexistent");
  EXPECT_EQ(dialogs_.choose(audio_files_request()).outcome, DialogOutcome::Unavailable);
  EXPECT_EQ(dialogs_.ask_yes_no("t", "q"), Answer::Unavailable);
}

TEST_F(ZenityDialogs, QuestionsShowTextWithoutMarkup) {
  zenity_.answer("", 0);
  EXPECT_EQ(dialogs_.ask_yes_no("Quitar", "<b>¿Quitar?</b> & más"), Answer::Yes);
  EXPECT_EQ(zenity_.args(),
            (QStringList{"--question", "--no-markup", "--title=Quitar", "--text=<b>¿Quitar?</b> & más"}));
  zenity_.answer("", 1);
  EXPECT_EQ(dialogs_.ask_yes_no("Quitar", "x"), Answer::No);
}

TEST(FileDialogUris, OnlyLocalFileUrisBecomePaths) {
  EXPECT_EQ(local_path_of_uri("file:///a/%C3%A9%20x.mp3"), "/a/\xc3\xa9 x.mp3");
  EXPECT_EQ(local_path_of_uri("file://localhost/a"), "/a");
  EXPECT_EQ(local_path_of_uri("file://otherhost/a"), "");
  EXPECT_EQ(local_path_of_uri("sftp:///a"), "");
  EXPECT_EQ(local_path_of_uri("not a uri"), "");
}

}  // namespace
}  // namespace melvo::dialogs

#include "file_dialogs_test.moc"
