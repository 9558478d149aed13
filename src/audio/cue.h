#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "audio/channel.h"
#include "audio/output.h"

// The start-up sound: a short chime played on its own thread, "melvo-echo",
// with its own output stream, beside whatever the engine plays.
namespace melvo::audio::cue {

// The embedded chime (MP3, 44,100 Hz stereo).
std::span<const unsigned char> echo_asset();

// The cancel channel carries no data: dropping its sender stops the chime.
struct CueCancel {};

// The thread body: plays the chime on `device_id` (or the default device)
// at volume × 0.5 until it ends, 8 s pass, or the cancel sender is dropped.
// Reports nothing; every failure is silent.
void play_cue(Receiver<CueCancel> cancel, const std::string& device_id, float volume,
              std::shared_ptr<output::Backend> backend = nullptr);

// Holds the cancel sender of the chime that plays now, if any.
struct CueSlot {
  std::optional<Sender<CueCancel>> sender;
};

// Stops the chime in the slot (within one 100 ms poll) and, when the volume
// is above 0, starts a new one on a detached "melvo-echo" thread.
void play_startup_sound(CueSlot& slot, const std::string& device_id, float volume,
                        std::shared_ptr<output::Backend> backend = nullptr);

}  // namespace melvo::audio::cue
