#pragma once

// Control of the simulated bus behind HIDUsb.h: what tests, the scenario files and mousesim-ctl use
// to plug devices, change their state and watch the wire. All functions are thread-safe.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

namespace hidusb {

// Ids of the shipped configuration (data/usersetting/Config.ini).
namespace ids {
constexpr uint16_t Vid = 0x3A1C;
constexpr uint16_t CabledPid = 0x7001;
constexpr uint16_t Receiver1KPid = 0x7101;
constexpr uint16_t Receiver2KPid = 0x7102;
constexpr uint16_t Receiver4KPid = 0x7104;
constexpr uint16_t Receiver8KPid = 0x7108;
constexpr uint16_t ScreenPid = 0x7001;
constexpr uint8_t Cid = 0x0A;
constexpr uint8_t MidModel1 = 1; // sensor 3395
constexpr uint8_t MidModel2 = 2; // sensor 3950
constexpr uint8_t MidModel3 = 3; // sensor 7100
// Status bytes of UsbFinderC_GetDeviceInfo.
constexpr uint8_t Type1K = 0, Type2K = 4, Type4K = 1, Type8K = 5, TypeCabled = 2;
} // namespace ids

enum class DeviceKind { Receiver1K, Receiver2K, Receiver4K, Receiver8K, CabledMouse, Screen };

struct DeviceSpec
{
    DeviceKind kind = DeviceKind::Receiver8K;
    uint8_t cid = ids::Cid;
    uint8_t mid = ids::MidModel1;
    uint16_t vid = ids::Vid;
    uint16_t pid = 0;          // 0: the kind's default product id
    uint16_t mouseVersion = 0; // 0: the version of the shipped mouse image of the model
    uint16_t usbVersion = 0;   // receiver or cabled mouse; 0: the shipped image's version
    bool online = true;        // the mouse answers (a receiver with its mouse awake)
    int battery = 80;
    bool charging = false;
    uint8_t address[3] = {0x5A, 0x31, 0x07}; // receiver address the mouse is paired with
    int notReadyCalls = 0;                   // the first k identity calls answer CID 0 and MID 0
    QString name;                            // optional label; default derived from the kind and model
};

struct WireStats
{
    qint64 reports = 0; // 64-byte reports moved
    qint64 bytes = 0;   // payload bytes moved
    qint64 calls = 0;
};

namespace sim {

// Empties the bus and clears every counter and setting (tests start from here).
void reset();
// "demo" or the path of a scenario file; replaces what is plugged. false with *error on a bad file.
bool loadScenario(const QString& scenario, QString* error = nullptr);

// Plugging. A device id is a short text such as "dev1"; paths are what the search functions return.
QString plug(const DeviceSpec& spec);
bool unplug(const QString& id);
QStringList devices();
QString describe(const QString& id); // one line for mousesim-ctl list
QString pathOf(const QString& id);

// Device state.
bool setOnline(const QString& id, bool online);
bool setMute(const QString& id, bool mute); // online, but answers no request
bool setBattery(const QString& id, int level, bool charging);
bool pressDpiButton(const QString& id);                      // the mouse moves to its next DPI level and reports it
bool setReportRateByButton(const QString& id, uint8_t code); // the mouse changes its report rate itself
bool setPairable(const QString& id, bool pairable);          // a mouse of that CID is near and ready to pair
bool failUpgradeAt(const QString& id, int percent);          // -1: upgrades succeed again
bool setScreenBadReply(const QString& id, bool bad);
// A lighting button pressed on the mouse: 0 all lights, 1 the DPI light, 3 the light strip (toggles
// the enabled byte and reports the change).
bool pressLightButton(const QString& id, int target);
bool inBootMode(const QString& id);
uint16_t mouseVersion(const QString& id);
uint16_t usbVersion(const QString& id);

// Held writes and reports, to stage what happens while a write waits for the mouse's answer (for tests).
// While held, every memory write waits in the bus and is answered, in arrival order, when released: as
// the mouse is then (muted or asleep: refused). Held reports reach the program, in order, when released.
// hold...(false) releases them all; reset() releases the writes and drops the reports.
void holdWrites(bool hold);
bool waitForHeldWrites(int count, int timeoutMs); // false when fewer than count are held by then
bool releaseWrite();                              // the oldest held write; false for none
void holdReports(bool hold);
bool waitForHeldReports(int count, int timeoutMs);
bool releaseReport();

// The 6,912-byte device memory.
QByteArray memory(const QString& id); // of the current profile
bool setMemory(const QString& id, const QByteArray& memory);
int profile(const QString& id); // current onboard profile 0..3, -1 for no mouse

// What the program left in a device (for tests).
QByteArray dongleRgb(const QString& id); // receiver LED record, 10 bytes
int longRangeMode(const QString& id);    // 0/1, -1 for no receiver
bool batteryOptimize(const QString& id);
bool pcDriverPresent(const QString& id);
QByteArray lastScreenPacket(const QString& id); // what the screen received last

// Pairing and upgrades take a few milliseconds instead of seconds (also HIDUSB_SIM_FAST=1; reset()
// goes back to what the environment says).
void setFastTiming(bool fast);

// Accounting: per library function and per device; the images handed to ProtocolDataUpdate. Reports
// the mouse sends by itself (status changes) count under the function name "(device)"; a write counts
// one report per 60-byte chunk it sent.
QMap<QString, WireStats> statsByFunction();
QMap<QString, WireStats> statsByDevice();
int callCount(const char* function);
QStringList callLog();            // function names in call order
QVector<QByteArray> sentImages(); // the 10,428-byte images handed to ProtocolDataUpdate, in order, sent or not
void resetStats();

// The control socket (started by itself when HIDUSB_SIMULATION is set) and its line protocol.
bool startControlServer(QString* error = nullptr);
void stopControlServer();
QString controlSocketPath(); // "@name" for an abstract socket
QString executeCommand(const QString& line, bool* ok = nullptr);

} // namespace sim
} // namespace hidusb
