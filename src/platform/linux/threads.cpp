#include "platform/linux/threads.h"

#include <pthread.h>

namespace melvo::platform {

std::string kernel_thread_name(std::string_view full_name) {
  constexpr std::size_t kMax = 15;
  if (full_name.size() <= kMax) return std::string(full_name);
  std::size_t cut = kMax;
  // Step back over UTF-8 continuation bytes so no character is split.
  while (cut > 0 && (static_cast<unsigned char>(full_name[cut]) & 0xC0) == 0x80) --cut;
  return std::string(full_name.substr(0, cut));
}

void set_thread_name(std::string_view full_name) {
  const std::string name = kernel_thread_name(full_name);
  pthread_setname_np(pthread_self(), name.c_str());
}

std::string current_thread_name() {
  char buf[32] = {};
  if (pthread_getname_np(pthread_self(), buf, sizeof buf) != 0) return {};
  return buf;
}

}  // namespace melvo::platform
