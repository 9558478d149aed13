#include "app/desktop/reveal.h"

#include <QDBusMessage>
#include <QProcess>
#include <QStringList>

#include "platform/linux/bus/session_bus.h"

namespace melvo::catalog {
namespace {

bool show_items(const QByteArray& path) {
  platform::BusConnection bus;
  if (!bus.connected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{file_uri(path)} << QString();
  return bus.get().call(call).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

QString file_uri(const QByteArray& path) {
  static const char hex[] = "0123456789ABCDEF";
  QString out = QStringLiteral("file://");
  for (const char c : path) {
    const auto b = static_cast<unsigned char>(c);
    const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
                       b == '.' || b == '/' || b == '_' || b == '~';
    if (plain) {
      out += QLatin1Char(c);
    } else {
      out += QLatin1Char('%');
      out += QLatin1Char(hex[b >> 4]);
      out += QLatin1Char(hex[b & 0xF]);
    }
  }
  return out;
}

std::optional<QByteArray> containing_folder(const QByteArray& path) {
  QByteArray p = path;
  while (p.size() > 1 && p.endsWith('/')) p.chop(1);
  const qsizetype slash = p.lastIndexOf('/');
  if (p.isEmpty() || p == "/" || slash < 0) return std::nullopt;
  QByteArray folder = p.left(slash);
  while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
  if (folder.isEmpty()) folder = "/";
  return folder;
}

bool reveal_in_file_manager(const QByteArray& path) {
  if (show_items(path)) return true;
  const std::optional<QByteArray> folder = containing_folder(path);
  if (!folder) return false;
  // The folder goes out as a file URI, so no path can pass for an option.
  QProcess opener;
  opener.setProgram(QStringLiteral("xdg-open"));
  opener.setArguments({file_uri(*folder)});
  opener.setStandardInputFile(QProcess::nullDevice());
  opener.setStandardOutputFile(QProcess::nullDevice());
  opener.setStandardErrorFile(QProcess::nullDevice());
  return opener.startDetached();
}

}  // namespace melvo::catalog
