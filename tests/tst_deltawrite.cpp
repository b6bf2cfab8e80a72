// ProtocolDataUpdate sends only what the device has not acknowledged, and writes whole whenever the
// library cannot know the device's memory.

#include "platform/hidusb/DeviceMemoryFormat.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/SimBus.h"

#include <QMutex>
#include <QSemaphore>
#include <QtTest>

namespace sim = hidusb::sim;

namespace {

// Guards wholeImages, which onReport increments on the report thread while the test thread reads
// it through wholeImagesSeen.
QMutex reportsMutex;
int wholeImages = 0;
// Counts only whole-image replies: a config-data report whose payload is exactly DeviceMemorySize.
// Partial replies and other report types are ignored. The headerLength check keeps header[1]
// inside the header.
void onReport(const uint8_t* header, int headerLength, const uint8_t*, int payloadLength)
{
    if (headerLength > 1 && header[1] == ReportConfigData && payloadLength == DeviceMemorySize) {
        QMutexLocker lock(&reportsMutex);
        wholeImages++;
    }
}
// Takes the same lock as onReport, so QTRY_COMPARE can poll the count from the test thread.
int wholeImagesSeen()
{
    QMutexLocker lock(&reportsMutex);
    return wholeImages;
}

// Holds the report thread inside the battery report until released.
QSemaphore batteryEntered;
// Works as a handshake with batteryEntered: the callback releases batteryEntered so the test knows
// the report thread is parked, then blocks here until the test releases it. Reports arriving
// meanwhile queue behind it.
QSemaphore batteryRelease;
// After the hold ends, the battery report and every later one still go through onReport, so whole
// images are counted as usual.
void onReportHoldingBattery(const uint8_t* header, int headerLength, const uint8_t* payload, int payloadLength)
{
    if (headerLength > 1 && header[1] == ReportBattery) {
        batteryEntered.release();
        batteryRelease.acquire();
    }
    onReport(header, headerLength, payload, payloadLength);
}

int hotPlugCalls = 0; // on this thread
void onHotPlug()
{
    hotPlugCalls++;
}

// Reports the simulator recorded for ProtocolDataUpdate since the last sim::resetStats, so each
// test resets the stats just before the write it measures.
qint64 writeReports()
{
    return sim::statsByFunction().value(QStringLiteral("ProtocolDataUpdate")).reports;
}

// Ceiling division: the number of reports needed to carry the whole memory at ReportDataBytes
// each. For example, 100 bytes at 32 per report gives (100 + 31) / 32 = 4.
constexpr qint64 WholeWrite = (DeviceMemorySize + ReportDataBytes - 1) / ReportDataBytes;

} // namespace

class TestDeltaWrite : public QObject
{
    Q_OBJECT

  private slots:
    // The counters are file-level and shared by every test function and data row, so they restart
    // at zero before each one.
    void init();
    void cleanup();
    void chunksAtTheirOffsets();
    void wholeWhenTheMemoryIsUnknown_data();
    void wholeWhenTheMemoryIsUnknown();
    void replyOlderThanAWriteIsNotBelieved();
};

void TestDeltaWrite::init()
{
    hotPlugCalls = 0;
    QMutexLocker lock(&reportsMutex);
    wholeImages = 0;
}

void TestDeltaWrite::cleanup()
{
    // Ends the connection and the hot-plug watch, so the next test starts with neither running.
    UsbServer_Exit();
    StopUsbChanged();
}

// Two values far apart cost two reports; the mouse holds the new image byte for byte.
void TestDeltaWrite::chunksAtTheirOffsets()
{
    SimBus bus;
    const QString id = bus.plugReceiver(1);
    const QByteArray path = SimBus::path(id);
    QVERIFY(UsbServerC_Start(path.constData(), path.constData(), onReport));
    // A whole read, once its image has arrived, gives the library a known copy of the memory, so
    // writing the same image back sends zero reports.
    QVERIFY(UsbServer_ReadAllFlashData());
    QTRY_COMPARE(wholeImagesSeen(), 1);
    FlashDataMap image = SimBus::image(id);
    sim::resetStats();
    QVERIFY(ProtocolDataUpdate(&image));
    QCOMPARE(writeReports(), qint64(0));

    // debounceTime and macro block 15's name lie far apart in the memory, so each lands in its own
    // chunk: two reports, not one whole write.
    image.debounceTime = uint8_t(image.debounceTime + 1);
    image.macroBlocks[15].name[0] = 'Z';
    image.macroBlocks[15].nameLength = 1;
    QVERIFY(ProtocolDataUpdate(&image));
    QCOMPARE(writeReports(), qint64(2));
    // Encoding the changed image gives the byte layout the mouse must now hold, which shows each
    // chunk went to its own offset.
    QByteArray expected(DeviceMemorySize, '\0');
    hidusb::encodeImage(image, reinterpret_cast<uint8_t*>(expected.data()));
    QCOMPARE(sim::memory(id), expected);
}

void TestDeltaWrite::wholeWhenTheMemoryIsUnknown_data()
{
    QTest::addColumn<QString>("event");
    QTest::newRow("nothing happened") << "none";
    QTest::newRow("connection started again") << "restart";
    QTest::newRow("a device was plugged") << "plug";
    QTest::newRow("profile switched") << "profile";
    QTest::newRow("factory reset") << "reset";
}

void TestDeltaWrite::wholeWhenTheMemoryIsUnknown()
{
    QFETCH(QString, event);
    SimBus bus;
    const QString id = bus.plugReceiver(1);
    const QByteArray path = SimBus::path(id);
    QVERIFY(StartUsbChanged(onHotPlug, 500));
    QVERIFY(UsbServerC_Start(path.constData(), path.constData(), onReport));
    QVERIFY(UsbServer_ReadAllFlashData());
    QTRY_COMPARE(wholeImagesSeen(), 1);
    // The image is taken before the event and written back unchanged, so any reports counted
    // afterwards come only from the library having forgotten the memory.
    const FlashDataMap image = SimBus::image(id);

    if (event == QLatin1String("restart")) {
        QVERIFY(UsbServerC_Start(path.constData(), path.constData(), onReport));
    } else if (event == QLatin1String("plug")) {
        // Waiting for the callback makes sure the plug has been handled before the write is
        // measured.
        const int calls = hotPlugCalls;
        bus.plugCabled(2);
        QTRY_COMPARE(hotPlugCalls, calls + 1);
    } else if (event == QLatin1String("profile")) {
        QVERIFY(UsbServer_SetCurrentConfig(1));
    } else if (event == QLatin1String("reset")) {
        QVERIFY(UsbServer_SetClearSetting());
    }
    sim::resetStats();
    QVERIFY(ProtocolDataUpdate(&image));
    // Each event except "none" must make the write whole, even though the image is the same.
    QCOMPARE(writeReports(), event == QLatin1String("none") ? qint64(0) : WholeWrite);
}

// A whole image asked for before a write but arriving after it shows the memory before that write: the
// library must not take it for what the mouse holds, or writing the old image back would send nothing.
void TestDeltaWrite::replyOlderThanAWriteIsNotBelieved()
{
    SimBus bus;
    const QString id = bus.plugReceiver(1);
    const QByteArray path = SimBus::path(id);
    QVERIFY(UsbServerC_Start(path.constData(), path.constData(), onReportHoldingBattery));
    QVERIFY(UsbServer_ReadAllFlashData());
    QTRY_COMPARE(wholeImagesSeen(), 1);
    const FlashDataMap original = SimBus::image(id);

    // The battery read parks the report thread, so the flash read below is answered with the
    // pre-write memory but delivered only after the write.
    QVERIFY(UsbServer_ReadBatteryLevel());
    QVERIFY(batteryEntered.tryAcquire(1, 10000)); // the report thread waits
    QVERIFY(UsbServer_ReadAllFlashData());        // answered now, delivered after the write below
    FlashDataMap changed = original;
    changed.debounceTime = uint8_t(changed.debounceTime + 3);
    QVERIFY(ProtocolDataUpdate(&changed));
    batteryRelease.release();
    // The second whole image is the stale one, reaching the library only after the write.
    QTRY_COMPARE(wholeImagesSeen(), 2);

    // Writing the original back must reach the mouse; if the stale image were believed, the
    // library would see nothing to send and the memory would keep the changed debounce.
    QVERIFY(ProtocolDataUpdate(&original));
    QByteArray expected(DeviceMemorySize, '\0');
    hidusb::encodeImage(original, reinterpret_cast<uint8_t*>(expected.data()));
    QCOMPARE(sim::memory(id), expected);
}

QTEST_MAIN(TestDeltaWrite)
#include "tst_deltawrite.moc"
