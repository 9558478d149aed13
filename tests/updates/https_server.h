#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QSslCertificate>

namespace melvo::test {

// One canned answer: the bytes after the status line's headers, sent in
// pieces with a pause between them when `pace` is set.
struct CannedAnswer {
  int status = 200;
  QByteArray body;
  std::map<QByteArray, QByteArray> headers;
  bool announce_length = true;
  std::chrono::milliseconds pace{0};  // pause between pieces of `piece` bytes
  int piece = 0;
  // Send only this many body bytes, then close (a cut connection).
  std::optional<qsizetype> cut_after;
};

inline CannedAnswer canned(int status, QByteArray body = {}) {
  CannedAnswer a;
  a.status = status;
  a.body = std::move(body);
  return a;
}

// A loopback HTTPS server on its own thread with a certificate made for
// 127.0.0.1 at start; `authority()` is what a client must trust to reach it.
class HttpsServer {
 public:
  HttpsServer();
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  void answer(const std::string& path, CannedAnswer answer);
  std::string base_url() const;  // "https://127.0.0.1:PORT"
  QList<QSslCertificate> authority() const;
  // Paths requested so far, in order.
  std::vector<std::string> requests() const;
  // The same requests whole: method, path, headers (names in lower case)
  // and body.
  struct Received {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;
    QByteArray body;
  };
  std::vector<Received> received() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace melvo::test
