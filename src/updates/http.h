#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include "util/status.h"

namespace melvo::updates {

// Limits of one request, each counted from the start of the request.
struct HttpLimits {
  std::chrono::milliseconds whole_call;
  std::chrono::milliseconds connect{5000};
  std::chrono::milliseconds stall{30000};  // each wait for more data
};

// The server certificates a request accepts: the system's authorities, plus
// any given here (only tests add one, for their loopback server).
struct HttpTrust {
  QList<QSslCertificate> extra_authorities;
};

struct HttpRequest {
  QUrl url;
  std::vector<std::pair<QByteArray, QByteArray>> headers;
  HttpLimits limits;
  HttpTrust trust;
  // The failure text for an answer outside 200-299 that is no client error
  // (a redirect, which is never followed).
  std::string unexpected_status;
};

// A GET on the calling thread, which needs no event loop of its own. The
// body goes to `sink` in pieces of at most 64 KiB; a failing sink ends the
// request with its failure. Certificates are always verified, statuses
// 400-599 and every time limit fail the call.
Status http_get(const HttpRequest& request, const std::function<Status(const QByteArray& piece)>& sink);

// A POST of `body` on the calling thread that waits only for the head of
// the answer (its body is never read) and gives its status. Only https
// addresses are asked, anything else fails before a connection is made;
// `whole_call` runs until the head has arrived; a redirect is an ordinary
// answer; statuses 400-599 fail the call.
Result<int> http_post_status(const HttpRequest& request, const QByteArray& body);

}  // namespace melvo::updates
