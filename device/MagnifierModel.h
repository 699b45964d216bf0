#pragma once
// The magnifier models as the device layer reads them. The rows lie in the lowest layer, so
// that the simulator and the capture engine below read the same ones; a second model is one
// more row there.

#include "res/MagnifierModel.h"

namespace device {

using model::kMagnifier;
using model::kMagnifierModels;
using model::MagnifierModel;
using model::modelOf;
using model::ZoomStep;

} // namespace device
