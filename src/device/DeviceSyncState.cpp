/*
 * Holds the one device-sync flag, which starts cleared when the program loads.
 */
#include "device/DeviceSyncState.h"

std::atomic<bool> DeviceSyncEnabled{false};
