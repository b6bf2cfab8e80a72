#pragma once

#include "platform/hidusb/Protocol.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>

// One HID device the program found: a receiver with its wireless mouse, or a mouse on a cable.
struct DeviceAllInfo
{
    QString devicePath;
    QString vid = QStringLiteral("0");
    QString pid = QStringLiteral("0");
    uint8_t cid = 0;
    uint8_t mid = 0;
    uint8_t receiverType = 0; // 0 = 1K, 4 = 2K, 1 = 4K, 5 = 8K receiver; other values are cabled mice
    int32_t driveIndex = 0;   // model group "Drive" + (driveIndex + 1)
    bool online = false;
    bool wired = false;
    QString usbVersion;
    QString mouseVersion;
    QList<uint8_t> pairedAddress; // receiver address the mouse is paired with (3 bytes)
};

// "v" + major in decimal + "." + minor as two upper-case hexadecimal digits (0x0105 gives v1.05), as
// the device library writes it.
inline QString VersionText(uint32_t version)
{
    return hidusb::versionText(version);
}

// The one conversion between a record's devicePath and the bytes the library takes and hands back.
QByteArray DevicePathBytes(const QString& path);
QString DevicePathText(const char* path);

// --- The device in use. Written by the GUI thread, the report thread writes its mouse version and the
// worker reads it, so it is reached only through these accessors, each a copy under a small mutex.
DeviceAllInfo GetCurrentDevice();
void SetCurrentDevice(const DeviceAllInfo& info);
void UpdateCurrentDeviceMouseVersion(const QString& version);
void SetCurrentDeviceOnline(bool online);

// The path handed to every per-device library call: the program's own copy, never a pointer into an
// array the library reuses. Call sites keep the returned copy alive for the call
// (UsbFinderC_GetDeviceOnLine(GetCurrentDevicePath().constData())).
QByteArray GetCurrentDevicePath();
void SetCurrentDevicePath(const QByteArray& path);

// --- GUI thread only.
// The tile chosen on the device-choice page.
extern DeviceAllInfo SelectedDevice;
// The devices found by the last hot-plug pass of the per-device window.
extern QList<DeviceAllInfo> MainPageDeviceList;
// Answer buffer of UsbFinderC_GetDeviceOnLineWithUsbAddress.
extern uint8_t OnlineAddressBuffer[10];

// The models of Config.ini that identification matches against.
struct DeviceModelTable
{
    int customerId = 0;    // Option/CID
    int deviceTotal = 0;   // Option/DeviceTotal
    QVector<int> modelIds; // MID of Drive1..DriveN
};
DeviceModelTable ReadDeviceModelTable();

// Which library search finds the devices: the configuration interface (the per-device window's passes)
// or the library's default interface (the device list's).
enum class DeviceSearch { ConfigurationInterface, DefaultInterface };
// For the vendor id and each product id in turn, every device the library finds becomes a record with its
// path, vid, pid and USB version (not yet identified) and is handed to `found` before the next one.
void ForEachFoundDevice(const QString& vid, const QVector<QString>& pids, DeviceSearch search,
                        const std::function<void(DeviceAllInfo&)>& found);

enum IdentifyResult { IdentifyNoIds = 0, IdentifyModelMatched = 1, IdentifyCustomerOnly = 2, IdentifyForeign = 3 };

// Appends every device found for the vendor id and each product id to MainPageDeviceList.
void EnumerateDevices(QString vid, QVector<QString> pids, int interfaceSelector, int deviceSelector);
// Fills the record's ids, model index, flags and address; returns an IdentifyResult.
int IdentifyDevice(DeviceAllInfo* info, const char* path);
int IdentifyDevice(DeviceAllInfo* info, const char* path, const DeviceModelTable& models);
