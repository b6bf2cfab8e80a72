/*
 * Defines the shared WiredMode text, empty until the settings page sets it.
 */
#include "app/state/SettingsPageState.h"

QString WiredModeText;
