#include "https_server.h"

#include <mutex>
#include <stdexcept>
#include <string>

#include <QFile>
#include <QMetaObject>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace melvo::test {

struct HttpsServer::Impl {
  QTemporaryDir dir;
  QSslCertificate certificate;
  QSslKey key;
  QThread thread;
  QTcpServer* server = nullptr;  // lives on `thread`
  quint16 port = 0;
  mutable std::mutex mutex;
  std::map<std::string, CannedAnswer> answers;
  std::vector<HttpsServer::Received> requested;

  void make_certificate() {
    const QString cert_path = dir.filePath("cert.pem");
    const QString key_path = dir.filePath("key.pem");
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                              "-keyout", key_path, "-out", cert_path, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1", "-addext", "basicConstraints=critical,CA:TRUE"});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
      throw std::runtime_error("openssl could not make a test certificate: " +
                               openssl.readAllStandardError().toStdString());
    QFile c(cert_path);
    QFile k(key_path);
    if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly)) throw std::runtime_error("no certificate");
    certificate = QSslCertificate(c.readAll(), QSsl::Pem);
    key = QSslKey(k.readAll(), QSsl::Ec, QSsl::Pem);
  }

  void serve(QSslSocket* socket) {
    auto* buffer = new QByteArray;
    QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
    QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
      *buffer += socket->readAll();
      const qsizetype end = buffer->indexOf("\r\n\r\n");
      if (end < 0) return;
      HttpsServer::Received request;
      const QList<QByteArray> lines = buffer->left(end).split('\n');
      const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
      request.method = first.value(0).toStdString();
      request.path = first.value(1).toStdString();
      for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
          request.headers[lines[i].left(colon).trimmed().toLower().toStdString()] =
              lines[i].mid(colon + 1).trimmed().toStdString();
      }
      // Answer once the whole body is in.
      const auto length = request.headers.find("content-length");
      const qsizetype body_size = length == request.headers.end() ? 0 : std::stoll(length->second);
      if (buffer->size() < end + 4 + body_size) return;
      request.body = buffer->mid(end + 4, body_size);
      buffer->clear();
      CannedAnswer answer;
      {
        std::lock_guard lock(mutex);
        requested.push_back(request);
        const auto it = answers.find(request.path);
        if (it != answers.end()) {
          answer = it->second;
        } else {
          answer.status = 404;
        }
      }
      reply(socket, answer);
    });
  }

  void reply(QSslSocket* socket, const CannedAnswer& answer) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Canned\r\nConnection: close\r\n";
    if (answer.announce_length) head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
    head += "\r\n";
    socket->write(head);
    const QByteArray body = answer.cut_after ? answer.body.left(*answer.cut_after) : answer.body;
    if (answer.pace.count() == 0 || answer.piece <= 0) {
      socket->write(body);
      socket->disconnectFromHost();
      return;
    }
    auto* timer = new QTimer(socket);
    auto offset = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body, offset, piece = answer.piece] {
      if (*offset >= body.size()) {
        timer->stop();
        socket->disconnectFromHost();
        return;
      }
      socket->write(body.mid(*offset, piece));
      *offset += piece;
    });
    timer->start(answer.pace);
  }
};

namespace {

class TlsServer : public QTcpServer {
 public:
  explicit TlsServer(HttpsServer::Impl* impl) : impl_(impl) {}

 protected:
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    socket->setLocalCertificate(impl_->certificate);
    socket->setPrivateKey(impl_->key);
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QSslSocket::errorOccurred, socket, [socket] { socket->deleteLater(); });
    impl_->serve(socket);
    socket->startServerEncryption();
  }

 private:
  HttpsServer::Impl* impl_;
};

}  // namespace

HttpsServer::HttpsServer() : impl_(std::make_unique<Impl>()) {
  impl_->make_certificate();
  impl_->thread.start();
  auto* server = new TlsServer(impl_.get());
  server->moveToThread(&impl_->thread);
  QMetaObject::invokeMethod(
      server,
      [this, server] {
        if (!server->listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("cannot listen");
        impl_->port = server->serverPort();
      },
      Qt::BlockingQueuedConnection);
  impl_->server = server;
}

HttpsServer::~HttpsServer() {
  QMetaObject::invokeMethod(
      impl_->server, [this] { delete impl_->server; }, Qt::BlockingQueuedConnection);
  impl_->thread.quit();
  impl_->thread.wait();
}

void HttpsServer::answer(const std::string& path, CannedAnswer answer) {
  std::lock_guard lock(impl_->mutex);
  impl_->answers[path] = std::move(answer);
}

std::string HttpsServer::base_url() const { return "https://127.0.0.1:" + std::to_string(impl_->port); }

QList<QSslCertificate> HttpsServer::authority() const { return {impl_->certificate}; }

std::vector<std::string> HttpsServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  std::vector<std::string> paths;
  for (const auto& r : impl_->requested) paths.push_back(r.path);
  return paths;
}

std::vector<HttpsServer::Received> HttpsServer::received() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requested;
}

}  // namespace melvo::test
