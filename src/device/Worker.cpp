/*
 * Runs the device connection on a worker thread and keeps the main page's device in step with
 * plugging. Callers set WorkerRunRequested and call start(). Each pass restarts the USB server and
 * reads all flash data when the current device, its receiver type or its online state has changed,
 * or when a full read was asked for. It also tells the pages to read the device or to show its
 * cached image. An online-check timer watches an offline device until it answers, and
 * OnMainPageHotPlug re-enumerates devices, switches to a matching entry and recomputes update
 * availability for a cabled mouse.
 */
#include "device/Worker.h"

#include "app/ConfigIni.h"
#include "app/DeviceModels.h"
#include "app/Timing.h"
#include "app/state/ButtonPageState.h"
#include "app/state/FirmwareState.h"
#include "device/DeviceImage.h"
#include "device/DeviceReport.h"
#include "device/FirmwareImages.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"
#include "platform/CrashHandler.h"
#include "platform/hidusb/HIDUsb.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutexLocker>
#include <QTimer>

std::atomic<bool> WorkerRunRequested{false};
std::atomic<int> ConnectionActive{0};
std::atomic<bool> DeviceOnline{false};
std::atomic<bool> OnlineAtLastRun{false};
std::atomic<bool> OfflineDetected{false};
std::atomic<bool> RestartWhenOnline{false};
std::atomic<bool> FullReadRequested{false};
std::atomic<bool> DeviceImageReady{false};
std::atomic<int> ShowBatteryValue{0};
QElapsedTimer FullReadTimer;

Worker* WorkerInstance = nullptr;

namespace {
const QByteArray placeholderPath = QByteArrayLiteral("a");

bool isOnline(const QByteArray& path)
{
    return UsbFinderC_GetDeviceOnLine(path.constData());
}

// The image, and a factory reset still waiting for its whole image, belong to the device being left: a
// reset's key clearing must never reach the next device's first image.
void forgetDeviceImage()
{
    ImageHoldsCurrentDevice = false;
    ClearKeyDataPending = false;
    ReceiverSettingsJustApplied = false;
}

// True only when both addresses have at least three bytes and the first three match, so entries
// with short or empty addresses never count as the same mouse.
bool sameAddress(const DeviceAllInfo& a, const DeviceAllInfo& b)
{
    if (a.pairedAddress.size() < 3 || b.pairedAddress.size() < 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (a.pairedAddress.at(i) != b.pairedAddress.at(i))
            return false;
    }
    return true;
}
} // namespace

// The owner is ignored and the thread has no parent. The timer is a child of this QThread object,
// which lives on the creating thread, so SlotCheckOnline runs there and not inside run().
// WorkerRunRequested starts true so that the first pass does its work.
Worker::Worker(QObject* owner) : QThread(nullptr)
{
    Q_UNUSED(owner);
    WorkerRunRequested = true;
    FullReadTimer.start();
    SetCurrentDevicePath(placeholderPath);
    DeviceOnline = false;

    OnlineCheckTimer = new QTimer(this);
    connect(OnlineCheckTimer, &QTimer::timeout, this, &Worker::SlotCheckOnline);
    OnlineCheckTimer->setInterval(timing::OnlineCheck.ms());
    OnlineCheckTimer->start();

    PostMsg* hub = PostMsg::GetInstance();
    connect(hub, &PostMsg::SigSelectMouseInfo, this, &Worker::SlotSelectMouseInfo);
    connect(hub, &PostMsg::SigMainPageChange, this, &Worker::SlotMainPageChange);

    ShowBatteryValue =
        ConfigIni::Instance()->GetValue(QStringLiteral("Option"), QStringLiteral("ShowBatteryValue")).toInt();
}

void Worker::start(QThread::Priority priority)
{
    // The test and the setting of m_inPass share a lock with run()'s end-of-pass check, so a
    // request is either served by the running pass or starts a new run.
    QMutexLocker lock(&m_passMutex);
    if (m_inPass) {
        // QThread ignores start() on a running thread; the running pass serves it once more instead.
        m_rerunRequested = true;
        return;
    }
    // run() has returned, but the thread may still be winding down, and start() would be ignored.
    if (isRunning())
        wait();
    // Set before the thread starts, so that a start() arriving meanwhile is folded into this run.
    m_inPass = true;
    QThread::start(priority);
}

void Worker::Stop()
{
    WorkerRunRequested = false;
}

void Worker::run()
{
    CrashDumpHandler::PrepareThread();
    for (;;) {
        runPass();
        QMutexLocker lock(&m_passMutex);
        // A repeat needs both a start() during the pass and a fresh WorkerRunRequested; Stop()
        // clearing the latter ends the loop after the current pass.
        const bool again = m_rerunRequested && WorkerRunRequested;
        m_rerunRequested = false;
        if (!again) {
            m_inPass = false;
            return;
        }
    }
}

void Worker::runPass()
{
    // Consumed at the start rather than at the end, so that a request made while the pass runs survives
    // it; the whole-image report clears it when the image has arrived.
    if (!WorkerRunRequested.exchange(false))
        return;

    // One consistent view of the device for the whole pass.
    const DeviceAllInfo device = GetCurrentDevice();
    const QByteArray path = GetCurrentDevicePath();

    // Only a false value is refreshed here; once online it stays so until SlotCheckOnline reads it
    // again.
    if (!DeviceOnline)
        DeviceOnline = isOnline(path);

    // A cleared path and a receiver type of -1 make the change test below fire even when the same
    // device is chosen again.
    if (m_forgetLastConnection.exchange(false)) {
        lastDevicePath.clear();
        lastReceiverType = -1;
    }
    const bool changed = device.devicePath != lastDevicePath || device.receiverType != lastReceiverType ||
                         OnlineAtLastRun != DeviceOnline || FullReadRequested;
    // Nothing is reopened unless the connection is active (value 1) and something changed, but
    // DeviceImageReady is still set from the online flag at the end.
    if (ConnectionActive == 1 && changed) {
        PostMsg* hub = PostMsg::GetInstance();
        if (isOnline(path)) {
            SetCurrentDeviceOnline(true);
            if (FullReadRequested) {
                hub->PostSigUpDataParam(1);
                FullReadRequested = false;
            } else if (!ImportOrResetRunning) {
                hub->PostSigUpDataParam(0);
            }
        } else {
            // Marks the device for SlotCheckOnline, which polls it until it answers.
            OfflineDetected = true;
            SetCurrentDeviceOnline(false);
            FlashDataMap cached = {};
            if (ReadDeviceCache(GetDeviceCacheName(), &cached)) {
                hub->PostSigUpDataLightUIButton(cached);
                hub->PostSigUpDataLightLight(cached);
                hub->PostSigUpDataLightSensor(cached);
                hub->PostSigForm();
            } else {
                // No image of this mouse at all: the pages are put to a neutral state, and the offline
                // message says that the mouse must answer; its wake-up then reads the whole configuration.
                hub->PostSigFormReset();
                hub->PostSigMouseOffLineo(0);
            }
        }

        lastDevicePath = device.devicePath;
        lastReceiverType = device.receiverType;

        // The server is started and all flash data requested whether the device answered or not.
        UsbServerC_Start(path.constData(), path.constData(), OnDeviceReport);
        UsbServer_SetPCDriverStatus(true);
        UsbServer_ReadAllFlashData();

        // Recording the online state lets a later pass notice a wake-up as a change.
        OnlineAtLastRun = bool(DeviceOnline);
    }
    DeviceImageReady = bool(DeviceOnline);
}

void Worker::SlotCheckOnline()
{
    // With no active connection, the flag is dropped once the current device has a receiver type.
    // Otherwise, and only while no upgrade runs, the device is polled, and OnlineAtLastRun is
    // cleared so that the next pass sees its return as a change.
    if (OfflineDetected) {
        if (ConnectionActive == 0) {
            if (GetCurrentDevice().receiverType != 0)
                OfflineDetected = false;
        } else if (NoUpgradeRunning) {
            DeviceOnline = isOnline(GetCurrentDevicePath());
            OnlineAtLastRun = false;
            if (!DeviceOnline)
                return;
            PostMsg::GetInstance()->PostSigCloseOffOnline();
            OfflineDetected = false;
        }
    }
    // A restart deferred until the device answers is started here once it is online.
    if (DeviceOnline && RestartWhenOnline) {
        RestartWhenOnline = false;
        WorkerRunRequested = true;
        start();
    }
}

void Worker::SlotSelectMouseInfo(DeviceAllInfo info)
{
    forgetDeviceImage();
    // Only the device record and its cache name change; the path is set by SelectDeviceAndStart,
    // and only for an online device.
    SetCurrentDevice(info);
    SetDeviceCacheName(DeviceCacheFileName(info.cid, info.mid));
}

void Worker::SlotMainPageChange()
{
    OnlineAtLastRun = false;
    forgetDeviceImage();
    // The connection has been closed: choosing the same device again, even asleep, must reopen it.
    m_forgetLastConnection = true;
}

void Worker::SelectDeviceAndStart(DeviceAllInfo info)
{
    const QByteArray path = DevicePathBytes(info.devicePath);
    // An offline entry does not replace the current device, but a pass is still requested.
    if (isOnline(path)) {
        SetCurrentDevice(info);
        SetCurrentDevicePath(path);
    }
    WorkerRunRequested = true;
    start();
}

void OnMainPageHotPlug()
{
    PostMsg* hub = PostMsg::GetInstance();
    hub->PostSigSetver(4);

    const ConfiguredUsbIds ids = ReadConfiguredUsbIds();
    MainPageDeviceList.clear();
    EnumerateDevices(ids.vid, ids.allPids(), ids.interfaceId, ids.deviceId);
    const QList<DeviceAllInfo> list = MainPageDeviceList;

    // An empty list clears the current device and switches the main dialog, except during an
    // upgrade, when the device is left as it was.
    if (list.isEmpty()) {
        if (NoUpgradeRunning) {
            SetCurrentDevice(DeviceAllInfo());
            hub->PostSigChangeMainDialog(0);
        }
    } else {
        // A current device with a path is switched only when it is wireless, to the cabled online
        // entry of the same mouse. With no path, a wireless online device is switched likewise;
        // otherwise the online entry with the same path is chosen. The current device is read
        // afresh for each entry because a selection may switch it.
        int elsewhere = 0;
        for (const DeviceAllInfo& entry : list) {
            const DeviceAllInfo current = GetCurrentDevice();
            const bool sameMouseOnCable =
                entry.driveIndex == current.driveIndex && entry.wired && entry.online && sameAddress(entry, current);
            bool select = false;
            if (!current.devicePath.isEmpty())
                select = sameMouseOnCable && !current.wired;
            else if (!current.wired && current.online)
                select = sameMouseOnCable;
            else
                select = entry.devicePath == current.devicePath && entry.online;
            if (select && WorkerInstance)
                WorkerInstance->SelectDeviceAndStart(entry);

            // Counted against the device as it is after a possible switch to this entry.
            const DeviceAllInfo now = GetCurrentDevice();
            if (!now.devicePath.isEmpty() && entry.devicePath != now.devicePath)
                ++elsewhere;
            // elsewhere can reach the list's size only at the last entry, when no entry had the
            // path of the device in use; that device then counts as gone unless an upgrade runs.
            if (elsewhere == list.size() && !now.devicePath.isEmpty() && NoUpgradeRunning)
                hub->PostSigChangeMainDialog(0); // the device in use has gone
        }

        const DeviceAllInfo current = GetCurrentDevice();
        if (current.wired) {
            QString receiverVersion;
            int rateClass = 0;
            // The receiver is looked for only when exactly two entries are listed, taking the
            // first wireless one with a paired address; otherwise its version stays empty and its
            // class 0 for both checks.
            if (list.size() == 2) {
                for (const DeviceAllInfo& entry : list) {
                    if (!entry.pairedAddress.isEmpty() && !entry.wired) {
                        receiverVersion = entry.usbVersion;
                        rateClass = ReceiverClassOf(entry.receiverType);
                        break;
                    }
                }
            }
            // The flag stays empty, and availability is not recomputed, when the firmware folder
            // is missing.
            QString flag;
            if (QDir(FirmwareImageFolder()).exists()) {
                ReceiverUpdateAvailable = IsFirmwareUpdateAvailable(ReceiverImageKind, receiverVersion, rateClass);
                MouseUpdateAvailable = IsFirmwareUpdateAvailable(MouseImageKind, current.mouseVersion, rateClass);
                if (ReceiverUpdateAvailable || MouseUpdateAvailable)
                    flag = QStringLiteral("true");
            }
            hub->PostSigLabelTextB(receiverVersion, flag);
        }
    }

    // An open repair dialog is told to check for updates again unless an upgrade is busy.
    if (IsRepairDialogVisible() && !UpgradeBusy)
        hub->PostSigCheckUpdate();
}
