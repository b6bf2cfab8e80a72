/*
 * Implements the library's discovery, identity, receiver and screen calls on the simulated bus.
 * Each locks m_mutex, counts itself under its library function name, finds the device by path, and
 * fills the caller's buffers in fixed byte layouts. A device in boot mode is left out of searches
 * and refused by the attribute, identity, online and receiver calls. The receiver-only calls share
 * receiverForCallLocked for lookup and counting. The screen channel takes two steps: openRaw keeps
 * one path in m_rawPath, and exchangeRaw talks to that device until another open replaces it.
 */
#include "platform/hidusb/SimulatedBus.h"

#include "platform/hidusb/Protocol.h"
#include <QString>
#include <climits>
#include <cstring>

namespace hidusb {

namespace {

// Accepts hex with an optional, case-insensitive 0x and surrounding spaces: " 0x3a1c " and "3A1C"
// both give 0x3A1C. A null pointer, a non-hex text or anything above 0xFFFF, such as "10000", is
// refused.
bool parseHexId(const char* text, uint16_t* value)
{
    if (!text)
        return false;
    QString t = QString::fromLatin1(text).trimmed();
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t.remove(0, 2);
    bool ok = false;
    const uint number = t.toUInt(&ok, 16);
    if (!ok || number > 0xFFFF)
        return false;
    *value = uint16_t(number);
    return true;
}

// Sums every byte but the last, modulo 256, and subtracts the sum from 0x55: bytes 0x10, 0x20 then
// the checksum slot give 0x55 - 0x30 = 0x25.
uint8_t screenChecksum(const uint8_t* bytes, int length)
{
    uint8_t sum = 0;
    for (int i = 0; i + 1 < length; ++i)
        sum = uint8_t(sum + bytes[i]);
    return uint8_t(0x55 - sum);
}

} // namespace

char** SimulatedBus::findDevices(const char* function, const char* vid, const char* pid, bool screenInterface,
                                 int* count)
{
    QMutexLocker lock(&m_mutex);
    countCallLocked(QLatin1String(function));
    if (!count)
        return nullptr;
    // On entry *count caps the number of paths (0 or less means no cap); on return it holds the
    // number found.
    const int capacity = *count > 0 ? *count : INT_MAX;
    // Results live in a ring of slots, so the returned array stays valid only until this slot
    // comes round again, m_searches.size() searches later.
    SearchResult& result = m_searches[m_nextSearch];
    m_nextSearch = (m_nextSearch + 1) % int(m_searches.size());
    result.paths.clear();
    result.pointers.clear();
    uint16_t wantedVid = 0, wantedPid = 0;
    // If either id fails to parse, the search finds nothing but still returns a null-terminated
    // array with *count 0.
    if (parseHexId(vid, &wantedVid) && parseHexId(pid, &wantedPid)) {
        for (const auto& device : m_devices) {
            // A device in boot mode enumerates as its boot loader, not under its own ids.
            if (device->boot || device->isScreen() != screenInterface)
                continue;
            if (device->spec.vid != wantedVid || device->spec.pid != wantedPid)
                continue;
            // Stops once capacity paths are collected: a cap of 1 with two matching receivers
            // returns only the first in m_devices order.
            if (result.paths.size() >= capacity)
                break;
            result.paths.append(device->path);
        }
    }
    // Pointers are taken only after the list is complete, so no later append can move the bytes
    // they point at.
    for (QByteArray& path : result.paths)
        result.pointers.push_back(path.data());
    // The closing null is always added, so even an empty result is a valid terminated array.
    result.pointers.push_back(nullptr);
    *count = result.paths.size();
    return result.pointers.data();
}

bool SimulatedBus::usbAttributes(const char* path, uint8_t* attributes)
{
    QMutexLocker lock(&m_mutex);
    countCallLocked(QStringLiteral("UsbFinderC_GetUsbDeviceAttribute"));
    SimDevice* device = byPathLocked(path);
    if (!device || device->boot || !attributes)
        return false;
    countDeviceCallLocked(device);
    // The 12-byte record starts with its own length and stores vid, pid and USB version low byte
    // first at 4, 6 and 8: vid 0x3A1C gives byte 4 = 0x1C and byte 5 = 0x3A. All other bytes stay
    // 0.
    std::memset(attributes, 0, 12);
    attributes[0] = 12;
    attributes[4] = uint8_t(device->spec.vid & 0xFF);
    attributes[5] = uint8_t(device->spec.vid >> 8);
    attributes[6] = uint8_t(device->spec.pid & 0xFF);
    attributes[7] = uint8_t(device->spec.pid >> 8);
    attributes[8] = uint8_t(device->spec.usbVersion & 0xFF);
    attributes[9] = uint8_t(device->spec.usbVersion >> 8);
    return true;
}

UsbDeviceInfo SimulatedBus::deviceInfo(const char* path)
{
    const QString function = QStringLiteral("UsbFinderC_GetDeviceInfo");
    QMutexLocker lock(&m_mutex);
    countCallLocked(function);
    UsbDeviceInfo info{0, 0, 0};
    SimDevice* device = byPathLocked(path);
    if (!device || device->boot || device->isScreen())
        return info;
    countDeviceCallLocked(device);
    accountLocked(function, device, 2, 3);
    // The status byte is filled even while the device is not ready. With notReadyCalls 2, the
    // first two calls give the type with CID and MID 0, and the third gives the real ids.
    info.status = SimDevice::typeByte(device->spec.kind);
    if (device->notReadyRemaining > 0) {
        device->notReadyRemaining--;
        return info;
    }
    info.cid = device->spec.cid;
    info.mid = device->spec.mid;
    return info;
}

bool SimulatedBus::online(const char* path)
{
    const QString function = QStringLiteral("UsbFinderC_GetDeviceOnLine");
    QMutexLocker lock(&m_mutex);
    countCallLocked(function);
    SimDevice* device = byPathLocked(path);
    if (!device || device->boot)
        return false;
    countDeviceCallLocked(device);
    accountLocked(function, device, 2, 1);
    // A screen always reports online; a mouse or receiver reports its spec's flag.
    return device->isScreen() || device->spec.online;
}

bool SimulatedBus::onlineWithAddress(const char* path, uint8_t* buffer)
{
    const QString function = QStringLiteral("UsbFinderC_GetDeviceOnLineWithUsbAddress");
    QMutexLocker lock(&m_mutex);
    countCallLocked(function);
    if (!buffer)
        return false;
    // The buffer is zeroed before the lookup, so a failed call leaves 10 zero bytes rather than
    // stale data.
    std::memset(buffer, 0, 10);
    SimDevice* device = byPathLocked(path);
    if (!device || device->boot)
        return false;
    countDeviceCallLocked(device);
    accountLocked(function, device, 2, 10);
    const bool isOnline = device->isScreen() || device->spec.online;
    // Byte 6 holds the online flag and bytes 7 to 9 the pairing address as stored; a screen leaves
    // the address zero.
    buffer[6] = isOnline ? 1 : 0;
    if (!device->isScreen())
        std::memcpy(buffer + 7, device->spec.address, 3);
    return isOnline;
}

int SimulatedBus::mouseVersion(const char* path)
{
    const QString function = QStringLiteral("UsbFinderC_GetVersion");
    QMutexLocker lock(&m_mutex);
    countCallLocked(function);
    SimDevice* device = byPathLocked(path);
    if (!device || device->isScreen())
        return 0;
    // The call and device are counted even when the mouse cannot answer and 0 is returned.
    countDeviceCallLocked(device);
    accountLocked(function, device, 2, 2);
    // Only a mouse that answers can tell its version.
    return device->reachable() && !device->muted ? device->spec.mouseVersion : 0;
}

// The call is counted whatever the path; the device call only for a receiver outside boot mode.
// The caller must hold m_mutex.
SimDevice* SimulatedBus::receiverForCallLocked(const QString& function, const char* path)
{
    countCallLocked(function);
    SimDevice* device = byPathLocked(path);
    if (!device || device->boot || !device->isReceiver())
        return nullptr;
    countDeviceCallLocked(device);
    return device;
}

bool SimulatedBus::slaveVersion(const char* path, int* version)
{
    const QString function = QStringLiteral("UsbFinderC_GetSlaveVersion");
    QMutexLocker lock(&m_mutex);
    SimDevice* device = receiverForCallLocked(function, path);
    // A null output pointer fails only after the call and device are already counted. The
    // receiver's USB version is what it reports as its slave version.
    if (!device || !version)
        return false;
    accountLocked(function, device, 2, 2);
    *version = device->spec.usbVersion;
    return true;
}

bool SimulatedBus::getDongleRgb(const char* path, DongleRGB* rgb)
{
    const QString function = QStringLiteral("UsbFinderC_Get4KDongleRGBValue");
    QMutexLocker lock(&m_mutex);
    SimDevice* device = receiverForCallLocked(function, path);
    if (!device || !rgb)
        return false;
    accountLocked(function, device, 2, int(sizeof(DongleRGB)));
    // Copies sizeof(DongleRGB) bytes of the stored record into the caller's structure.
    std::memcpy(rgb, device->dongleRgb, sizeof(DongleRGB));
    return true;
}

bool SimulatedBus::setDongleRgb(const char* path, const DongleRGB* rgb)
{
    const QString function = QStringLiteral("UsbFinderC_Set4KDongleRGB");
    QMutexLocker lock(&m_mutex);
    SimDevice* device = receiverForCallLocked(function, path);
    if (!device || !rgb)
        return false;
    accountLocked(function, device, 1, int(sizeof(DongleRGB)));
    // The whole record is stored, but the confirmation below carries only its first byte.
    std::memcpy(device->dongleRgb, rgb, sizeof(DongleRGB));
    // The receiver confirms its new LED setting on the report connection.
    sendReport(*device, function, ReportDongleRgb, 0, QByteArray(reinterpret_cast<const char*>(rgb), 1));
    return true;
}

bool SimulatedBus::getLongRange(const char* path, uint8_t* mode)
{
    const QString function = QStringLiteral("UsbFinderC_GetLongRangeMode");
    QMutexLocker lock(&m_mutex);
    SimDevice* device = receiverForCallLocked(function, path);
    if (!device || !mode)
        return false;
    accountLocked(function, device, 2, 1);
    *mode = device->longRange;
    return true;
}

bool SimulatedBus::setLongRange(const char* path, int enable)
{
    const QString function = QStringLiteral("UsbFinderC_SetLongRangeMode");
    QMutexLocker lock(&m_mutex);
    SimDevice* device = receiverForCallLocked(function, path);
    if (!device)
        return false;
    accountLocked(function, device, 1, 1);
    // A report goes out only when long range turns from on to off. Turning it on, or off again
    // while already off, stays silent.
    const uint8_t previous = device->longRange;
    device->longRange = enable ? 1 : 0;
    if (previous && !device->longRange)
        sendReport(*device, function, ReportLongRange, 0, QByteArray(LongRangeOffPayloadSize, '\0'));
    return true;
}

bool SimulatedBus::setDongleIdToMouse(const char* path, const uint8_t* record)
{
    const QString function = QStringLiteral("UsbFinderC_SetDongleIDToMouse");
    QMutexLocker lock(&m_mutex);
    countCallLocked(function);
    SimDevice* device = byPathLocked(path);
    // Only a cabled mouse takes a receiver id; a receiver, screen or null record is refused.
    if (!device || device->boot || !device->isCabled() || !record)
        return false;
    countDeviceCallLocked(device);
    accountLocked(function, device, 1, 5);
    // The receiver id travels most significant byte first; the address answers it the other way round.
    device->spec.address[0] = record[2];
    device->spec.address[1] = record[1];
    device->spec.address[2] = record[0];
    // Byte 4 of the record is kept as the class code.
    device->dongleClassCode = record[4];
    return true;
}

bool SimulatedBus::openRaw(const char* path)
{
    QMutexLocker lock(&m_mutex);
    countCallLocked(QStringLiteral("UsbFinderC_OpenDevice"));
    SimDevice* device = byPathLocked(path);
    // A failed open clears the remembered path, so exchanges fail until a screen is opened again.
    if (!device || !device->isScreen()) {
        m_rawPath.clear();
        return false;
    }
    countDeviceCallLocked(device);
    m_rawPath = device->path;
    return true;
}

bool SimulatedBus::exchangeRaw(const uint8_t* packet, uint8_t* reply, uint8_t length)
{
    const QString function = QStringLiteral("UsbFinderC_ReadWriteDeviceData");
    QMutexLocker lock(&m_mutex);
    countCallLocked(function);
    SimDevice* device = byPathLocked(m_rawPath.constData());
    // A packet needs at least two bytes, since its last byte is the checksum checked below.
    if (!device || !device->isScreen() || !packet || !reply || length < 2)
        return false;
    countDeviceCallLocked(device);
    // The packet goes to the screen and its reply comes back, so both reports and bytes are
    // counted twice.
    accountLocked(function, device, 2 * ReportsFor(length), 2 * length);
    device->lastScreenPacket = QByteArray(reinterpret_cast<const char*>(packet), length);
    // The screen echoes a well-formed packet as its acknowledgement and answers anything else with
    // an empty reply that matches no command.
    QByteArray answer(length, '\0');
    // A packet whose last byte matches its checksum is echoed back; any other gets zeros of the
    // same length.
    if (packet[length - 1] == screenChecksum(packet, length))
        answer = device->lastScreenPacket;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(answer.data());
    // The reply's checksum is always recomputed: an all-zero reply of 4 bytes ends in 0x55, or
    // 0x56 when bad replies are switched on.
    bytes[length - 1] = screenChecksum(bytes, length);
    if (device->screenBadReply)
        bytes[length - 1] = uint8_t(bytes[length - 1] + 1);
    std::memcpy(reply, bytes, length);
    return true;
}

} // namespace hidusb
