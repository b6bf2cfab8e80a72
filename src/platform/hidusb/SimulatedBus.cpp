#include "platform/hidusb/SimulatedBus.h"

#include "platform/UserFolder.h"
#include "platform/hidusb/ControlServer.h"
#include "platform/hidusb/DeviceMemoryFormat.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSaveFile>
#include <algorithm>
#include <climits>
#include <cstring>

namespace hidusb {

namespace {

// Flags of the status-changed report, as the mouse sets them.
constexpr uint8_t FlagDpiLevel = 1 << StatusDpiLevel;
constexpr uint8_t FlagReportRate = 1 << StatusReportRate;
constexpr uint8_t FlagConfiguration = 1 << StatusConfiguration;
constexpr uint8_t FlagDpiLight = 1 << StatusDpiLight;
constexpr uint8_t FlagLightStrip = 1 << StatusLightStrip;
constexpr uint8_t FlagBattery = 1 << StatusBattery;

constexpr int CallLogLimit = 100000;
constexpr int SentImagesLimit = 512;
constexpr int UpgradeStepPercent = 5;

const char DeviceFunction[] = "(device)";

// Memory file: "SIMM", format 1, profile count, current profile, zero, then the profiles.
const char MemoryFileMagic[] = "SIMM";
constexpr int MemoryFileHeader = 8;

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

QString hex2(uint value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

QString hex4(uint value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

QString addressText(const uint8_t* address)
{
    return hex2(address[0]) + hex2(address[1]) + hex2(address[2]);
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

uint8_t screenChecksum(const uint8_t* bytes, int length)
{
    uint8_t sum = 0;
    for (int i = 0; i + 1 < length; ++i)
        sum = uint8_t(sum + bytes[i]);
    return uint8_t(0x55 - sum);
}

QString upgradeTargetText(const FirmwareHeader& header)
{
    if (header.kind == FirmwareHeader::KindMouse)
        return QStringLiteral("mouse");
    if (header.hasMagic && header.targetClass)
        return QStringLiteral("receiver %1K").arg(header.targetClass);
    return QStringLiteral("receiver");
}

} // namespace

SimulatedBus& SimulatedBus::instance()
{
    static SimulatedBus* bus = [] {
        auto* created = new SimulatedBus();
        created->startFromEnvironment();
        return created;
    }();
    return *bus;
}

SimulatedBus::SimulatedBus()
{
    m_clock.start();
    m_fast = qEnvironmentVariableIntValue("HIDUSB_SIM_FAST") != 0;
    setLogsLocked(QStringList());
}

void SimulatedBus::startFromEnvironment()
{
    const QString scenario = qEnvironmentVariable("HIDUSB_SIMULATION");
    if (scenario.isEmpty())
        return;
    QString error;
    if (!loadScenario(scenario, &error))
        qWarning().noquote() << "device simulation:" << error;
    if (!ControlServer::instance().start(&error))
        qWarning().noquote() << "device simulation control socket:" << error;
}

// ---------------------------------------------------------------------------------------------
// Helpers (m_mutex held)

SimDevice* SimulatedBus::byPathLocked(const char* path)
{
    if (!path)
        return nullptr;
    const QByteArray wanted(path);
    for (const auto& device : m_devices) {
        if (device->path == wanted)
            return device.get();
    }
    return nullptr;
}

SimDevice* SimulatedBus::byIdLocked(const QString& id)
{
    for (const auto& device : m_devices) {
        if (device->id == id)
            return device.get();
    }
    return nullptr;
}

SimDevice* SimulatedBus::connectionDeviceLocked()
{
    return m_connection.open ? byPathLocked(m_connection.path.constData()) : nullptr;
}

void SimulatedBus::countCallLocked(const QString& function)
{
    m_byFunction[function].calls++;
    m_callLog.append(function);
    if (m_callLog.size() > CallLogLimit)
        m_callLog.erase(m_callLog.begin(), m_callLog.begin() + CallLogLimit / 10);
}

void SimulatedBus::countDeviceCallLocked(const SimDevice* device)
{
    m_byDevice[device->id].calls++;
}

void SimulatedBus::accountLocked(const QString& function, const SimDevice* device, qint64 reports, qint64 bytes)
{
    WireStats& byFunction = m_byFunction[function];
    byFunction.reports += reports;
    byFunction.bytes += bytes;
    if (device) {
        WireStats& byDevice = m_byDevice[device->id];
        byDevice.reports += reports;
        byDevice.bytes += bytes;
    }
}

void SimulatedBus::sendReportLocked(SimDevice& device, const QString& function, uint8_t kind, uint8_t sub,
                                    const QByteArray& payload)
{
    if (!m_connection.open || !m_connection.callback || m_connection.path != device.path)
        return;
    accountLocked(function, &device, ReportsFor(payload.size()), payload.size());
    QByteArray header(ReportHeaderLength, '\0');
    header[0] = char(ReportMarker);
    header[ReportHeaderKindByte] = char(kind);
    header[ReportHeaderSequenceByte] = char(m_reportSequence++);
    header[ReportHeaderStatusByte] = 0; // success
    header[ReportHeaderSubKindByte] = char(sub);
    header[ReportHeaderLengthByte] = char(payload.size() & 0xFF);
    header[ReportHeaderLengthByte + 1] = char((payload.size() >> 8) & 0xFF);
    const uint64_t generation = m_connection.generation;
    m_reportThread.post([this, generation, header, payload] { deliver(generation, header, payload); });
}

void SimulatedBus::deliver(uint64_t generation, const QByteArray& header, const QByteArray& payload)
{
    DeviceReportCallback callback = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_connection.open || m_connection.generation != generation)
            return;
        callback = m_connection.callback;
    }
    if (callback)
        callback(reinterpret_cast<const uint8_t*>(header.constData()), header.size(),
                 reinterpret_cast<const uint8_t*>(payload.constData()), payload.size());
}

void SimulatedBus::executeLocked(SimDevice& device, const PendingRequest& request)
{
    const QString& function = request.function;
    MouseMemory* memory = device.memory.get();
    switch (request.request) {
    case Request::ReadAll:
        sendReportLocked(device, function, ReportConfigData, SubWholeImage,
                         QByteArray(reinterpret_cast<const char*>(memory->current()), DeviceMemorySize));
        break;
    case Request::ReadCurrentDpi:
        sendReportLocked(device, function, ReportConfigData, SubCurrentDpi,
                         QByteArray(1, char(memory->current()[mem::CurrentDpiOffset])));
        break;
    case Request::ReadReportRate:
        sendReportLocked(device, function, ReportConfigData, SubWholeImage,
                         QByteArray(1, char(memory->current()[mem::ReportRateOffset])));
        break;
    case Request::ReadDpiLed: {
        DpiLedBlock block;
        std::memcpy(&block, memory->current() + mem::DpiLedOffset, sizeof block);
        QByteArray payload(DpiLedPayloadSize, '\0');
        encodeDpiLed(block, reinterpret_cast<uint8_t*>(payload.data()));
        sendReportLocked(device, function, ReportConfigData, SubDpiLed, payload);
        break;
    }
    case Request::ReadLedBar: {
        LedBarBlock block;
        std::memcpy(&block, memory->current() + mem::LedBarOffset, sizeof block);
        QByteArray payload(LedBarPayloadSize, '\0');
        encodeLedBar(block, reinterpret_cast<uint8_t*>(payload.data()));
        sendReportLocked(device, function, ReportConfigData, SubLedBar, payload);
        break;
    }
    case Request::ReadBattery: {
        uint8_t buffer[8] = {};
        int length = 0;
        encodeBattery(device.spec.battery, device.spec.charging, buffer, &length);
        sendReportLocked(device, function, ReportBattery, 0, QByteArray(reinterpret_cast<const char*>(buffer), length));
        break;
    }
    case Request::ReadVersion: {
        QByteArray payload(VersionPayloadSize, '\0');
        payload[0] = char(device.spec.mouseVersion & 0xFF);
        payload[1] = char(device.spec.mouseVersion >> 8);
        sendReportLocked(device, function, ReportVersion, 0, payload);
        break;
    }
    case Request::ReadConfig:
        sendReportLocked(device, function, ReportCurrentConfig, 0, QByteArray(1, char(memory->profile)));
        break;
    case Request::ReadPairStatus:
        sendReportLocked(device, function, ReportPairResult, 0,
                         QByteArray(1, char(device.pairing ? PairInProgress : 0)));
        break;
    case Request::SetCurrentConfig:
        if (request.argument >= MouseMemory::Profiles)
            break;
        memory->profile = request.argument;
        persistLocked(*memory);
        // The mouse confirms the profile and, since every setting may differ, flags its configuration.
        sendReportLocked(device, function, ReportCurrentConfig, 0, QByteArray(1, char(memory->profile)));
        changedByItselfLocked(device, FlagConfiguration);
        break;
    case Request::SetClearSetting:
        for (QByteArray& profile : memory->profiles)
            defaultMemory(reinterpret_cast<uint8_t*>(profile.data()), device.spec.mid);
        memory->profile = 0;
        persistLocked(*memory);
        if (device.isReceiver()) {
            device.dongleRgb[0] = 1;
            device.longRange = 0;
        }
        sendReportLocked(device, function, ReportDefaultsRestored, 0, QByteArray(1, '\0'));
        break;
    case Request::SetBatteryOptimize:
        device.batteryOptimize = request.argument != 0;
        break;
    case Request::SetPcDriver:
        device.pcDriverPresent = request.argument != 0;
        break;
    case Request::EnterPair: {
        device.pairing = true;
        device.pairingCid = request.argument;
        device.pairingSession = ++m_pairingSessions;
        const QString id = device.id;
        const uint64_t session = device.pairingSession;
        const qint64 started = m_clock.elapsed();
        m_timerThread.post([this, id, session, started] { pairingTick(id, session, started); }, timingLocked(100, 5));
        break;
    }
    }
}

void SimulatedBus::changedByItselfLocked(SimDevice& device, uint8_t flags)
{
    if (!device.reachable() || device.muted)
        return;
    bool bits[7];
    for (int i = 0; i < 7; ++i)
        bits[i] = (flags >> i) & 1;
    uint8_t buffer[8] = {};
    int length = 0;
    encodeStatusChanged(bits, buffer, &length);
    sendReportLocked(device, QLatin1String(DeviceFunction), ReportStatusChanged, 0,
                     QByteArray(reinterpret_cast<const char*>(buffer), length));
}

void SimulatedBus::flushPendingLocked(SimDevice& device)
{
    if (!device.reachable() || device.muted || device.pending.isEmpty())
        return;
    const QVector<PendingRequest> pending = device.pending;
    device.pending.clear();
    for (const PendingRequest& request : pending)
        executeLocked(device, request);
}

void SimulatedBus::persistLocked(MouseMemory& memory)
{
    if (!m_persist || memory.file.isEmpty())
        return;
    QDir().mkpath(QFileInfo(memory.file).absolutePath());
    QSaveFile file(memory.file);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QByteArray header(MemoryFileHeader, '\0');
    std::memcpy(header.data(), MemoryFileMagic, 4);
    header[4] = 1;
    header[5] = char(MouseMemory::Profiles);
    header[6] = char(memory.profile);
    file.write(header);
    for (const QByteArray& profile : memory.profiles)
        file.write(profile);
    if (file.commit())
        m_writtenFiles.insert(memory.file);
}

std::shared_ptr<MouseMemory> SimulatedBus::memoryForLocked(const DeviceSpec& spec)
{
    const QString key =
        QStringLiteral("mouse_CID%1_MID%2_%3").arg(hex2(spec.cid), hex2(spec.mid), addressText(spec.address));
    for (const auto& device : m_devices) {
        if (device->memory && device->memory->key == key)
            return device->memory;
    }
    auto memory = std::make_shared<MouseMemory>();
    memory->key = key;
    for (QByteArray& profile : memory->profiles) {
        profile = QByteArray(DeviceMemorySize, '\0');
        defaultMemory(reinterpret_cast<uint8_t*>(profile.data()), spec.mid);
    }
    if (!m_persist)
        return memory;
    memory->file = platform::userFolder() + QStringLiteral("/Simulator/") + key + QStringLiteral(".mem");
    // Only a regular file of the one valid size is read: opening a pipe would block, and a huge file
    // would be read whole for nothing.
    constexpr int FileSize = MemoryFileHeader + MouseMemory::Profiles * DeviceMemorySize;
    const QFileInfo info(memory->file);
    if (!info.exists())
        return memory;
    QFile file(memory->file);
    if (!info.isFile() || info.size() != FileSize || !file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "device simulation: ignoring damaged memory file" << memory->file;
        return memory;
    }
    const QByteArray data = file.read(FileSize);
    if (data.size() != FileSize || std::memcmp(data.constData(), MemoryFileMagic, 4) != 0 || data[4] != 1 ||
        uint8_t(data[5]) != MouseMemory::Profiles || uint8_t(data[6]) >= MouseMemory::Profiles) {
        qWarning().noquote() << "device simulation: ignoring damaged memory file" << memory->file;
        return memory;
    }
    memory->profile = uint8_t(data[6]);
    for (int i = 0; i < MouseMemory::Profiles; ++i)
        memory->profiles[i] = data.mid(MemoryFileHeader + i * DeviceMemorySize, DeviceMemorySize);
    return memory;
}

uint16_t SimulatedBus::shippedVersionLocked(uint8_t kind, int receiverClass, uint8_t cid, uint8_t mid)
{
    if (!m_versionsScanned && QCoreApplication::instance()) {
        m_versionsScanned = true;
        QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/bin"));
        const QStringList files =
            folder.entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& name : files) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray head = file.read(FirmwareHeader::Size);
            FirmwareHeader header;
            if (!header.parse(reinterpret_cast<const uint8_t*>(head.constData()), head.size()))
                continue;
            const int headerClass =
                header.kind == FirmwareHeader::KindReceiver && header.hasMagic ? header.targetClass : 0;
            m_shippedVersions.insert(
                QStringLiteral("%1/%2/%3/%4").arg(header.kind).arg(headerClass).arg(header.cid).arg(header.mid),
                header.version16());
        }
    }
    const QString exact = QStringLiteral("%1/%2/%3/%4").arg(kind).arg(receiverClass).arg(cid).arg(mid);
    const QString anyClass = QStringLiteral("%1/0/%2/%3").arg(kind).arg(cid).arg(mid);
    return m_shippedVersions.value(exact, m_shippedVersions.value(anyClass, 0));
}

QString SimulatedBus::plugLocked(const ScenarioEntry& entry)
{
    auto device = std::make_shared<SimDevice>();
    device->id = QStringLiteral("dev%1").arg(m_nextId++);
    device->spec = entry.spec;
    DeviceSpec& spec = device->spec;
    if (!spec.pid)
        spec.pid = SimDevice::defaultPid(spec.kind);
    if (device->isScreen()) {
        if (!spec.usbVersion)
            spec.usbVersion = 0x0100;
    } else {
        if (!spec.mouseVersion)
            spec.mouseVersion = shippedVersionLocked(FirmwareHeader::KindMouse, 0, spec.cid, spec.mid);
        if (!spec.mouseVersion)
            spec.mouseVersion = 0x0100;
        if (!spec.usbVersion && device->isReceiver())
            spec.usbVersion = shippedVersionLocked(FirmwareHeader::KindReceiver, SimDevice::receiverClass(spec.kind),
                                                   spec.cid, spec.mid);
        if (!spec.usbVersion)
            spec.usbVersion = device->isCabled() ? spec.mouseVersion : 0x0100;
    }
    spec.battery = std::max(0, std::min(100, spec.battery));
    if (spec.name.isEmpty()) {
        if (device->isScreen())
            spec.name = QStringLiteral("Screen");
        else if (device->isCabled())
            spec.name = QStringLiteral("Model %1 mouse on a cable").arg(spec.mid);
        else
            spec.name = QStringLiteral("Model %1 mouse on %2 %3K receiver")
                            .arg(spec.mid)
                            .arg(SimDevice::receiverClass(spec.kind) == 8 ? QStringLiteral("an") : QStringLiteral("a"))
                            .arg(SimDevice::receiverClass(spec.kind));
    }
    device->muted = entry.mute;
    device->pairable = entry.pairable;
    device->failUpgradeAt = entry.failUpgradeAt;
    device->screenBadReply = entry.screenBadReply;
    device->notReadyRemaining = std::max(0, spec.notReadyCalls);

    // Stable across re-plugging, as the system's path of a device on the same port is.
    const QString base =
        QStringLiteral("simhid:vid_%1&pid_%2:%3:%4")
            .arg(hex4(spec.vid).toLower(), hex4(spec.pid).toLower(), addressText(spec.address).toLower(),
                 device->isScreen() ? QStringLiteral("screen") : QStringLiteral("m%1").arg(spec.mid));
    QByteArray path = base.toLatin1();
    for (int n = 2; byPathLocked(path.constData()); ++n)
        path = (base + QStringLiteral("#%1").arg(n)).toLatin1();
    device->path = path;
    if (!device->isScreen())
        device->memory = memoryForLocked(spec);
    m_devices.append(device);
    notifyPlugChangeLocked();
    return device->id;
}

void SimulatedBus::removeAllLocked()
{
    if (m_devices.isEmpty())
        return;
    m_devices.clear();
    notifyPlugChangeLocked();
}

void SimulatedBus::notifyPlugChangeLocked()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!m_hotPlug || m_hotPlugPosted || !app)
        return;
    m_hotPlugPosted = true;
    // Hot-plug callbacks build widgets: they run on the thread of the application object.
    QMetaObject::invokeMethod(
        app, [this] { runHotPlug(); }, Qt::QueuedConnection);
}

void SimulatedBus::runHotPlug()
{
    HotPlugCallback callback = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        m_hotPlugPosted = false;
        callback = m_hotPlug;
    }
    if (callback)
        callback();
}

QString SimulatedBus::describeLocked(const SimDevice& device) const
{
    const DeviceSpec& spec = device.spec;
    QString line = device.id + QLatin1Char(' ') + ScenarioParser::kindName(spec.kind);
    line += QStringLiteral(" vid=%1 pid=%2").arg(hex4(spec.vid), hex4(spec.pid));
    if (device.isScreen()) {
        line += QStringLiteral(" screen_bad_reply=%1").arg(yesNo(device.screenBadReply));
    } else {
        line += QStringLiteral(" cid=0x%1 mid=%2 online=%3 battery=%4 charging=%5 mouse_version=%6 usb_version=%7 "
                               "address=%8 profile=%9")
                    .arg(hex2(spec.cid))
                    .arg(spec.mid)
                    .arg(yesNo(spec.online))
                    .arg(spec.battery)
                    .arg(yesNo(spec.charging))
                    .arg(versionText(spec.mouseVersion), versionText(spec.usbVersion), addressText(spec.address))
                    .arg(device.memory ? device.memory->profile : 0);
        line += QStringLiteral(" mute=%1 boot=%2 pairable=%3 fail_upgrade=%4")
                    .arg(yesNo(device.muted), yesNo(device.boot), yesNo(device.pairable),
                         device.failUpgradeAt < 0 ? QStringLiteral("off") : QString::number(device.failUpgradeAt));
    }
    line += QStringLiteral(" name=\"%1\" path=%2").arg(spec.name, QString::fromLatin1(device.path));
    return line;
}

bool SimulatedBus::upgradeFitsLocked(const SimDevice& device, const FirmwareHeader& header) const
{
    if (device.spec.cid != header.cid || device.spec.mid != header.mid)
        return false;
    if (header.kind == FirmwareHeader::KindMouse)
        return device.isCabled();
    return device.isReceiver() && header.fitsReceiverClass(SimDevice::receiverClass(device.spec.kind));
}

void SimulatedBus::setLogsLocked(const QStringList& lines)
{
    m_logSet = (m_logSet + 1) % int(m_logSets.size());
    for (int i = 0; i < 8; ++i) {
        m_logSets[m_logSet][i] = i < lines.size() ? lines[i].toUtf8() : QByteArray("");
        m_logPointers[m_logSet][i] = m_logSets[m_logSet][i].constData();
    }
}

// ---------------------------------------------------------------------------------------------
// Discovery and direct device calls

char** SimulatedBus::findDevices(const char* function, const char* vid, const char* pid, bool screenInterface,
                                 int* count)
{
    QMutexLocker lock(&m_mutex);
    countCallLocked(QLatin1String(function));
    if (!count)
        return nullptr;
    const int capacity = *count > 0 ? *count : INT_MAX;
    SearchResult& result = m_searches[m_nextSearch];
    m_nextSearch = (m_nextSearch + 1) % int(m_searches.size());
    result.paths.clear();
    result.pointers.clear();
    uint16_t wantedVid = 0, wantedPid = 0;
    if (parseHexId(vid, &wantedVid) && parseHexId(pid, &wantedPid)) {
        for (const auto& device : m_devices) {
            // A device in boot mode enumerates as its boot loader, not under its own ids.
            if (device->boot || device->isScreen() != screenInterface)
                continue;
            if (device->spec.vid != wantedVid || device->spec.pid != wantedPid)
                continue;
            if (result.paths.size() >= capacity)
                break;
            result.paths.append(device->path);
        }
    }
    for (QByteArray& path : result.paths)
        result.pointers.push_back(path.data());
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
    return device->isScreen() || device->spec.online;
}

bool SimulatedBus::onlineWithAddress(const char* path, uint8_t* buffer)
{
    const QString function = QStringLiteral("UsbFinderC_GetDeviceOnLineWithUsbAddress");
    QMutexLocker lock(&m_mutex);
    countCallLocked(function);
    if (!buffer)
        return false;
    std::memset(buffer, 0, 10);
    SimDevice* device = byPathLocked(path);
    if (!device || device->boot)
        return false;
    countDeviceCallLocked(device);
    accountLocked(function, device, 2, 10);
    const bool isOnline = device->isScreen() || device->spec.online;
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
    countDeviceCallLocked(device);
    accountLocked(function, device, 2, 2);
    // Only a mouse that answers can tell its version.
    return device->reachable() && !device->muted ? device->spec.mouseVersion : 0;
}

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
    std::memcpy(device->dongleRgb, rgb, sizeof(DongleRGB));
    // The receiver confirms its new LED setting on the report connection.
    sendReportLocked(*device, function, ReportDongleRgb, 0, QByteArray(reinterpret_cast<const char*>(rgb), 1));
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
    const uint8_t previous = device->longRange;
    device->longRange = enable ? 1 : 0;
    if (previous && !device->longRange)
        sendReportLocked(*device, function, ReportLongRange, 0, QByteArray(LongRangeOffPayloadSize, '\0'));
    return true;
}

bool SimulatedBus::setDongleIdToMouse(const char* path, const uint8_t* record)
{
    const QString function = QStringLiteral("UsbFinderC_SetDongleIDToMouse");
    QMutexLocker lock(&m_mutex);
    countCallLocked(function);
    SimDevice* device = byPathLocked(path);
    if (!device || device->boot || !device->isCabled() || !record)
        return false;
    countDeviceCallLocked(device);
    accountLocked(function, device, 1, 5);
    // The receiver id travels most significant byte first; the address answers it the other way round.
    device->spec.address[0] = record[2];
    device->spec.address[1] = record[1];
    device->spec.address[2] = record[0];
    device->dongleClassCode = record[4];
    return true;
}

bool SimulatedBus::openRaw(const char* path)
{
    QMutexLocker lock(&m_mutex);
    countCallLocked(QStringLiteral("UsbFinderC_OpenDevice"));
    SimDevice* device = byPathLocked(path);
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
    if (!device || !device->isScreen() || !packet || !reply || length < 2)
        return false;
    countDeviceCallLocked(device);
    accountLocked(function, device, 2 * ReportsFor(length), 2 * length);
    device->lastScreenPacket = QByteArray(reinterpret_cast<const char*>(packet), length);
    // The screen echoes a well-formed packet as its acknowledgement and answers anything else with
    // an empty reply that matches no command.
    QByteArray answer(length, '\0');
    if (packet[length - 1] == screenChecksum(packet, length))
        answer = device->lastScreenPacket;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(answer.data());
    bytes[length - 1] = screenChecksum(bytes, length);
    if (device->screenBadReply)
        bytes[length - 1] = uint8_t(bytes[length - 1] + 1);
    std::memcpy(reply, bytes, length);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The report connection

bool SimulatedBus::startConnection(const char* path, DeviceReportCallback callback)
{
    QMutexLocker lock(&m_mutex);
    countCallLocked(QStringLiteral("UsbServerC_Start"));
    const QByteArray wanted = path ? QByteArray(path) : QByteArray();
    if (!m_connection.open || wanted != m_connection.path) {
        // Another device: what the previous one still owed is dropped.
        if (SimDevice* previous = connectionDeviceLocked())
            previous->pending.clear();
        m_connection.generation++;
    }
    m_connection.open = true;
    m_connection.path = wanted;
    m_connection.callback = callback;
    SimDevice* device = byPathLocked(wanted.constData());
    if (device)
        countDeviceCallLocked(device);
    return device && !device->isScreen();
}

void SimulatedBus::exitConnection()
{
    QMutexLocker lock(&m_mutex);
    countCallLocked(QStringLiteral("UsbServer_Exit"));
    if (!m_connection.open)
        return;
    if (SimDevice* device = connectionDeviceLocked())
        device->pending.clear();
    // A callback that is running now finishes; nothing queued reaches the program afterwards.
    m_connection.open = false;
    m_connection.callback = nullptr;
    m_connection.path.clear();
    m_connection.generation++;
}

bool SimulatedBus::request(const char* function, Request request, uint8_t argument)
{
    const QString name = QLatin1String(function);
    QMutexLocker lock(&m_mutex);
    countCallLocked(name);
    SimDevice* device = connectionDeviceLocked();
    if (!device || device->isScreen())
        return false;
    countDeviceCallLocked(device);
    const bool receiverRequest =
        request == Request::EnterPair || request == Request::ReadPairStatus || request == Request::SetPcDriver;
    if ((request == Request::EnterPair || request == Request::ReadPairStatus) && !device->isReceiver())
        return false;
    accountLocked(name, device, 1,
                  request == Request::SetCurrentConfig || request == Request::SetBatteryOptimize ||
                          request == Request::SetPcDriver || request == Request::EnterPair
                      ? 1
                      : 0);
    const PendingRequest pending{request, argument, name};
    if (receiverRequest) {
        if (device->boot)
            return false;
        executeLocked(*device, pending);
        return true;
    }
    if (device->muted)
        return true; // taken, never answered
    if (!device->reachable()) {
        // Answered once the mouse is back; asking twice for the same thing meanwhile gives one answer.
        for (const PendingRequest& queued : device->pending) {
            if (queued.request == request && queued.argument == argument)
                return true;
        }
        device->pending.append(pending);
        return true;
    }
    executeLocked(*device, pending);
    return true;
}

bool SimulatedBus::writeImage(const FlashDataMap* image)
{
    const QString function = QStringLiteral("ProtocolDataUpdate");
    QMutexLocker lock(&m_mutex);
    countCallLocked(function);
    if (!image)
        return false;
    m_sentImages.append(QByteArray(reinterpret_cast<const char*>(image), int(sizeof(FlashDataMap))));
    if (m_sentImages.size() > SentImagesLimit)
        m_sentImages.removeFirst();
    SimDevice* device = connectionDeviceLocked();
    if (!device || !device->memory)
        return false;
    countDeviceCallLocked(device);
    if (!device->reachable() || device->muted)
        return false;
    QByteArray encoded(DeviceMemorySize, '\0');
    if (!encodeImage(*image, reinterpret_cast<uint8_t*>(encoded.data())))
        return false;
    device->memory->profiles[device->memory->profile] = encoded;
    persistLocked(*device->memory);
    accountLocked(function, device, ReportsFor(DeviceMemorySize), DeviceMemorySize);
    return true;
}

void SimulatedBus::countCall(const char* function)
{
    QMutexLocker lock(&m_mutex);
    countCallLocked(QLatin1String(function));
}

// ---------------------------------------------------------------------------------------------
// Pairing

void SimulatedBus::pairingTick(const QString& deviceId, uint64_t session, qint64 startedMs)
{
    QMutexLocker lock(&m_mutex);
    SimDevice* device = byIdLocked(deviceId);
    if (!device || !device->pairing || device->pairingSession != session)
        return;
    const qint64 elapsed = m_clock.elapsed() - startedMs;
    const QString function = QStringLiteral("UsbServer_EnterDonglePairOnlyCid");
    if (device->pairable && device->spec.cid == device->pairingCid && elapsed >= timingLocked(1200, 20)) {
        device->pairing = false;
        device->pairable = false; // the mouse leaves its pairing mode once paired
        device->spec.online = true;
        sendReportLocked(*device, function, ReportPairResult, 0, QByteArray(1, char(PairSucceeded)));
        flushPendingLocked(*device);
        return;
    }
    if (elapsed >= timingLocked(3000, 150)) {
        device->pairing = false;
        sendReportLocked(*device, function, ReportPairResult, 0, QByteArray(1, char(PairFailed)));
        return;
    }
    m_timerThread.post([this, deviceId, session, startedMs] { pairingTick(deviceId, session, startedMs); },
                       timingLocked(100, 5));
}

// ---------------------------------------------------------------------------------------------
// Upgrade

void SimulatedBus::findBootDevices(const uint8_t* image, int* count)
{
    QMutexLocker lock(&m_mutex);
    countCallLocked(QStringLiteral("UsbUpgradeC_FindBootDevices"));
    if (!image || !count)
        return;
    FirmwareHeader header;
    int found = 0;
    // The interface hands over no length: the caller's buffer holds a whole image, so at least its header.
    if (header.parse(image, FirmwareHeader::Size)) {
        for (const auto& device : m_devices) {
            if (device->boot && upgradeFitsLocked(*device, header))
                found++;
        }
    }
    *count = found;
}

bool SimulatedBus::startUpgrade(const uint8_t* image, UpgradeReportCallback callback, int timeoutMs)
{
    Q_UNUSED(timeoutMs) // the simulated transfer never stalls
    QMutexLocker lock(&m_mutex);
    countCallLocked(QStringLiteral("UsbUpgrade_Start"));
    FirmwareHeader header;
    if (!header.parse(image, FirmwareHeader::Size)) {
        setLogsLocked({QStringLiteral("Image: not a firmware image"), QString(), QString(), QString(), QString(),
                       QString(), QStringLiteral("Result: not started"), QString()});
        return false;
    }
    if (m_upgrade.active)
        return false;
    SimDevice* target = nullptr;
    for (const auto& device : m_devices) {
        if (device->boot && upgradeFitsLocked(*device, header)) {
            target = device.get();
            break;
        }
    }
    for (int i = 0; !target && i < m_devices.size(); ++i) {
        SimDevice* device = m_devices[i].get();
        if (!device->boot && !device->muted && upgradeFitsLocked(*device, header) &&
            (device->isReceiver() || device->spec.online))
            target = device;
    }
    const QString imageLine = QStringLiteral("Image: %1 %2 for the %3, CID 0x%4, MID %5")
                                  .arg(QString::fromLocal8Bit(header.name), versionText(header.version16()),
                                       upgradeTargetText(header), hex2(header.cid))
                                  .arg(header.mid);
    if (!target) {
        setLogsLocked({imageLine, QStringLiteral("Target: no device fits the image"), QString(), QString(), QString(),
                       QString(), QStringLiteral("Result: not started"), QString()});
        return false;
    }
    countDeviceCallLocked(target);
    m_upgrade = Upgrade();
    m_upgrade.active = true;
    m_upgrade.session = ++m_upgradeSessions;
    m_upgrade.deviceId = target->id;
    m_upgrade.header = header;
    m_upgrade.callback = callback;
    m_upgrade.failAt = target->failUpgradeAt;
    m_upgrade.clock.start();
    const bool wasInBootMode = target->boot;
    target->boot = true;
    setLogsLocked(
        {imageLine, QStringLiteral("Target: %1 %2").arg(target->id, QString::fromLatin1(target->path)),
         wasInBootMode ? QStringLiteral("Boot mode: already in boot mode") : QStringLiteral("Boot mode: entered"),
         QStringLiteral("Length: %1 bytes in %2 reports").arg(header.length).arg(ReportsFor(header.length)),
         QStringLiteral("Written: 0%"), QStringLiteral("Verify: pending"), QStringLiteral("Result: running"),
         QStringLiteral("Time: 0 ms")});
    if (!wasInBootMode)
        notifyPlugChangeLocked(); // it leaves the bus and comes back as its boot loader
    const uint64_t session = m_upgrade.session;
    m_timerThread.post([this, session] { upgradeStep(session); }, timingLocked(60, 1));
    return true;
}

void SimulatedBus::upgradeStep(uint64_t session)
{
    UpgradeReportCallback callback = nullptr;
    uint8_t report[3] = {7, 1, 0};
    {
        QMutexLocker lock(&m_mutex);
        if (!m_upgrade.active || m_upgrade.session != session)
            return;
        callback = m_upgrade.callback;
        SimDevice* device = byIdLocked(m_upgrade.deviceId);
        if (!device) {
            report[1] = 2;
            report[2] = 3;
            finishUpgradeLocked(nullptr, false);
        } else if (m_upgrade.phase == Upgrade::Phase::Writing) {
            const int percent = m_upgrade.percent;
            report[2] = uint8_t(percent);
            if (m_upgrade.failAt >= 0 && percent >= m_upgrade.failAt) {
                m_upgrade.phase = Upgrade::Phase::Failing;
            } else if (percent >= 100) {
                m_upgrade.phase = Upgrade::Phase::Verifying;
            } else {
                int next = percent + UpgradeStepPercent;
                if (m_upgrade.failAt >= 0 && next > m_upgrade.failAt)
                    next = m_upgrade.failAt;
                m_upgrade.percent = std::min(next, 100);
            }
            m_timerThread.post([this, session] { upgradeStep(session); }, timingLocked(60, 1));
        } else {
            const bool success = m_upgrade.phase == Upgrade::Phase::Verifying;
            report[1] = 2;
            report[2] = success ? 1 : 2;
            finishUpgradeLocked(device, success);
        }
    }
    // The upgrade is over before its last report, so the callback may start the next one.
    if (callback)
        callback(report);
}

void SimulatedBus::finishUpgradeLocked(SimDevice* device, bool success)
{
    const FirmwareHeader& header = m_upgrade.header;
    const int percent = m_upgrade.percent;
    const qint64 written = success ? qint64(header.length) : qint64(header.length) * percent / 100;
    QStringList logs;
    for (int i = 0; i < 8; ++i)
        logs << QString::fromUtf8(m_logPointers[m_logSet][i]);
    logs[4] = QStringLiteral("Written: %1% (%2 bytes)").arg(success ? 100 : percent).arg(written);
    logs[7] = QStringLiteral("Time: %1 ms").arg(m_upgrade.clock.elapsed());
    m_upgrade.active = false;
    accountLocked(QStringLiteral("UsbUpgrade_Start"), device, ReportsFor(written), written);
    if (!device) {
        logs[5] = QStringLiteral("Verify: not reached");
        logs[6] = QStringLiteral("Result: failed, the device was removed at %1%").arg(percent);
        setLogsLocked(logs);
        return;
    }
    if (!success) {
        logs[5] = QStringLiteral("Verify: not reached");
        logs[6] = QStringLiteral("Result: failed at %1%, the device stays in boot mode").arg(percent);
        setLogsLocked(logs);
        return;
    }
    const uint16_t version = header.version16();
    if (header.kind == FirmwareHeader::KindMouse) {
        device->spec.mouseVersion = version;
        if (device->isCabled())
            device->spec.usbVersion = version;
    } else {
        device->spec.usbVersion = version;
    }
    device->boot = false;
    logs[5] = QStringLiteral("Verify: passed");
    logs[6] = QStringLiteral("Result: success, now running %1").arg(versionText(version));
    setLogsLocked(logs);
    notifyPlugChangeLocked();
    flushPendingLocked(*device);
}

const char* const* SimulatedBus::upgradeLogs()
{
    QMutexLocker lock(&m_mutex);
    countCallLocked(QStringLiteral("UsbUpgradeC_GetLogs"));
    return m_logPointers[m_logSet].data();
}

// ---------------------------------------------------------------------------------------------
// Hot-plug

bool SimulatedBus::startHotPlug(HotPlugCallback callback)
{
    {
        QMutexLocker lock(&m_mutex);
        countCallLocked(QStringLiteral("StartUsbChanged"));
        m_hotPlug = callback;
    }
    if (!callback)
        return false;
    callback(); // once, at registration, on the caller's (GUI) thread
    return true;
}

void SimulatedBus::stopHotPlug()
{
    QMutexLocker lock(&m_mutex);
    countCallLocked(QStringLiteral("StopUsbChanged"));
    m_hotPlug = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Control

void SimulatedBus::reset()
{
    QMutexLocker lock(&m_mutex);
    m_devices.clear();
    m_nextId = 1;
    m_connection.open = false;
    m_connection.callback = nullptr;
    m_connection.path.clear();
    m_connection.generation++;
    m_rawPath.clear();
    m_hotPlug = nullptr;
    m_upgrade.active = false;
    m_upgradeSessions++;
    // Tests must not see each other's devices through the memory files.
    for (const QString& file : qAsConst(m_writtenFiles))
        QFile::remove(file);
    m_writtenFiles.clear();
    m_persist = false;
    m_fast = qEnvironmentVariableIntValue("HIDUSB_SIM_FAST") != 0;
    m_versionsScanned = false;
    m_shippedVersions.clear();
    m_byFunction.clear();
    m_byDevice.clear();
    m_callLog.clear();
    m_sentImages.clear();
    setLogsLocked(QStringList());
}

bool SimulatedBus::loadScenario(const QString& scenario, QString* error)
{
    QVector<ScenarioEntry> entries;
    QString message;
    if (!ScenarioParser::load(scenario, &entries, &message)) {
        if (error)
            *error = message;
        return false;
    }
    QMutexLocker lock(&m_mutex);
    removeAllLocked();
    m_persist = true;
    for (const ScenarioEntry& entry : entries)
        plugLocked(entry);
    return true;
}

QString SimulatedBus::plug(const ScenarioEntry& entry)
{
    QMutexLocker lock(&m_mutex);
    return plugLocked(entry);
}

bool SimulatedBus::unplug(const QString& id)
{
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < m_devices.size(); ++i) {
        if (m_devices[i]->id == id) {
            m_devices.removeAt(i);
            notifyPlugChangeLocked();
            return true;
        }
    }
    return false;
}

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
    if (!device || device->isScreen())
        return false;
    device->spec.online = online;
    flushPendingLocked(*device);
    return true;
}

bool SimulatedBus::setMute(const QString& id, bool mute)
{
    QMutexLocker lock(&m_mutex);
    SimDevice* device = byIdLocked(id);
    if (!device || device->isScreen())
        return false;
    device->muted = mute;
    flushPendingLocked(*device);
    return true;
}

bool SimulatedBus::setBattery(const QString& id, int level, bool charging)
{
    QMutexLocker lock(&m_mutex);
    SimDevice* device = byIdLocked(id);
    if (!device || device->isScreen())
        return false;
    level = std::max(0, std::min(100, level));
    if (device->spec.battery == level && device->spec.charging == charging)
        return true;
    device->spec.battery = level;
    device->spec.charging = charging;
    changedByItselfLocked(*device, FlagBattery);
    return true;
}

bool SimulatedBus::pressDpiButton(const QString& id)
{
    QMutexLocker lock(&m_mutex);
    SimDevice* device = byIdLocked(id);
    if (!device || !device->memory || !device->reachable())
        return false;
    uint8_t* memory = device->memory->current();
    const int count = std::max(1, std::min(8, int(memory[mem::DpiLevelCountOffset])));
    memory[mem::CurrentDpiOffset] = uint8_t((memory[mem::CurrentDpiOffset] + 1) % count);
    persistLocked(*device->memory);
    changedByItselfLocked(*device, FlagDpiLevel);
    return true;
}

bool SimulatedBus::setReportRateByButton(const QString& id, uint8_t code)
{
    QMutexLocker lock(&m_mutex);
    SimDevice* device = byIdLocked(id);
    if (!device || !device->memory || !device->reachable())
        return false;
    device->memory->current()[mem::ReportRateOffset] = code;
    persistLocked(*device->memory);
    changedByItselfLocked(*device, FlagReportRate);
    return true;
}

bool SimulatedBus::pressLightButton(const QString& id, int target)
{
    if (target != 0 && target != 1 && target != 3)
        return false;
    QMutexLocker lock(&m_mutex);
    SimDevice* device = byIdLocked(id);
    if (!device || !device->memory || !device->reachable())
        return false;
    uint8_t* memory = device->memory->current();
    uint8_t flags = 0;
    if (target == 0 || target == 1) {
        uint8_t& enabled = memory[mem::DpiLedOffset + offsetof(DpiLedBlock, dpiLightEnabled)];
        enabled = enabled ? 0 : 1;
        flags |= FlagDpiLight;
    }
    if (target == 0 || target == 3) {
        uint8_t& enabled = memory[mem::LedBarOffset + offsetof(LedBarBlock, lightEnabled)];
        enabled = enabled ? 0 : 1;
        flags |= FlagLightStrip;
    }
    persistLocked(*device->memory);
    changedByItselfLocked(*device, flags);
    return true;
}

bool SimulatedBus::setPairable(const QString& id, bool pairable)
{
    QMutexLocker lock(&m_mutex);
    SimDevice* device = byIdLocked(id);
    if (!device || !device->isReceiver())
        return false;
    device->pairable = pairable;
    return true;
}

bool SimulatedBus::failUpgradeAt(const QString& id, int percent)
{
    QMutexLocker lock(&m_mutex);
    SimDevice* device = byIdLocked(id);
    if (!device || device->isScreen() || percent > 100)
        return false;
    device->failUpgradeAt = percent < 0 ? -1 : percent;
    return true;
}

bool SimulatedBus::setScreenBadReply(const QString& id, bool bad)
{
    QMutexLocker lock(&m_mutex);
    SimDevice* device = byIdLocked(id);
    if (!device || !device->isScreen())
        return false;
    device->screenBadReply = bad;
    return true;
}

bool SimulatedBus::inBootMode(const QString& id)
{
    QMutexLocker lock(&m_mutex);
    const SimDevice* device = byIdLocked(id);
    return device && device->boot;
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
    return device->memory->profiles[device->memory->profile];
}

bool SimulatedBus::setMemory(const QString& id, const QByteArray& memory)
{
    QMutexLocker lock(&m_mutex);
    SimDevice* device = byIdLocked(id);
    if (!device || !device->memory || memory.size() != DeviceMemorySize)
        return false;
    device->memory->profiles[device->memory->profile] = memory;
    persistLocked(*device->memory);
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
    return QByteArray(reinterpret_cast<const char*>(device->dongleRgb), int(sizeof device->dongleRgb));
}

int SimulatedBus::longRangeMode(const QString& id)
{
    QMutexLocker lock(&m_mutex);
    const SimDevice* device = byIdLocked(id);
    return device && device->isReceiver() ? device->longRange : -1;
}

bool SimulatedBus::batteryOptimize(const QString& id)
{
    QMutexLocker lock(&m_mutex);
    const SimDevice* device = byIdLocked(id);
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
    m_fast = fast;
}

QMap<QString, WireStats> SimulatedBus::statsByFunction()
{
    QMutexLocker lock(&m_mutex);
    return m_byFunction;
}

QMap<QString, WireStats> SimulatedBus::statsByDevice()
{
    QMutexLocker lock(&m_mutex);
    return m_byDevice;
}

int SimulatedBus::callCount(const char* function)
{
    QMutexLocker lock(&m_mutex);
    return int(m_byFunction.value(QLatin1String(function)).calls);
}

QStringList SimulatedBus::callLog()
{
    QMutexLocker lock(&m_mutex);
    return m_callLog;
}

QVector<QByteArray> SimulatedBus::sentImages()
{
    QMutexLocker lock(&m_mutex);
    return m_sentImages;
}

void SimulatedBus::resetStats()
{
    QMutexLocker lock(&m_mutex);
    m_byFunction.clear();
    m_byDevice.clear();
    m_callLog.clear();
    m_sentImages.clear();
}

} // namespace hidusb
