#include "DeviceSyncState.h"

std::atomic<bool> DeviceSyncEnabled{false};
