#include "updates/feed.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QVariant>

namespace melvo::updates {
namespace {

struct KindInfo {
  std::string_view key;
  std::string_view file_prefix;  // the text around the version
  std::string_view file_suffix;
  std::string_view extension;
};

KindInfo info(PackageKind kind) {
  switch (kind) {
    case PackageKind::WindowsX64Setup:
      return {"windows", "Melvo-", "-windows-x64-setup.exe", "exe"};
    case PackageKind::WindowsX64Portable:
      return {"windows_portable", "Melvo-", "-windows-x64-portable.exe", "exe"};
    case PackageKind::WindowsX86Setup:
      return {"windows_x86", "Melvo-", "-windows-x86-setup.exe", "exe"};
    case PackageKind::WindowsX86Portable:
      return {"windows_x86_portable", "Melvo-", "-windows-x86-portable.exe", "exe"};
    case PackageKind::LinuxAppImage:
      break;
  }
  return {"linux_appimage", "Melvo-", "-linux-x86_64.AppImage", "AppImage"};
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of a JSON number at `at` when it is well formed and written
// with a fraction or an exponent, else 0.
qsizetype fraction_or_exponent_number(const QByteArray& text, qsizetype at) {
  qsizetype i = at;
  const auto digits = [&] {
    const qsizetype from = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    return i - from;
  };
  if (i < text.size() && text[i] == '-') ++i;
  if (i < text.size() && text[i] == '0') {
    ++i;
  } else if (digits() == 0) {
    return 0;
  }
  bool written_as_integer = true;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (digits() == 0) return 0;
    written_as_integer = false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return 0;
    written_as_integer = false;
  }
  return written_as_integer ? 0 : i - at;
}

// The JSON reader keeps 1.0 and 1e0 as the integer 1, while the feed's
// integers must be written as integers. Every number with a fraction or an
// exponent becomes an empty array, which no integer, string or object field
// accepts; malformed numbers stay as they are for the reader to refuse.
QByteArray without_non_integer_numbers(const QByteArray& body) {
  QByteArray out;
  out.reserve(body.size());
  bool in_string = false;
  for (qsizetype i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (in_string) {
      out += c;
      if (c == '\\' && i + 1 < body.size()) {
        out += body[++i];
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') in_string = true;
    if ((c == '-' || is_digit(c)) && (i == 0 || !is_digit(body[i - 1]))) {
      if (const qsizetype n = fraction_or_exponent_number(body, i); n > 0) {
        out += "[]";
        i += n - 1;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::optional<std::uint64_t> json_unsigned(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const QVariant v = value.toVariant();
  if (v.typeId() != QMetaType::LongLong) return std::nullopt;
  const qlonglong n = v.toLongLong();
  if (n < 0) return std::nullopt;
  return static_cast<std::uint64_t>(n);
}

std::optional<std::string> json_string(const QJsonValue& value) {
  if (!value.isString()) return std::nullopt;
  return value.toString().toStdString();
}

int effective_port(const QUrl& url) { return url.port(url.scheme() == QLatin1String("https") ? 443 : 80); }

bool same_origin(const QUrl& a, const QUrl& b) {
  return a.scheme() == b.scheme() && a.host() == b.host() && effective_port(a) == effective_port(b);
}

// A strict semantic version: digits first, no leading "v".
std::optional<Version> parse_feed_version(std::string_view text) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  return parse_version(text);
}

std::optional<QUrl> parse_web_address(const std::string& text) {
  QUrl url(QString::fromStdString(text), QUrl::StrictMode);
  if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return std::nullopt;
  return url;
}

bool only_white_space(const QByteArray& body, qsizetype from) {
  for (qsizetype i = from; i < body.size(); ++i) {
    const char c = body[i];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

}  // namespace

std::string_view edition_key(PackageKind kind) { return info(kind).key; }

std::string package_file_name(PackageKind kind, const Version& version) {
  const KindInfo i = info(kind);
  return std::string(i.file_prefix) + version_text(version) + std::string(i.file_suffix);
}

std::string_view package_extension(PackageKind kind) { return info(kind).extension; }

bool is_allowed_url(const QUrl& url) {
  return url.isValid() && url.userName().isEmpty() && url.password().isEmpty() && !url.hasFragment() &&
         !url.host().isEmpty() && url.scheme() == QLatin1String("https");
}

std::optional<QUrl> accepted_notes_url(const QJsonValue& value, const QUrl& feed_url) {
  const auto text = json_string(value);
  if (!text) return std::nullopt;
  const auto url = parse_web_address(*text);
  if (!url || url->scheme() != QLatin1String("https") || !same_origin(*url, feed_url)) return std::nullopt;
  if (!url->userName().isEmpty() || !url->password().isEmpty()) return std::nullopt;
  return url;
}

bool is_sha256_hex(const std::optional<std::string_view>& text) {
  if (!text || text->size() != 64) return false;
  for (char c : *text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

Result<std::optional<UpdatePackage>> parse_feed(const QByteArray& body, const QUrl& feed_url, const Version& running,
                                                PackageKind edition) {
  using Outcome = Result<std::optional<UpdatePackage>>;
  if (body.size() > static_cast<qsizetype>(kMaxFeedBytes)) return Outcome::failure("Update feed too large");
  const QByteArray text = without_non_integer_numbers(body);
  QJsonParseError error{};
  QJsonDocument doc = QJsonDocument::fromJson(text, &error);
  if (error.error == QJsonParseError::GarbageAtEnd && only_white_space(text, error.offset)) {
    // The reader stops at the value's end; white space after it is fine.
    doc = QJsonDocument::fromJson(text.left(error.offset), &error);
  }
  if (error.error != QJsonParseError::NoError) return Outcome::failure(error.errorString().toStdString());
  if (!doc.isObject() || json_unsigned(doc.object().value("schema")) != std::optional<std::uint64_t>(1))
    return Outcome::failure("Unknown update feed schema");

  const QJsonValue packages = doc.object().value("packages");
  if (!packages.isObject()) return Outcome::failure("Missing packages");
  const QJsonValue entry_value = packages.toObject().value(QString::fromUtf8(edition_key(edition)));
  if (entry_value.isUndefined() || entry_value.isNull()) return std::optional<UpdatePackage>();
  const QJsonObject entry = entry_value.toObject();

  const auto version_string = json_string(entry.value("version"));
  if (!version_string) return Outcome::failure("Missing version");
  const auto version = parse_feed_version(*version_string);
  if (!version) return Outcome::failure("Invalid version");
  if (!version->prerelease.empty() || compare_versions(*version, running) <= 0) return std::optional<UpdatePackage>();

  const auto url_string = json_string(entry.value("url"));
  if (!url_string) return Outcome::failure("Missing package URL");
  const auto url = parse_web_address(*url_string);
  if (!url) return Outcome::failure("Invalid package URL");
  const QString path = url->path(QUrl::FullyEncoded);
  const std::string expected_name = package_file_name(edition, *version);
  if (!same_origin(*url, feed_url) || !is_allowed_url(*url) || url->hasQuery() || !path.startsWith('/') ||
      path.mid(path.lastIndexOf('/') + 1).toStdString() != expected_name)
    return Outcome::failure("Unexpected update package URL");

  const auto size = json_unsigned(entry.value("size"));
  if (!size || *size < 1 || *size > kMaxPackageBytes) return Outcome::failure("Invalid package size");

  const auto hash = json_string(entry.value("sha256"));
  if (!is_sha256_hex(hash ? std::optional<std::string_view>(*hash) : std::nullopt))
    return Outcome::failure("Invalid package hash");

  UpdatePackage package;
  package.url = *url;
  package.notes_url = accepted_notes_url(entry.value("notes_url"), feed_url);
  package.version = *version;
  package.size = *size;
  const QByteArray digest = QByteArray::fromHex(QByteArray::fromStdString(*hash));
  std::copy(digest.begin(), digest.end(), package.sha256.begin());
  package.kind = edition;
  return std::optional<UpdatePackage>(std::move(package));
}

Result<std::optional<UpdatePackage>> fetch_feed(const FeedSettings& settings, PackageKind edition) {
  using Outcome = Result<std::optional<UpdatePackage>>;
  const auto running = parse_feed_version(settings.running_version);
  if (!running) return Outcome::failure("Invalid running version");
  const QUrl service(QString::fromStdString(settings.service_url), QUrl::StrictMode);
  const QUrl feed_url = service.resolved(QUrl(QStringLiteral("/releases.json")));
  if (!service.isValid() || !is_allowed_url(feed_url)) return Outcome::failure("Invalid update feed");

  HttpRequest request;
  request.url = feed_url;
  request.headers = {{"Accept", "application/json"}};
  request.limits.whole_call = settings.whole_call;
  request.trust = settings.trust;
  request.unexpected_status = "Unexpected response from update feed";
  QByteArray body;
  const Status fetched = http_get(request, [&](const QByteArray& piece) {
    body += piece;
    if (body.size() > static_cast<qsizetype>(kMaxFeedBytes)) return Status::failure("Update feed too large");
    return Status::ok();
  });
  if (!fetched) return Outcome::failure(fetched.message());
  return parse_feed(body, feed_url, *running, edition);
}

void check_feed(PackageKind edition, const UpdaterSender& sender, const FeedSettings& settings) {
  auto outcome = fetch_feed(settings, edition);
  CheckResult result{CheckFailed{}};
  if (outcome && *outcome) {
    result.outcome = std::move(**outcome);
  } else if (outcome) {
    result.outcome = NoUpdate{};
  }
  (void)sender.send(UpdaterMessage(std::move(result)));
}

}  // namespace melvo::updates
