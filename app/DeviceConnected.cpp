#include "app/DeviceConnected.h"

bool g_deviceConnected = false;
