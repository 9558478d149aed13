#include "updates/first_use.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "updates/files.h"
#include "updates/packaging.h"
#include "updates/version.h"

namespace melvo::updates {
namespace {

// One to three parts separated by ".", each one to five ASCII digits.
bool is_version_number(std::string_view text) {
  int parts = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
    if (part.empty() || part.size() > 5) return false;
    for (char c : part) {
      if (c < '0' || c > '9') return false;
    }
    if (++parts > 3) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

}  // namespace

std::string os_version_of(std::string_view os_release) {
  static constexpr std::string_view kKey = "VERSION_ID=";
  std::size_t start = 0;
  while (start <= os_release.size()) {
    std::size_t end = os_release.find('\n', start);
    if (end == std::string_view::npos) end = os_release.size();
    std::string_view line = os_release.substr(start, end - start);
    if (line.substr(0, kKey.size()) == kKey) {
      std::string_view value = line.substr(kKey.size());
      while (!value.empty() && (value.front() == '"' || value.front() == '\'')) value.remove_prefix(1);
      while (!value.empty() && (value.back() == '"' || value.back() == '\'')) value.remove_suffix(1);
      return is_version_number(value) ? std::string(value) : "unknown";
    }
    start = end + 1;
  }
  return "unknown";
}

std::filesystem::path first_use_marker(const std::filesystem::path& config_dir, std::string_view format) {
  return config_dir / "first-use" / (std::string(kRunningVersion) + "-" + std::string(format) + ".sent");
}

std::string first_use_body(std::string_view format, std::string_view os_version) {
  QJsonObject report;
  report.insert(QStringLiteral("format"), QString::fromUtf8(format.data(), qsizetype(format.size())));
  report.insert(QStringLiteral("os"), QStringLiteral("linux"));
  report.insert(QStringLiteral("os_version"), QString::fromUtf8(os_version.data(), qsizetype(os_version.size())));
  report.insert(QStringLiteral("version"),
                QString::fromUtf8(kRunningVersion.data(), qsizetype(kRunningVersion.size())));
  // A JSON object's keys come out sorted, which is the order the service
  // expects.
  return QJsonDocument(report).toJson(QJsonDocument::Compact).toStdString();
}

void send_first_use_report(const std::filesystem::path& config_dir, const FirstUseSettings& settings) {
  const auto format = running_format(settings.flatpak_marker);
  if (!format) return;
  const std::filesystem::path marker = first_use_marker(config_dir, *format);
  std::error_code error;
  // Sent already, or no way to tell: say nothing rather than twice.
  if (std::filesystem::exists(marker, error) || error) return;
  std::filesystem::create_directories(marker.parent_path(), error);
  if (error) return;
  // Made before asking, so a folder that cannot hold the marker gets no
  // report at all rather than one on every start.
  auto temporary = create_private_file(marker.parent_path(), ".tmp", "");
  if (!temporary) return;
  OpenFile held(temporary->fd);
  struct Cleanup {
    std::filesystem::path path;
    ~Cleanup() {
      if (!path.empty()) ::unlink(path.c_str());
    }
  } cleanup{temporary->path};

  std::filesystem::path os_release = settings.os_release;
  if (os_release.empty()) os_release = *format == "flatpak" ? "/run/host/os-release" : "/etc/os-release";
  std::ifstream file(os_release);
  std::stringstream text;
  if (file) text << file.rdbuf();
  const std::string os_version = file ? os_version_of(text.str()) : "unknown";

  HttpRequest request;
  request.url = QUrl(QString::fromStdString(settings.service_url)).resolved(QUrl(QStringLiteral("/api/v1/first-use")));
  request.headers.emplace_back("Content-Type", "application/json");
  request.limits.whole_call = settings.whole_call;
  request.trust = settings.trust;
  const auto status = http_post_status(request, QByteArray::fromStdString(first_use_body(*format, os_version)));
  if (!status || *status != 204) return;
  if (rename_without_replacing(temporary->path, marker)) cleanup.path.clear();
}

}  // namespace melvo::updates
