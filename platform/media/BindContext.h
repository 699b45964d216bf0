#pragma once
// A bind context: carries nothing here, but callers create and pass one.

#include "platform/media/DeviceInterfaces.h"

namespace platform::media {

class BindContext : public com::ComObject<IBindCtx> {};

} // namespace platform::media
