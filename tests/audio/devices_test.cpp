#include <gtest/gtest.h>

#include "audio/backend.h"
#include "paced_sink.h"
#include "support/alsa_capture.h"

namespace melvo::audio::backend {
namespace {

TEST(OutputDevices, OnlyListedDevicesAreOpenedByName) {
  auto paced = std::make_shared<test::PacedBackend>();
  paced->add_device("speakers", "Speakers");
  paced->add_device("hw:CARD=USB,DEV=0", "USB Audio");
  const struct {
    const char* id;
    const char* opened;
  } cases[] = {
      {"", "default"},
      {"alsa:speakers", "speakers"},
      {"ALSA:speakers", "speakers"},
      {"alsa:hw:CARD=USB,DEV=0", "hw:CARD=USB,DEV=0"},  // split at the first ':' only
      {"alsa:gone", "default"},
      {"pulse:speakers", "default"},
      {"speakers", "default"},
      {"alsa:speakers\n", "default"},
  };
  std::uint64_t generation = 7;
  for (const auto& c : cases) {
    auto out = open_output_device(OutputContext{paced, generation, std::nullopt}, c.id);
    ASSERT_TRUE(out) << c.id;
    EXPECT_EQ(out->generation, generation + 1);
    EXPECT_EQ(paced->opened().back().name, c.opened) << c.id;
    EXPECT_EQ(paced->opened().back().buffer_frames, 4096u) << c.id;
  }
}

TEST(OutputDevices, FallsBackToTheDeviceBufferThenTheDefaultDevice) {
  auto paced = std::make_shared<test::PacedBackend>();
  paced->add_device("picky", "Picky");
  paced->add_device("broken", "Broken");
  paced->refuse_fixed_buffer("picky");
  paced->refuse("broken");

  ASSERT_TRUE(open_output_device(OutputContext{paced, 0, std::nullopt}, "alsa:picky"));
  EXPECT_EQ(paced->opened().back().name, "picky");
  EXPECT_EQ(paced->opened().back().buffer_frames, 0u);

  ASSERT_TRUE(open_output_device(OutputContext{paced, 0, std::nullopt}, "alsa:broken"));
  EXPECT_EQ(paced->opened().back().name, "default");

  paced->refuse("default");
  EXPECT_FALSE(open_output_device(OutputContext{paced, 0, std::nullopt}, "alsa:broken"));
}

TEST(OutputDevices, ErrorsReachTheEngineOnlyWithASender) {
  auto [tx, rx] = make_channel<EngineCommand>();
  on_output_error(std::nullopt, 3, output::StreamError::Underrun);  // the start-up sound's stream
  EXPECT_FALSE(rx.try_recv());
  on_output_error(tx, 3, output::StreamError::Underrun);
  on_output_error(tx, 4, output::StreamError::DeviceLost);
  auto first = rx.try_recv();
  auto second = rx.try_recv();
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(std::get<OutputError>(*first).underrun);
  EXPECT_EQ(std::get<OutputError>(*first).generation, 3u);
  EXPECT_FALSE(std::get<OutputError>(*second).underrun);
}

TEST(OutputDevices, SettingsListStartsWithTheSystemDefault) {
  auto paced = std::make_shared<test::PacedBackend>();
  paced->add_device("front:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog\r\nFront output / input");
  paced->add_device("bad\tname", "Tab in the name");
  // A PCM of the user's own asoundrc comes without a description.
  paced->add_device("mixed", "");
  const struct {
    const char* configured;
    int selected;
  } cases[] = {{"", 0}, {"alsa:front:CARD=PCH,DEV=0", 2}, {"alsa:unplugged", 0}, {"alsa:default", 1}};
  for (const auto& c : cases) {
    const auto list = list_output_devices(c.configured, paced);
    EXPECT_EQ(list.ids, (std::vector<std::string>{"", "alsa:default", "alsa:front:CARD=PCH,DEV=0", "alsa:mixed"}));
    EXPECT_EQ(list.labels, (std::vector<std::string>{"Predeterminado del sistema", "Default ALSA Output",
                                                     "HDA Intel PCH, ALC892 Analog", "mixed"}));
    EXPECT_EQ(list.selected, c.selected) << c.configured;
  }
}

TEST(OutputDevices, AlsaListsTheNullDeviceAndOpensItByName) {
  test::AlsaCapture capture(44100, 2);
  const auto list = list_output_devices("alsa:null");
  ASSERT_GE(list.ids.size(), 2u);
  EXPECT_EQ(list.ids[0], "");
  EXPECT_EQ(list.ids[static_cast<std::size_t>(list.selected)], "alsa:null");
  // A stream on it plays nothing into the captured default device.
  auto out = open_output_device(OutputContext{output::alsa_backend(), 0, std::nullopt}, "alsa:null");
  ASSERT_TRUE(out);
  EXPECT_EQ(out->stream->config().rate, 44100u);
}

}  // namespace
}  // namespace melvo::audio::backend
