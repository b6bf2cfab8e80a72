#pragma once

// The reports between the devices and the program: what the simulated devices send and what the
// program's report handler reads. Global names, like the rest of the library's C interface.

#include "platform/hidusb/FlashDataMap.h"

#include <QString>
#include <cstdint>

// Report header handed to the report callback: 0 marker, 1 kind, 2 sequence, 3 status (0 success),
// 4 sub-kind, 5-6 payload length (little-endian), 7 zero.
constexpr int ReportHeaderLength = 8;
constexpr uint8_t ReportMarker = 0xA1;
constexpr int ReportHeaderKindByte = 1;
constexpr int ReportHeaderSequenceByte = 2;
constexpr int ReportHeaderStatusByte = 3;
constexpr int ReportHeaderSubKindByte = 4;
constexpr int ReportHeaderLengthByte = 5;

// Report kinds (header byte 1).
enum DeviceReportKind : uint8_t {
    ReportBattery = 4,
    ReportPairResult = 6,
    ReportConfigData = 8,
    ReportDefaultsRestored = 9,
    ReportStatusChanged = 10,
    ReportCurrentConfig = 14,
    ReportVersion = 18,
    ReportDongleRgb = 21,
    ReportLongRange = 23
};

// Sub-kinds of ReportConfigData (header byte 4). The whole image and the report rate share 0 and are
// told apart by the payload length.
constexpr uint8_t SubWholeImage = 0;
constexpr uint8_t SubReportRate = 0;
constexpr uint8_t SubCurrentDpi = 4;
constexpr uint8_t SubDpiLed = 0x4C;
constexpr uint8_t SubLedBar = 0xA0;

// Payload sizes.
constexpr int WholeImagePayloadSize = DeviceMemorySize;
constexpr int SingleValuePayloadSize = 1; // report rate, current DPI level, configuration, pairing result
constexpr int DpiLedPayloadSize = 8;
constexpr int LedBarPayloadSize = 9;
constexpr int BatteryPayloadSize = 2;
constexpr int StatusChangedPayloadSize = 1;
constexpr int VersionPayloadSize = 2;
constexpr int LongRangeOffPayloadSize = 10; // the receiver left long-range mode

// Pairing result (payload byte 0 of ReportPairResult).
constexpr uint8_t PairInProgress = 1;
constexpr uint8_t PairFailed = 2;
constexpr uint8_t PairSucceeded = 3;

// Flags of the status-changed report, as GetDeviceStatusChanged spreads them: index i is bit i.
enum StatusChangedFlag {
    StatusDpiLevel = 0,
    StatusReportRate = 1,
    StatusConfiguration = 2,
    StatusDpiLight = 3,
    StatusLightStrip = 5,
    StatusBattery = 6,
    StatusFlagCount = 7
};

// Bytes of device data one 64-byte report carries (the rest is report id, command and offset).
constexpr int ReportDataBytes = 60;
// Reports that move that many bytes; a request without data still takes one.
constexpr qint64 ReportsFor(qint64 bytes)
{
    return bytes <= 0 ? 1 : (bytes + ReportDataBytes - 1) / ReportDataBytes;
}

namespace hidusb {
// "v1.0A": major in decimal, minor as two upper-case hexadecimal digits.
QString versionText(uint32_t version);
} // namespace hidusb
