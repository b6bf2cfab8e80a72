/*
 * Test helpers that drive the connection core through its global flags, the single WorkerInstance
 * and the hub's signals, much as the windows do. A connection starts with chooseDevice (or
 * connectDevice, which also waits for the image and its follow-up reports) and ends with
 * endConnection or resetCore. Reports come in on the library's thread, and the worker runs on its
 * own, so every wait goes through waitFor, which keeps the GUI thread's event loop turning.
 * resetCore must run before each test so that flags, records and simulator counters start from
 * known values.
 */
#include "CoreSession.h"

#include "HubRecorder.h"
#include "app/state/ButtonPageState.h"
#include "app/state/FirmwareState.h"
#include "app/state/MacroRecordingState.h"
#include "app/state/SensorPageState.h"
#include "device/DeviceImage.h"
#include "device/DeviceReport.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "platform/hidusb/HIDUsb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QScopedPointer>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cstring>

namespace coretest {

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    // Counts from the call, so the total wait is about timeoutMs however long each look at the
    // condition takes.
    const QDeadlineTimer deadline(timeoutMs);
    // Wakes for whatever the core's threads post, at once; the tick covers conditions that post nothing.
    QTimer tick;
    tick.start(5);
    while (!condition()) {
        // One last look, so a condition that turned true right at the deadline still counts as
        // met.
        if (deadline.hasExpired())
            return condition();
        // Blocks until some event arrives; the 5 ms tick guarantees one, so the deadline is
        // checked at least that often.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // processEvents alone leaves objects given to deleteLater in place; they are destroyed
        // here so that waits also see deletions through.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void ensureWorker()
{
    // Never replaced once made, so every helper and the program share the same worker.
    if (!WorkerInstance)
        WorkerInstance = new Worker(nullptr);
}

bool waitForWorkerIdle(int timeoutMs)
{
    // True at once when no worker exists; a worker whose thread never started also counts as idle.
    return !WorkerInstance ||
           waitFor([] { return WorkerInstance->isFinished() || !WorkerInstance->isRunning(); }, timeoutMs);
}

PeriodicCheckHeld::PeriodicCheckHeld()
{
    if (WorkerInstance)
        WorkerInstance->OnlineCheckTimer->stop();
}

PeriodicCheckHeld::~PeriodicCheckHeld()
{
    if (WorkerInstance)
        WorkerInstance->OnlineCheckTimer->start();
}

bool settleReports(int timeoutMs)
{
    // A worker pass still running could ask for more reports after the version request, so it must
    // end first.
    if (!waitForWorkerIdle(timeoutMs))
        return false;
    // Reports reach the program one at a time, in order, each handled before the next.
    std::atomic<bool> versionIn{false};
    // The connection lives only as long as observer, so the lambda, which holds a reference to a
    // local, cannot fire after this function returns.
    QObject observer;
    QObject::connect(
        PostMsg::GetInstance(), &PostMsg::SigSetver, &observer,
        [&versionIn](int code) {
            // DirectConnection runs this on the emitting thread, hence the atomic flag; only code
            // 0 ends the wait.
            if (code == 0)
                versionIn = true;
        },
        Qt::DirectConnection);
    // When the request cannot be sent, no wait is made and false comes back.
    return UsbServer_ReadVersion() && waitFor([&versionIn] { return versionIn.load(); }, timeoutMs);
}

void endConnection()
{
    // Hot-plug notification goes first, so no plug event can open a new connection after the
    // report connection is closed.
    StopUsbChanged();
    UsbServer_Exit();
    ConnectionActive = 0;
    WorkerRunRequested = false;
    // The result is ignored; a worker that is still running after the default timeout is left as
    // it is.
    waitForWorkerIdle();
}

namespace {
// Written on the library's report thread and read on the GUI thread.
std::atomic<bool> probeSeen{false};

void probeCallback(const uint8_t*, int, const uint8_t*, int)
{
    probeSeen = true;
}
} // namespace

bool drainReports()
{
    // Closes the test's own connection, so the probe's report is the only one still awaited.
    UsbServer_Exit();
    // Reports reach the program one at a time in order: once a report asked for now has arrived, the
    // callback that was running has returned.
    hidusb::DeviceSpec spec;
    spec.kind = hidusb::DeviceKind::CabledMouse;
    spec.address[0] = 0xD0; // a mouse of its own, sharing no memory with the test's devices
    const QString id = hidusb::sim::plug(spec);
    const QByteArray path = hidusb::sim::pathOf(id).toLocal8Bit();
    probeSeen = false;
    // The probe mouse's path is given for both path arguments, and its callback only notes that a
    // report came.
    UsbServerC_Start(path.constData(), path.constData(), probeCallback);
    UsbServer_ReadVersion();
    const bool drained = waitFor([] { return bool(probeSeen); }, 10000);
    // The probe connection is closed before the mouse leaves the bus, so no report refers to a
    // device that is gone.
    UsbServer_Exit();
    hidusb::sim::unplug(id);
    return drained;
}

void resetCore()
{
    // The worker is created if needed, so the flag and record resets below always have a worker to
    // act on.
    ensureWorker();
    StopUsbChanged();
    // Nothing may start another pass meanwhile (the online check runs while events are processed).
    WorkerRunRequested = false;
    ConnectionActive = 0;
    RestartWhenOnline = false;
    OfflineDetected = false;
    if (!waitForWorkerIdle() || !drainReports())
        qWarning("the connection core did not come to rest");
    // The bus is emptied only after the worker and the report thread are at rest, so neither
    // touches a simulated device while it is removed.
    hidusb::sim::reset();
    // Back to the device list, as the top-level window does.
    PostMsg::GetInstance()->PostSigMainPageChange();

    // Cleared a second time: a pass or report that ended during the waits above may have set these
    // again.
    ConnectionActive = 0;
    DeviceOnline = false;
    OnlineAtLastRun = false;
    OfflineDetected = false;
    RestartWhenOnline = false;
    FullReadRequested = false;
    DeviceImageReady = false;
    ImageHoldsCurrentDevice = false;
    ButtonPageRefreshing = false;
    ButtonPageUpdated = false;
    SensorPageRefreshing = false;
    SensorPageUpdated = false;
    ImportOrResetRunning = false;
    MacroRecording = false;
    // Unlike the other flags, this one starts out true.
    NoUpgradeRunning = true;
    UpgradeBusy = false;
    MouseUpdateAvailable = false;
    ReceiverUpdateAvailable = false;
    ClearKeyDataPending = false;
    ReceiverSettingsJustApplied = false;

    SetCurrentDevice(DeviceAllInfo());
    SetCurrentDevicePath(QByteArrayLiteral("a"));
    {
        // The image is shared with the worker and report threads, so it is replaced under their
        // mutex.
        QMutexLocker lock(&ImageMutex);
        CurrentFlashDataMap = FlashDataMap{};
    }
    *CurrentDongleRGB = DongleRGB{};
    SetDeviceCacheName(QString());
    SetDeviceCacheSaveName(QString());
    MainPageDeviceList.clear();
    // Counters are reset last, so what the reset itself caused is not counted.
    hidusb::sim::resetStats();
}

QString pidTextOf(hidusb::DeviceKind kind)
{
    using namespace hidusb;
    uint16_t pid = 0;
    // Any kind not listed leaves pid at 0, which gives "0000".
    switch (kind) {
    case DeviceKind::Receiver1K:
        pid = ids::Receiver1KPid;
        break;
    case DeviceKind::Receiver2K:
        pid = ids::Receiver2KPid;
        break;
    case DeviceKind::Receiver4K:
        pid = ids::Receiver4KPid;
        break;
    case DeviceKind::Receiver8K:
        pid = ids::Receiver8KPid;
        break;
    case DeviceKind::CabledMouse:
        pid = ids::CabledPid;
        break;
    case DeviceKind::Screen:
        pid = ids::ScreenPid;
        break;
    }
    // Four upper-case hex digits, zero-filled: a pid of 0x1a2b gives "1A2B".
    return QStringLiteral("%1").arg(pid, 4, 16, QLatin1Char('0')).toUpper();
}

DeviceAllInfo tileRecord(const QString& simId)
{
    const QByteArray path = hidusb::sim::pathOf(simId).toLocal8Bit();
    DeviceAllInfo info;
    info.devicePath = QString::fromLocal8Bit(path);
    info.vid = QStringLiteral("%1").arg(hidusb::ids::Vid, 4, 16, QLatin1Char('0')).toUpper();
    uint8_t attributes[12] = {};
    UsbFinderC_GetUsbDeviceAttribute(path.constData(), attributes);
    // Bytes 6 and 7 of the attributes form a little-endian value: 0x34 then 0x12 give "1234".
    info.pid =
        QStringLiteral("%1").arg(uint16_t(attributes[7] << 8 | attributes[6]), 4, 16, QLatin1Char('0')).toUpper();
    info.usbVersion = VersionText(uint32_t(attributes[9]) << 8 | attributes[8]);
    // The device-choice page identifies its tiles while no device is in use.
    const DeviceAllInfo saved = GetCurrentDevice();
    SetCurrentDevice(DeviceAllInfo());
    IdentifyDevice(&info, path.constData());
    // The device in use before the call is put back, so making a tile record leaves the connection
    // state unchanged.
    SetCurrentDevice(saved);
    return info;
}

void chooseDevice(const QString& simId)
{
    ensureWorker();
    const DeviceAllInfo info = tileRecord(simId);
    // The record is posted before the worker starts, so the pass finds the chosen device already
    // set.
    PostMsg::GetInstance()->PostSigSelectMouseInfo(info);
    StartUsbChanged(OnMainPageHotPlug, 600);
    ConnectionActive = 1;
    WorkerRunRequested = true;
    WorkerInstance->start(QThread::InheritPriority);
}

bool connectDevice(const QString& simId, HubRecorder* recorder, int timeoutMs)
{
    // A recorder made here is deleted when the function returns, and it is created before
    // chooseDevice so that it sees every signal.
    QScopedPointer<HubRecorder> own;
    if (!recorder) {
        own.reset(new HubRecorder());
        recorder = own.data();
    }
    // Counts taken before the click, so only signals from this connection satisfy the wait.
    const int forms = recorder->count(QStringLiteral("SigForm"));
    const int profiles = recorder->count(QStringLiteral("SigUpDataConfigUI"));
    chooseDevice(simId);
    return waitFor(
        [&] {
            return ImageHoldsCurrentDevice && recorder->count(QStringLiteral("SigForm")) > forms &&
                   recorder->count(QStringLiteral("SigUpDataConfigUI")) > profiles &&
                   !GetCurrentDevice().mouseVersion.isEmpty() && !WorkerInstance->isRunning();
        },
        timeoutMs);
}

FlashDataMap imageOf(const QByteArray& bytes)
{
    FlashDataMap image{};
    // Input shorter than the image leaves the rest zero, and longer input is cut to sizeof(image).
    std::memcpy(&image, bytes.constData(), qMin<size_t>(size_t(bytes.size()), sizeof(image)));
    return image;
}

QByteArray bytesOf(const FlashDataMap& image)
{
    // Raw bytes of the struct, padding included, so equal images compare equal only when the
    // struct was zeroed first, as imageOf and parsedMemory do.
    return QByteArray(reinterpret_cast<const char*>(&image), sizeof(image));
}

FlashDataMap parsedMemory(const QString& simId)
{
    const QByteArray memory = hidusb::sim::memory(simId);
    FlashDataMap image{};
    // Memory of any other size yields an all-zero image rather than a partial parse.
    if (memory.size() == DeviceMemorySize)
        ProtocolDataParser(reinterpret_cast<const uint8_t*>(memory.constData()), &image);
    return image;
}

FlashDataMap currentImage()
{
    // A copy, so a test may read it while the core's threads change the image.
    return CopyCurrentImage();
}

} // namespace coretest
