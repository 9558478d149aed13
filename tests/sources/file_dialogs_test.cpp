#include "platform/linux/dialogs/file_dialogs.h"

#include <signal.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/linux/dialogs/portal_file_chooser.h"
#include "support/held_answer.h"
#include "support/session_bus.h"
#include "support/test_dirs.h"

namespace melvo::dialogs {

// A stand-in for the desktop portal's FileChooser: records the request and
// answers through the Request object's Response signal, as the portal does;
// with `hold`, the desktop keeps asking until `answer_held` runs.
class FakeFileChooser : public QObject, protected QDBusContext, public test::HeldAnswer {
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
    auto answer = [this, path] {
      const auto respond = [&](QDBusConnection& bus, uint c, const QStringList& u) {
        QDBusMessage signal = QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
        signal << c << QVariantMap{{"uris", u}};
        bus.send(signal);
      };
      if (impostor) respond(*impostor, 0, {"file:///etc/shadow"});
      respond(bus_, code, uris);
    };
    if (hold) {
      held = answer;
    } else {
      QTimer::singleShot(0, this, answer);
    }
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
                     "#!/bin/sh\nprintf '%s' $$ > \"$FAKE_ZENITY_PID\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> "
                     "\"$FAKE_ZENITY_LOG\"; done\n"
                     "while [ -n \"$FAKE_ZENITY_WAIT\" ] && [ ! -e \"$FAKE_ZENITY_WAIT\" ]; do sleep 0.05; done\n"
                     "cat \"$FAKE_ZENITY_OUT\" 2>/dev/null\nexit \"${FAKE_ZENITY_EXIT:-0}\"\n");
    chmod((bin / "zenity").c_str(), 0755);
    test::set_env("PATH", bin.string() + ":" + std::getenv("PATH"));
    test::set_env("FAKE_ZENITY_LOG", log_.string());
    test::set_env("FAKE_ZENITY_OUT", (dirs().work / "zenity.out").string());
    test::set_env("FAKE_ZENITY_WAIT", "");
    test::set_env("FAKE_ZENITY_PID", pid_file_.string());
  }
  // The process of the last dialog shown.
  pid_t pid() const { return static_cast<pid_t>(std::stol(test::read_file(pid_file_))); }
  // The dialog stays open (the user choosing) until `release`.
  void hold() {
    std::filesystem::remove(release_);
    test::set_env("FAKE_ZENITY_WAIT", release_.string());
  }
  void release() { test::write_file(release_, ""); }
  void answer(const std::string& out, int exit_code) {
    test::write_file(dirs().work / "zenity.out", out);
    test::set_env("FAKE_ZENITY_EXIT", std::to_string(exit_code));
  }
  QStringList args() const { return QString::fromStdString(test::read_file(log_)).split('\n', Qt::SkipEmptyParts); }
  bool ran() const { return std::filesystem::exists(log_); }

 private:
  std::filesystem::path log_ = dirs().work / "zenity.log";
  std::filesystem::path release_ = dirs().work / "zenity.release";
  std::filesystem::path pid_file_ = dirs().work / "zenity.pid";
};

// Runs the event loop until `done` holds, for at most 20 s.
bool served_until(const std::function<bool()>& done) {
  QDeadlineTimer deadline(20'000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// The answer of one dialog, waited for on the event loop; it must not come
// inside the call that showed the dialog.
template <typename Value, typename Show>
Value answer_of(Show show) {
  auto got = std::make_shared<std::optional<Value>>();
  show([got](Value v) { *got = std::move(v); });
  EXPECT_FALSE(got->has_value()) << "answered before the call returned";
  EXPECT_TRUE(served_until([&] { return got->has_value(); })) << "no answer came";
  return got->value_or(Value{});
}

DialogAnswer chosen(FileDialogs& dialogs, const DialogRequest& request) {
  return answer_of<DialogAnswer>([&](ChoiceDone done) { dialogs.choose(request, std::move(done)); });
}

Answer asked(FileDialogs& dialogs, const std::string& title, const std::string& text) {
  return answer_of<Answer>([&](AnswerDone done) { dialogs.ask_yes_no(title, text, std::move(done)); });
}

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
  DesktopDialogs& dialogs() {
    if (!dialogs_) dialogs_.emplace(*client_bus_);
    return *dialogs_;
  }

  test::SessionBus bus_;
  std::optional<QDBusConnection> service_bus_, client_bus_;
  std::unique_ptr<FakeFileChooser> chooser_;
  FakeZenity zenity_;
  std::optional<DesktopDialogs> dialogs_;
};

TEST_F(PortalDialogs, OpenFilesAnswersLocalPathsFromThePortalOnly) {
  chooser_->uris = {"file:///music/a%20b.mp3", "file:///music/%FF%FE.flac", "https://example.com/x.mp3"};
  chooser_->impostor.emplace(QDBusConnection::connectToBus(QString::fromStdString(bus_.address()), "impostor"));
  const DialogAnswer answer = chosen(dialogs(), audio_files_request());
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
  EXPECT_EQ(chosen(dialogs(), folders).paths, std::vector<std::string>{"/music"});
  EXPECT_TRUE(chooser_->options["directory"].toBool());

  DialogRequest save;
  save.kind = DialogKind::SaveFile;
  save.suggested_name = "lista.m3u";
  save.start_folder = "/home/u";
  chooser_->uris = {"file:///home/u/lista.m3u"};
  EXPECT_EQ(chosen(dialogs(), save).paths, std::vector<std::string>{"/home/u/lista.m3u"});
  EXPECT_EQ(chooser_->method, "SaveFile");
  EXPECT_EQ(chooser_->options["current_name"].toString(), "lista.m3u");
  EXPECT_EQ(chooser_->options["current_folder"].toByteArray(), QByteArray("/home/u", 8));

  chooser_->code = 1;
  EXPECT_EQ(chosen(dialogs(), folders).outcome, DialogOutcome::Cancelled);
  EXPECT_FALSE(zenity_.ran());
}

// The desktop asks while the program serves its events; the answer comes
// from the event loop, and a dialog whose dialogs object went meanwhile
// answers no one: what its callback held is let go at once.
TEST_F(PortalDialogs, TheAnswerComesLaterAndOnlyWhileTheDialogsLive) {
  chooser_->hold = true;
  chooser_->uris = {"file:///music/a.mp3"};
  auto got = std::make_shared<std::optional<DialogAnswer>>();
  dialogs().choose(audio_files_request(), [got](DialogAnswer a) { *got = std::move(a); });
  ASSERT_TRUE(served_until([&] { return static_cast<bool>(chooser_->held); })) << "the portal was not asked";
  EXPECT_FALSE(got->has_value());
  chooser_->answer_held();
  ASSERT_TRUE(served_until([&] { return got->has_value(); }));
  EXPECT_EQ((*got)->paths, std::vector<std::string>{"/music/a.mp3"});

  auto kept = std::make_shared<int>(0);
  dialogs().choose(audio_files_request(), [kept](DialogAnswer) { ADD_FAILURE() << "answered a destroyed dialogs"; });
  ASSERT_TRUE(served_until([&] { return static_cast<bool>(chooser_->held); }));
  dialogs_.reset();
  EXPECT_EQ(kept.use_count(), 1);
  chooser_->answer_held();
  QCoreApplication::processEvents();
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
    const DialogAnswer answer = chosen(dialogs_, c.request);
    EXPECT_EQ(answer.outcome, DialogOutcome::Chosen);
    EXPECT_EQ(answer.paths, c.paths);
    // The separator argument holds a newline, so the log splits it in two.
    EXPECT_EQ(zenity_.args(), c.args);
  }
}

TEST_F(ZenityDialogs, CancelFailureAndMissingProgram) {
  zenity_.answer("", 1);
  EXPECT_EQ(chosen(dialogs_, audio_files_request()).outcome, DialogOutcome::Cancelled);
  zenity_.answer("", 5);
  EXPECT_EQ(chosen(dialogs_, audio_files_request()).outcome, DialogOutcome::Unavailable);
  test::set_env("PATH", "/nonexistent");
  EXPECT_EQ(chosen(dialogs_, audio_files_request()).outcome, DialogOutcome::Unavailable);
  EXPECT_EQ(asked(dialogs_, "t", "q"), Answer::Unavailable);
}

TEST_F(ZenityDialogs, QuestionsShowTextWithoutMarkup) {
  zenity_.answer("", 0);
  EXPECT_EQ(asked(dialogs_, "Quitar", "<b>¿Quitar?</b> & más"), Answer::Yes);
  EXPECT_EQ(zenity_.args(),
            (QStringList{"--question", "--no-markup", "--title=Quitar", "--text=<b>¿Quitar?</b> & más"}));
  zenity_.answer("", 1);
  EXPECT_EQ(asked(dialogs_, "Quitar", "x"), Answer::No);
}

TEST_F(ZenityDialogs, AnOpenDialogLeavesTheProgramRunningAndEndsWithTheDialogs) {
  zenity_.answer("/m/a.mp3\n", 0);
  zenity_.hold();
  auto got = std::make_shared<std::optional<DialogAnswer>>();
  dialogs_.choose(audio_files_request(), [got](DialogAnswer a) { *got = std::move(a); });
  ASSERT_TRUE(served_until([&] { return zenity_.ran(); })) << "zenity was not started";
  EXPECT_FALSE(got->has_value());
  zenity_.release();
  ASSERT_TRUE(served_until([&] { return got->has_value(); }));
  EXPECT_EQ((*got)->paths, std::vector<std::string>{"/m/a.mp3"});

  // Closed with its dialogs: the process ends, the answer reaches no one.
  std::filesystem::remove(dirs().work / "zenity.log");
  zenity_.hold();
  auto kept = std::make_shared<int>(0);
  pid_t pid = 0;
  {
    DesktopDialogs brief{QDBusConnection::connectToBus(QString("unix:path=/nonexistent"), "none")};
    brief.ask_yes_no("Quitar", "x", [kept](Answer) { ADD_FAILURE() << "answered a destroyed dialogs"; });
    ASSERT_TRUE(served_until([&] { return zenity_.ran(); }));
    pid = zenity_.pid();
  }
  EXPECT_EQ(kept.use_count(), 1);
  EXPECT_NE(::kill(pid, 0), 0) << "zenity still runs";
  zenity_.release();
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
