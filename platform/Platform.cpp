#include "platform/Platform.h"

namespace platform {

struct Platform::Impl {};

Platform::Platform(const Options&) : m_impl(std::make_unique<Impl>()) {}

Platform::~Platform() = default;

} // namespace platform
