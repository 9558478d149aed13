// Which path the compact player takes: a layer surface under a compositor
// with the layer shell, an ordinary window under one without it and
// outside Wayland; in every case it is shown and nothing is logged.
#include <string>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include "floating/compositor.h"
#include "support/process.h"
#include "support/test_dirs.h"

namespace melvo::test {
namespace {

std::string run_probe(const QStringList& env) {
  // Built next to this test.
  const QString probe = QCoreApplication::applicationDirPath() + QStringLiteral("/floating_window_probe");
  QProcess p;
  p.setProcessEnvironment(child_environment(env));
  p.start(probe, {});
  EXPECT_TRUE(p.waitForStarted(20000)) << probe.toStdString() << ": " << p.errorString().toStdString();
  EXPECT_TRUE(p.waitForFinished(60000));
  const std::string err = p.readAllStandardError().toStdString();
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err;
  EXPECT_EQ(p.exitCode(), 0) << err;
  return p.readAllStandardOutput().toStdString();
}

TEST(FloatingFallback, WithoutLayerShellTheCompactPlayerIsAnOrdinaryWaylandWindow) {
  HeadlessCompositor weston(HeadlessCompositor::Kind::weston);
  ASSERT_TRUE(weston.ready()) << weston.error();
  const std::string out = run_probe(weston.client_env() << "QT_QPA_PLATFORM=wayland");
  EXPECT_EQ(out, "ordinary\nshown\n");
}

TEST(FloatingFallback, WithLayerShellTheCompactPlayerFloats) {
  HeadlessCompositor sway(HeadlessCompositor::Kind::sway);
  ASSERT_TRUE(sway.ready()) << sway.error();
  // Qt's own windows would need Xwayland here; the floating one does not.
  const std::string out = run_probe(sway.client_env() << "QT_QPA_PLATFORM=offscreen");
  EXPECT_EQ(out, "floating\nshown\n");
}

TEST(FloatingFallback, OutsideWaylandTheCompactPlayerIsAnOrdinaryWindow) {
  const std::string out = run_probe({"WAYLAND_DISPLAY", "XDG_SESSION_TYPE=x11", "QT_QPA_PLATFORM=offscreen"});
  EXPECT_EQ(out, "ordinary\nshown\n");
}

}  // namespace
}  // namespace melvo::test
