#pragma once

#include <atomic>

// Set while the sensor page fills its widgets from device data; the setters raise no offline message then.
extern std::atomic<bool> SensorPageRefreshing;
// Set by the sensor page when it has filled itself from a whole device image; cleared by the report
// handler before it hands out a new one; polled by the wait dialog.
extern std::atomic<bool> SensorPageUpdated;
