#pragma once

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

// The requests of the report connection.
enum class Request {
    ReadAll,
    ReadCurrentDpi,
    ReadReportRate,
    ReadDpiLed,
    ReadLedBar,
    ReadBattery,
    ReadVersion,
    ReadConfig,
    ReadPairStatus,
    SetCurrentConfig,
    SetClearSetting,
    SetBatteryOptimize,
    SetPcDriver,
    EnterPair
};

struct PendingRequest
{
    Request request = Request::ReadAll;
    uint8_t argument = 0;
    QString function;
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

    static uint8_t typeByte(DeviceKind kind);
    static int receiverClass(DeviceKind kind); // 1, 2, 4, 8; 0 for other kinds
    static uint16_t defaultPid(DeviceKind kind);
};

} // namespace hidusb
