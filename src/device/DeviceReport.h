#pragma once

#include "platform/hidusb/Protocol.h"

#include <atomic>
#include <cstdint>

// Report thread only: reused answer buffers.
extern uint8_t BatteryStatusBuffer[4];
extern uint8_t StatusChangedFlags[7];
extern uint8_t LongRangeProbe;

// Set by the defaults-restored report, consumed by the next whole image.
extern std::atomic<bool> ClearKeyDataPending;
extern std::atomic<bool> ReceiverSettingsJustApplied;

// The report callback handed to UsbServerC_Start. Runs on a library thread and waits on its
// blocking-queued emits, so it must never run on the GUI thread.
void OnDeviceReport(const uint8_t* header, int headerLength, const uint8_t* payload, int payloadLength);
// Turns StatusChangedFlags into read requests.
void ReadChangedValues();
