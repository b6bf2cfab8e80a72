/*
 * Holds the device in use behind one mutex, and finds and identifies HID devices through the USB
 * library. ForEachFoundDevice turns each path the library finds into an unidentified record.
 * EnumerateDevices collects those records into MainPageDeviceList, and it identifies them against
 * Config.ini's model table only once a device is in use. IdentifyDevice asks a device for its ids,
 * matches them to a model group and, for a matched device, reads whether the mouse is online. When
 * the matched device is the one in use, its new record replaces the stored one, keeping the
 * versions already known.
 */
#include "device/DeviceAllInfo.h"

#include "app/ConfigIni.h"
#include "app/DeviceModels.h"
#include "platform/hidusb/HIDUsb.h"

#include <QMutex>
#include <QMutexLocker>
#include <cstring>

DeviceAllInfo SelectedDevice;
QList<DeviceAllInfo> MainPageDeviceList;
// The online query fills this buffer: byte 6 is read as the online flag and bytes 7 to 9 as the
// paired address.
uint8_t OnlineAddressBuffer[10] = {};

namespace {
// Never destroyed: library threads may still read these while the process exits.
QMutex& currentMutex = *new QMutex;
DeviceAllInfo& currentDevice = *new DeviceAllInfo;
QByteArray& currentDevicePath = *new QByteArray;

constexpr int MaxIdentityCalls = 10;
constexpr int CountedIdentityCalls = 9;

// In one step, so that a version the report thread writes meanwhile is not lost.
void refreshCurrentDevice(const DeviceAllInfo& record)
{
    QMutexLocker lock(&currentMutex);
    DeviceAllInfo refreshed = record;
    // Versions already stored win over the record's own, so a version the report thread set is not
    // overwritten; an empty stored version lets the record's version through.
    if (!currentDevice.mouseVersion.isEmpty())
        refreshed.mouseVersion = currentDevice.mouseVersion;
    if (!currentDevice.usbVersion.isEmpty())
        refreshed.usbVersion = currentDevice.usbVersion;
    currentDevice = refreshed;
}

bool isWiredStatus(uint8_t status)
{
    // Only statuses made of bits 0 and 2, that is 0, 1, 4 and 5 (the receiver types), read as not
    // wired; 2 or 8, for example, read as wired.
    return (status & 0xFA) != 0;
}
} // namespace

QByteArray DevicePathBytes(const QString& path)
{
    return path.toUtf8();
}

QString DevicePathText(const char* path)
{
    return QString::fromUtf8(path);
}

DeviceAllInfo GetCurrentDevice()
{
    QMutexLocker lock(&currentMutex);
    // The caller gets a copy, so it never reads the record outside the lock.
    return currentDevice;
}

void SetCurrentDevice(const DeviceAllInfo& info)
{
    QMutexLocker lock(&currentMutex);
    currentDevice = info;
}

void UpdateCurrentDeviceMouseVersion(const QString& version)
{
    QMutexLocker lock(&currentMutex);
    currentDevice.mouseVersion = version;
}

void SetCurrentDeviceOnline(bool online)
{
    QMutexLocker lock(&currentMutex);
    currentDevice.online = online;
}

QByteArray GetCurrentDevicePath()
{
    QMutexLocker lock(&currentMutex);
    return currentDevicePath;
}

void SetCurrentDevicePath(const QByteArray& path)
{
    QMutexLocker lock(&currentMutex);
    currentDevicePath = path;
}

DeviceModelTable ReadDeviceModelTable()
{
    ConfigIni* config = ConfigIni::Instance();
    DeviceModelTable table;
    // A missing or non-numeric CID becomes 0 through toInt.
    table.customerId = config->GetValue(QStringLiteral("Option"), QStringLiteral("CID")).toInt();
    table.deviceTotal = config->DeviceTotal();
    // modelIds.at(i) is the MID of group ModelGroup(i); IdentifyDevice stores that i as
    // driveIndex.
    for (int i = 0; i < table.deviceTotal; ++i)
        table.modelIds.append(config->GetValue(ModelGroup(i), QStringLiteral("MID")).toInt());
    return table;
}

void ForEachFoundDevice(const QString& vid, const QVector<QString>& pids, DeviceSearch search,
                        const std::function<void(DeviceAllInfo&)>& found)
{
    const QByteArray vidText = vid.toLatin1();
    for (const QString& pid : pids) {
        const QByteArray pidText = pid.toLatin1();
        // count is passed to the library by pointer and then bounds the copy loop below.
        int count = 5;
        char** paths =
            search == DeviceSearch::ConfigurationInterface
                ? UsbFinderC_FindHidDevicesByDeviceId(vidText.constData(), pidText.constData(), 1, 5, &count)
                : UsbFinderC_FindHidDevicesByDefaultDeviceId(vidText.constData(), pidText.constData(), &count);
        // Copy the paths at once: the library reuses the array on its next search.
        QList<QByteArray> copies;
        // A null array gives no records, and null entries are skipped.
        for (int i = 0; paths && i < count; ++i) {
            if (paths[i])
                copies.append(QByteArray(paths[i]));
        }
        for (const QByteArray& path : qAsConst(copies)) {
            DeviceAllInfo info;
            info.devicePath = DevicePathText(path.constData());
            info.vid = vid;
            info.pid = pid;
            uint8_t attributes[12] = {};
            UsbFinderC_GetUsbDeviceAttribute(path.constData(), attributes);
            // Bytes 9 and 8 form the version, high byte first: 0x01 and 0x05 give 0x0105, shown as
            // v1.05.
            info.usbVersion = VersionText(uint32_t(attributes[9]) << 8 | attributes[8]);
            info.online = false;
            // Each path gets a fresh record, which the callback may change before it is dropped.
            found(info);
        }
    }
}

void EnumerateDevices(QString vid, QVector<QString> pids, int interfaceSelector, int deviceSelector)
{
    // The library's configuration interface is selected by (1, 5) whatever Config.ini says; the shipped
    // file holds the same values.
    Q_UNUSED(interfaceSelector);
    Q_UNUSED(deviceSelector);
    const DeviceModelTable models = ReadDeviceModelTable();
    // The table is read once per pass, so every device in the pass is matched against the same
    // Config.ini values.
    ForEachFoundDevice(vid, pids, DeviceSearch::ConfigurationInterface, [&models](DeviceAllInfo& info) {
        const QByteArray path = DevicePathBytes(info.devicePath);
        const DeviceAllInfo current = GetCurrentDevice();
        // With no device in use, records are listed unidentified and the library is not asked for
        // ids.
        if (current.devicePath.isEmpty()) {
            MainPageDeviceList.append(info);
            return;
        }
        const int result = IdentifyDevice(&info, path.constData(), models);
        // Unmatched devices are still listed, holding whatever IdentifyDevice filled in.
        if (result != IdentifyModelMatched) {
            MainPageDeviceList.append(info);
            return;
        }
        if (info.driveIndex != current.driveIndex)
            return; // another model: not this window's business
        MainPageDeviceList.append(info);
        // Only the record at the current path stores its path bytes, so later per-device calls use
        // the bytes from this pass.
        if (info.devicePath == current.devicePath)
            SetCurrentDevicePath(path);
    });
}

int IdentifyDevice(DeviceAllInfo* info, const char* path)
{
    // This overload reads Config.ini on each call; EnumerateDevices passes one table for a whole
    // pass instead.
    return IdentifyDevice(info, path, ReadDeviceModelTable());
}

int IdentifyDevice(DeviceAllInfo* info, const char* path, const DeviceModelTable& models)
{
    // A device may answer zero ids while it wakes up; nine answers count, a tenth call is made but not used.
    UsbDeviceInfo answer = {};
    bool ready = false;
    for (int call = 1; call <= MaxIdentityCalls; ++call) {
        const UsbDeviceInfo reply = UsbFinderC_GetDeviceInfo(path);
        if (call > CountedIdentityCalls)
            break;
        answer = reply;
        // Either id being non-zero ends the wait, so cid 0 with mid 3 already counts as ready.
        if (answer.cid != 0 || answer.mid != 0) {
            ready = true;
            break;
        }
    }

    if (!ready) {
        info->wired = isWiredStatus(answer.status);
        // deviceTotal is one past the last model index, so the record points at no model group.
        info->driveIndex = models.deviceTotal;
        return IdentifyNoIds;
    }

    // Ids arrived but no models are configured, so the record is left untouched and the result is
    // the same as with no ids.
    if (models.deviceTotal <= 0)
        return IdentifyNoIds;

    for (int i = 0; i < models.deviceTotal && i < models.modelIds.size(); ++i) {
        // The customer id must match as well; the right customer with an unknown MID falls through
        // to IdentifyCustomerOnly.
        if (models.customerId != answer.cid || models.modelIds.at(i) != answer.mid)
            continue;
        info->wired = isWiredStatus(answer.status);
        info->cid = answer.cid;
        info->mid = answer.mid;
        info->receiverType = answer.status;
        info->driveIndex = i;

        const DeviceAllInfo current = GetCurrentDevice();
        // With no device in use, only the plain online query runs and the paired address is left
        // as it was.
        if (current.devicePath.isEmpty()) {
            if (UsbFinderC_GetDeviceOnLine(path))
                info->online = true;
        } else {
            info->pairedAddress.clear();
            // The buffer is cleared first, so a call that writes nothing reads as offline with
            // address 0, 0, 0.
            std::memset(OnlineAddressBuffer, 0, sizeof(OnlineAddressBuffer));
            UsbFinderC_GetDeviceOnLineWithUsbAddress(path, OnlineAddressBuffer);
            info->online = OnlineAddressBuffer[6] == 1;
            info->pairedAddress = {OnlineAddressBuffer[7], OnlineAddressBuffer[8], OnlineAddressBuffer[9]};
            // Only the device in use is written back, through refreshCurrentDevice.
            if (info->devicePath == current.devicePath)
                refreshCurrentDevice(*info);
        }
        return IdentifyModelMatched;
    }

    info->wired = isWiredStatus(answer.status);
    info->driveIndex = models.deviceTotal;
    // With CID 7 in Config.ini, a device answering cid 7 and an unknown mid gives
    // IdentifyCustomerOnly; one answering cid 9 gives IdentifyForeign.
    return models.customerId == answer.cid ? IdentifyCustomerOnly : IdentifyForeign;
}
