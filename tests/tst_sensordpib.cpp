/*
 * Drives the SensorDPIB level editor against a simulated receiver and checks which slider, check
 * box, colour and count changes reach the device and which only change what is shown. Each check
 * compares the simulated flash image before and after an action. initTestCase plugs and connects
 * one mouse and sets the sensor and DPI range globals once. init builds a fresh editor with its
 * slider range and eight count items for every test. cleanup clears the global flags the tests
 * raise, so each test starts with sync on, the mouse online and no import running.
 */
#include "app/ConfigIni.h"
#include "app/state/ButtonPageState.h"
#include "device/DeviceAllInfo.h"
#include "device/DeviceSyncState.h"
#include "device/PostMsg.h"
#include "device/SensorHeader.h"
#include "pages/sensor/SensorDPIB.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/SimControl.h"
#include "support/CoreSession.h"
#include "support/SimBus.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "widgets/MySlider.h"

namespace sim = hidusb::sim;

// The per-level slider editor that no page hosts, on a "3395" mouse behind an 8K receiver.
class TestSensorDpiB : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void firstChangeIsOnlyShown();
    void importShowsWithoutWriting();
    void checkBoxSelectsLevel();
    void colourOfItsOwnLevel();
    void countBelowCurrentExchanges();
    void offlineWritesNothing();

  private:
    // Looks a widget up by object name under the current editor; a wrong name gives null, and the
    // lookup only works between init and cleanup.
    template <typename T> T* child(const char* name) { return m_editor->findChild<T*>(QLatin1String(name)); }
    // Reads the simulated mouse's flash image; tests snapshot its bytes before an action and
    // compare after to show nothing was written.
    FlashDataMap memory() const { return SimBus::image(m_mouse); }

    std::unique_ptr<SimBus> m_bus;
    // Rebuilt by init and destroyed by cleanup, so no editor state, such as a change that armed
    // it, carries over to the next test.
    std::unique_ptr<SensorDPIB> m_editor;
    QString m_mouse;
};

void TestSensorDpiB::initTestCase()
{
    m_bus.reset(new SimBus);
    m_mouse = m_bus->plugReceiver(hidusb::ids::MidModel1);
    QVERIFY(coretest::connectDevice(m_mouse));
    // The expected DPI codes in the tests are those of a "3395", so the name is set before any
    // editor exists, and the parsed range must leave DpiRangeCount at 2.
    SensorName = QStringLiteral("3395");
    QString minText, maxText;
    ParseDpiRange(ConfigIni::Instance()->GetList(CurrentDriveGroup(), QStringLiteral("DPIRange")), &minText, &maxText);
    QCOMPARE(DpiRangeCount, 2);
}

void TestSensorDpiB::cleanupTestCase()
{
    coretest::resetCore();
    m_bus.reset();
}

void TestSensorDpiB::init()
{
    DeviceSyncEnabled = true;
    sim::setOnline(m_mouse, true);
    m_editor.reset(new SensorDPIB);
    m_editor->SetSliderMaximum(26000);
    m_editor->SetSliderMinimum(50);
    // Filled as a host fills it: with the list's and the sliders' signals blocked.
    m_editor->BlockCountSignals(true);
    // Items 1 to 8 at indexes 0 to 7, so SetCountIndex(7) later stands for eight levels and
    // SetCountIndex(2) for three.
    for (int i = 0; i < 8; ++i)
        m_editor->InsertCountItem(i, QString::number(i + 1));
    m_editor->BlockCountSignals(false);
}

void TestSensorDpiB::cleanup()
{
    m_editor.reset();
    ImportOrResetRunning = false;
    DeviceSyncEnabled = false;
}

void TestSensorDpiB::firstChangeIsOnlyShown()
{
    const QByteArray before = coretest::bytesOf(memory());
    auto* slider = child<MySlider>("horizontalSliderD");
    // The first change since construction is shown as 900 while the image bytes stay as
    // snapshotted.
    slider->setValue(900);
    QCOMPARE(child<QSpinBox>("spinBoxD")->value(), 900);
    QCOMPARE(coretest::bytesOf(memory()), before);

    // The second change is written; 1630 is shown and stored as 1600, and slider D is level index
    // 3 in the image.
    slider->setValue(1630);
    QCOMPARE(child<QSpinBox>("spinBoxD")->value(), 1600);
    // 1600 DPI on a "3395": code 1600 / 50 - 1.
    QTRY_COMPARE(memory().dpiLevels[3].dpiCode, uint8_t(0x1F));
    QCOMPARE(memory().dpiLevels[3].dpiCodeSecond, uint8_t(0x1F));
    QCOMPARE(memory().dpiLevels[3].dpiFlags, uint8_t(0x00));
}

void TestSensorDpiB::importShowsWithoutWriting()
{
    auto* slider = child<MySlider>("horizontalSliderB");
    slider->setValue(900); // arms the editor
    const QByteArray before = coretest::bytesOf(memory());
    // With the import flag raised, the armed editor still rounds and shows (3260 as 3300) but
    // sends nothing.
    ImportOrResetRunning = true;
    slider->setValue(3260);
    QCOMPARE(child<QSpinBox>("spinBoxB")->value(), 3300);
    QCOMPARE(coretest::bytesOf(memory()), before);
}

void TestSensorDpiB::checkBoxSelectsLevel()
{
    child<QCheckBox>("MF")->click();
    // MF selects level index 5.
    QTRY_COMPARE(memory().currentDpiLevel, uint8_t(5));
    // With sync off, the click still moves the check mark but the stored current level stays 5.
    DeviceSyncEnabled = false;
    child<QCheckBox>("MB")->click();
    QVERIFY(child<QCheckBox>("MB")->isChecked());
    QCOMPARE(memory().currentDpiLevel, uint8_t(5));
}

void TestSensorDpiB::colourOfItsOwnLevel()
{
    QVERIFY(!m_editor->findChild<QColorDialog*>()); // made when first asked for
    QTest::mouseClick(child<QToolButton>("GreenButtonA"), Qt::LeftButton);
    // The second opening below finds this same dialog object, so it is reused rather than rebuilt.
    auto* dialog = m_editor->findChild<QColorDialog*>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    // Emitted by name as the dialog would on a pick; button A's colour is expected in image level
    // 4 and as hex in the button's style sheet.
    QMetaObject::invokeMethod(dialog, "colorSelected", Q_ARG(QColor, QColor(10, 20, 30)));
    QTRY_COMPARE(memory().dpiLevels[4].red, uint8_t(10));
    QCOMPARE(memory().dpiLevels[4].green, uint8_t(20));
    QCOMPARE(memory().dpiLevels[4].blue, uint8_t(30));
    QVERIFY(child<QToolButton>("GreenButtonA")->styleSheet().contains(QStringLiteral("#0a141e")));
    dialog->hide();

    // The next opening starts at the level's colour.
    QTest::mouseClick(child<QToolButton>("GreenButtonA"), Qt::LeftButton);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->currentColor(), QColor(10, 20, 30));
    dialog->hide();
}

void TestSensorDpiB::countBelowCurrentExchanges()
{
    // The texts go in with slider signals blocked, as a host's fill would, so start holds the
    // entries as they are before the count change.
    m_editor->BlockSliderSignals(true);
    m_editor->SetLevelText(2, QStringLiteral("1600"));
    m_editor->SetLevelText(4, QStringLiteral("6400"));
    m_editor->BlockSliderSignals(false);
    const FlashDataMap start = memory();
    m_editor->SetCountIndex(7);
    child<QCheckBox>("ME")->click();
    QTRY_COMPARE(memory().currentDpiLevel, uint8_t(4));

    // Three levels leave current level 4 outside the count; the editor is expected to exchange the
    // six-byte entries 2 and 4, make 2 current, show the swapped values and hide the boxes beyond
    // C.
    m_editor->SetCountIndex(2);
    QTRY_COMPARE(memory().dpiLevelCount, uint8_t(3));
    const FlashDataMap after = memory();
    QCOMPARE(after.currentDpiLevel, uint8_t(2));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&after.dpiLevels[2]), 6),
             QByteArray(reinterpret_cast<const char*>(&start.dpiLevels[4]), 6));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&after.dpiLevels[4]), 6),
             QByteArray(reinterpret_cast<const char*>(&start.dpiLevels[2]), 6));
    QCOMPARE(child<QSpinBox>("spinBoxC")->value(), 6400);
    QCOMPARE(child<QSpinBox>("spinBoxE")->value(), 1600);
    QVERIFY(child<QCheckBox>("MC")->isChecked());
    QVERIFY(child<QCheckBox>("MC")->isVisibleTo(m_editor.get()));
    QVERIFY(!child<QCheckBox>("MD")->isVisibleTo(m_editor.get()));
}

void TestSensorDpiB::offlineWritesNothing()
{
    // Spy made before going offline; a slider change then updates the spin box, raises one offline
    // message with argument 0 and leaves the image bytes unchanged.
    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    sim::setOnline(m_mouse, false);
    const QByteArray before = coretest::bytesOf(memory());
    child<MySlider>("horizontalSliderA")->setValue(1234);
    QCOMPARE(child<QSpinBox>("spinBoxA")->value(), 1234);
    QCOMPARE(offline.count(), 1);
    QCOMPARE(offline.at(0).at(0).toInt(), 0);
    QCOMPARE(coretest::bytesOf(memory()), before);
}

QTEST_MAIN(TestSensorDpiB)
#include "tst_sensordpib.moc"
