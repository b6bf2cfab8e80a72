/*
 * Defines the lighting page's refresh flag, which starts clear.
 */
#include "app/state/LightPageState.h"

std::atomic<bool> LightPageRefreshing{false};
