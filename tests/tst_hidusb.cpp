// The device library through its C functions, against the simulated bus.

#include "platform/hidusb/DeviceMemoryFormat.h"
#include "platform/hidusb/HIDUsb.h"
#include "platform/hidusb/TaskThread.h"
#include "support/SimBus.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <QVector>
#include <QtTest>
#include <atomic>
#include <cstring>
#include <unistd.h>

using hidusb::DeviceKind;
namespace sim = hidusb::sim;

namespace {

// One report callback call: copies of its header and payload, and the thread that made the call.
struct Report
{
    QByteArray header;
    QByteArray payload;
    QThread* thread = nullptr;
    // Kind is header byte 1, status byte 3 and sub-code byte 4; each reads as 0 when the header is
    // too short to hold it.
    int kind() const { return header.size() > 1 ? uint8_t(header[1]) : 0; }
    int status() const { return header.size() > 3 ? uint8_t(header[3]) : 0; }
    int sub() const { return header.size() > 4 ? uint8_t(header[4]) : 0; }
};

// What the report callbacks saw, in order; the callbacks run on a library thread.
QMutex reportsMutex;
QVector<Report> reports;
QStringList events;

// Copies the bytes and notes the calling thread before taking the lock, then appends under
// reportsMutex.
void recordReport(const uint8_t* header, int headerLength, const uint8_t* payload, int payloadLength)
{
    Report report;
    report.header = QByteArray(reinterpret_cast<const char*>(header), headerLength);
    report.payload = QByteArray(reinterpret_cast<const char*>(payload), payloadLength);
    report.thread = QThread::currentThread();
    QMutexLocker lock(&reportsMutex);
    reports.append(report);
}

void onReport(const uint8_t* header, int headerLength, const uint8_t* payload, int payloadLength)
{
    recordReport(header, headerLength, payload, payloadLength);
}

// Asks for the battery from inside the whole-image report and notes when it returns.
void onReportAskingInside(const uint8_t* header, int headerLength, const uint8_t* payload, int payloadLength)
{
    // events records entry, the nested request and exit, so the test can see that the nested
    // request is answered only after this callback returns.
    const int kind = headerLength > 1 ? header[1] : 0;
    {
        QMutexLocker lock(&reportsMutex);
        events << QStringLiteral("enter %1").arg(kind);
    }
    recordReport(header, headerLength, payload, payloadLength);
    // Only the whole-memory report (kind 8 with a full DeviceMemorySize payload) makes the nested
    // battery request.
    if (kind == 8 && payloadLength == DeviceMemorySize) {
        const bool asked = UsbServer_ReadBatteryLevel();
        QMutexLocker lock(&reportsMutex);
        events << (asked ? QStringLiteral("asked") : QStringLiteral("refused"));
    }
    QMutexLocker lock(&reportsMutex);
    events << QStringLiteral("leave %1").arg(kind);
}

// Written on the library's report thread, read by the test's waits: atomic.
std::atomic<int> secondCallbackReports{0};
void onReportSecond(const uint8_t*, int, const uint8_t*, int)
{
    secondCallbackReports++;
}

// A callback that waits on the GUI thread, as the program's blocking-queued emits do.
QObject* guiReceiver = nullptr;
std::atomic<int> blockingEntered{0};
std::atomic<int> blockingLeft{0};
// Blocks the library thread until the GUI thread runs an empty function, which it does only while
// it is processing events.
void onReportBlocking(const uint8_t*, int, const uint8_t*, int)
{
    blockingEntered++;
    QMetaObject::invokeMethod(
        guiReceiver, [] {}, Qt::BlockingQueuedConnection);
    blockingLeft++;
}

// Returns a copy taken under the lock, so callers can iterate while library threads keep
// appending.
QVector<Report> takeReports()
{
    QMutexLocker lock(&reportsMutex);
    QVector<Report> copy = reports;
    return copy;
}

int countReports(int kind)
{
    int n = 0;
    for (const Report& report : takeReports())
        n += report.kind() == kind ? 1 : 0;
    return n;
}

// Searches from the end for the newest report of that kind; with none, the empty Report returned
// has kind 0.
Report lastReport(int kind)
{
    const QVector<Report> all = takeReports();
    for (int i = all.size() - 1; i >= 0; --i) {
        if (all[i].kind() == kind)
            return all[i];
    }
    return Report();
}

// Hot-plug callbacks.
// Atomic: a callback run off the GUI thread (the fault checked for) must not also be a data race.
std::atomic<int> hotPlugCalls{0};
std::atomic<int> otherHotPlugCalls{0};
std::atomic<bool> hotPlugOffGuiThread{false};
// Counts every call and notes any call that does not come from the application's thread.
void onHotPlug()
{
    hotPlugCalls++;
    if (QThread::currentThread() != qApp->thread())
        hotPlugOffGuiThread = true;
}
void onOtherHotPlug()
{
    otherHotPlugCalls++;
}

// Upgrade callbacks.
QMutex upgradeMutex;
QVector<QByteArray> upgradeReports;
QVector<QThread*> upgradeThreads;
QByteArray chainedImage;
std::atomic<bool> chainedStarted{false};
// Each upgrade report is three bytes: 7, then 1 with a percentage for progress, or 2 with a result
// for the end.
void onUpgrade(const uint8_t* report)
{
    QMutexLocker lock(&upgradeMutex);
    upgradeReports.append(QByteArray(reinterpret_cast<const char*>(report), 3));
    upgradeThreads.append(QThread::currentThread());
}
// On the success end report (7, 2, 1) this starts the queued image from inside the callback.
// chainedImage is cleared first, so the second upgrade's end report starts nothing more.
void onUpgradeChaining(const uint8_t* report)
{
    onUpgrade(report);
    if (report[0] == 7 && report[1] == 2 && report[2] == 1 && !chainedImage.isEmpty()) {
        const QByteArray next = chainedImage;
        chainedImage.clear();
        const bool started =
            UsbUpgrade_Start(reinterpret_cast<const uint8_t*>(next.constData()), onUpgradeChaining, 10000);
        QMutexLocker lock(&upgradeMutex);
        chainedStarted = started;
    }
}
QVector<QByteArray> takeUpgradeReports()
{
    QMutexLocker lock(&upgradeMutex);
    return upgradeReports;
}
// The upgrade has ended once the newest report carries 2 in its second byte.
bool upgradeEnded()
{
    const QVector<QByteArray> all = takeUpgradeReports();
    return !all.isEmpty() && uint8_t(all.last()[1]) == 2;
}

// Header of 728 bytes plus a 512-byte body: a four-byte tag at 0, total length little-endian at
// 4..7 (1240 gives D8 04 00 00), target rate class at 8, 16-bit version at 16..17, kind, cid and
// mid at 20..22, and the name at 87.
QByteArray firmwareImage(uint8_t kind, uint8_t targetClass, uint8_t mid, uint16_t version)
{
    QByteArray image(728 + 512, '\0');
    std::memcpy(image.data(), "FWIM", 4);
    const uint32_t length = uint32_t(image.size());
    for (int i = 0; i < 4; ++i)
        image[4 + i] = char((length >> (8 * i)) & 0xFF);
    image[8] = char(targetClass);
    image[16] = char(version & 0xFF);
    image[17] = char(version >> 8);
    image[20] = char(kind);
    image[21] = char(hidusb::ids::Cid);
    image[22] = char(mid);
    const QByteArray name = QByteArrayLiteral("TEST-IMAGE");
    std::memcpy(image.data() + 87, name.constData(), size_t(name.size()));
    for (int i = 728; i < image.size(); ++i)
        image[i] = char(i * 7);
    return image;
}

const uint8_t* bytes(const QByteArray& data)
{
    return reinterpret_cast<const uint8_t*>(data.constData());
}

// Passes the same path for both path arguments; exitDoesNotWaitForABlockedCallback shows the
// second may also be null.
bool startConnection(const QByteArray& path, DeviceReportCallback callback = onReport)
{
    return UsbServerC_Start(path.constData(), path.constData(), callback);
}

} // namespace

class TestHidUsb : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void wholeImageArrivesOffTheGuiThread();
    void requestInsideCallbackIsAnsweredAfterItReturns();
    void exitTwiceIsHarmless();
    void exitDoesNotWaitForABlockedCallback();
    void startAgainReplacesTheCallback();
    void hotPlugOnRegistrationAndAfterChanges();
    void offlineMouse();
    void identityNotReady_data();
    void identityNotReady();
    void searches();
    void cabledWirelessModelReportsItsReceiverAddress();
    void pairing_data();
    void pairing();
    void unpluggedReceiverLeavesTheSearch();
    void upgradeSucceeds_data();
    void upgradeSucceeds();
    void upgradeFailsAtFortyPercent();
    void upgradeChainedFromTheCallback();
    void upgradeWithoutTarget();
    void imageRoundTrip();
    void clearSettingRestoresDefaults();
    void statusChangedByTheMouse_data();
    void statusChangedByTheMouse();
    void profileSwitch();
    void receiverLedAndLongRange();
    void screenTimePacket_data();
    void screenTimePacket();
    void wireAccounting();
    void muteSwallowsRequests();
    void taskThreadStartsWithItsFirstTask();
};

// Clears every shared record before each test, under both locks, so counts never carry over.
void TestHidUsb::init()
{
    QMutexLocker lock(&reportsMutex);
    reports.clear();
    events.clear();
    secondCallbackReports = 0;
    QMutexLocker upgradeLock(&upgradeMutex);
    upgradeReports.clear();
    upgradeThreads.clear();
    chainedImage.clear();
    chainedStarted = false;
    hotPlugCalls = 0;
    otherHotPlugCalls = 0;
    hotPlugOffGuiThread = false;
}

// Stops the connection and the hot-plug watch, so each test starts with neither running.
void TestHidUsb::cleanup()
{
    UsbServer_Exit();
    StopUsbChanged();
}

void TestHidUsb::wholeImageArrivesOffTheGuiThread()
{
    SimBus bus;
    const QString id = bus.plugReceiver(3);
    QVERIFY(startConnection(SimBus::path(id)));
    // Asks for the whole device memory; it arrives as one kind 8 report whose payload equals the
    // simulator's memory.
    QVERIFY(UsbServer_ReadAllFlashData());
    QTRY_COMPARE(countReports(8), 1);
    const Report report = lastReport(8);
    QVERIFY(report.header.size() >= 5);
    QCOMPARE(report.status(), 0);
    QCOMPARE(report.sub(), 0);
    QCOMPARE(report.payload.size(), DeviceMemorySize);
    QCOMPARE(report.payload, sim::memory(id));
    // The report reaches the callback on a library thread, not the application's thread.
    QVERIFY(report.thread != qApp->thread());

    FlashDataMap parsed;
    // The payload parses into the same structure as the default image of model 3, compared byte
    // for byte.
    QVERIFY(ProtocolDataParser(bytes(report.payload), &parsed));
    const FlashDataMap expected = hidusb::defaultImage(3);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&parsed), sizeof parsed),
             QByteArray(reinterpret_cast<const char*>(&expected), sizeof expected));
}

void TestHidUsb::requestInsideCallbackIsAnsweredAfterItReturns()
{
    SimBus bus;
    const QString id = bus.plugReceiver(3);
    // The battery is set to 55 so the nested request's answer can be checked afterwards.
    sim::setBattery(id, 55, true);
    QVERIFY(startConnection(SimBus::path(id), onReportAskingInside));
    QVERIFY(UsbServer_ReadAllFlashData());
    QTRY_COMPARE(countReports(4), 1);
    QMutexLocker lock(&reportsMutex);
    // The battery request made inside the kind 8 callback is delivered only after that callback
    // has left.
    QCOMPARE(events, QStringList({"enter 8", "asked", "leave 8", "enter 4", "leave 4"}));
    // Pre-filled with 9s so that fields GetDeviceBatteryStatus did not write would show.
    uint8_t status[4] = {9, 9, 9, 9};
    GetDeviceBatteryStatus(bytes(reports.last().payload), status);
    QCOMPARE(int(status[0]), 55);
    QCOMPARE(int(status[1]), 1);
}

void TestHidUsb::exitTwiceIsHarmless()
{
    SimBus bus;
    const QString id = bus.plugReceiver(3);
    QVERIFY(startConnection(SimBus::path(id)));
    UsbServer_Exit();
    // A second exit with no connection open must not fail, and requests after exit are refused.
    UsbServer_Exit();
    QVERIFY(!UsbServer_ReadAllFlashData());
    // Still usable afterwards.
    QVERIFY(startConnection(SimBus::path(id)));
    QVERIFY(UsbServer_ReadVersion());
    QTRY_COMPARE(countReports(18), 1);
    // The whole-memory request refused after exit is never answered later.
    QCOMPARE(countReports(8), 0);
}

void TestHidUsb::exitDoesNotWaitForABlockedCallback()
{
    SimBus bus;
    QObject receiver;
    guiReceiver = &receiver;
    // Reset by hand because init does not clear these two counters.
    blockingEntered = 0;
    blockingLeft = 0;
    const QString id = bus.plugReceiver(3);
    QVERIFY(startConnection(SimBus::path(id), onReportBlocking));
    QVERIFY(UsbServer_ReadVersion());
    // Two requests are queued; the first answer's callback blocks on this thread, and the second
    // must then be dropped by the exit.
    QVERIFY(UsbServer_ReadConfig());
    // Wait, without serving the GUI thread's events, until the callback blocks on it.
    QElapsedTimer clock;
    clock.start();
    // Only yields, without processing events, so the GUI thread never serves the blocked callback
    // during this wait.
    while (blockingEntered.load() == 0 && !clock.hasExpired(5000))
        QThread::yieldCurrentThread();
    QCOMPARE(blockingEntered.load(), 1);
    UsbServer_Exit(); // must return although the callback waits for this thread
    UsbServer_Exit();
    // The callback is still waiting because no events have been processed yet; QTRY_COMPARE
    // processes them and lets it return.
    QCOMPARE(blockingLeft.load(), 0);
    QTRY_COMPARE(blockingLeft.load(), 1);
    // The second report was queued before the exit and is not delivered after it.
    QVERIFY(UsbServerC_Start(SimBus::path(id).constData(), nullptr, onReport));
    QVERIFY(UsbServer_ReadVersion());
    QTRY_COMPARE(countReports(18), 1);
    // Still one entry, so the report queued before the exit never reached the blocking callback.
    QCOMPARE(blockingEntered.load(), 1);
    guiReceiver = nullptr;
}

void TestHidUsb::startAgainReplacesTheCallback()
{
    SimBus bus;
    const QString id = bus.plugReceiver(3);
    QVERIFY(startConnection(SimBus::path(id)));
    // The second start replaces onReport with onReportSecond, and the new callback gets the
    // version answer.
    QVERIFY(startConnection(SimBus::path(id), onReportSecond));
    QVERIFY(UsbServer_ReadVersion());
    QTRY_COMPARE(secondCallbackReports.load(), 1);
    // Nothing reached the first callback after it was replaced.
    QCOMPARE(takeReports().size(), 0);

    // A new path moves the connection to the other device.
    const QString cabled = bus.plugCabled(1);
    QVERIFY(startConnection(SimBus::path(cabled)));
    QVERIFY(UsbServer_ReadAllFlashData());
    QTRY_COMPARE(countReports(8), 1);
    QCOMPARE(lastReport(8).payload, sim::memory(cabled));
    // Once onReport took over again on the new path, the second callback received nothing more.
    QCOMPARE(secondCallbackReports.load(), 1);
}

void TestHidUsb::hotPlugOnRegistrationAndAfterChanges()
{
    SimBus bus;
    QVERIFY(StartUsbChanged(onHotPlug, 600));
    QCOMPARE(hotPlugCalls.load(), 1); // synchronously, on this (the GUI) thread
    const QString id = bus.plugReceiver(3);
    // Plugging a receiver brings one more call; unplugging it brings another.
    QTRY_COMPARE(hotPlugCalls.load(), 2);
    QVERIFY(sim::unplug(id));
    QTRY_COMPARE(hotPlugCalls.load(), 3);
    // None of the calls so far came from another thread.
    QVERIFY(!hotPlugOffGuiThread);

    // A new registration replaces the callback; the old one hears nothing more.
    QVERIFY(StartUsbChanged(onOtherHotPlug, 600));
    QCOMPARE(otherHotPlugCalls.load(), 1);
    bus.plugCabled(1);
    QTRY_COMPARE(otherHotPlugCalls.load(), 2);
    QCOMPARE(hotPlugCalls.load(), 3);

    // After StopUsbChanged a change calls nobody.
    StopUsbChanged();
    bus.plugCabled(2);
    // One pass of events gives any pending call a chance to run; with the watch stopped, both
    // counts stay the same.
    QCoreApplication::processEvents();
    QCOMPARE(otherHotPlugCalls.load(), 2);
    QCOMPARE(hotPlugCalls.load(), 3);
}

void TestHidUsb::offlineMouse()
{
    SimBus bus;
    const QString id = bus.plugReceiver(3);
    const QByteArray path = SimBus::path(id);
    // The receiver reports online only while its mouse is online.
    QVERIFY(UsbFinderC_GetDeviceOnLine(path.constData()));
    QVERIFY(sim::setOnline(id, false));
    QVERIFY(!UsbFinderC_GetDeviceOnLine(path.constData()));
    uint8_t buffer[10];
    // Pre-filled with 0xEE so it shows that byte 6 is written as 0 even when the call fails.
    std::memset(buffer, 0xEE, sizeof buffer);
    QVERIFY(!UsbFinderC_GetDeviceOnLineWithUsbAddress(path.constData(), buffer));
    QCOMPARE(int(buffer[6]), 0);
    QCOMPARE(UsbFinderC_GetVersion(path.constData()), 0);
    // The receiver still knows which mouse it is paired with.
    const UsbDeviceInfo info = UsbFinderC_GetDeviceInfo(path.constData());
    QCOMPARE(int(info.mid), 3);

    // Requests wait for the mouse; the same request twice is answered once.
    QVERIFY(startConnection(path));
    QVERIFY(UsbServer_ReadAllFlashData());
    // The same request twice, and the battery request, are held until the mouse comes online.
    QVERIFY(UsbServer_ReadAllFlashData());
    QVERIFY(UsbServer_ReadBatteryLevel());
    QVERIFY(UsbServer_ReadDonglePairStatus()); // answered by the receiver itself
    // The pair status is answered at once; the requests for the mouse are not.
    QTRY_COMPARE(countReports(6), 1);
    QCOMPARE(countReports(8), 0);
    QCOMPARE(countReports(4), 0);

    QVERIFY(sim::setOnline(id, true));
    // Once the mouse is online, the held battery request and a single whole-memory answer arrive.
    QTRY_COMPARE(countReports(4), 1);
    QCOMPARE(countReports(8), 1);
    // Index 0 is the pair status; the whole memory comes next, before the battery, in the order
    // asked.
    QCOMPARE(takeReports()[1].kind(), 8); // in the order asked
}

// For the first notReady calls, GetDeviceInfo reports cid and mid as 0; status gives the kind's
// type code from the first call on. These codes match the types ReceiverClassOf maps (2K is 4, 8K
// is 5, cabled is 2).
void TestHidUsb::identityNotReady_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("notReady");
    QTest::addColumn<int>("status");
    QTest::newRow("1K receiver, ready") << int(DeviceKind::Receiver1K) << 0 << 0;
    QTest::newRow("2K receiver, 1 call") << int(DeviceKind::Receiver2K) << 1 << 4;
    QTest::newRow("4K receiver, 3 calls") << int(DeviceKind::Receiver4K) << 3 << 1;
    QTest::newRow("8K receiver, 9 calls") << int(DeviceKind::Receiver8K) << 9 << 5;
    QTest::newRow("cabled, 2 calls") << int(DeviceKind::CabledMouse) << 2 << 2;
}

void TestHidUsb::identityNotReady()
{
    QFETCH(int, kind);
    QFETCH(int, notReady);
    QFETCH(int, status);
    SimBus bus;
    // Receiver of model 2 of the given kind, which stays not ready for the set number of calls.
    hidusb::DeviceSpec spec = SimBus::receiverSpec(2, DeviceKind(kind));
    spec.notReadyCalls = notReady;
    const QByteArray path = SimBus::path(bus.plug(spec));
    for (int i = 0; i < notReady; ++i) {
        const UsbDeviceInfo info = UsbFinderC_GetDeviceInfo(path.constData());
        QCOMPARE(int(info.cid), 0);
        QCOMPARE(int(info.mid), 0);
        QCOMPARE(int(info.status), status);
    }
    // After the not-ready calls, the real cid and mid are reported and the status is unchanged.
    for (int i = 0; i < 2; ++i) {
        const UsbDeviceInfo info = UsbFinderC_GetDeviceInfo(path.constData());
        QCOMPARE(int(info.cid), int(hidusb::ids::Cid));
        QCOMPARE(int(info.mid), 2);
        QCOMPARE(int(info.status), status);
    }
}

void TestHidUsb::searches()
{
    SimBus bus;
    hidusb::DeviceSpec receiver = SimBus::receiverSpec(3);
    // A distinct USB version, so the attribute bytes and GetSlaveVersion can be checked against
    // it.
    receiver.usbVersion = 0x0103;
    const QString receiverId = bus.plug(receiver);
    const QString cabledId = bus.plugCabled(1);
    hidusb::DeviceSpec screen;
    screen.kind = DeviceKind::Screen;
    const QString screenId = bus.plug(screen);

    // count is set to 5 before each search to show that the search overwrites it.
    int count = 5;
    char** paths = UsbFinderC_FindHidDevicesByDefaultDeviceId("3A1C", "7108", &count);
    QCOMPARE(count, 1);
    QCOMPARE(QByteArray(paths[0]), SimBus::path(receiverId));
    count = 5;
    // The ids are also accepted in lower case with a 0x prefix; selectors (1, 5) find the receiver
    // and (1, 8) do not.
    paths = UsbFinderC_FindHidDevicesByDeviceId("0x3a1c", "0x7108", 1, 5, &count);
    QCOMPARE(count, 1);
    QCOMPARE(QByteArray(paths[0]), SimBus::path(receiverId));
    count = 5;
    UsbFinderC_FindHidDevicesByDeviceId("3A1C", "7108", 1, 8, &count);
    QCOMPARE(count, 0);

    // The screen shares the cabled mouse's ids and appears only for the selectors (1, 8).
    count = 5;
    paths = UsbFinderC_FindHidDevicesByDefaultDeviceId("3A1C", "7001", &count);
    QCOMPARE(count, 1);
    QCOMPARE(QByteArray(paths[0]), SimBus::path(cabledId));
    count = 5;
    paths = UsbFinderC_FindHidDevicesByDeviceId("3A1C", "7001", 1, 5, &count);
    QCOMPARE(count, 1);
    QCOMPARE(QByteArray(paths[0]), SimBus::path(cabledId));
    count = 5;
    paths = UsbFinderC_FindHidDevicesByDeviceId("3A1C", "7001", 1, 8, &count);
    QCOMPARE(count, 1);
    QCOMPARE(QByteArray(paths[0]), SimBus::path(screenId));

    count = 5;
    // An unknown vendor id finds nothing and sets count to 0.
    UsbFinderC_FindHidDevicesByDefaultDeviceId("1234", "7108", &count);
    QCOMPARE(count, 0);

    // The strings of one search stay valid while a search of another kind runs.
    count = 5;
    char** receivers = UsbFinderC_FindHidDevicesByDefaultDeviceId("3A1C", "7108", &count);
    QCOMPARE(count, 1);
    count = 5;
    char** screens = UsbFinderC_FindHidDevicesByDeviceId("3A1C", "7001", 1, 8, &count);
    QCOMPARE(count, 1);
    QCOMPARE(QByteArray(receivers[0]), SimBus::path(receiverId));
    QCOMPARE(QByteArray(screens[0]), SimBus::path(screenId));

    uint8_t attributes[12];
    // Pre-filled with 0xEE so every one of the 12 bytes is shown to be written.
    std::memset(attributes, 0xEE, sizeof attributes);
    QVERIFY(UsbFinderC_GetUsbDeviceAttribute(SimBus::path(receiverId).constData(), attributes));
    const uint8_t expected[12] = {12, 0, 0, 0, 0x1C, 0x3A, 0x08, 0x71, 0x03, 0x01, 0, 0};
    QCOMPARE(QByteArray(reinterpret_cast<char*>(attributes), 12),
             QByteArray(reinterpret_cast<const char*>(expected), 12));
    // An unknown path is refused.
    QVERIFY(!UsbFinderC_GetUsbDeviceAttribute("no such path", attributes));

    int version = 0;
    // The receiver's version is the usbVersion given to its spec.
    QVERIFY(UsbFinderC_GetSlaveVersion(SimBus::path(receiverId).constData(), &version));
    QCOMPARE(version, 0x0103);
}

void TestHidUsb::cabledWirelessModelReportsItsReceiverAddress()
{
    SimBus bus;
    hidusb::DeviceSpec receiver = SimBus::receiverSpec(3);
    const QString receiverId = bus.plug(receiver);
    hidusb::DeviceSpec cabled = SimBus::cabledSpec(3);
    const QString cabledId = bus.plug(cabled);
    uint8_t viaReceiver[10], viaCable[10];
    // The same model reached through its receiver and by cable.
    QVERIFY(UsbFinderC_GetDeviceOnLineWithUsbAddress(SimBus::path(receiverId).constData(), viaReceiver));
    QVERIFY(UsbFinderC_GetDeviceOnLineWithUsbAddress(SimBus::path(cabledId).constData(), viaCable));
    // Byte 6 is 1 while the mouse is online; bytes 7..9 carry the receiver address, which is the
    // same over both routes.
    QCOMPARE(int(viaCable[6]), 1);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(viaCable + 7), 3), QByteArray("\x5A\x31\x07", 3));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(viaCable + 7), 3),
             QByteArray(reinterpret_cast<char*>(viaReceiver + 7), 3));
    QCOMPARE(int(UsbFinderC_GetDeviceInfo(SimBus::path(cabledId).constData()).status), int(hidusb::ids::TypeCabled));
    // The same mouse over both routes keeps one memory.
    QCOMPARE(sim::memory(receiverId), sim::memory(cabledId));

    // A receiver id given to the cabled mouse arrives most significant byte first.
    const uint8_t record[5] = {0x11, 0x22, 0x33, 0, 4};
    // A five-byte record whose first three bytes come back in reverse order at bytes 7..9.
    QVERIFY(UsbFinderC_SetDongleIDToMouse(SimBus::path(cabledId).constData(), record));
    QVERIFY(UsbFinderC_GetDeviceOnLineWithUsbAddress(SimBus::path(cabledId).constData(), viaCable));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(viaCable + 7), 3), QByteArray("\x33\x22\x11", 3));
    // Only the cabled mouse takes a receiver id; the receiver refuses it.
    QVERIFY(!UsbFinderC_SetDongleIDToMouse(SimBus::path(receiverId).constData(), record));
}

// Result 3 means paired and 2 means no pairing, whether no mouse was ready or the ready mouse had
// another CID.
void TestHidUsb::pairing_data()
{
    QTest::addColumn<bool>("pairable");
    QTest::addColumn<int>("cid");
    QTest::addColumn<int>("result");
    QTest::newRow("pairable mouse of the CID") << true << int(hidusb::ids::Cid) << 3;
    QTest::newRow("no mouse ready") << false << int(hidusb::ids::Cid) << 2;
    QTest::newRow("ready mouse of another CID") << true << 0x0B << 2;
}

void TestHidUsb::pairing()
{
    QFETCH(bool, pairable);
    QFETCH(int, cid);
    QFETCH(int, result);
    SimBus bus;
    hidusb::DeviceSpec spec = SimBus::receiverSpec(3);
    // The receiver starts with no mouse online, so pairing is the only way one can come online.
    spec.online = false;
    const QString id = bus.plug(spec);
    QVERIFY(sim::setPairable(id, pairable));
    const QByteArray path = SimBus::path(id);
    QVERIFY(startConnection(path));
    QVERIFY(UsbServer_ReadAllFlashData()); // waits for the mouse
    // Pairing accepts only mice of the given CID.
    QVERIFY(UsbServer_EnterDonglePairOnlyCid(uint8_t(cid)));
    QVERIFY(UsbServer_ReadDonglePairStatus());
    // Waits for the library's status reports until at least two arrive and the newest carries the
    // result.
    QTRY_VERIFY(countReports(6) >= 2);
    QTRY_COMPARE(lastReport(6).payload, QByteArray(1, char(result)));
    // "In progress" (1) until the result; on a loaded machine the status may be read after the end already.
    bool ended = false;
    for (const Report& report : takeReports()) {
        if (report.kind() != 6)
            continue;
        QCOMPARE(report.payload.size(), 1);
        const int status = uint8_t(report.payload[0]);
        // Before the result only 1 may appear, and after it only the result itself.
        QVERIFY2(status == result || (status == 1 && !ended), qPrintable(QString::number(status)));
        ended = ended || status == result;
    }
    // The receiver is online only if pairing succeeded, and the whole-memory request held before
    // pairing is then answered.
    QCOMPARE(UsbFinderC_GetDeviceOnLine(path.constData()), result == 3);
    if (result == 3)
        QTRY_COMPARE(countReports(8), 1); // the paired mouse answers what was asked before
}

void TestHidUsb::unpluggedReceiverLeavesTheSearch()
{
    SimBus bus;
    const QString id = bus.plugReceiver(3);
    const QByteArray path = SimBus::path(id);
    QVERIFY(startConnection(path));
    QVERIFY(UsbServer_EnterDonglePairOnlyCid(hidusb::ids::Cid));
    // Unplugging during pairing removes the receiver from searches, makes it offline and refuses
    // further requests.
    QVERIFY(sim::unplug(id));
    int count = 5;
    UsbFinderC_FindHidDevicesByDefaultDeviceId("3A1C", "7108", &count);
    QCOMPARE(count, 0);
    QVERIFY(!UsbFinderC_GetDeviceOnLine(path.constData()));
    QVERIFY(!UsbServer_ReadDonglePairStatus());
}

void TestHidUsb::upgradeSucceeds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("imageKind");
    QTest::addColumn<int>("imageClass");
    QTest::newRow("mouse on a cable") << int(DeviceKind::CabledMouse) << 210 << 0;
    QTest::newRow("1K receiver") << int(DeviceKind::Receiver1K) << 211 << 1;
    QTest::newRow("4K receiver") << int(DeviceKind::Receiver4K) << 211 << 4;
    QTest::newRow("8K receiver") << int(DeviceKind::Receiver8K) << 211 << 8;
}

void TestHidUsb::upgradeSucceeds()
{
    QFETCH(int, kind);
    QFETCH(int, imageKind);
    QFETCH(int, imageClass);
    SimBus bus;
    hidusb::DeviceSpec spec = SimBus::receiverSpec(2, DeviceKind(kind));
    // Both versions start at 0x0101, so the check can tell which of them the upgrade changed.
    spec.mouseVersion = 0x0101;
    spec.usbVersion = 0x0101;
    const QString id = bus.plug(spec);
    // Image for model 2 with version 0x0207; kind 210 goes to the cabled mouse and 211 to a
    // receiver of a matching class.
    const QByteArray image = firmwareImage(uint8_t(imageKind), uint8_t(imageClass), 2, 0x0207);
    int count = 5;
    // The device is still running its firmware, so it is not a boot device.
    UsbUpgradeC_FindBootDevices(bytes(image), &count);
    QCOMPARE(count, 0); // running devices are not boot devices

    QVERIFY(UsbUpgrade_Start(bytes(image), onUpgrade, 10000));
    QTRY_VERIFY(upgradeEnded());
    const QVector<QByteArray> all = takeUpgradeReports();
    // The upgrade ends with 7, 2, 1; the reports before it are progress reports whose percentage
    // rises strictly and reaches 100.
    QCOMPARE(all.last(), QByteArray("\x07\x02\x01", 3));
    int previous = -1;
    for (int i = 0; i + 1 < all.size(); ++i) {
        QCOMPARE(int(all[i][0]), 7);
        QCOMPARE(int(all[i][1]), 1);
        QVERIFY(int(uint8_t(all[i][2])) > previous);
        previous = uint8_t(all[i][2]);
    }
    QCOMPARE(previous, 100);
    {
        QMutexLocker lock(&upgradeMutex);
        // Every upgrade report reached the callback on a library thread.
        for (QThread* thread : upgradeThreads)
            QVERIFY(thread != qApp->thread());
    }
    QVERIFY(!sim::inBootMode(id));
    const QByteArray path = SimBus::path(id);
    // A mouse image changes the mouse version; a receiver image changes only the receiver's USB
    // version.
    if (imageKind == 210) {
        QCOMPARE(int(sim::mouseVersion(id)), 0x0207);
        QCOMPARE(UsbFinderC_GetVersion(path.constData()), 0x0207);
    } else {
        QCOMPARE(int(sim::usbVersion(id)), 0x0207);
        QCOMPARE(int(sim::mouseVersion(id)), 0x0101);
        int version = 0;
        QVERIFY(UsbFinderC_GetSlaveVersion(path.constData(), &version));
        QCOMPARE(version, 0x0207);
    }
    const char* const* logs = UsbUpgradeC_GetLogs();
    // All eight log strings are filled, and the seventh names the success.
    for (int i = 0; i < 8; ++i)
        QVERIFY2(std::strlen(logs[i]) > 0, logs[i]);
    QVERIFY(QByteArray(logs[6]).contains("success"));
}

void TestHidUsb::upgradeFailsAtFortyPercent()
{
    SimBus bus;
    const QString id = bus.plugCabled(1);
    // This running receiver has the same model as the cabled mouse, so it is there to check that
    // it is not taken for the failed mouse.
    bus.plugReceiver(1); // a running receiver of the same model
    // The simulator makes the mouse's upgrade fail once progress reaches 40 percent.
    QVERIFY(sim::failUpgradeAt(id, 40));
    const QByteArray image = firmwareImage(210, 0, 1, 0x0207);
    // The hot-plug watch shows the mouse leaving the bus when it drops into boot mode.
    QVERIFY(StartUsbChanged(onHotPlug, 600));
    QVERIFY(UsbUpgrade_Start(bytes(image), onUpgrade, 10000));
    QTRY_VERIFY(upgradeEnded());
    QVector<QByteArray> all = takeUpgradeReports();
    QCOMPARE(int(all.last()[1]), 2);
    // The end report's result is not 1, so the upgrade is reported as failed.
    QVERIFY(int(all.last()[2]) != 1);
    QCOMPARE(all[all.size() - 2], QByteArray("\x07\x01\x28", 3)); // 40 %
    // The device stays in boot mode with its old version.
    QVERIFY(sim::inBootMode(id));
    QVERIFY(int(sim::mouseVersion(id)) != 0x0207);
    QTRY_VERIFY(hotPlugCalls >= 2); // it left the bus as a mouse

    int count = 5;
    // The mouse image finds the one boot device; a receiver image finds none, and a null image
    // leaves count at 5.
    UsbUpgradeC_FindBootDevices(bytes(image), &count);
    QCOMPARE(count, 1);
    count = 5;
    UsbUpgradeC_FindBootDevices(bytes(firmwareImage(211, 8, 1, 0x0105)), &count);
    QCOMPARE(count, 0); // a running receiver is no boot device
    count = 5;
    UsbUpgradeC_FindBootDevices(nullptr, &count);
    QCOMPARE(count, 5);

    int found = 5;
    // The mouse in boot mode does not appear in the normal search under its running ids.
    UsbFinderC_FindHidDevicesByDefaultDeviceId("3A1C", "7001", &found);
    QCOMPARE(found, 0);
    const char* const* logs = UsbUpgradeC_GetLogs();
    // The seventh log line names the percentage at which the upgrade failed.
    QVERIFY(QByteArray(logs[6]).contains("40%"));

    // Repair: the boot device takes the image again.
    QVERIFY(sim::failUpgradeAt(id, -1));
    {
        // Clears the old reports so that upgradeEnded waits for the new run's end report.
        QMutexLocker lock(&upgradeMutex);
        upgradeReports.clear();
    }
    QVERIFY(UsbUpgrade_Start(bytes(image), onUpgrade, 10000));
    QTRY_VERIFY(upgradeEnded());
    QCOMPARE(takeUpgradeReports().last(), QByteArray("\x07\x02\x01", 3));
    QVERIFY(!sim::inBootMode(id));
    QCOMPARE(int(sim::mouseVersion(id)), 0x0207);
    found = 5;
    UsbFinderC_FindHidDevicesByDefaultDeviceId("3A1C", "7001", &found);
    // After the repair the mouse runs the new version and is found by the normal search again.
    QCOMPARE(found, 1);
}

void TestHidUsb::upgradeChainedFromTheCallback()
{
    SimBus bus;
    const QString receiver = bus.plugReceiver(3, DeviceKind::Receiver4K);
    const QString mouse = bus.plugCabled(3);
    const QByteArray receiverImage = firmwareImage(211, 4, 3, 0x0109);
    // The mouse image is started from inside the callback once the receiver's upgrade has
    // succeeded.
    chainedImage = firmwareImage(210, 0, 3, 0x0110);
    QVERIFY(UsbUpgrade_Start(bytes(receiverImage), onUpgradeChaining, 10000));
    // Both versions change, and there is one end report for each upgrade.
    QTRY_COMPARE(int(sim::mouseVersion(mouse)), 0x0110);
    QTRY_VERIFY(upgradeEnded());
    {
        QMutexLocker lock(&upgradeMutex);
        QVERIFY(chainedStarted);
        int ends = 0;
        for (const QByteArray& report : upgradeReports)
            ends += report[1] == 2 ? 1 : 0;
        QCOMPARE(ends, 2);
    }
    QCOMPARE(int(sim::usbVersion(receiver)), 0x0109);
}

void TestHidUsb::upgradeWithoutTarget()
{
    SimBus bus;
    bus.plugReceiver(3, DeviceKind::Receiver2K);
    QVERIFY(!UsbUpgrade_Start(bytes(firmwareImage(211, 8, 3, 0x0105)), onUpgrade, 10000)); // wrong class
    QVERIFY(!UsbUpgrade_Start(bytes(firmwareImage(210, 0, 3, 0x0105)), onUpgrade, 10000)); // no cabled mouse
    QVERIFY(!UsbUpgrade_Start(nullptr, onUpgrade, 10000));
    // 728 bytes without a valid header are refused, like the other starts here, and none of them
    // calls the callback.
    QByteArray garbage(728, '\x33');
    QVERIFY(!UsbUpgrade_Start(bytes(garbage), onUpgrade, 10000));
    QCOMPARE(takeUpgradeReports().size(), 0);
}

void TestHidUsb::imageRoundTrip()
{
    SimBus bus;
    const QString id = bus.plugReceiver(1);
    FlashDataMap image = hidusb::defaultImage(1);
    // Sets many fields to non-default values, including the last DPI level, button, key record and
    // macro block with its 70 events, so the round trip covers much of the structure.
    image.reportRateCode = 0x40;
    image.dpiLevelCount = 8;
    image.currentDpiLevel = 7;
    image.dpiLevels[7] = {0xFF, 0xFF, 0xF3, 1, 2, 3};
    image.ledBar = {5, 250, 128, 1, 9, 9, 1};
    image.buttons[15] = {6, 15, 253};
    image.keyRecords[11].eventCount = 6;
    for (int i = 0; i < 6; ++i)
        image.keyRecords[11].events[i] = {uint8_t(i & 1), 1, uint16_t(0x04 + i), 10};
    MacroBlock& macro = image.macroBlocks[15];
    macro.nameLength = 30;
    std::memset(macro.name, 'm', sizeof macro.name);
    macro.eventCount = 70;
    for (int i = 0; i < 70; ++i)
        macro.events[i] = {uint8_t(i & 1), uint8_t(i % 3), uint16_t(0xE0 + i), uint32_t(i * 937)};
    macro.events[69].delayMs = 65535;

    QVERIFY(startConnection(SimBus::path(id)));
    // Writes the image, then reads it back through the whole-memory report; the parsed result must
    // equal what was written, byte for byte.
    QVERIFY(ProtocolDataUpdate(&image));
    QVERIFY(UsbServer_ReadAllFlashData());
    QTRY_COMPARE(countReports(8), 1);
    FlashDataMap back;
    QVERIFY(ProtocolDataParser(bytes(lastReport(8).payload), &back));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&back), sizeof back),
             QByteArray(reinterpret_cast<const char*>(&image), sizeof image));
    // The simulator received exactly one image, and it is the one written.
    QCOMPARE(SimBus::sentImageCount(), 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&image), sizeof image), sim::sentImages().first());
}

void TestHidUsb::clearSettingRestoresDefaults()
{
    SimBus bus;
    const QString id = bus.plugReceiver(2);
    FlashDataMap image = hidusb::defaultImage(2);
    image.debounceTime = 20;
    image.buttons[0] = {5, 0, 0};
    // Stores a non-default image so the clear command has something to undo.
    QVERIFY(SimBus::setImage(id, image));
    QVERIFY(startConnection(SimBus::path(id)));
    QVERIFY(UsbServer_SetClearSetting());
    // The clear is answered with a kind 9 report; the memory then equals the defaults for model 2.
    QTRY_COMPARE(countReports(9), 1);
    QByteArray defaults(DeviceMemorySize, '\0');
    hidusb::defaultMemory(reinterpret_cast<uint8_t*>(defaults.data()), 2);
    QCOMPARE(sim::memory(id), defaults);
}

// Each row gives the mouse-side action, which of the seven changed flags it must set, and the kind
// and sub-code of the answer to the follow-up read.
void TestHidUsb::statusChangedByTheMouse_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("sub");
    QTest::newRow("DPI button") << "dpi" << 0 << 8 << 4;
    QTest::newRow("report-rate button") << "rate" << 1 << 8 << 0;
    QTest::newRow("battery") << "battery" << 6 << 4 << 0;
    QTest::newRow("DPI light button") << "dpi-light" << 3 << 8 << 0x4C;
    QTest::newRow("light-strip button") << "strip" << 5 << 8 << 0xA0;
}

void TestHidUsb::statusChangedByTheMouse()
{
    QFETCH(QString, action);
    QFETCH(int, flag);
    QFETCH(int, kind);
    QFETCH(int, sub);
    SimBus bus;
    const QString id = bus.plugReceiver(3);
    // Snapshot taken before the action, so the expected new values can be derived from it.
    const FlashDataMap before = SimBus::image(id);
    QVERIFY(startConnection(SimBus::path(id)));
    if (action == QLatin1String("dpi"))
        QVERIFY(sim::pressDpiButton(id));
    else if (action == QLatin1String("rate"))
        QVERIFY(sim::setReportRateByButton(id, 0x10));
    else if (action == QLatin1String("battery"))
        QVERIFY(sim::setBattery(id, 15, true));
    else if (action == QLatin1String("dpi-light"))
        QVERIFY(sim::pressLightButton(id, 1));
    else
        QVERIFY(sim::pressLightButton(id, 3));
    QTRY_COMPARE(countReports(10), 1);
    uint8_t flags[7];
    // Pre-filled with 0xEE so each of the seven flags is checked to be written, exactly one of
    // them as 1.
    std::memset(flags, 0xEE, sizeof flags);
    GetDeviceStatusChanged(bytes(lastReport(10).payload), flags);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(int(flags[i]), i == flag ? 1 : 0);

    // What the program asks next answers the new value.
    const FlashDataMap after = SimBus::image(id);
    // The read that matches the flag; its answer must carry the value the mouse now has.
    if (flag == 0)
        QVERIFY(UsbServer_ReadCurrentDPI());
    else if (flag == 1)
        QVERIFY(UsbServer_ReadReportRate());
    else if (flag == 6)
        QVERIFY(UsbServer_ReadBatteryLevel());
    else if (flag == 3)
        QVERIFY(UsbServer_ReadDPILed());
    else
        QVERIFY(UsbServer_ReadLedBar());
    QTRY_COMPARE(countReports(kind), 1);
    const Report report = lastReport(kind);
    QCOMPARE(report.sub(), sub);
    if (flag == 0) {
        QCOMPARE(report.payload, QByteArray(1, char(after.currentDpiLevel)));
        // The DPI button moves to the next level, wrapping around: level 3 of 4 levels becomes 0.
        QCOMPARE(int(after.currentDpiLevel), (before.currentDpiLevel + 1) % before.dpiLevelCount);
    } else if (flag == 1) {
        QCOMPARE(report.payload, QByteArray(1, '\x10'));
    } else if (flag == 6) {
        uint8_t status[4] = {};
        GetDeviceBatteryStatus(bytes(report.payload), status);
        QCOMPARE(int(status[0]), 15);
        QCOMPARE(int(status[1]), 1);
    } else if (flag == 3) {
        QCOMPARE(report.payload.size(), 8);
        DpiLedBlock block;
        BufferToDPILed(bytes(report.payload), &block);
        // A light button toggles enabled and keeps the mode.
        QCOMPARE(int(block.dpiLightEnabled), before.dpiLed.dpiLightEnabled ? 0 : 1);
        QCOMPARE(int(block.dpiLightMode), int(before.dpiLed.dpiLightMode));
    } else {
        QCOMPARE(report.payload.size(), 9);
        LedBarBlock block;
        BufferToLedBar(bytes(report.payload), &block);
        QCOMPARE(int(block.lightEnabled), before.ledBar.lightEnabled ? 0 : 1);
        QCOMPARE(int(block.lightMode), int(before.ledBar.lightMode));
    }
}

void TestHidUsb::profileSwitch()
{
    SimBus bus;
    const QString id = bus.plugReceiver(3);
    FlashDataMap first = SimBus::image(id);
    // Changed in the current profile, to show that the other profile does not share it.
    first.debounceTime = 17;
    QVERIFY(SimBus::setImage(id, first));
    QVERIFY(startConnection(SimBus::path(id)));
    // Switching to profile 2 produces a kind 14 report carrying 2 and a status-changed report with
    // flag 2 set.
    QVERIFY(UsbServer_SetCurrentConfig(2));
    QTRY_COMPARE(countReports(10), 1);
    QCOMPARE(lastReport(14).payload, QByteArray(1, 2));
    uint8_t flags[7];
    GetDeviceStatusChanged(bytes(lastReport(10).payload), flags);
    QCOMPARE(int(flags[2]), 1);
    QCOMPARE(sim::profile(id), 2);
    QVERIFY(SimBus::image(id).debounceTime != 17); // each profile keeps its own settings
    QVERIFY(UsbServer_ReadConfig());
    QTRY_COMPARE(countReports(14), 2);
    QCOMPARE(lastReport(14).payload, QByteArray(1, 2));
    QVERIFY(UsbServer_SetCurrentConfig(0));
    QTRY_COMPARE(sim::profile(id), 0);
    // Switching back to profile 0 brings back the settings stored there.
    QCOMPARE(int(SimBus::image(id).debounceTime), 17);
}

void TestHidUsb::receiverLedAndLongRange()
{
    SimBus bus;
    const QString id = bus.plugReceiver(3, DeviceKind::Receiver4K);
    const QByteArray path = SimBus::path(id);
    QVERIFY(startConnection(path));
    DongleRGB rgb;
    std::memset(&rgb, 0, sizeof rgb);
    // A new 4K receiver starts in LED mode 1.
    QVERIFY(UsbFinderC_Get4KDongleRGBValue(path.constData(), &rgb));
    QCOMPARE(int(rgb.dongleLedMode), 1);
    rgb.dongleLedMode = 3;
    // Changes an opaque byte too, so the read-back shows the whole structure is written unchanged.
    rgb.opaque[4] = 0x42;
    QVERIFY(UsbFinderC_Set4KDongleRGB(path.constData(), &rgb));
    QTRY_COMPARE(countReports(21), 1);
    DongleRGB back;
    QVERIFY(UsbFinderC_Get4KDongleRGBValue(path.constData(), &back));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(&back), sizeof back),
             QByteArray(reinterpret_cast<char*>(&rgb), sizeof rgb));

    uint8_t mode = 's';
    QVERIFY(UsbFinderC_GetLongRangeMode(path.constData(), &mode));
    QCOMPARE(int(mode), 0);
    QVERIFY(UsbFinderC_SetLongRangeMode(path.constData(), 1));
    QVERIFY(UsbFinderC_GetLongRangeMode(path.constData(), &mode));
    QCOMPARE(int(mode), 1);
    QVERIFY(UsbFinderC_SetLongRangeMode(path.constData(), 0));
    // The long-range writes produce a kind 23 report carrying 10 bytes.
    QTRY_COMPARE(countReports(23), 1);
    QCOMPARE(lastReport(23).payload.size(), 10);

    // A cabled mouse has no receiver LED and does not answer the long-range question.
    const QByteArray cabled = SimBus::path(bus.plugCabled(1));
    mode = 's';
    // The refused query leaves mode untouched at 's'.
    QVERIFY(!UsbFinderC_GetLongRangeMode(cabled.constData(), &mode));
    QCOMPARE(int(mode), int('s'));
    QVERIFY(!UsbFinderC_Get4KDongleRGBValue(cabled.constData(), &back));
}

void TestHidUsb::screenTimePacket_data()
{
    QTest::addColumn<bool>("badReply");
    QTest::newRow("good reply") << false;
    QTest::newRow("bad checksum") << true;
}

void TestHidUsb::screenTimePacket()
{
    QFETCH(bool, badReply);
    SimBus bus;
    hidusb::DeviceSpec spec;
    spec.kind = DeviceKind::Screen;
    const QString id = bus.plug(spec);
    QVERIFY(sim::setScreenBadReply(id, badReply));
    uint8_t packet[40] = {0x0A, 0x00, 0x10, 0x07, 0xEA, 0x0C, 0x0D, 0x0C, 0x22, 0x38, 0x07};
    packet[39] = 0xC4; // 0x55 minus the sum of the other bytes
    uint8_t reply[40];
    QVERIFY(!UsbFinderC_ReadWriteDeviceData(packet, reply, 40)); // nothing open yet
    QVERIFY(!UsbFinderC_OpenDevice("no such path"));
    QVERIFY(UsbFinderC_OpenDevice(SimBus::path(id).constData()));
    QVERIFY(UsbFinderC_ReadWriteDeviceData(packet, reply, 40));
    // The reply echoes the first 39 bytes, and its last byte is a valid checksum unless the
    // simulator was told to reply badly.
    QCOMPARE(QByteArray(reinterpret_cast<char*>(reply), 39), QByteArray(reinterpret_cast<char*>(packet), 39));
    uint8_t sum = 0;
    for (int i = 0; i < 39; ++i)
        sum = uint8_t(sum + reply[i]);
    QCOMPARE(reply[39] == uint8_t(0x55 - sum), !badReply);
    // The simulator saw all 40 bytes of the packet as sent.
    QCOMPARE(sim::lastScreenPacket(id), QByteArray(reinterpret_cast<char*>(packet), 40));
}

void TestHidUsb::wireAccounting()
{
    SimBus bus;
    const QString id = bus.plugCabled(1);
    QVERIFY(startConnection(SimBus::path(id)));
    // Reset after the connection starts, so only the calls below are counted.
    SimBus::resetStats();
    const FlashDataMap image = SimBus::image(id);
    QVERIFY(ProtocolDataUpdate(&image));
    QVERIFY(ProtocolDataUpdate(&image));
    // The first write is whole (the library has not seen the memory), the same image again sends nothing.
    const hidusb::WireStats update = sim::statsByFunction().value(QStringLiteral("ProtocolDataUpdate"));
    QCOMPARE(update.calls, qint64(2));
    // The first write goes whole, in 60-byte reports, so the count is the size divided by 60
    // rounded up; for 1000 bytes that would be 17.
    QCOMPARE(update.reports, qint64((DeviceMemorySize + 59) / 60));
    QCOMPARE(update.bytes, qint64(DeviceMemorySize));
    QVERIFY(UsbServer_ReadAllFlashData());
    QTRY_COMPARE(countReports(8), 1);
    const hidusb::WireStats read = sim::statsByFunction().value(QStringLiteral("UsbServer_ReadAllFlashData"));
    QCOMPARE(read.calls, qint64(1));
    QCOMPARE(read.bytes, qint64(DeviceMemorySize));
    // The read uses one report more than the data needs, the request itself.
    QCOMPARE(read.reports, qint64(1 + (DeviceMemorySize + 59) / 60));
    const hidusb::WireStats device = sim::statsByDevice().value(id);
    // Per device: three calls in all, and the memory crossed the wire twice, once written and once
    // read.
    QCOMPARE(device.calls, qint64(3));
    QCOMPARE(device.bytes, qint64(2 * DeviceMemorySize));
    QCOMPARE(SimBus::callLog(),
             QStringList({"ProtocolDataUpdate", "ProtocolDataUpdate", "UsbServer_ReadAllFlashData"}));
}

void TestHidUsb::muteSwallowsRequests()
{
    SimBus bus;
    const QString id = bus.plugReceiver(3);
    const QByteArray path = SimBus::path(id);
    QVERIFY(sim::setMute(id, true));
    // A mute device still reports online and accepts the request call, but it answers nothing from
    // its memory.
    QVERIFY(UsbFinderC_GetDeviceOnLine(path.constData()));
    QVERIFY(startConnection(path));
    QVERIFY(UsbServer_ReadAllFlashData());
    const FlashDataMap image = SimBus::image(id);
    // A write to a mute device fails, while the pair status is still answered.
    QVERIFY(!ProtocolDataUpdate(&image));
    QVERIFY(UsbServer_ReadDonglePairStatus());
    QTRY_COMPARE(countReports(6), 1);
    QCOMPARE(countReports(8), 0);
    QVERIFY(sim::setMute(id, false));
    QVERIFY(UsbServer_ReadVersion());
    QTRY_COMPARE(countReports(18), 1);
    QCOMPARE(countReports(8), 0); // what was asked while mute stays unanswered
}

QTEST_MAIN(TestHidUsb)
void TestHidUsb::taskThreadStartsWithItsFirstTask()
{
    // Each entry under /proc/self/task is the kernel id of one thread of this process.
    const auto threadIds = [] {
        return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    };
    const QStringList before = threadIds();
    // Never deleted: a library thread may outlive any owner (see TaskThread).
    auto* queue = new hidusb::TaskThread;
    // Creating the queue starts no thread.
    QCOMPARE(threadIds(), before);

    std::atomic<long> firstThread{0};
    std::atomic<long> secondThread{0};
    // Each task records the kernel id of the thread it runs on.
    queue->post([&] { firstThread = static_cast<long>(gettid()); });
    queue->post([&] { secondThread = static_cast<long>(gettid()); });
    QTRY_VERIFY(secondThread.load() != 0);
    // Both on one thread, started for them.
    QCOMPARE(secondThread.load(), firstThread.load());
    // That thread was not in the list taken before the queue existed, so posting the first task
    // started it.
    QVERIFY(!before.contains(QString::number(firstThread.load())));
}

#include "tst_hidusb.moc"
