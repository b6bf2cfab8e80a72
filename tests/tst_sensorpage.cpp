#include "app/ConfigIni.h"
#include "app/LanguageLoader.h"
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
#include "pages/sensor/Sensor.h"
#include "pages/sensor/SensorDPI.h"
#include "pages/sensor/SensorHeader.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/SimControl.h"
#include "support/CoreSession.h"
#include "support/SimBus.h"
#include "windows/MyConmboBox.h"
#include "windows/MySlider.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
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
const char* const kLevelButtons[8] = {"BlueButton",  "BrightRedButton", "RedButton",       "YellowButton",
                                      "GreenButton", "PurpleButton",    "LightBlueButton", "LightYellowButton"};

QByteArray recordBytes(const FlashDataMap& image, int level)
{
    return QByteArray(reinterpret_cast<const char*>(&image.dpiLevels[level]), 6);
}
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
    void importWritesNothing();
    void colourOfCheckedLevel();
    void countBelowCurrentLevel();
    void countAboveCurrentLevel();
    void ninthCountItem();
    void markerDrag_data();
    void markerDrag();
    void dpiButtonOnMouse();
    void screenshots_data();
    void screenshots();

  private:
    void open(const ProductDescription& product, uint8_t mid, DeviceKind kind, const FlashDataMap* memory = nullptr);
    template <typename T> T* child(const char* name) const { return m_page->findChild<T*>(QLatin1String(name)); }
    SensorDPI* editor() const { return child<SensorDPI>("frameDpi"); }
    QToolButton* levelButton(int level) const { return child<QToolButton>(kLevelButtons[level]); }
    FlashDataMap memory() const { return SimBus::image(m_mouse); }
    void dragMarker(int releaseX);

    std::unique_ptr<SimBus> m_bus;
    std::unique_ptr<QWidget> m_host;
    Sensor* m_page = nullptr;
    QString m_mouse;
};

void TestSensorPage::initTestCase()
{
    CreateUserFolders(platform::userFolder());
    LanguageLoader().LoadLanguageFiles();
    QVERIFY(SensorTexts.size() >= 3);
    CurrentLanguage = 0;
    coretest::ensureWorker();
}

void TestSensorPage::cleanupTestCase()
{
    coretest::resetCore();
    m_host.reset();
    m_bus.reset();
}

void TestSensorPage::cleanup()
{
    coretest::resetCore();
    m_host.reset();
    m_page = nullptr;
    m_bus.reset();
    DeviceSyncEnabled = false;
    ImportOrResetRunning = false;
    SetCurrentProduct(VellocProduct());
}

// A fresh bus with one mouse, the page built for the product, and the connection made as a tile click
// makes it; the page fills itself from the image the connection reads.
void TestSensorPage::open(const ProductDescription& product, uint8_t mid, DeviceKind kind, const FlashDataMap* image)
{
    SetCurrentProduct(product);
    m_bus.reset(new SimBus);
    m_mouse = kind == DeviceKind::CabledMouse ? m_bus->plugCabled(mid) : m_bus->plugReceiver(mid, kind);
    if (image)
        QVERIFY(SimBus::setImage(m_mouse, *image));
    m_host.reset(new QWidget);
    m_host->resize(883, 630);
    m_page = new Sensor(m_host.get());
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    SensorPageUpdated = false;
    QVERIFY(coretest::connectDevice(m_mouse));
    QTRY_VERIFY(SensorPageUpdated);
    DeviceSyncEnabled = true;
    SimBus::resetStats();
}

void TestSensorPage::fillsLevelsFromDevice_data()
{
    QTest::addColumn<int>("mid");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("3395") << 1 << QStringList{"400", "800", "1600", "3200", "6400"};
    QTest::newRow("3950 from its table") << 2 << QStringList{"400", "800", "1600", "3200", "6400"};
    QTest::newRow("7100") << 3 << QStringList{"400", "800", "1600", "3200", "6400"};
}

void TestSensorPage::fillsLevelsFromDevice()
{
    QFETCH(int, mid);
    QFETCH(QStringList, texts);
    open(VellocProduct(), uint8_t(mid), DeviceKind::Receiver8K);
    for (int level = 0; level < 5; ++level) {
        QCOMPARE(levelButton(level)->text(), texts.at(level));
        QVERIFY(levelButton(level)->isVisibleTo(m_page));
    }
    for (int level = 5; level < 8; ++level)
        QVERIFY(!levelButton(level)->isVisibleTo(m_page));
    QVERIFY(levelButton(1)->isChecked());
    QCOMPARE(child<QSpinBox>("spinBoxA")->value(), 800);
    QCOMPARE(child<QComboBox>("ChooseEvent")->currentText(), QStringLiteral("5"));
    QCOMPARE(child<QLabel>("label_8")->pos(), QPoint(118, 154));
}

void TestSensorPage::levelClickWritesCurrentLevel()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    QTest::mouseClick(child<QToolButton>("RedButton"), Qt::LeftButton);
    QTRY_COMPARE(memory().currentDpiLevel, uint8_t(2));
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

    QTest::newRow("plus from 800") << 1 << "AddLevelA" << 850 << QByteArray::fromHex("101000");
    QTest::newRow("plus from 3200") << 3 << "AddLevelA" << 3300 << QByteArray::fromHex("202022");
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
        editor()->SetSliderValue(3300);
        QTRY_COMPARE(recordBytes(memory(), 4).left(3), QByteArray::fromHex("202022"));
    } else {
        QTest::mouseClick(levelButton(level), Qt::LeftButton);
    }
    QTest::mouseClick(m_page->findChild<QToolButton*>(button), Qt::LeftButton);
    QCOMPARE(child<QSpinBox>("spinBoxA")->value(), shown);
    QCOMPARE(levelButton(level)->text(), QString::number(shown));
    QTRY_COMPARE(recordBytes(memory(), level).left(3), bytes);
}

void TestSensorPage::sliderSnapsAndWrites_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QByteArray>("bytes");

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
    QCOMPARE(SimBus::sentImageCount(), 1);
}

// Selecting a level loads its value into the slider; that load is shown, never written. The change after
// it is.
void TestSensorPage::levelLoadIsNotWritten()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    FlashDataMap expected = memory();
    editor()->SelectLevel(3);
    QCOMPARE(child<QSpinBox>("spinBoxA")->value(), 3200);
    expected.currentDpiLevel = 3;
    QTRY_COMPARE(memory().currentDpiLevel, uint8_t(3));
    QCOMPARE(coretest::bytesOf(memory()), coretest::bytesOf(expected));

    child<MySlider>("horizontalSliderC")->setValue(2000);
    QTRY_COMPARE(recordBytes(memory(), 3).left(3), QByteArray::fromHex("272700"));
}

void TestSensorPage::importWritesNothing()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    ImportOrResetRunning = true;
    child<MySlider>("horizontalSliderC")->setValue(1234);
    QCOMPARE(child<QSpinBox>("spinBoxA")->value(), 1200);
    QCOMPARE(SimBus::sentImageCount(), 0);
}

void TestSensorPage::colourOfCheckedLevel()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    QTest::mouseClick(child<QToolButton>("YellowButtonA"), Qt::LeftButton);
    QTRY_COMPARE(memory().currentDpiLevel, uint8_t(3));
    auto* dialog = editor()->findChild<QColorDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    QMetaObject::invokeMethod(dialog, "colorSelected", Q_ARG(QColor, QColor(10, 20, 30)));
    const int record = 0x0F + 6 * 3;
    QTRY_COMPARE(coretest::bytesOf(memory()).mid(record + 3, 3), QByteArray::fromHex("0a141e"));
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
    coretest::resetCore();
    m_host.reset();
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K, &start);
    QVERIFY(levelButton(4)->isChecked());
    QCOMPARE(levelButton(2)->text(), QStringLiteral("1600"));
    QCOMPARE(levelButton(4)->text(), QStringLiteral("6400"));
    const QString colour2 = editor()->LevelColour(2);
    const QString colour4 = editor()->LevelColour(4);

    child<QComboBox>("ChooseEvent")->setCurrentIndex(2);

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
    QCOMPARE(child<QLabel>("label_8")->pos(), QPoint(209, 154));
    for (int level = 3; level < 8; ++level)
        QVERIFY(!levelButton(level)->isVisibleTo(m_page));
}

void TestSensorPage::countAboveCurrentLevel()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    const FlashDataMap before = memory();
    child<QComboBox>("ChooseEvent")->setCurrentIndex(6);
    QTRY_COMPARE(memory().dpiLevelCount, uint8_t(7));
    QCOMPARE(SimBus::sentImageCount(), 1);
    FlashDataMap expected = before;
    expected.dpiLevelCount = 7;
    QCOMPARE(coretest::bytesOf(memory()), coretest::bytesOf(expected));
    QVERIFY(levelButton(6)->isVisibleTo(m_page));
}

// A model list may offer more counts than the mouse keeps.
void TestSensorPage::ninthCountItem()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    editor()->InsertCountItem(8, QStringLiteral("9"));
    child<QComboBox>("ChooseEvent")->setCurrentIndex(8);
    QTRY_COMPARE(SimBus::sentImageCount(), 1);
    QCOMPARE(memory().dpiLevelCount, uint8_t(8));
}

void TestSensorPage::dragMarker(int releaseX)
{
    QLabel* marker = child<QLabel>("label_8");
    SensorDPI* dpi = editor();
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
    QTest::newRow("two to the right") << 400 << 4 << 391 << 1;
    QTest::newRow("too short") << 260 << 2 << 209 << 0;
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
    SimBus::resetStats();

    dragMarker(releaseX);

    QCOMPARE(child<QLabel>("label_8")->x(), markerX);
    QCOMPARE(editor()->CurrentLevel(), level);
    QTRY_COMPARE(memory().currentDpiLevel, uint8_t(level));
    QVERIFY(levelButton(level)->isChecked());
    QVERIFY(SimBus::sentImageCount() >= images);
    if (images == 0)
        QCOMPARE(SimBus::sentImageCount(), 0);
}

void TestSensorPage::dpiButtonOnMouse()
{
    open(VellocProduct(), hidusb::ids::MidModel1, DeviceKind::Receiver8K);
    QVERIFY(sim::pressDpiButton(m_mouse));
    QTRY_VERIFY(levelButton(2)->isChecked());
    QCOMPARE(child<QLabel>("label_8")->pos(), QPoint(209, 154));
    QCOMPARE(editor()->CurrentLevel(), 2);
    QCOMPARE(child<QSpinBox>("spinBoxA")->value(), 1600);
    QVERIFY(DeviceSyncEnabled);
}

void TestSensorPage::screenshots_data()
{
    QTest::addColumn<bool>("morvane");
    QTest::addColumn<int>("mid");
    QTest::addColumn<int>("kind");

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
    palette.setBrush(QPalette::Window,
                     QPixmap(QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/Dialog/BackGround.png"))
                         .copy(137, 95, 883, 630));
    m_host->setPalette(palette);
    m_host->setAutoFillBackground(true);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QVERIFY(QDir().mkpath(folder));
    const QStringList names = {QStringLiteral("en"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};
    for (int language = 0; language < 3; ++language) {
        PostMsg::GetInstance()->PostSigAllLanguage(language);
        const QString file = QStringLiteral("%1/sensorpage_%2_model%3_%4.png")
                                 .arg(folder, QLatin1String(morvane ? "morvane" : "velloc"))
                                 .arg(mid)
                                 .arg(names.at(language));
        QVERIFY2(m_host->grab().save(file), qPrintable(file));
    }
    PostMsg::GetInstance()->PostSigAllLanguage(0);
}

QTEST_MAIN(TestSensorPage)
#include "tst_sensorpage.moc"
