// The device library's C functions over its back-end.

#include "platform/hidusb/HIDUsb.h"

#include "platform/hidusb/AcknowledgedMemory.h"
#include "platform/hidusb/Backend.h"
#include "platform/hidusb/DeviceMemoryFormat.h"

#include <QMutex>
#include <atomic>

using hidusb::Request;

namespace {
// Every entry point reaches the device through the back-end that hidusb::backend() returns.
hidusb::Backend& bus()
{
    return hidusb::backend();
}

// Never destroyed: library threads may still deliver while the process exits.
hidusb::AcknowledgedMemory& acknowledged = *new hidusb::AcknowledgedMemory;
// readMemory takes it too, so a read request is ordered against writes and their chunk
// computation.
QMutex& writeMutex = *new QMutex; // one write at a time, so the acknowledged copy follows the device
// Atomics let library threads load the callbacks while the program replaces them, without a lock.
std::atomic<DeviceReportCallback> programReportCallback{nullptr};
std::atomic<HotPlugCallback> programHotPlugCallback{nullptr};

// Every report of the connection tells what the device holds before the program sees it.
void onConnectionReport(const uint8_t* header, int headerLength, const uint8_t* payload, int payloadLength)
{
    // observe runs first, so the acknowledged copy is current when the program's callback reacts
    // to the same report.
    acknowledged.observe(header, headerLength, payload, payloadLength);
    if (DeviceReportCallback callback = programReportCallback.load())
        callback(header, headerLength, payload, payloadLength);
}

// A read of memory values: the acknowledged copy learns the order of replies and writes.
bool readMemory(const char* function, hidusb::Request request)
{
    // Holding writeMutex keeps a read from interleaving with ProtocolDataUpdate between
    // chunksToWrite and written.
    QMutexLocker lock(&writeMutex);
    acknowledged.reading(true); // before the request: its reply may arrive at once
    const bool asked = bus().request(function, request);
    // A request that was never sent gets no reply to end the reading state, so it is ended here.
    if (!asked)
        acknowledged.reading(false);
    return asked;
}

// A plugged or unplugged device may be another one behind the same path.
void onPlugChange()
{
    // Forgetting makes the next write start from no acknowledged content.
    acknowledged.forget();
    if (HotPlugCallback callback = programHotPlugCallback.load())
        callback();
}
} // namespace

extern "C" {

char** UsbFinderC_FindHidDevicesByDefaultDeviceId(const char* vid, const char* pid, int* count)
{
    return bus().findDevices(__func__, vid, pid, false, count);
}

// Any other selector pair passes a null pid to findDevices; only the screen pair sets the screen
// flag.
char** UsbFinderC_FindHidDevicesByDeviceId(const char* vid, const char* pid, int interfaceSelector, int deviceSelector,
                                           int* count)
{
    // (1, 5) is the configuration interface, (1, 8) the screen; nothing else exists on these devices.
    const bool configuration = interfaceSelector == 1 && deviceSelector == 5;
    const bool screen = interfaceSelector == 1 && deviceSelector == 8;
    return bus().findDevices(__func__, vid, configuration || screen ? pid : nullptr, screen, count);
}

bool UsbFinderC_GetUsbDeviceAttribute(const char* path, uint8_t* attributes)
{
    return bus().usbAttributes(path, attributes);
}

UsbDeviceInfo UsbFinderC_GetDeviceInfo(const char* path)
{
    return bus().deviceInfo(path);
}

bool UsbFinderC_GetDeviceOnLine(const char* path)
{
    return bus().online(path);
}

bool UsbFinderC_GetDeviceOnLineWithUsbAddress(const char* path, uint8_t* buffer)
{
    return bus().onlineWithAddress(path, buffer);
}

int UsbFinderC_GetVersion(const char* path)
{
    return bus().mouseVersion(path);
}

bool UsbFinderC_GetSlaveVersion(const char* path, int* version)
{
    return bus().slaveVersion(path, version);
}

bool UsbFinderC_Get4KDongleRGBValue(const char* path, DongleRGB* rgb)
{
    return bus().getDongleRgb(path, rgb);
}

bool UsbFinderC_Set4KDongleRGB(const char* path, const DongleRGB* rgb)
{
    return bus().setDongleRgb(path, rgb);
}

bool UsbFinderC_GetLongRangeMode(const char* path, uint8_t* mode)
{
    return bus().getLongRange(path, mode);
}

bool UsbFinderC_SetLongRangeMode(const char* path, int enable)
{
    return bus().setLongRange(path, enable);
}

bool UsbFinderC_SetDongleIDToMouse(const char* path, const uint8_t* record)
{
    return bus().setDongleIdToMouse(path, record);
}

bool UsbFinderC_OpenDevice(const char* path)
{
    return bus().openRaw(path);
}

bool UsbFinderC_ReadWriteDeviceData(const uint8_t* packet, uint8_t* reply, uint8_t length)
{
    return bus().exchangeRaw(packet, reply, length);
}

// The copy is forgotten before the connection starts, so the new connection's reports build it
// afresh. With a null callback, onConnectionReport is not installed and acknowledged observes
// nothing.
bool UsbServerC_Start(const char* path, const char* secondPath, DeviceReportCallback callback)
{
    Q_UNUSED(secondPath) // the configuration and report interfaces are the same here
    acknowledged.forget();
    programReportCallback = callback;
    return bus().startConnection(path, callback ? onConnectionReport : nullptr);
}

void UsbServer_Exit()
{
    bus().exitConnection();
    // Forgetting after exit drops what the ended connection had acknowledged.
    acknowledged.forget();
}

bool UsbServer_SetPCDriverStatus(bool present)
{
    return bus().request(__func__, Request::SetPcDriver, present ? 1 : 0);
}

// Memory reads go through readMemory; the battery, version, configuration and pair-status reads
// bypass the acknowledged copy.
bool UsbServer_ReadAllFlashData()
{
    return readMemory(__func__, Request::ReadAll);
}

bool UsbServer_ReadCurrentDPI()
{
    return readMemory(__func__, Request::ReadCurrentDpi);
}

bool UsbServer_ReadReportRate()
{
    return readMemory(__func__, Request::ReadReportRate);
}

bool UsbServer_ReadDPILed()
{
    return readMemory(__func__, Request::ReadDpiLed);
}

bool UsbServer_ReadLedBar()
{
    return readMemory(__func__, Request::ReadLedBar);
}

bool UsbServer_ReadBatteryLevel()
{
    return bus().request(__func__, Request::ReadBattery);
}

bool UsbServer_ReadVersion()
{
    return bus().request(__func__, Request::ReadVersion);
}

bool UsbServer_ReadConfig()
{
    return bus().request(__func__, Request::ReadConfig);
}

bool UsbServer_ReadDonglePairStatus()
{
    return bus().request(__func__, Request::ReadPairStatus);
}

bool UsbServer_SetCurrentConfig(uint8_t profile)
{
    acknowledged.forget(); // another profile: other memory
    return bus().request(__func__, Request::SetCurrentConfig, profile);
}

bool UsbServer_SetClearSetting()
{
    // Dropped as on a profile change, so the next write does not rely on the old copy.
    acknowledged.forget();
    return bus().request(__func__, Request::SetClearSetting);
}

bool UsbServer_SetBatteryOptimizeEnable(bool enable)
{
    return bus().request(__func__, Request::SetBatteryOptimize, enable ? 1 : 0);
}

bool UsbServer_EnterDonglePairOnlyCid(uint8_t cid)
{
    return bus().request(__func__, Request::EnterPair, cid);
}

// payload must hold DeviceMemorySize bytes; the call is counted even when an argument is null.
bool ProtocolDataParser(const uint8_t* payload, FlashDataMap* image)
{
    bus().countCall(__func__);
    if (!payload || !image)
        return false;
    return hidusb::decodeImage(payload, image);
}

// A null image still reaches writeMemory with no chunks, and its outcome is passed to written as
// for any write.
bool ProtocolDataUpdate(const FlashDataMap* image)
{
    QMutexLocker lock(&writeMutex);
    QVector<hidusb::MemoryChunk> chunks;
    if (image) {
        // A zeroed buffer of the device size is encoded, then chunksToWrite compares it with the
        // acknowledged copy to choose what to send.
        QByteArray memory(DeviceMemorySize, '\0');
        hidusb::encodeImage(*image, reinterpret_cast<uint8_t*>(memory.data()));
        chunks = acknowledged.chunksToWrite(memory);
    }
    const bool taken = bus().writeMemory(image, chunks);
    // written learns whether the back-end took the chunks while the lock is still held, so no read
    // or other write comes between.
    acknowledged.written(chunks, taken);
    return taken;
}

// Null arguments are ignored after the call is counted.
void BufferToDPILed(const uint8_t* payload, DpiLedBlock* block)
{
    bus().countCall(__func__);
    if (payload && block)
        hidusb::decodeDpiLed(payload, block);
}

void BufferToLedBar(const uint8_t* payload, LedBarBlock* block)
{
    bus().countCall(__func__);
    if (payload && block)
        hidusb::decodeLedBar(payload, block);
}

void GetDeviceBatteryStatus(const uint8_t* payload, uint8_t* status)
{
    bus().countCall(__func__);
    if (payload && status)
        hidusb::decodeBattery(payload, status);
}

void GetDeviceStatusChanged(const uint8_t* payload, uint8_t* flags)
{
    bus().countCall(__func__);
    if (payload && flags)
        hidusb::decodeStatusChanged(payload, flags);
}

void UsbUpgradeC_FindBootDevices(const uint8_t* image, int* count)
{
    bus().findBootDevices(image, count);
}

bool UsbUpgrade_Start(const uint8_t* image, UpgradeReportCallback callback, int timeoutMs)
{
    // The acknowledged copy is dropped before an upgrade starts, so later writes do not rely on
    // it.
    acknowledged.forget();
    return bus().startUpgrade(image, callback, timeoutMs);
}

const char* const* UsbUpgradeC_GetLogs()
{
    return bus().upgradeLogs();
}

// intervalMs is ignored; onPlugChange is installed only when a callback is given, and it forgets
// the acknowledged copy before calling the program.
bool StartUsbChanged(HotPlugCallback callback, int intervalMs)
{
    Q_UNUSED(intervalMs) // the simulated bus reports every change at once
    programHotPlugCallback = callback;
    return bus().startHotPlug(callback ? onPlugChange : nullptr);
}

void StopUsbChanged()
{
    bus().stopHotPlug();
}

} // extern "C"
