#include <thread>

#include <gtest/gtest.h>

#include "platform/linux/threads.h"

namespace melvo::platform {
namespace {

TEST(ThreadNames, LongNamesAreCutToWhatTheKernelKeeps) {
  EXPECT_EQ(kernel_thread_name("melvo-audio"), "melvo-audio");
  EXPECT_EQ(kernel_thread_name("melvo-instance-activation"), "melvo-instance-");
  EXPECT_EQ(kernel_thread_name("melvo-library-indexer"), "melvo-library-i");
  // Never half a character: "ñ" is two bytes and would straddle byte 15.
  EXPECT_EQ(kernel_thread_name("melvo-abcdefghñx"), "melvo-abcdefgh");

  std::string seen;
  std::thread t([&] {
    set_thread_name("melvo-library-indexer");
    seen = current_thread_name();
  });
  t.join();
  EXPECT_EQ(seen, "melvo-library-i");
}

}  // namespace
}  // namespace melvo::platform
