#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace melvo::notifications {

inline constexpr char kNoticeThreadName[] = "melvo-native-notice";

// A message from the UI thread to the desktop-notification sender.
struct NativeNotice {
  enum class Kind : std::uint8_t { Show, Close };
  Kind kind = Kind::Show;
  QString summary;
  QString body;
  std::uint8_t seconds = 4;  // how long the desktop shows it

  static NativeNotice show(QString summary, QString body, std::uint8_t seconds) {
    return {Kind::Show, std::move(summary), std::move(body), seconds};
  }
  // Withdraws the notification shown last.
  static NativeNotice close() { return {Kind::Close, {}, {}, 0}; }
};

struct NoticeChannel;

// The UI thread's sending end. Copies share the channel; the sender thread
// ends once every copy is gone. Sending never blocks and never fails
// visibly: after the thread has ended the message is dropped.
class NativeNoticeSender {
 public:
  explicit NativeNoticeSender(std::shared_ptr<NoticeChannel> channel);
  void send(NativeNotice notice) const;

 private:
  struct End;
  std::shared_ptr<End> end_;
};

// What start-up knows about the session when it decides.
struct NoticeSession {
  bool notice_window_has_layer_surface = false;
  bool wayland_session = false;
};

// Decides once whether desktop notifications replace the notice window: only
// on a Wayland session whose notice window has no layer-shell surface, and
// only when `notify-send --version` can be started. Then starts the detached
// thread "melvo-native-notice". Empty when there is no native sender.
std::optional<NativeNoticeSender> start_native_notices(const NoticeSession& session);

// The arguments of `notify-send` for a Show; `last_id` 0 means nothing to
// replace. Text from tags only follows "--", and the body's markup
// characters are escaped, since notification servers read body markup.
QStringList notify_send_arguments(const NativeNotice& show, std::uint32_t last_id);

// The id that `notify-send --print-id` printed: an unsigned 32-bit decimal,
// surrounding white space and one leading "+" allowed. Empty otherwise.
std::optional<std::uint32_t> parse_notification_id(const QByteArray& output);

}  // namespace melvo::notifications
