/*
 * Creates and removes simulated devices, fills in whatever the scenario left out, and keeps each
 * mouse's memory in a file under the user folder. plugLocked derives the versions, the name and a
 * unique path. It attaches memory that is shared by plugged devices with the same CID, MID and
 * address, then posts a hot-plug notice. persist writes memory files, and memoryForLocked reads
 * them back only when persistence is on. loadScenario turns persistence on; reset turns it off and
 * deletes every file written. shippedVersionLocked scans the firmware images beside the
 * application once per reset to supply default versions.
 */
#include "platform/hidusb/SimulatedBus.h"

#include "platform/SaveFileCommit.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/DeviceMemoryFormat.h"
#include "platform/hidusb/SimText.h"
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstring>

namespace hidusb {

using namespace simtext;

namespace {

// Memory file: "SIMM", format 1, profile count, current profile, zero, then the profiles.
const char MemoryFileMagic[] = "SIMM";
// Header bytes: 0 to 3 magic, 4 format, 5 profile count, 6 current profile, 7 zero.
constexpr int MemoryFileHeader = 8;

} // namespace

void SimulatedBus::persist(MouseMemory& memory)
{
    // Nothing is written with persistence off, or for memory with no file name, which
    // memoryForLocked leaves empty when it created the memory with persistence off.
    if (!m_persist || memory.file.isEmpty())
        return;
    QDir().mkpath(QFileInfo(memory.file).absolutePath());
    QSaveFile file(memory.file);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // The header starts zero-filled, so byte 7 stays zero.
    QByteArray header(MemoryFileHeader, '\0');
    std::memcpy(header.data(), MemoryFileMagic, 4);
    header[4] = 1;
    header[5] = char(MouseMemory::Profiles);
    header[6] = char(memory.profile);
    // Only a file that commits is recorded in m_writtenFiles, so reset deletes only files that
    // were actually written.
    platform::writeSaveFile(file, header);
    // The reader expects each profile to be DeviceMemorySize bytes, so a profile of another length
    // makes the file fail the size check on the next load.
    for (const QByteArray& profile : memory.profiles)
        platform::writeSaveFile(file, profile);
    // A failed flush (full disk) must not replace the mouse's memory with a cut file.
    if (platform::commitSaveFile(file))
        m_writtenFiles.insert(memory.file);
}

std::shared_ptr<MouseMemory> SimulatedBus::memoryForLocked(const DeviceSpec& spec)
{
    // Example: CID 0x1A, MID 5 and address bytes 01 02 03 give "mouse_CID1A_MID05_010203". A
    // device still plugged with that key hands over its memory object, so both see the same
    // profiles.
    const QString key =
        QStringLiteral("mouse_CID%1_MID%2_%3").arg(hex2(spec.cid), hex2(spec.mid), addressText(spec.address));
    for (const auto& device : m_devices) {
        if (device->memory && device->memory->key == key)
            return device->memory;
    }
    auto memory = std::make_shared<MouseMemory>();
    memory->key = key;
    // Each profile starts from defaultMemory for this MID, and these defaults stay in place when
    // the file is absent or rejected.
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
    // The one valid size is the 8 header bytes plus Profiles times DeviceMemorySize; any other
    // size, or a non-regular file, keeps the defaults.
    if (!info.isFile() || info.size() != FileSize || !file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "device simulation: ignoring damaged memory file" << memory->file;
        return memory;
    }
    const QByteArray data = file.read(FileSize);
    // The magic, format 1, a profile count equal to Profiles and a current profile below Profiles
    // are all required; any mismatch keeps the defaults.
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

// Builds a table of versions from the .bin images in the application's bin folder, keyed by kind,
// class, CID and MID. Lookups try the exact receiver class first, then class 0, and return 0 when
// neither key is present.
uint16_t SimulatedBus::shippedVersionLocked(uint8_t kind, int receiverClass, uint8_t cid, uint8_t mid)
{
    // Without an application object the folder is unknown, so the flag stays false and a later
    // call scans instead.
    if (!m_versionsScanned && QCoreApplication::instance()) {
        m_versionsScanned = true;
        QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/bin"));
        // Filtered here rather than by a name filter, which would compile a regular expression.
        const QStringList files = folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& name : files) {
            if (!name.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive))
                continue;
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray head = file.read(FirmwareHeader::Size);
            FirmwareHeader header;
            if (!header.parse(reinterpret_cast<const uint8_t*>(head.constData()), head.size()))
                continue;
            // Only receiver images with the magic carry a class; all other images are stored under
            // class 0, which every class falls back to.
            const int headerClass =
                header.kind == FirmwareHeader::KindReceiver && header.hasMagic ? header.targetClass : 0;
            // When two images share a key, the one later in the case-insensitive name order
            // overwrites the earlier one.
            m_shippedVersions.insert(
                QStringLiteral("%1/%2/%3/%4").arg(header.kind).arg(headerClass).arg(header.cid).arg(header.mid),
                header.version16());
        }
    }
    const QString exact = QStringLiteral("%1/%2/%3/%4").arg(kind).arg(receiverClass).arg(cid).arg(mid);
    const QString anyClass = QStringLiteral("%1/0/%2/%3").arg(kind).arg(cid).arg(mid);
    // Example: a receiver of class 8 first looks for an image built for class 8, then for one that
    // names no class.
    return m_shippedVersions.value(exact, m_shippedVersions.value(anyClass, 0));
}

// Returns the new id, "dev1", "dev2" and so on, counting from 1 again after reset.
QString SimulatedBus::plugLocked(const ScenarioEntry& entry)
{
    auto device = std::make_shared<SimDevice>();
    device->id = QStringLiteral("dev%1").arg(m_nextId++);
    device->spec = entry.spec;
    DeviceSpec& spec = device->spec;
    // Defaults fill only zero or empty fields, so values that the scenario gives always win.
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
    // The battery is clamped to 0..100, so 130 becomes 100 and -5 becomes 0.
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
    // A negative not-ready count becomes 0.
    device->notReadyRemaining = std::max(0, spec.notReadyCalls);

    // Stable across re-plugging, as the system's path of a device on the same port is.
    const QString base =
        QStringLiteral("simhid:vid_%1&pid_%2:%3:%4")
            .arg(hex4(spec.vid).toLower(), hex4(spec.pid).toLower(), addressText(spec.address).toLower(),
                 device->isScreen() ? QStringLiteral("screen") : QStringLiteral("m%1").arg(spec.mid));
    QByteArray path = base.toLatin1();
    // A clash with a plugged device adds "#2", then "#3", until the path is free; a second
    // identical mouse at the same address gets a path ending "m5#2".
    for (int n = 2; byPathLocked(path.constData()); ++n)
        path = (base + QStringLiteral("#%1").arg(n)).toLatin1();
    device->path = path;
    // Screens carry no memory.
    if (!device->isScreen())
        device->memory = memoryForLocked(spec);
    m_devices.append(device);
    // While the mutex is held, notices collapse into one queued hot-plug call, because the posted
    // flag stays set until that call runs.
    notifyPlugChangeLocked();
    return device->id;
}

void SimulatedBus::removeAllLocked()
{
    // An empty bus posts no notice, so no hot-plug callback runs for nothing.
    if (m_devices.isEmpty())
        return;
    m_devices.clear();
    notifyPlugChangeLocked();
}

void SimulatedBus::reset()
{
    QMutexLocker lock(&m_mutex);
    m_devices.clear();
    m_nextId = 1;
    m_connection.open = false;
    m_connection.callback = nullptr;
    m_connection.path.clear();
    // Bumping the generation and the upgrade session count makes steps already queued for the old
    // upgrade see a different session and stop.
    m_connection.generation++;
    m_rawPath.clear();
    m_hotPlug = nullptr;
    m_upgrade.active = false;
    m_upgradeSessions++;
    // Tests must not see each other's devices through the memory files.
    for (const QString& file : qAsConst(m_writtenFiles))
        QFile::remove(file);
    m_writtenFiles.clear();
    // Persistence stays off until a scenario is loaded, so devices plugged later by plug() get no
    // memory file.
    m_persist = false;
    m_fast = qEnvironmentVariableIntValue("HIDUSB_SIM_FAST") != 0;
    // Forces the shipped images to be scanned again on the next lookup.
    m_versionsScanned = false;
    m_shippedVersions.clear();
    m_stats.clear();
    setLogsLocked(QStringList());
    releaseHeldWritesLocked();
    m_holdReports = false;
    m_heldReports.clear();
}

bool SimulatedBus::loadScenario(const QString& scenario, QString* error)
{
    QVector<ScenarioEntry> entries;
    QString message;
    // The scenario is parsed before the lock is taken; a failure leaves the plugged devices as
    // they were.
    if (!ScenarioParser::load(scenario, &entries, &message)) {
        if (error)
            *error = message;
        return false;
    }
    QMutexLocker lock(&m_mutex);
    removeAllLocked();
    // Persistence is turned on before plugging so that each mouse loads its memory file.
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
    // An unknown id returns false without posting a notice.
    for (int i = 0; i < m_devices.size(); ++i) {
        if (m_devices[i]->id == id) {
            m_devices.removeAt(i);
            notifyPlugChangeLocked();
            return true;
        }
    }
    return false;
}

} // namespace hidusb
