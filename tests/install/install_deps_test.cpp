// scripts/install-deps while another package manager holds the dpkg lock,
// with stand-ins for the package tools on PATH: dpkg-query finds nothing
// installed, and apt-get behaves as apt's does with the lock held, refusing
// at once or, given DPkg::Lock::Timeout, waiting in silence until it is free.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <QProcess>

#include "support/process.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWaitingLine = "Another package manager holds the lock; waiting";

void write_program(const fs::path& file, const std::string& text) {
  write_file(file, text);
  ::chmod(file.c_str(), 0755);
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST(InstallDeps, SaysOnceThatItWaitsForAHeldLockAndInstallsOnceItIsFree) {
  const fs::path bin = dirs().work / "bin";
  const fs::path held = dirs().work / "lock-held";
  const fs::path tries = dirs().work / "install-tries";
  const fs::path done = dirs().work / "apt-get.log";
  fs::create_directories(bin);
  write_file(held, "");
  write_program(bin / "dpkg-query", "#!/bin/sh\nexit 1\n");
  // A user's run goes through sudo: the stand-in runs the command itself.
  write_program(bin / "sudo", "#!/bin/sh\nexec \"$@\"\n");
  write_program(bin / "apt-get",
                "#!/bin/sh\n"
                "timeout=0\n"
                "for a; do case $a in DPkg::Lock::Timeout=*) timeout=${a#*=} ;; esac; done\n"
                "case \" $* \" in *' install '*)\n"
                "  echo try >> '" +
                    tries.string() +
                    "'\n"
                    "  while [ -e '" +
                    held.string() +
                    "' ]; do\n"
                    "    if [ \"$timeout\" -le 0 ]; then\n"
                    "      echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 "
                    "(apt-get)' >&2\n"
                    "      echo 'E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is "
                    "another process using it?' >&2\n"
                    "      exit 100\n"
                    "    fi\n"
                    "    sleep 0.1\n"
                    "  done ;;\n"
                    "esac\n"
                    "echo \"$*\" >> '" +
                    done.string() + "'\n");

  QProcess script;
  script.setProcessEnvironment(
      child_environment({QString::fromStdString("PATH=" + bin.string() + ":" + std::getenv("PATH"))}));
  const fs::path errors = dirs().work / "install-deps.stderr";
  script.setStandardErrorFile(QString::fromStdString(errors.string()));
  script.start(QStringLiteral("bash"), {QStringLiteral(MELVO_SOURCE_DIR "/scripts/install-deps")});
  ASSERT_TRUE(script.waitForStarted(10000));

  // Said while the lock is held, and not again over a second try.
  EXPECT_TRUE(eventually([&] { return read_file(errors).find(kWaitingLine) != std::string::npos; }))
      << read_file(errors);
  EXPECT_TRUE(eventually([&] { return occurrences(read_file(tries), "try") >= 2; })) << read_file(tries);
  EXPECT_EQ(read_file(done).find("install"), std::string::npos) << "installed while the lock was held";
  fs::remove(held);

  ASSERT_TRUE(script.waitForFinished(60000));
  EXPECT_EQ(script.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(script.exitCode(), 0) << read_file(errors);
  const std::string said = read_file(errors);
  EXPECT_EQ(occurrences(said, kWaitingLine), 1u) << said;
  EXPECT_LT(said.find("Installing: "), said.find(kWaitingLine)) << said;
  // The lists once, then the install of what was missing, id3v2 among it.
  const std::string ran = read_file(done);
  EXPECT_EQ(occurrences(ran, " update"), 1u) << ran;
  EXPECT_EQ(occurrences(ran, " install "), 1u) << ran;
  EXPECT_NE(ran.find(" id3v2"), std::string::npos) << ran;
}

}  // namespace
}  // namespace melvo::test
