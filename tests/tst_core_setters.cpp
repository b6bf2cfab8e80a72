#include "app/state/ButtonPageState.h"
#include "app/state/SensorPageState.h"
#include "device/DeviceAllInfo.h"
#include "device/DeviceImage.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"
#include "platform/hidusb/DeviceMemoryFormat.h"
#include "platform/hidusb/HIDUsb.h"
#include "platform/hidusb/SimControl.h"
#include "support/CoreSession.h"
#include "support/HubRecorder.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QScopedPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>

namespace sim = hidusb::sim;
using coretest::bytesOf;

namespace {
struct Range
{
    int offset;
    int size;
};

// One setter call, what it must do to the image, and the bytes of the image it owns.
struct SetterCase
{
    const char* name;
    std::function<bool()> call;
    std::function<void(FlashDataMap&)> expect;
    QVector<Range> ranges;
};

constexpr int dpiLevelAt(int level)
{
    return int(offsetof(FlashDataMap, dpiLevels)) + 6 * level;
}
constexpr int buttonAt(int i)
{
    return int(offsetof(FlashDataMap, buttons)) + 3 * i;
}
constexpr int keyRecordAt(int i)
{
    return int(offsetof(FlashDataMap, keyRecords)) + 52 * i;
}
constexpr int macroAt(int i)
{
    return int(offsetof(FlashDataMap, macroBlocks)) + 592 * i;
}
constexpr int DpiLed = int(offsetof(FlashDataMap, dpiLed));
constexpr int LedBar = int(offsetof(FlashDataMap, ledBar));

KeyRecord sampleKeys()
{
    KeyRecord keys{};
    keys.eventCount = 4;
    keys.events[0] = KeyEvent{0, 0, 1, 10};    // Ctrl down
    keys.events[1] = KeyEvent{0, 1, 0x06, 10}; // C down
    keys.events[2] = KeyEvent{1, 1, 0x06, 10};
    keys.events[3] = KeyEvent{1, 0, 1, 10};
    return keys;
}

MacroBlock sampleMacro()
{
    MacroBlock macro{};
    const QByteArray name("Reload");
    macro.nameLength = uint8_t(name.size());
    std::memcpy(macro.name, name.constData(), size_t(name.size()));
    macro.eventCount = 3;
    macro.events[0] = KeyEvent{0, 1, 0x15, 25};
    macro.events[1] = KeyEvent{1, 1, 0x15, 1200};
    macro.events[2] = KeyEvent{0, 4, 1, 40};
    return macro;
}

QVector<SetterCase> setterCases()
{
    static const KeyRecord keys = sampleKeys();
    static const MacroBlock macro = sampleMacro();
    static const ButtonAssignment comboAssignment{5, 0, 0};
    static const ButtonAssignment macroAssignment{6, 4, 3};
    return {
        {"CheckDeviceOnline", [] { return CheckDeviceOnline(); }, [](FlashDataMap&) {}, {}},
        {"SetReportRate",
         [] { return SetReportRate(0x20); },
         [](FlashDataMap& m) { m.reportRateCode = 0x20; },
         {{0, 1}}},
        {"SetDpiIndex", [] { return SetDpiIndex(3); }, [](FlashDataMap& m) { m.currentDpiLevel = 3; }, {{2, 1}}},
        {"SetDpiValue",
         [] { return SetDpiValue(4, 0x1F3, 0x1F3, 0xB3); },
         [](FlashDataMap& m) {
             m.dpiLevels[4].dpiCode = 0xF3, m.dpiLevels[4].dpiCodeSecond = 0xF3, m.dpiLevels[4].dpiFlags = 0xB3;
         },
         {{dpiLevelAt(4), 3}}},
        {"SetDpiColor",
         [] { return SetDpiColor(6, 10, 20, 30); },
         [](FlashDataMap& m) { m.dpiLevels[6].red = 10, m.dpiLevels[6].green = 20, m.dpiLevels[6].blue = 30; },
         {{dpiLevelAt(6) + 3, 3}}},
        {"SetDpiLightMode",
         [] { return SetDpiLightMode(2); },
         [](FlashDataMap& m) { m.dpiLed.dpiLightMode = 2, m.dpiLed.dpiLightEnabled = 1; },
         {{DpiLed, 1}, {DpiLed + 3, 1}}},
        {"SetDpiLightBrightness",
         [] { return SetDpiLightBrightness(230); },
         [](FlashDataMap& m) { m.dpiLed.dpiLightBrightness = 230; },
         {{DpiLed + 1, 1}}},
        {"SetDpiLightSpeed",
         [] { return SetDpiLightSpeed(5); },
         [](FlashDataMap& m) { m.dpiLed.dpiLightSpeed = 5; },
         {{DpiLed + 2, 1}}},
        {"SetLiftOff", [] { return SetLiftOff(3); }, [](FlashDataMap& m) { m.liftOffCode = 3; }, {{5, 1}}},
        {"SetDebounceTime", [] { return SetDebounceTime(12); }, [](FlashDataMap& m) { m.debounceTime = 12; }, {{6, 1}}},
        {"SetMotionSync", [] { return SetMotionSync(1); }, [](FlashDataMap& m) { m.motionSync = 1; }, {{7, 1}}},
        {"SetIdleLightOffTime",
         [] { return SetIdleLightOffTime(240); },
         [](FlashDataMap& m) { m.idleLightOffTime = 240; },
         {{8, 1}}},
        {"SetStraightLine", [] { return SetStraightLine(1); }, [](FlashDataMap& m) { m.straightLine = 1; }, {{9, 1}}},
        {"SetRippleControl",
         [] { return SetRippleControl(1); },
         [](FlashDataMap& m) { m.rippleControl = 1; },
         {{10, 1}}},
        {"SetLightOffWhileMoving",
         [] { return SetLightOffWhileMoving(1); },
         [](FlashDataMap& m) { m.lightOffWhileMoving = 1; },
         {{11, 1}}},
        {"SetFullPerformance",
         [] { return SetFullPerformance(1); },
         [](FlashDataMap& m) { m.fullPerformance = 1; },
         {{12, 1}}},
        {"SetFullPerformanceTime",
         [] { return SetFullPerformanceTime(150); },
         [](FlashDataMap& m) { m.fullPerformanceTime = 150; },
         {{13, 1}}},
        {"SetSensorMode", [] { return SetSensorMode(1); }, [](FlashDataMap& m) { m.sensorMode = 1; }, {{14, 1}}},
        {"SetLightMode",
         [] { return SetLightMode(4); },
         [](FlashDataMap& m) { m.ledBar.lightMode = 4, m.ledBar.lightEnabled = 1; },
         {{LedBar, 1}, {LedBar + 6, 1}}},
        {"SetLightColor",
         [] { return SetLightColor(1, 2, 3); },
         [](FlashDataMap& m) { m.ledBar.lightRed = 1, m.ledBar.lightGreen = 2, m.ledBar.lightBlue = 3; },
         {{LedBar + 1, 3}}},
        {"SetLightSpeed",
         [] { return SetLightSpeed(7); },
         [](FlashDataMap& m) { m.ledBar.lightSpeed = 7; },
         {{LedBar + 4, 1}}},
        {"SetLightBrightness",
         [] { return SetLightBrightness(2); },
         [](FlashDataMap& m) { m.ledBar.lightBrightness = 2; },
         {{LedBar + 5, 1}}},
        {"SetButtonFunction",
         [] { return SetButtonFunction(7, 4, 0x140, 3); },
         [](FlashDataMap& m) {
             m.buttons[7] = ButtonAssignment{4, 0x40, 3};
         },
         {{buttonAt(7), 3}}},
        {"SetButtonMacro",
         [] { return SetButtonMacro(4, &macroAssignment, &macro); },
         [](FlashDataMap& m) { m.buttons[4] = macroAssignment, m.macroBlocks[4] = macro; },
         {{buttonAt(4), 3}, {macroAt(4), 592}}},
        {"SetButtonCombo",
         [] { return SetButtonCombo(2, &comboAssignment, &keys); },
         [](FlashDataMap& m) { m.buttons[2] = comboAssignment, m.keyRecords[2] = keys; },
         {{buttonAt(2), 3}, {keyRecordAt(2), 52}}},
    };
}

QVector<QByteArray> sentImages()
{
    return sim::sentImages();
}

QByteArray deviceMemoryOf(const FlashDataMap& image)
{
    QByteArray memory(DeviceMemorySize, '\0');
    hidusb::encodeImage(image, reinterpret_cast<uint8_t*>(memory.data()));
    return memory;
}

// The 60-byte chunks of the device memory in which two images differ.
int chunksBetween(const FlashDataMap& a, const FlashDataMap& b)
{
    const QByteArray x = deviceMemoryOf(a);
    const QByteArray y = deviceMemoryOf(b);
    int chunks = 0;
    for (int offset = 0; offset < DeviceMemorySize; offset += 60)
        chunks += x.mid(offset, 60) != y.mid(offset, 60) ? 1 : 0;
    return chunks;
}

hidusb::WireStats writes()
{
    return sim::statsByFunction().value(QStringLiteral("ProtocolDataUpdate"));
}

constexpr int WholeWriteReports = (DeviceMemorySize + 59) / 60;

// The held write is refused (the mouse answers nothing meanwhile), the next write to come is taken, and
// writes are no longer held.
bool refuseHeldThenTakeNext(const QString& id)
{
    const bool done = sim::setMute(id, true) && sim::releaseWrite() && sim::waitForHeldWrites(1, 10000) &&
                      sim::setMute(id, false) && sim::releaseWrite();
    sim::holdWrites(false);
    return done;
}
} // namespace

class TestCoreSetters : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void online_data();
    void online();
    void offline_data();
    void offline();
    void notTheCurrentDeviceImage_data();
    void notTheCurrentDeviceImage();
    void refusedWrite_data();
    void refusedWrite();
    void refusedImportKeepsTheImage();
    void lightModeZeroKeepsMode();
    void moveDpiLevelsSwaps();
    void sendCurrentImageNeedsTheDeviceImage();
    void setterCopiesAreWhole();
    void setterSendsOnlyItsChunks_data();
    void setterSendsOnlyItsChunks();
    void failedWriteMakesTheNextWhole_data();
    void failedWriteMakesTheNextWhole();
    void valueChangedByTheMouseIsSentAgain();
    void refusedWriteKeepsWhatTheMouseReported_data();
    void refusedWriteKeepsWhatTheMouseReported();
    void refusedImportKeepsTheImageTheMouseSent();
    void secondWriteWaitsForTheFirstAnswer();

  private:
    void connectFresh();
    QString m_id;
};

// Nothing of the library may still call back while the program ends.
void TestCoreSetters::cleanupTestCase()
{
    coretest::resetCore();
}

void TestCoreSetters::initTestCase()
{
    coretest::ensureWorker();
}

void TestCoreSetters::connectFresh()
{
    coretest::resetCore();
    hidusb::DeviceSpec spec;
    spec.kind = hidusb::DeviceKind::Receiver8K;
    spec.mid = hidusb::ids::MidModel1;
    m_id = sim::plug(spec);
    QVERIFY(coretest::connectDevice(m_id));
    QCOMPARE(sentImages().size(), 1); // the echo of the whole image
}

void TestCoreSetters::online_data()
{
    QTest::addColumn<int>("row");
    const QVector<SetterCase> cases = setterCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << i;
}

void TestCoreSetters::online()
{
    QFETCH(int, row);
    const SetterCase setter = setterCases().at(row);
    connectFresh();
    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    const FlashDataMap before = coretest::currentImage();
    const int sentBefore = sentImages().size();

    QVERIFY(setter.call());
    QCOMPARE(offline.size(), 0);

    FlashDataMap expected = before;
    setter.expect(expected);
    QCOMPARE(bytesOf(coretest::currentImage()), bytesOf(expected));
    if (setter.ranges.isEmpty()) { // the online check sends nothing
        QCOMPARE(sentImages().size(), sentBefore);
        return;
    }
    QCOMPARE(sentImages().size(), sentBefore + 1);
    const QByteArray sent = sentImages().last();
    QCOMPARE(sent.size(), FlashDataMapSize);
    QCOMPARE(sent, bytesOf(expected));
    QVERIFY(sent != bytesOf(before));
    // Only the bytes of this setter's row changed.
    const QByteArray previous = bytesOf(before);
    for (int i = 0; i < sent.size(); ++i) {
        if (sent.at(i) == previous.at(i))
            continue;
        bool inRow = false;
        for (const Range& range : setter.ranges)
            inRow = inRow || (i >= range.offset && i < range.offset + range.size);
        QVERIFY2(inRow, qPrintable(QStringLiteral("byte %1 changed outside the setter's row").arg(i)));
    }

    // What the mouse now keeps in its memory.
    const QByteArray stored = bytesOf(coretest::parsedMemory(m_id));
    for (const Range& range : setter.ranges)
        QCOMPARE(stored.mid(range.offset, range.size), sent.mid(range.offset, range.size));
}

void TestCoreSetters::offline_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("refreshing"); // 0 none, 1 button page, 2 sensor page
    const QVector<SetterCase> cases = setterCases();
    const char* states[] = {"no page filling", "button page filling", "sensor page filling"};
    for (int state = 0; state < 3; ++state) {
        for (int i = 0; i < cases.size(); ++i)
            QTest::addRow("%s, %s", cases.at(i).name, states[state]) << i << state;
    }
}

void TestCoreSetters::offline()
{
    QFETCH(int, row);
    QFETCH(int, refreshing);
    const SetterCase setter = setterCases().at(row);
    if (m_id.isEmpty() || !ImageHoldsCurrentDevice)
        connectFresh();
    QVERIFY(sim::setOnline(m_id, false));
    ButtonPageRefreshing = refreshing == 1;
    SensorPageRefreshing = refreshing == 2;

    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    const QByteArray before = bytesOf(coretest::currentImage());
    const int sentBefore = sentImages().size();

    QVERIFY(!setter.call());
    QCOMPARE(bytesOf(coretest::currentImage()), before);
    QCOMPARE(sentImages().size(), sentBefore);
    if (refreshing == 0) {
        QCOMPARE(offline.size(), 1);
        QCOMPARE(offline.first().first().toInt(), 0);
    } else {
        QCOMPARE(offline.size(), 0);
    }
    ButtonPageRefreshing = false;
    SensorPageRefreshing = false;
    QVERIFY(sim::setOnline(m_id, true));
}

void TestCoreSetters::notTheCurrentDeviceImage_data()
{
    online_data();
}

// A mouse online whose configuration has not been read (chosen while asleep, then woken): the image may
// hold zeros or another mouse's settings, so the setter behaves as offline and writes nothing.
void TestCoreSetters::notTheCurrentDeviceImage()
{
    QFETCH(int, row);
    const SetterCase setter = setterCases().at(row);
    if (m_id.isEmpty() || !ImageHoldsCurrentDevice)
        connectFresh();
    const QByteArray memoryBefore = sim::memory(m_id);
    ImageHoldsCurrentDevice = false;

    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    const QByteArray before = bytesOf(coretest::currentImage());
    const int sentBefore = sentImages().size();
    QVERIFY(!setter.call());
    QCOMPARE(offline.size(), 1);
    QCOMPARE(bytesOf(coretest::currentImage()), before);
    QCOMPARE(sentImages().size(), sentBefore);
    QCOMPARE(sim::memory(m_id), memoryBefore);
    ImageHoldsCurrentDevice = true;
}

void TestCoreSetters::refusedWrite_data()
{
    QTest::addColumn<int>("row");
    const QVector<SetterCase> cases = setterCases();
    for (int i = 0; i < cases.size(); ++i) {
        if (!cases.at(i).ranges.isEmpty()) // the online check writes nothing that could be refused
            QTest::newRow(cases.at(i).name) << i;
    }
}

// A mouse online that takes no write: the setter says so as for an unreachable mouse, the image keeps what
// the mouse holds, the pages are shown that image again, and a later write does not carry the refused value.
void TestCoreSetters::refusedWrite()
{
    QFETCH(int, row);
    const SetterCase setter = setterCases().at(row);
    if (m_id.isEmpty() || !ImageHoldsCurrentDevice)
        connectFresh();
    const QByteArray memoryBefore = sim::memory(m_id);
    const QByteArray before = bytesOf(coretest::currentImage());
    QVERIFY(sim::setMute(m_id, true));
    QCoreApplication::processEvents(); // what earlier refusals asked the pages to show
    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    QSignalSpy idleShown(PostMsg::GetInstance(), SIGNAL(SigLightToFrom(int)));
    QVector<QByteArray> shown;
    QObject receiver;
    QObject::connect(PostMsg::GetInstance(), &PostMsg::SigUpDataSensorUIB, &receiver,
                     [&shown](FlashDataMap image) { shown.append(bytesOf(image)); });

    QVERIFY(!setter.call());
    QCOMPARE(offline.size(), 1);
    QCOMPARE(offline.first().first().toInt(), 0);
    QCOMPARE(bytesOf(coretest::currentImage()), before);
    QCOMPARE(sim::memory(m_id), memoryBefore);
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(shown.first(), before);
    QCOMPARE(idleShown.size(), 1);
    QCOMPARE(idleShown.first().first().toInt(), coretest::currentImage().idleLightOffTime * 10);

    QVERIFY(sim::setMute(m_id, false));
    QVERIFY(SendCurrentImage());
    QCOMPARE(sim::memory(m_id), memoryBefore);
    QCOMPARE(offline.size(), 1);
}

// An imported image the mouse does not take is not the mouse's: the image goes back to what it was.
void TestCoreSetters::refusedImportKeepsTheImage()
{
    connectFresh();
    const QByteArray before = bytesOf(coretest::currentImage());
    FlashDataMap imported = coretest::currentImage();
    imported.debounceTime = uint8_t(imported.debounceTime + 3);
    imported.reportRateCode = 0x08;
    QVERIFY(sim::setMute(m_id, true));
    QVERIFY(!ReplaceAndSendCurrentImage(imported));
    QCOMPARE(bytesOf(coretest::currentImage()), before);
    QVERIFY(ImageHoldsCurrentDevice);

    // Not yet read from the mouse: refused, the image is still not the mouse's.
    ImageHoldsCurrentDevice = false;
    QVERIFY(!ReplaceAndSendCurrentImage(imported));
    QVERIFY(!ImageHoldsCurrentDevice);
    QCOMPARE(bytesOf(coretest::currentImage()), before);
    QVERIFY(sim::setMute(m_id, false));
    ImageHoldsCurrentDevice = true;
}

void TestCoreSetters::lightModeZeroKeepsMode()
{
    connectFresh();
    QVERIFY(SetDpiLightMode(2));
    QVERIFY(SetDpiLightMode(0));
    FlashDataMap image = coretest::imageOf(sentImages().last());
    QCOMPARE(int(image.dpiLed.dpiLightMode), 2);
    QCOMPARE(int(image.dpiLed.dpiLightEnabled), 0);
    QCOMPARE(int(coretest::parsedMemory(m_id).dpiLed.dpiLightEnabled), 0);
    QVERIFY(SetDpiLightMode(1));
    image = coretest::imageOf(sentImages().last());
    QCOMPARE(int(image.dpiLed.dpiLightMode), 1);
    QCOMPARE(int(image.dpiLed.dpiLightEnabled), 1);

    QVERIFY(SetLightMode(5));
    QVERIFY(SetLightMode(0));
    image = coretest::imageOf(sentImages().last());
    QCOMPARE(int(image.ledBar.lightMode), 5);
    QCOMPARE(int(image.ledBar.lightEnabled), 0);
    QVERIFY(SetLightMode(3));
    image = coretest::imageOf(sentImages().last());
    QCOMPARE(int(image.ledBar.lightMode), 3);
    QCOMPARE(int(image.ledBar.lightEnabled), 1);
    QCOMPARE(int(coretest::parsedMemory(m_id).ledBar.lightMode), 3);
}

void TestCoreSetters::moveDpiLevelsSwaps()
{
    connectFresh();
    QVERIFY(SetDpiColor(2, 11, 12, 13));
    QVERIFY(SetDpiColor(5, 51, 52, 53));
    const FlashDataMap before = coretest::currentImage();
    const DpiLevelRecord level2 = before.dpiLevels[2];
    const DpiLevelRecord level5 = before.dpiLevels[5];
    const int sentBefore = sentImages().size();

    QVERIFY(MoveDpiLevels(&level2, &level5, 2, 5, 2));
    QCOMPARE(sentImages().size(), sentBefore + 1);
    const FlashDataMap after = coretest::imageOf(sentImages().last());
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&after.dpiLevels[5]), 6),
             QByteArray(reinterpret_cast<const char*>(&level2), 6));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&after.dpiLevels[2]), 6),
             QByteArray(reinterpret_cast<const char*>(&level5), 6));
    QCOMPARE(int(after.currentDpiLevel), 2);
    QCOMPARE(int(after.dpiLevelCount), 3);
    const FlashDataMap stored = coretest::parsedMemory(m_id);
    QCOMPARE(int(stored.dpiLevels[2].red), 51);
    QCOMPARE(int(stored.dpiLevels[5].red), 11);
    QCOMPARE(int(stored.dpiLevelCount), 3);

    // Records that point into the live image itself work as well.
    QVERIFY(MoveDpiLevels(&CurrentFlashDataMap.dpiLevels[2], &CurrentFlashDataMap.dpiLevels[5], 2, 5, 2));
    QCOMPARE(int(coretest::currentImage().dpiLevels[2].red), 11);
    QCOMPARE(int(coretest::currentImage().dpiLevels[5].red), 51);
}

void TestCoreSetters::sendCurrentImageNeedsTheDeviceImage()
{
    connectFresh();
    const int sentBefore = sentImages().size();
    QVERIFY(SendCurrentImage());
    QCOMPARE(sentImages().size(), sentBefore + 1);
    QCOMPARE(sentImages().last(), bytesOf(coretest::currentImage()));

    ImageHoldsCurrentDevice = false;
    QVERIFY(!SendCurrentImage());
    QVERIFY(!ChangeAndSendCurrentImage([](FlashDataMap& m) { m.keyRecords[3].eventCount = 0; }));
    QCOMPARE(sentImages().size(), sentBefore + 1);

    ImageHoldsCurrentDevice = true;
    QVERIFY(ChangeAndSendCurrentImage([](FlashDataMap& m) { m.debounceTime = 9; }));
    QCOMPARE(int(coretest::imageOf(sentImages().last()).debounceTime), 9);
}

// Whole images arrive on the report thread while setters send from this one: every image that reaches the
// mouse is whole, never one being zero-filled and parsed.
void TestCoreSetters::setterCopiesAreWhole()
{
    connectFresh();
    // Key data on every button, so that a half-parsed image would show zeros there.
    static const KeyRecord keys = sampleKeys();
    static const MacroBlock macro = sampleMacro();
    for (int i = 0; i < 16; ++i) {
        const ButtonAssignment combo{5, 0, 0};
        QVERIFY(SetButtonCombo(i, &combo, &keys));
        QVERIFY(SetButtonMacro(i, &combo, &macro));
    }
    const FlashDataMap reference = coretest::currentImage();
    const int keyArea = int(offsetof(FlashDataMap, keyRecords));
    const QByteArray expectedKeys = bytesOf(reference).mid(keyArea);
    sim::resetStats();

    // Many whole images queued at once; meanwhile the setters' send path runs in a tight loop (on a
    // helper thread, so that nothing waits for the event loop) and this thread checks what was sent.
    // Each whole image costs the report thread a parse, four reads and a send: on a busy machine a few
    // hundred take many seconds, so the count is modest and the limit generous.
    const int requests = 150;
    std::atomic<bool> stop{false};
    std::atomic<int> sends{0};
    QScopedPointer<QThread> sender(QThread::create([&] {
        while (!stop) {
            ChangeAndSendCurrentImage([](FlashDataMap& m) { m.debounceTime = m.debounceTime == 5 ? 6 : 5; });
            ++sends;
        }
    }));
    // Counted on the report thread itself: one SigForm per whole image handled.
    std::atomic<int> parsed{0};
    QObject counter;
    QObject::connect(
        PostMsg::GetInstance(), &PostMsg::SigForm, &counter, [&] { ++parsed; }, Qt::DirectConnection);
    sender->start();
    // The setters' path is running before the first whole image is asked for, so the two overlap.
    QVERIFY(QTest::qWaitFor([&] { return sends > 0; }, 30000));
    for (int r = 0; r < requests; ++r)
        UsbServer_ReadAllFlashData();
    int checked = 0;
    bool whole = true;
    // Checked in short slices: the bus keeps only the last 512 images sent.
    auto checkSent = [&] {
        const QVector<QByteArray> sent = sim::sentImages();
        sim::resetStats();
        for (const QByteArray& image : sent)
            whole = whole && image.mid(keyArea) == expectedKeys;
        checked += sent.size();
    };
    QElapsedTimer clock;
    clock.start();
    while (whole && parsed < requests && clock.elapsed() < 120000) {
        (void)QTest::qWaitFor([&] { return parsed >= requests; }, 2);
        checkSent();
    }
    stop = true;
    QVERIFY(sender->wait(5000));
    // Each handled image is sent back before it is announced: what is left is checked too.
    checkSent();
    QVERIFY2(whole, "an image with half of the key data reached the mouse");
    QVERIFY(parsed >= requests);
    QVERIFY(checked > 0);
}

void TestCoreSetters::setterSendsOnlyItsChunks_data()
{
    online_data();
}

// A setter costs the chunks its bytes touch, and the mouse ends up as a whole write would leave it.
void TestCoreSetters::setterSendsOnlyItsChunks()
{
    QFETCH(int, row);
    const SetterCase setter = setterCases().at(row);
    connectFresh();
    QCOMPARE(writes().reports, qint64(0)); // the echo of the whole image costs nothing
    const FlashDataMap before = coretest::currentImage();
    sim::resetStats();

    QVERIFY(setter.call());
    FlashDataMap expected = before;
    setter.expect(expected);
    const int chunks = chunksBetween(before, expected);
    if (setter.ranges.size() == 1 && setter.ranges.first().size == 1)
        QCOMPARE(chunks, 1); // a single value
    QCOMPARE(writes().reports, qint64(chunks));
    QCOMPARE(sim::memory(m_id), deviceMemoryOf(expected));

    // Sending the same image again costs nothing and still succeeds.
    sim::resetStats();
    QVERIFY(SendCurrentImage());
    QCOMPARE(writes().calls, qint64(1));
    QCOMPARE(writes().reports, qint64(0));
}

void TestCoreSetters::failedWriteMakesTheNextWhole_data()
{
    QTest::addColumn<bool>("muted");
    QTest::newRow("offline") << false;
    QTest::newRow("muted") << true;
}

// After a write the mouse did not take, the library no longer knows its memory: the next write is whole.
void TestCoreSetters::failedWriteMakesTheNextWhole()
{
    QFETCH(bool, muted);
    connectFresh();
    QVERIFY(muted ? sim::setMute(m_id, true) : sim::setOnline(m_id, false));
    QVERIFY(!ChangeAndSendCurrentImage([](FlashDataMap& m) { m.debounceTime = 17; }));
    QVERIFY(muted ? sim::setMute(m_id, false) : sim::setOnline(m_id, true));

    sim::resetStats();
    QVERIFY(SendCurrentImage());
    QCOMPARE(writes().reports, qint64(WholeWriteReports));
    QCOMPARE(sim::memory(m_id), deviceMemoryOf(coretest::currentImage()));
    sim::resetStats();
    QVERIFY(SetDebounceTime(18));
    QCOMPARE(writes().reports, qint64(1));
}

// The DPI button changes the level on the mouse; the program reads it back, and a later write of the old
// level still reaches the mouse.
void TestCoreSetters::valueChangedByTheMouseIsSentAgain()
{
    connectFresh();
    const int level = coretest::currentImage().currentDpiLevel;
    QVERIFY(sim::pressDpiButton(m_id));
    QTRY_VERIFY_WITH_TIMEOUT(int(coretest::currentImage().currentDpiLevel) != level, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(sim::memory(m_id), deviceMemoryOf(coretest::currentImage()), 10000);
    sim::resetStats();
    QVERIFY(SetDpiIndex(level));
    QCOMPARE(writes().reports, qint64(1));
    QCOMPARE(int(uint8_t(sim::memory(m_id).at(hidusb::mem::CurrentDpiOffset))), level);
}

void TestCoreSetters::refusedWriteKeepsWhatTheMouseReported_data()
{
    QTest::addColumn<bool>("sameLevel"); // the write sets the level the button chooses; else the report rate
    QTest::newRow("report rate, the button moves the level") << false;
    QTest::newRow("DPI level, the button chooses the same one") << true;
}

// The mouse's answers to two reads (its DPI level, moved by its button, and its battery) arrive while a
// write waits for its own answer, and the report thread echoes the image; then the mouse refuses the
// write. The echo does not wait for the write, the refused change is undone but the level the mouse
// reported is kept, and the mouse, the image and the pages agree.
void TestCoreSetters::refusedWriteKeepsWhatTheMouseReported()
{
    QFETCH(bool, sameLevel);
    connectFresh();
    const FlashDataMap before = coretest::currentImage();
    const QByteArray memoryBefore = sim::memory(m_id);
    const int count = qBound(1, int(uint8_t(memoryBefore.at(hidusb::mem::DpiLevelCountOffset))), 8);
    const int level = (uint8_t(memoryBefore.at(hidusb::mem::CurrentDpiOffset)) + 1) % count;
    const int rate = before.reportRateCode == 0x01 ? 0x08 : 0x01;

    std::atomic<int> batteriesReported{0};
    QObject counter;
    QObject::connect(
        PostMsg::GetInstance(), &PostMsg::SigBattery, &counter, [&] { ++batteriesReported; }, Qt::DirectConnection);
    QVector<QByteArray> shown;
    QObject::connect(PostMsg::GetInstance(), &PostMsg::SigUpDataSensorUIB, &counter,
                     [&shown](FlashDataMap image) { shown.append(bytesOf(image)); });

    std::atomic<int> result{-1};
    // The setter runs on a thread of its own, so that this one can act as the mouse while it waits.
    QScopedPointer<QThread> writer(
        QThread::create([&] { result = (sameLevel ? SetDpiIndex(level) : SetReportRate(rate)) ? 1 : 0; }));
    auto cleanup = qScopeGuard([&] {
        sim::holdWrites(false);
        sim::holdReports(false);
        writer->wait(10000);
    });
    sim::holdReports(true);
    sim::holdWrites(true);

    // The two changes are reported and their values asked for; the answers wait.
    QVERIFY(sim::pressDpiButton(m_id));
    QVERIFY(sim::setBattery(m_id, 37, false));
    QVERIFY(sim::waitForHeldReports(2, 10000));
    QVERIFY(sim::releaseReport());
    QVERIFY(sim::releaseReport());
    QVERIFY(sim::waitForHeldReports(2, 10000));
    QCOMPARE(int(uint8_t(sim::memory(m_id).at(hidusb::mem::CurrentDpiOffset))), level);

    writer->start();
    QVERIFY(sim::waitForHeldWrites(1, 10000));
    sim::holdReports(false);
    // The battery's answer comes after the level's: it is seen once the level's echo has been dealt with.
    const bool echoDidNotWait = coretest::waitFor([&] { return batteriesReported > 0; }, 10000);

    // The echo follows the refused write, and the mouse takes it.
    QVERIFY(refuseHeldThenTakeNext(m_id));
    QVERIFY(writer->wait(10000));
    QCOMPARE(result.load(), 0);
    QVERIFY(coretest::waitFor([&] { return batteriesReported > 0; }, 10000));

    const FlashDataMap image = coretest::currentImage();
    QCOMPARE(int(image.currentDpiLevel), level);
    QCOMPARE(int(image.reportRateCode), int(before.reportRateCode));
    QCOMPARE(sim::memory(m_id), deviceMemoryOf(image));
    QTRY_VERIFY(!shown.isEmpty());
    QCOMPARE(shown.last(), bytesOf(image));
    QVERIFY2(echoDidNotWait, "the report thread waited for the write in flight");
}

// An import sent before the mouse was read, equal to what the mouse holds, waits for its answer while the
// mouse's whole image arrives; then the mouse refuses the import. The image the mouse sent stays, and
// it is still the mouse's.
void TestCoreSetters::refusedImportKeepsTheImageTheMouseSent()
{
    connectFresh();
    const FlashDataMap mouseImage = coretest::parsedMemory(m_id);
    {
        QMutexLocker lock(&ImageMutex);
        CurrentFlashDataMap.debounceTime = uint8_t(CurrentFlashDataMap.debounceTime + 3);
    }
    ImageHoldsCurrentDevice = false;
    SetDeviceCacheSaveName(QString());
    std::atomic<int> formsShown{0};
    QObject counter;
    QObject::connect(
        PostMsg::GetInstance(), &PostMsg::SigForm, &counter, [&] { ++formsShown; }, Qt::DirectConnection);

    std::atomic<int> result{-1};
    QScopedPointer<QThread> writer(QThread::create([&] { result = ReplaceAndSendCurrentImage(mouseImage) ? 1 : 0; }));
    auto cleanup = qScopeGuard([&] {
        sim::holdWrites(false);
        sim::holdReports(false);
        writer->wait(10000);
    });
    sim::holdReports(true);
    sim::holdWrites(true);
    QVERIFY(UsbServer_ReadAllFlashData());
    QVERIFY(sim::waitForHeldReports(1, 10000));
    writer->start();
    QVERIFY(sim::waitForHeldWrites(1, 10000));
    sim::holdReports(false);
    // The whole image is taken in before the cache is named for it.
    QVERIFY(coretest::waitFor([] { return !GetDeviceCacheSaveName().isEmpty(); }, 10000));

    QVERIFY(sim::setMute(m_id, true));
    QVERIFY(sim::releaseWrite());
    sim::holdWrites(false);
    QVERIFY(writer->wait(10000));
    QCOMPARE(result.load(), 0);
    QVERIFY(coretest::waitFor([&] { return formsShown > 0; }, 10000));
    QVERIFY(sim::setMute(m_id, false));

    QVERIFY(ImageHoldsCurrentDevice);
    QCOMPARE(bytesOf(coretest::currentImage()), bytesOf(mouseImage));
    QCOMPARE(bytesOf(coretest::parsedMemory(m_id)), bytesOf(mouseImage));
}

// A second setter, on another thread, is called while the first write waits for its answer. Its copy is
// taken only once the first was answered and undone, so the mouse never gets the refused change through
// the second write: the mouse and the image agree.
void TestCoreSetters::secondWriteWaitsForTheFirstAnswer()
{
    connectFresh();
    const FlashDataMap before = coretest::currentImage();
    const int rate = before.reportRateCode == 0x01 ? 0x08 : 0x01;
    const int debounce = before.debounceTime == 4 ? 6 : 4;

    std::atomic<int> first{-1};
    std::atomic<int> second{-1};
    std::atomic<bool> secondCalled{false};
    QScopedPointer<QThread> firstWriter(QThread::create([&] { first = SetReportRate(rate) ? 1 : 0; }));
    QScopedPointer<QThread> secondWriter(QThread::create([&] {
        secondCalled = true;
        second = SetDebounceTime(debounce) ? 1 : 0;
    }));
    auto cleanup = qScopeGuard([&] {
        sim::holdWrites(false);
        sim::setMute(m_id, false);
        firstWriter->wait(10000);
        secondWriter->wait(10000);
    });
    sim::holdWrites(true);
    firstWriter->start();
    QVERIFY(sim::waitForHeldWrites(1, 10000));
    secondWriter->start();
    QVERIFY(coretest::waitFor([&] { return secondCalled.load(); }, 10000));
    // What is checked is an absence: the second writer is given time to take its copy. Had it not waited,
    // that copy would carry the unanswered rate to the mouse.
    QTest::qWait(1000);

    QVERIFY(refuseHeldThenTakeNext(m_id));
    QVERIFY(firstWriter->wait(10000));
    QVERIFY(secondWriter->wait(10000));
    QCOMPARE(first.load(), 0);
    QCOMPARE(second.load(), 1);

    const FlashDataMap image = coretest::currentImage();
    QCOMPARE(int(image.reportRateCode), int(before.reportRateCode));
    QCOMPARE(int(image.debounceTime), debounce);
    QCOMPARE(sim::memory(m_id), deviceMemoryOf(image));
}

QTEST_MAIN(TestCoreSetters)
#include "tst_core_setters.moc"
