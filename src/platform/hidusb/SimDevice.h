#pragma once

#include "platform/hidusb/Backend.h"
#include "platform/hidusb/SimControl.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstdint>
#include <memory>

namespace hidusb {

// What a mouse keeps: one 6,912-byte memory per onboard profile. Shared by every plugged device that
// is the same physical mouse (the same model paired with the same receiver address), so a mouse seen
// over its receiver and over a cable shows the same settings.
struct MouseMemory
{
    static constexpr int Profiles = 4;
    QString key;  // model and address, names the persistence file
    QString file; // empty while persistence is off
    int profile = 0;
    QByteArray profiles[Profiles];

    // Out of line: inlined, the compiler follows QByteArray's empty shared data and warns of writes past it.
    uint8_t* current();
    const uint8_t* current() const { return reinterpret_cast<const uint8_t*>(profiles[profile].constData()); }
};

// Reports the mouse sends by itself count under this function name.
constexpr char DeviceFunction[] = "(device)";

struct PendingRequest
{
    Request request = Request::ReadAll;
    uint8_t argument = 0;
    QString function;
};

struct SimDevice;

// What a device needs from the bus it is plugged into while it answers (the bus is locked).
class DeviceLink
{
  public:
    // A report on the connection, if this device's is open.
    virtual void sendReport(SimDevice& device, const QString& function, uint8_t kind, uint8_t sub,
                            const QByteArray& payload) = 0;
    virtual void persist(MouseMemory& memory) = 0;
    // The receiver looks for a mouse to pair until it finds one or gives up.
    virtual void startPairing(SimDevice& device) = 0;

  protected:
    ~DeviceLink() = default;
};

// One simulated device on the bus. spec holds the live state (online, battery, versions, address).
struct SimDevice
{
    QString id;
    DeviceSpec spec;
    QByteArray path;
    bool muted = false;
    bool boot = false;
    bool pairable = false;
    bool pairing = false;
    uint8_t pairingCid = 0;
    uint64_t pairingSession = 0;
    bool screenBadReply = false;
    int failUpgradeAt = -1;
    int notReadyRemaining = 0;
    uint8_t dongleRgb[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    uint8_t longRange = 0;
    uint8_t dongleClassCode = 0;
    bool pcDriverPresent = false;
    bool batteryOptimize = true;
    std::shared_ptr<MouseMemory> memory; // null for the screen
    QVector<PendingRequest> pending;     // requests waiting for the mouse to come online
    QByteArray lastScreenPacket;

    bool isReceiver() const { return spec.kind != DeviceKind::CabledMouse && spec.kind != DeviceKind::Screen; }
    bool isCabled() const { return spec.kind == DeviceKind::CabledMouse; }
    bool isScreen() const { return spec.kind == DeviceKind::Screen; }
    // The mouse answers requests: not in boot mode and online.
    bool reachable() const { return !boot && spec.online && !isScreen(); }

    // --- The device's own behaviour.
    // Answers a request of the report connection.
    void answer(const PendingRequest& request, DeviceLink& link);
    // The mouse tells the program what it changed by itself (status-changed flags, bit i = flag i).
    void reportChange(uint8_t flags, DeviceLink& link);
    // Buttons on the mouse; false when it cannot be pressed now.
    bool pressDpiButton(DeviceLink& link);
    bool setReportRateByButton(uint8_t code, DeviceLink& link);
    bool pressLightButton(int target, DeviceLink& link); // 0 all, 1 DPI light, 3 light strip
    bool setBattery(int level, bool charging, DeviceLink& link);
    // Takes chunk writes of its memory; false for a chunk outside it.
    bool writeMemory(const QVector<MemoryChunk>& chunks);

    static uint8_t typeByte(DeviceKind kind);
    static int receiverClass(DeviceKind kind); // 1, 2, 4, 8; 0 for other kinds
    static uint16_t defaultPid(DeviceKind kind);
};

} // namespace hidusb
