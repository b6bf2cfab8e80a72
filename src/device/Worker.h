#pragma once

#include "device/DeviceAllInfo.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <QThread>
#include <atomic>

class QTimer;

// Connection flags shared by the GUI thread, the worker thread and the report thread.
// The next run pass may work; a pass consumes it, the whole-image report and Stop() clear it.
extern std::atomic<bool> WorkerRunRequested;
// The per-device window has a live device.
extern std::atomic<int> ConnectionActive;
// The device answered at the last check.
extern std::atomic<bool> DeviceOnline;
// DeviceOnline as the last connection start saw it.
extern std::atomic<bool> OnlineAtLastRun;
// The offline state has been seen and not yet cleared.
extern std::atomic<bool> OfflineDetected;
// Restart the run pass as soon as the device is online.
extern std::atomic<bool> RestartWhenOnline;
// The next pass re-reads the whole configuration.
extern std::atomic<bool> FullReadRequested;
// Device data can be expected: online at the end of the last pass, or a whole image has arrived since.
extern std::atomic<bool> DeviceImageReady;
// Option/ShowBatteryValue, read when the Worker is built.
extern std::atomic<int> ShowBatteryValue;
// Started by the Worker's constructor; spaces the configuration-changed re-reads (report thread only).
extern QElapsedTimer FullReadTimer;

// The device connection thread. One start() runs one short pass of run() on the worker thread; the
// object itself, its online-check timer, its hub slots and the hot-plug callback live on the GUI thread.
class Worker : public QThread
{
    Q_OBJECT

  public:
    // The argument is not used as the parent: the thread object has none.
    explicit Worker(QObject* owner = nullptr);

    // Hides QThread::start: a start while a pass runs is remembered and served by one more pass when
    // that pass ends, unless WorkerRunRequested has been cleared meanwhile. GUI thread only.
    void start(QThread::Priority priority = QThread::InheritPriority);
    // The next pass does nothing; a pass already running goes on to its end.
    void Stop();
    // From the hot-plug callback: switches to info when it is online, then starts a pass.
    void SelectDeviceAndStart(DeviceAllInfo info);

    // The 1300 ms online check; the factory reset stops and restarts it.
    QTimer* OnlineCheckTimer = nullptr;

  public slots:
    void SlotCheckOnline();
    void SlotSelectMouseInfo(DeviceAllInfo info);
    void SlotMainPageChange();

  protected:
    void run() override;

  private:
    void runPass();

    int lastReceiverType = 0;
    QString lastDevicePath;
    // Set when the per-device window is left: the next pass connects whatever it compares.
    std::atomic<bool> m_forgetLastConnection{false};

    QMutex m_passMutex;
    bool m_inPass = false;
    bool m_rerunRequested = false;
};

// The one Worker, created by the button page and never deleted.
extern Worker* WorkerInstance;

// Hot-plug callback while the per-device window is shown (GUI thread): finds the device in use again,
// follows it onto a cable, goes back to the device list when it has gone, and checks for firmware updates.
void OnMainPageHotPlug();
