#include "app/desktop/native_notices.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include <QDBusMessage>
#include <QProcess>
#include <QStringDecoder>

#include "platform/linux/bus/session_bus.h"
#include "platform/linux/threads.h"

namespace melvo::notifications {

// Unbounded FIFO between the UI thread and the sender thread.
struct NoticeChannel {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<NativeNotice> items;
  bool senders_gone = false;
  bool receiver_gone = false;
};

// The last copy of a sender closes the channel on its way out.
struct NativeNoticeSender::End {
  explicit End(std::shared_ptr<NoticeChannel> c) : channel(std::move(c)) {}
  ~End() {
    {
      std::lock_guard lock(channel->mutex);
      channel->senders_gone = true;
    }
    channel->wake.notify_all();
  }
  std::shared_ptr<NoticeChannel> channel;
};

NativeNoticeSender::NativeNoticeSender(std::shared_ptr<NoticeChannel> channel)
    : end_(std::make_shared<End>(std::move(channel))) {}

void NativeNoticeSender::send(NativeNotice notice) const {
  NoticeChannel& c = *end_->channel;
  {
    std::lock_guard lock(c.mutex);
    if (c.receiver_gone) return;
    c.items.push_back(std::move(notice));
  }
  c.wake.notify_one();
}

namespace {

const QString kProgram = QStringLiteral("notify-send");

QString escape_markup(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar ch : text) {
    if (ch == QLatin1Char('&')) {
      out += QLatin1String("&amp;");
    } else if (ch == QLatin1Char('<')) {
      out += QLatin1String("&lt;");
    } else if (ch == QLatin1Char('>')) {
      out += QLatin1String("&gt;");
    } else {
      out += ch;
    }
  }
  return out;
}

// Waits for the next message; a burst collapses to its newest. Empty when
// every sender is gone.
std::optional<NativeNotice> next_notice(NoticeChannel& c) {
  std::unique_lock lock(c.mutex);
  c.wake.wait(lock, [&] { return !c.items.empty() || c.senders_gone; });
  if (c.items.empty()) {
    c.receiver_gone = true;
    return std::nullopt;
  }
  NativeNotice newest = std::move(c.items.back());
  c.items.clear();
  return newest;
}

void close_notification(std::uint32_t id) {
  platform::BusConnection bus;
  if (!bus.connected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("CloseNotification"));
  call << static_cast<uint>(id);
  bus.get().call(call);  // the reply, error or not, changes nothing
}

std::optional<std::uint32_t> show_notification(const NativeNotice& notice, std::uint32_t last_id) {
  QProcess p;
  p.setStandardInputFile(QProcess::nullDevice());
  p.setStandardErrorFile(QProcess::nullDevice());
  p.start(kProgram, notify_send_arguments(notice, last_id));
  if (!p.waitForStarted(-1) || !p.waitForFinished(-1)) return std::nullopt;
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
  return parse_notification_id(p.readAllStandardOutput());
}

void native_notice_loop(std::shared_ptr<NoticeChannel> channel) {
  platform::set_thread_name(kNoticeThreadName);
  std::uint32_t last_id = 0;
  while (auto notice = next_notice(*channel)) {
    if (notice->kind == NativeNotice::Kind::Close) {
      if (last_id == 0) continue;
      close_notification(last_id);
      last_id = 0;
    } else if (auto id = show_notification(*notice, last_id)) {
      last_id = *id;
    }
  }
}

bool notify_send_starts() {
  QProcess p;
  p.setStandardInputFile(QProcess::nullDevice());
  p.setStandardOutputFile(QProcess::nullDevice());
  p.setStandardErrorFile(QProcess::nullDevice());
  p.start(kProgram, {QStringLiteral("--version")});
  if (!p.waitForStarted(-1)) return false;
  p.waitForFinished(-1);  // its exit status does not matter
  return true;
}

}  // namespace

QStringList notify_send_arguments(const NativeNotice& show, std::uint32_t last_id) {
  QStringList args{QStringLiteral("--app-name=Melvo"),
                   QStringLiteral("--icon=io.github.qorvath.Melvo"),
                   QStringLiteral("--hint=string:desktop-entry:io.github.qorvath.Melvo"),
                   QStringLiteral("--urgency=low"),
                   QStringLiteral("--expire-time=%1").arg(unsigned{show.seconds} * 1000u),
                   QStringLiteral("--print-id")};
  if (last_id != 0) args << QStringLiteral("--replace-id=%1").arg(last_id);
  // A title such as "--help" must stay text.
  args << QStringLiteral("--") << show.summary << escape_markup(show.body);
  return args;
}

std::optional<std::uint32_t> parse_notification_id(const QByteArray& output) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = QString(utf8.decode(output)).trimmed();
  if (utf8.hasError()) return std::nullopt;
  const QStringView digits = text.startsWith(QLatin1Char('+')) ? QStringView(text).mid(1) : QStringView(text);
  if (digits.isEmpty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const QChar ch : digits) {
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(ch.unicode() - u'0');
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

std::optional<NativeNoticeSender> start_native_notices(const NoticeSession& session) {
  if (session.notice_window_has_layer_surface || !session.wayland_session) return std::nullopt;
  if (!notify_send_starts()) return std::nullopt;
  auto channel = std::make_shared<NoticeChannel>();
  try {
    std::thread(native_notice_loop, channel).detach();
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  return NativeNoticeSender(channel);
}

}  // namespace melvo::notifications
