#pragma once

#include <atomic>

// Page controls write to the device, and raise the offline message, only while this is set. The
// top-level window sets it on every switch between the device list and the per-device window.
extern std::atomic<bool> DeviceSyncEnabled;
