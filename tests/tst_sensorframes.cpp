/*
 * Exercises the sensor-page frames for report rate, debounce time, the three switches, lift-off
 * distance, DPI light and idle light-off time, plus the LessThree notice, against one simulated 8K
 * receiver. A user action is judged by two things: how many images the simulator has been sent,
 * and the byte read back at a fixed offset of the device memory. Page fills (the PageRefreshing
 * flags or setter calls), DeviceSyncEnabled off and an offline or muted mouse must leave both
 * unchanged, and offline must add exactly one SigMouseOffLineo. init and cleanup put the mouse
 * online and reset the global flags around every test, since the frames' behaviour depends on them
 * at each action.
 */
#include "app/ConfigIni.h"
#include "app/LanguageTables.h"
#include "app/state/ButtonPageState.h"
#include "app/state/LightPageState.h"
#include "app/state/SensorPageState.h"
#include "device/DeviceImage.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"
#include "pages/button/DebounceTime.h"
#include "pages/button/LessThree.h"
#include "pages/sensor/DebouncetimeB.h"
#include "pages/sensor/DebouncetimeC.h"
#include "pages/sensor/MotionSync.h"
#include "pages/sensor/MotionSyncB.h"
#include "pages/sensor/RippeControl.h"
#include "pages/sensor/RippeControlB.h"
#include "pages/sensor/SensorEffect.h"
#include "pages/sensor/SensorEffectB.h"
#include "pages/sensor/SensorLOD.h"
#include "pages/sensor/SensorLODB.h"
#include "pages/sensor/SensorRate.h"
#include "pages/sensor/SensorRateB.h"
#include "pages/sensor/StopCloseTimeB.h"
#include "pages/sensor/StraightLine.h"
#include "pages/sensor/StraightLineB.h"
#include "platform/hidusb/SimControl.h"
#include "support/CoreSession.h"
#include "support/ModalDriver.h"
#include "support/SkinCheck.h"
#include "support/Texts.h"
#include "widgets/FrameSkin.h"
#include "widgets/StopCloseTime.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <cstddef>
#include <functional>
#include <memory>

namespace sim = hidusb::sim;

// Lets offline_data put a std::function in a QTest data column, so each row carries its own
// action.
Q_DECLARE_METATYPE(std::function<void()>)

namespace {

// Byte offsets in the raw memory image that memoryByte reads; the four light bytes follow dpiLed's
// position in FlashDataMap, so they move with that struct's layout.
constexpr int RateByte = 0x00;
constexpr int LiftOffByte = 0x05;
constexpr int DebounceByte = 0x06;
constexpr int MotionSyncByte = 0x07;
constexpr int IdleByte = 0x08;
constexpr int StraightLineByte = 0x09;
constexpr int RippleByte = 0x0A;
constexpr int LightModeByte = int(offsetof(FlashDataMap, dpiLed));
constexpr int LightBrightnessByte = LightModeByte + 1;
constexpr int LightSpeedByte = LightModeByte + 2;
constexpr int LightEnabledByte = LightModeByte + 3;

// Closes any modal window that comes up while it lives and counts them: a notice that should not open
// must fail the test instead of hanging it.
class ModalCounter : public QObject
{
  public:
    // Polls every 20 ms; a timer tick still runs inside a modal dialog's own event loop, so the
    // dialog is closed and exec returns instead of blocking the test.
    ModalCounter()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Only the active modal widget is taken; its class name is recorded before close, so a
            // test can compare seen() with an empty list.
            if (QWidget* modal = QApplication::activeModalWidget()) {
                m_seen << QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        m_timer.start();
    }
    QStringList seen() const { return m_seen; }

  private:
    QTimer m_timer;
    QStringList m_seen;
};

template <typename T> T* child(QWidget* frame, const char* name)
{
    // Warns with the missing name before returning null, so a wrong object name shows in the log.
    T* widget = frame->findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qWarning("no child %s", name);
    return widget;
}

// A switch frame of either layout, its button, the byte it stands for and its accessors.
struct SwitchCase
{
    // Returns a new frame without a parent; the caller owns it, as switches and offline_data do
    // through a unique_ptr.
    std::function<QFrame*()> make;
    // Casts the QFrame back to the type make created, so the accessors of one SwitchCase must only
    // be used on that case's own frame.
    std::function<void(QFrame*, bool)> setChecked;
    std::function<void(QFrame*, const QString&, const QString&)> setTexts;
    // Object name of the switch's tool button, shared by both layouts of a pair.
    const char* button;
    // Offset of the byte the switch stores, 0 or 1, in the memory image.
    int offset;
};

template <typename T> SwitchCase switchCase(const char* button, int offset)
{
    // Captureless lambdas bind each accessor to type T; the B layout of a pair is given the same
    // button name and byte as the plain one.
    return {[] { return new T; }, [](QFrame* f, bool on) { static_cast<T*>(f)->SetChecked(on); },
            [](QFrame* f, const QString& text, const QString& tip) {
                static_cast<T*>(f)->SetText(text);
                static_cast<T*>(f)->SetToolTip(tip);
            },
            button, offset};
}

QVector<SwitchCase> switchCases()
{
    // Order matters: entry i here and SwitchNames[i] describe the same frame, and switches and
    // offline_data index both by row.
    return {
        switchCase<RippeControl>("RippeControl_2", RippleByte),
        switchCase<RippeControlB>("RippeControl_2", RippleByte),
        switchCase<StraightLine>("StraightLine_2", StraightLineByte),
        switchCase<StraightLineB>("StraightLine_2", StraightLineByte),
        switchCase<MotionSync>("MotionSync_2", MotionSyncByte),
        switchCase<MotionSyncB>("MotionSync_2", MotionSyncByte),
    };
}

// Expected object name of each frame in switchCases order; a trailing B marks the mirrored layout
// that switches checks.
const char* const SwitchNames[] = {"RippeControl",  "RippeControlB", "StraightLine",
                                   "StraightLineB", "MotionSync",    "MotionSyncB"};

} // namespace

class TestSensorFrames : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void rateClick_data();
    void rateClick();
    void rateClickVariant();
    void rateClickAgainWritesAgain();
    void rateSetIndexNeverWrites();
    void rateReceiverClass_data();
    void rateReceiverClass();
    void rateOfflineKeepsChoice();
    void rateFollowsTheMouse();

    void debounce_data();
    void debounce();
    void debounceWhileButtonPageFills();
    void debounceWithoutSync();
    void debounceOffline_data();
    void debounceOffline();
    void debounceOutOfRange();
    void debounceItemTexts();
    void debounceVariants();

    void switches_data();
    void switches();

    void liftOff_data();
    void liftOff();
    void liftOffVariant();

    void lightMode();
    void lightSliders();
    void lightFollowsTheMouse();
    void lightVariant();

    void idle_data();
    void idle();
    void idleGuards();
    void idleVariant();

    void offline_data();
    void offline();
    void notice();
    void brokenColourLists();
    void skinsNameExistingPictures();
    void screenshots();

  private:
    int memoryByte(int offset) const;
    // Simulator id of the receiver plugged once in initTestCase and used by every test.
    QString m_id;
};

void TestSensorFrames::initTestCase()
{
    // The text tables compared below, such as LessThreeTexts, SensorTexts and FormSettingTexts,
    // come from this load.
    QVERIFY(texts::loadLanguages());
    coretest::ensureWorker();
    coretest::resetCore();
    // Starts from a reset core, then plugs one 8K receiver with a MidModel1 mouse and connects it.
    hidusb::DeviceSpec spec;
    spec.kind = hidusb::DeviceKind::Receiver8K;
    spec.mid = hidusb::ids::MidModel1;
    m_id = sim::plug(spec);
    QVERIFY(coretest::connectDevice(m_id));
}

void TestSensorFrames::cleanupTestCase()
{
    coretest::resetCore();
}

void TestSensorFrames::init()
{
    // A test may leave the mouse offline or muted; if setOnline fails or the image no longer holds
    // this device, the device is connected again before the test runs.
    if (!sim::setOnline(m_id, true) || !ImageHoldsCurrentDevice)
        QVERIFY(coretest::connectDevice(m_id));
    DeviceSyncEnabled = true;
    ButtonPageRefreshing = false;
    SensorPageRefreshing = false;
    LightPageRefreshing = false;
}

void TestSensorFrames::cleanup()
{
    // Runs even after a failed test, so a test that took the mouse offline does not leave the next
    // one offline; the flags are cleared for the same reason.
    sim::setOnline(m_id, true);
    DeviceSyncEnabled = false;
    ButtonPageRefreshing = false;
    SensorPageRefreshing = false;
    LightPageRefreshing = false;
}

int TestSensorFrames::memoryByte(int offset) const
{
    // QByteArray::at returns a plain char; the quint8 cast keeps bytes of 0x80 and above positive,
    // so 0xE6 reads as 230 and not -26.
    return quint8(coretest::bytesOf(coretest::parsedMemory(m_id)).at(offset));
}

// ---- Report rate

void TestSensorFrames::rateClick_data()
{
    // code is the rate byte expected in the image; high is the argument of SigHideModel, 1 for
    // rates from 2000 Hz up and 0 below.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("high");
    QTest::newRow("125 Hz") << "Button125HZ" << 0x08 << 0;
    QTest::newRow("250 Hz") << "Button250HZ" << 0x04 << 0;
    QTest::newRow("500 Hz") << "Button500HZ" << 0x02 << 0;
    QTest::newRow("1000 Hz") << "Button1000HZ" << 0x01 << 0;
    QTest::newRow("2000 Hz") << "Button2000HZ" << 0x10 << 1;
    QTest::newRow("4000 Hz") << "Button4000HZ" << 0x20 << 1;
    QTest::newRow("8000 Hz") << "Button8000HZ" << 0x40 << 1;
}

void TestSensorFrames::rateClick()
{
    QFETCH(QString, button);
    QFETCH(int, code);
    QFETCH(int, high);
    SensorRate frame;
    // Receiver class 3 shows all seven buttons (see rateReceiverClass_data), so the high-rate rows
    // can be clicked.
    frame.SetReceiverClass(3);
    frame.show();
    QSignalSpy hide(PostMsg::GetInstance(), SIGNAL(SigHideModel(int)));
    // The count is taken after construction and show, so only the click's write is measured:
    // exactly one image.
    const int sent = sim::sentImages().size();
    auto* b = frame.findChild<QToolButton*>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(b->isChecked());
    QCOMPARE(sim::sentImages().size(), sent + 1);
    QCOMPARE(memoryByte(RateByte), code);
    QCOMPARE(hide.size(), 1);
    QCOMPARE(hide.first().first().toInt(), high);
}

void TestSensorFrames::rateClickVariant()
{
    // The check box layout writes and emits SigHideModel on a click like the tool buttons, and its
    // boxes act as one exclusive group: checking 500 Hz unchecks 8000 Hz.
    SensorRateB frame;
    frame.show();
    QSignalSpy hide(PostMsg::GetInstance(), SIGNAL(SigHideModel(int)));
    auto* box = frame.findChild<QCheckBox*>(QStringLiteral("Button8000HZ"));
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("8000HZ"));
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(memoryByte(RateByte), 0x40);
    QCOMPARE(hide.size(), 1);
    QCOMPARE(hide.first().first().toInt(), 1);
    auto* low = frame.findChild<QCheckBox*>(QStringLiteral("Button500HZ"));
    QTest::mouseClick(low, Qt::LeftButton);
    QCOMPARE(memoryByte(RateByte), 0x02);
    QVERIFY(!box->isChecked());
    QCOMPARE(hide.last().first().toInt(), 0);
}

void TestSensorFrames::rateClickAgainWritesAgain()
{
    SensorRate frame;
    frame.show();
    QSignalSpy hide(PostMsg::GetInstance(), SIGNAL(SigHideModel(int)));
    auto* b = frame.findChild<QToolButton*>(QStringLiteral("Button1000HZ"));
    QTest::mouseClick(b, Qt::LeftButton);
    // Taken after the first click, so the second click on the already checked button is shown to
    // write again and to emit a second SigHideModel.
    const int sent = sim::sentImages().size();
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(b->isChecked());
    QCOMPARE(sim::sentImages().size(), sent + 1);
    QCOMPARE(hide.size(), 2);
    QCOMPARE(memoryByte(RateByte), 0x01);
}

void TestSensorFrames::rateSetIndexNeverWrites()
{
    SensorRate frame;
    QSignalSpy hide(PostMsg::GetInstance(), SIGNAL(SigHideModel(int)));
    const int sent = sim::sentImages().size();
    // SetRateIndex counts buttons from 125 Hz, so 4 checks 2000 Hz; indexes 7 and -1 have no
    // button and leave it checked, and none of these calls write or emit.
    frame.SetRateIndex(4);
    QVERIFY(frame.findChild<QToolButton*>(QStringLiteral("Button2000HZ"))->isChecked());
    frame.SetRateIndex(7);
    frame.SetRateIndex(-1);
    QVERIFY(frame.findChild<QToolButton*>(QStringLiteral("Button2000HZ"))->isChecked());
    QCOMPARE(sim::sentImages().size(), sent);
    QCOMPARE(hide.size(), 0);
    // RateIndexOfCode maps a single rate code to that order, e.g. 0x01 to 3; 0x03 is no code of
    // the table and gives -1.
    QCOMPARE(SensorRate::RateIndexOfCode(0x01), 3);
    QCOMPARE(SensorRate::RateIndexOfCode(0x03), -1);
}

void TestSensorFrames::rateReceiverClass_data()
{
    QTest::addColumn<int>("receiverClass");
    QTest::addColumn<QString>("shown"); // of 2000, 4000, 8000 Hz
    // A digit means the button is shown and '-' hidden; classes outside 0..3 are expected to leave
    // the visibility that class 3 set.
    QTest::newRow("class 0") << 0 << "---";
    QTest::newRow("class 1") << 1 << "24-";
    QTest::newRow("class 2") << 2 << "2--";
    QTest::newRow("class 3") << 3 << "248";
    QTest::newRow("class 4 changes nothing") << 4 << "248";
    QTest::newRow("class -1 changes nothing") << -1 << "248";
}

void TestSensorFrames::rateReceiverClass()
{
    QFETCH(int, receiverClass);
    QFETCH(QString, shown);
    SensorRate frame;
    // Class 3 first, so every row starts with all buttons shown and 2000 Hz checked; the 4 and -1
    // rows then show that an unknown class changes nothing.
    frame.SetReceiverClass(3);
    frame.SetRateIndex(4);
    frame.SetReceiverClass(receiverClass);
    const char* names[] = {"Button2000HZ", "Button4000HZ", "Button8000HZ"};
    for (int i = 0; i < 3; ++i) {
        auto* b = frame.findChild<QToolButton*>(QString::fromLatin1(names[i]));
        QCOMPARE(!b->isHidden(), shown.at(i) != QLatin1Char('-'));
    }
    // The four rates up to 1000 Hz stay shown for every class.
    for (const char* low : {"Button125HZ", "Button250HZ", "Button500HZ", "Button1000HZ"})
        QVERIFY(!frame.findChild<QToolButton*>(QString::fromLatin1(low))->isHidden());
    // Hiding the checked rate leaves it checked.
    QVERIFY(frame.findChild<QToolButton*>(QStringLiteral("Button2000HZ"))->isChecked());
}

void TestSensorFrames::rateOfflineKeepsChoice()
{
    SensorRate frame;
    frame.show();
    QVERIFY(sim::setOnline(m_id, false));
    // The spies start after the mouse goes offline, so only the click's messages are counted.
    QSignalSpy hide(PostMsg::GetInstance(), SIGNAL(SigHideModel(int)));
    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    const int sent = sim::sentImages().size();
    const QByteArray before = coretest::bytesOf(coretest::currentImage());
    auto* b = frame.findChild<QToolButton*>(QStringLiteral("Button4000HZ"));
    QTest::mouseClick(b, Qt::LeftButton);
    // The check mark moves to 4000 Hz though nothing reaches the device: no SigHideModel, one
    // offline message, no image sent and the current image bytes unchanged.
    QVERIFY(b->isChecked());
    QCOMPARE(hide.size(), 0);
    QCOMPARE(offline.size(), 1);
    QCOMPARE(sim::sentImages().size(), sent);
    QCOMPARE(coretest::bytesOf(coretest::currentImage()), before);

    // Without DeviceSyncEnabled only the check mark moves, and no offline message rises.
    DeviceSyncEnabled = false;
    QTest::mouseClick(frame.findChild<QToolButton*>(QStringLiteral("Button125HZ")), Qt::LeftButton);
    QCOMPARE(offline.size(), 1);
}

// The mouse changes its rate by itself; the host page hands the report to SetRateIndex.
void TestSensorFrames::rateFollowsTheMouse()
{
    SensorRate frame;
    // Runs the slot in the frame's thread and holds the emitter until it returns; a blocking
    // connection within one thread would deadlock, so this relies on the core emitting from
    // another thread.
    QObject::connect(
        PostMsg::GetInstance(), &PostMsg::SigUpDataReportRate, &frame,
        [&frame](int code) { frame.SetRateIndex(SensorRate::RateIndexOfCode(code)); }, Qt::BlockingQueuedConnection);
    QSignalSpy hide(PostMsg::GetInstance(), SIGNAL(SigHideModel(int)));
    const int sent = sim::sentImages().size();
    // 0x20 is the 4000 Hz code from rateClick_data; the frame must show it within ten seconds.
    QVERIFY(sim::setReportRateByButton(m_id, 0x20));
    QTRY_VERIFY_WITH_TIMEOUT(frame.findChild<QToolButton*>(QStringLiteral("Button4000HZ"))->isChecked(), 10000);
    // The core echoes the image once after the report; the frame itself wrote nothing.
    QTRY_COMPARE_WITH_TIMEOUT(sim::sentImages().size(), sent + 1, 10000);
    QCOMPARE(memoryByte(RateByte), 0x20);
    // No SigHideModel, since SetRateIndex only updates the buttons.
    QCOMPARE(hide.size(), 0);
}

// ---- Debounce time

void TestSensorFrames::debounce_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<bool>("notice");
    // notice tells whether the LessThree dialog should open; the rows expect it for times up to 7
    // ms and not from 8 ms on.
    QTest::newRow("0 ms") << 0 << true;
    QTest::newRow("5 ms") << 5 << true;
    QTest::newRow("7 ms") << 7 << true;
    QTest::newRow("8 ms") << 8 << false;
    QTest::newRow("15 ms") << 15 << false;
}

void TestSensorFrames::debounce()
{
    QFETCH(int, ms);
    QFETCH(bool, notice);
    DebounceTime frame;
    frame.SetIndex(ms == 9 ? 10 : 9); // a shown value other than the choice
    // Unlike the rate and idle frames, DebounceTime::SetIndex writes: the stored byte already
    // holds the value set.
    QCOMPARE(memoryByte(DebounceByte), ms == 9 ? 10 : 9);
    frame.show();
    const int sent = sim::sentImages().size();

    // Armed before the change, because the notice opens modally during setCurrentIndex; the
    // handler checks its class and text, then presses NewHong to close it.
    ModalDriver driver;
    // Stays -1 unless the handler runs; it records the stored byte while the notice is open.
    int byteWhenShown = -1;
    if (notice) {
        driver.whenModal([&](QWidget* dialog) {
            QCOMPARE(QString::fromLatin1(dialog->metaObject()->className()), QStringLiteral("LessThree"));
            byteWhenShown = memoryByte(DebounceByte);
            QCOMPARE(ModalDriver::textOf(dialog, QStringLiteral("label")), LessThreeTexts.at(0).at(0));
            QVERIFY(ModalDriver::click(dialog, QStringLiteral("NewHong")));
        });
    }
    // Only where no notice is due: the counter would race the driver for the notice.
    std::unique_ptr<ModalCounter> unexpected(notice ? nullptr : new ModalCounter);
    auto* combo = frame.findChild<QComboBox*>(QStringLiteral("Debunce"));
    // One change sends exactly one image and stores ms, 0 ms included.
    combo->setCurrentIndex(ms);
    QCOMPARE(sim::sentImages().size(), sent + 1);
    QCOMPARE(memoryByte(DebounceByte), ms);
    if (notice) {
        QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
        QCOMPARE(byteWhenShown, ms); // written before the notice opens
    }
    if (unexpected)
        QCOMPARE(unexpected->seen(), QStringList());

    // The item already shown: no change, nothing sent.
    frame.SetIndex(ms);
    QCOMPARE(sim::sentImages().size(), sent + 1);
}

void TestSensorFrames::debounceWhileButtonPageFills()
{
    DebounceTime frame;
    frame.SetIndex(10);
    // While the button page fills, the change still writes, but no notice opens even for 3 ms.
    ButtonPageRefreshing = true;
    ModalCounter notices;
    const int sent = sim::sentImages().size();
    frame.SetIndex(3);
    QCOMPARE(sim::sentImages().size(), sent + 1);
    QCOMPARE(memoryByte(DebounceByte), 3);
    QCOMPARE(notices.seen(), QStringList());
}

void TestSensorFrames::debounceWithoutSync()
{
    DebounceTime frame;
    frame.SetIndex(10);
    // With sync off, the list moves to 3 but nothing is sent, the stored byte stays 10 and no
    // notice opens.
    DeviceSyncEnabled = false;
    ModalCounter notices;
    const int sent = sim::sentImages().size();
    frame.SetIndex(3);
    QCOMPARE(frame.findChild<QComboBox*>(QStringLiteral("Debunce"))->currentIndex(), 3);
    QCOMPARE(sim::sentImages().size(), sent);
    QCOMPARE(memoryByte(DebounceByte), 10);
    QCOMPARE(notices.seen(), QStringList());
}

void TestSensorFrames::debounceOffline_data()
{
    QTest::addColumn<bool>("muted");
    // muted keeps the mouse online but silent; both rows expect the same outcome.
    QTest::newRow("offline") << false;
    QTest::newRow("online, answering nothing") << true;
}

// A time the mouse does not take: the offline message (its receiver is the main window; here a spy), the
// list back on the time the mouse keeps, and no notice about the refused one.
void TestSensorFrames::debounceOffline()
{
    QFETCH(bool, muted);
    DebounceTime frame;
    frame.SetIndex(10);
    // The refusal comes after a successful SetIndex(10), so 10 is what the list returns to and
    // what the device keeps.
    QVERIFY(muted ? sim::setMute(m_id, true) : sim::setOnline(m_id, false));
    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    ModalCounter notices;
    frame.SetIndex(5);
    QCOMPARE(notices.seen(), QStringList());
    QCOMPARE(offline.size(), 1);
    QCOMPARE(frame.findChild<QComboBox*>(QStringLiteral("Debunce"))->currentIndex(), 10);
    QCOMPARE(int(coretest::currentImage().debounceTime), 10);
    // The device side is checked once the mouse answers again.
    QVERIFY(muted ? sim::setMute(m_id, false) : sim::setOnline(m_id, true));
    QCOMPARE(memoryByte(DebounceByte), 10);
}

// A device value beyond the list keeps the shown item and writes nothing; -1 never becomes 0xFF.
void TestSensorFrames::debounceOutOfRange()
{
    DebounceTime frame;
    frame.SetIndex(9);
    const int sent = sim::sentImages().size();
    frame.SetIndex(16);
    frame.SetIndex(200);
    frame.SetIndex(-1);
    auto* combo = frame.findChild<QComboBox*>(QStringLiteral("Debunce"));
    QCOMPARE(combo->currentIndex(), 9);
    // Clearing the list gives index -1, which must not be written either, as the unchanged sent
    // count shows.
    combo->clear();
    QCOMPARE(sim::sentImages().size(), sent);
    QCOMPARE(memoryByte(DebounceByte), 9);
}

void TestSensorFrames::debounceItemTexts()
{
    DebounceTime frame;
    auto* combo = frame.findChild<QComboBox*>(QStringLiteral("Debunce"));
    // Sixteen items, one for each millisecond from 0 to 15.
    QCOMPARE(combo->count(), 16);
    for (int language = 0; language < 3; ++language) {
        const QString unit = ButtoninterfaceTexts.at(language).at(50);
        // SetItemText is given only the unit; item i is expected to read i followed by that unit,
        // in each language.
        for (int i = 0; i < 16; ++i)
            frame.SetItemText(i, unit);
        for (int i = 0; i < 16; ++i)
            QCOMPARE(combo->itemText(i), QString::number(i) + unit);
    }
    // After the loop the texts are in the last language, whose unit the test expects to be ms.
    QCOMPARE(combo->itemText(2), QStringLiteral("2ms"));
}

void TestSensorFrames::debounceVariants()
{
    ModalCounter notices;
    DebouncetimeB slider;
    slider.show();
    auto* bar = slider.findChild<QSlider*>(QStringLiteral("Debunce"));
    auto* shown = slider.findChild<QSpinBox*>(QStringLiteral("spinBoxA"));
    const int sent = sim::sentImages().size();
    const int before = memoryByte(DebounceByte);
    // DebouncetimeB's SetValue moves slider and number without writing.
    slider.SetValue(12);
    QCOMPARE(shown->value(), 12);
    QCOMPARE(bar->value(), 12);
    QCOMPARE(sim::sentImages().size(), sent);
    QCOMPARE(memoryByte(DebounceByte), before);
    bar->setSliderDown(true);
    bar->setSliderPosition(5); // dragging: the number follows, nothing written yet
    QCOMPARE(shown->value(), 5);
    QCOMPARE(sim::sentImages().size(), sent);
    bar->setSliderDown(false); // release: written, no notice
    QCOMPARE(sim::sentImages().size(), sent + 1);
    QCOMPARE(memoryByte(DebounceByte), 5);
    slider.SetSuffix(QStringLiteral("ms"));
    QCOMPARE(shown->text(), QStringLiteral("5ms"));

    // DebouncetimeC steps by one with its plus and minus buttons between 1 and 20; at either end a
    // click changes nothing and sends nothing.
    DebouncetimeC steps;
    steps.show();
    auto* number = steps.findChild<QSpinBox*>(QStringLiteral("spinBoxA"));
    // Starting one below the top, so a single plus reaches 20 and writes it.
    steps.SetValue(19);
    QTest::mouseClick(steps.findChild<QToolButton*>(QStringLiteral("AddLevelA")), Qt::LeftButton);
    QCOMPARE(number->value(), 20);
    QCOMPARE(memoryByte(DebounceByte), 20);
    const int atTop = sim::sentImages().size();
    QTest::mouseClick(steps.findChild<QToolButton*>(QStringLiteral("AddLevelA")), Qt::LeftButton);
    QCOMPARE(sim::sentImages().size(), atTop);
    steps.SetValue(2);
    QTest::mouseClick(steps.findChild<QToolButton*>(QStringLiteral("ReduceLevelA")), Qt::LeftButton);
    QCOMPARE(number->value(), 1);
    QCOMPARE(memoryByte(DebounceByte), 1);
    const int atOne = sim::sentImages().size();
    QTest::mouseClick(steps.findChild<QToolButton*>(QStringLiteral("ReduceLevelA")), Qt::LeftButton);
    QCOMPARE(number->value(), 1);
    QCOMPARE(sim::sentImages().size(), atOne);
    // Neither variant opens the notice, though 5 and 1 ms open it in the list frame.
    QCOMPARE(notices.seen(), QStringList());
}

// ---- Switches

void TestSensorFrames::switches_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < 6; ++i)
        QTest::newRow(SwitchNames[i]) << i;
}

void TestSensorFrames::switches()
{
    QFETCH(int, row);
    const SwitchCase c = switchCases().at(row);
    std::unique_ptr<QFrame> frame(c.make());
    QCOMPARE(frame->objectName(), QString::fromLatin1(SwitchNames[row]));
    frame->show();
    auto* button = frame->findChild<QToolButton*>(QString::fromLatin1(c.button));
    QVERIFY(button);
    // A new frame starts off.
    QVERIFY(!button->isChecked());

    // Filled from an image byte of 2: on, nothing written; the next click writes 0, not a toggle of 2.
    const int sent = sim::sentImages().size();
    c.setChecked(frame.get(), true);
    QVERIFY(button->isChecked());
    QCOMPARE(sim::sentImages().size(), sent);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!button->isChecked());
    // Each click stores 0 or 1 and sends one image.
    QCOMPARE(memoryByte(c.offset), 0);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(memoryByte(c.offset), 1);
    QCOMPARE(sim::sentImages().size(), sent + 2);

    // Without DeviceSyncEnabled the picture changes, nothing is written.
    DeviceSyncEnabled = false;
    QTest::mouseClick(button, Qt::LeftButton);
    // The button still toggles off with sync disabled; the byte keeps the 1 written before.
    QVERIFY(!button->isChecked());
    QCOMPARE(memoryByte(c.offset), 1);

    // Text and tooltip go to the frame's label.
    c.setTexts(frame.get(), QStringLiteral("Ripple"), QStringLiteral("tip"));
    auto* label = frame->findChild<QLabel*>(QStringLiteral("label"));
    QCOMPARE(label->text(), QStringLiteral("Ripple"));
    QCOMPARE(label->toolTip(), QStringLiteral("tip"));
    // The mirrored layout puts the switch to the right of its label.
    const bool mirrored = QByteArray(SwitchNames[row]).endsWith('B');
    QCOMPARE(button->x() > label->x(), mirrored);
}

// ---- Lift-off distance

void TestSensorFrames::liftOff_data()
{
    // shortSensor adds the 0.7 mm item; deviceCode is the stored lift-off code (1 for 1 mm, 2 for
    // 2 mm, 3 for 0.7 mm), and written is the code the pick must store.
    QTest::addColumn<bool>("shortSensor");
    QTest::addColumn<int>("deviceCode");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<int>("written");
    QTest::newRow("3950, 0.7 mm shown, pick 1 mm") << true << 3 << "0.7mm"
                                                   << "1mm" << 1;
    QTest::newRow("3950, 1 mm shown, pick 0.7 mm") << true << 1 << "1mm"
                                                   << "0.7mm" << 3;
    QTest::newRow("3950, 1 mm shown, pick 2 mm") << true << 1 << "1mm"
                                                 << "2mm" << 2;
    QTest::newRow("other sensor, 2 mm shown, pick 1 mm") << false << 2 << "2mm"
                                                         << "1mm" << 1;
    // With only two items, code 3 matches nothing and the list is expected to show no text.
    QTest::newRow("other sensor, code 3 has no item") << false << 3 << ""
                                                      << "2mm" << 2;
}

void TestSensorFrames::liftOff()
{
    QFETCH(bool, shortSensor);
    QFETCH(int, deviceCode);
    QFETCH(QString, shownText);
    QFETCH(QString, pick);
    QFETCH(int, written);
    SensorLOD frame;
    auto* list = frame.findChild<QComboBox*>(QStringLiteral("LOD"));
    // Until the page enables it, the list is disabled and shows 1 mm.
    QVERIFY(!list->isEnabled());
    QCOMPARE(list->currentText(), QStringLiteral("1mm"));

    // The page's fill: nothing written.
    const int sent = sim::sentImages().size();
    SensorPageRefreshing = true;
    // The fill adds the 0.7 mm item and removes it again for other sensors, while
    // SensorPageRefreshing keeps every step from writing.
    frame.AddShortDistance();
    if (!shortSensor)
        frame.RemoveShortDistance();
    // SetDistance takes the code minus one, e.g. code 3 becomes 2, which the three-item list shows
    // as 0.7mm.
    frame.SetDistance(deviceCode - 1);
    frame.SetListEnabled(true);
    SensorPageRefreshing = false;
    QCOMPARE(sim::sentImages().size(), sent);
    QCOMPARE(list->count(), shortSensor ? 3 : 2);
    QCOMPARE(list->currentText(), shownText);

    // One user pick stores the picked item's code and sends one image.
    list->setCurrentIndex(list->findText(pick));
    QCOMPARE(memoryByte(LiftOffByte), written);
    QCOMPARE(sim::sentImages().size(), sent + 1);

    // Out-of-range distances keep the item; adding twice or removing from two items changes nothing.
    const QString current = list->currentText();
    frame.SetDistance(3);
    frame.SetDistance(-1);
    if (shortSensor) {
        QCOMPARE(list->currentText(), current);
        frame.AddShortDistance();
        QCOMPARE(list->count(), 3);
    } else {
        frame.RemoveShortDistance();
        QCOMPARE(list->count(), 2);
    }
}

void TestSensorFrames::liftOffVariant()
{
    SensorLODB frame;
    frame.show();
    // MM0 is the short-distance box: hidden at first, while MM1 starts at x 165.
    auto* mm0 = frame.findChild<QCheckBox*>(QStringLiteral("MM0"));
    auto* mm1 = frame.findChild<QCheckBox*>(QStringLiteral("MM1"));
    auto* mm2 = frame.findChild<QCheckBox*>(QStringLiteral("MM2"));
    QVERIFY(mm0->isHidden());
    QCOMPARE(mm1->x(), 165);
    // Removing places MM1 and MM2 at 80 and 165; adding shows MM0 at 80 and shifts MM2 to 250.
    frame.RemoveShortDistance();
    QCOMPARE(mm1->x(), 80);
    QCOMPARE(mm2->x(), 165);
    frame.AddShortDistance();
    QVERIFY(!mm0->isHidden());
    QCOMPARE(mm0->x(), 80);
    QCOMPARE(mm2->x(), 250);

    const int sent = sim::sentImages().size();
    // SetDistance(2) is code 3, the short distance, so MM0 is checked with nothing written.
    frame.SetDistance(2);
    QVERIFY(mm0->isChecked());
    QCOMPARE(sim::sentImages().size(), sent);
    QTest::mouseClick(mm2, Qt::LeftButton);
    QCOMPARE(memoryByte(LiftOffByte), 2);
    QTest::mouseClick(mm0, Qt::LeftButton);
    QCOMPARE(memoryByte(LiftOffByte), 3);
    QTest::mouseClick(mm0, Qt::LeftButton); // already on: written again
    QCOMPARE(sim::sentImages().size(), sent + 3);
    // During the page fill a click on MM1 writes nothing, so the byte stays 3.
    SensorPageRefreshing = true;
    QTest::mouseClick(mm1, Qt::LeftButton);
    QCOMPARE(memoryByte(LiftOffByte), 3);
}

// ---- DPI indicator light

void TestSensorFrames::lightMode()
{
    SensorEffect frame;
    frame.show();
    auto* mode = frame.findChild<QComboBox*>(QStringLiteral("Model"));
    auto* speed = frame.findChild<QSlider*>(QStringLiteral("SpeedH"));
    auto* light = frame.findChild<QSlider*>(QStringLiteral("LightH"));
    auto* track = frame.findChild<QFrame*>(QStringLiteral("line"));
    auto* track2 = frame.findChild<QFrame*>(QStringLiteral("line_2"));
    // Both sliders are visible on a freshly shown frame.
    QVERIFY(speed->isVisible() && light->isVisible());

    // Breathing, then steady, then off: off keeps the mode byte.
    mode->setCurrentIndex(2);
    QCOMPARE(memoryByte(LightModeByte), 2);
    QCOMPARE(memoryByte(LightEnabledByte), 1);
    QVERIFY(speed->isVisible() && !track->isVisible() && !light->isVisible() && track2->isVisible());
    mode->setCurrentIndex(1);
    QCOMPARE(memoryByte(LightModeByte), 1);
    QCOMPARE(memoryByte(LightEnabledByte), 1);
    QVERIFY(!speed->isVisible() && track->isVisible() && light->isVisible() && !track2->isVisible());
    // Off clears the enabled byte, hides both sliders and shows both lines.
    mode->setCurrentIndex(0);
    QCOMPARE(memoryByte(LightEnabledByte), 0);
    QCOMPARE(memoryByte(LightModeByte), 1);
    QVERIFY(!speed->isVisible() && !light->isVisible() && track->isVisible() && track2->isVisible());

    // The page's fill writes nothing; SetMode with the current mode still applies its rows.
    const int sent = sim::sentImages().size();
    SensorPageRefreshing = true;
    // With the fill flag, the mode only changes what is shown.
    frame.SetMode(2);
    SensorPageRefreshing = false;
    QCOMPARE(sim::sentImages().size(), sent);
    QVERIFY(speed->isVisible());
    speed->hide();
    frame.SetMode(2);
    QVERIFY(speed->isVisible());
    QCOMPARE(sim::sentImages().size(), sent);

    // Modes outside off, steady and breathing change nothing.
    frame.SetMode(3);
    frame.SetMode(-1);
    QCOMPARE(mode->currentIndex(), 2);
    QCOMPARE(sim::sentImages().size(), sent);

    // An emptied list (-1) is no mode and writes nothing.
    mode->clear();
    QCOMPARE(sim::sentImages().size(), sent);
}

void TestSensorFrames::lightSliders()
{
    SensorEffect frame;
    frame.show();
    auto* light = frame.findChild<QSlider*>(QStringLiteral("LightH"));
    auto* lightShown = frame.findChild<QSpinBox*>(QStringLiteral("LightSpinBox"));
    auto* speed = frame.findChild<QSlider*>(QStringLiteral("SpeedH"));
    const int sent = sim::sentImages().size();

    // A drag from 2 to 9 writes once, on release.
    SensorPageRefreshing = true;
    // The fill sets the starting step to 2 without writing.
    frame.SetBrightness(2);
    SensorPageRefreshing = false;
    light->setSliderDown(true);
    light->setSliderPosition(5);
    light->setSliderPosition(9);
    QCOMPARE(lightShown->value(), 9);
    QCOMPARE(sim::sentImages().size(), sent);
    light->setSliderDown(false);
    QCOMPARE(sim::sentImages().size(), sent + 1);
    // Step 9 is stored as 0xE6; BrightnessStep below turns 230 back into 9.
    QCOMPARE(memoryByte(LightBrightnessByte), 0xE6);

    // Set by the page outside its fill, a new value runs the write path.
    frame.SetSpeed(4);
    QCOMPARE(memoryByte(LightSpeedByte), 4);
    frame.SetSpeed(4);
    QCOMPARE(sim::sentImages().size(), sent + 2);
    QCOMPARE(speed->value(), 4);

    // Device codes to steps: table codes, codes off the table pass through and are held to 1..10.
    QCOMPARE(SensorEffect::BrightnessStep(230), 9);
    QCOMPARE(SensorEffect::BrightnessStep(5), 5);
    SensorPageRefreshing = true;
    frame.SetBrightness(SensorEffect::BrightnessStep(100));
    SensorPageRefreshing = false;
    QCOMPARE(light->value(), 10);
    QCOMPARE(sim::sentImages().size(), sent + 2);
    frame.SetSlidersEnabled(false);
    QVERIFY(!light->isEnabled() && !speed->isEnabled());
}

// The DPI light button on the mouse: the host page fills the frame from the reported block.
void TestSensorFrames::lightFollowsTheMouse()
{
    // Before the frame exists, the stored light is set to mode 1 and brightness 60.
    QVERIFY(SetDpiLightMode(1));
    QVERIFY(SetDpiLightBrightness(60));
    SensorEffect frame;
    QObject::connect(
        PostMsg::GetInstance(), &PostMsg::SigUpDataDPILed, &frame,
        [&frame](FlashDataMap image) {
            SensorPageRefreshing = true;
            // A disabled light is shown as mode 0, off, whatever mode byte it keeps; the fill flag
            // keeps these setters from writing back.
            frame.SetMode(image.dpiLed.dpiLightEnabled ? image.dpiLed.dpiLightMode : 0);
            frame.SetBrightness(SensorEffect::BrightnessStep(image.dpiLed.dpiLightBrightness));
            SensorPageRefreshing = false;
        },
        Qt::BlockingQueuedConnection);
    auto* mode = frame.findChild<QComboBox*>(QStringLiteral("Model"));
    // Each press comes from the mouse; the stored enabled byte must drop to 0 and the list follow
    // within ten seconds.
    QVERIFY(sim::pressLightButton(m_id, 1)); // DPI light off
    QTRY_COMPARE_WITH_TIMEOUT(memoryByte(LightEnabledByte), 0, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(mode->currentIndex(), 0, 10000);
    QVERIFY(sim::pressLightButton(m_id, 1)); // and on again: steady
    QTRY_COMPARE_WITH_TIMEOUT(mode->currentIndex(), 1, 10000);
    // Back on, the frame shows steady and the slider at 3, the step the test expects
    // BrightnessStep to give for the 60 stored at the start.
    QCOMPARE(frame.findChild<QSlider*>(QStringLiteral("LightH"))->value(), 3);
}

void TestSensorFrames::lightVariant()
{
    SensorEffectB frame;
    frame.show();
    // MM3 is off, MM1 steady and MM2 breathing; item 0 of SetItemText names the off box.
    auto* off = frame.findChild<QCheckBox*>(QStringLiteral("MM3"));
    auto* steady = frame.findChild<QCheckBox*>(QStringLiteral("MM1"));
    auto* breathing = frame.findChild<QCheckBox*>(QStringLiteral("MM2"));
    auto* speed = frame.findChild<QSlider*>(QStringLiteral("SpeedH"));
    auto* light = frame.findChild<QSlider*>(QStringLiteral("LightH"));
    QTest::mouseClick(breathing, Qt::LeftButton);
    QCOMPARE(memoryByte(LightModeByte), 2);
    QVERIFY(speed->isVisible() && !light->isVisible());
    // Off keeps the breathing mode byte and clears only the enabled byte.
    QTest::mouseClick(off, Qt::LeftButton);
    QCOMPARE(memoryByte(LightEnabledByte), 0);
    QCOMPARE(memoryByte(LightModeByte), 2);
    const int sent = sim::sentImages().size();
    // SetMode from the page updates the boxes and sliders but writes nothing.
    frame.SetMode(1);
    QVERIFY(steady->isChecked() && light->isVisible() && !speed->isVisible());
    QCOMPARE(sim::sentImages().size(), sent);
    frame.SetItemText(0, QStringLiteral("Off"));
    QCOMPARE(off->text(), QStringLiteral("Off"));
}

// ---- Idle light-off time

void TestSensorFrames::idle_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    // Stored idle code of each list item, in list order.
    const int codes[] = {1, 3, 6, 30, 60, 90, 120, 150, 180, 210, 240};
    for (int i = 0; i < 11; ++i)
        QTest::addRow("item %d", i) << i << codes[i];
}

void TestSensorFrames::idle()
{
    QFETCH(int, index);
    QFETCH(int, code);
    StopCloseTime frame;
    frame.show();
    auto* list = frame.findChild<QComboBox*>(QStringLiteral("StopClose"));
    QCOMPARE(list->count(), 11);
    // All eleven items fit in the popup without scrolling.
    QCOMPARE(list->maxVisibleItems(), 15);
    const int sent = sim::sentImages().size();
    // SetIndex only shows the item; unlike DebounceTime it writes nothing.
    frame.SetIndex(index);
    QCOMPARE(list->currentIndex(), index);
    QCOMPARE(sim::sentImages().size(), sent);
    // A pick, also of the item already shown, writes.
    QMetaObject::invokeMethod(list, "activated", Q_ARG(int, index));
    QCOMPARE(sim::sentImages().size(), sent + 1);
    QCOMPARE(memoryByte(IdleByte), code);
}

void TestSensorFrames::idleGuards()
{
    StopCloseTime frame;
    auto* list = frame.findChild<QComboBox*>(QStringLiteral("StopClose"));
    QMetaObject::invokeMethod(list, "activated", Q_ARG(int, 4));
    // Item 4 stores 60.
    QCOMPARE(memoryByte(IdleByte), 60);
    const int sent = sim::sentImages().size();
    // Both the button-page fill flag and sync off keep a pick of item 10 from writing.
    ButtonPageRefreshing = true;
    QMetaObject::invokeMethod(list, "activated", Q_ARG(int, 10));
    ButtonPageRefreshing = false;
    DeviceSyncEnabled = false;
    QMetaObject::invokeMethod(list, "activated", Q_ARG(int, 10));
    QCOMPARE(sim::sentImages().size(), sent);
    QCOMPARE(memoryByte(IdleByte), 60);
    // An index without an item keeps the shown time.
    frame.SetIndex(3);
    frame.SetIndex(11);
    frame.SetIndex(-1);
    QCOMPARE(list->currentIndex(), 3);
    // Texts of every language, no write.
    for (int language = 0; language < 3; ++language) {
        for (int i = 0; i < 11; ++i)
            frame.SetItemText(i, FormSettingTexts.at(language).at(28 + i));
        QCOMPARE(list->itemText(5), FormSettingTexts.at(language).at(33));
    }
    QCOMPARE(sim::sentImages().size(), sent);
}

void TestSensorFrames::idleVariant()
{
    StopCloseTimeB frame;
    frame.show();
    auto* slider = frame.findChild<QSlider*>(QStringLiteral("StopClose"));
    auto* shown = frame.findChild<QSpinBox*>(QStringLiteral("spinBoxA"));
    // Only items 0 and 5 get texts; the checks below expect the number's text at other positions
    // to come out in the same units.
    frame.SetItemText(0, QStringLiteral("10秒"));
    frame.SetItemText(5, QStringLiteral("15分钟"));
    const int sent = sim::sentImages().size();
    frame.SetIndex(1);
    QCOMPARE(shown->text(), QStringLiteral("30秒"));
    frame.SetIndex(2);
    QCOMPARE(shown->text(), QStringLiteral("1分钟"));
    QCOMPARE(sim::sentImages().size(), sent);

    // While the lighting page fills itself nothing is written.
    LightPageRefreshing = true;
    slider->setValue(11);
    QCOMPARE(shown->text(), QStringLiteral("40分钟"));
    QCOMPARE(sim::sentImages().size(), sent);
    LightPageRefreshing = false;
    // After the fill, a slider value of 3 writes once and stores 6.
    slider->setValue(3);
    QCOMPARE(sim::sentImages().size(), sent + 1);
    QCOMPARE(memoryByte(IdleByte), 6);
}

// ---- Every control with the mouse offline: one offline message per user action, nothing sent.

void TestSensorFrames::offline_data()
{
    QTest::addColumn<std::function<void()>>("action");
    // Each action builds its own frame on the stack, acts once and destroys it when the lambda
    // returns.
    QTest::newRow("rate check box") << std::function<void()>([] {
        SensorRateB f;
        f.show();
        QTest::mouseClick(f.findChild<QCheckBox*>(QStringLiteral("Button250HZ")), Qt::LeftButton);
    });
    for (int i = 0; i < 6; ++i) {
        const SwitchCase c = switchCases().at(i);
        // c is captured by value, so the case outlives the temporary list switchCases returned.
        QTest::newRow(SwitchNames[i]) << std::function<void()>([c] {
            std::unique_ptr<QFrame> f(c.make());
            f->show();
            QTest::mouseClick(f->findChild<QToolButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
        });
    }
    QTest::newRow("lift-off list") << std::function<void()>([] {
        SensorLOD f;
        f.findChild<QComboBox*>(QStringLiteral("LOD"))->setCurrentIndex(1);
    });
    QTest::newRow("lift-off check box") << std::function<void()>([] {
        SensorLODB f;
        f.show();
        QTest::mouseClick(f.findChild<QCheckBox*>(QStringLiteral("MM2")), Qt::LeftButton);
    });
    QTest::newRow("DPI light mode") << std::function<void()>([] {
        SensorEffect f;
        f.findChild<QComboBox*>(QStringLiteral("Model"))->setCurrentIndex(2);
    });
    QTest::newRow("DPI light speed") << std::function<void()>([] {
        SensorEffect f;
        f.findChild<QSlider*>(QStringLiteral("SpeedH"))->setValue(4);
    });
    QTest::newRow("DPI light brightness") << std::function<void()>([] {
        SensorEffect f;
        f.findChild<QSlider*>(QStringLiteral("LightH"))->setValue(4);
    });
    QTest::newRow("DPI light check box") << std::function<void()>([] {
        SensorEffectB f;
        f.show();
        QTest::mouseClick(f.findChild<QCheckBox*>(QStringLiteral("MM2")), Qt::LeftButton);
    });
    QTest::newRow("debounce slider") << std::function<void()>([] {
        DebouncetimeB f;
        f.findChild<QSlider*>(QStringLiteral("Debunce"))->setValue(9);
    });
    QTest::newRow("debounce plus") << std::function<void()>([] {
        DebouncetimeC f;
        f.show();
        QTest::mouseClick(f.findChild<QToolButton*>(QStringLiteral("AddLevelA")), Qt::LeftButton);
    });
    QTest::newRow("idle list") << std::function<void()>([] {
        StopCloseTime f;
        QMetaObject::invokeMethod(f.findChild<QComboBox*>(QStringLiteral("StopClose")), "activated", Q_ARG(int, 3));
    });
    QTest::newRow("idle slider") << std::function<void()>([] {
        StopCloseTimeB f;
        f.findChild<QSlider*>(QStringLiteral("StopClose"))->setValue(5);
    });
}

void TestSensorFrames::offline()
{
    QFETCH(std::function<void()>, action);
    // Offline before the spy and snapshots, so the counts and bytes compared belong to the action
    // alone.
    QVERIFY(sim::setOnline(m_id, false));
    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    const int sent = sim::sentImages().size();
    const QByteArray before = coretest::bytesOf(coretest::currentImage());
    action();
    QCOMPARE(offline.size(), 1);
    // Every row expects the offline message to carry 0.
    QCOMPARE(offline.first().first().toInt(), 0);
    QCOMPARE(sim::sentImages().size(), sent);
    QCOMPARE(coretest::bytesOf(coretest::currentImage()), before);
}

// ---- The notice on its own

void TestSensorFrames::notice()
{
    for (int language = 0; language < 3; ++language) {
        // The notice takes its texts from CurrentLanguage when built, so the language is set
        // before each dialog.
        CurrentLanguage = language;
        LessThree dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("LessThree"));
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(ModalDriver::textOf(&dialog, QStringLiteral("label")), LessThreeTexts.at(language).at(0));
        QCOMPARE(ModalDriver::textOf(&dialog, QStringLiteral("NewHong")), QuestionTexts.at(language).at(2));
        ModalDriver driver;
        // Registered before exec, which blocks; Escape is expected to reject the dialog.
        driver.whenModal([](QWidget* shown) { QTest::keyClick(shown, Qt::Key_Escape); });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    }
    CurrentLanguage = 0;
    LessThree dialog;
    // A language signal retranslates a dialog already built in language 0; language 0 is posted
    // back afterwards for the later tests.
    PostMsg::GetInstance()->PostSigAllLanguage(2);
    QCOMPARE(ModalDriver::textOf(&dialog, QStringLiteral("label")), LessThreeTexts.at(2).at(0));
    PostMsg::GetInstance()->PostSigAllLanguage(0);
}

// A colour list that is missing or not three numbers gives the frame a readable default, never "rgb(,)".
void TestSensorFrames::brokenColourLists()
{
    // A missing list gives white, or the default passed in; LabelColor gives the first three
    // shipped numbers joined by commas.
    QCOMPARE(FrameColour(QStringLiteral("NoSuchColour")), QStringLiteral("255,255,255"));
    QCOMPARE(FrameColour(QStringLiteral("NoSuchColour"), QStringLiteral("1,2,3")), QStringLiteral("1,2,3"));
    const QStringList shipped = ConfigIni::Instance()->GetList(QStringLiteral("Option"), QStringLiteral("LabelColor"));
    QCOMPARE(FrameColour(QStringLiteral("LabelColor")), QStringList(shipped.mid(0, 3)).join(QLatin1Char(',')));
}

// Every picture a frame's style sheet names exists in the program folder.
void TestSensorFrames::skinsNameExistingPictures()
{
    std::vector<std::unique_ptr<QWidget>> frames;
    frames.emplace_back(new SensorRate);
    frames.emplace_back(new SensorRateB);
    frames.emplace_back(new DebounceTime);
    frames.emplace_back(new DebouncetimeB);
    frames.emplace_back(new DebouncetimeC);
    for (const SwitchCase& c : switchCases())
        frames.emplace_back(c.make());
    frames.emplace_back(new SensorLOD);
    frames.emplace_back(new SensorLODB);
    frames.emplace_back(new SensorEffect);
    frames.emplace_back(new SensorEffectB);
    frames.emplace_back(new StopCloseTime);
    frames.emplace_back(new StopCloseTimeB);
    frames.emplace_back(new LessThree);
    QStringList missing;
    int named = 0;
    for (const auto& frame : frames) {
        QList<QWidget*> widgets = frame->findChildren<QWidget*>();
        // The frame's own style sheet is checked along with its children's.
        widgets.prepend(frame.get());
        for (QWidget* w : widgets) {
            // styleSheetFiles gives the full paths a style sheet names; each is counted and must
            // exist.
            for (const QString& path : skincheck::styleSheetFiles(w->styleSheet())) {
                ++named;
                if (!QFileInfo::exists(path))
                    missing << path.mid(QCoreApplication::applicationDirPath().size());
            }
        }
    }
    // Fails if so few paths were found that the check would pass without looking at anything.
    QVERIFY(named > 40);
    missing.removeDuplicates();
    // The sensor page's own pictures (list, slider handle, plus and minus) come with the page.
    const QStringList pageOwned = {"ComboboxBack.png", "ComboboxTextBack.png", "Menu.png",
                                   "MenuClicked.png",  "HuaKuai.png",          "Add.png",
                                   "Reduce.png"};
    QStringList unexplained;
    for (const QString& path : missing) {
        // A missing file is accepted only if it is one of the page-owned names and lies under
        // /Picture/Sensor/.
        if (!(path.startsWith(QStringLiteral("/Picture/Sensor/")) && pageOwned.contains(QFileInfo(path).fileName())))
            unexplained << path;
    }
    QCOMPARE(unexplained, QStringList());
}

// Pictures of the frames in each language, as a person would look at them (written to the build tree).
void TestSensorFrames::screenshots()
{
    const QString dir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
    QVERIFY(QDir().mkpath(dir));
    // Sync off, so the setters that dress the frames write nothing to the mouse.
    DeviceSyncEnabled = false;
    for (int language = 0; language < 3; ++language) {
        const QVector<QString>& s = SensorTexts.at(language);
        QWidget sheet;
        QPalette back = sheet.palette();
        back.setColor(QPalette::Window, QColor(30, 33, 38));
        sheet.setPalette(back);
        sheet.setAutoFillBackground(true);
        sheet.resize(880, 420);
        // Every frame is a child of the sheet and is destroyed with it at the end of each
        // language's pass.
        auto* rate = new SensorRate(&sheet);
        rate->move(10, 10);
        rate->SetTitle(s.at(1));
        // Class 3 shows every rate button; index 3 checks 1000 Hz.
        rate->SetReceiverClass(3);
        rate->SetRateIndex(3);
        auto* lod = new SensorLOD(&sheet);
        lod->move(10, 90);
        lod->SetTitle(s.at(4));
        lod->AddShortDistance();
        lod->SetListEnabled(true);
        // With the short item added, SetDistance(0) is code 1, shown as 1 mm.
        lod->SetDistance(0);
        auto* effect = new SensorEffect(&sheet);
        effect->move(200, 90);
        effect->SetTitle(s.at(15));
        for (int i = 0; i < 3; ++i)
            effect->SetItemText(i, s.at(16 + i));
        effect->SetSpeedLabel(s.at(19));
        effect->SetBrightnessLabel(s.at(20));
        effect->SetMode(1);
        effect->SetBrightness(7);
        auto* ripple = new RippeControl(&sheet);
        ripple->move(10, 210);
        ripple->SetText(s.at(6));
        ripple->SetChecked(true);
        auto* straight = new StraightLine(&sheet);
        straight->move(230, 210);
        straight->SetText(s.at(7));
        auto* motion = new MotionSync(&sheet);
        motion->move(450, 210);
        motion->SetText(s.at(8));
        motion->SetChecked(true);
        auto* debounce = new DebounceTime(&sheet);
        debounce->move(10, 260);
        for (int i = 0; i < 16; ++i)
            debounce->SetItemText(i, ButtoninterfaceTexts.at(language).at(50));
        debounce->SetIndex(8);
        auto* idle = new StopCloseTime(&sheet);
        idle->move(250, 260);
        for (int i = 0; i < 11; ++i)
            idle->SetItemText(i, FormSettingTexts.at(language).at(28 + i));
        idle->SetIndex(2);
        auto* idleSlider = new StopCloseTimeB(&sheet);
        idleSlider->move(450, 262);
        idleSlider->SetItemText(0, FormSettingTexts.at(language).at(28));
        idleSlider->SetItemText(5, FormSettingTexts.at(language).at(33));
        idleSlider->SetIndex(4);
        auto* rateB = new SensorRateB(&sheet);
        rateB->move(10, 320);
        rateB->SetTitle(s.at(1));
        rateB->SetRateIndex(1);
        auto* lodB = new SensorLODB(&sheet);
        lodB->move(10, 360);
        lodB->SetListEnabled(true);
        lodB->SetDistance(1);
        auto* debounceB = new DebouncetimeB(&sheet);
        debounceB->move(360, 360);
        debounceB->SetSuffix(ButtoninterfaceTexts.at(language).at(50));
        debounceB->SetValue(8);
        auto* debounceC = new DebouncetimeC(&sheet);
        debounceC->move(620, 360);
        debounceC->SetSuffix(ButtoninterfaceTexts.at(language).at(50));
        debounceC->SetValue(8);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // The frames the page places show their texts whole.
        for (QWidget* frame : QList<QWidget*>{rate, lod, effect, ripple, straight, motion}) {
            for (QLabel* label : frame->findChildren<QLabel*>()) {
                // The label's text must fit its width; the text itself is the failure message.
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                         qPrintable(label->text()));
            }
        }
        const QString path = QDir(dir).filePath(QStringLiteral("frames-%1.png").arg(language));
        QVERIFY(sheet.grab().save(path));

        // Set only now because LessThree reads the language when built; it goes back to 0 after
        // the loop.
        CurrentLanguage = language;
        LessThree notice;
        notice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        QVERIFY(notice.grab().save(QDir(dir).filePath(QStringLiteral("lessthree-%1.png").arg(language))));
    }
    CurrentLanguage = 0;
}

QTEST_MAIN(TestSensorFrames)
#include "tst_sensorframes.moc"
