// Reveal in file manager: FileManager1 on a private session bus, then a
// recording xdg-open first on PATH.
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include <QDBusMessage>

#include "app/desktop/reveal.h"
#include "desktop/bus_doubles.h"
#include "support/session_bus.h"
#include "support/test_dirs.h"

namespace melvo::catalog {
namespace {

namespace fs = std::filesystem;

fs::path opener_log() { return test::dirs().work / "xdg-open.txt"; }

// A recording xdg-open as the only program on PATH (none when `installed`
// is false).
void put_xdg_open_on_path(bool installed) {
  const fs::path bin = test::dirs().work / "bin";
  fs::create_directories(bin);
  if (installed) {
    // Shell built-ins only: PATH holds nothing else.
    test::write_file(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + opener_log().string() + "'\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  }
  test::set_env("PATH", bin.string());
}

std::string opened() {
  test::wait_until([] { return test::read_file(opener_log()).ends_with('\n'); }, 5000);
  return test::read_file(opener_log());
}

std::optional<QDBusMessage> file_manager_answer(const QDBusMessage& m, bool fail) {
  if (fail) return m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"), QStringLiteral("no"));
  return m.createReply();
}

TEST(RevealUri, EveryByteOutsideTheSafeSetIsEncoded) {
  struct Case {
    QByteArray path;
    QString uri;
  };
  const std::vector<Case> cases = {
      {"/music/a b.mp3", "file:///music/a%20b.mp3"},
      {"/música/Ñu.flac", "file:///m%C3%BAsica/%C3%91u.flac"},
      {"/a-b_c.d~e/F9.ogg", "file:///a-b_c.d~e/F9.ogg"},
      {"/x/#?%&+=;:@!$',()*[]", "file:///x/%23%3F%25%26%2B%3D%3B%3A%40%21%24%27%2C%28%29%2A%5B%5D"},
      {QByteArray("/raw\xff\x01\n.wav"), "file:///raw%FF%01%0A.wav"},
  };
  for (const Case& c : cases) EXPECT_EQ(file_uri(c.path), c.uri) << c.path.toStdString();
}

TEST(RevealFolder, PathWithoutItsLastComponent) {
  struct Case {
    QByteArray path;
    std::optional<QByteArray> folder;
  };
  const std::vector<Case> cases = {
      {"/music/a b.mp3", QByteArray("/music")},
      {"/a.mp3", QByteArray("/")},
      {"/music//sub//x.mp3", QByteArray("/music//sub")},
      {"/music/album/", QByteArray("/music")},
      {"/", std::nullopt},
      {"", std::nullopt},
      {"x.mp3", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(containing_folder(c.path), c.folder) << c.path.toStdString();
}

TEST(Reveal, FileManagerShowsTheFileSelected) {
  test::SessionBus bus;
  test::FakeBusService fm(QStringLiteral("org.freedesktop.FileManager1"),
                          QStringLiteral("/org/freedesktop/FileManager1"),
                          [](const QDBusMessage& m) { return file_manager_answer(m, false); });
  ASSERT_TRUE(fm.ready());
  put_xdg_open_on_path(true);
  EXPECT_TRUE(reveal_in_file_manager("/música/Mi disco/01 canción.mp3"));
  const auto calls = fm.calls(QStringLiteral("ShowItems"));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].interface(), QStringLiteral("org.freedesktop.FileManager1"));
  EXPECT_EQ(calls[0].signature(), QStringLiteral("ass"));
  EXPECT_EQ(calls[0].arguments().at(0).toStringList(),
            QStringList{"file:///m%C3%BAsica/Mi%20disco/01%20canci%C3%B3n.mp3"});
  EXPECT_EQ(calls[0].arguments().at(1).toString(), QString(""));
  test::wait_until([] { return false; }, 200);
  EXPECT_FALSE(fs::exists(opener_log()));
}

TEST(Reveal, FallsBackToOpeningTheFolder) {
  struct Case {
    const char* label;
    bool bus;
    bool file_manager_fails;  // with a bus: a file manager that answers with an error
  };
  for (const Case& c : {Case{"file manager error", true, true}, Case{"no file manager", true, false},
                        Case{"no session bus", false, false}}) {
    SCOPED_TRACE(c.label);
    fs::remove(opener_log());
    std::optional<test::SessionBus> bus;
    std::optional<test::FakeBusService> fm;
    if (c.bus) bus.emplace();
    if (c.file_manager_fails) {
      fm.emplace(QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
                 [](const QDBusMessage& m) { return file_manager_answer(m, true); });
    }
    put_xdg_open_on_path(true);
    EXPECT_TRUE(reveal_in_file_manager("/-music/Mi carpeta/a.mp3"));
    EXPECT_EQ(opened(), "file:///-music/Mi%20carpeta\n");
    if (fm) {
      EXPECT_EQ(fm->calls(QStringLiteral("ShowItems")).size(), 1u);
    }
  }
}

TEST(Reveal, FailsWhenNothingCanShowIt) {
  put_xdg_open_on_path(false);
  EXPECT_FALSE(reveal_in_file_manager("/music/a.mp3"));
  put_xdg_open_on_path(true);
  EXPECT_FALSE(reveal_in_file_manager("/"));
  EXPECT_FALSE(reveal_in_file_manager(""));
}

}  // namespace
}  // namespace melvo::catalog
