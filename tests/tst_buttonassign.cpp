/*
 * Drives the button-assignment page against a simulated bus. The page is hosted with hidden sensor
 * and macro pages. Tests press widgets as a user would, or click hidden ones in code, then check
 * the bytes the simulated mouse holds, the selector labels, which stacked pages show and what was
 * sent. initTestCase builds one page shared by every test and connects model 1. init puts the
 * mouse back to a fixed base image, unchecks every group and returns both stacks to their resting
 * pages, so each test starts from the same state. Offsets into the memory image are fixed
 * constants: three bytes per button, 52 per key record, 592 per macro block.
 */
#include "app/LanguageTables.h"
#include "app/MacroFile.h"
#include "app/Product.h"
#include "app/StartUp.h"
#include "device/DeviceImage.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "pages/button/Buttoninterface.h"
#include "pages/macro/Macro.h"
#include "pages/sensor/Sensor.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/CoreSession.h"
#include "support/FileBytes.h"
#include "support/KeyCaptureProbe.h"
#include "support/ModalDriver.h"
#include "support/PageHost.h"
#include "support/SimBus.h"
#include "support/SkinCheck.h"
#include "support/Texts.h"
#include "support/TimingScale.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLayout>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Button n's three-byte function starts at ButtonsAt + 3n, its 52-byte key record at RecordsAt +
// 52n and its 592-byte macro block at BlocksAt + 592n; for example, button 4's triplet is at 0x4A
// + 12 = 0x56.
constexpr int ButtonsAt = 0x4A;
constexpr int RecordsAt = 0x7C;
constexpr int BlocksAt = 0x3BC;

// Spaces are dropped before decoding, so the tables can be written in byte groups: "02 00 0A"
// gives the three bytes 0x02, 0x00, 0x0A.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The 52 bytes of a key record from its leading bytes, the rest zero.
QByteArray record(const char* leading)
{
    // The twenty leading bytes the consumer-key rows give are followed by 32 zeros to fill the
    // record.
    QByteArray bytes = hex(leading);
    bytes.append(QByteArray(52 - bytes.size(), '\0'));
    return bytes;
}

// Offsets at which two memories differ.
QList<int> differences(const QByteArray& a, const QByteArray& b)
{
    // Only the length both arrays share is compared, so bytes past the shorter one never show up
    // as differences.
    QList<int> at;
    for (int i = 0; i < qMin(a.size(), b.size()); ++i) {
        if (a.at(i) != b.at(i))
            at.append(i);
    }
    return at;
}

// Builds the offsets a test allows to change; any difference outside them fails that test with its
// offset.
QList<int> range(int from, int count)
{
    QList<int> at;
    for (int i = 0; i < count; ++i)
        at.append(from + i);
    return at;
}

// Joins every failure the driver noted inside its dialog handlers into one line for a QVERIFY2
// message.
QString failuresOf(const ModalDriver& driver)
{
    return driver.failures().join(QStringLiteral("; "));
}

} // namespace

// Assigning functions to the buttons through the real page, against simulated mice: model 1 (sensor
// 3395, nine buttons) unless a test says otherwise.
class TestButtonAssign : public QObject
{
    Q_OBJECT

  private slots:
    // QtTest runs these slots in declaration order. initTestCase runs once before all, init before
    // each test function, each _data slot supplies the rows of the test named like it, and
    // cleanupTestCase runs once at the end.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void selection_data();
    void selection();
    void quickSelect_data();
    void quickSelect();
    void quickSelectMorvane();
    void pressOnPictureDeselects();
    void assign_data();
    void assign();
    void bothCheckedStartPauseWins();
    void combination_data();
    void combination();
    void cancelledDialogKeepsTheHighlight_data();
    void cancelledDialogKeepsTheHighlight();
    void anotherDeviceStartsUnselected();
    void keypadPlus_data();
    void keypadPlus();
    void defaultKeyWriters();
    void fireKey();
    void fireKeyOffline();
    void offline();
    void noSelector();
    void leftClickGuard();
    void macroButtons();
    void saveTemporariesNotListed_data();
    void saveTemporariesNotListed();
    void rebuildInsideOfflineMessage();
    void noMacroFile();
    void loadMacroRecord_data();
    void loadMacroRecord();
    void binding_data();
    void binding();
    void macroUpdates();
    void dpiLockModel2();
    void deletionModel3();
    void screenshots();

  private:
    // Looks a widget up by object name anywhere under the page; it is null when no child has that
    // name and type.
    template <typename T = QWidget> T* child(const char* name) const
    {
        return m_page->findChild<T*>(QLatin1String(name));
    }
    QString textOf(const char* name) const { return child<QAbstractButton>(name)->text(); }
    QString pageOf(const char* stack) const { return child<QStackedWidget>(stack)->currentWidget()->objectName(); }
    int scrollOf(const char* area) const { return child<QScrollArea>(area)->verticalScrollBar()->value(); }
    QString selectorText(int button) const { return m_page->SelectorOf(button)->text(); }
    // A click as the user makes it; entries on a page out of sight (or kept hidden) are clicked in code.
    void press(const QString& name);
    void press(const char* name) { press(QLatin1String(name)); }
    // The bytes held by the current device's simulated mouse, so a test sees what actually reached
    // the mouse.
    QByteArray memory() const { return coretest::bytesOf(SimBus::image(m_current)); }
    // Puts the image into the mouse and the page, as a whole-image report does.
    void setButtons(const FlashDataMap& image);
    FlashDataMap baseImage() const;
    void connectTo(const QString& mouse);
    void clearMacroFolder();
    void checkRestingView(const char* styledArea = "scrollArea_11");
    QToolButton* macroButton(const QString& name) const;

    std::unique_ptr<SimBus> m_bus;
    std::unique_ptr<PageHost> m_host;
    Buttoninterface* m_page = nullptr;
    // m_mouse is the model 1 receiver, plugged once for the whole run; m_current is whichever
    // device was connected last, so init can tell when a test left another one connected.
    QString m_mouse;
    QString m_current;
};

void TestButtonAssign::initTestCase()
{
    // The user folders and the macro ini are created and the languages loaded before any page
    // exists.
    CreateUserFolders(platform::userFolder());
    EnsureMacroIni(platform::userFolder());
    QVERIFY(texts::loadLanguages());
    m_bus.reset(new SimBus);
    m_mouse = m_bus->plugReceiver(hidusb::ids::MidModel1);
    m_host.reset(new PageHost);
    m_page = new Buttoninterface(m_host.get());
    // The sensor and macro pages are built with the button page but hidden; only the button page
    // shows in the host.
    auto* sensor = new Sensor(m_host.get());
    auto* macro = new Macro(m_host.get());
    sensor->hide();
    macro->hide();
    // The host must be shown and exposed so that the real mouse clicks in press() reach visible
    // widgets.
    QVERIFY(m_host->showExposed());
    // Language 0 is posted to every page, matching the English that loadLanguages chose.
    PostMsg::GetInstance()->PostSigAllLanguage(0);
    // Device writes are on; the loadMacroRecord rows show that with this off a load reports
    // failure and fills nothing.
    DeviceSyncEnabled = true;
    connectTo(m_mouse);
}

void TestButtonAssign::cleanupTestCase()
{
    // The connection ends first, then the host with its pages, and the bus last.
    coretest::endConnection();
    m_host.reset();
    m_bus.reset();
}

void TestButtonAssign::connectTo(const QString& mouse)
{
    // A failed QVERIFY returns at once, so m_current changes only for a device that connected and
    // whose image the program now holds.
    QVERIFY(coretest::connectDevice(mouse));
    QVERIFY(ImageHoldsCurrentDevice);
    m_current = mouse;
}

FlashDataMap TestButtonAssign::baseImage() const
{
    // Starts from the device's own image, so fields outside the nine buttons keep the device's
    // values.
    FlashDataMap image = SimBus::image(m_current);
    // Button 0 is the only one with category 1 value 1, which leftClickGuard relies on. Buttons
    // 1–4 get category 1 values 2, 4, 8 and 16, buttons 5–7 category 2 values 1–3, and button 8
    // category 7.
    const ButtonAssignment buttons[9] = {{1, 1, 0}, {1, 2, 0}, {1, 4, 0}, {1, 8, 0}, {1, 16, 0},
                                         {2, 1, 0}, {2, 2, 0}, {2, 3, 0}, {7, 0, 0}};
    for (int i = 0; i < 9; ++i) {
        image.buttons[i] = buttons[i];
        // Key records and macro blocks are cleared so no test inherits an earlier test's record or
        // macro.
        image.keyRecords[i] = KeyRecord{};
        image.macroBlocks[i] = MacroBlock{};
    }
    return image;
}

void TestButtonAssign::setButtons(const FlashDataMap& image)
{
    // The image goes into the mouse through the program's own write path, then to the page as a
    // whole-image update. The compare proves the mouse holds exactly that image.
    QVERIFY(ChangeAndSendCurrentImage([&image](FlashDataMap& current) { current = image; }));
    PostMsg::GetInstance()->PostSigUpDataButtonUIC(image);
    QCOMPARE(memory(), coretest::bytesOf(image));
}

void TestButtonAssign::init()
{
    // A test that switched devices left m_current on that device, so model 1 is connected again
    // first.
    if (m_current != m_mouse)
        connectTo(m_mouse);
    // Some tests take the mouse offline or turn device writes off; both are restored here.
    hidusb::sim::setOnline(m_mouse, true);
    DeviceSyncEnabled = true;
    setButtons(baseImage());
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while
    // every button is unchecked, then restored.
    for (QButtonGroup* group : {m_page->selectorGroup, m_page->categoryGroup, m_page->optionGroup}) {
        group->setExclusive(false);
        for (QAbstractButton* button : group->buttons())
            button->setChecked(false);
        group->setExclusive(true);
    }
    // In the resting view the first stack is at its first page and the second at page_9.
    child<QStackedWidget>("stackedWidget")->setCurrentIndex(0);
    child<QStackedWidget>("stackedWidget_2")->setCurrentWidget(child("page_9"));
    // Reset after setButtons, so the sends it made are not counted in a test's sentImageCount.
    hidusb::sim::resetStats();
}

void TestButtonAssign::press(const QString& name)
{
    // QVERIFY2 fails the test with the missing name and leaves press at once.
    auto* button = m_page->findChild<QAbstractButton*>(name);
    QVERIFY2(button, qPrintable(name));
    if (button->isVisible())
        QTest::mouseClick(button, Qt::LeftButton);
    else
        button->click();
}

void TestButtonAssign::checkRestingView(const char* styledArea)
{
    // At rest the lists are closed, the option stack is on page_9, and the styled area's scroll
    // bar is back at 10 px; while a button is selected, selection expects it at 0 px.
    QCOMPARE(pageOf("stackedWidget"), QStringLiteral("page"));
    QCOMPARE(pageOf("stackedWidget_2"), QStringLiteral("page_9"));
    QCOMPARE(child<QScrollArea>(styledArea)->verticalScrollBar()->styleSheet(),
             QStringLiteral("QScrollBar {width:10px;}"));
}

QToolButton* TestButtonAssign::macroButton(const QString& name) const
{
    // Returns the first macro button whose text is the name, or null when none has it.
    for (QToolButton* button : m_page->macroButtons) {
        if (button->text() == name)
            return button;
    }
    return nullptr;
}

void TestButtonAssign::clearMacroFolder()
{
    QDir folder(MacroFolder());
    // Removes files only, hidden ones included, since a ".ini" temporary starts with a dot;
    // folders stay, and any file that cannot be removed fails the test.
    for (const QString& file : folder.entryList(QDir::Files | QDir::Hidden))
        QVERIFY(folder.remove(file));
}

void TestButtonAssign::selection_data()
{
    // Each row gives button 1 a function (category, value, and a two-event key record with the
    // usage). It then says what selecting the button must show: option page, checked entry and
    // option, the first list's row, and the scroll positions of two other lists.
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("usage"); // first event of the key record; kind 0 below 0x10 and 0, else 2
    QTest::addColumn<QString>("optionPage");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("consumerScroll"); // -1: not looked at
    QTest::addColumn<int>("lockScroll");

    // Both usages are 0x10 or more, so their events get kind 2; both open page_3 but check
    // different options and scroll scrollArea_3 to 105 and 210.
    QTest::newRow("consumer 0xEA") << 5 << 0 << 0xEA << "page_3"
                                   << "DPI_12"
                                   << "VolumeDown_4" << 16 << 105 << -1;
    QTest::newRow("consumer 0x224") << 5 << 0 << 0x224 << "page_3"
                                    << "DPI_12"
                                    << "VolumeDown_10" << 16 << 210 << -1;
    // Usage 0x01 is below 0x10, so its events get kind 0; the page shows it as a key combination
    // with no option checked.
    QTest::newRow("key combination led by Ctrl") << 5 << 0 << 0x01 << "page_9"
                                                 << "DPI_8"
                                                 << "" << 8 << 0 << -1;
    // With value 17 the lock checks VolumeUp_18 and scrolls scrollArea_10 to 120; with value 2 it
    // checks no option and leaves the list at 0.
    QTest::newRow("DPI lock 900") << 10 << 17 << 0 << "page_8"
                                  << "DPI_4"
                                  << "VolumeUp_18" << 15 << -1 << 120;
    QTest::newRow("DPI lock 150") << 10 << 2 << 0 << "page_8"
                                  << "DPI_4"
                                  << "" << 15 << -1 << 0;
    QTest::newRow("lighting 3") << 8 << 3 << 0 << "page_6"
                                << "DPI_9"
                                << "VolumeUp_6" << 12 << -1 << 0;
    QTest::newRow("lighting 2") << 8 << 2 << 0 << "page_6"
                                << "DPI_9"
                                << "" << 12 << -1 << 0;
    QTest::newRow("right click") << 1 << 2 << 0 << "page_9"
                                 << "RightKey_3"
                                 << "" << 1 << -1 << 0;
    QTest::newRow("DPI cycle") << 2 << 1 << 0 << "page_7"
                               << "DPI_7"
                               << "VolumeUp_8" << 13 << -1 << 0;
    QTest::newRow("tilt right") << 3 << 2 << 0 << "page_4"
                                << "DPI_11"
                                << "VolumeDown_2" << 10 << -1 << 0;
    QTest::newRow("fire key") << 4 << 25 << 0 << "page_9"
                              << "DPI_6"
                              << "" << 7 << -1 << 0;
    QTest::newRow("wheel up") << 11 << 1 << 0 << "page_10"
                              << "DPI_13"
                              << "VolumeUp_14" << 10 << -1 << 0;
    QTest::newRow("disabled") << 0 << 0 << 0 << "page_9"
                              << "DPI_5"
                              << "" << 9 << -1 << 0;
    QTest::newRow("report rate") << 7 << 0 << 0 << "page_9"
                                 << "DPI_2"
                                 << "" << 5 << -1 << 0;
    // Category 12 has no entry, so nothing is checked and the second stack keeps the page set
    // before the press.
    QTest::newRow("category 12") << 12 << 0 << 0 << ""
                                 << ""
                                 << "" << 0 << -1 << 0;
}

// Selecting RightKey shows the function it has: entry and option checked, both lists scrolled to them.
void TestButtonAssign::selection()
{
    QFETCH(int, category);
    QFETCH(int, value);
    QFETCH(int, usage);
    QFETCH(QString, optionPage);
    QFETCH(QString, entry);
    QFETCH(QString, option);
    QFETCH(int, firstRow);
    QFETCH(int, consumerScroll);
    QFETCH(int, lockScroll);

    FlashDataMap image = baseImage();
    // Button 1 belongs to RightKey; its triplet and key record are replaced before it is selected.
    image.buttons[1] = {uint8_t(category), uint8_t(value), 0};
    image.keyRecords[1].eventCount = 2;
    // The two events differ only in their first field, 0 then 1. Kind is 0 below 0x10 and 2 from
    // there on, so 0x224 gives kind 2.
    image.keyRecords[1].events[0] = {0, uint8_t(usage < 0x10 ? 0 : 2), uint16_t(usage), 10};
    image.keyRecords[1].events[1] = {1, uint8_t(usage < 0x10 ? 0 : 2), uint16_t(usage), 10};
    setButtons(image);
    // Unknown categories leave the pages as they are: start from ones no category shows together.
    child<QStackedWidget>("stackedWidget")->setCurrentWidget(child("page_2"));
    child<QStackedWidget>("stackedWidget_2")->setCurrentWidget(child("page_3"));
    // The lists are set to 30 so that any scroll the selection makes, including a return to 0, can
    // be told from what was already there.
    for (const char* area : {"scrollArea_4", "scrollArea_10", "scrollArea_3"})
        child<QScrollArea>(area)->verticalScrollBar()->setValue(30);
    QCOMPARE(scrollOf("scrollArea_4"), 30);
    QCOMPARE(scrollOf("scrollArea_10"), 30);

    press("RightKey");
    QCOMPARE(m_page->SelectedButton(), 1);
    QCOMPARE(pageOf("stackedWidget"), QStringLiteral("page_2"));
    // An empty optionPage means the press must leave the second stack on page_3, as it was set
    // above.
    QCOMPARE(pageOf("stackedWidget_2"), optionPage.isEmpty() ? QStringLiteral("page_3") : optionPage);
    QCOMPARE(m_page->categoryGroup->checkedButton() ? m_page->categoryGroup->checkedButton()->objectName() : QString(),
             entry);
    QCOMPARE(m_page->optionGroup->checkedButton() ? m_page->optionGroup->checkedButton()->objectName() : QString(),
             option);
    auto* first = child<QScrollArea>("scrollArea_4")->verticalScrollBar();
    // The first list scrolls 15 px per row, capped at the bar's maximum: firstRow 16 asks for 240,
    // and less when the list cannot scroll that far.
    QCOMPARE(first->value(), qMin(15 * firstRow, first->maximum()));
    if (consumerScroll >= 0)
        QCOMPARE(scrollOf("scrollArea_3"), consumerScroll);
    if (lockScroll >= 0)
        QCOMPARE(scrollOf("scrollArea_10"), lockScroll);
    // While a button is selected, this area's scroll bar has no width.
    QCOMPARE(child<QScrollArea>("scrollArea_11")->verticalScrollBar()->styleSheet(),
             QStringLiteral("QScrollBar {width:0px;}"));
}

void TestButtonAssign::quickSelect_data()
{
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("selector");
    QTest::newRow("Number1") << "Number1"
                             << "FireKey";
    QTest::newRow("Number2") << "Number2"
                             << "RightKey";
    QTest::newRow("Number3") << "Number3"
                             << "BackKey";
    QTest::newRow("Number4") << "Number4"
                             << "StartPause";
    QTest::newRow("Number5") << "Number5"
                             << "TopMusic";
    QTest::newRow("Number6") << "Number6"
                             << "Button9";
}

// A badge on the mouse picture checks its selector and leaves the lists closed.
void TestButtonAssign::quickSelect()
{
    QFETCH(QString, badge);
    QFETCH(QString, selector);
    press(badge);
    QCOMPARE(m_page->selectorGroup->checkedButton()->objectName(), selector);
    QCOMPARE(pageOf("stackedWidget"), QStringLiteral("page"));
    QCOMPARE(pageOf("stackedWidget_2"), QStringLiteral("page_9"));
    // A badge only selects: neither list opens and no option is checked.
    QVERIFY(m_page->optionGroup->checkedButton() == nullptr);
}

void TestButtonAssign::quickSelectMorvane()
{
    // Built under Morvane, the page keeps Morvane's badge mapping after the product is set back,
    // so badge 6 selects BackMusic, button 5.
    SetCurrentProduct(MorvaneProduct());
    // The page has no parent and is owned by the unique_ptr, so it never joins the host and goes
    // at the end of the test.
    std::unique_ptr<Buttoninterface> page(new Buttoninterface(nullptr));
    // Velloc is set back before any check can fail, so later tests always run with it.
    SetCurrentProduct(VellocProduct());
    page->findChild<QAbstractButton*>(QStringLiteral("Number6"))->click();
    QCOMPARE(page->selectorGroup->checkedButton()->objectName(), QStringLiteral("BackMusic"));
    QCOMPARE(page->SelectedButton(), 5);
}

// A left press on the mouse picture, away from its badges, drops the selection.
void TestButtonAssign::pressOnPictureDeselects()
{
    press("RightKey");
    QCOMPARE(pageOf("stackedWidget"), QStringLiteral("page_2"));
    // The object named widget is the mouse picture; the point (5, 5) is taken to lie clear of
    // every badge.
    QWidget* picture = child("widget");
    // A right press changes nothing.
    QTest::mouseClick(picture, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(m_page->SelectedButton(), 1);
    // A left press drops the selection to -1 and restores the resting view.
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(m_page->SelectedButton(), -1);
    checkRestingView();
}

void TestButtonAssign::assign_data()
{
    // Each row selects a button, clicks the listed entry and option, and gives the three bytes
    // expected in its triplet. It also gives the key record if one is written, the selector's new
    // label, and what selecting the button again must show.
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QByteArray>("triplet");
    QTest::addColumn<QByteArray>("keyRecord"); // empty: the record stays
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("optionPage"); // what selecting the button again shows
    QTest::addColumn<QString>("option");

    // DPI up writes 02 02 00 with the label DPI+, on StartPause (button 4) and TopMusic (button 3)
    // alike.
    QTest::newRow("DPI up on StartPause")
        << 4 << QStringList{"DPI_7", "VolumeUp_9"} << hex("02 02 00") << QByteArray() << "DPI+"
        << "page_7"
        << "VolumeUp_9";
    QTest::newRow("DPI up on TopMusic") << 3 << QStringList{"DPI_7", "VolumeUp_9"} << hex("02 02 00") << QByteArray()
                                        << "DPI+"
                                        << "page_7"
                                        << "VolumeUp_9";
    // A consumer option writes triplet 05 00 00 and a record of two events with usage 0x0192
    // (bytes 92 01) and 10 ms each; the label is the option's own text.
    QTest::newRow("calculator on RightKey")
        << 1 << QStringList{"DPI_12", "VolumeDown_6"} << hex("05 00 00")
        << record("02 00 00 00 00 02 92 01 0A 00 00 00 01 02 92 01 0A 00 00 00") << textOf("VolumeDown_6") << "page_3"
        << "VolumeDown_6";
    QTest::newRow("mute") << 1 << QStringList{"DPI_12", "VolumeUp"} << hex("05 00 00")
                          << record("02 00 00 00 00 02 E2 00 0A 00 00 00 01 02 E2 00 0A 00 00 00") << textOf("VolumeUp")
                          << "page_3"
                          << "VolumeUp";
    // The lock's label is the entry's text plus "-800"; on this sensor 800 is value 0x0F.
    QTest::newRow("DPI lock 800") << 1 << QStringList{"DPI_4", "VolumeUp_22"} << hex("0A 0F 00") << QByteArray()
                                  << textOf("DPI_4") + "-800"
                                  << "page_8"
                                  << "VolumeUp_22";
    QTest::newRow("light strip toggle") << 2 << QStringList{"DPI_9", "VolumeUp_6"} << hex("08 03 00") << QByteArray()
                                        << textOf("VolumeUp_6") << "page_6"
                                        << "VolumeUp_6";
    QTest::newRow("tilt left") << 2 << QStringList{"DPI_11", "VolumeUp_2"} << hex("03 01 00") << QByteArray()
                               << textOf("VolumeUp_2") << "page_4"
                               << "VolumeUp_2";
    QTest::newRow("wheel down") << 2 << QStringList{"DPI_13", "VolumeDown_14"} << hex("0B 02 00") << QByteArray()
                                << textOf("VolumeDown_14") << "page_10"
                                << "VolumeDown_14";
    // These functions need only one click after the selector, and selecting again shows page_9
    // with no option checked.
    QTest::newRow("middle button") << 1 << QStringList{"MidKey"} << hex("01 04 00") << QByteArray() << textOf("MidKey")
                                   << "page_9"
                                   << "";
    QTest::newRow("disabled") << 8 << QStringList{"DPI_5"} << hex("00 00 00") << QByteArray() << textOf("DPI_5")
                              << "page_9"
                              << "";
}

// Select, pick the category and the option: the three bytes (and the key record) reach the mouse, nothing
// else changes, the selector takes the option's text and the page rests; selecting again shows the option.
void TestButtonAssign::assign()
{
    QFETCH(int, button);
    QFETCH(QStringList, clicks);
    QFETCH(QByteArray, triplet);
    QFETCH(QByteArray, keyRecord);
    QFETCH(QString, label);
    QFETCH(QString, optionPage);
    QFETCH(QString, option);

    // Taken before the selection, so stray writes from the selecting press are caught too.
    const QByteArray before = memory();
    press(m_page->SelectorOf(button)->objectName());
    for (const QString& name : clicks)
        press(name);

    const QByteArray after = memory();
    // Only these three bytes, plus the record when one is written, may differ; for button 4 the
    // triplet is at 0x56.
    QCOMPARE(after.mid(ButtonsAt + 3 * button, 3), triplet);
    QList<int> changed = range(ButtonsAt + 3 * button, 3);
    if (!keyRecord.isEmpty()) {
        QCOMPARE(after.mid(RecordsAt + 52 * button, 52).toHex(' '), keyRecord.toHex(' '));
        changed += range(RecordsAt + 52 * button, 52);
    }
    // Any other byte that differs fails the test and reports its offset in hex.
    for (int at : differences(before, after))
        QVERIFY2(changed.contains(at), qPrintable(QStringLiteral("byte 0x%1 changed").arg(at, 0, 16)));
    QCOMPARE(selectorText(button), label);
    // The page's own view of the button must match the bytes written: the category is the first
    // byte and the value the second.
    QCOMPARE(m_page->ButtonCategory(button), int(uint8_t(triplet.at(0))));
    QCOMPARE(m_page->ButtonValue(button), int(uint8_t(triplet.at(1))));
    // After wheel down, the resting check reads scrollArea_12's bar instead of scrollArea_11's.
    checkRestingView(clicks.contains(QStringLiteral("VolumeDown_14")) ? "scrollArea_12" : "scrollArea_11");

    // Selecting the button again must reopen the option's page with that option checked; an empty
    // option only checks the page.
    press(m_page->SelectorOf(button)->objectName());
    QCOMPARE(pageOf("stackedWidget_2"), optionPage);
    if (!option.isEmpty())
        QCOMPARE(m_page->optionGroup->checkedButton()->objectName(), option);
}

void TestButtonAssign::bothCheckedStartPauseWins()
{
    // Exclusivity is lifted so two selectors can be checked at once, then restored with both still
    // checked.
    m_page->selectorGroup->setExclusive(false);
    m_page->SelectorOf(3)->setChecked(true);
    m_page->SelectorOf(4)->setChecked(true);
    m_page->selectorGroup->setExclusive(true);
    // With 3 and 4 both checked, SelectedButton answers 4, so the write goes to button 4 only and
    // button 3 keeps its base 01 08 00.
    QCOMPARE(m_page->SelectedButton(), 4);
    press("VolumeUp_9");
    QCOMPARE(memory().mid(ButtonsAt + 3 * 4, 3), hex("02 02 00"));
    QCOMPARE(memory().mid(ButtonsAt + 3 * 3, 3), hex("01 08 00"));
}

void TestButtonAssign::combination_data()
{
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QString>("keys");  // KeyCaptureProbe::inject events
    QTest::addColumn<QString>("label"); // empty: nothing is written
    QTest::addColumn<QByteArray>("keyRecord");
    // The Ctrl+C record holds four events of 10 ms: Ctrl down (kind 0, usage 1), C down (kind 1,
    // usage 6), C up, Ctrl up, so the modifier wraps the key.
    QTest::newRow("Ctrl+C") << QStringList{"Ctrl"} << "43d 43u"
                            << "Ctrl+C"
                            << record("04 00 00 00 00 00 01 00 0A 00 00 00 00 01 06 00 0A 00 00 00"
                                      " 01 01 06 00 0A 00 00 00 01 00 01 00 0A 00 00 00");
    // Keypad plus is kind 1, usage 0x57, and takes the name Num+, so the label reads Ctrl+Num+.
    QTest::newRow("Ctrl and keypad plus") << QStringList{"Ctrl"} << "6bd 6bu"
                                          << "Ctrl+Num+"
                                          << record("04 00 00 00 00 00 01 00 0A 00 00 00 00 01 57 00 0A 00 00 00"
                                                    " 01 01 57 00 0A 00 00 00 01 00 01 00 0A 00 00 00");
    // With nothing ticked or typed, confirming writes nothing, sends nothing and keeps the old
    // label.
    QTest::newRow("nothing typed or ticked") << QStringList{} << ""
                                             << "" << QByteArray();
}

// The key-combination dialog on BackKey: the typed keys reach the record, the list stays in sight.
void TestButtonAssign::combination()
{
    QFETCH(QStringList, ticks);
    QFETCH(QString, keys);
    QFETCH(QString, label);
    QFETCH(QByteArray, keyRecord);

    const QByteArray before = memory();
    const QString oldLabel = selectorText(2);
    press("BackKey");
    // The handler is armed before the press because the dialog runs modally inside it; the press
    // has returned only once the dialog has closed.
    ModalDriver driver;
    driver.whenModal([&](QWidget* dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("GroupKey"));
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        for (const QString& tick : ticks)
            QVERIFY(ModalDriver::click(dialog, tick));
        QVERIFY(KeyCaptureProbe::inject(keys));
        // NewHong confirms the dialog; the cancel test closes the same dialogs with NewHong_2.
        QVERIFY(ModalDriver::click(dialog, QStringLiteral("NewHong")));
    });
    press("DPI_8");
    QVERIFY2(driver.done(), qPrintable(failuresOf(driver)));
    // The lists stay open after the dialog, whether or not anything was written.
    QCOMPARE(pageOf("stackedWidget"), QStringLiteral("page_2"));
    if (label.isEmpty()) {
        QCOMPARE(memory(), before);
        QCOMPARE(SimBus::sentImageCount(), 0);
        QCOMPARE(selectorText(2), oldLabel);
        return;
    }
    QCOMPARE(memory().mid(ButtonsAt + 3 * 2, 3), hex("05 00 00"));
    QCOMPARE(memory().mid(RecordsAt + 52 * 2, 52).toHex(' '), keyRecord.toHex(' '));
    QCOMPARE(selectorText(2), label);
    // After a write the option stack shows page_9.
    QCOMPARE(pageOf("stackedWidget_2"), QStringLiteral("page_9"));
}

void TestButtonAssign::cancelledDialogKeepsTheHighlight_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("dialogName");
    QTest::newRow("key combination") << "DPI_8"
                                     << "GroupKey";
    QTest::newRow("fire key") << "DPI_6"
                              << "FireKey";
}

// The press lights the entry before its dialog opens; cancelled, the button keeps its function and the
// list shows that function again, on the view it had.
void TestButtonAssign::cancelledDialogKeepsTheHighlight()
{
    QFETCH(QString, entry);
    QFETCH(QString, dialogName);
    // Returns the checked category entry's name, or empty when none is checked.
    auto checkedEntry = [this] {
        QAbstractButton* checked = m_page->categoryGroup->checkedButton();
        return checked ? checked->objectName() : QString();
    };
    press("RightKey");
    QCOMPARE(checkedEntry(), QStringLiteral("RightKey_3"));
    const QString view = pageOf("stackedWidget") + QLatin1Char('/') + pageOf("stackedWidget_2");
    const QByteArray before = memory();
    QString lit;
    ModalDriver driver;
    driver.whenModal([&](QWidget* dialog) {
        QCOMPARE(dialog->objectName(), dialogName);
        // Read while the dialog is still open: the pressed entry must already be lit by then.
        lit = checkedEntry();
        // NewHong_2 closes the dialog without taking its values.
        QVERIFY(ModalDriver::click(dialog, QStringLiteral("NewHong_2")));
    });
    press(entry);
    QVERIFY2(driver.done(), qPrintable(failuresOf(driver)));
    QCOMPARE(lit, entry);
    // After the cancel the button's own entry is lit again, and the view, memory and send count
    // are as before the press.
    QCOMPARE(checkedEntry(), QStringLiteral("RightKey_3"));
    QCOMPARE(pageOf("stackedWidget") + QLatin1Char('/') + pageOf("stackedWidget_2"), view);
    QCOMPARE(m_page->SelectedButton(), 1);
    QCOMPARE(memory(), before);
    QCOMPARE(SimBus::sentImageCount(), 0);
}

// What was selected and lit on one device says nothing about the next one opened.
void TestButtonAssign::anotherDeviceStartsUnselected()
{
    press("RightKey");
    press("DPI_7");
    press("VolumeUp_9");
    press("RightKey");
    QVERIFY(m_page->categoryGroup->checkedButton());
    QVERIFY(m_page->optionGroup->checkedButton());
    QCOMPARE(pageOf("stackedWidget"), QStringLiteral("page_2"));

    // Connecting a model 3 on a 2K receiver must drop button 1's selection and both checked
    // entries.
    connectTo(m_bus->plugReceiver(hidusb::ids::MidModel3, hidusb::DeviceKind::Receiver2K));
    QCOMPARE(m_page->SelectedButton(), -1);
    QVERIFY(!m_page->categoryGroup->checkedButton());
    QVERIFY(!m_page->optionGroup->checkedButton());
    checkRestingView();
}

void TestButtonAssign::keypadPlus_data()
{
    QTest::addColumn<QString>("combination");
    QTest::addColumn<QString>("presses"); // kind:usage
    QTest::newRow("Num+") << "Num+"
                          << "1:57";
    QTest::newRow("Num++A") << "Num++A"
                            << "1:57 1:4";
    QTest::newRow("A+Num++B") << "A+Num++B"
                              << "1:4 1:57 1:5";
    QTest::newRow("Shift+Num-") << "Shift+Num-"
                                << "0:2 1:56";
}

// Keypad plus is one name, "Num+", inside a combination.
void TestButtonAssign::keypadPlus()
{
    QFETCH(QString, combination);
    QFETCH(QString, presses);
    // '+' both joins names and ends the name Num+, so "Num++A" must give Num+ (kind 1, 0x57)
    // followed by A (kind 1, 0x04).
    const KeyRecord parsed = m_page->ParseKeyCombination(combination);
    const QStringList expected = presses.split(QLatin1Char(' '));
    // Each press has a release, so there are twice as many events as presses; only the first
    // events, the presses, are compared.
    QCOMPARE(int(parsed.eventCount), 2 * expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const KeyEvent& event = parsed.events[i];
        // The usage prints in hex without leading zeros, matching the table: Shift is "0:2" and
        // keypad minus "1:56".
        QCOMPARE(QStringLiteral("%1:%2").arg(event.kind).arg(event.usage, 0, 16), expected.at(i));
    }
}

// The writers of Config.ini's key defaults: a consumer key by its low byte, a combination by its text.
void TestButtonAssign::defaultKeyWriters()
{
    QByteArray before = memory();
    // 0x192 leaves the memory untouched, while 0x92 writes the calculator's record with usage
    // bytes 92 01, the same as the consumer option writes.
    m_page->AssignConsumerKeyToButton(2, 0x192);
    QCOMPARE(memory(), before);
    m_page->AssignConsumerKeyToButton(2, 0x92);
    // ButtonsAt + 6 is button 2's triplet; ButtonsAt + 12 below is button 4's.
    QCOMPARE(memory().mid(ButtonsAt + 6, 3), hex("05 00 00"));
    QCOMPARE(memory().mid(RecordsAt + 52 * 2, 52).toHex(' '),
             record("02 00 00 00 00 02 92 01 0A 00 00 00 01 02 92 01 0A 00 00 00").toHex(' '));
    QCOMPARE(selectorText(2), textOf("VolumeDown_6"));
    QCOMPARE(m_page->ButtonCategory(2), 5);

    // The combination writer gives the same four-event record as typing Ctrl+C in the dialog, and
    // labels the selector with the text itself.
    m_page->AssignKeyComboToButton(4, QStringLiteral("Ctrl+C"));
    QCOMPARE(memory().mid(ButtonsAt + 12, 3), hex("05 00 00"));
    QCOMPARE(memory().mid(RecordsAt + 52 * 4, 52).toHex(' '),
             record("04 00 00 00 00 00 01 00 0A 00 00 00 00 01 06 00 0A 00 00 00"
                    " 01 01 06 00 0A 00 00 00 01 00 01 00 0A 00 00 00")
                 .toHex(' '));
    QCOMPARE(selectorText(4), QStringLiteral("Ctrl+C"));
    // The writer also opens the lists: the first stack is on page_2, the second on page_9.
    QCOMPARE(pageOf("stackedWidget"), QStringLiteral("page_2"));
    QCOMPARE(pageOf("stackedWidget_2"), QStringLiteral("page_9"));

    // Offline: nothing stored, the label kept, the view set all the same.
    QVERIFY(hidusb::sim::setOnline(m_mouse, false));
    // The first stack is returned to its first page, so the check below proves the offline writers
    // still switch it to page_2.
    child<QStackedWidget>("stackedWidget")->setCurrentIndex(0);
    before = memory();
    m_page->AssignKeyComboToButton(4, QStringLiteral("Shift+A"));
    m_page->AssignConsumerKeyToButton(3, 0xCD);
    // Offline, both writers store nothing and leave both labels; BackKey_2's text is button 3's
    // base label (category 1, value 8).
    QCOMPARE(memory(), before);
    QCOMPARE(selectorText(4), QStringLiteral("Ctrl+C"));
    QCOMPARE(selectorText(3), textOf("BackKey_2"));
    QCOMPARE(pageOf("stackedWidget"), QStringLiteral("page_2"));
}

// The fire-key dialog writes its pair; it opens with the button's pair only on a fire-key button.
void TestButtonAssign::fireKey()
{
    // Finds a spin box in the dialog by object name; null if absent.
    auto spinOf = [](QWidget* dialog, const char* name) { return dialog->findChild<QSpinBox*>(QLatin1String(name)); };
    press("RightKey");
    ModalDriver driver;
    driver.whenModal([&](QWidget* dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("FireKey"));
        // A button that is not a fire key opens the dialog at its defaults: interval 10, count 3.
        QCOMPARE(spinOf(dialog, "Time")->value(), 10);
        QCOMPARE(spinOf(dialog, "Count")->value(), 3);
        spinOf(dialog, "Time")->setValue(25);
        spinOf(dialog, "Count")->setValue(2);
        QVERIFY(ModalDriver::click(dialog, QStringLiteral("NewHong")));
    });
    press("DPI_6");
    QVERIFY2(driver.done(), qPrintable(failuresOf(driver)));
    // Triplet 04 19 02 is category 4, interval 0x19 = 25, count 2.
    QCOMPARE(memory().mid(ButtonsAt + 3 * 1, 3), hex("04 19 02"));
    QCOMPARE(selectorText(1), textOf("DPI_6"));
    checkRestingView();

    const QByteArray written = memory();
    int interval = 0;
    int count = 0;
    // Each pass re-arms the driver before pressing, and NewHong_2 cancels, so the loop only reads
    // what each dialog opened with.
    for (const char* selector : {"RightKey", "BackKey"}) {
        press(selector);
        driver.whenModal([&](QWidget* dialog) {
            interval = spinOf(dialog, "Time")->value();
            count = spinOf(dialog, "Count")->value();
            QVERIFY(ModalDriver::click(dialog, QStringLiteral("NewHong_2")));
        });
        press("DPI_6");
        QVERIFY2(driver.done(), qPrintable(failuresOf(driver)));
        // RightKey now holds the fire key and reopens at 25 and 2; BackKey does not, so it shows
        // the defaults.
        if (QLatin1String(selector) == QLatin1String("RightKey")) {
            QCOMPARE(interval, 25);
            QCOMPARE(count, 2);
        } else {
            QCOMPARE(interval, 10);
            QCOMPARE(count, 3);
        }
    }
    // Both cancels left the memory as the first dialog wrote it.
    QCOMPARE(memory(), written);
}

// Offline the fire-key entry opens no dialog and writes nothing.
void TestButtonAssign::fireKeyOffline()
{
    press("RightKey");
    // The mouse goes offline after the selection, so only the press on the entry meets it offline.
    QVERIFY(hidusb::sim::setOnline(m_mouse, false));
    const QByteArray before = memory();
    bool opened = false;
    ModalDriver driver;
    // Armed only to catch a dialog that must not open; done() is not asked for, since no handler
    // should run.
    driver.whenModal(
        [&](QWidget* dialog) {
            opened = true;
            ModalDriver::click(dialog, QStringLiteral("NewHong_2"));
        },
        1000);
    press("DPI_6");
    QVERIFY(!opened);
    // The lists close again, leaving both stacks on their resting pages.
    QCOMPARE(pageOf("stackedWidget"), QStringLiteral("page"));
    QCOMPARE(pageOf("stackedWidget_2"), QStringLiteral("page_9"));
    QCOMPARE(memory(), before);
    QCOMPARE(SimBus::sentImageCount(), 0);
}

// A write while the mouse is away: one offline message, nothing stored, sent or relabelled.
void TestButtonAssign::offline()
{
    press("RightKey");
    QVERIFY(hidusb::sim::setOnline(m_mouse, false));
    // Counts offline messages; the single one expected must carry 0.
    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    const QByteArray before = memory();
    const FlashDataMap image = CopyCurrentImage();
    const QString label = selectorText(1);
    press("DPI_5");
    QCOMPARE(offline.count(), 1);
    QCOMPARE(offline.at(0).at(0).toInt(), 0);
    QCOMPARE(memory(), before);
    // Neither the mouse's memory nor the program's own copy of the image changes.
    QCOMPARE(coretest::bytesOf(CopyCurrentImage()), coretest::bytesOf(image));
    QCOMPARE(SimBus::sentImageCount(), 0);
    QCOMPARE(selectorText(1), label);
    // The page still sees button 1 as right click: category 1, value 2.
    QCOMPARE(m_page->ButtonCategory(1), 1);
    QCOMPARE(m_page->ButtonValue(1), 2);
    checkRestingView();

    // A badge asks too, and selects all the same.
    press("Number3");
    QCOMPARE(offline.count(), 2);
    QCOMPARE(m_page->SelectedButton(), 2);
}

// No selector checked: nothing written, no message.
void TestButtonAssign::noSelector()
{
    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    const QByteArray before = memory();
    // With no selector checked, every one of these options is a no-op: no write, no send, no
    // offline message, and the resting view is kept.
    for (const char* option : {"DPI_5", "Player", "VolumeUp_9", "VolumeUp_22"})
        press(option);
    QCOMPARE(memory(), before);
    QCOMPARE(SimBus::sentImageCount(), 0);
    QCOMPARE(offline.count(), 0);
    checkRestingView();
}

// The only button that still clicks left cannot be selected, nor given another function through a badge.
void TestButtonAssign::leftClickGuard()
{
    // Button 0's base function is left click (value 1), and no other button has it.
    const QString left = textOf("LeftKey_3");
    QCOMPARE(selectorText(0), left);
    ModalDriver driver;
    QPoint placed;
    QSize size;
    driver.whenModal([&](QWidget* dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("LeftButtonOnly"));
        placed = dialog->pos();
        size = dialog->size();
        QVERIFY(ModalDriver::click(dialog, QStringLiteral("CloseButton")));
    });
    // With only one left-click button, FireKey (selector 0) opens the guard dialog instead of
    // being selected, and the lists stay closed.
    press("FireKey");
    QVERIFY2(driver.done(), qPrintable(failuresOf(driver)));
    QCOMPARE(m_page->SelectedButton(), -1);
    QCOMPARE(pageOf("stackedWidget"), QStringLiteral("page"));
    QCOMPARE(pageOf("stackedWidget_2"), QStringLiteral("page_9"));
    const QPoint origin = m_page->mapToGlobal(QPoint(0, 0));
    // The dialog sits centred on the page, moved 50 left and 70 up: a 300×200 dialog on an 800×600
    // page lands at origin + (200, 130).
    QCOMPARE(placed,
             origin + QPoint((m_page->width() - size.width()) / 2 - 50, (m_page->height() - size.height()) / 2 - 70));

    // The list open for RightKey, then badge 1 and the right-click entry.
    const QByteArray before = memory();
    press("RightKey");
    // The badge does select button 0, but choosing right click for it brings the guard dialog back
    // and writes nothing.
    press("Number1");
    QCOMPARE(m_page->SelectedButton(), 0);
    driver.whenModal([&](QWidget* dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("LeftButtonOnly"));
        QVERIFY(ModalDriver::click(dialog, QStringLiteral("CloseButton")));
    });
    press("RightKey_3");
    QVERIFY2(driver.done(), qPrintable(failuresOf(driver)));
    QCOMPARE(memory(), before);
    QCOMPARE(SimBus::sentImageCount(), 0);
    QCOMPARE(selectorText(0), left);
    // Button 1 keeps RightKey_3's text, its base right click.
    QCOMPARE(selectorText(1), textOf("RightKey_3"));

    // With a second left-click button either can be selected and changed.
    press("RightKey");
    // Button 1 becomes a second left click (01 01 00 at ButtonsAt + 3), after which FireKey
    // selects like any other selector.
    press("LeftKey_3");
    QCOMPARE(memory().mid(ButtonsAt + 3, 3), hex("01 01 00"));
    press("FireKey");
    QCOMPARE(m_page->SelectedButton(), 0);
}

// The macro list shows the folder's macro files (a name the program takes, then ".ini"), ignoring case in
// the order; a rebuild replaces the set.
void TestButtonAssign::macroButtons()
{
    clearMacroFolder();
    // Only b.ini and A.ini count as macros: the xml and txt files do not, and folder.ini, made
    // below, is a folder.
    for (const char* file : {"b.ini", "A.ini", "ListMain.xml", "c.txt"})
        QVERIFY(testfiles::write(MacroFolder() + QLatin1Char('/') + QLatin1String(file), "1\n"));
    QVERIFY(QDir().mkpath(MacroFolder() + QStringLiteral("/folder.ini")));
    // The number of option-group buttons that are not macros; each macro button joins the group on
    // top of them.
    const int fixedOptions = 41;
    // Two rebuilds in a row must replace the set rather than add to it, leaving two buttons, not
    // four.
    for (int rebuild = 0; rebuild < 2; ++rebuild)
        PostMsg::GetInstance()->PostSigAddMacroButton();
    QStringList texts;
    for (QToolButton* button : m_page->macroButtons)
        texts.append(button->text());
    QCOMPARE(texts, QStringList({"A", "b"}));
    QCOMPARE(m_page->macroLayout->count(), 2);
    QCOMPARE(m_page->optionGroup->buttons().size(), fixedOptions + 2);
    // QTRY_ spins the event loop until the panel holds only the two current buttons.
    QTRY_COMPARE(m_page->macroPanel->findChildren<QToolButton*>().size(), 2);
    for (QToolButton* button : m_page->macroButtons) {
        QVERIFY(button->isCheckable());
        QVERIFY(!button->isChecked());
        QVERIFY(m_page->optionGroup->buttons().contains(button));
    }
    QVERIFY(QDir(MacroFolder() + QStringLiteral("/folder.ini")).removeRecursively());

    // A button bound to b shows b checked on the macro page.
    FlashDataMap image = baseImage();
    // Category 6 and value 1 (the button's own number), with extra 1, bind button 1 to a macro.
    image.buttons[1] = {6, 1, 1};
    setButtons(image);
    // The label names the macro with the page's prefix; selecting then opens page_5 with b's
    // button checked under DPI_10.
    m_page->SelectorOf(1)->setText(m_page->macroLabelPrefix + QStringLiteral("b"));
    press("RightKey");
    QCOMPARE(pageOf("stackedWidget_2"), QStringLiteral("page_5"));
    QCOMPARE(m_page->optionGroup->checkedButton(), macroButton(QStringLiteral("b")));
    QCOMPARE(m_page->categoryGroup->checkedButton()->objectName(), QStringLiteral("DPI_10"));
}

void TestButtonAssign::saveTemporariesNotListed_data()
{
    QTest::addColumn<QString>("saved"); // the file whose save was ended between its link and its rename
    QTest::newRow("a macro") << "Fire.ini";
    QTest::newRow("a macro of an empty name") << ".ini";
}

// A save ended before its rename leaves its temporary file (Qt names it after the file, plus "." and six
// letters) beside the macro: neither the macro page nor the button page shows it as a macro.
void TestButtonAssign::saveTemporariesNotListed()
{
    QFETCH(QString, saved);
    clearMacroFolder();
    QVERIFY(testfiles::write(MacroFolder() + QStringLiteral("/Kept.ini"), "1\n0x04 1 0\n10ms\n0x04 1 1\n"));
    // With no XXXXXX in the template, QTemporaryFile appends "." and six characters, so Fire.ini
    // gives Fire.ini.xxxxxx and ".ini" gives a hidden ".ini.xxxxxx".
    QTemporaryFile left(MacroFolder() + QLatin1Char('/') + saved);
    // Opening creates the file, and it stays in the folder until `left` is destroyed at the end of
    // the test.
    QVERIFY(left.open());
    QVERIFY(left.write("1\n0x04 1 0\n") > 0);
    left.close();
    // Checks the naming the test relies on: the temporary starts with the saved name and a dot.
    QVERIFY(QFileInfo(left.fileName()).fileName().startsWith(saved + QLatin1Char('.')));

    PostMsg::GetInstance()->PostSigAddMacroButton();
    QStringList buttons;
    for (QToolButton* button : m_page->macroButtons)
        buttons.append(button->text());
    QCOMPARE(buttons, QStringList{QStringLiteral("Kept")});

    // The macro page reads the folder when it is built.
    auto* macro = new Macro(m_host.get());
    macro->hide();
    auto* list = macro->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
    QStringList listed;
    for (int row = 0; row < list->count(); ++row)
        listed.append(list->item(row)->text());
    // Deleted before the compare, since a failing QCOMPARE returns at once and would leave the
    // page in the host.
    delete macro;
    QCOMPARE(listed, QStringList{QStringLiteral("Kept")});
    clearMacroFolder();
}

// A rebuild while a macro button's click waits in the offline message: the clicked button goes only
// once the click is over, and the page carries on.
void TestButtonAssign::rebuildInsideOfflineMessage()
{
    clearMacroFolder();
    // The file's head is 255, and the macro is one key down and up with 50 ms between.
    QVERIFY(testfiles::write(MacroFolder() + QStringLiteral("/Fire.ini"), "255\n0x04 1 0\n50ms\n0x04 1 1\n"));
    PostMsg::GetInstance()->PostSigAddMacroButton();
    // The QPointer turns null when the button is deleted, so the test can see the rebuild remove
    // it.
    QPointer<QToolButton> clicked = macroButton(QStringLiteral("Fire"));
    QVERIFY(clicked);
    press("RightKey");
    press("DPI_10");
    QCOMPARE(pageOf("stackedWidget_2"), QStringLiteral("page_5"));
    // The mouse goes offline once the macro page is open, so the click on the macro button raises
    // the offline message.
    QVERIFY(hidusb::sim::setOnline(m_mouse, false));
    const QByteArray before = memory();
    const QString label = selectorText(1);

    int messages = 0;
    // Connected only around the click and disconnected right after, so no other offline message
    // opens this dialog.
    QMetaObject::Connection message =
        connect(PostMsg::GetInstance(), &PostMsg::SigMouseOffLineo, this, [&messages](int) {
            ++messages;
            // The offline message: a modal loop in which the macro page asks for a rebuild.
            QDialog dialog;
            // Queued, so the rebuild runs inside exec() while the click on the button has not yet
            // returned; the accept is queued after it, which ends the loop.
            QTimer::singleShot(0, &dialog, [&dialog] {
                PostMsg::GetInstance()->PostSigAddMacroButton();
                QTimer::singleShot(0, &dialog, &QDialog::accept);
            });
            dialog.exec();
        });
    QTest::mouseClick(clicked.data(), Qt::LeftButton);
    disconnect(message);
    // Exactly one message is raised; once the click is over, the rebuild has left a single Fire
    // button in both the list and the layout.
    QCOMPARE(messages, 1);
    // QTRY_ is used because the deletion may come only after control returns to the event loop.
    QTRY_VERIFY(clicked.isNull());
    QCOMPARE(m_page->macroButtons.size(), 1);
    QCOMPARE(m_page->macroLayout->count(), 1);
    QCOMPARE(memory(), before);
    QCOMPARE(selectorText(1), label);
    checkRestingView();
}

void TestButtonAssign::noMacroFile()
{
    clearMacroFolder();
    // With the folder empty the rebuild leaves no macro button, so the macro entry opens MakeMacro
    // instead of page_5.
    PostMsg::GetInstance()->PostSigAddMacroButton();
    QVERIFY(m_page->macroButtons.isEmpty());
    press("RightKey");
    ModalDriver driver;
    QString shown;
    driver.whenModal([&](QWidget* dialog) {
        shown = dialog->objectName();
        QVERIFY(ModalDriver::click(dialog, QStringLiteral("CloseButton")));
    });
    press("DPI_10");
    QVERIFY2(driver.done(), qPrintable(failuresOf(driver)));
    QCOMPARE(shown, QStringLiteral("MakeMacro"));
    QCOMPARE(pageOf("stackedWidget_2"), QStringLiteral("page_9"));
    QCOMPARE(pageOf("stackedWidget"), QStringLiteral("page_2"));
}

void TestButtonAssign::loadMacroRecord_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("head");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("events"); // leading event bytes
    // Each event is eight bytes: the line's third field, its second (kind), the usage in two bytes
    // low first, then the pause after it in ms. "0x04 1 0" followed by "50ms" gives 00 01 04 00 32
    // 00 00 00.
    QTest::newRow("two events") << QByteArray("255\n0x04 1 0\n50ms\n0x04 1 1\n") << true << true << "255" << 2
                                << hex("00 01 04 00 32 00 00 00 01 01 04 00 00 00 00 00");
    QTest::newRow("CR LF lines") << QByteArray("3\r\n0x05 1 0\r\n7ms\r\n0x05 1 1\r\n") << true << true << "3" << 2
                                 << hex("00 01 05 00 07 00 00 00 01 01 05 00 00 00 00 00");
    // No event at all for a macro that sends nothing.
    QTest::newRow("only line 1") << QByteArray("253\n") << true << true << "253" << 0 << QByteArray(16, '\0');
    // A leading pause becomes an event of no key carrying 20 ms (0x14), so two key lines make
    // three events.
    QTest::newRow("pause before the first key")
        << QByteArray("1\n20ms\n0x04 1 0\n10ms\n0x04 1 1\n") << true << true << "1" << 3
        << hex("00 00 00 00 14 00 00 00 00 01 04 00 0A 00 00 00 01 01 04 00 00 00 00 00 00 00 00 00 00 00 00 00");
    // A trailing pause stays on the last key event (30 ms, 0x1E), and an empty event follows it,
    // making three.
    QTest::newRow("ends in a pause") << QByteArray("1\n0x04 1 0\n10ms\n0x04 1 1\n30ms\n") << true << true << "1" << 3
                                     << hex("00 01 04 00 0A 00 00 00 01 01 04 00 1E 00 00 00 00 00 00 00 00 00 00 00");
    QTest::newRow("signed repeat count") << QByteArray("+5\n0x04 1 0\n") << true << true << "5" << 1
                                         << hex("00 01 04 00 00 00 00 00 00 00 00 00 00 00 00 00");
    // The last line needs no line break, as on the macro page.
    QTest::newRow("release without a line break") << QByteArray("1\n0x04 1 0\n0x04 1 1") << true << true << "1" << 2
                                                  << hex("00 01 04 00 00 00 00 00 01 01 04 00 00 00 00 00");
    QTest::newRow("event lines in a row are events each")
        << QByteArray("1\n0x04 1 0\n0x05 1 1\n") << true << true << "1" << 2
        << hex("00 01 04 00 00 00 00 00 01 01 05 00 00 00 00 00");
    // Both 10ms and a bare 15 are pauses, and they add to 25 (0x19) on the press before them.
    QTest::newRow("pauses in a row add up") << QByteArray("1\n0x04 1 0\n10ms\n15\n0x04 1 1\n") << true << true << "1"
                                            << 2 << hex("00 01 04 00 19 00 00 00 01 01 04 00 00 00 00 00");
    // Runs of spaces are allowed: "  9  x" reads as head 9, and " 0x01  0   0" as 00 00 01 00.
    QTest::newRow("runs of spaces") << QByteArray("  9  x\n 0x01  0   0\n") << true << true << "9" << 1
                                    << hex("00 00 01 00 00 00 00 00");
    // Line 1 without a repeat code is a count of 1, as the macro page shows it.
    QTest::newRow("empty first line") << QByteArray("\n0x04 1 0\n") << true << true << "1" << 1
                                      << hex("00 01 04 00 00 00 00 00");
    // With device writes off, the load reports failure and returns an all-zero block, though the
    // head is still read from the file.
    QTest::newRow("device writes off") << QByteArray("255\n0x04 1 0\n") << false << false << "255" << 0
                                       << QByteArray(8, '\0');
    QByteArray many("1\n");
    for (int i = 0; i < 80; ++i)
        many += "0x04 1 0\n10ms\n";
    // Eighty presses, each with a pause, are cut to 70 events.
    QTest::newRow("eighty events keep seventy") << many << true << true << "1" << 70 << hex("00 01 04 00 0A 00 00 00");
}

void TestButtonAssign::loadMacroRecord()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, sync);
    QFETCH(bool, ok);
    QFETCH(QString, head);
    QFETCH(int, count);
    QFETCH(QByteArray, events);
    const QString name = QStringLiteral("Fixture");
    QVERIFY(testfiles::write(MacroFolder() + QStringLiteral("/Fixture.ini"), file));
    DeviceSyncEnabled = sync;
    // loaded starts as the opposite of the expected answer, so the test fails unless the call sets
    // it.
    bool loaded = !ok;
    const MacroBlock block = m_page->LoadMacroRecord(name, &loaded);
    DeviceSyncEnabled = true;
    QCOMPARE(loaded, ok);
    QCOMPARE(m_page->ReadMacroFileHead(name), head);
    // In the block, the name length is at byte 0, the name padded to 30 bytes at byte 1, the event
    // count at byte 31 and the events from byte 32.
    const QByteArray bytes(reinterpret_cast<const char*>(&block), sizeof(block));
    if (!ok) {
        QCOMPARE(bytes, QByteArray(sizeof(block), '\0'));
        return;
    }
    // "Fixture" is seven characters.
    QCOMPARE(int(block.nameLength), 7);
    QCOMPARE(bytes.mid(1, 30), QByteArray("Fixture").append(QByteArray(23, '\0')));
    QCOMPARE(int(block.eventCount), count);
    QCOMPARE(bytes.mid(32, events.size()).toHex(' '), events.toHex(' '));
    QVERIFY(QFile::remove(MacroFolder() + QStringLiteral("/Fixture.ini")));
    // With the file gone, the head reads "0".
    QCOMPARE(m_page->ReadMacroFileHead(name), QStringLiteral("0"));
}

void TestButtonAssign::binding_data()
{
    QTest::addColumn<QByteArray>("file");
    // The assignment is category 6, the button's number (1 for RightKey), and the file's head as
    // the extra byte: "255" gives 06 01 FF and "3" gives 06 01 03.
    QTest::addColumn<QByteArray>("assignment");
    QTest::addColumn<QByteArray>("events"); // the event count, then the events in use
    QTest::newRow("two events") << QByteArray("255\n0x04 1 0\n50ms\n0x04 1 1\n") << hex("06 01 FF")
                                << hex("02 00 01 04 00 32 00 00 00 01 01 04 00 00 00 00 00");
    // The pause before the first key is kept by an event of no key.
    QTest::newRow("pause before the first key") << QByteArray("3\n40ms\n0x04 1 0\n") << hex("06 01 03")
                                                << hex("02 00 00 00 00 28 00 00 00 00 01 04 00 00 00 00 00");
    // The 25 ms after the only key stays on it, and an empty event follows, making two events.
    QTest::newRow("ends in a pause") << QByteArray("1\n0x02 0 0\n25ms\n") << hex("06 01 01")
                                     << hex("02 00 00 02 00 19 00 00 00 00 00 00 00 00 00 00 00");
    QTest::newRow("signed repeat count") << QByteArray("+5\n0x04 1 0\n") << hex("06 01 05")
                                         << hex("01 00 01 04 00 00 00 00 00");
    // A macro that sends nothing is a block of no event.
    QTest::newRow("line 1 alone") << QByteArray("1\n") << hex("06 01 01") << hex("00");
    QTest::newRow("kept lines alone") << QByteArray("1\nnote\n0xE8 1 0\n") << hex("06 01 01") << hex("00");
}

// A click on a macro button binds the macro file to the selected button.
void TestButtonAssign::binding()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, assignment);
    QFETCH(QByteArray, events);
    clearMacroFolder();
    QVERIFY(testfiles::write(MacroFolder() + QStringLiteral("/Fire.ini"), file));
    PostMsg::GetInstance()->PostSigAddMacroButton();
    const QByteArray before = memory();
    press("RightKey");
    press("DPI_10");
    QTest::mouseClick(macroButton(QStringLiteral("Fire")), Qt::LeftButton);

    const QByteArray after = memory();
    QCOMPARE(after.mid(ButtonsAt + 3, 3), assignment);
    // Checks the arithmetic the offset below rests on: button 1's block is at 0x3BC + 592 = 0x60C.
    QCOMPARE(BlocksAt + 592, 0x60C);
    // The expected block is name length 4, "Fire" padded to 30 bytes, the row's count and events,
    // then zeros up to 592 bytes.
    QByteArray block = hex("04");
    block += QByteArray("Fire") + QByteArray(26, '\0');
    block += events;
    block += QByteArray(592 - block.size(), '\0');
    QCOMPARE(after.mid(0x60C, 592).toHex(' '), block.toHex(' '));
    QList<int> changed = range(ButtonsAt + 3, 3) + range(0x60C, 592);
    for (int at : differences(before, after))
        QVERIFY2(changed.contains(at), qPrintable(QStringLiteral("byte 0x%1 changed").arg(at, 0, 16)));
    QCOMPARE(selectorText(1), m_page->macroLabelPrefix + QStringLiteral("Fire"));
    QCOMPARE(m_page->ButtonCategory(1), 6);
    // ButtonExtra is the triplet's third byte, the file's head.
    QCOMPARE(m_page->ButtonExtra(1), int(quint8(assignment.at(2))));
    checkRestingView();
}

// A saved macro reaches its buttons: new events through the macro page after 1.5 s, in test order; a
// new repeat mode straight into the image; a new name into the block and the label.
void TestButtonAssign::macroUpdates()
{
    // The button page's 1.5 s for the macro page, at its real length.
    const TimingScale designTiming(1.0);
    clearMacroFolder();
    const QString file = MacroFolder() + QStringLiteral("/Fire.ini");
    QVERIFY(testfiles::write(file, "255\n0x04 1 0\n50ms\n0x04 1 1\n"));
    PostMsg::GetInstance()->PostSigAddMacroButton();
    // TopMusic and StartPause are buttons 3 and 4; binding both to Fire gives 06 03 FF 06 04 FF at
    // ButtonsAt + 9.
    for (const char* selector : {"TopMusic", "StartPause"}) {
        press(selector);
        press("DPI_10");
        QTest::mouseClick(macroButton(QStringLiteral("Fire")), Qt::LeftButton);
    }
    QCOMPARE(memory().mid(ButtonsAt + 9, 6), hex("06 03 FF 06 04 FF"));

    QSignalSpy downloads(PostMsg::GetInstance(), SIGNAL(SigMacroDownLoadData(QString, int)));
    QElapsedTimer clock;
    clock.start();
    // Mode 0 returns only after the 1.5 s wait, having sent the events for each bound button, 4
    // first and then 3.
    PostMsg::GetInstance()->PostSigUpDataMacro(QStringLiteral("Fire"), 0);
    QVERIFY(clock.elapsed() >= 1500);
    QCOMPARE(downloads.count(), 2);
    QCOMPARE(downloads.at(0), QVariantList({QStringLiteral("Fire"), 4}));
    QCOMPARE(downloads.at(1), QVariantList({QStringLiteral("Fire"), 3}));

    QVERIFY(testfiles::write(file, "254\n0x04 1 0\n50ms\n0x04 1 1\n"));
    QByteArray before = memory();
    // Mode 1 rereads the head, so only each triplet's third byte changes, FF to FE, at ButtonsAt +
    // 11 and + 14.
    PostMsg::GetInstance()->PostSigUpDataMacro(QStringLiteral("Fire"), 1);
    QCOMPARE(differences(before, memory()), QList<int>({ButtonsAt + 11, ButtonsAt + 14}));
    QCOMPARE(memory().mid(ButtonsAt + 9, 6), hex("06 03 FE 06 04 FE"));
    before = memory();
    // Mode 2 leaves the memory unchanged.
    PostMsg::GetInstance()->PostSigUpDataMacro(QStringLiteral("Fire"), 2);
    QCOMPARE(memory(), before);

    // A macro named like a function leaves the buttons that show that function alone.
    before = memory();
    const QString reportRate = textOf("DPI_2");
    QCOMPARE(selectorText(8), reportRate);
    // Button 8's label is the report-rate function's text; neither renaming nor updating a macro
    // of that name may touch it.
    PostMsg::GetInstance()->PostSigMacroRename(reportRate, QStringLiteral("Go"));
    PostMsg::GetInstance()->PostSigUpDataMacro(reportRate, 1);
    QCOMPARE(selectorText(8), reportRate);
    QCOMPARE(memory(), before);

    // The file is renamed on disk before the rename signal.
    QVERIFY(QFile::rename(file, MacroFolder() + QStringLiteral("/Go.ini")));
    PostMsg::GetInstance()->PostSigMacroRename(QStringLiteral("Fire"), QStringLiteral("Go"));
    const QByteArray after = memory();
    for (int button : {3, 4}) {
        const int at = BlocksAt + 592 * button;
        // In each bound block the first 31 bytes become name length 2 and "Go" padded with zeros;
        // the other 561 of its 592 bytes stay.
        QCOMPARE(after.mid(at, 31).toHex(' '), (hex("02") + "Go" + QByteArray(28, '\0')).toHex(' '));
        QCOMPARE(after.mid(at + 31, 561), before.mid(at + 31, 561));
        QCOMPARE(selectorText(button), m_page->macroLabelPrefix + QStringLiteral("Go"));
    }
}

// Model 2's sensor has a table of DPI codes: 900 DPI locks with its define.
void TestButtonAssign::dpiLockModel2()
{
    // Model 2's sensor is 3950, where 900 DPI locks as 0x15; on model 1 the selection rows give 17
    // for the same lock.
    connectTo(m_bus->plugReceiver(hidusb::ids::MidModel2, hidusb::DeviceKind::Receiver4K));
    QCOMPARE(m_page->sensorName, QStringLiteral("3950"));
    press("RightKey");
    press("DPI_4");
    press("VolumeUp_18");
    QCOMPARE(memory().mid(ButtonsAt + 3, 3), hex("0A 15 00"));
    QCOMPARE(selectorText(1), textOf("DPI_4") + QStringLiteral("-900"));
}

// Deleting a macro bound to buttons 1 and 5 of model 3: button 1 falls back to right click with its
// record cleared, button 5 to its configured key (play/pause); one last image goes out.
void TestButtonAssign::deletionModel3()
{
    connectTo(m_bus->plugReceiver(hidusb::ids::MidModel3, hidusb::DeviceKind::Receiver2K));
    // The base image is put into the newly connected device as well.
    setButtons(baseImage());
    clearMacroFolder();
    QVERIFY(testfiles::write(MacroFolder() + QStringLiteral("/Fire.ini"), "255\n0x04 1 0\n50ms\n0x04 1 1\n"));
    PostMsg::GetInstance()->PostSigAddMacroButton();
    // Button 1 first holds a media key, so that its record has something to clear.
    press("RightKey");
    press("DPI_12");
    press("Player");
    press("RightKey");
    press("DPI_10");
    QTest::mouseClick(macroButton(QStringLiteral("Fire")), Qt::LeftButton);
    // Selector 5 is checked in code rather than pressed; DPI_10 then binds the macro to that
    // button.
    m_page->SelectorOf(5)->setChecked(true);
    press("DPI_10");
    QTest::mouseClick(macroButton(QStringLiteral("Fire")), Qt::LeftButton);
    QCOMPARE(memory().mid(ButtonsAt + 3, 3), hex("06 01 FF"));
    QCOMPARE(memory().mid(ButtonsAt + 15, 3), hex("06 05 FF"));
    // Button 1's record still holds the media key's events, so clearing it can be seen.
    QVERIFY(memory().mid(RecordsAt + 52, 52) != QByteArray(52, '\0'));

    const int sent = SimBus::sentImageCount();
    // The macro is named by its label, with the page's prefix.
    PostMsg::GetInstance()->PostSigDeleteMacroButton(m_page->macroLabelPrefix + QStringLiteral("Fire"));
    const QByteArray after = memory();
    QCOMPARE(after.mid(ButtonsAt + 3, 3), hex("01 02 00"));
    QCOMPARE(after.mid(RecordsAt + 52, 52), QByteArray(52, '\0'));
    QCOMPARE(after.mid(ButtonsAt + 15, 3), hex("05 00 00"));
    QCOMPARE(after.mid(RecordsAt + 52 * 5, 52).toHex(' '),
             record("02 00 00 00 00 02 CD 00 0A 00 00 00 01 02 CD 00 0A 00 00 00").toHex(' '));
    // Two writers, then the image with the cleared record.
    QCOMPARE(SimBus::sentImageCount() - sent, 3);
    // The last image sent equals the program's current copy.
    QCOMPARE(coretest::bytesOf(SimBus::lastSentImage()), coretest::bytesOf(CopyCurrentImage()));
    // Deleting the macro also drops the selection.
    QCOMPARE(m_page->SelectedButton(), -1);
    QCOMPARE(selectorText(1), textOf("RightKey_3"));
    QCOMPARE(selectorText(5), textOf("StartPause_2"));
    checkRestingView();
}

void TestButtonAssign::screenshots()
{
    clearMacroFolder();
    // Four macro files fill the macro list for the picture.
    for (const char* name : {"Fire", "Sniper burst", "Build order", "Chat"})
        QVERIFY(
            testfiles::write(MacroFolder() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".ini"), "1\n"));
    PostMsg::GetInstance()->PostSigAddMacroButton();
    press("RightKey");
    QVERIFY(m_host->grab().save(skincheck::screenshotFolder() + QStringLiteral("/buttonassign_categories.png")));
    press("DPI_10");
    // QTRY_ waits until the first macro button is visible before the grab.
    QTRY_VERIFY(m_page->macroButtons.first()->isVisible());
    QVERIFY(m_host->grab().save(skincheck::screenshotFolder() + QStringLiteral("/buttonassign_macros.png")));
    press("DPI_12");
    QVERIFY(m_host->grab().save(skincheck::screenshotFolder() + QStringLiteral("/buttonassign_media.png")));
    int named = 0;
    // Every url in the page's style sheets must be quoted and name an existing picture; any
    // offender appears in the failure message.
    const QStringList problems = skincheck::pictureProblems(m_page, &named);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// Creates the application object that widgets need and runs the test slots.
QTEST_MAIN(TestButtonAssign)
#include "tst_buttonassign.moc"
