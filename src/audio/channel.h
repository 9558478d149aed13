#pragma once

// The engine's channels are the program's one channel template.
#include "util/channel.h"

namespace melvo::audio {
using melvo::make_channel;
using melvo::Receiver;
using melvo::RecvStatus;
using melvo::Sender;
}  // namespace melvo::audio
