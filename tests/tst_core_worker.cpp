#include "app/state/ButtonPageState.h"
#include "app/state/FirmwareState.h"
#include "device/DeviceAllInfo.h"
#include "device/DeviceImage.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "platform/hidusb/SimControl.h"
#include "support/CoreSession.h"
#include "support/HubRecorder.h"

#include <QDir>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace sim = hidusb::sim;
namespace ids = hidusb::ids;
using coretest::bytesOf;
using hidusb::DeviceKind;
using hidusb::DeviceSpec;

Q_DECLARE_METATYPE(hidusb::DeviceKind)

namespace {
DeviceSpec specOf(DeviceKind kind, uint8_t mid = ids::MidModel1, bool online = true)
{
    DeviceSpec spec;
    spec.kind = kind;
    spec.mid = mid;
    spec.online = online;
    return spec;
}

// Whether names holds the given names one right after the other.
bool containsRun(const QStringList& names, const QStringList& run)
{
    for (int i = 0; i + run.size() <= names.size(); ++i) {
        if (names.mid(i, run.size()) == run)
            return true;
    }
    return false;
}
} // namespace

// Stands in for the top-level window's offline slot: marks the offline state and shows a modal loop that
// the online check's SigCloseOffOnline ends, as the real offline message does.
class OfflineWindowStandIn : public QObject
{
    Q_OBJECT

  public:
    OfflineWindowStandIn()
    {
        connect(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)), this, SLOT(SlotMouseOffLine(int)));
    }

    int opened = 0;
    int closed = 0;
    std::function<void()> onOpen;

  public slots:
    void SlotMouseOffLine(int reason)
    {
        Q_UNUSED(reason);
        OfflineDetected = true;
        RestartWhenOnline = true;
        ++opened;
        QEventLoop loop;
        connect(PostMsg::GetInstance(), SIGNAL(SigCloseOffOnline()), &loop, SLOT(quit()));
        if (onOpen)
            QTimer::singleShot(0, this, onOpen);
        QTimer::singleShot(20000, &loop, SLOT(quit())); // a test that fails must still end
        loop.exec();
        ++closed;
    }
};

class TestCoreWorker : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void chooseDeviceReadsWholeImage();
    void imageFlagFollowsTheDevice();
    void offlineWithoutCacheResetsPages();
    void offlineFromCacheThenWoken();
    void secondPassWithoutChangeAsksNothing();
    void asleepDeviceChosenAgainReconnects();
    void startWhilePassRunsIsServed();
    void startWhilePassRunsDroppedWhenImageArrived();
    void stopSkipsNextPass();
    void onlineCheckEndsOfflineAndReReads();
    void unplugDeviceInUse_data();
    void unplugDeviceInUse();
    void unplugDuringUpgradeStays();
    void cableSwitchFollowsTheMouse();
    void firmwareCheckOnCable_data();
    void firmwareCheckOnCable();

  private:
    void writeCache(const DeviceAllInfo& device, const FlashDataMap& image);
};

void TestCoreWorker::initTestCase()
{
    coretest::ensureWorker();
    QVERIFY(WorkerInstance->OnlineCheckTimer->isActive());
    QCOMPARE(WorkerInstance->OnlineCheckTimer->interval(), 1300);
    QVERIFY(!WorkerInstance->parent());
}

// Nothing of the library may still call back while the program ends.
void TestCoreWorker::cleanupTestCase()
{
    coretest::resetCore();
}

void TestCoreWorker::init()
{
    coretest::resetCore();
}

void TestCoreWorker::writeCache(const DeviceAllInfo& device, const FlashDataMap& image)
{
    QDir().mkpath(DeviceCachePath(QString()));
    WriteDeviceCache(DeviceCacheFileName(device.cid, device.mid), image);
    QVERIFY(QFile::exists(DeviceCachePath(DeviceCacheFileName(device.cid, device.mid))));
}

void TestCoreWorker::chooseDeviceReadsWholeImage()
{
    const QString id = sim::plug(specOf(DeviceKind::Receiver8K, ids::MidModel2));
    HubRecorder recorder;
    QVERIFY(coretest::connectDevice(id, &recorder));

    const QStringList calls = sim::callLog();
    const int start = calls.indexOf(QStringLiteral("UsbServerC_Start"));
    const int driver = calls.indexOf(QStringLiteral("UsbServer_SetPCDriverStatus"), start);
    const int readAll = calls.indexOf(QStringLiteral("UsbServer_ReadAllFlashData"), driver);
    QVERIFY(start >= 0 && driver > start && readAll > driver);
    QVERIFY(sim::pcDriverPresent(id));
    QCOMPARE(GetCurrentDevicePath(), sim::pathOf(id).toLocal8Bit());

    // The image equals the mouse's memory and went back to it once.
    const QByteArray memoryImage = bytesOf(coretest::parsedMemory(id));
    QCOMPARE(bytesOf(coretest::currentImage()), memoryImage);
    QCOMPARE(sim::sentImages().size(), 1);
    QCOMPARE(sim::sentImages().first(), memoryImage);

    const QStringList imageSignals{QStringLiteral("SigUpDataLightUIButton"), QStringLiteral("SigUpDataLightLight"),
                                   QStringLiteral("SigUpDataLightSensor"), QStringLiteral("SigForm")};
    QVERIFY(containsRun(recorder.names(), imageSignals));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(recorder.named(imageSignals.at(i)).size(), 1);
        QCOMPARE(recorder.named(imageSignals.at(i)).first().data, memoryImage);
    }
    QTRY_COMPARE(recorder.count(QStringLiteral("SigUpDataParam")), 1);
    QCOMPARE(recorder.named(QStringLiteral("SigUpDataParam")).first().args.first().toInt(), 0);
    QVERIFY(recorder.count(QStringLiteral("SigFormReset")) == 0);

    QCOMPARE(GetDeviceCacheSaveName(), DeviceCacheFileName(ids::Cid, ids::MidModel2));
    QCOMPARE(GetDeviceCacheName(), DeviceCacheFileName(ids::Cid, ids::MidModel2));
    QVERIFY(DeviceImageReady);
    QVERIFY(!WorkerRunRequested);
    QVERIFY(GetCurrentDevice().online);
}

// The image belongs to the device in use only from its whole-image parse until another device is chosen
// or the program goes back to the device list.
void TestCoreWorker::imageFlagFollowsTheDevice()
{
    const QString first = sim::plug(specOf(DeviceKind::Receiver8K, ids::MidModel1));
    DeviceSpec asleep = specOf(DeviceKind::Receiver4K, ids::MidModel2, false);
    asleep.address[0] = 0x02; // another mouse
    const QString second = sim::plug(asleep);
    HubRecorder recorder;
    QVERIFY(coretest::connectDevice(first, &recorder));
    QVERIFY(ImageHoldsCurrentDevice);

    // Back to the device list.
    PostMsg::GetInstance()->PostSigMainPageChange();
    QVERIFY(!ImageHoldsCurrentDevice);
    QVERIFY(!SetDebounceTime(9));

    // The first mouse again, then the sleeping one chosen: the first one's image must not reach it.
    ConnectionActive = 0;
    UsbServer_Exit();
    QVERIFY(coretest::connectDevice(first, &recorder));
    QVERIFY(ImageHoldsCurrentDevice);
    PostMsg::GetInstance()->PostSigSelectMouseInfo(coretest::tileRecord(second));
    QVERIFY(!ImageHoldsCurrentDevice);
    const int sent = sim::sentImages().size();
    QVERIFY(!SendCurrentImage());
    QCOMPARE(sim::sentImages().size(), sent);
    QVERIFY(coretest::waitForWorkerIdle());
}

void TestCoreWorker::offlineWithoutCacheResetsPages()
{
    const QString id = sim::plug(specOf(DeviceKind::Receiver4K, ids::MidModel1, false));
    HubRecorder recorder;
    coretest::chooseDevice(id);
    QTRY_COMPARE(recorder.count(QStringLiteral("SigFormReset")), 1);
    QVERIFY(coretest::waitForWorkerIdle());
    QCOMPARE(sim::callCount("UsbServerC_Start"), 1);
    QCOMPARE(sim::callCount("UsbServer_ReadAllFlashData"), 1);
    QVERIFY(OfflineDetected);
    QVERIFY(!GetCurrentDevice().online);
    QCOMPARE(recorder.count(QStringLiteral("SigUpDataLightUIButton")), 0);
    QCOMPARE(recorder.count(QStringLiteral("SigUpDataParam")), 0);
    QVERIFY(!ImageHoldsCurrentDevice);
    // Nothing of the mouse to show: the offline message asks for it.
    QCOMPARE(recorder.count(QStringLiteral("SigMouseOffLineo")), 1);
}

void TestCoreWorker::offlineFromCacheThenWoken()
{
    const QString id = sim::plug(specOf(DeviceKind::Receiver8K, ids::MidModel3, false));
    FlashDataMap cached{};
    cached.reportRateCode = 2;
    cached.debounceTime = 11;
    cached.buttons[3] = ButtonAssignment{4, 50, 2};
    writeCache(coretest::tileRecord(id), cached);

    HubRecorder recorder;
    coretest::chooseDevice(id);
    QTRY_COMPARE(recorder.count(QStringLiteral("SigForm")), 1);
    QVERIFY(
        containsRun(recorder.names(), {QStringLiteral("SigUpDataLightUIButton"), QStringLiteral("SigUpDataLightLight"),
                                       QStringLiteral("SigUpDataLightSensor"), QStringLiteral("SigForm")}));
    for (const char* name : {"SigUpDataLightUIButton", "SigUpDataLightLight", "SigUpDataLightSensor"})
        QCOMPARE(recorder.named(QLatin1String(name)).first().data, bytesOf(cached));
    QVERIFY(coretest::waitForWorkerIdle());
    QCOMPARE(sim::callCount("UsbServer_ReadAllFlashData"), 1);

    // Until the mouse's own configuration arrives nothing may be written to it.
    QVERIFY(!ImageHoldsCurrentDevice);
    QVERIFY(!SendCurrentImage());
    QCOMPARE(sim::sentImages().size(), 0);

    // Woken, the mouse answers the request it was sent while asleep.
    QVERIFY(sim::setOnline(id, true));
    QTRY_VERIFY(ImageHoldsCurrentDevice);
    QTRY_COMPARE(recorder.count(QStringLiteral("SigForm")), 2);
    QCOMPARE(bytesOf(coretest::currentImage()), bytesOf(coretest::parsedMemory(id)));
    QCOMPARE(sim::sentImages().size(), 1);
}

void TestCoreWorker::secondPassWithoutChangeAsksNothing()
{
    const QString id = sim::plug(specOf(DeviceKind::CabledMouse, ids::MidModel1));
    HubRecorder recorder;
    QVERIFY(coretest::connectDevice(id, &recorder));
    sim::resetStats();

    WorkerRunRequested = true;
    WorkerInstance->start();
    QVERIFY(coretest::waitForWorkerIdle());
    const QStringList calls = sim::callLog();
    QVERIFY2(calls.size() <= 1, qPrintable(calls.join(QLatin1Char(' '))));
    if (!calls.isEmpty())
        QCOMPARE(calls.first(), QStringLiteral("UsbFinderC_GetDeviceOnLine"));
    QVERIFY(!WorkerRunRequested);
}

// Back to the device list and the same sleeping mouse chosen again: the connection was closed, so the
// pass must open it again although path, type and online state all look the same.
void TestCoreWorker::asleepDeviceChosenAgainReconnects()
{
    const QString id = sim::plug(specOf(DeviceKind::Receiver2K, ids::MidModel2, false));
    HubRecorder recorder;
    coretest::chooseDevice(id);
    QTRY_COMPARE(recorder.count(QStringLiteral("SigFormReset")), 1);
    QVERIFY(coretest::waitForWorkerIdle());
    QCOMPARE(sim::callCount("UsbServerC_Start"), 1);

    // What the top-level window does on the way back.
    ConnectionActive = 0;
    PostMsg::GetInstance()->PostSigMainPageChange();
    UsbServer_Exit();

    coretest::chooseDevice(id);
    QTRY_COMPARE(recorder.count(QStringLiteral("SigFormReset")), 2);
    QVERIFY(coretest::waitForWorkerIdle());
    QCOMPARE(sim::callCount("UsbServerC_Start"), 2);
    QCOMPARE(sim::callCount("UsbServer_ReadAllFlashData"), 2);

    // And the mouse, once awake, fills the pages over that connection.
    QVERIFY(sim::setOnline(id, true));
    QTRY_VERIFY(ImageHoldsCurrentDevice);
    QTRY_COMPARE(recorder.count(QStringLiteral("SigForm")), 1);
}

// QThread ignores start() on a running thread; a request made while a pass runs must still be served.
void TestCoreWorker::startWhilePassRunsIsServed()
{
    const QString id = sim::plug(specOf(DeviceKind::Receiver8K, ids::MidModel1, false));
    writeCache(coretest::tileRecord(id), FlashDataMap{});
    HubRecorder recorder;
    // The pass waits inside this blocking-queued emit while the GUI thread asks for another pass.
    recorder.onEvent = [](const HubRecorder::Event& event) {
        static bool asked = false;
        if (event.name == QLatin1String("SigUpDataLightUIButton") && !asked) {
            asked = true;
            QVERIFY(WorkerInstance->isRunning());
            FullReadRequested = true;
            WorkerRunRequested = true;
            WorkerInstance->start();
        }
    };
    coretest::chooseDevice(id);
    QTRY_COMPARE(recorder.count(QStringLiteral("SigUpDataLightUIButton")), 2);
    QVERIFY(coretest::waitForWorkerIdle());
    QCOMPARE(sim::callCount("UsbServerC_Start"), 2);
    QCOMPARE(recorder.count(QStringLiteral("SigForm")), 2);
    QVERIFY(!WorkerRunRequested);
}

void TestCoreWorker::startWhilePassRunsDroppedWhenImageArrived()
{
    const QString id = sim::plug(specOf(DeviceKind::Receiver8K, ids::MidModel1, false));
    writeCache(coretest::tileRecord(id), FlashDataMap{});
    HubRecorder recorder;
    recorder.onEvent = [](const HubRecorder::Event& event) {
        if (event.name == QLatin1String("SigUpDataLightUIButton")) {
            FullReadRequested = true;
            WorkerRunRequested = true;
            WorkerInstance->start();
            // The whole image has arrived meanwhile: the report handler clears the request.
            WorkerRunRequested = false;
        }
    };
    coretest::chooseDevice(id);
    QTRY_COMPARE(recorder.count(QStringLiteral("SigForm")), 1);
    QVERIFY(coretest::waitForWorkerIdle());
    QCOMPARE(sim::callCount("UsbServerC_Start"), 1);
    QCOMPARE(recorder.count(QStringLiteral("SigUpDataLightUIButton")), 1);
    FullReadRequested = false;
}

void TestCoreWorker::stopSkipsNextPass()
{
    const QString id = sim::plug(specOf(DeviceKind::Receiver8K));
    PostMsg::GetInstance()->PostSigSelectMouseInfo(coretest::tileRecord(id));
    SetCurrentDevicePath(sim::pathOf(id).toLocal8Bit());
    ConnectionActive = 1;
    sim::resetStats();
    WorkerRunRequested = true;
    WorkerInstance->Stop();
    QVERIFY(!WorkerRunRequested);
    WorkerInstance->start();
    QVERIFY(coretest::waitForWorkerIdle());
    QCOMPARE(sim::callCount("UsbServerC_Start"), 0);
    QCOMPARE(sim::callCount("UsbFinderC_GetDeviceOnLine"), 0);
}

void TestCoreWorker::onlineCheckEndsOfflineAndReReads()
{
    const QString id = sim::plug(specOf(DeviceKind::Receiver8K, ids::MidModel2));
    HubRecorder recorder;
    QVERIFY(coretest::connectDevice(id, &recorder));
    const int readsBefore = sim::callCount("UsbServer_ReadAllFlashData");
    const int formsBefore = recorder.count(QStringLiteral("SigForm"));

    OfflineWindowStandIn window;
    // The mouse wakes up while the offline message is shown.
    window.onOpen = [&] { sim::setOnline(id, true); };
    QVERIFY(sim::setOnline(id, false));
    QVERIFY(!SetReportRate(4));
    // The setter returned only after the online check had closed the message.
    QCOMPARE(window.opened, 1);
    QCOMPARE(window.closed, 1);
    QCOMPARE(recorder.count(QStringLiteral("SigCloseOffOnline")), 1);
    QVERIFY(!OfflineDetected);

    // The connection pass runs again and re-reads the whole configuration.
    QTRY_COMPARE(recorder.count(QStringLiteral("SigForm")), formsBefore + 1);
    QVERIFY(sim::callCount("UsbServer_ReadAllFlashData") > readsBefore);
    QVERIFY(!RestartWhenOnline);
    QVERIFY(ImageHoldsCurrentDevice);
    QVERIFY(SetReportRate(4));
    QCOMPARE(int(coretest::parsedMemory(id).reportRateCode), 4);
}

void TestCoreWorker::unplugDeviceInUse_data()
{
    QTest::addColumn<bool>("otherDevice");
    QTest::newRow("the only device") << false;
    QTest::newRow("another mouse of the model stays") << true;
}

void TestCoreWorker::unplugDeviceInUse()
{
    QFETCH(bool, otherDevice);
    const QString id = sim::plug(specOf(DeviceKind::Receiver8K));
    if (otherDevice) {
        DeviceSpec other = specOf(DeviceKind::Receiver1K);
        other.address[0] = 0x01; // another mouse, not this one on another route
        sim::plug(other);
    }
    HubRecorder recorder;
    QVERIFY(coretest::connectDevice(id, &recorder));
    recorder.clear();

    QVERIFY(sim::unplug(id));
    QTRY_COMPARE(recorder.count(QStringLiteral("SigChangeMainDialog")), 1);
    QCOMPARE(recorder.named(QStringLiteral("SigChangeMainDialog")).first().args.first().toInt(), 0);
    QCOMPARE(recorder.named(QStringLiteral("SigSetver")).value(0).args.value(0).toInt(), 4);
    // With nothing found the device in use is forgotten.
    QCOMPARE(GetCurrentDevice().devicePath.isEmpty(), !otherDevice);
}

void TestCoreWorker::unplugDuringUpgradeStays()
{
    const QString id = sim::plug(specOf(DeviceKind::Receiver8K));
    HubRecorder recorder;
    QVERIFY(coretest::connectDevice(id, &recorder));
    recorder.clear();
    const QString path = GetCurrentDevice().devicePath;

    NoUpgradeRunning = false;
    QVERIFY(sim::unplug(id));
    QTRY_COMPARE(recorder.count(QStringLiteral("SigSetver")), 1);
    QCOMPARE(recorder.names(), QStringList{QStringLiteral("SigSetver")});
    QCOMPARE(GetCurrentDevice().devicePath, path);
    NoUpgradeRunning = true;
}

void TestCoreWorker::cableSwitchFollowsTheMouse()
{
    const QString receiverId = sim::plug(specOf(DeviceKind::Receiver8K, ids::MidModel1));
    HubRecorder recorder;
    QVERIFY(coretest::connectDevice(receiverId, &recorder));
    QVERIFY(!GetCurrentDevice().wired);
    const int startsBefore = sim::callCount("UsbServerC_Start");
    const int formsBefore = recorder.count(QStringLiteral("SigForm"));

    // The same mouse (same receiver address) plugged in by cable.
    const QString cabledId = sim::plug(specOf(DeviceKind::CabledMouse, ids::MidModel1));
    const QByteArray cabledPath = sim::pathOf(cabledId).toLocal8Bit();
    QTRY_COMPARE(GetCurrentDevicePath(), cabledPath);
    QVERIFY(GetCurrentDevice().wired);
    QCOMPARE(GetCurrentDevice().devicePath, QString::fromLocal8Bit(cabledPath));
    QTRY_COMPARE(recorder.count(QStringLiteral("SigForm")), formsBefore + 1);
    QCOMPARE(sim::callCount("UsbServerC_Start"), startsBefore + 1);
    QCOMPARE(recorder.count(QStringLiteral("SigChangeMainDialog")), 0);
    QVERIFY(ImageHoldsCurrentDevice);
}

void TestCoreWorker::firmwareCheckOnCable_data()
{
    QTest::addColumn<DeviceKind>("receiverKind");
    QTest::addColumn<bool>("olderReceiver");
    QTest::newRow("8K receiver, shipped version") << DeviceKind::Receiver8K << false;
    QTest::newRow("8K receiver, older version") << DeviceKind::Receiver8K << true;
    QTest::newRow("4K receiver, older version") << DeviceKind::Receiver4K << true;
    QTest::newRow("1K receiver, shipped version") << DeviceKind::Receiver1K << false;
}

// With the mouse on its cable and its receiver plugged in, the hot-plug pass compares the receiver's
// version with the image of the receiver's own class.
void TestCoreWorker::firmwareCheckOnCable()
{
    QFETCH(DeviceKind, receiverKind);
    QFETCH(bool, olderReceiver);
    const QString cabledId = sim::plug(specOf(DeviceKind::CabledMouse, ids::MidModel1));
    HubRecorder recorder;
    QVERIFY(coretest::connectDevice(cabledId, &recorder));
    QVERIFY(GetCurrentDevice().wired);

    // The sim gives a receiver the version of the shipped image of its class.
    const QString probe = sim::plug(specOf(receiverKind));
    const uint16_t shipped = sim::usbVersion(probe);
    QVERIFY(sim::unplug(probe));
    QTRY_VERIFY(recorder.count(QStringLiteral("SigLabelTextB")) >= 1);
    recorder.clear();

    DeviceSpec receiver = specOf(receiverKind);
    receiver.usbVersion = olderReceiver ? uint16_t(shipped - 1) : shipped;
    sim::plug(receiver);
    QTRY_COMPARE(recorder.count(QStringLiteral("SigLabelTextB")), 1);
    const QVariantList args = recorder.named(QStringLiteral("SigLabelTextB")).first().args;
    QCOMPARE(args.at(0).toString(), VersionText(receiver.usbVersion));
    QCOMPARE(args.at(1).toString(), olderReceiver ? QStringLiteral("true") : QString());
    QCOMPARE(bool(ReceiverUpdateAvailable), olderReceiver);
    // The mouse runs the shipped mouse image.
    QVERIFY(!MouseUpdateAvailable);
    // No repair dialog exists yet, so nobody is asked to check again.
    QCOMPARE(recorder.count(QStringLiteral("SigCheckUpdate")), 0);
}

QTEST_MAIN(TestCoreWorker)
#include "tst_core_worker.moc"
