#pragma once

#include <atomic>

// Set while the lighting page fills its widgets from device data; the idle-time slider leaves the device
// alone then.
extern std::atomic<bool> LightPageRefreshing;
