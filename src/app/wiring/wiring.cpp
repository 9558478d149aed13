#include "app/wiring/wiring.h"

#include "app/shell/context.h"

namespace melvo::wiring {

class Handlers {};

HandlersHandle::HandlersHandle(std::unique_ptr<Handlers> handlers) : handlers_(std::move(handlers)) {}
HandlersHandle::HandlersHandle(HandlersHandle&&) noexcept = default;
HandlersHandle& HandlersHandle::operator=(HandlersHandle&&) noexcept = default;
HandlersHandle::~HandlersHandle() = default;

HandlersHandle register_first_groups(app::ShellContext&) { return HandlersHandle(std::make_unique<Handlers>()); }

void register_second_groups(HandlersHandle&, app::ShellContext&) {}

}  // namespace melvo::wiring
