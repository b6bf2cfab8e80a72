/*
 * Simulates firmware upgrades: it matches images to devices, steps a transfer on the timer thread,
 * and exposes an eight-line log as C string pointers. startUpgrade parses the image header, picks
 * a target, puts it into boot mode and posts upgradeStep. Each step raises the written percentage
 * by 5 until it reaches 100 or the device's failure point. The step after that ends the upgrade
 * through finishUpgradeLocked, which updates versions and the log. A session number makes steps of
 * an upgrade that was replaced or reset stop, and the report callback is called outside the mutex.
 */
#include "platform/hidusb/SimulatedBus.h"

#include "platform/hidusb/SimText.h"
#include <algorithm>

namespace hidusb {

using namespace simtext;

namespace {

constexpr int UpgradeStepPercent = 5;

QString upgradeTargetText(const FirmwareHeader& header)
{
    if (header.kind == FirmwareHeader::KindMouse)
        return QStringLiteral("mouse");
    // A receiver image with a class reads, for example, "receiver 8K".
    if (header.hasMagic && header.targetClass)
        return QStringLiteral("receiver %1K").arg(header.targetClass);
    return QStringLiteral("receiver");
}

} // namespace

// An image fits only on a matching CID and MID; a mouse image needs a cabled device, and a
// receiver image needs a receiver of a class the header accepts.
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
    // The sets are used in turn, so pointers handed out earlier by upgradeLogs stay valid until
    // the same set comes round again.
    m_logSet = (m_logSet + 1) % int(m_logSets.size());
    for (int i = 0; i < 8; ++i) {
        // Lines past eight are dropped and missing lines become empty strings. Each pointer is
        // taken after its line is stored, so it points into the stored array.
        m_logSets[m_logSet][i] = i < lines.size() ? lines[i].toUtf8() : QByteArray("");
        m_logPointers[m_logSet][i] = m_logSets[m_logSet][i].constData();
    }
}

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
    // Only one upgrade runs at a time; a second start fails without touching the log.
    if (m_upgrade.active)
        return false;
    // A fitting device already in boot mode is chosen first.
    SimDevice* target = nullptr;
    for (const auto& device : m_devices) {
        if (device->boot && upgradeFitsLocked(*device, header)) {
            target = device.get();
            break;
        }
    }
    // Otherwise the first fitting device is chosen that is not in boot mode, not muted, and either
    // a receiver or an online mouse.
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
    // The step carries the session so that it can tell when a newer upgrade or a reset has
    // replaced this one.
    m_timerThread.post([this, session] { upgradeStep(session); }, timingLocked(60, 1));
    return true;
}

void SimulatedBus::upgradeStep(uint64_t session)
{
    UpgradeReportCallback callback = nullptr;
    // Reports are three bytes. {7,1,percent} is sent while writing, and {7,2,code} at the end,
    // with code 1 for success, 2 for failure and 3 for a removed device.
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
            // Trace with failAt 12: steps report 0, 5 and 10, with the last capped at 12. The step
            // reporting 12 switches to Failing, and the next one finishes with failure. Without a
            // failure point, the step that reports 100 switches to Verifying.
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
            // The step is reposted after a phase change too, so the finishing step runs one tick
            // later.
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
    // Example: length 20000 failing at 12% gives 2400 bytes written.
    const qint64 written = success ? qint64(header.length) : qint64(header.length) * percent / 100;
    QStringList logs;
    // The log is rebuilt from the current set, so the image, target, boot and length lines are
    // kept.
    for (int i = 0; i < 8; ++i)
        logs << QString::fromUtf8(m_logPointers[m_logSet][i]);
    logs[4] = QStringLiteral("Written: %1% (%2 bytes)").arg(success ? 100 : percent).arg(written);
    logs[7] = QStringLiteral("Time: %1 ms").arg(m_upgrade.clock.elapsed());
    m_upgrade.active = false;
    // The transfer is accounted even for a removed device, then under an empty id.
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
    // A mouse image sets the mouse version, and also the USB version on a cabled device; a
    // receiver image sets only the USB version.
    if (header.kind == FirmwareHeader::KindMouse) {
        device->spec.mouseVersion = version;
        if (device->isCabled())
            device->spec.usbVersion = version;
    } else {
        device->spec.usbVersion = version;
    }
    // The device leaves boot mode and the hot-plug notice lets listeners see it come back with its
    // new version.
    device->boot = false;
    logs[5] = QStringLiteral("Verify: passed");
    logs[6] = QStringLiteral("Result: success, now running %1").arg(versionText(version));
    setLogsLocked(logs);
    notifyPlugChangeLocked();
    flushPendingLocked(*device);
}

// Returns eight NUL-terminated strings that stay valid until setLogsLocked comes round to the same
// set again.
const char* const* SimulatedBus::upgradeLogs()
{
    QMutexLocker lock(&m_mutex);
    countCallLocked(QStringLiteral("UsbUpgradeC_GetLogs"));
    return m_logPointers[m_logSet].data();
}

bool SimulatedBus::failUpgradeAt(const QString& id, int percent)
{
    QMutexLocker lock(&m_mutex);
    SimDevice* device = byIdLocked(id);
    // Screens and percentages over 100 are refused; any negative percentage turns the failure off
    // as -1.
    if (!device || device->isScreen() || percent > 100)
        return false;
    device->failUpgradeAt = percent < 0 ? -1 : percent;
    return true;
}

bool SimulatedBus::inBootMode(const QString& id)
{
    QMutexLocker lock(&m_mutex);
    const SimDevice* device = byIdLocked(id);
    return device && device->boot;
}

} // namespace hidusb
