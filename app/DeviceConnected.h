#pragma once
// The one global flag: the magnifier is connected and its status has been read.

extern bool g_deviceConnected;
