#include "audio/cue.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "audio/backend.h"
#include "audio/decoder.h"
#include "platform/linux/threads.h"

namespace melvo::audio::cue {
namespace {

constexpr float kGain = 0.5f;
constexpr auto kLongest = std::chrono::seconds(8);
constexpr auto kPoll = std::chrono::milliseconds(100);

}  // namespace

void play_cue(Receiver<CueCancel> cancel, const std::string& device_id, float volume,
              std::shared_ptr<output::Backend> backend) {
  auto decoder = open_memory_decoder(echo_asset());
  if (!decoder) return;
  // No command sender: errors of this stream are dropped.
  const backend::OutputContext context{backend ? backend : output::alsa_backend(), 0, std::nullopt};
  auto opened = backend::open_output_device(context, device_id);
  if (!opened) opened = backend::open_output_device(context, "");
  if (!opened) return;

  CueCancel message;
  if (cancel.recv_until(message, std::chrono::steady_clock::now()) != RecvStatus::Timeout) return;

  auto player = opened->stream->create_player();
  player->set_volume(volume * kGain);
  player->append(std::move(decoder));
  const auto deadline = std::chrono::steady_clock::now() + kLongest;
  while (player->queued() > 0) {
    if (std::chrono::steady_clock::now() >= deadline) break;
    if (cancel.recv_for(message, kPoll) != RecvStatus::Timeout) break;
  }
  player.reset();
  opened.reset();
}

void play_startup_sound(CueSlot& slot, const std::string& device_id, float volume,
                        std::shared_ptr<output::Backend> backend) {
  slot.sender.reset();
  if (!(volume > 0.0f)) return;
  auto [sender, receiver] = make_channel<CueCancel>();
  try {
    std::thread([receiver = std::move(receiver), device_id, volume, backend = std::move(backend)]() mutable {
      platform::set_thread_name("melvo-echo");
      play_cue(std::move(receiver), device_id, volume, std::move(backend));
    }).detach();
  } catch (const std::system_error&) {
    return;
  }
  slot.sender = std::move(sender);
}

}  // namespace melvo::audio::cue
