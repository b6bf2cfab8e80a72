#pragma once

#include "platform/hidusb/Backend.h"
#include "platform/hidusb/FirmwareHeader.h"
#include "platform/hidusb/ScenarioParser.h"
#include "platform/hidusb/SimControl.h"
#include "platform/hidusb/SimDevice.h"
#include "platform/hidusb/TaskThread.h"
#include "platform/hidusb/WireStatistics.h"

#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <QWaitCondition>
#include <array>
#include <memory>
#include <vector>

namespace hidusb {

// The simulated bus: the library's back-end (Backend.h) and what SimControl.h controls. One instance,
// created at the first call and never destroyed (its threads are never joined). One mutex guards all
// state; it is never held while the program is called back. Its parts, one file each:
//   SimulatedBus.cpp     the instance and finding devices
//   SimDiscovery.cpp     searches and the direct device calls
//   SimConnection.cpp    the report connection and its requests (the devices answer them: SimDevice.cpp)
//   SimPairing.cpp       a receiver looking for its mouse
//   SimUpgrade.cpp       firmware upgrades and their logs
//   SimHotPlug.cpp       plug-change notification
//   SimPlugging.cpp      plugging, scenarios and the persisted memories
//   SimControlState.cpp  the control side's device state
//   WireStatistics.cpp   call statistics
class SimulatedBus final : public Backend, private DeviceLink
{
  public:
    static SimulatedBus& instance();

    // --- Back-end (Backend.h).
    char** findDevices(const char* function, const char* vid, const char* pid, bool screenInterface,
                       int* count) override;
    bool usbAttributes(const char* path, uint8_t* attributes) override;
    UsbDeviceInfo deviceInfo(const char* path) override;
    bool online(const char* path) override;
    bool onlineWithAddress(const char* path, uint8_t* buffer) override;
    int mouseVersion(const char* path) override;
    bool slaveVersion(const char* path, int* version) override;
    bool getDongleRgb(const char* path, DongleRGB* rgb) override;
    bool setDongleRgb(const char* path, const DongleRGB* rgb) override;
    bool getLongRange(const char* path, uint8_t* mode) override;
    bool setLongRange(const char* path, int enable) override;
    bool setDongleIdToMouse(const char* path, const uint8_t* record) override;
    bool openRaw(const char* path) override;
    bool exchangeRaw(const uint8_t* packet, uint8_t* reply, uint8_t length) override;

    bool startConnection(const char* path, DeviceReportCallback callback) override;
    void exitConnection() override;
    bool request(const char* function, Request request, uint8_t argument = 0) override;
    bool writeMemory(const FlashDataMap* image, const QVector<MemoryChunk>& chunks) override;
    void countCall(const char* function) override;

    void findBootDevices(const uint8_t* image, int* count) override;
    bool startUpgrade(const uint8_t* image, UpgradeReportCallback callback, int timeoutMs) override;
    const char* const* upgradeLogs() override;

    bool startHotPlug(HotPlugCallback callback) override;
    void stopHotPlug() override;

    // --- Control side (SimControl.h).
    void reset();
    bool loadScenario(const QString& scenario, QString* error);
    QString plug(const ScenarioEntry& entry);
    bool unplug(const QString& id);
    QStringList deviceIds();
    QString describe(const QString& id);
    QString pathOf(const QString& id);
    bool setOnline(const QString& id, bool online);
    bool setMute(const QString& id, bool mute);
    bool setBattery(const QString& id, int level, bool charging);
    bool pressDpiButton(const QString& id);
    bool setReportRateByButton(const QString& id, uint8_t code);
    bool pressLightButton(const QString& id, int target);
    bool setPairable(const QString& id, bool pairable);
    bool failUpgradeAt(const QString& id, int percent);
    bool setScreenBadReply(const QString& id, bool bad);
    bool inBootMode(const QString& id);
    uint16_t mouseVersionOf(const QString& id);
    uint16_t usbVersionOf(const QString& id);
    void holdWrites(bool hold);
    bool waitForHeldWrites(int count, int timeoutMs);
    bool releaseWrite();
    void holdReports(bool hold);
    bool waitForHeldReports(int count, int timeoutMs);
    bool releaseReport();
    QByteArray memory(const QString& id);
    bool setMemory(const QString& id, const QByteArray& memory);
    int profile(const QString& id);
    QByteArray dongleRgb(const QString& id);
    int longRangeMode(const QString& id);
    bool batteryOptimize(const QString& id);
    bool pcDriverPresent(const QString& id);
    QByteArray lastScreenPacket(const QString& id);
    void setFastTiming(bool fast);

    QMap<QString, WireStats> statsByFunction();
    QMap<QString, WireStats> statsByDevice();
    int callCount(const char* function);
    QStringList callLog();
    QVector<QByteArray> sentImages();
    void resetStats();

  private:
    SimulatedBus();
    void startFromEnvironment();

    struct Connection
    {
        bool open = false;
        QByteArray path;
        DeviceReportCallback callback = nullptr;
        uint64_t generation = 1;
    };

    struct Upgrade
    {
        enum class Phase { Writing, Verifying, Failing };
        bool active = false;
        Phase phase = Phase::Writing;
        uint64_t session = 0;
        QString deviceId;
        FirmwareHeader header;
        UpgradeReportCallback callback = nullptr;
        int percent = 0;
        int failAt = -1;
        QElapsedTimer clock;
    };

    struct SearchResult
    {
        QVector<QByteArray> paths;
        std::vector<char*> pointers;
    };

    // DeviceLink: what the devices use while they answer (m_mutex held).
    void sendReport(SimDevice& device, const QString& function, uint8_t kind, uint8_t sub,
                    const QByteArray& payload) override;
    void persist(MouseMemory& memory) override;
    void startPairing(SimDevice& device) override;

    // All *Locked helpers expect m_mutex to be held.
    SimDevice* byPathLocked(const char* path);
    SimDevice* byIdLocked(const QString& id);
    SimDevice* connectionDeviceLocked();
    void countCallLocked(const QString& function) { m_stats.countCall(function); }
    void countDeviceCallLocked(const SimDevice* device) { m_stats.countDeviceCall(device->id); }
    // Counts a receiver-only call and gives its running receiver (counted too), or null.
    SimDevice* receiverForCallLocked(const QString& function, const char* path);
    void accountLocked(const QString& function, const SimDevice* device, qint64 reports, qint64 bytes);
    void flushPendingLocked(SimDevice& device);
    // Waits, m_mutex released meanwhile, while writes are held and this one is not released.
    void holdWriteLocked();
    void releaseHeldWritesLocked();
    std::shared_ptr<MouseMemory> memoryForLocked(const DeviceSpec& spec);
    uint16_t shippedVersionLocked(uint8_t kind, int receiverClass, uint8_t cid, uint8_t mid);
    QString plugLocked(const ScenarioEntry& entry);
    void removeAllLocked();
    void notifyPlugChangeLocked();
    QString describeLocked(const SimDevice& device) const;
    bool upgradeFitsLocked(const SimDevice& device, const FirmwareHeader& header) const;
    void setLogsLocked(const QStringList& lines);
    void finishUpgradeLocked(SimDevice* device, bool success);
    int timingLocked(int normalMs, int fastMs) const { return m_fast ? fastMs : normalMs; }
    // Runs change on the device of that id with the lock held; false for no such device.
    template <typename Change> bool withDevice(const QString& id, Change change);

    void deliver(uint64_t generation, const QByteArray& header, const QByteArray& payload);
    void runHotPlug();
    void pairingTick(const QString& deviceId, uint64_t session, qint64 startedMs);
    void upgradeStep(uint64_t session);

    QMutex m_mutex;
    TaskThread m_reportThread; // report callbacks, one at a time
    TaskThread m_timerThread;  // pairing time-outs and upgrade steps, upgrade callbacks

    QVector<std::shared_ptr<SimDevice>> m_devices; // plug order
    int m_nextId = 1;
    Connection m_connection;
    QByteArray m_rawPath;
    HotPlugCallback m_hotPlug = nullptr;
    bool m_hotPlugPosted = false;
    uint64_t m_pairingSessions = 0;
    uint8_t m_reportSequence = 0;
    Upgrade m_upgrade;
    uint64_t m_upgradeSessions = 0;
    QElapsedTimer m_clock;
    bool m_fast = false;
    bool m_persist = false;
    QSet<QString> m_writtenFiles;

    bool m_versionsScanned = false;
    QMap<QString, uint16_t> m_shippedVersions;

    std::array<SearchResult, 8> m_searches; // a ring, so paths stay valid past the next search
    int m_nextSearch = 0;

    // The last upgrade's log; older sets are kept so a pointer handed out stays valid.
    std::array<std::array<QByteArray, 8>, 4> m_logSets;
    std::array<std::array<const char*, 8>, 4> m_logPointers{};
    int m_logSet = 0;

    WireStatistics m_stats;

    // Held writes: each takes a ticket on arrival and goes on once as many have been released.
    bool m_holdWrites = false;
    uint64_t m_writeTickets = 0;
    uint64_t m_writesReleased = 0;
    QWaitCondition m_writeHeld;
    QWaitCondition m_writeReleased;
    // Held reports, in the order sent.
    struct HeldReport
    {
        uint64_t generation;
        QByteArray header;
        QByteArray payload;
    };
    bool m_holdReports = false;
    QVector<HeldReport> m_heldReports;
    QWaitCondition m_reportHeld;
};

template <typename Change> bool SimulatedBus::withDevice(const QString& id, Change change)
{
    QMutexLocker lock(&m_mutex);
    SimDevice* device = byIdLocked(id);
    return device && change(*device);
}

} // namespace hidusb
