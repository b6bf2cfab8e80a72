#pragma once

#include "platform/hidusb/HIDUsb.h"

#include <QByteArray>
#include <QVector>
#include <cstdint>

namespace hidusb {

// The requests of the report connection.
enum class Request {
    ReadAll,
    ReadCurrentDpi,
    ReadReportRate,
    ReadDpiLed,
    ReadLedBar,
    ReadBattery,
    ReadVersion,
    ReadConfig,
    ReadPairStatus,
    SetCurrentConfig,
    SetClearSetting,
    SetBatteryOptimize,
    SetPcDriver,
    EnterPair
};

// Bytes of the device memory at an offset, carried by one report.
struct MemoryChunk
{
    int offset = 0;
    QByteArray bytes;
};

// What the library's C functions (HIDUsb.cpp) ask of the devices. The simulated bus is the one
// back-end here; another (a real transport) would stand beside it. Callbacks handed over are called
// with no lock held. Every call is counted under the library function's name.
class Backend
{
  public:
    // --- Discovery and direct device calls.
    virtual char** findDevices(const char* function, const char* vid, const char* pid, bool screenInterface,
                               int* count) = 0;
    virtual bool usbAttributes(const char* path, uint8_t* attributes) = 0;
    virtual UsbDeviceInfo deviceInfo(const char* path) = 0;
    virtual bool online(const char* path) = 0;
    virtual bool onlineWithAddress(const char* path, uint8_t* buffer) = 0;
    virtual int mouseVersion(const char* path) = 0;
    virtual bool slaveVersion(const char* path, int* version) = 0;
    virtual bool getDongleRgb(const char* path, DongleRGB* rgb) = 0;
    virtual bool setDongleRgb(const char* path, const DongleRGB* rgb) = 0;
    virtual bool getLongRange(const char* path, uint8_t* mode) = 0;
    virtual bool setLongRange(const char* path, int enable) = 0;
    virtual bool setDongleIdToMouse(const char* path, const uint8_t* record) = 0;
    virtual bool openRaw(const char* path) = 0;
    virtual bool exchangeRaw(const uint8_t* packet, uint8_t* reply, uint8_t length) = 0;

    // --- The report connection.
    virtual bool startConnection(const char* path, DeviceReportCallback callback) = 0;
    virtual void exitConnection() = 0;
    virtual bool request(const char* function, Request request, uint8_t argument = 0) = 0;
    // ProtocolDataUpdate: the chunks go to the device of the open connection (none: nothing is sent).
    // image is what the program handed over, kept for the record. False when no device took them.
    virtual bool writeMemory(const FlashDataMap* image, const QVector<MemoryChunk>& chunks) = 0;
    // Counts a call that reaches no device (the converters).
    virtual void countCall(const char* function) = 0;

    // --- Upgrade. image holds a whole image file, so at least its header.
    virtual void findBootDevices(const uint8_t* image, int* count) = 0;
    virtual bool startUpgrade(const uint8_t* image, UpgradeReportCallback callback, int timeoutMs) = 0;
    virtual const char* const* upgradeLogs() = 0;

    // --- Hot-plug.
    virtual bool startHotPlug(HotPlugCallback callback) = 0;
    virtual void stopHotPlug() = 0;

  protected:
    ~Backend() = default;
};

// The back-end the library uses (the simulated bus, set up from HIDUSB_SIMULATION at the first call).
Backend& backend();

} // namespace hidusb
