/*
 * Drives the sensor page against simulated mice on a SimBus, for the Velloc and Morvane products
 * and for each receiver kind and a cable. open() builds a bus with one mouse and a PageHost
 * carrying a Sensor page, connects the device and waits until SensorPageUpdated is set. It then
 * turns device sync on and zeroes the bus counters, so each test counts only the images its own
 * actions send. Tests find widgets by object name and check them against the mouse's memory image,
 * the last image sent and the number of images sent. cleanup() tears down the core, the host and
 * the bus and resets the globals, so every test starts from the Velloc product with sync off.
 */
#include "app/ConfigIni.h"
#include "app/LanguageTables.h"
#include "app/Product.h"
#include "app/StartUp.h"
#include "app/state/ButtonPageState.h"
#include "app/state/SensorPageState.h"
#include "device/DeviceAllInfo.h"
#include "device/DeviceImage.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"
#include "device/SensorHeader.h"
#include "pages/sensor/Sensor.h"
#include "pages/sensor/SensorDPI.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/SimControl.h"
#include "support/CoreSession.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/PageHost.h"
#include "support/SimBus.h"
#include "support/SkinCheck.h"
#include "support/Texts.h"
#include "widgets/MyConmboBox.h"
#include "widgets/MySlider.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace sim = hidusb::sim;
using hidusb::DeviceKind;

namespace {
// Level buttons by level index; the same names with "A" added are the colour bars of those levels.
const char* const LevelButtons[8] = {"BlueButton",  "BrightRedButton", "RedButton",       "YellowButton",
                                     "GreenButton", "PurpleButton",    "LightBlueButton", "LightYellowButton"};

// The six bytes of one level's record in the image; the tests compare the first three for the
// level's value and bytes 3 to 5 for its colour.
QByteArray recordBytes(const FlashDataMap& image, int level)
{
    return QByteArray(reinterpret_cast<const char*>(&image.dpiLevels[level]), 6);
}

// Counts the restyles of some widgets, apart those that left a widget's style sheet as it was.
class RestyleCounter : public QObject
{
  public:
    // Keeps each widget's current sheet as the baseline for its first restyle.
    explicit RestyleCounter(const QList<QWidget*>& widgets)
    {
        for (QWidget* widget : widgets) {
            m_sheets.insert(widget, widget->styleSheet());
            widget->installEventFilter(this);
        }
    }
    // A style change counts as unchanged when the sheet equals the one seen last, and the new
    // sheet is then kept, so each change is judged against the one before. Returning the base
    // result lets every event go on to the widget.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange && m_sheets.contains(watched)) {
            const QString sheet = static_cast<QWidget*>(watched)->styleSheet();
            ++(sheet == m_sheets.value(watched) ? unchanged : changed);
            m_sheets.insert(watched, sheet);
        }
        return QObject::eventFilter(watched, event);
    }
    int changed = 0;
    int unchanged = 0;

  private:
    // The last sheet seen for each watched widget; style changes of widgets not passed in are
    // ignored.
    QHash<QObject*, QString> m_sheets;
};
} // namespace

// The sensor page on its own host, filled by the device connection from simulated mice of each model.
class TestSensorPage : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void fillsLevelsFromDevice_data();
    void fillsLevelsFromDevice();
    void levelClickWritesCurrentLevel();
    void stepButtons_data();
    void stepButtons();
    void sliderSnapsAndWrites_data();
    void sliderSnapsAndWrites();
    void levelLoadIsNotWritten();
    void levelFileWrittenWhole();
    void importWritesNothing();
    void colourOfCheckedLevel();
    void countBelowCurrentLevel();
    void countAboveCurrentLevel();
    void ninthCountItem();
    void markerDrag_data();
    void markerDrag();
    void dpiButtonOnMouse();
    void dpiButtonRestylesOnlyWhatChanged();
    void rateButtonsByReceiver_data();
    void rateButtonsByReceiver();
    void highRateClick();
    void rateFromMouse();
    void vellocShowsLevelsAndRate();
    void morvaneControls();
    void morvaneShortLiftOff();
    void cordedLock_data();
    void cordedLock();
    void resetDefaults_data();
    void resetDefaults();
    void offline_data();
    void offline();
    void refusedRate();
    void languages();
    void picturesExist();
    void screenshots_data();
    void screenshots();

  private:
    void open(const ProductDescription& product, uint8_t mid, DeviceKind kind, const FlashDataMap* memory = nullptr);
    // Finds a page child by object name, or null when none has that name.
    template <typename T> T* child(const char* name) const { return m_page->findChild<T*>(QLatin1String(name)); }
    SensorDPI* editor() const { return child<SensorDPI>("frameDpi"); }
    QToolButton* levelButton(int level) const { return child<QToolButton>(LevelButtons[level]); }
    // The simulated mouse's stored image, read fresh at each call.
    FlashDataMap memory() const { return SimBus::image(m_mouse); }
    void dragMarker(int releaseX);

    // Owned here and reset in cleanup(); the page is a child of the host, so m_page only points
    // into it.
    std::unique_ptr<SimBus> m_bus;
    std::unique_ptr<PageHost> m_host;
    Sensor* m_page = nullptr;
    // The name SimBus gave the plugged mouse; every sim:: call and image read uses it.
    QString m_mouse;
};

void TestSensorPage::initTestCase()
{
    // The page writes files such as Level.ini under the user folder, so the folders are made
    // before any page exists.
    CreateUserFolders(platform::userFolder());
    QVERIFY(texts::loadLanguages());
    coretest::ensureWorker();
}

void TestSensorPage::cleanupTestCase()
{
    // The same order as cleanup(): core first, then the host with its page, then the bus.
    coretest::resetCore();
    m_host.reset();
    m_bus.reset();
}

void TestSensorPage::cleanup()
{
    // Core first, then the host, which takes the page with it (hence the null m_page), then the
    // bus.
    coretest::resetCore();
    m_host.reset();
    m_page = nullptr;
    m_bus.reset();
    // The globals that open() or a test set are put back, so the next open() starts with sync off
    // and no import running.
    DeviceSyncEnabled = false;
    ImportOrResetRunning = false;
    // Velloc is the product each test finds on entry, whatever the last test chose.
    SetCurrentProduct(VellocProduct());
}

// A fresh bus with one mouse, the page built for the product, and the connection made as a tile click
// makes it; the page fills itself from the image the connection reads.
void TestSensorPage::open(const ProductDescription& product, uint8_t mid, DeviceKind kind, const FlashDataMap* image)
{
    SetCurrentProduct(product);
    m_bus.reset(new SimBus);
    // A cable mouse and a receiver are plugged differently; either way the returned name is the
    // handle for the rest of the test.
    m_mouse = kind == DeviceKind::CabledMouse ? m_bus->plugCabled(mid) : m_bus->plugReceiver(mid, kind);
    // A given image replaces the mouse's memory before the page connects, so the page fills itself
    // from it.
    if (image)
        QVERIFY(SimBus::setImage(m_mouse, *image));
    m_host.reset(new PageHost);
    m_page = new Sensor(m_host.get());
    // The page is shown before it connects, so its widgets have real positions.
    QVERIFY(m_host->showExposed());
    // Cleared here, so the wait below can only end once this connection's fill has set it.
    SensorPageUpdated = false;
    QVERIFY(coretest::connectDevice(m_mouse));
    QTRY_VERIFY(SensorPageUpdated);
    // Sync goes on only after the page is filled, and the counters are zeroed after that, so
    // sentImageCount counts only what the test does.
    DeviceSyncEnabled = true;
    SimBus::resetStats();
}

void TestSensorPage::fillsLevelsFromDevice_data()
{
    QTest::addColumn<int>("mid");
    QTest::addColumn<QStringList>("texts");

    // Model ids 1, 2 and 3 all start with the same five values; for id 2 they come through the
    // 3950 code table.
    QTest::newRow("3395") << 1 << QStringList{"400", "800", "1600", "3200", "6400"};
    QTest::newRow("3950 from its table") << 2 << QStringList{"400", "800", "1600", "3200", "6400"};
    QTest::newRow("7100") << 3 << QStringList{"400", "800", "1600", "3200", "6400"};
}

void TestSensorPage::fillsLevelsFromDevice()
{
    QFETCH(int, mid);
    QFETCH(QStringList, texts);
    open(VellocProduct(), uint8_t(mid), DeviceKind::Receiver8K);
    // Five levels are shown and the other three buttons are hidden, matching the count of 5.
    for (int level = 0; level < 5; ++level) {
        QCOMPARE(levelButton(level)->text(), texts.at(level));
        QVERIFY(levelButton(level)->isVisibleTo(m_page));
    }
    for (int level = 5; level < 8; ++level)
        QVERIFY(!levelButton(level)->isVisibleTo(m_page));
    // Level 1 is current: its button is checked, its 800 is in the box and the marker is at x 118.
    QVERIFY(levelButton(1)->isChecked());
    QCOMPARE(child<QSpinBox>("spinBoxA")->value(), 800);
    QCOMPARE(child<QComboBox>("ChooseEvent")->currentText(), QStringLiteral("5"));
    QCOMPARE(child<QLabel>("label_8")->pos(), QPoint(118, 154));
}

void TestSensorPage::levelClickWritesCurrentLevel()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    // RedButton is level 2.
    QTest::mouseClick(child<QToolButton>("RedButton"), Qt::LeftButton);
    QTRY_COMPARE(memory().currentDpiLevel, uint8_t(2));
    // The marker moves to level 2's place at x 209, 91 to the right of level 1's.
    QCOMPARE(child<QLabel>("label_8")->pos(), QPoint(209, 154));
    QCOMPARE(child<QSpinBox>("spinBoxA")->value(), 1600);
    QVERIFY(child<QToolButton>("RedButtonA")->isChecked());
    // Selecting shows the level's value; it writes no DPI value.
    QCOMPARE(recordBytes(memory(), 2), recordBytes(SimBus::lastSentImage(), 2));
    QCOMPARE(memory().dpiLevels[2].dpiCode, uint8_t(31));
}

void TestSensorPage::stepButtons_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QByteArray>("bytes");

    // Plus adds the current range's step, 800 + 50 = 850; from 3200, the top of the first range,
    // it goes to 3300, the start of the next, with flags 0x22.
    QTest::newRow("plus from 800") << 1 << "AddLevelA" << 850 << QByteArray::fromHex("101000");
    QTest::newRow("plus from 3200") << 3 << "AddLevelA" << 3300 << QByteArray::fromHex("202022");
    // Minus from 3300 goes back across the gap to 3200.
    QTest::newRow("minus from 3300 is 3200") << 4 << "ReduceLevelA" << 3200 << QByteArray::fromHex("3f3f00");
}

void TestSensorPage::stepButtons()
{
    QFETCH(int, level);
    QFETCH(QString, button);
    QFETCH(int, shown);
    QFETCH(QByteArray, bytes);

    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    if (level == 4) {
        // Level 4 at 3300 first (the slider writes it), then one step down.
        QTest::mouseClick(levelButton(4), Qt::LeftButton);
        // The slider's write is awaited before the minus click, so the bytes checked at the end
        // come from the step.
        editor()->SetSliderValue(3300);
        QTRY_COMPARE(recordBytes(memory(), 4).left(3), QByteArray::fromHex("202022"));
    } else {
        QTest::mouseClick(levelButton(level), Qt::LeftButton);
    }
    QTest::mouseClick(m_page->findChild<QToolButton*>(button), Qt::LeftButton);
    QCOMPARE(child<QSpinBox>("spinBoxA")->value(), shown);
    // The level's button shows the new value as well as the box.
    QCOMPARE(levelButton(level)->text(), QString::number(shown));
    QTRY_COMPARE(recordBytes(memory(), level).left(3), bytes);
}

void TestSensorPage::sliderSnapsAndWrites_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QByteArray>("bytes");

    // 1234 snaps to 1200 and 3260 to 3300, as in the snapping test; 26000, the top, is written
    // with flags 0x66, as the encoding test gives.
    QTest::newRow("1234") << 1234 << 1200 << QByteArray::fromHex("171700");
    QTest::newRow("3260") << 3260 << 3300 << QByteArray::fromHex("202022");
    QTest::newRow("26000") << 26000 << 26000 << QByteArray::fromHex("030366");
}

// The first change after the page has filled itself is written.
void TestSensorPage::sliderSnapsAndWrites()
{
    QFETCH(int, value);
    QFETCH(int, shown);
    QFETCH(QByteArray, bytes);
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    auto* slider = child<MySlider>("horizontalSliderC");
    QCOMPARE(slider->maximum(), 26000);
    QCOMPARE(slider->minimum(), 50);
    slider->setValue(value);
    QCOMPARE(child<QSpinBox>("spinBoxA")->value(), shown);
    QCOMPARE(levelButton(1)->text(), QString::number(shown));
    QTRY_COMPARE(recordBytes(memory(), 1).left(3), bytes);
    // One change sends one image; snapping the value does not send a second.
    QCOMPARE(SimBus::sentImageCount(), 1);
}

// Selecting a level loads its value into the slider; that load is shown, never written. The change after
// it is.
void TestSensorPage::levelLoadIsNotWritten()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    // The expected image is the one before, with only the current level changed.
    FlashDataMap expected = memory();
    editor()->SelectLevel(3);
    QCOMPARE(child<QSpinBox>("spinBoxA")->value(), 3200);
    expected.currentDpiLevel = 3;
    QTRY_COMPARE(memory().currentDpiLevel, uint8_t(3));
    // The whole image matches, so loading 3200 into the slider wrote nothing to the level's
    // record.
    QCOMPARE(coretest::bytesOf(memory()), coretest::bytesOf(expected));

    // A change made after the load is written: 2000 goes into level 3's record.
    child<MySlider>("horizontalSliderC")->setValue(2000);
    QTRY_COMPARE(recordBytes(memory(), 3).left(3), QByteArray::fromHex("272700"));
}

// Level.ini is replaced whole or not at all: a full disk keeps the count that was there.
void TestSensorPage::levelFileWrittenWhole()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    const QString path = platform::userFolder() + QStringLiteral("/usersetting/SensorPage/Level.ini");
    const auto content = [&path] { return testfiles::read(path); };
    // WriteLevelIni reports whether the file was replaced.
    QVERIFY(m_page->WriteLevelIni(5));
    QCOMPARE(content(), QByteArray("5"));
    {
        // While the limit object lives the write fails and says so.
        FileSizeLimit full(0);
        QVERIFY(full.active());
        QVERIFY(!m_page->WriteLevelIni(7));
    }
    // The old content survives the failed write.
    QCOMPARE(content(), QByteArray("5"));
}

void TestSensorPage::importWritesNothing()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    // With an import or reset marked as running, the page still snaps and shows the value but
    // sends no image.
    ImportOrResetRunning = true;
    child<MySlider>("horizontalSliderC")->setValue(1234);
    QCOMPARE(child<QSpinBox>("spinBoxA")->value(), 1200);
    QCOMPARE(SimBus::sentImageCount(), 0);
}

void TestSensorPage::colourOfCheckedLevel()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    QVERIFY(!editor()->findChild<QColorDialog*>()); // made when first asked for
    // YellowButtonA is level 3's bar: clicking it makes level 3 current and opens the colour
    // dialog.
    QTest::mouseClick(child<QToolButton>("YellowButtonA"), Qt::LeftButton);
    QTRY_COMPARE(memory().currentDpiLevel, uint8_t(3));
    auto* dialog = editor()->findChild<QColorDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    // The dialog's colorSelected signal is emitted by name, as a user's choice would emit it.
    QMetaObject::invokeMethod(dialog, "colorSelected", Q_ARG(QColor, QColor(10, 20, 30)));
    // Level 3's record starts 0x0F + 6 * 3 = 33 bytes into the image, and its bytes 3 to 5 take
    // 10, 20, 30, that is 0a141e.
    const int record = 0x0F + 6 * 3;
    QTRY_COMPARE(coretest::bytesOf(memory()).mid(record + 3, 3), QByteArray::fromHex("0a141e"));
    // The bar shows the chosen colour as well.
    QVERIFY(child<QToolButton>("YellowButtonA")->styleSheet().contains(QStringLiteral("rgb(10,20,30)")));
    dialog->hide();
}

// Six levels, level 4 current; the count goes down to 3.
void TestSensorPage::countBelowCurrentLevel()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    FlashDataMap start = memory();
    start.dpiLevelCount = 6;
    start.currentDpiLevel = 4;
    start.dpiLevels[4].red = 1; // tell the records apart
    // The first connection is torn down before the second open(), which plugs a mouse holding the
    // edited copy.
    coretest::resetCore();
    m_host.reset();
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K, &start);
    QVERIFY(levelButton(4)->isChecked());
    QCOMPARE(levelButton(2)->text(), QStringLiteral("1600"));
    QCOMPARE(levelButton(4)->text(), QStringLiteral("6400"));
    const QString colour2 = editor()->LevelColour(2);
    const QString colour4 = editor()->LevelColour(4);

    // Index 2 of the count list is a count of 3.
    child<QComboBox>("ChooseEvent")->setCurrentIndex(2);

    // Level 4, the current one, falls outside three levels, so it changes places with level 2:
    // records, texts and colours swap, level 2 becomes current, and three images are sent.
    QTRY_COMPARE(memory().dpiLevelCount, uint8_t(3));
    QCOMPARE(SimBus::sentImageCount(), 3);
    const FlashDataMap after = memory();
    QCOMPARE(after.currentDpiLevel, uint8_t(2));
    QCOMPARE(recordBytes(after, 2), recordBytes(start, 4));
    QCOMPARE(recordBytes(after, 4), recordBytes(start, 2));
    QCOMPARE(levelButton(2)->text(), QStringLiteral("6400"));
    QCOMPARE(levelButton(4)->text(), QStringLiteral("1600"));
    QCOMPARE(editor()->LevelColour(2), colour4);
    QCOMPARE(editor()->LevelColour(4), colour2);
    QVERIFY(levelButton(2)->isChecked());
    QVERIFY(child<QToolButton>("RedButtonA")->isChecked());
    // The marker sits at level 2's place.
    QCOMPARE(child<QLabel>("label_8")->pos(), QPoint(209, 154));
    for (int level = 3; level < 8; ++level)
        QVERIFY(!levelButton(level)->isVisibleTo(m_page));
}

void TestSensorPage::countAboveCurrentLevel()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    const FlashDataMap before = memory();
    // Index 6 is a count of 7; raising the count above the current level moves no record.
    child<QComboBox>("ChooseEvent")->setCurrentIndex(6);
    QTRY_COMPARE(memory().dpiLevelCount, uint8_t(7));
    QCOMPARE(SimBus::sentImageCount(), 1);
    FlashDataMap expected = before;
    expected.dpiLevelCount = 7;
    // Only the count byte differs from the image before.
    QCOMPARE(coretest::bytesOf(memory()), coretest::bytesOf(expected));
    QVERIFY(levelButton(6)->isVisibleTo(m_page));
}

// A model list may offer more counts than the mouse keeps.
void TestSensorPage::ninthCountItem()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    // An item "9" at index 8; choosing it writes 8, the most the image keeps.
    editor()->InsertCountItem(8, QStringLiteral("9"));
    child<QComboBox>("ChooseEvent")->setCurrentIndex(8);
    QTRY_COMPARE(SimBus::sentImageCount(), 1);
    QCOMPARE(memory().dpiLevelCount, uint8_t(8));
}

// Press, move and release reach the editor through sendEvent, which delivers them at once, in the
// editor's coordinates and with the left button held during the move.
void TestSensorPage::dragMarker(int releaseX)
{
    QLabel* marker = child<QLabel>("label_8");
    SensorDPI* dpi = editor();
    // The press lands on the marker's centre; only x changes after it.
    const QPoint press = marker->geometry().center();
    QMouseEvent down(QEvent::MouseButtonPress, press, dpi->mapToGlobal(press), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(dpi, &down);
    const QPoint to(releaseX, press.y());
    QMouseEvent move(QEvent::MouseMove, to, dpi->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dpi, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, to, dpi->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dpi, &up);
}

void TestSensorPage::markerDrag_data()
{
    QTest::addColumn<int>("releaseX");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("markerX");
    QTest::addColumn<int>("images");

    // Level 2 current, marker at 209; the press lands on the marker's middle.
    QTest::newRow("one to the right") << 300 << 3 << 300 << 1;
    // Level places are 91 apart (118, 209, 300, 391): a release at 400 lands on level 4 at 391.
    QTest::newRow("two to the right") << 400 << 4 << 391 << 1;
    // A move of 51 to the right does not reach level 3, so level 2 stays current and nothing is
    // sent.
    QTest::newRow("too short") << 260 << 2 << 209 << 0;
    // A release left of every level also keeps level 2.
    QTest::newRow("off the row") << 10 << 2 << 209 << 0;
}

void TestSensorPage::markerDrag()
{
    QFETCH(int, releaseX);
    QFETCH(int, level);
    QFETCH(int, markerX);
    QFETCH(int, images);
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    QTest::mouseClick(levelButton(2), Qt::LeftButton);
    QTRY_COMPARE(memory().currentDpiLevel, uint8_t(2));
    // The counters start after the click, so only the drag's images are counted.
    SimBus::resetStats();

    dragMarker(releaseX);

    QCOMPARE(child<QLabel>("label_8")->x(), markerX);
    QCOMPARE(editor()->CurrentLevel(), level);
    QTRY_COMPARE(memory().currentDpiLevel, uint8_t(level));
    QVERIFY(levelButton(level)->isChecked());
    // A move sends at least one image, and no move must send none.
    QVERIFY(SimBus::sentImageCount() >= images);
    if (images == 0)
        QCOMPARE(SimBus::sentImageCount(), 0);
}

void TestSensorPage::dpiButtonOnMouse()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    // The mouse's own DPI button steps from level 1 to level 2, and the page follows without
    // turning sync off.
    QVERIFY(sim::pressDpiButton(m_mouse));
    QTRY_VERIFY(levelButton(2)->isChecked());
    QCOMPARE(child<QLabel>("label_8")->pos(), QPoint(209, 154));
    QCOMPARE(editor()->CurrentLevel(), 2);
    QCOMPARE(child<QSpinBox>("spinBoxA")->value(), 1600);
    QVERIFY(DeviceSyncEnabled);
}

// A press of the mouse's DPI button moves the selection from one level to the next: the two level
// buttons and the two colour bars change their look, and nothing is restyled to the look it had.
void TestSensorPage::dpiButtonRestylesOnlyWhatChanged()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    QVERIFY(levelButton(1)->isChecked());
    QList<QWidget*> watched;
    // Sixteen widgets: each level button and its colour bar.
    for (int level = 0; level < 8; ++level)
        watched << levelButton(level) << child<QToolButton>(LevelButtons[level] + QByteArray("A"));
    RestyleCounter restyles(watched);

    QVERIFY(sim::pressDpiButton(m_mouse));
    QTRY_VERIFY(levelButton(2)->isChecked());
    QTRY_COMPARE(editor()->CurrentLevel(), 2);
    QVERIFY(levelButton(2)->styleSheet().contains(QStringLiteral("MaxA.png")));
    QVERIFY(levelButton(1)->styleSheet().contains(QStringLiteral("MinA.png")));
    QVERIFY(child<QToolButton>("RedButtonA")->styleSheet().contains(QStringLiteral("MaxB.png")));
    QVERIFY(child<QToolButton>("BrightRedButtonA")->styleSheet().contains(QStringLiteral("MinB.png")));
    // At least the two buttons and two bars of levels 1 and 2 change, and none is restyled to the
    // sheet it already had.
    QVERIFY(restyles.changed >= 4);
    QCOMPARE(restyles.unchanged, 0);
}

void TestSensorPage::rateButtonsByReceiver_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("highest");

    // 8K shows rates up to 8000 Hz and 4K up to 4000; 2K stops at 2000, while 1K and the cable
    // stop at 1000.
    QTest::newRow("8K receiver, type 5") << int(DeviceKind::Receiver8K) << "Button8000HZ";
    QTest::newRow("4K receiver, type 1") << int(DeviceKind::Receiver4K) << "Button4000HZ";
    QTest::newRow("2K receiver, type 4") << int(DeviceKind::Receiver2K) << "Button2000HZ";
    QTest::newRow("1K receiver, type 0") << int(DeviceKind::Receiver1K) << "Button1000HZ";
    QTest::newRow("cable") << int(DeviceKind::CabledMouse) << "Button1000HZ";
}

// The rate buttons the receiver can carry; "2K" offers 2000 Hz alone above 1000.
void TestSensorPage::rateButtonsByReceiver()
{
    QFETCH(int, kind);
    QFETCH(QString, highest);
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind(kind));
    const QStringList rates{"Button125HZ",  "Button250HZ",  "Button500HZ", "Button1000HZ",
                            "Button2000HZ", "Button4000HZ", "Button8000HZ"};
    QStringList shown;
    // The buttons are taken in rising rate order, so the last visible one is the highest.
    for (const QString& rate : rates) {
        if (m_page->findChild<QToolButton*>(rate)->isVisibleTo(m_page))
            shown << rate;
    }
    QCOMPARE(shown.last(), highest);
    // Every rate up to the highest is shown; for 2K that is 125 to 2000, five buttons.
    QCOMPARE(shown.size(), highest == QLatin1String("Button2000HZ") ? 5 : rates.indexOf(highest) + 1);
    // 1000 Hz is the simulated mouse's starting rate.
    QVERIFY(child<QToolButton>("Button1000HZ")->isChecked());
}

void TestSensorPage::highRateClick()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    // SigHideModel is caught from the shared PostMsg object.
    QSignalSpy hide(PostMsg::GetInstance(), SIGNAL(SigHideModel(int)));
    QTest::mouseClick(child<QToolButton>("Button8000HZ"), Qt::LeftButton);
    // 8000 Hz is written as rate code 0x40, and the page emits SigHideModel once, with 1.
    QTRY_COMPARE(memory().reportRateCode, uint8_t(0x40));
    QCOMPARE(hide.count(), 1);
    QCOMPARE(hide.at(0).at(0).toInt(), 1);
}

void TestSensorPage::rateFromMouse()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    // A rate set on the mouse itself checks the matching button and unchecks the old one: 0x02
    // gives 500 Hz and 0x40 gives 8000 Hz.
    QVERIFY(sim::setReportRateByButton(m_mouse, 0x02));
    QTRY_VERIFY(child<QToolButton>("Button500HZ")->isChecked());
    QVERIFY(sim::setReportRateByButton(m_mouse, 0x40));
    QTRY_VERIFY(child<QToolButton>("Button8000HZ")->isChecked());
    QVERIFY(!child<QToolButton>("Button500HZ")->isChecked());
}

// Velloc shows the level editor and the rate alone; the hidden frames are still filled and the DPI light
// frame still answers the mouse's own light button.
void TestSensorPage::vellocShowsLevelsAndRate()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    QStringList shown;
    // Only direct children of SenSorPage, so the frames themselves are judged, not their contents.
    for (QWidget* widget : child<QFrame>("SenSorPage")->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (widget->isVisibleTo(m_page))
            shown << widget->objectName();
    }
    // Sorted, so the comparison does not depend on child order.
    shown.sort();
    QCOMPARE(shown, (QStringList{"TitleButton", "TitleButton_2", "frameDpi", "frameRate"}));
    // The hidden frames hold the mouse's values: 1 mm, steady DPI light at step 5.
    QCOMPARE(child<QWidget>("frameLOD")->findChild<QComboBox*>(QStringLiteral("LOD"))->currentIndex(), 0);
    auto* lightMode = child<QWidget>("frameEffect")->findChild<QComboBox*>(QStringLiteral("Model"));
    QCOMPARE(lightMode->currentIndex(), 1);
    QCOMPARE(child<QWidget>("frameEffect")->findChild<QSlider*>(QStringLiteral("LightH"))->value(), 5);

    // The mouse's light button turns the DPI light off, and the hidden frame follows.
    QVERIFY(sim::pressLightButton(m_mouse, 1));
    QTRY_COMPARE(lightMode->currentIndex(), 0);
    // The frame writes what it was shown: the light off, its mode kept.
    QTRY_VERIFY(SimBus::sentImageCount() >= 1);
    QCOMPARE(SimBus::lastSentImage().dpiLed.dpiLightEnabled, uint8_t(0));
    QCOMPARE(SimBus::lastSentImage().dpiLed.dpiLightMode, uint8_t(1));
    QVERIFY(!child<QWidget>("frameEffect")->isVisibleTo(m_page));
}

void TestSensorPage::morvaneControls()
{
    open(MorvaneProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    // Morvane places the performance box at (430, 360) and its time list just below it.
    QCOMPARE(child<QCheckBox>("Performance")->pos(), QPoint(430, 360));
    QCOMPARE(child<QComboBox>("PerformanceOpen")->pos(), QPoint(430, 390));
    // Morvane shows the light, lift-off, mode, performance, ripple and frame_4 controls; frame_3
    // stays hidden.
    for (const char* name : {"frameEffect", "frameLOD", "ModelChoose", "Performance", "frame", "frame_4"})
        QVERIFY2(child<QWidget>(name)->isVisibleTo(m_page), name);
    QVERIFY(!child<QWidget>("frame_3")->isVisibleTo(m_page));
    // Offset into the image bytes where the light checks below look.
    const int led = 0x3F;

    auto* lightMode = child<QWidget>("frameEffect")->findChild<QComboBox*>(QStringLiteral("Model"));
    // Light modes 0 and 1 are written at led + 3, while the byte at led stays 1.
    lightMode->setCurrentIndex(0);
    QTRY_COMPARE(coretest::bytesOf(memory()).at(led + 3), char(0x00));
    QCOMPARE(coretest::bytesOf(memory()).at(led), char(0x01));
    lightMode->setCurrentIndex(1);
    QTRY_COMPARE(coretest::bytesOf(memory()).at(led + 3), char(0x01));
    QCOMPARE(coretest::bytesOf(memory()).at(led), char(0x01));
    // Slider step 9 writes 0xE6 at led + 1.
    child<QWidget>("frameEffect")->findChild<QSlider*>(QStringLiteral("LightH"))->setValue(9);
    QTRY_COMPARE(uint8_t(coretest::bytesOf(memory()).at(led + 1)), uint8_t(0xE6));

    // The second ripple button sets rippleControl to 1.
    child<QWidget>("frame")->findChild<QToolButton*>(QStringLiteral("RippeControl_2"))->click();
    QTRY_COMPARE(memory().rippleControl, uint8_t(1));

    child<QComboBox>("ModelChoose")->setCurrentIndex(1);
    QTRY_COMPARE(memory().sensorMode, uint8_t(1));
    // Ticking Performance writes it and enables the time list, whose index 4 is stored as 60.
    QTest::mouseClick(child<QCheckBox>("Performance"), Qt::LeftButton);
    QTRY_COMPARE(memory().fullPerformance, uint8_t(1));
    QVERIFY(child<QComboBox>("PerformanceOpen")->isEnabled());
    child<QComboBox>("PerformanceOpen")->setCurrentIndex(4);
    QTRY_COMPARE(memory().fullPerformanceTime, uint8_t(60));
}

// Only the "3950" offers 0.7 mm, and the list follows the model at each refresh.
void TestSensorPage::morvaneShortLiftOff()
{
    // Model 2 on a 4K receiver: three lift-off distances, with the list enabled.
    open(MorvaneProduct(), hidusb::ids::MidModel2, DeviceKind::Receiver4K);
    auto* list = child<QWidget>("frameLOD")->findChild<QComboBox*>(QStringLiteral("LOD"));
    QCOMPARE(list->count(), 3);
    QVERIFY(list->isEnabled());
    list->setCurrentIndex(0);
    // Index 0 is written as lift-off code 3.
    QTRY_COMPARE(memory().liftOffCode, uint8_t(3));

    // The same page refreshed for a "7100" drops the short distance and the list.
    DeviceAllInfo device = GetCurrentDevice();
    device.driveIndex = 2;
    SetCurrentDevice(device);
    // The list is checked at once after the post, with no wait, so the refresh runs before the
    // post returns.
    PostMsg::GetInstance()->PostSigUpDataSensorUIB(memory());
    QCOMPARE(list->count(), 2);
    QVERIFY(!list->isEnabled());
}

void TestSensorPage::cordedLock_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("locked");

    // Rates are the codes setReportRateByButton takes: 0x01 for 1000 Hz, 0x10 for 2000 and 0x20
    // for 4000.
    QTest::newRow("cable") << int(DeviceKind::CabledMouse) << 0x01 << true;
    QTest::newRow("8K at 1000 Hz") << int(DeviceKind::Receiver8K) << 0x01 << false;
    QTest::newRow("8K at 2000 Hz") << int(DeviceKind::Receiver8K) << 0x10 << true;
    QTest::newRow("4K at 4000 Hz") << int(DeviceKind::Receiver4K) << 0x20 << true;
    QTest::newRow("2K at 2000 Hz") << int(DeviceKind::Receiver2K) << 0x10 << true;
}

// With a sensor that has modes, a cable or a high rate on a fast receiver fixes the list on "Corded".
void TestSensorPage::cordedLock()
{
    QFETCH(int, kind);
    QFETCH(int, rate);
    QFETCH(bool, locked);
    open(MorvaneProduct(), hidusb::ids::MidModel1, DeviceKind(kind));
    // A rate other than the starting one is set on the mouse itself, and the test waits for the
    // lock it brings.
    if (rate != 0x01) {
        QVERIFY(sim::setReportRateByButton(m_mouse, uint8_t(rate)));
        QTRY_VERIFY(!child<QComboBox>("ModelChoose")->isEnabled());
    }
    auto* modes = child<QComboBox>("ModelChoose");
    // Locked shows "Corded" with the list disabled; unlocked shows "LP" with the Corded row
    // hidden.
    QCOMPARE(modes->isEnabled(), !locked);
    QCOMPARE(modes->currentText(), locked ? QStringLiteral("Corded") : QStringLiteral("LP"));
    QCOMPARE(qobject_cast<QListView*>(modes->view())->isRowHidden(2), !locked);
    // The lock never writes the mode: the image keeps 0.
    QCOMPARE(memory().sensorMode, uint8_t(0));

    if (kind == int(DeviceKind::Receiver8K)) {
        // The user's own rate change moves the lock both ways.
        QTest::mouseClick(child<QToolButton>(rate == 0x01 ? "Button2000HZ" : "Button1000HZ"), Qt::LeftButton);
        QTRY_COMPARE(modes->isEnabled(), locked);
        QCOMPARE(modes->currentText(), locked ? QStringLiteral("LP") : QStringLiteral("Corded"));
    }
}

void TestSensorPage::resetDefaults_data()
{
    QTest::addColumn<bool>("morvane");
    QTest::addColumn<QString>("colour0");
    // Each product's first level colour; the eighth is the same in both.
    QTest::newRow("Velloc") << false << "255,255,0";
    QTest::newRow("Morvane") << true << "255,0,0";
}

// An offline mouse without a cached image: the page shows none of its values (no level, no count, no
// value, no rate, no distance), writes nothing and takes no edit until the mouse's configuration fills it.
void TestSensorPage::resetDefaults()
{
    QFETCH(bool, morvane);
    QFETCH(QString, colour0);
    // The product's level colours, before any image.
    SetCurrentProduct(morvane ? MorvaneProduct() : VellocProduct());
    m_host.reset(new PageHost);
    m_page = new Sensor(m_host.get());
    QCOMPARE(editor()->LevelColour(0), colour0);
    QCOMPARE(editor()->LevelColour(7), QStringLiteral("0,212,252"));

    // open() replaces the host, and this first page goes with it.
    open(morvane ? MorvaneProduct() : VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    // SlotFormReset is called by name through the meta-object.
    QMetaObject::invokeMethod(m_page, "SlotFormReset");
    QVERIFY(!m_page->isEnabled());
    QCOMPARE(child<QComboBox>("ChooseEvent")->count(), 0);
    for (int level = 0; level < 8; ++level) {
        QVERIFY(!levelButton(level)->isVisibleTo(m_page));
        QVERIFY(!levelButton(level)->isChecked());
    }
    QCOMPARE(child<QSpinBox>("spinBoxA")->text().trimmed(), QString());
    for (QToolButton* rate : m_page->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^Button\\d+HZ$"))))
        QVERIFY2(!rate->isChecked(), qPrintable(rate->objectName()));
    QCOMPARE(child<QWidget>("frameLOD")->findChild<QComboBox*>(QStringLiteral("LOD"))->currentIndex(), -1);
    QCOMPARE(child<QWidget>("frameEffect")->findChild<QComboBox*>(QStringLiteral("Model"))->currentIndex(), -1);
    QCOMPARE(child<QComboBox>("ModelChoose")->currentIndex(), -1);
    QVERIFY(!child<QCheckBox>("Performance")->isChecked());
    QCOMPARE(SimBus::sentImageCount(), 0);

    // The mouse's configuration fills it again.
    PostMsg::GetInstance()->PostSigUpDataSensorUIB(memory());
    // The refill only shows values: no image is sent.
    QVERIFY(m_page->isEnabled());
    QVERIFY(child<QToolButton>("Button1000HZ")->isChecked());
    QVERIFY(levelButton(memory().currentDpiLevel)->isChecked());
    QCOMPARE(child<QSpinBox>("spinBoxA")->text(), levelButton(memory().currentDpiLevel)->text());
    QCOMPARE(SimBus::sentImageCount(), 0);
}

void TestSensorPage::offline_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("messages");

    // Level clicks and marker drags report twice, every other control once, and each report
    // carries 0.
    QTest::newRow("level button") << "level" << 2;
    QTest::newRow("slider") << "slider" << 1;
    QTest::newRow("plus") << "plus" << 1;
    QTest::newRow("count") << "count" << 1;
    QTest::newRow("colour") << "colour" << 1;
    QTest::newRow("marker") << "marker" << 2;
    QTest::newRow("rate") << "rate" << 1;
    QTest::newRow("sensor mode") << "mode" << 1;
    QTest::newRow("full performance") << "performance" << 1;
    QTest::newRow("ripple") << "ripple" << 1;
    QTest::newRow("lift-off") << "lod" << 1;
    QTest::newRow("DPI light") << "light" << 1;
}

// Every control of the page tells an offline mouse to the user and sends nothing.
void TestSensorPage::offline()
{
    QFETCH(QString, control);
    QFETCH(int, messages);
    open(MorvaneProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    const QByteArray before = coretest::bytesOf(memory());
    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    // The mouse goes offline after the fill, and the counters are zeroed after that.
    QVERIFY(sim::setOnline(m_mouse, false));
    SimBus::resetStats();

    if (control == QLatin1String("level")) {
        QTest::mouseClick(levelButton(3), Qt::LeftButton);
    } else if (control == QLatin1String("slider")) {
        child<MySlider>("horizontalSliderC")->setValue(2000);
        // The slider still shows 2000, while plus below leaves the 800 it started from.
        QCOMPARE(child<QSpinBox>("spinBoxA")->value(), 2000);
    } else if (control == QLatin1String("plus")) {
        QTest::mouseClick(child<QToolButton>("AddLevelA"), Qt::LeftButton);
        QCOMPARE(child<QSpinBox>("spinBoxA")->value(), 800);
    } else if (control == QLatin1String("count")) {
        child<QComboBox>("ChooseEvent")->setCurrentIndex(6);
        // The count list still shows the seventh level.
        QVERIFY(levelButton(6)->isVisibleTo(m_page));
    } else if (control == QLatin1String("colour")) {
        // The current level's bar opens the colour choice and changes nothing by itself.
        const char* const bars[8] = {"BlueButtonA",  "BrightRedButtonA", "RedButtonA",       "YellowButtonA",
                                     "GreenButtonA", "PurpleButtonA",    "LightBlueButtonA", "LightYellowButtonA"};
        QTest::mouseClick(child<QToolButton>(bars[memory().currentDpiLevel]), Qt::LeftButton);
        auto* dialog = editor()->findChild<QColorDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        QMetaObject::invokeMethod(dialog, "colorSelected", Q_ARG(QColor, QColor(10, 20, 30)));
        dialog->hide();
    } else if (control == QLatin1String("marker")) {
        // A release at 209 is level 2, one place right of the current level 1.
        dragMarker(209);
    } else if (control == QLatin1String("rate")) {
        QTest::mouseClick(child<QToolButton>("Button500HZ"), Qt::LeftButton);
    } else if (control == QLatin1String("mode")) {
        child<QComboBox>("ModelChoose")->setCurrentIndex(1);
    } else if (control == QLatin1String("performance")) {
        QTest::mouseClick(child<QCheckBox>("Performance"), Qt::LeftButton);
    } else if (control == QLatin1String("ripple")) {
        child<QWidget>("frame")->findChild<QToolButton*>(QStringLiteral("RippeControl_2"))->click();
    } else if (control == QLatin1String("lod")) {
        child<QWidget>("frameLOD")->findChild<QComboBox*>(QStringLiteral("LOD"))->setCurrentIndex(1);
    } else if (control == QLatin1String("light")) {
        child<QWidget>("frameEffect")->findChild<QComboBox*>(QStringLiteral("Model"))->setCurrentIndex(2);
    }

    QCOMPARE(offline.count(), messages);
    for (const QList<QVariant>& emitted : offline)
        QCOMPARE(emitted.at(0).toInt(), 0);
    QCOMPARE(SimBus::sentImageCount(), 0);
    // The mouse's image is byte for byte the one before.
    QCOMPARE(coretest::bytesOf(memory()), before);
}

// The mouse is online but takes no write: the click is told as an unreachable mouse, the page goes back to
// the rate the mouse keeps, and once it answers again the next change does not carry the refused rate.
void TestSensorPage::refusedRate()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    const uint8_t rate = memory().reportRateCode;
    QCOMPARE(rate, uint8_t(0x01));
    QVERIFY(child<QToolButton>("Button1000HZ")->isChecked());
    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    // Muted: the mouse stays online but refuses writes.
    QVERIFY(sim::setMute(m_mouse, true));

    QTest::mouseClick(child<QToolButton>("Button125HZ"), Qt::LeftButton);
    QCOMPARE(offline.count(), 1);
    QCOMPARE(offline.at(0).at(0).toInt(), 0);
    // The page goes back to 1000 Hz, the rate the mouse still has.
    QTRY_VERIFY(child<QToolButton>("Button1000HZ")->isChecked());
    QVERIFY(!child<QToolButton>("Button125HZ")->isChecked());
    QCOMPARE(memory().reportRateCode, rate);

    QVERIFY(sim::setMute(m_mouse, false));
    // A level other than the current one, so the click is a real change that sends an image.
    const int level = memory().currentDpiLevel == 0 ? 1 : 0;
    QTest::mouseClick(levelButton(level), Qt::LeftButton);
    QTRY_COMPARE(int(memory().currentDpiLevel), level);
    // That image carries the mouse's rate, not the refused 125 Hz, and no second offline report
    // comes.
    QCOMPARE(memory().reportRateCode, rate);
    QCOMPARE(offline.count(), 1);
}

// A language switch sets every text the page shows or keeps hidden.
void TestSensorPage::languages()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    auto text = [this](const char* frame, const char* name) {
        return child<QWidget>(frame)->findChild<QLabel*>(QLatin1String(name));
    };
    // Language 0 comes last, so the tests after this one see it.
    for (int language : {1, 2, 0}) {
        PostMsg::GetInstance()->PostSigAllLanguage(language);
        const QVector<QString>& t = SensorTexts.at(language);
        // 27 texts per language, checked below by index: 0 to 8 labels, 9 to 14 the performance
        // times, 15 to 20 the light frame, 21 to 26 tooltips.
        QCOMPARE(t.size(), 27);
        QCOMPARE(text("frameDpi", "label")->text(), t.at(0));
        QCOMPARE(text("frameRate", "label")->text(), t.at(1));
        QCOMPARE(child<QLabel>("label_5")->text(), t.at(2));
        QCOMPARE(child<QLabel>("label_11")->text(), t.at(3));
        QCOMPARE(text("frameLOD", "label")->text(), t.at(4));
        QCOMPARE(child<QCheckBox>("Performance")->text(), t.at(5));
        QCOMPARE(text("frame", "label")->text(), t.at(6));
        QCOMPARE(text("frame_4", "label")->text(), t.at(7));
        QCOMPARE(text("frame_3", "label")->text(), t.at(8));
        for (int row = 0; row < 6; ++row)
            QCOMPARE(child<QComboBox>("PerformanceOpen")->itemText(row), t.at(9 + row));
        QCOMPARE(text("frameEffect", "label")->text(), t.at(15));
        auto* lightMode = child<QWidget>("frameEffect")->findChild<QComboBox*>(QStringLiteral("Model"));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(lightMode->itemText(row), t.at(16 + row));
        QCOMPARE(text("frameEffect", "label_14")->text(), t.at(19));
        QCOMPARE(text("frameEffect", "label_15")->text(), t.at(20));
        QCOMPARE(child<QLabel>("label_11")->toolTip(), t.at(21));
        QCOMPARE(text("frameLOD", "label")->toolTip(), t.at(22));
        QCOMPARE(child<QCheckBox>("Performance")->toolTip(), t.at(23));
        QCOMPARE(text("frame_3", "label")->toolTip(), t.at(24));
        QCOMPARE(text("frame_4", "label")->toolTip(), t.at(25));
        QCOMPARE(text("frame", "label")->toolTip(), t.at(26));
        const QStringList modes{child<QComboBox>("ModelChoose")->itemText(0),
                                child<QComboBox>("ModelChoose")->itemText(1),
                                child<QComboBox>("ModelChoose")->itemText(2)};
        // The sensor mode names are the same in every language.
        QCOMPARE(modes, (QStringList{"LP", "HP", "Corded"}));
    }
}

// Every picture a style sheet of the page names is in the program folder.
void TestSensorPage::picturesExist()
{
    open(MorvaneProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    QList<QWidget*> widgets = m_page->findChildren<QWidget*>();
    // The page's own sheet counts as well as its children's.
    widgets << m_page;
    int named = 0;
    for (QWidget* widget : widgets) {
        // Each picture path that skincheck::styleSheetFiles finds in a sheet must be a file.
        for (const QString& file : skincheck::styleSheetFiles(widget->styleSheet())) {
            QVERIFY2(QFileInfo(file).isFile(), qPrintable(widget->objectName() + QLatin1String(": ") + file));
            ++named;
        }
    }
    // At least 40 references, so an empty result cannot pass.
    QVERIFY(named >= 40);
}

void TestSensorPage::screenshots_data()
{
    QTest::addColumn<bool>("morvane");
    QTest::addColumn<int>("mid");
    QTest::addColumn<int>("kind");

    // Three model and link pairs for each product: 3395 on 8K, 3950 on 4K and 7100 on a cable.
    for (bool morvane : {false, true}) {
        const char* product = morvane ? "Morvane" : "Velloc";
        QTest::newRow(qPrintable(QStringLiteral("%1 3395 8K").arg(product)))
            << morvane << 1 << int(DeviceKind::Receiver8K);
        QTest::newRow(qPrintable(QStringLiteral("%1 3950 4K").arg(product)))
            << morvane << 2 << int(DeviceKind::Receiver4K);
        QTest::newRow(qPrintable(QStringLiteral("%1 7100 cable").arg(product)))
            << morvane << 3 << int(DeviceKind::CabledMouse);
    }
}

// Pictures of the page in each language for a person to look at, on the per-device window's background.
void TestSensorPage::screenshots()
{
    QFETCH(bool, morvane);
    QFETCH(int, mid);
    QFETCH(int, kind);
    open(morvane ? MorvaneProduct() : VellocProduct(), uint8_t(mid), DeviceKind(kind));
    QPalette palette = m_host->palette();
    // The window background is the part of BackGround.png at (137, 95) with the page's size.
    palette.setBrush(QPalette::Window,
                     QPixmap(QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/Dialog/BackGround.png"))
                         .copy(QRect(QPoint(137, 95), PageHost::PageSize)));
    m_host->setPalette(palette);
    m_host->setAutoFillBackground(true);
    // A folder beside the binary's folder, made when missing.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QVERIFY(QDir().mkpath(folder));
    const QStringList names = {QStringLiteral("en"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};
    // Languages 0, 1 and 2 are saved as en, zh_CN and zh_TW.
    for (int language = 0; language < 3; ++language) {
        PostMsg::GetInstance()->PostSigAllLanguage(language);
        const QString file = QStringLiteral("%1/sensorpage_%2_model%3_%4.png")
                                 .arg(folder, QLatin1String(morvane ? "morvane" : "velloc"))
                                 .arg(mid)
                                 .arg(names.at(language));
        // grab() renders the host with its background; the file name is reported when saving
        // fails.
        QVERIFY2(m_host->grab().save(file), qPrintable(file));
    }
    // Back to language 0 for whatever runs next.
    PostMsg::GetInstance()->PostSigAllLanguage(0);
}

// QTEST_MAIN builds a full application, which the widgets need.
QTEST_MAIN(TestSensorPage)
#include "tst_sensorpage.moc"
