#pragma once

#include <QString>

// The settings page's WiredMode text in the current language; kept current by the page from its
// construction on. The top-level window and the device list show it too. GUI thread only.
extern QString WiredModeText;
