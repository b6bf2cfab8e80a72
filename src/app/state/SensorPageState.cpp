/*
 * Defines the sensor page's two shared flags, both starting clear.
 */
#include "app/state/SensorPageState.h"

std::atomic<bool> SensorPageRefreshing{false};
std::atomic<bool> SensorPageUpdated{false};
