#include "app/ConfigIni.h"
#include "app/state/ButtonPageState.h"
#include "app/state/SensorPageState.h"
#include "device/DeviceAllInfo.h"
#include "device/DeviceImage.h"
#include "device/DeviceReport.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "platform/Registry.h"
#include "platform/hidusb/HIDUsb.h"
#include "platform/hidusb/SimControl.h"
#include "support/CoreSession.h"
#include "support/HubRecorder.h"

#include <QScopedPointer>
#include <QThread>
#include <QtTest>
#include <cstddef>
#include <cstring>

namespace sim = hidusb::sim;
namespace ids = hidusb::ids;
using coretest::bytesOf;
using hidusb::DeviceKind;
using hidusb::DeviceSpec;

namespace {
DeviceSpec specOf(DeviceKind kind, uint8_t mid = ids::MidModel1)
{
    DeviceSpec spec;
    spec.kind = kind;
    spec.mid = mid;
    return spec;
}

QString group(int mid)
{
    // The shipped models are Drive1..3 with MID 1..3.
    return QStringLiteral("Drive%1").arg(mid);
}

// Hands a report to the handler on a thread of its own, as the library does, and keeps the GUI thread's
// event loop running for the blocking-queued receivers.
bool deliver(const QByteArray& header, const QByteArray& payload)
{
    QScopedPointer<QThread> thread(QThread::create([header, payload] {
        OnDeviceReport(reinterpret_cast<const uint8_t*>(header.constData()), header.size(),
                       payload.isNull() ? nullptr : reinterpret_cast<const uint8_t*>(payload.constData()),
                       payload.size());
    }));
    thread->start();
    const bool done = QTest::qWaitFor([&] { return thread->isFinished(); }, 10000);
    thread->wait();
    return done;
}

QByteArray header(int length, uint8_t kind, uint8_t status = 0, uint8_t subKind = 0)
{
    QByteArray bytes(length, '\0');
    const uint8_t values[5] = {0x5A, kind, 0, status, subKind};
    for (int i = 0; i < length && i < 5; ++i)
        bytes[i] = char(values[i]);
    return bytes;
}

KeyRecord keysFor(int button)
{
    KeyRecord keys{};
    keys.eventCount = 2;
    keys.events[0] = KeyEvent{0, 1, uint16_t(0x04 + button), 10};
    keys.events[1] = KeyEvent{1, 1, uint16_t(0x04 + button), 10};
    return keys;
}

MacroBlock macroFor(int button)
{
    MacroBlock macro{};
    macro.nameLength = 2;
    macro.name[0] = 'M';
    macro.name[1] = char('a' + button);
    macro.eventCount = 1;
    macro.events[0] = KeyEvent{0, 1, uint16_t(0x1E + button), uint32_t(100 + button)};
    return macro;
}
} // namespace

class TestCoreReport : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void mouseChangesByItself_data();
    void mouseChangesByItself();
    void singleValueWithoutDeviceImage();
    void factoryReset_data();
    void factoryReset();
    void unfinishedResetStaysWithItsDevice();
    void versionReport_data();
    void versionReport();
    void versionOfAMouseGoneQuiet();
    void profileReport();
    void ignoredReports_data();
    void ignoredReports();
    void shortHeaderReportRate();
    void lightBlocks();
    void smallReports();
    void configurationChangeReadOnce();
    void damagedImageIsNotAdopted();
};

void TestCoreReport::initTestCase()
{
    coretest::ensureWorker();
}

// Nothing of the library may still call back while the program ends.
void TestCoreReport::cleanupTestCase()
{
    coretest::resetCore();
}

void TestCoreReport::init()
{
    coretest::resetCore();
}

void TestCoreReport::mouseChangesByItself_data()
{
    QTest::addColumn<int>("action"); // 0 DPI button, 1 report-rate switch, 2 battery
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("signal");
    QTest::newRow("DPI button") << 0 << "UsbServer_ReadCurrentDPI"
                                << "SigUpDataDPI";
    QTest::newRow("report rate") << 1 << "UsbServer_ReadReportRate"
                                 << "SigUpDataReportRate";
    QTest::newRow("battery") << 2 << "UsbServer_ReadBatteryLevel"
                             << "SigBattery";
}

void TestCoreReport::mouseChangesByItself()
{
    QFETCH(int, action);
    QFETCH(QString, request);
    QFETCH(QString, signal);
    const QString id = sim::plug(specOf(DeviceKind::Receiver8K, ids::MidModel2));
    HubRecorder recorder;
    QVERIFY(coretest::connectDevice(id, &recorder));
    recorder.clear();
    sim::resetStats();

    const FlashDataMap before = coretest::currentImage();
    if (action == 0)
        QVERIFY(sim::pressDpiButton(id));
    else if (action == 1)
        QVERIFY(sim::setReportRateByButton(id, 0x02));
    else
        QVERIFY(sim::setBattery(id, 37, true));

    QTRY_COMPARE(recorder.count(signal), 1);
    QVERIFY(sim::callLog().contains(request));
    const QVariantList args = recorder.named(signal).first().args;
    const FlashDataMap memory = coretest::parsedMemory(id);
    FlashDataMap expected = before;
    if (action == 0) {
        QVERIFY(memory.currentDpiLevel != before.currentDpiLevel);
        QCOMPARE(args.first().toInt(), int(memory.currentDpiLevel));
        expected.currentDpiLevel = memory.currentDpiLevel;
    } else if (action == 1) {
        QCOMPARE(args.first().toInt(), 2);
        expected.reportRateCode = 2;
    } else {
        const bool show =
            ConfigIni::Instance()->GetValue(QStringLiteral("Option"), QStringLiteral("ShowBatteryValue")).toInt() == 1;
        QCOMPARE(args, (QVariantList{true, 37, show}));
    }
    QCOMPARE(bytesOf(coretest::currentImage()), bytesOf(expected));
    // A single value from the mouse is echoed with the whole image; the battery is not part of it.
    if (action == 2) {
        QCOMPARE(sim::sentImages().size(), 0);
    } else {
        QTRY_COMPARE(sim::sentImages().size(), 1);
        QCOMPARE(sim::sentImages().first(), bytesOf(expected));
    }
}

// The single-value reports of a mouse whose configuration has not been read only update the value.
void TestCoreReport::singleValueWithoutDeviceImage()
{
    const QString id = sim::plug(specOf(DeviceKind::Receiver4K, ids::MidModel3));
    HubRecorder recorder;
    QVERIFY(coretest::connectDevice(id, &recorder));
    recorder.clear();
    sim::resetStats();
    ImageHoldsCurrentDevice = false;

    QVERIFY(sim::pressDpiButton(id));
    QTRY_COMPARE(recorder.count(QStringLiteral("SigUpDataDPI")), 1);
    QVERIFY(sim::setReportRateByButton(id, 0x08));
    QTRY_COMPARE(recorder.count(QStringLiteral("SigUpDataReportRate")), 1);
    QCOMPARE(int(coretest::currentImage().currentDpiLevel), int(coretest::parsedMemory(id).currentDpiLevel));
    QCOMPARE(int(coretest::currentImage().reportRateCode), 8);
    QCOMPARE(sim::callCount("ProtocolDataUpdate"), 0);
}

void TestCoreReport::factoryReset_data()
{
    QTest::addColumn<int>("mid");
    QTest::newRow("model 1: long range off, LED 1, no key kept") << 1;
    QTest::newRow("model 2: long range on, no LED") << 2;
    QTest::newRow("model 3: LED 2, button 5 keeps its key") << 3;
}

void TestCoreReport::factoryReset()
{
    QFETCH(int, mid);
    const QString id = sim::plug(specOf(DeviceKind::Receiver4K, uint8_t(mid)));
    HubRecorder recorder;
    QVERIFY(coretest::connectDevice(id, &recorder));

    // Keys and macros on every button.
    for (int button = 0; button < 16; ++button) {
        const KeyRecord keys = keysFor(button);
        const MacroBlock macro = macroFor(button);
        const ButtonAssignment assignment{5, 0, 0};
        QVERIFY(SetButtonCombo(button, &assignment, &keys));
        QVERIFY(SetButtonMacro(button, &assignment, &macro));
    }
    const QByteArray withKeys = sim::memory(id);
    recorder.clear();
    sim::resetStats();

    // The button page's reset, up to its wait dialog.
    ImportOrResetRunning = true;
    UsbServer_SetBatteryOptimizeEnable(false);
    QVERIFY(SendCurrentImage());
    UsbServer_SetClearSetting();
    // A mouse whose factory settings carry keys and macros on every button: the defaults-restored
    // handler is still waiting for this thread (its first emit is blocking-queued), so the whole image
    // it asks for comes from this memory.
    QVERIFY(sim::setMemory(id, withKeys));
    WorkerRunRequested = true;
    WorkerInstance->start();

    QTRY_COMPARE(recorder.count(QStringLiteral("SigForm")), 1);
    QVERIFY(coretest::waitForWorkerIdle());
    ImportOrResetRunning = false;

    const QStringList calls = sim::callLog();
    QCOMPARE(calls.count(QStringLiteral("UsbServer_SetBatteryOptimizeEnable")), 2);
    QVERIFY(sim::batteryOptimize(id));
    // The receiver's settings were written, so the following whole image does not read them back.
    QVERIFY(!calls.contains(QStringLiteral("UsbFinderC_Get4KDongleRGBValue")));
    QVERIFY(!calls.contains(QStringLiteral("UsbFinderC_GetLongRangeMode")));

    const QStringList advanced = ConfigIni::Instance()->GetList(group(mid), QStringLiteral("Adveanced"));
    QCOMPARE(advanced.size(), 2);
    const int longRange = advanced.at(0).toInt();
    const int led = advanced.at(1).toInt();
    if (led > 0) {
        QCOMPARE(int(uint8_t(sim::dongleRgb(id).at(0))), led);
        // Once from the handler, once more when the receiver confirms its new setting.
        QVERIFY(recorder.count(QStringLiteral("SigRGBValue")) >= 1);
        for (const HubRecorder::Event& event : recorder.named(QStringLiteral("SigRGBValue")))
            QCOMPARE(int(uint8_t(event.data.at(0))), led);
    } else {
        QVERIFY(!calls.contains(QStringLiteral("UsbFinderC_Set4KDongleRGB")));
        QCOMPARE(recorder.count(QStringLiteral("SigRGBValue")), 0);
    }
    if (longRange == 0 || longRange == 1) {
        QCOMPARE(sim::longRangeMode(id), longRange);
        QCOMPARE(recorder.count(QStringLiteral("SigLongRangeMode")), 1);
        QCOMPARE(recorder.named(QStringLiteral("SigLongRangeMode")).first().args.first().toBool(), longRange == 1);
    } else {
        QVERIFY(!calls.contains(QStringLiteral("UsbFinderC_SetLongRangeMode")));
    }

    // Keys and macros of the buttons whose factory function is not a key are cleared, and that image is
    // what the mouse keeps.
    FlashDataMap expected{};
    ProtocolDataParser(reinterpret_cast<const uint8_t*>(withKeys.constData()), &expected);
    const FlashDataMap read = expected;
    for (int button = 0; button < 16; ++button) {
        const QStringList param =
            ConfigIni::Instance()->GetList(group(mid), QStringLiteral("KeyParam%1").arg(button + 1));
        const bool kept = button < 6 && param.value(0) == QLatin1String("0x05");
        if (!kept) {
            expected.keyRecords[button] = KeyRecord{};
            expected.macroBlocks[button] = MacroBlock{};
        } else {
            QVERIFY(expected.keyRecords[button].eventCount > 0);
        }
    }
    const QByteArray sent = sim::sentImages().last();
    QCOMPARE(sent, bytesOf(expected));
    QCOMPARE(QByteArray(sent.constData() + offsetof(FlashDataMap, buttons), 48),
             QByteArray(reinterpret_cast<const char*>(read.buttons), 48));
    QCOMPARE(bytesOf(coretest::parsedMemory(id)), bytesOf(expected));
    QCOMPARE(bytesOf(coretest::currentImage()), bytesOf(expected));
    QVERIFY(!ClearKeyDataPending);
    QVERIFY(!ReceiverSettingsJustApplied);
}

// A reset whose whole image never came (the window was left first) must not clear the keys and macros of
// the next connection's first image, nor keep it from reading the receiver's settings.
void TestCoreReport::unfinishedResetStaysWithItsDevice()
{
    const QString id = sim::plug(specOf(DeviceKind::Receiver4K, 1)); // model 1 keeps no key at a reset
    QVERIFY(coretest::connectDevice(id));
    for (int button = 0; button < 16; ++button) {
        const KeyRecord keys = keysFor(button);
        const MacroBlock macro = macroFor(button);
        const ButtonAssignment assignment{5, 0, 0};
        QVERIFY(SetButtonCombo(button, &assignment, &keys));
        QVERIFY(SetButtonMacro(button, &assignment, &macro));
    }
    const QByteArray withKeys = sim::memory(id);

    // Back to the device list; the defaults-restored report is handled after the connection has closed,
    // so the whole image it asks for never arrives.
    ConnectionActive = 0;
    PostMsg::GetInstance()->PostSigMainPageChange();
    UsbServer_Exit();
    QVERIFY(deliver(header(7, ReportDefaultsRestored), QByteArray()));
    QVERIFY(ClearKeyDataPending);

    sim::resetStats();
    QVERIFY(coretest::connectDevice(id));
    QCOMPARE(sim::memory(id), withKeys);
    FlashDataMap expected{};
    ProtocolDataParser(reinterpret_cast<const uint8_t*>(withKeys.constData()), &expected);
    QVERIFY(expected.keyRecords[0].eventCount > 0);
    QCOMPARE(sim::sentImages().last(), bytesOf(expected));
    QCOMPARE(bytesOf(coretest::currentImage()), bytesOf(expected));
    QVERIFY(sim::callLog().contains(QStringLiteral("UsbFinderC_GetLongRangeMode")));
}

void TestCoreReport::versionReport_data()
{
    QTest::addColumn<int>("mid");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("text");
    QTest::newRow("model 1, 0x0105") << 1 << 0x0105 << "v1.05";
    QTest::newRow("model 3, 0x020A") << 3 << 0x020A << "v2.0A";
}

void TestCoreReport::versionReport()
{
    QFETCH(int, mid);
    QFETCH(int, version);
    QFETCH(QString, text);
    DeviceSpec spec = specOf(DeviceKind::Receiver1K, uint8_t(mid));
    spec.mouseVersion = uint16_t(version);
    const QString id = sim::plug(spec);
    HubRecorder recorder;
    QVERIFY(coretest::connectDevice(id, &recorder));

    QCOMPARE(GetCurrentDevice().mouseVersion, text);
    QTRY_VERIFY(recorder.count(QStringLiteral("SigSetver")) >= 1);
    QCOMPARE(recorder.named(QStringLiteral("SigSetver")).last().args.first().toInt(), 0);
    ConfigIni* config = ConfigIni::Instance();
    const QString name = QStringLiteral("MouseVer") +
                         config->GetValue(QStringLiteral("Option"), QStringLiteral("CID")) +
                         config->GetValue(group(mid), QStringLiteral("MID"));
    QCOMPARE(name, QStringLiteral("MouseVer10%1").arg(mid));
    QCOMPARE(platform::registry::value(platform::registry::mouseDriveTestKey(), name).toString(), text);
}

// The version report is handled after the mouse has fallen asleep: its unanswered question is no version, so
// the version known, shown and stored stays.
void TestCoreReport::versionOfAMouseGoneQuiet()
{
    DeviceSpec spec = specOf(DeviceKind::Receiver4K, ids::MidModel2);
    spec.mouseVersion = 0x0103;
    const QString id = sim::plug(spec);
    QVERIFY(coretest::connectDevice(id));
    const QString name = QStringLiteral("MouseVer10%1").arg(ids::MidModel2);
    QCOMPARE(platform::registry::value(platform::registry::mouseDriveTestKey(), name).toString(),
             QStringLiteral("v1.03"));
    QVERIFY(sim::setOnline(id, false));
    HubRecorder recorder;
    QVERIFY(deliver(header(7, 18), QByteArray()));
    QCOMPARE(GetCurrentDevice().mouseVersion, QStringLiteral("v1.03"));
    QCOMPARE(platform::registry::value(platform::registry::mouseDriveTestKey(), name).toString(),
             QStringLiteral("v1.03"));
    // Awake again, it tells its version as before; signals arrive in order, so once this one is in, any the
    // quiet mouse's report had sent would be too.
    QVERIFY(sim::setOnline(id, true));
    QVERIFY(deliver(header(7, 18), QByteArray()));
    QTRY_VERIFY(recorder.count(QStringLiteral("SigSetver")) >= 1);
    QCOMPARE(recorder.count(QStringLiteral("SigSetver")), 1);
    QCOMPARE(GetCurrentDevice().mouseVersion, QStringLiteral("v1.03"));
}

void TestCoreReport::profileReport()
{
    const QString id = sim::plug(specOf(DeviceKind::CabledMouse, ids::MidModel2));
    HubRecorder recorder;
    QVERIFY(coretest::connectDevice(id, &recorder));
    const QVector<HubRecorder::Event> profiles = recorder.named(QStringLiteral("SigUpDataConfigUI"));
    QCOMPARE(profiles.size(), 1);
    QCOMPARE(profiles.first().args, (QVariantList{4, sim::profile(id), true}));
}

void TestCoreReport::ignoredReports_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("payloadLength");
    QTest::newRow("config data, status 1") << header(7, 8, 1, 0) << 1;
    QTest::newRow("whole image of 6911 bytes") << header(7, 8, 0, 0) << 6911;
    QTest::newRow("whole image of 6913 bytes") << header(7, 8, 0, 0) << 6913;
    QTest::newRow("current DPI of 2 bytes") << header(7, 8, 0, 4) << 2;
    QTest::newRow("DPI light of 7 bytes") << header(7, 8, 0, 0x4C) << 7;
    QTest::newRow("light strip of 10 bytes") << header(7, 8, 0, 0xA0) << 10;
    QTest::newRow("unknown sub-kind") << header(7, 8, 0, 0x33) << 1;
    QTest::newRow("unknown kind") << header(7, 5, 0, 0) << 1;
    QTest::newRow("long range of 9 bytes") << header(7, 23) << 9;
    QTest::newRow("one-byte header") << header(1, 0) << 1;
    QTest::newRow("battery without payload") << header(7, 4) << 0;
    QTest::newRow("battery of 1 byte") << header(7, 4) << 1;
    QTest::newRow("status without payload") << header(7, 10) << 0;
}

void TestCoreReport::ignoredReports()
{
    QFETCH(QByteArray, head);
    QFETCH(int, payloadLength);
    const QString id = sim::plug(specOf(DeviceKind::Receiver8K));
    HubRecorder recorder;
    QVERIFY(coretest::connectDevice(id, &recorder));
    recorder.clear();
    sim::resetStats();
    const QByteArray before = bytesOf(coretest::currentImage());

    QVERIFY(deliver(head, payloadLength ? QByteArray(payloadLength, char(0x07)) : QByteArray()));
    QCOMPARE(bytesOf(coretest::currentImage()), before);
    QCOMPARE(recorder.names(), QStringList());
    QCOMPARE(sim::sentImages().size(), 0);
    QVERIFY(!FullReadRequested);
}

// A two-byte header has no status or sub-kind byte: both count as 0, so one byte is a report rate.
void TestCoreReport::shortHeaderReportRate()
{
    const QString id = sim::plug(specOf(DeviceKind::Receiver8K));
    HubRecorder recorder;
    QVERIFY(coretest::connectDevice(id, &recorder));
    recorder.clear();
    sim::resetStats();

    QVERIFY(deliver(header(2, 8), QByteArray(1, char(0x40))));
    QCOMPARE(recorder.names(), QStringList{QStringLiteral("SigUpDataReportRate")});
    QCOMPARE(recorder.named(QStringLiteral("SigUpDataReportRate")).first().args.first().toInt(), 0x40);
    QCOMPARE(int(coretest::currentImage().reportRateCode), 0x40);
    QCOMPARE(sim::sentImages().size(), 1);
    QCOMPARE(int(coretest::parsedMemory(id).reportRateCode), 0x40);
}

void TestCoreReport::lightBlocks()
{
    const QString id = sim::plug(specOf(DeviceKind::Receiver8K));
    HubRecorder recorder;
    QVERIFY(coretest::connectDevice(id, &recorder));
    recorder.clear();
    sim::resetStats();

    // The mouse's lighting buttons report their new state; the handler reads the block back.
    QVERIFY(sim::pressLightButton(id, 1));
    QTRY_COMPARE(recorder.count(QStringLiteral("SigUpDataDPILed")), 1);
    const FlashDataMap memory = coretest::parsedMemory(id);
    const FlashDataMap image = coretest::currentImage();
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&image.dpiLed), 4),
             QByteArray(reinterpret_cast<const char*>(&memory.dpiLed), 4));
    QCOMPARE(recorder.named(QStringLiteral("SigUpDataDPILed")).first().data, bytesOf(coretest::currentImage()));

    QVERIFY(sim::pressLightButton(id, 3));
    QTRY_COMPARE(recorder.count(QStringLiteral("SigUpDataLightLight")), 1);
    const FlashDataMap memory2 = coretest::parsedMemory(id);
    QCOMPARE(int(coretest::currentImage().ledBar.lightEnabled), int(memory2.ledBar.lightEnabled));
    QCOMPARE(recorder.named(QStringLiteral("SigUpDataLightLight")).first().data, bytesOf(coretest::currentImage()));
    // Neither is written back.
    QCOMPARE(sim::callCount("ProtocolDataUpdate"), 0);
}

void TestCoreReport::smallReports()
{
    HubRecorder recorder;
    CurrentDongleRGB->dongleLedMode = 3;
    QVERIFY(deliver(header(7, 21), QByteArray()));
    QVERIFY(deliver(header(7, 23), QByteArray(10, '\0')));
    QVERIFY(deliver(header(7, 14), QByteArray(2, '\1')));
    QVERIFY(deliver(header(7, 14), QByteArray(1, '\2')));
    QCOMPARE(recorder.names(), (QStringList{QStringLiteral("SigRGBValue"), QStringLiteral("SigLongRangeMode"),
                                            QStringLiteral("SigUpDataConfigUI"), QStringLiteral("SigUpDataConfigUI")}));
    QCOMPARE(int(uint8_t(recorder.events().at(0).data.at(0))), 3);
    QCOMPARE(recorder.events().at(1).args, QVariantList{false});
    QCOMPARE(recorder.events().at(2).args, (QVariantList{0, 0, false}));
    QCOMPARE(recorder.events().at(3).args, (QVariantList{4, 2, true}));
}

// A configuration change asks for one whole re-read; a second one within 3 s is ignored.
void TestCoreReport::configurationChangeReadOnce()
{
    // The first 3 s after start are inside the window as well.
    QVERIFY(QTest::qWaitFor([] { return FullReadTimer.elapsed() > 3000; }, 5000));
    sim::resetStats();
    const QByteArray configurationFlag(1, char(1 << 2));

    QVERIFY(deliver(header(7, 10), configurationFlag));
    QVERIFY(FullReadRequested);
    QVERIFY(RestartWhenOnline);
    FullReadRequested = false;
    RestartWhenOnline = false;

    QVERIFY(deliver(header(7, 10), configurationFlag));
    QVERIFY(!FullReadRequested);
    QVERIFY(!RestartWhenOnline);
    // The flag alone asks the mouse for nothing.
    QCOMPARE(sim::callLog(),
             (QStringList{QStringLiteral("GetDeviceStatusChanged"), QStringLiteral("GetDeviceStatusChanged")}));
}

// A whole image the converter refuses (a damaged magic byte) is neither adopted nor written back: the
// mouse keeps its memory and the setters treat it as not read.
void TestCoreReport::damagedImageIsNotAdopted()
{
    const QString id = sim::plug(specOf(DeviceKind::Receiver8K, ids::MidModel2));
    QByteArray damaged = sim::memory(id);
    damaged[0] = 'X';
    QVERIFY(sim::setMemory(id, damaged));
    HubRecorder recorder;
    sim::resetStats();

    coretest::chooseDevice(id);
    QTRY_VERIFY_WITH_TIMEOUT(sim::callLog().contains(QStringLiteral("UsbServer_ReadAllFlashData")), 10000);
    // Reports arrive in order: once the version asked for now is in, the image report has been handled.
    QVERIFY(UsbServer_ReadVersion());
    QTRY_VERIFY_WITH_TIMEOUT(!GetCurrentDevice().mouseVersion.isEmpty(), 10000);
    QVERIFY(coretest::waitForWorkerIdle());

    QVERIFY(!ImageHoldsCurrentDevice);
    QCOMPARE(sim::callCount("ProtocolDataUpdate"), 0);
    QCOMPARE(sim::memory(id), damaged);
    QCOMPARE(recorder.count(QStringLiteral("SigForm")), 0);
    QCOMPARE(bytesOf(coretest::currentImage()), bytesOf(FlashDataMap{}));

    QVERIFY(!SetReportRate(2));
    QTRY_VERIFY(recorder.count(QStringLiteral("SigMouseOffLineo")) > 0);
    QCOMPARE(sim::callCount("ProtocolDataUpdate"), 0);
    QCOMPARE(sim::memory(id), damaged);
}

QTEST_MAIN(TestCoreReport)
#include "tst_core_report.moc"
