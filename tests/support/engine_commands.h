#pragma once

#include <sstream>
#include <string>
#include <variant>

#include "audio/backend.h"

namespace melvo::test {

// One engine command as a short line ("Load /a.flac", "Seek 12.5"), so a
// test can compare what the engine was sent with a list of strings.
inline std::string describe(const audio::backend::EngineCommand& command) {
  namespace engine = audio::backend;
  const auto seconds = [](audio::Duration d) {
    std::ostringstream out;
    out << d.seconds();
    return out.str();
  };
  if (const auto* c = std::get_if<engine::Load>(&command)) return "Load " + c->path;
  if (const auto* c = std::get_if<engine::Crossfade>(&command)) return "Crossfade " + seconds(c->fade) + " " + c->path;
  if (const auto* c = std::get_if<engine::LoadAt>(&command)) return "LoadAt " + seconds(c->position) + " " + c->path;
  if (std::holds_alternative<engine::Pause>(command)) return "Pause";
  if (std::holds_alternative<engine::Resume>(command)) return "Resume";
  if (std::holds_alternative<engine::Stop>(command)) return "Stop";
  if (const auto* c = std::get_if<engine::Seek>(&command)) return "Seek " + seconds(c->position);
  if (const auto* c = std::get_if<engine::SetVolume>(&command)) {
    std::ostringstream out;
    out << "SetVolume " << c->volume;
    return out.str();
  }
  return "other " + std::to_string(command.index());
}

}  // namespace melvo::test
