/*
 * Defines the button page's three shared flags, each starting clear.
 */
#include "app/state/ButtonPageState.h"

std::atomic<bool> ButtonPageRefreshing{false};
std::atomic<bool> ButtonPageUpdated{false};
std::atomic<bool> ImportOrResetRunning{false};
