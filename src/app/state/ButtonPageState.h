#pragma once

#include <atomic>

// Set while the button page fills its widgets from device data; the setters raise no offline message then.
extern std::atomic<bool> ButtonPageRefreshing;
// Set by the button page when it has filled itself from a whole device image; cleared by the report
// handler before it hands out a new one; polled by the wait dialog.
extern std::atomic<bool> ButtonPageUpdated;
// Set while the button page's configuration import or factory reset runs its wait dialog.
extern std::atomic<bool> ImportOrResetRunning;
