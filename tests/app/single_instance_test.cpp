// Single instance with real processes: the probe holds the instance exactly
// as melvo does; the last tests race the real melvo binary.
#include <chrono>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QProcess>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "app/single_instance.h"
#include "platform/linux/threads.h"
#include "support/process.h"
#include "support/test_dirs.h"
#include "support/thread_waits.h"

namespace melvo::app {
namespace {

using test::dirs;

constexpr const char* kLine = "Melvo ya está abierto; se solicitó mostrar la ventana principal.\n";

std::filesystem::path socket_file() { return dirs().runtime / "tavrelo.instance.activate"; }
std::filesystem::path lock_file() { return dirs().runtime / "tavrelo.instance.lock"; }

class Probe {
 public:
  Probe() {
    process_.start(QStringLiteral(MELVO_INSTANCE_PROBE), {});
    process_.waitForStarted(5000);
  }
  ~Probe() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  bool wait_for(const std::string& what, int timeout_ms = 5000) {
    return test::wait_for_output(process_, what, out_, timeout_ms);
  }
  int shows() const {
    int n = 0;
    for (auto at = out_.find("show\n"); at != std::string::npos; at = out_.find("show\n", at + 1)) ++n;
    return n;
  }
  void poll(int ms) {
    process_.waitForReadyRead(ms);
    out_ += process_.readAllStandardOutput().toStdString();
  }
  const std::string& output() const { return out_; }
  void signal(int sig) { ::kill(static_cast<pid_t>(process_.processId()), sig); }
  bool wait_finished() { return process_.waitForFinished(5000); }
  QProcess& process() { return process_; }

 private:
  QProcess process_;
  std::string out_;
};

test::ProcessResult second_start(const QStringList& env = {}) {
  return test::run_process(QStringLiteral(MELVO_INSTANCE_PROBE), {}, env);
}

TEST(SingleInstance, SecondStartAsksTheFirstToShowItselfAndExitsZero) {
  Probe first;
  ASSERT_TRUE(first.wait_for("first\n"));
  const auto second = second_start();
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_EQ(second.err, kLine);
  EXPECT_EQ(second.out, "");
  EXPECT_TRUE(first.wait_for("show\n"));

  // Any datagram counts as a request, and the lock file stays private.
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, socket_file().c_str());
  ASSERT_EQ(::sendto(fd, "ping-ping", 9, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 9);
  ::close(fd);
  first.poll(500);
  EXPECT_TRUE(first.wait_for("show\nshow\n"));
  struct stat st {};
  ASSERT_EQ(::stat(lock_file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A clean end removes the socket but keeps the lock file.
  first.signal(SIGTERM);
  EXPECT_TRUE(first.wait_for("released\n"));
  EXPECT_FALSE(std::filesystem::exists(socket_file()));
  EXPECT_TRUE(std::filesystem::exists(lock_file()));
}

// A start from a launcher carries the launcher's start-up id (X11) or
// activation token (Wayland); the second start hands it to the first,
// which ends the launcher's start-up sequence with it. Values that could
// not go unquoted into a start-up message stay behind; the request counts.
TEST(SingleInstance, ASecondStartHandsItsLaunchProofToTheFirst) {
  const std::string longest(255, 'x');
  struct Case {
    const char* what;
    QStringList env;
    std::string proof;  // the first's line, empty: none
  };
  const std::vector<Case> cases = {
      {"a start-up id",
       {"DESKTOP_STARTUP_ID=launcher/melvo-7_TIME4242", "XDG_ACTIVATION_TOKEN"},
       "proof startup=launcher/melvo-7_TIME4242 token=\n"},
      {"an activation token",
       {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN=tok:8f3a"},
       "proof startup= token=tok:8f3a\n"},
      {"both, the longest kept",
       {"DESKTOP_STARTUP_ID=id-1", QString::fromStdString("XDG_ACTIVATION_TOKEN=" + longest)},
       "proof startup=id-1 token=" + longest + "\n"},
      {"neither", {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}, ""},
      {"empty values", {"DESKTOP_STARTUP_ID=", "XDG_ACTIVATION_TOKEN="}, ""},
      {"a blank, a quote, a control character", {"DESKTOP_STARTUP_ID=two words", "XDG_ACTIVATION_TOKEN=a\"b\x01"}, ""},
      {"one byte too long, beside a usable one",
       {QString::fromStdString("DESKTOP_STARTUP_ID=" + longest + "x"), "XDG_ACTIVATION_TOKEN=t2"},
       "proof startup= token=t2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe first;
    ASSERT_TRUE(first.wait_for("first\n", 20000));
    const auto second = second_start(c.env);
    EXPECT_EQ(second.exit_code, 0);
    EXPECT_EQ(second.err, kLine);
    ASSERT_TRUE(first.wait_for("first\nshow\n", 20000));
    // The proof is printed with its request, in one write.
    EXPECT_EQ(first.output(), "first\nshow\n" + c.proof);
  }
}

// The request stays a datagram that begins with "show": a first instance of
// an older build reads at most 16 bytes of it and shows itself, and a bare
// "show" from an older second start is a request without a proof.
TEST(SingleInstance, TheRequestStaysReadableByOlderBuildsBothWays) {
  EXPECT_EQ(show_datagram({}), "show");
  EXPECT_EQ(show_datagram({"id-9_TIME5", "tok"}), "show\nDESKTOP_STARTUP_ID=id-9_TIME5\nXDG_ACTIVATION_TOKEN=tok");
  EXPECT_EQ(launch_proof_of_datagram("show\nDESKTOP_STARTUP_ID=id-9_TIME5\nXDG_ACTIVATION_TOKEN=tok"),
            (LaunchProof{"id-9_TIME5", "tok"}));
  EXPECT_EQ(launch_proof_of_datagram("show"), LaunchProof{});
  EXPECT_EQ(launch_proof_of_datagram("ping\nDESKTOP_STARTUP_ID=x"), LaunchProof{});
  EXPECT_EQ(launch_proof_of_datagram("show\nOTHER=1\nbroken\nXDG_ACTIVATION_TOKEN=t"), (LaunchProof{"", "t"}));

  // An older first instance: the lock held and the socket bound by hand.
  const int lock = ::open(lock_file().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  const int old_first = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, socket_file().c_str());
  ASSERT_EQ(::bind(old_first, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  EXPECT_EQ(second_start({"DESKTOP_STARTUP_ID=launcher-with-a-long-id_TIME77"}).exit_code, 0);
  char head[16];
  ASSERT_EQ(::recv(old_first, head, sizeof head, MSG_DONTWAIT), 16);
  EXPECT_EQ(std::string(head, 4), "show");
  ::close(old_first);
  ::close(lock);
  std::filesystem::remove(socket_file());

  Probe first;
  ASSERT_TRUE(first.wait_for("first\n", 20000));
  const int older_second = ::socket(AF_UNIX, SOCK_DGRAM, 0);
  ASSERT_EQ(::sendto(older_second, "show", 4, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 4);
  ::close(older_second);
  ASSERT_TRUE(first.wait_for("first\nshow\n", 20000));
  EXPECT_EQ(first.output(), "first\nshow\n");
}

TEST(SingleInstance, SecondStartWithoutSocketGivesUpAfterTwelveTries) {
  Probe first;
  ASSERT_TRUE(first.wait_for("first\n"));
  std::filesystem::remove(socket_file());
  QElapsedTimer clock;
  clock.start();
  const auto second = second_start();
  const qint64 elapsed = clock.elapsed();
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_EQ(second.err, kLine);
  EXPECT_GE(elapsed, 12 * 25);
  first.poll(300);
  EXPECT_EQ(first.shows(), 0);
}

// The listener sleeps in its receive, with no time-out, until a request
// comes; each request wakes the owner, and release() ends the receive and
// joins the thread.
TEST(SingleInstance, TheListenerSleepsUntilARequestWakesItsOwner) {
  auto result = acquire_single_instance();
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<InstanceGuard>>(result));
  auto& guard = std::get<std::unique_ptr<InstanceGuard>>(result);
  std::mutex mutex;
  std::condition_variable woken;
  int wakes = 0;
  guard->set_show_request_wake([&] {
    std::lock_guard lock(mutex);
    ++wakes;
    woken.notify_all();
  });
  const std::string name = platform::kernel_thread_name("melvo-instance-activation");
  const auto asleep = [&] { return test::all_sleep_without_timeout(name); };
  ASSERT_TRUE(test::eventually(asleep)) << "the listener wakes on a clock";

  for (int request = 1; request <= 2; ++request) {
    EXPECT_EQ(second_start().exit_code, 0);
    std::unique_lock lock(mutex);
    EXPECT_TRUE(woken.wait_for(lock, std::chrono::seconds(20), [&] { return wakes == request; }));
    lock.unlock();
    EXPECT_EQ(guard->take_show_requests().count, 1u);
    EXPECT_TRUE(test::eventually(asleep));
  }
  guard->release();
  EXPECT_TRUE(test::eventually([&] { return test::threads_named(name).empty(); }));
  EXPECT_FALSE(std::filesystem::exists(socket_file()));
}

TEST(SingleInstance, KilledFirstInstanceLeavesNothingThatBlocksTheNext) {
  {
    Probe crashed;
    ASSERT_TRUE(crashed.wait_for("first\n"));
    crashed.signal(SIGKILL);
    ASSERT_TRUE(crashed.wait_finished());
  }
  ASSERT_TRUE(std::filesystem::exists(lock_file()));
  ASSERT_TRUE(std::filesystem::exists(socket_file()));  // stale

  Probe next;
  ASSERT_TRUE(next.wait_for("first\n"));
  const auto second = second_start();
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_TRUE(next.wait_for("show\n"));
}

TEST(SingleInstance, EmptyOrRelativeRuntimeDirFallsBackToAPrivateDirUnderHome) {
  for (const char* value : {"", "relative/run"}) {
    test::set_env("XDG_RUNTIME_DIR", value);
    const auto dir = dirs().home / ".local" / "state" / "tavrelo";
    auto result = acquire_single_instance();
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<InstanceGuard>>(result)) << value;
    auto& guard = std::get<std::unique_ptr<InstanceGuard>>(result);
    EXPECT_EQ(guard->socket_path(), dir / "tavrelo.instance.activate");
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    guard->release();
    EXPECT_FALSE(std::filesystem::exists(guard->socket_path()));
  }
}

// Root hands the directory to another user. Anyone else checks in a user
// namespace, as its root, with the real root's "/usr" mounted on the
// directory: there it belongs to no user of the namespace. Where neither
// can be done the test fails, saying why, rather than pass unchecked.
TEST(SingleInstance, RefusesAFallbackDirOwnedByAnotherUser) {
  test::unset_env("XDG_RUNTIME_DIR");
  const auto dir = dirs().home / ".local" / "state" / "tavrelo";
  std::filesystem::create_directories(dir);
  const std::string refused = "la carpeta de sesión " + dir.string() + " pertenece a otro usuario";
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    auto result = acquire_single_instance();
    ASSERT_TRUE(std::holds_alternative<Status>(result));
    EXPECT_EQ(std::get<Status>(result).message(), refused);
    return;
  }
  const auto probe =
      test::run_process(QStringLiteral("unshare"),
                        {"--user", "--map-root-user", "--mount", "sh", "-c", "mount --bind /usr \"$1\" && exec \"$2\"",
                         "sh", QString::fromStdString(dir.string()), QStringLiteral(MELVO_INSTANCE_PROBE)},
                        {QStringLiteral("XDG_RUNTIME_DIR")});
  EXPECT_EQ(probe.exit_code, 1);
  EXPECT_EQ(probe.err, "failed: " + refused + "\n") << "could the check run as another user here?";
}

// Where group or others may write in the fallback folder, ours as it is,
// they could remove the lock and the socket under a running first start:
// the folder is refused, named, and left as it was.
TEST(SingleInstance, RefusesAFallbackDirOthersMayWriteIn) {
  test::unset_env("XDG_RUNTIME_DIR");
  const auto dir = dirs().home / ".local" / "state" / "tavrelo";
  std::filesystem::create_directories(dir);
  const struct {
    mode_t mode;
    bool refused;
  } cases[] = {{0777, true}, {0770, true}, {0702, true}, {01777, true}, {0755, false}, {0700, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.mode);
    ASSERT_EQ(::chmod(dir.c_str(), c.mode), 0);
    auto result = acquire_single_instance();
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    if (!c.refused) {
      EXPECT_TRUE(std::holds_alternative<std::unique_ptr<InstanceGuard>>(result));
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Status>(result));
    EXPECT_EQ(std::get<Status>(result).message(),
              "la carpeta de sesión " + dir.string() + " la pueden modificar otros usuarios");
    EXPECT_FALSE(std::filesystem::exists(dir / "tavrelo.instance.lock"));
  }
}

TEST(SingleInstance, FailsWithoutAnyRuntimeDir) {
  test::unset_env("XDG_RUNTIME_DIR");
  test::unset_env("HOME");
  auto none = acquire_single_instance();
  ASSERT_TRUE(std::holds_alternative<Status>(none));
  EXPECT_EQ(std::get<Status>(none).message(), "No hay directorio de sesión para Melvo");
}

// A folder `length` characters long (a nest of folders under the test's
// own), made.
std::filesystem::path long_dir(std::size_t length) {
  std::filesystem::path dir = dirs().root;
  while (dir.native().size() + 1 < length) {
    dir /= std::string(std::min<std::size_t>(40, length - dir.native().size() - 1), 'd');
  }
  std::filesystem::create_directories(dir);
  EXPECT_EQ(dir.native().size(), length);
  return dir;
}

// The folders whose socket path would not fit a socket address: the
// session's runtime folder, or without one the fallback under HOME.
void make_runtime_too_long(bool under_home) {
  if (under_home) {
    test::unset_env("XDG_RUNTIME_DIR");
    test::set_env("HOME", long_dir(61).string());
  } else {
    test::set_env("XDG_RUNTIME_DIR", long_dir(82).string());
  }
}

// Where such a folder's lock and socket go: a short private folder in
// TMPDIR, the case's own while it lives, so that runs beside each other
// stay apart (the next case makes its folders in the real one).
class CaseTmpDir {
 public:
  CaseTmpDir() {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    test::set_env("TMPDIR", dirs().root.string());
  }
  ~CaseTmpDir() {
    if (old_)
      test::set_env("TMPDIR", *old_);
    else
      test::unset_env("TMPDIR");
  }
  CaseTmpDir(const CaseTmpDir&) = delete;
  CaseTmpDir& operator=(const CaseTmpDir&) = delete;

 private:
  std::optional<std::string> old_;
};
std::filesystem::path short_dir() { return dirs().root / ("tavrelo-" + std::to_string(::geteuid())); }

// A runtime folder too long for the socket's path gives way to a short
// private one, where two starts still find each other.
TEST(SingleInstance, ARuntimeDirTooLongForTheSocketGivesWayToAShortPrivateOne) {
  const CaseTmpDir tmp;
  for (const bool under_home : {false, true}) {
    SCOPED_TRACE(under_home ? "HOME of 61 characters" : "XDG_RUNTIME_DIR of 82 characters");
    make_runtime_too_long(under_home);
    const auto socket = short_dir() / "tavrelo.instance.activate";
    {
      Probe first;
      ASSERT_TRUE(first.wait_for("first\n")) << first.output();
      const auto second = second_start();
      EXPECT_EQ(second.exit_code, 0);
      EXPECT_EQ(second.err, kLine);
      EXPECT_TRUE(first.wait_for("show\n"));
      struct stat st {};
      ASSERT_EQ(::stat(short_dir().c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      ASSERT_EQ(::stat((short_dir() / "tavrelo.instance.lock").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      EXPECT_TRUE(std::filesystem::exists(socket));
      first.signal(SIGTERM);
      EXPECT_TRUE(first.wait_for("released\n"));
    }
    EXPECT_FALSE(std::filesystem::exists(socket));
  }
}

// The real program: the first melvo keeps running (offscreen), a second one
// prints its line and leaves with status 0, with the session's runtime
// folder and with one too long for the socket's path.
TEST(MelvoProgram, SecondMelvoPrintsItsLineAndExitsZero) {
  const CaseTmpDir tmp;
  for (const bool too_long : {false, true}) {
    SCOPED_TRACE(too_long ? "a runtime folder too long for the socket" : "the session's runtime folder");
    if (too_long) make_runtime_too_long(false);
    const auto socket = too_long ? short_dir() / "tavrelo.instance.activate" : socket_file();
    QProcess first;
    first.setProcessEnvironment(test::child_environment({}));
    first.start(QStringLiteral(MELVO_EXECUTABLE), {});
    ASSERT_TRUE(first.waitForStarted(5000));
    QElapsedTimer clock;
    clock.start();
    while (!std::filesystem::exists(socket) && clock.elapsed() < 10000) first.waitForFinished(50);
    ASSERT_TRUE(std::filesystem::exists(socket)) << first.readAllStandardError().toStdString();

    const auto second = test::run_process(QStringLiteral(MELVO_EXECUTABLE));
    EXPECT_EQ(second.exit_code, 0);
    EXPECT_EQ(second.err, kLine);
    EXPECT_EQ(first.state(), QProcess::Running);

    // A termination signal ends the first one cleanly.
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(socket));
  }
}

// The short folder left open to everyone (made so by hand, or by another
// user before us): the program does not start in it, and says why.
TEST(MelvoProgram, AShortRuntimeFolderOpenToOthersIsRefused) {
  const CaseTmpDir tmp;
  make_runtime_too_long(false);
  std::filesystem::create_directories(short_dir());
  ASSERT_EQ(::chmod(short_dir().c_str(), 0777), 0);
  const auto r = test::run_process(QStringLiteral(MELVO_EXECUTABLE));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Melvo no pudo iniciarse: la carpeta de sesión " + short_dir().string() +
                       " la pueden modificar otros usuarios\n");
  EXPECT_FALSE(std::filesystem::exists(short_dir() / "tavrelo.instance.lock"));
}

// A start that fails says what failed, not the graphical session.
TEST(MelvoProgram, AStartThatCannotMakeItsRuntimeDirSaysSo) {
  test::write_file(dirs().work / "a-file", "x");
  const auto blocked = dirs().work / "a-file" / "run";
  const auto r = test::run_process(QStringLiteral(MELVO_EXECUTABLE), {},
                                   {QStringLiteral("XDG_RUNTIME_DIR=") + QString::fromStdString(blocked.string())});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Melvo no pudo iniciarse: no se pudo crear la carpeta de sesión " + blocked.string() + ": " +
                       std::strerror(ENOTDIR) + "\n");
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(test::read_file(dirs().config_home / "melvo" / "errors.log").ends_with(" startup_failed\n"));
}

TEST(MelvoProgram, WithoutAGraphicalSessionStartUpFailsCleanly) {
  const auto r = test::run_process(QStringLiteral(MELVO_EXECUTABLE), {},
                                   {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"),
                                    QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("WAYLAND_SOCKET")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Melvo no pudo iniciarse. Revisa la sesión gráfica e inténtalo de nuevo.\n");
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(test::read_file(dirs().config_home / "melvo" / "errors.log").ends_with(" startup_failed\n"));
  // The instance was given back on the way out.
  EXPECT_FALSE(std::filesystem::exists(socket_file()));
}

}  // namespace
}  // namespace melvo::app
