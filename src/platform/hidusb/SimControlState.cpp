/*
 * Implements the control-side queries and setters of SimulatedBus. Each locks m_mutex, looks the
 * device up by id, and reads or changes it; an unknown id or the wrong kind of device yields an
 * empty value, 0, -1 or false. Changes the mouse makes by itself go through withDevice into
 * SimDevice's button methods, with the bus passed as the DeviceLink that carries reports and
 * persistence. Online and mute changes pass the device to flushPendingLocked, so its queue of
 * waiting requests meets the new state. The statistics calls return what m_stats has gathered from
 * the library calls.
 */
#include "platform/hidusb/SimulatedBus.h"

#include "platform/hidusb/DeviceMemoryFormat.h"

namespace hidusb {

QStringList SimulatedBus::deviceIds()
{
    QMutexLocker lock(&m_mutex);
    QStringList ids;
    for (const auto& device : m_devices)
        ids << device->id;
    return ids;
}

QString SimulatedBus::describe(const QString& id)
{
    QMutexLocker lock(&m_mutex);
    const SimDevice* device = byIdLocked(id);
    return device ? describeLocked(*device) : QString();
}

QString SimulatedBus::pathOf(const QString& id)
{
    QMutexLocker lock(&m_mutex);
    const SimDevice* device = byIdLocked(id);
    return device ? QString::fromLatin1(device->path) : QString();
}

bool SimulatedBus::setOnline(const QString& id, bool online)
{
    QMutexLocker lock(&m_mutex);
    SimDevice* device = byIdLocked(id);
    // A screen counts as always online in the library's online calls, so there is no online flag
    // of it to change.
    if (!device || device->isScreen())
        return false;
    device->spec.online = online;
    // Runs right after the flag changes, so the device's waiting requests are handled against the
    // state just set.
    flushPendingLocked(*device);
    return true;
}

bool SimulatedBus::setMute(const QString& id, bool mute)
{
    QMutexLocker lock(&m_mutex);
    SimDevice* device = byIdLocked(id);
    if (!device || device->isScreen())
        return false;
    // Muted differs from offline: the library still sees the device online, but its version reads
    // 0 and its own status reports are dropped.
    device->muted = mute;
    flushPendingLocked(*device);
    return true;
}

bool SimulatedBus::setBattery(const QString& id, int level, bool charging)
{
    // SimDevice::setBattery clamps the level to 0..100 and sends a battery report only when level
    // or charging actually change.
    return withDevice(id, [&](SimDevice& device) { return device.setBattery(level, charging, *this); });
}

bool SimulatedBus::pressDpiButton(const QString& id)
{
    return withDevice(id, [&](SimDevice& device) { return device.pressDpiButton(*this); });
}

bool SimulatedBus::setReportRateByButton(const QString& id, uint8_t code)
{
    return withDevice(id, [&](SimDevice& device) { return device.setReportRateByButton(code, *this); });
}

bool SimulatedBus::pressLightButton(const QString& id, int target)
{
    return withDevice(id, [&](SimDevice& device) { return device.pressLightButton(target, *this); });
}

bool SimulatedBus::setScreenBadReply(const QString& id, bool bad)
{
    QMutexLocker lock(&m_mutex);
    SimDevice* device = byIdLocked(id);
    if (!device || !device->isScreen())
        return false;
    // Once set, every screen reply goes out with its checksum one higher than correct, until
    // cleared here or the bus is reset.
    device->screenBadReply = bad;
    return true;
}

uint16_t SimulatedBus::mouseVersionOf(const QString& id)
{
    QMutexLocker lock(&m_mutex);
    const SimDevice* device = byIdLocked(id);
    return device ? device->spec.mouseVersion : 0;
}

uint16_t SimulatedBus::usbVersionOf(const QString& id)
{
    QMutexLocker lock(&m_mutex);
    const SimDevice* device = byIdLocked(id);
    return device ? device->spec.usbVersion : 0;
}

QByteArray SimulatedBus::memory(const QString& id)
{
    QMutexLocker lock(&m_mutex);
    const SimDevice* device = byIdLocked(id);
    if (!device || !device->memory)
        return QByteArray();
    // Only the current profile is returned. A screen has no MouseMemory and gives an empty array.
    return device->memory->profiles[device->memory->profile];
}

bool SimulatedBus::setMemory(const QString& id, const QByteArray& memory)
{
    QMutexLocker lock(&m_mutex);
    SimDevice* device = byIdLocked(id);
    // The image must be exactly DeviceMemorySize bytes (6,912); any other size is refused with
    // nothing changed.
    if (!device || !device->memory || memory.size() != DeviceMemorySize)
        return false;
    // Replaces only the current profile and then persists. A cabled mouse sharing this MouseMemory
    // sees the same bytes.
    device->memory->profiles[device->memory->profile] = memory;
    persist(*device->memory);
    return true;
}

int SimulatedBus::profile(const QString& id)
{
    QMutexLocker lock(&m_mutex);
    const SimDevice* device = byIdLocked(id);
    return device && device->memory ? device->memory->profile : -1;
}

QByteArray SimulatedBus::dongleRgb(const QString& id)
{
    QMutexLocker lock(&m_mutex);
    const SimDevice* device = byIdLocked(id);
    if (!device || !device->isReceiver())
        return QByteArray();
    // Copies all 10 bytes of the receiver's LED record, byte 0 being the one SetClearSetting sets
    // back to 1.
    return QByteArray(reinterpret_cast<const char*>(device->dongleRgb), int(sizeof device->dongleRgb));
}

int SimulatedBus::longRangeMode(const QString& id)
{
    QMutexLocker lock(&m_mutex);
    const SimDevice* device = byIdLocked(id);
    // Only receivers have the mode, so a cabled mouse gets -1 just like an unknown id.
    return device && device->isReceiver() ? device->longRange : -1;
}

bool SimulatedBus::batteryOptimize(const QString& id)
{
    QMutexLocker lock(&m_mutex);
    const SimDevice* device = byIdLocked(id);
    // An unknown id also answers false, so false alone does not show that the program turned the
    // setting off.
    return device && device->batteryOptimize;
}

bool SimulatedBus::pcDriverPresent(const QString& id)
{
    QMutexLocker lock(&m_mutex);
    const SimDevice* device = byIdLocked(id);
    return device && device->pcDriverPresent;
}

QByteArray SimulatedBus::lastScreenPacket(const QString& id)
{
    QMutexLocker lock(&m_mutex);
    const SimDevice* device = byIdLocked(id);
    return device ? device->lastScreenPacket : QByteArray();
}

void SimulatedBus::setFastTiming(bool fast)
{
    QMutexLocker lock(&m_mutex);
    // Only the flag is set here. Per the header, reset() goes back to what the environment asks
    // for.
    m_fast = fast;
}

QMap<QString, WireStats> SimulatedBus::statsByFunction()
{
    QMutexLocker lock(&m_mutex);
    return m_stats.byFunction();
}

QMap<QString, WireStats> SimulatedBus::statsByDevice()
{
    QMutexLocker lock(&m_mutex);
    return m_stats.byDevice();
}

int SimulatedBus::callCount(const char* function)
{
    QMutexLocker lock(&m_mutex);
    // A name never recorded finds a default WireStats whose calls is 0. The 64-bit count is cut
    // down to int.
    return int(m_stats.byFunction().value(QLatin1String(function)).calls);
}

QStringList SimulatedBus::callLog()
{
    QMutexLocker lock(&m_mutex);
    return m_stats.callLog();
}

QVector<QByteArray> SimulatedBus::sentImages()
{
    QMutexLocker lock(&m_mutex);
    return m_stats.sentImages();
}

void SimulatedBus::resetStats()
{
    QMutexLocker lock(&m_mutex);
    // Clears every counter, the call log and the list of sent images, but leaves devices and their
    // state as they are.
    m_stats.clear();
}

} // namespace hidusb
