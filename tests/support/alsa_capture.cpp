#include "support/alsa_capture.h"

#include <cstdlib>
#include <string>

#include <alsa/asoundlib.h>

#include "support/test_dirs.h"

namespace melvo::test {

AlsaCapture::AlsaCapture(unsigned rate, unsigned channels)
    : file_(dirs().work / "alsa-capture.raw"), rate_(rate), channels_(channels) {
  const std::string conf =
      "pcm.!default {\n"
      "  type plug\n"
      "  slave {\n"
      "    pcm \"melvo_capture\"\n"
      "    format S16_LE\n"
      "    rate " +
      std::to_string(rate) +
      "\n"
      "    channels " +
      std::to_string(channels) +
      "\n"
      "  }\n"
      "}\n"
      "pcm.melvo_capture {\n"
      "  type file\n"
      "  slave.pcm \"null\"\n"
      "  file \"" +
      file_.string() +
      "\"\n"
      "  format \"raw\"\n"
      "}\n";
  write_file(dirs().home / ".asoundrc", conf);
  write_file(file_, "");
  // alsa-lib caches its configuration per process; drop it so the next
  // open reads this HOME's .asoundrc.
  snd_config_update_free_global();
}

std::vector<std::int16_t> AlsaCapture::samples() const {
  const std::string bytes = read_file(file_);
  std::vector<std::int16_t> out(bytes.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto lo = static_cast<unsigned char>(bytes[2 * i]);
    const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
    out[i] = static_cast<std::int16_t>(lo | (hi << 8));
  }
  return out;
}

std::size_t AlsaCapture::frames() const { return samples().size() / channels_; }

int AlsaCapture::peak() const {
  int peak = 0;
  for (auto s : samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

}  // namespace melvo::test
