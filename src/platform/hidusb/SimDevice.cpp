/*
 * Gives a simulated device its behaviour. It maps a device kind to its status byte, receiver class
 * and default product id. It answers report-connection requests from the mouse's current profile,
 * and carries out presses of the mouse's own buttons. Every reply and every unprompted report goes
 * out through the DeviceLink the bus passes in, and each memory change made here is followed by
 * link.persist. Button methods change the current profile, persist it, and then announce the
 * change through reportChange, which stays silent while the mouse is unreachable or muted.
 * writeMemory only edits bytes: it neither persists nor reports.
 */
#include "platform/hidusb/SimDevice.h"

#include "platform/hidusb/DeviceMemoryFormat.h"
#include "platform/hidusb/Protocol.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace hidusb {

// A screen has no status byte and falls through to 0, the same value as Type1K.
uint8_t SimDevice::typeByte(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::Receiver1K:
        return ids::Type1K;
    case DeviceKind::Receiver2K:
        return ids::Type2K;
    case DeviceKind::Receiver4K:
        return ids::Type4K;
    case DeviceKind::Receiver8K:
        return ids::Type8K;
    case DeviceKind::CabledMouse:
        return ids::TypeCabled;
    case DeviceKind::Screen:
        break;
    }
    return 0;
}

// The number matches the receiver's rate class, e.g. Receiver4K gives 4; cabled mice and screens
// give 0.
int SimDevice::receiverClass(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::Receiver1K:
        return 1;
    case DeviceKind::Receiver2K:
        return 2;
    case DeviceKind::Receiver4K:
        return 4;
    case DeviceKind::Receiver8K:
        return 8;
    default:
        return 0;
    }
}

// ScreenPid equals CabledPid (0x7001), so findDevices tells the two apart by its screen-interface
// flag, not by the ids.
uint16_t SimDevice::defaultPid(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::Receiver1K:
        return ids::Receiver1KPid;
    case DeviceKind::Receiver2K:
        return ids::Receiver2KPid;
    case DeviceKind::Receiver4K:
        return ids::Receiver4KPid;
    case DeviceKind::Receiver8K:
        return ids::Receiver8KPid;
    case DeviceKind::CabledMouse:
        return ids::CabledPid;
    case DeviceKind::Screen:
        return ids::ScreenPid;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The device's own behaviour

namespace {
// Flags of the status-changed report, as the mouse sets them.
constexpr uint8_t FlagDpiLevel = 1 << StatusDpiLevel;
constexpr uint8_t FlagReportRate = 1 << StatusReportRate;
constexpr uint8_t FlagConfiguration = 1 << StatusConfiguration;
constexpr uint8_t FlagDpiLight = 1 << StatusDpiLight;
constexpr uint8_t FlagLightStrip = 1 << StatusLightStrip;
constexpr uint8_t FlagBattery = 1 << StatusBattery;

// The one place a button flips an enabled byte of the memory.
void toggle(QByteArray& memory, int offset)
{
    // Any nonzero byte becomes 0 and a zero byte becomes 1, so a stored 2 turns off rather than
    // on.
    memory[offset] = memory.at(offset) ? char(0) : char(1);
}
} // namespace

// The memory-reading cases dereference the MouseMemory without checking it, so only a mouse or
// receiver device, never a screen, may be asked. Every reply goes through link.sendReport under
// the caller's function name.
void SimDevice::answer(const PendingRequest& request, DeviceLink& link)
{
    const QString& function = request.function;
    MouseMemory* mouse = memory.get();
    switch (request.request) {
    case Request::ReadAll:
        // Sends the whole current profile, DeviceMemorySize bytes, as one payload. Splitting it
        // into reports is left to the link.
        link.sendReport(*this, function, ReportConfigData, SubWholeImage,
                        QByteArray(reinterpret_cast<const char*>(mouse->current()), DeviceMemorySize));
        break;
    case Request::ReadCurrentDpi:
        link.sendReport(*this, function, ReportConfigData, SubCurrentDpi,
                        QByteArray(1, char(mouse->current()[mem::CurrentDpiOffset])));
        break;
    case Request::ReadReportRate:
        link.sendReport(*this, function, ReportConfigData, SubReportRate,
                        QByteArray(1, char(mouse->current()[mem::ReportRateOffset])));
        break;
    case Request::ReadDpiLed: {
        DpiLedBlock block;
        // The stored block is copied out raw and then encoded into the DpiLedPayloadSize wire
        // form. The LED bar case below does the same with its own block.
        std::memcpy(&block, mouse->current() + mem::DpiLedOffset, sizeof block);
        QByteArray payload(DpiLedPayloadSize, '\0');
        encodeDpiLed(block, reinterpret_cast<uint8_t*>(payload.data()));
        link.sendReport(*this, function, ReportConfigData, SubDpiLed, payload);
        break;
    }
    case Request::ReadLedBar: {
        LedBarBlock block;
        std::memcpy(&block, mouse->current() + mem::LedBarOffset, sizeof block);
        QByteArray payload(LedBarPayloadSize, '\0');
        encodeLedBar(block, reinterpret_cast<uint8_t*>(payload.data()));
        link.sendReport(*this, function, ReportConfigData, SubLedBar, payload);
        break;
    }
    case Request::ReadBattery: {
        uint8_t buffer[8] = {};
        int length = 0;
        // encodeBattery fills at most the 8-byte buffer and sets length, so the payload carries
        // only the bytes it wrote.
        encodeBattery(spec.battery, spec.charging, buffer, &length);
        link.sendReport(*this, function, ReportBattery, 0, QByteArray(reinterpret_cast<const char*>(buffer), length));
        break;
    }
    case Request::ReadVersion: {
        QByteArray payload(VersionPayloadSize, '\0');
        // The version goes out low byte first: 0x0213 gives payload[0] = 0x13 and payload[1] =
        // 0x02.
        payload[0] = char(spec.mouseVersion & 0xFF);
        payload[1] = char(spec.mouseVersion >> 8);
        link.sendReport(*this, function, ReportVersion, 0, payload);
        break;
    }
    case Request::ReadConfig:
        link.sendReport(*this, function, ReportCurrentConfig, 0, QByteArray(1, char(mouse->profile)));
        break;
    case Request::ReadPairStatus:
        // While pairing is set, the reply is PairInProgress; otherwise it is 0.
        link.sendReport(*this, function, ReportPairResult, 0, QByteArray(1, char(pairing ? PairInProgress : 0)));
        break;
    case Request::SetCurrentConfig:
        // Profiles is 4, so an argument of 4 or more is ignored with no reply and no change.
        if (request.argument >= MouseMemory::Profiles)
            break;
        mouse->profile = request.argument;
        link.persist(*mouse);
        // The mouse confirms the profile and, since every setting may differ, flags its configuration.
        link.sendReport(*this, function, ReportCurrentConfig, 0, QByteArray(1, char(mouse->profile)));
        reportChange(FlagConfiguration, link);
        break;
    case Request::SetClearSetting:
        // Every profile, not just the current one, is reset to the model's defaults, and profile 0
        // becomes current. A receiver also gets its LED byte 0 back to 1 and long range off.
        for (QByteArray& profile : mouse->profiles)
            defaultMemory(reinterpret_cast<uint8_t*>(profile.data()), spec.mid);
        mouse->profile = 0;
        link.persist(*mouse);
        if (isReceiver()) {
            dongleRgb[0] = 1;
            longRange = 0;
        }
        link.sendReport(*this, function, ReportDefaultsRestored, 0, QByteArray(1, '\0'));
        break;
    case Request::SetBatteryOptimize:
        // Any nonzero argument turns the setting on; neither this nor the PC driver case sends a
        // reply.
        batteryOptimize = request.argument != 0;
        break;
    case Request::SetPcDriver:
        pcDriverPresent = request.argument != 0;
        break;
    case Request::EnterPair:
        pairing = true;
        // The CID to pair with is kept on the device. From here the bus's startPairing drives the
        // search.
        pairingCid = request.argument;
        link.startPairing(*this);
        break;
    }
}

void SimDevice::reportChange(uint8_t flags, DeviceLink& link)
{
    // When the mouse is unreachable or muted the report is dropped, not queued, while the memory
    // change that caused it stays.
    if (!reachable() || muted)
        return;
    bool bits[StatusFlagCount];
    // Flag bit i becomes bits[i]: flags with bits 0 and 2 set give true at indexes 0 and 2 and
    // false elsewhere.
    for (int i = 0; i < StatusFlagCount; ++i)
        bits[i] = (flags >> i) & 1;
    uint8_t buffer[8] = {};
    int length = 0;
    encodeStatusChanged(bits, buffer, &length);
    // Sent under the "(device)" function name, so statistics keep unprompted reports apart from
    // answers to library calls.
    link.sendReport(*this, QLatin1String(DeviceFunction), ReportStatusChanged, 0,
                    QByteArray(reinterpret_cast<const char*>(buffer), length));
}

bool SimDevice::pressDpiButton(DeviceLink& link)
{
    if (!memory || !reachable())
        return false;
    uint8_t* bytes = memory->current();
    // The level count stored in memory is clamped to 1..8, so a stored 0 acts as 1 and a stored 12
    // as 8.
    const int count = std::max(1, std::min(8, int(bytes[mem::DpiLevelCountOffset])));
    // The level wraps: current 3 of 4 levels becomes 0. An out-of-range current 9 with 4 levels
    // becomes 10 % 4 = 2.
    bytes[mem::CurrentDpiOffset] = uint8_t((bytes[mem::CurrentDpiOffset] + 1) % count);
    link.persist(*memory);
    reportChange(FlagDpiLevel, link);
    return true;
}

bool SimDevice::setReportRateByButton(uint8_t code, DeviceLink& link)
{
    if (!memory || !reachable())
        return false;
    // The code is stored as given, without any check against known rates.
    memory->current()[mem::ReportRateOffset] = code;
    link.persist(*memory);
    reportChange(FlagReportRate, link);
    return true;
}

bool SimDevice::pressLightButton(int target, DeviceLink& link)
{
    // Only targets 0, 1 and 3 exist; 2 or any other value returns false with nothing changed.
    if ((target != 0 && target != 1 && target != 3) || !memory || !reachable())
        return false;
    QByteArray& bytes = memory->profiles[memory->profile];
    uint8_t flags = 0;
    if (target == 0 || target == 1) {
        toggle(bytes, mem::DpiLedOffset + int(offsetof(DpiLedBlock, dpiLightEnabled)));
        flags |= FlagDpiLight;
    }
    if (target == 0 || target == 3) {
        toggle(bytes, mem::LedBarOffset + int(offsetof(LedBarBlock, lightEnabled)));
        flags |= FlagLightStrip;
    }
    // Target 0 flips both enabled bytes and announces both in one report carrying both flags.
    link.persist(*memory);
    reportChange(flags, link);
    return true;
}

bool SimDevice::setBattery(int level, bool charging, DeviceLink& link)
{
    if (isScreen())
        return false;
    // The level is clamped first, so 150 is stored as 100 and -5 as 0. A call that changes neither
    // value returns true without a report.
    level = std::max(0, std::min(100, level));
    if (spec.battery == level && spec.charging == charging)
        return true;
    spec.battery = level;
    spec.charging = charging;
    reportChange(FlagBattery, link);
    return true;
}

bool SimDevice::writeMemory(const QVector<MemoryChunk>& chunks)
{
    if (!memory)
        return false;
    for (const MemoryChunk& chunk : chunks) {
        // Every chunk is checked before any is written, so one bad chunk leaves memory untouched.
        // Offset 6900 with 20 bytes fails, since 20 > 6912 - 6900 = 12. Written as a subtraction,
        // the check cannot overflow on a large offset.
        if (chunk.offset < 0 || chunk.bytes.size() > DeviceMemorySize - chunk.offset)
            return false;
    }
    QByteArray& bytes = memory->profiles[memory->profile];
    for (const MemoryChunk& chunk : chunks)
        bytes.replace(chunk.offset, chunk.bytes.size(), chunk.bytes);
    return true;
}

} // namespace hidusb
