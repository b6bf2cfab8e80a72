/*
 * Holds the bus singleton and the device lookups that the other simulation parts share. instance
 * creates the bus on first use. When HIDUSB_SIMULATION is set, it also loads that scenario and
 * starts the control server. backend() hands this singleton out as the Backend. The Locked methods
 * here are called with m_mutex already held.
 */
#include "platform/hidusb/SimulatedBus.h"

#include "platform/hidusb/ControlServer.h"
#include "platform/hidusb/SimText.h"
#include <QDebug>

namespace hidusb {

using namespace simtext;

SimulatedBus& SimulatedBus::instance()
{
    // A static local is initialised once, even with several threads; the bus is allocated with new
    // and is not destroyed here.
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
    // Fills a log set so that upgradeLogs returns valid empty strings before any upgrade.
    setLogsLocked(QStringList());
}

void SimulatedBus::startFromEnvironment()
{
    const QString scenario = qEnvironmentVariable("HIDUSB_SIMULATION");
    // Without the variable the bus starts empty and no control server runs.
    if (scenario.isEmpty())
        return;
    QString error;
    // A scenario or socket failure is only warned about; the bus goes on running either way.
    if (!loadScenario(scenario, &error))
        qWarning().noquote() << "device simulation:" << error;
    if (!ControlServer::instance().start(&error))
        qWarning().noquote() << "device simulation control socket:" << error;
}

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
    // A closed connection gives null even when a path is still stored.
    return m_connection.open ? byPathLocked(m_connection.path.constData()) : nullptr;
}

void SimulatedBus::accountLocked(const QString& function, const SimDevice* device, qint64 reports, qint64 bytes)
{
    // Work with no device is accounted under an empty id.
    m_stats.account(function, device ? device->id : QString(), reports, bytes);
}

QString SimulatedBus::describeLocked(const SimDevice& device) const
{
    const DeviceSpec& spec = device.spec;
    QString line = device.id + QLatin1Char(' ') + ScenarioParser::kindName(spec.kind);
    line += QStringLiteral(" vid=%1 pid=%2").arg(hex4(spec.vid), hex4(spec.pid));
    // A screen line shows only its bad-reply flag; every other device shows its full state, with
    // profile 0 when it has no memory.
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

void SimulatedBus::countCall(const char* function)
{
    QMutexLocker lock(&m_mutex);
    countCallLocked(QLatin1String(function));
}

Backend& backend()
{
    return SimulatedBus::instance();
}

} // namespace hidusb
