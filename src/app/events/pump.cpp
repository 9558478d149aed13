#include "app/events/pump.h"

#include "app/shell/context.h"

namespace melvo::events {

class Pumps {};

PumpsHandle::PumpsHandle(std::unique_ptr<Pumps> pumps) : pumps_(std::move(pumps)) {}
PumpsHandle::PumpsHandle(PumpsHandle&&) noexcept = default;
PumpsHandle& PumpsHandle::operator=(PumpsHandle&&) noexcept = default;
PumpsHandle::~PumpsHandle() = default;

PumpsHandle install_pumps(app::ShellContext&) { return PumpsHandle(std::make_unique<Pumps>()); }

}  // namespace melvo::events
