/*
 * Tests how the core identifies simulated HID devices and how it keeps the shared current-device
 * record. Each test starts from a reset core and plugs simulated devices with sim::plug. It then
 * calls IdentifyDevice or EnumerateDevices and checks the DeviceAllInfo fields, along with how
 * many identity queries the simulator logged. SetCurrentDevice, GetCurrentDevice and their path
 * counterparts share one record, which identification of that device's path refreshes. The last
 * test reads that record while two other threads write it.
 */
#include "device/DeviceAllInfo.h"
#include "platform/hidusb/HIDUsb.h"
#include "platform/hidusb/SimControl.h"
#include "support/CoreSession.h"

#include <QScopedPointer>
#include <QThread>
#include <QtTest>
#include <atomic>

using hidusb::DeviceKind;
using hidusb::DeviceSpec;
namespace sim = hidusb::sim;
namespace ids = hidusb::ids;

Q_DECLARE_METATYPE(hidusb::DeviceKind)

namespace {
// notReady is how many identity queries answer without ids before the ids come. The rows expect 8
// to cost nine queries and 9 or more to give up after ten.
DeviceSpec specOf(DeviceKind kind, uint8_t cid, uint8_t mid, bool online = true, int notReady = 0)
{
    DeviceSpec spec;
    spec.kind = kind;
    spec.cid = cid;
    spec.mid = mid;
    spec.online = online;
    spec.notReadyCalls = notReady;
    return spec;
}

// Cabled mouse first: enumerateWithoutCurrentDevice expects the device list in this product-id
// order.
QVector<QString> allPids()
{
    return {coretest::pidTextOf(DeviceKind::CabledMouse), coretest::pidTextOf(DeviceKind::Receiver1K),
            coretest::pidTextOf(DeviceKind::Receiver2K), coretest::pidTextOf(DeviceKind::Receiver4K),
            coretest::pidTextOf(DeviceKind::Receiver8K)};
}

// Passed to EnumerateDevices and expected back unchanged in each entry's vid.
QString vidText()
{
    return QStringLiteral("3A1C");
}
} // namespace

class TestCoreIdentify : public QObject
{
    Q_OBJECT

  private slots:
    void cleanupTestCase();
    void init();
    void identify_data();
    void identify();
    void noModelsConfigured();
    void currentDeviceFoundAgain();
    void enumerateWithoutCurrentDevice();
    void enumerateKeepsCurrentModelOnly();
    void currentDeviceCopiesAreWhole();
};

// Nothing of the library may still call back while the program ends.
void TestCoreIdentify::cleanupTestCase()
{
    coretest::resetCore();
}

void TestCoreIdentify::init()
{
    // Every test begins from a reset core, because the current device that some tests set would
    // change the identify rows, which assume no device is in use.
    coretest::resetCore();
}

void TestCoreIdentify::identify_data()
{
    QTest::addColumn<DeviceKind>("kind");
    QTest::addColumn<int>("cid");
    QTest::addColumn<int>("mid");
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("notReady");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("driveIndex"); // -1: DeviceTotal, the unlisted-model mark
    QTest::addColumn<bool>("wired");
    QTest::addColumn<int>("receiverType");
    QTest::addColumn<int>("identityCalls");

    // Result codes as the rows use them: 1 model matched, 0 no ids, 2 model not listed, 3 other
    // customer. Listed models map mid 1, 2, 3 to driveIndex 0, 1, 2.
    const int cid = ids::Cid;
    QTest::newRow("1K receiver, model 1")
        << DeviceKind::Receiver1K << cid << 1 << true << 0 << 1 << 0 << false << int(ids::Type1K) << 1;
    QTest::newRow("2K receiver, model 2")
        << DeviceKind::Receiver2K << cid << 2 << true << 0 << 1 << 1 << false << int(ids::Type2K) << 1;
    QTest::newRow("4K receiver, model 3")
        << DeviceKind::Receiver4K << cid << 3 << true << 0 << 1 << 2 << false << int(ids::Type4K) << 1;
    QTest::newRow("8K receiver, model 1")
        << DeviceKind::Receiver8K << cid << 1 << true << 0 << 1 << 0 << false << int(ids::Type8K) << 1;
    QTest::newRow("cabled mouse, model 2")
        << DeviceKind::CabledMouse << cid << 2 << true << 0 << 1 << 1 << true << int(ids::TypeCabled) << 1;
    // An offline mouse is still identified; online is only reported false.
    QTest::newRow("receiver with its mouse asleep")
        << DeviceKind::Receiver8K << cid << 3 << false << 0 << 1 << 2 << false << int(ids::Type8K) << 1;
    // Eight not-ready answers, then ids on the ninth query.
    QTest::newRow("ids on the ninth call")
        << DeviceKind::Receiver8K << cid << 2 << true << 8 << 1 << 1 << false << int(ids::Type8K) << 9;
    // Nine not-ready answers use up all ten queries, so no ids are read and driveIndex falls to
    // deviceTotal.
    QTest::newRow("ids only on the tenth call")
        << DeviceKind::Receiver8K << cid << 2 << true << 9 << 0 << -1 << false << 0 << 10;
    // With 40 not-ready answers the queries still stop at ten.
    QTest::newRow("never ready") << DeviceKind::CabledMouse << cid << 2 << true << 40 << 0 << -1 << true << 0 << 10;
    // A listed customer with mid 7 is not in the table: result 2, driveIndex deviceTotal, and cid
    // and mid are left zero.
    QTest::newRow("unknown model id") << DeviceKind::Receiver4K << cid << 7 << true << 0 << 2 << -1 << false << 0 << 1;
    // Even an unlisted model is marked wired when it is a cabled mouse.
    QTest::newRow("unknown cabled model")
        << DeviceKind::CabledMouse << cid << 9 << true << 0 << 2 << -1 << true << 0 << 1;
    // A customer id other than ids::Cid gives result 3 before any model lookup.
    QTest::newRow("foreign customer") << DeviceKind::Receiver8K << 0x22 << 1 << true << 0 << 3 << -1 << false << 0 << 1;
}

void TestCoreIdentify::identify()
{
    QFETCH(DeviceKind, kind);
    QFETCH(int, cid);
    QFETCH(int, mid);
    QFETCH(bool, online);
    QFETCH(int, notReady);
    QFETCH(int, result);
    QFETCH(int, driveIndex);
    QFETCH(bool, wired);
    QFETCH(int, receiverType);
    QFETCH(int, identityCalls);

    const QString id = sim::plug(specOf(kind, uint8_t(cid), uint8_t(mid), online, notReady));
    const QByteArray path = sim::pathOf(id).toLocal8Bit();
    // The configured table lists three models, so index 3 is the unlisted-model mark that a -1 row
    // stands for.
    const int deviceTotal = ReadDeviceModelTable().deviceTotal;
    QCOMPARE(deviceTotal, 3);
    // Statistics are cleared after plugging, so identityCalls counts only IdentifyDevice's own
    // queries.
    sim::resetStats();

    DeviceAllInfo info;
    info.devicePath = QString::fromLocal8Bit(path);
    QCOMPARE(IdentifyDevice(&info, path.constData()), result);
    QCOMPARE(sim::callCount("UsbFinderC_GetDeviceInfo"), identityCalls);
    // Example: for "unknown model id", driveIndex -1 expects 3.
    QCOMPARE(info.driveIndex, driveIndex < 0 ? deviceTotal : driveIndex);
    QCOMPARE(info.wired, wired);
    if (result == IdentifyModelMatched) {
        QCOMPARE(int(info.cid), cid);
        QCOMPARE(int(info.mid), mid);
        QCOMPARE(int(info.receiverType), receiverType);
        // No device in use: the online question alone, no address.
        QCOMPARE(info.online, online);
        QVERIFY(info.pairedAddress.isEmpty());
    } else {
        QCOMPARE(int(info.cid), 0);
        QCOMPARE(int(info.mid), 0);
        QCOMPARE(int(info.receiverType), 0);
        QVERIFY(!info.online);
    }
}

void TestCoreIdentify::noModelsConfigured()
{
    const QString id = sim::plug(specOf(DeviceKind::CabledMouse, ids::Cid, 1));
    const QByteArray path = sim::pathOf(id).toLocal8Bit();
    // The customer is right but no models are listed. Identification returns IdentifyNoIds and
    // leaves the preset driveIndex 5 and the other fields untouched.
    DeviceModelTable none;
    none.customerId = ids::Cid;

    DeviceAllInfo info;
    info.driveIndex = 5;
    QCOMPARE(IdentifyDevice(&info, path.constData(), none), int(IdentifyNoIds));
    QCOMPARE(info.driveIndex, 5);
    QVERIFY(!info.wired);
    QCOMPARE(int(info.mid), 0);
}

void TestCoreIdentify::currentDeviceFoundAgain()
{
    DeviceSpec spec = specOf(DeviceKind::Receiver8K, ids::Cid, 2);
    // The receiver's paired address. It is reported back only because this path is the current
    // device's.
    spec.address[0] = 0x11;
    spec.address[1] = 0x22;
    spec.address[2] = 0x33;
    const QString id = sim::plug(spec);
    const QByteArray path = sim::pathOf(id).toLocal8Bit();

    DeviceAllInfo current;
    current.devicePath = QString::fromLocal8Bit(path);
    current.driveIndex = 1;
    // These versions must survive the refresh: info's own usbVersion v1.05 is not copied into the
    // current record.
    current.mouseVersion = QStringLiteral("v9.01");
    current.usbVersion = QStringLiteral("v9.02");
    SetCurrentDevice(current);

    DeviceAllInfo info;
    info.devicePath = current.devicePath;
    info.usbVersion = QStringLiteral("v1.05");
    QCOMPARE(IdentifyDevice(&info, path.constData()), int(IdentifyModelMatched));
    QVERIFY(info.online);
    QCOMPARE(info.pairedAddress, (QList<uint8_t>{0x11, 0x22, 0x33}));

    // Identifying the current device's path updates the shared record's online state, address and
    // receiver type, but not its versions.
    const DeviceAllInfo refreshed = GetCurrentDevice();
    QVERIFY(refreshed.online);
    QCOMPARE(refreshed.pairedAddress, info.pairedAddress);
    QCOMPARE(int(refreshed.receiverType), int(ids::Type8K));
    QCOMPARE(refreshed.mouseVersion, QStringLiteral("v9.01"));
    QCOMPARE(refreshed.usbVersion, QStringLiteral("v9.02"));

    // The mouse asleep: byte 6 of the address answer says offline.
    sim::setOnline(id, false);
    DeviceAllInfo again;
    again.devicePath = current.devicePath;
    // A second identification while the mouse sleeps clears online in both the result and the
    // shared record.
    QCOMPARE(IdentifyDevice(&again, path.constData()), int(IdentifyModelMatched));
    QVERIFY(!again.online);
    QVERIFY(!GetCurrentDevice().online);
}

void TestCoreIdentify::enumerateWithoutCurrentDevice()
{
    DeviceSpec receiver = specOf(DeviceKind::Receiver8K, ids::Cid, 1);
    // Expected as text "v2.0A": major byte 0x02, then the minor byte 0x0A as two hex digits.
    receiver.usbVersion = 0x020A;
    const QString receiverId = sim::plug(receiver);
    const QString cabledId = sim::plug(specOf(DeviceKind::CabledMouse, ids::Cid, 2));
    sim::resetStats();

    // Cleared first, so the size check counts only this enumeration.
    MainPageDeviceList.clear();
    EnumerateDevices(vidText(), allPids(), 1, 5);
    QCOMPARE(MainPageDeviceList.size(), 2);
    // Product ids in list order: the cabled mouse's id comes first.
    const DeviceAllInfo cabled = MainPageDeviceList.at(0);
    const DeviceAllInfo wireless = MainPageDeviceList.at(1);
    QCOMPARE(cabled.devicePath, sim::pathOf(cabledId));
    QCOMPARE(wireless.devicePath, sim::pathOf(receiverId));
    QCOMPARE(wireless.vid, vidText());
    QCOMPARE(wireless.pid, coretest::pidTextOf(DeviceKind::Receiver8K));
    QCOMPARE(wireless.usbVersion, QStringLiteral("v2.0A"));
    for (const DeviceAllInfo& info : {cabled, wireless}) {
        QCOMPARE(int(info.cid), 0);
        QCOMPARE(int(info.mid), 0);
        QCOMPARE(info.driveIndex, 0);
        QVERIFY(!info.online);
        QVERIFY(!info.wired);
    }
    QCOMPARE(sim::callCount("UsbFinderC_GetDeviceInfo"), 0);
}

void TestCoreIdentify::enumerateKeepsCurrentModelOnly()
{
    DeviceSpec receiver = specOf(DeviceKind::Receiver8K, ids::Cid, 1);
    const QString receiverId = sim::plug(receiver);
    DeviceSpec cabled = specOf(DeviceKind::CabledMouse, ids::Cid, 1);
    const QString cabledId = sim::plug(cabled);
    // A receiver of the same customer but model 2, while the current device is model 1. The
    // expected list has no entry for it.
    const QString otherModel = sim::plug(specOf(DeviceKind::Receiver4K, ids::Cid, 2));
    const QString foreign = sim::plug(specOf(DeviceKind::Receiver1K, 0x22, 1));
    const QString unknownModel = sim::plug(specOf(DeviceKind::Receiver2K, ids::Cid, 8));
    Q_UNUSED(otherModel);

    const QByteArray receiverPath = sim::pathOf(receiverId).toLocal8Bit();
    DeviceAllInfo current = coretest::tileRecord(receiverId);
    current.mouseVersion = QStringLiteral("v3.07");
    SetCurrentDevice(current);
    SetCurrentDevicePath(QByteArrayLiteral("a"));

    MainPageDeviceList.clear();
    EnumerateDevices(vidText(), allPids(), 1, 5);

    QStringList paths;
    for (const DeviceAllInfo& info : qAsConst(MainPageDeviceList))
        paths.append(info.devicePath);
    // The other model's receiver is dropped; unlisted and foreign devices stay.
    QCOMPARE(paths, (QStringList{sim::pathOf(cabledId), sim::pathOf(foreign), sim::pathOf(unknownModel),
                                 sim::pathOf(receiverId)}));
    // The foreign and unlisted devices stay in the list with driveIndex 3, the unlisted mark.
    QCOMPARE(MainPageDeviceList.at(1).driveIndex, 3);
    QCOMPARE(MainPageDeviceList.at(2).driveIndex, 3);
    // The cabled mouse of the current model is identified as wired and online, and it shares the
    // receiver's paired address.
    QVERIFY(MainPageDeviceList.at(0).wired);
    QVERIFY(MainPageDeviceList.at(0).online);
    QCOMPARE(MainPageDeviceList.at(0).pairedAddress, MainPageDeviceList.at(3).pairedAddress);

    QCOMPARE(GetCurrentDevicePath(), receiverPath);
    const DeviceAllInfo refreshed = GetCurrentDevice();
    QCOMPARE(refreshed.mouseVersion, QStringLiteral("v3.07"));
    // The refresh keeps the stored mouse version and adds the receiver's three-byte address.
    QCOMPARE(refreshed.pairedAddress.size(), 3);
    QVERIFY(refreshed.online);
}

// The GUI thread changes the device while the report thread updates its version and the worker reads it:
// every copy read is one whole record, never half of two.
void TestCoreIdentify::currentDeviceCopiesAreWhole()
{
    DeviceAllInfo first;
    first.devicePath = QStringLiteral("/sim/first");
    first.driveIndex = 0;
    first.pid = QStringLiteral("7108");
    DeviceAllInfo second;
    second.devicePath = QStringLiteral("/sim/second-with-a-longer-path");
    second.driveIndex = 2;
    second.pid = QStringLiteral("7001");
    SetCurrentDevice(first);
    SetCurrentDevicePath(QByteArrayLiteral("/sim/first"));

    // torn counts reads that match neither record. stop ends the version thread if it outlives the
    // changer.
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    QScopedPointer<QThread> changer(QThread::create([&] {
        for (int i = 0; i < 20000 && !stop; ++i) {
            // Odd i sets first and even i sets second. The paths come from a separate setter, so
            // the reader accepts either path with either record.
            SetCurrentDevice(i % 2 ? first : second);
            SetCurrentDevicePath(i % 2 ? QByteArrayLiteral("/sim/first") : QByteArrayLiteral("/sim/second"));
        }
    }));
    QScopedPointer<QThread> versions(QThread::create([&] {
        for (int i = 0; i < 20000 && !stop; ++i)
            UpdateCurrentDeviceMouseVersion(VersionText(uint32_t(0x0100 + i % 200)));
    }));
    changer->start();
    versions->start();
    // The GUI thread reads until the changer has made all its writes.
    while (!changer->isFinished()) {
        const DeviceAllInfo seen = GetCurrentDevice();
        const bool isFirst = seen.devicePath == first.devicePath && seen.driveIndex == 0 && seen.pid == first.pid;
        const bool isSecond = seen.devicePath == second.devicePath && seen.driveIndex == 2 && seen.pid == second.pid;
        const QByteArray path = GetCurrentDevicePath();
        if ((!isFirst && !isSecond) || (path != "/sim/first" && path != "/sim/second"))
            ++torn;
    }
    // The version thread may still be running; this stops its loop before the waits.
    stop = true;
    QVERIFY(changer->wait(10000));
    QVERIFY(versions->wait(10000));
    QCOMPARE(torn.load(), 0);
}

QTEST_MAIN(TestCoreIdentify)
#include "tst_core_identify.moc"
