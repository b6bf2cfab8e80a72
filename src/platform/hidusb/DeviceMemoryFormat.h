#pragma once

// The simulated mouse's own memory: a compact, fixed layout of exactly DeviceMemorySize (6,912) bytes
// that the whole-image report carries, and the converters between it and the 10,428-byte FlashDataMap.
// The small payloads of the other reports (DPI light, light strip, battery, status changed) live here too.
//
// Memory layout (offsets in bytes, multi-byte values little-endian):
//
// | offset        | size | content                                                               |
// |---------------|------|-----------------------------------------------------------------------|
// | 0x000         | 2    | magic 'M' 'C'                                                         |
// | 0x002         | 1    | format version (1)                                                    |
// | 0x003         | 1    | zero                                                                  |
// | 0x004         | 15   | the single values, in image order (reportRateCode at 0x004 ...        |
// |               |      | sensorMode at 0x012); dpiLevelCount 0x005, currentDpiLevel 0x006      |
// | 0x013         | 48   | 8 DPI level records of 6 bytes, as in the image                       |
// | 0x043         | 4    | DPI light block, as in the image                                      |
// | 0x047         | 7    | light-strip block, as in the image                                    |
// | 0x04E         | 48   | 16 button assignments of 3 bytes                                      |
// | 0x07E         | 2    | zero                                                                  |
// | 0x080         | 496  | 16 key records of 31 bytes: eventCount, 6 packed events               |
// | 0x270         | 6112 | 16 macro blocks of 382 bytes: nameLength, 30 name bytes, eventCount,  |
// |               |      | 70 packed events                                                      |
// | 0x1A50        | 176  | zero (spare)                                                          |
//
// So memory[4 + k] == image[k] for the first 0x7A image bytes, and every slot sits at a fixed offset:
// a change of one setting changes only its own bytes, and the mouse can update the values it changes
// by itself (report rate, DPI level, lights) in place. There is no checksum for the same reason.
//
// Packed event, 5 bytes: byte 0 = action in bit 7 (1 = release) | kind in bits 0-6; bytes 1-2 usage;
// bytes 3-4 the delay in ms.
//
// Clamps on encoding (values outside what the program writes):
// - delayMs above 65,535 is stored as 65,535 (the macro editor's own limit; only recorded delays exceed it);
// - action: 0 stays a press, any other value becomes 1 (release);
// - kind above 127 becomes 127, an unknown kind that the mouse skips;
// - a key record's eventCount above 6 becomes 6, a macro block's eventCount above 70 becomes 70;
// - nameLength above 30 becomes 30.
// Decoding applies the same count and length limits, so a damaged memory never yields an out-of-range count.
//
// Don't-care bytes: the image's 2 padding bytes (0x7A-0x7B) and bytes 1-3 of each KeyRecord are not
// stored and come back as zero. Everything else is kept, including events beyond eventCount and name
// bytes beyond nameLength (the slots are fixed). Hence an image whose don't-care bytes are zero and
// whose values are within the clamps above survives encodeImage/decodeImage byte for byte.

#include "platform/hidusb/FlashDataMap.h"
#include "platform/hidusb/Protocol.h"

#include <cstdint>

namespace hidusb {

namespace mem {
constexpr int MagicOffset = 0;
constexpr uint8_t Magic0 = 'M';
constexpr uint8_t Magic1 = 'C';
constexpr int VersionOffset = 2;
constexpr uint8_t FormatVersion = 1;

// The image's first 0x7A bytes (single values, DPI levels, lights, buttons) start here.
constexpr int ScalarsOffset = 4;
constexpr int ScalarsSize = offsetof(FlashDataMap, padding);

constexpr int ReportRateOffset = ScalarsOffset + offsetof(FlashDataMap, reportRateCode);
constexpr int DpiLevelCountOffset = ScalarsOffset + offsetof(FlashDataMap, dpiLevelCount);
constexpr int CurrentDpiOffset = ScalarsOffset + offsetof(FlashDataMap, currentDpiLevel);
constexpr int DpiLevelsOffset = ScalarsOffset + offsetof(FlashDataMap, dpiLevels);
constexpr int DpiLedOffset = ScalarsOffset + offsetof(FlashDataMap, dpiLed);
constexpr int LedBarOffset = ScalarsOffset + offsetof(FlashDataMap, ledBar);
constexpr int ButtonsOffset = ScalarsOffset + offsetof(FlashDataMap, buttons);

constexpr int EventSize = 5;
constexpr int KeyRecordEvents = 6;
constexpr int MacroEvents = 70;
constexpr int MacroNameBytes = 30;
constexpr uint32_t MaxDelayMs = 65535;
constexpr uint8_t MaxKind = 0x7F;

constexpr int KeyRecordsOffset = 0x80;
constexpr int KeyRecordSize = 1 + KeyRecordEvents * EventSize;
constexpr int MacroBlocksOffset = KeyRecordsOffset + 16 * KeyRecordSize;
constexpr int MacroBlockSize = 1 + MacroNameBytes + 1 + MacroEvents * EventSize;
constexpr int UsedSize = MacroBlocksOffset + 16 * MacroBlockSize;

static_assert(ScalarsOffset + ScalarsSize <= KeyRecordsOffset, "single values overlap the key records");
static_assert(ReportRateOffset == 0x04 && DpiLedOffset == 0x43 && LedBarOffset == 0x47, "fixed offsets");
static_assert(MacroBlocksOffset == 0x270, "macro blocks");
static_assert(UsedSize <= DeviceMemorySize, "the worst case must fit the device memory");

// Payload sizes of the small reports (Protocol.h).
using ::BatteryPayloadSize;
using ::DpiLedPayloadSize;
using ::LedBarPayloadSize;
using ::StatusChangedPayloadSize;
} // namespace mem

// Writes all DeviceMemorySize bytes (every byte is defined). False only for a null argument.
bool encodeImage(const FlashDataMap& image, uint8_t* memory);
// Zero-fills the image first; false (image left all zero) for a null argument, a bad magic or an
// unknown format version.
bool decodeImage(const uint8_t* memory, FlashDataMap* image);
// Factory settings of model MID 1 (sensor "3395"), 2 ("3950") or 3 ("7100"); other MIDs get model 1's.
void defaultMemory(uint8_t* memory, uint8_t mid);
// The image that defaultMemory encodes.
FlashDataMap defaultImage(uint8_t mid);

// DPI light payload, 8 bytes: mode, brightness, speed, enabled, then 4 zero bytes.
void encodeDpiLed(const DpiLedBlock& block, uint8_t* payload8);
void decodeDpiLed(const uint8_t* payload8, DpiLedBlock* block);
// Light-strip payload, 9 bytes: mode, red, green, blue, speed, brightness, enabled, then 2 zero bytes.
void encodeLedBar(const LedBarBlock& block, uint8_t* payload9);
void decodeLedBar(const uint8_t* payload9, LedBarBlock* block);

// Battery payload, 2 bytes: level in percent (clamped to 0..100), charging 0/1.
void encodeBattery(int level, bool charging, uint8_t* payload, int* length);
// status4: [0] level, [1] charging 0/1, [2] and [3] zero.
void decodeBattery(const uint8_t* payload, uint8_t* status4);

// Status-changed payload, 1 byte: flag i in bit i (0 DPI level, 1 report rate, 2 configuration,
// 3 DPI light, 4 unused, 5 light strip, 6 battery); bit 7 is zero.
void encodeStatusChanged(const bool flags[7], uint8_t* payload, int* length);
// flags7: 0 or 1 each.
void decodeStatusChanged(const uint8_t* payload, uint8_t* flags7);

} // namespace hidusb
