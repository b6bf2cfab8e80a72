/*
 * Forwards each sim:: control call to the one SimulatedBus, which tests and the control socket
 * both drive, and keeps no state of its own. Device calls pass an id straight through, so an
 * unknown id gets whatever empty, zero or false answer the bus gives. plug wraps the spec in a
 * default ScenarioEntry before the bus assigns the id. The socket functions go to the
 * ControlServer singleton. executeCommand runs one protocol line through ControlCommands without
 * any socket.
 */
#include "platform/hidusb/SimControl.h"

#include "platform/hidusb/ControlCommands.h"
#include "platform/hidusb/ControlServer.h"
#include "platform/hidusb/SimulatedBus.h"

namespace hidusb {
namespace sim {

namespace {
// Every function below reaches the bus only through here, so all of them act on the single
// instance that SimulatedBus::instance() returns.
SimulatedBus& bus()
{
    return SimulatedBus::instance();
}
} // namespace

void reset()
{
    bus().reset();
}

bool loadScenario(const QString& scenario, QString* error)
{
    return bus().loadScenario(scenario, error);
}

QString plug(const DeviceSpec& spec)
{
    // Only the spec is filled in. Every other field of the entry keeps its default, and the
    // returned id is the one the bus assigns.
    ScenarioEntry entry;
    entry.spec = spec;
    return bus().plug(entry);
}

bool unplug(const QString& id)
{
    return bus().unplug(id);
}

QStringList devices()
{
    return bus().deviceIds();
}

QString describe(const QString& id)
{
    return bus().describe(id);
}

QString pathOf(const QString& id)
{
    return bus().pathOf(id);
}

bool setOnline(const QString& id, bool online)
{
    return bus().setOnline(id, online);
}

bool setMute(const QString& id, bool mute)
{
    return bus().setMute(id, mute);
}

bool setBattery(const QString& id, int level, bool charging)
{
    return bus().setBattery(id, level, charging);
}

bool pressDpiButton(const QString& id)
{
    return bus().pressDpiButton(id);
}

bool setReportRateByButton(const QString& id, uint8_t code)
{
    return bus().setReportRateByButton(id, code);
}

bool setPairable(const QString& id, bool pairable)
{
    return bus().setPairable(id, pairable);
}

bool failUpgradeAt(const QString& id, int percent)
{
    return bus().failUpgradeAt(id, percent);
}

bool setScreenBadReply(const QString& id, bool bad)
{
    return bus().setScreenBadReply(id, bad);
}

bool pressLightButton(const QString& id, int target)
{
    return bus().pressLightButton(id, target);
}

bool inBootMode(const QString& id)
{
    return bus().inBootMode(id);
}

// Reads the version stored in the device's spec (0 for an unknown id). Unlike the library's
// version call, it answers even while the mouse is offline, muted or in boot mode.
uint16_t mouseVersion(const QString& id)
{
    return bus().mouseVersionOf(id);
}

uint16_t usbVersion(const QString& id)
{
    return bus().usbVersionOf(id);
}

void holdWrites(bool hold)
{
    bus().holdWrites(hold);
}

// Blocks up to timeoutMs for count writes to be queued, so a test can release them one by one with
// releaseWrite.
bool waitForHeldWrites(int count, int timeoutMs)
{
    return bus().waitForHeldWrites(count, timeoutMs);
}

bool releaseWrite()
{
    return bus().releaseWrite();
}

void holdReports(bool hold)
{
    bus().holdReports(hold);
}

bool waitForHeldReports(int count, int timeoutMs)
{
    return bus().waitForHeldReports(count, timeoutMs);
}

bool releaseReport()
{
    return bus().releaseReport();
}

// Returns the bytes of the mouse's current profile only. A screen has no memory and gives an empty
// array.
QByteArray memory(const QString& id)
{
    return bus().memory(id);
}

bool setMemory(const QString& id, const QByteArray& memory)
{
    return bus().setMemory(id, memory);
}

int profile(const QString& id)
{
    return bus().profile(id);
}

QByteArray dongleRgb(const QString& id)
{
    return bus().dongleRgb(id);
}

int longRangeMode(const QString& id)
{
    return bus().longRangeMode(id);
}

bool batteryOptimize(const QString& id)
{
    return bus().batteryOptimize(id);
}

bool pcDriverPresent(const QString& id)
{
    return bus().pcDriverPresent(id);
}

QByteArray lastScreenPacket(const QString& id)
{
    return bus().lastScreenPacket(id);
}

void setFastTiming(bool fast)
{
    bus().setFastTiming(fast);
}

QMap<QString, WireStats> statsByFunction()
{
    return bus().statsByFunction();
}

QMap<QString, WireStats> statsByDevice()
{
    return bus().statsByDevice();
}

// The name must match the function name as the bus records it, such as "UsbFinderC_GetDeviceInfo".
// A name never called counts 0.
int callCount(const char* function)
{
    return bus().callCount(function);
}

QStringList callLog()
{
    return bus().callLog();
}

QVector<QByteArray> sentImages()
{
    return bus().sentImages();
}

void resetStats()
{
    bus().resetStats();
}

bool startControlServer(QString* error)
{
    bus(); // the bus first, so a scenario named by the environment is in place
    return ControlServer::instance().start(error);
}

void stopControlServer()
{
    ControlServer::instance().stop();
}

QString controlSocketPath()
{
    return ControlServer::instance().socketPath();
}

// Gives the same answer a socket client would get for the line; ok carries the success flag
// ControlCommands sets.
QString executeCommand(const QString& line, bool* ok)
{
    return ControlCommands::execute(line, ok);
}

} // namespace sim
} // namespace hidusb
