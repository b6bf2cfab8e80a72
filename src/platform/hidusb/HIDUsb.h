#pragma once

// The device-access library: discovery of the mice and receivers, the report connection of the
// device in use, converters between device payloads and the 10,428-byte image, firmware upgrade and
// hot-plug notification. Free functions with C linkage over one back-end (Backend.h); here it is the
// simulated bus (see SimControl.h), and HIDUSB_SIMULATION picks the scenario at the first call.
//
// Threads: report callbacks arrive on a thread of the library, never the GUI thread, one at a time;
// hot-plug callbacks arrive on the GUI thread (once during StartUsbChanged, then after each plug change);
// upgrade callbacks arrive on a library thread. No lock is held while a callback runs, so every
// function may be called from inside a callback.

#include "platform/hidusb/FlashDataMap.h"

#include <cstdint>

extern "C" {

typedef void (*DeviceReportCallback)(const uint8_t* header, int headerLength, const uint8_t* payload,
                                     int payloadLength);
typedef void (*HotPlugCallback)();
typedef void (*UpgradeReportCallback)(const uint8_t* report);

// Answer of UsbFinderC_GetDeviceInfo: the 16-bit id word (low byte CID, high byte MID) and the status
// byte (receiver type: 0 = 1K, 4 = 2K, 1 = 4K, 5 = 8K receiver; other values are cabled mice).
struct UsbDeviceInfo
{
    uint8_t cid;
    uint8_t mid;
    uint8_t status;
};

// --- Discovery. vid and pid are hexadecimal texts ("3A1C" or "0x3A1C"). The returned array and its
// strings stay valid until the next search of the same kind; callers copy what they keep.
char** UsbFinderC_FindHidDevicesByDefaultDeviceId(const char* vid, const char* pid, int* count);
// Selectors (1, 5): the configuration interface (same devices as the default search);
// selectors (1, 8): the screen device, which the default search never returns.
char** UsbFinderC_FindHidDevicesByDeviceId(const char* vid, const char* pid, int interfaceSelector, int deviceSelector,
                                           int* count);
// Fills a 12-byte HID attributes record: bytes 0-3 size (12), 4-5 VID, 6-7 PID, 8-9 version of the USB device.
bool UsbFinderC_GetUsbDeviceAttribute(const char* path, uint8_t* attributes);
UsbDeviceInfo UsbFinderC_GetDeviceInfo(const char* path);
bool UsbFinderC_GetDeviceOnLine(const char* path);
// buffer (10 bytes): byte 6 = 1 when online, bytes 7-9 the paired receiver address.
bool UsbFinderC_GetDeviceOnLineWithUsbAddress(const char* path, uint8_t* buffer);
// The mouse's firmware version, major << 8 | minor (0 when unknown).
int UsbFinderC_GetVersion(const char* path);
// The receiver's firmware version, major << 8 | minor.
bool UsbFinderC_GetSlaveVersion(const char* path, int* version);
bool UsbFinderC_Get4KDongleRGBValue(const char* path, DongleRGB* rgb);
bool UsbFinderC_Set4KDongleRGB(const char* path, const DongleRGB* rgb);
// Writes *mode only when the receiver answers.
bool UsbFinderC_GetLongRangeMode(const char* path, uint8_t* mode);
bool UsbFinderC_SetLongRangeMode(const char* path, int enable);
// record (5 bytes): receiver id (3 bytes), 0, receiver class code.
bool UsbFinderC_SetDongleIDToMouse(const char* path, const uint8_t* record);
// Raw exchanges with the screen device.
bool UsbFinderC_OpenDevice(const char* path);
bool UsbFinderC_ReadWriteDeviceData(const uint8_t* packet, uint8_t* reply, uint8_t length);

// --- The report connection of the device in use.
bool UsbServerC_Start(const char* path, const char* secondPath, DeviceReportCallback callback);
void UsbServer_Exit();
bool UsbServer_SetPCDriverStatus(bool present);
bool UsbServer_ReadAllFlashData();
bool UsbServer_ReadCurrentDPI();
bool UsbServer_ReadReportRate();
bool UsbServer_ReadDPILed();
bool UsbServer_ReadLedBar();
bool UsbServer_ReadBatteryLevel();
bool UsbServer_ReadVersion();
bool UsbServer_ReadConfig();
bool UsbServer_ReadDonglePairStatus();
bool UsbServer_SetCurrentConfig(uint8_t profile);
bool UsbServer_SetClearSetting();
bool UsbServer_SetBatteryOptimizeEnable(bool enable);
bool UsbServer_EnterDonglePairOnlyCid(uint8_t cid);

// --- Converters.
bool ProtocolDataParser(const uint8_t* payload, FlashDataMap* image);
// Takes the whole image for the device of the open connection and sends only the 60-byte chunks of its
// memory that differ from what the device last acknowledged (its last whole read, the writes it took,
// the values it reported); all of them while the library has not seen that memory (after a plug, a new
// connection, a profile switch, a reset, an upgrade or a failed write). An image the device already
// holds sends nothing and returns true.
bool ProtocolDataUpdate(const FlashDataMap* image);
void BufferToDPILed(const uint8_t* payload, DpiLedBlock* block);
void BufferToLedBar(const uint8_t* payload, LedBarBlock* block);
// status (4 bytes): level, charging.
void GetDeviceBatteryStatus(const uint8_t* payload, uint8_t* status);
// flags (7 bytes): 0 DPI level, 1 report rate, 2 configuration, 3 DPI light, 4 unused, 5 light strip, 6 battery.
void GetDeviceStatusChanged(const uint8_t* payload, uint8_t* flags);

// --- Firmware upgrade. image is a whole image file (728-byte header first); only its header is read,
// and the caller's buffer must hold at least that much.
// Stores in *count the number of devices in boot mode that the image fits; a null image leaves it untouched.
void UsbUpgradeC_FindBootDevices(const uint8_t* image, int* count);
bool UsbUpgrade_Start(const uint8_t* image, UpgradeReportCallback callback, int timeoutMs);
// Eight NUL-terminated texts: the log of the last upgrade.
const char* const* UsbUpgradeC_GetLogs();

// --- Hot-plug.
bool StartUsbChanged(HotPlugCallback callback, int intervalMs);
void StopUsbChanged();

} // extern "C"
