#include "updates/http.h"

#include <optional>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

namespace melvo::updates {
namespace {

constexpr qint64 kPiece = 65536;

// The request as the network layer takes it: no redirect followed, the
// stall limit, the caller's headers, and certificates always checked.
QNetworkRequest network_request(const HttpRequest& request) {
  QNetworkRequest req(request.url);
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  req.setTransferTimeout(static_cast<int>(request.limits.stall.count()));
  for (const auto& [name, value] : request.headers) req.setRawHeader(name, value);
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
  if (!request.trust.extra_authorities.isEmpty()) tls.addCaCertificates(request.trust.extra_authorities);
  req.setSslConfiguration(tls);
  return req;
}

}  // namespace

Status http_get(const HttpRequest& request, const std::function<Status(const QByteArray& piece)>& sink) {
  QNetworkAccessManager manager;
  manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

  const QNetworkRequest req = network_request(request);

  QEventLoop loop;
  std::optional<Status> outcome;
  bool head_checked = false;
  QNetworkReply* reply = manager.get(req);

  const auto fail = [&](std::string text) {
    if (outcome) return;
    outcome = Status::failure(std::move(text));
    reply->abort();
    loop.quit();
  };
  const auto check_head = [&]() -> bool {
    if (head_checked) return true;
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!code.isValid()) return false;
    head_checked = true;
    const int status = code.toInt();
    if (status >= 400 && status <= 599) {
      fail("HTTP status " + std::to_string(status));
    } else if (status < 200 || status > 299) {
      fail(request.unexpected_status);
    }
    return !outcome;
  };
  const auto drain = [&] {
    if (outcome || !check_head()) return;
    while (!outcome && reply->bytesAvailable() > 0) {
      const QByteArray piece = reply->read(kPiece);
      if (piece.isEmpty()) break;
      if (Status s = sink(piece); !s) fail(s.message());
    }
  };

  QTimer whole_call;
  whole_call.setSingleShot(true);
  QObject::connect(&whole_call, &QTimer::timeout, &loop, [&] { fail("Request timed out"); });
  QTimer connecting;
  connecting.setSingleShot(true);
  QObject::connect(&connecting, &QTimer::timeout, &loop, [&] { fail("Connection timed out"); });
  QObject::connect(reply, &QNetworkReply::socketStartedConnecting, &loop,
                   [&] { connecting.start(request.limits.connect); });
  QObject::connect(reply, &QNetworkReply::requestSent, &loop, [&] { connecting.stop(); });
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, drain);
  QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
    connecting.stop();
    if (!outcome && reply->error() == QNetworkReply::NoError) drain();
    if (!outcome && reply->error() == QNetworkReply::OperationCanceledError)
      outcome = Status::failure("Request timed out");
    if (!outcome && reply->error() != QNetworkReply::NoError)
      outcome = Status::failure(reply->errorString().toStdString());
    if (!outcome && !check_head()) outcome = Status::failure("No response");
    if (!outcome) outcome = Status::ok();
    loop.quit();
  });
  whole_call.start(request.limits.whole_call);
  if (!reply->isFinished()) loop.exec();
  reply->disconnect(&loop);
  if (!reply->isFinished()) reply->abort();
  delete reply;
  return outcome ? *outcome : Status::failure("Request did not finish");
}

Result<int> http_post_status(const HttpRequest& request, const QByteArray& body) {
  if (request.url.scheme() != QLatin1String("https") || request.url.host().isEmpty())
    return Result<int>::failure("Only https addresses are accepted");
  QNetworkAccessManager manager;
  manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  QEventLoop loop;
  // The answer's status, or why there is none; the first outcome counts.
  bool done = false;
  int status = 0;
  std::string failure;
  QNetworkReply* reply = manager.post(network_request(request), body);

  const auto fail = [&](std::string text) {
    if (done) return;
    done = true;
    failure = std::move(text);
    loop.quit();
  };
  const auto head = [&] {
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (done || !code.isValid()) return;
    if (code.toInt() >= 400 && code.toInt() <= 599) {
      fail("HTTP status " + std::to_string(code.toInt()));
      return;
    }
    done = true;
    status = code.toInt();
    loop.quit();
  };
  QTimer whole_call;
  whole_call.setSingleShot(true);
  QObject::connect(&whole_call, &QTimer::timeout, &loop, [&] { fail("Request timed out"); });
  QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, head);
  QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
    head();
    if (reply->error() != QNetworkReply::NoError) fail(reply->errorString().toStdString());
    fail("No response");
  });
  whole_call.start(request.limits.whole_call);
  if (!reply->isFinished()) loop.exec();
  if (!done) head();
  reply->disconnect(&loop);
  if (!reply->isFinished()) reply->abort();
  delete reply;
  if (!done) return Result<int>::failure("Request did not finish");
  if (!failure.empty()) return Result<int>::failure(failure);
  return status;
}

}  // namespace melvo::updates
