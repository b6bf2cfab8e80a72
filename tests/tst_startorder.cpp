// The program's start shows the device list and builds the per-device window only when a device is
// opened: every path that opens one finds the window, its pages and the device thread in place and
// fills the pages from the mouse.

#include "app/ConfigIni.h"
#include "app/LanguageTables.h"
#include "app/StartUp.h"
#include "app/state/FirmwareState.h"
#include "device/DeviceImage.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "pages/button/Buttoninterface.h"
#include "pages/sensor/Sensor.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/CoreSession.h"
#include "support/ModalDriver.h"
#include "support/SimBus.h"
#include "support/SkinCheck.h"
#include "widgets/MyConmboBox.h"
#include "widgets/UpDataParam.h"
#include "widgets/UpDateRepair.h"
#include "windows/DeviceChoiceTiles.h"
#include "windows/Dialog.h"
#include "windows/DialogChange.h"
#include "windows/DialogMain.h"
#include "windows/mytoolButtonEnter.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

namespace {

// At the window's first paint, queues a left click on the first tile: the earliest a user could click.
class ClickTileAtFirstPaint : public QObject
{
  public:
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            tileBuiltAtPaint = !TileButtons.isEmpty();
            devicePageAtPaint = static_cast<DialogMain*>(watched)->DevicePage() != nullptr;
            if (tileBuiltAtPaint && click) {
                QWidget* tile = TileButtons.first();
                const QPoint centre = tile->rect().center();
                QCoreApplication::postEvent(tile, new QMouseEvent(QEvent::MouseButtonPress, centre, Qt::LeftButton,
                                                                  Qt::LeftButton, Qt::NoModifier));
                QCoreApplication::postEvent(tile, new QMouseEvent(QEvent::MouseButtonRelease, centre, Qt::LeftButton,
                                                                  Qt::NoButton, Qt::NoModifier));
            }
        }
        return QObject::eventFilter(watched, event);
    }
    bool click = true;
    bool tileBuiltAtPaint = false;
    bool devicePageAtPaint = true;
};

bool hasChinese(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x3000 && c.unicode() <= 0x9fff)
            return true;
    }
    return false;
}

// Names each text of a form that is laid out in Chinese (which loads the Chinese font): a scroll area
// sizes what it holds each time it is styled, a drop-down list its entries when it is put in place. The
// language lists name each language in its own script and are left out.
class ChineseTextLaidOut : public QObject
{
  public:
    ChineseTextLaidOut() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        auto* area = qobject_cast<QScrollArea*>(watched);
        if (area && type == QEvent::StyleChange) {
            if (QWidget* content = area->widget()) {
                for (QWidget* widget : content->findChildren<QWidget*>()) {
                    if (widget->isVisibleTo(content) && hasChinese(textOf(widget)))
                        names.insert(widget->objectName());
                }
            }
        } else if (auto* list = qobject_cast<QAbstractItemView*>(watched);
                   list && type == QEvent::ParentChange && list->model() && list->model()->rowCount() > 0) {
            QComboBox* box = nullptr;
            for (QObject* up = watched->parent(); up && !box; up = up->parent())
                box = qobject_cast<QComboBox*>(up);
            if (box && box->findText(QStringLiteral("English")) < 0) {
                for (int i = 0; i < box->count(); ++i) {
                    if (hasChinese(box->itemText(i)))
                        names.insert(box->objectName());
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
    static QString textOf(QWidget* widget)
    {
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            return button->text();
        if (auto* label = qobject_cast<QLabel*>(widget))
            return label->text();
        return QString();
    }
    QSet<QString> names;
};

// Counts the wait dialog's appearances, whenever the window that owns it is built.
class WaitDialogWatcher : public QObject
{
  public:
    WaitDialogWatcher() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (qobject_cast<UpDataParam*>(watched)) {
            if (event->type() == QEvent::Show)
                ++shown;
            else if (event->type() == QEvent::Hide)
                ++hidden;
        }
        return QObject::eventFilter(watched, event);
    }
    int shown = 0;
    int hidden = 0;
};

} // namespace

class TestStartOrder : public QObject
{
    Q_OBJECT

  private slots:
    void cleanup();
    void deviceWindowWaitsForADevice();
    void tileClickedAtTheFirstPaintOpensTheDevice();
    void everyWayOfOpeningATileFillsThePages_data();
    void everyWayOfOpeningATileFillsThePages();
    void pairingShortcutFindsTheWindowInPlace();
    void repairEntryFindsTheWindowInPlace_data();
    void repairEntryFindsTheWindowInPlace();
    void languageListIsSkinnedHoweverItOpens_data();
    void languageListIsSkinnedHoweverItOpens();
    void hiddenNoticeIsSkinnedAfterTheFirstPaint();
    void deviceWindowStylesItsTextsInTheChosenLanguage();
    void listBackgroundsWaitUntilTheListsOpen();

  private:
    // The mouse became the one in use, the wait dialog came once and went while its memory (six levels, the
    // green one chosen) filled the pages.
    void expectPagesFilledFrom(DialogMain* window, const QString& mouse, const WaitDialogWatcher& wait);
    // A mouse whose memory holds six DPI levels, the fifth current: what the sensor page shows once it has
    // been filled from the mouse.
    static QString plugSixLevelMouse(SimBus& bus);
    // The program's window, shown and exposed, with nothing built but the device list; closed by cleanup().
    DialogMain* showWindow();

    DialogMain* m_window = nullptr;
};

QString TestStartOrder::plugSixLevelMouse(SimBus& bus)
{
    const QString mouse = bus.plugReceiver(hidusb::ids::MidModel3);
    FlashDataMap memory = SimBus::image(mouse);
    memory.dpiLevelCount = 6;
    memory.currentDpiLevel = 4;
    if (!SimBus::setImage(mouse, memory))
        return QString();
    return mouse;
}

DialogMain* TestStartOrder::showWindow()
{
    CreateUserFolders(platform::userFolder());
    EnsureMacroIni(platform::userFolder());
    m_window = new DialogMain(nullptr, DialogMain::DevicePageBuild::WhenADeviceOpens);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window))
        qWarning("the window was not exposed");
    return m_window;
}

// Ends the connection, deletes the window (it owns the device thread) and forgets the device: the next
// window starts from nothing, no device in use and no image.
void TestStartOrder::cleanup()
{
    if (!m_window)
        return;
    StopUsbChanged();
    UsbServer_Exit();
    WorkerRunRequested = false;
    QVERIFY(coretest::waitForWorkerIdle());
    coretest::resetCore();
    delete m_window;
    m_window = nullptr;
    QVERIFY(!WorkerInstance);
}

// Shown and left alone, the program holds just the device list: when its GUI thread first waits for
// input with nothing left to do, neither the per-device window nor the device thread has been built, and
// a press that chooses no device does not build them either.
void TestStartOrder::deviceWindowWaitsForADevice()
{
    CreateUserFolders(platform::userFolder());
    EnsureMacroIni(platform::userFolder());
    SimBus bus;
    bus.plugReceiver(hidusb::ids::MidModel3);

    DialogMain window(nullptr, DialogMain::DevicePageBuild::WhenADeviceOpens);
    ClickTileAtFirstPaint paint; // only to see the first paint
    paint.click = false;
    window.installEventFilter(&paint);
    window.show();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QEventLoop untilIdle;
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &untilIdle, [&] {
        if (paint.painted && !dispatcher->hasPendingEvents())
            untilIdle.exit(0);
    });
    QTimer::singleShot(20000, &untilIdle, [&] { untilIdle.exit(1); });
    QCOMPARE(untilIdle.exec(), 0);

    QCOMPARE(TileButtons.size(), 1);
    // The language list waits, hidden, until it opens: laid out, it would load the Chinese fonts.
    auto* languageBox = window.ChoicePage()->findChild<MyConmboBox*>(QStringLiteral("comboBox"));
    QVERIFY(languageBox->List()->parentWidget() == languageBox && languageBox->List()->isHidden());
    QVERIFY(!window.DevicePage());
    QVERIFY(!WorkerInstance);

    // A press on the background and one on a tile, without its release: no device chosen.
    const QPoint background(window.width() / 2, window.height() - 12);
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, background);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, background);
    QTest::mousePress(TileButtons.first(), Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_A);
    QVERIFY(!window.DevicePage());
    QVERIFY(!WorkerInstance);
    QTest::mouseRelease(TileButtons.first(), Qt::LeftButton, Qt::NoModifier, QPoint(-5, -5)); // off the tile
    QVERIFY(!window.DevicePage());
    StopUsbChanged();
}

void TestStartOrder::tileClickedAtTheFirstPaintOpensTheDevice()
{
    CreateUserFolders(platform::userFolder());
    EnsureMacroIni(platform::userFolder());
    SimBus bus;
    const QString mouse = bus.plugReceiver(hidusb::ids::MidModel3);
    // Six levels, the fifth current: the sensor page shows them once it has been filled from the mouse.
    FlashDataMap memory = SimBus::image(mouse);
    memory.dpiLevelCount = 6;
    memory.currentDpiLevel = 4;
    QVERIFY(SimBus::setImage(mouse, memory));

    auto* window = new DialogMain(nullptr, DialogMain::DevicePageBuild::WhenADeviceOpens);
    m_window = window;
    QVERIFY(!window->DevicePage());
    QVERIFY(!WorkerInstance);
    ClickTileAtFirstPaint clicker;
    window->installEventFilter(&clicker);
    WaitDialogWatcher wait;
    window->show();

    QTRY_VERIFY_WITH_TIMEOUT(clicker.painted, 10000);
    QVERIFY(clicker.tileBuiltAtPaint);
    QVERIFY(!clicker.devicePageAtPaint);

    auto* stack = window->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetMain"));
    QVERIFY(stack);
    // The click opened the mouse: the per-device window was built for it and read its whole memory.
    QTRY_VERIFY_WITH_TIMEOUT(window->DevicePage() && stack->currentWidget() == window->DevicePage(), 10000);
    QCOMPARE(stack->indexOf(window->DevicePage()), 1);
    QVERIFY(WorkerInstance);
    expectPagesFilledFrom(window, mouse, wait);
}

void TestStartOrder::expectPagesFilledFrom(DialogMain* window, const QString& mouse, const WaitDialogWatcher& wait)
{
    QTRY_VERIFY_WITH_TIMEOUT(ImageHoldsCurrentDevice && ConnectionActive == 1, 20000);
    QCOMPARE(GetCurrentDevicePath(), SimBus::path(mouse));
    QTRY_VERIFY_WITH_TIMEOUT(wait.hidden > 0 && !window->DevicePage()->WaitDialog()->isVisible(), 20000);
    QCOMPARE(wait.shown, 1);
    auto* levels = window->DevicePage()->SensorPage()->findChild<QWidget*>(QStringLiteral("frameDpi"));
    QVERIFY(levels);
    QTRY_COMPARE_WITH_TIMEOUT(levels->findChild<QComboBox*>(QStringLiteral("ChooseEvent"))->currentText(),
                              QStringLiteral("6"), 10000);
    QVERIFY(levels->findChild<QAbstractButton*>(QStringLiteral("GreenButton"))->isChecked());
}

void TestStartOrder::everyWayOfOpeningATileFillsThePages_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("mouse click") << QStringLiteral("mouse");
    QTest::newRow("Space on the focused tile") << QStringLiteral("space");
    // What an accessibility tool's press does: no input event reaches the program at all.
    QTest::newRow("click() with no input event") << QStringLiteral("click");
    QTest::newRow("hot-plugged, then click()") << QStringLiteral("hotplug");
}

// However a tile is activated, the signals of the click reach the pages and the device thread: the
// wait dialog comes once, the chosen mouse becomes the one in use and its memory fills the pages.
void TestStartOrder::everyWayOfOpeningATileFillsThePages()
{
    QFETCH(QString, way);
    SimBus bus;
    QString mouse;
    if (way != QLatin1String("hotplug"))
        QVERIFY(!(mouse = plugSixLevelMouse(bus)).isEmpty());
    DialogMain* window = showWindow();
    if (way == QLatin1String("hotplug")) {
        QCOMPARE(TileButtons.size(), 0);
        QVERIFY(!(mouse = plugSixLevelMouse(bus)).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(TileButtons.size(), 1, 10000);
    }
    QCOMPARE(TileButtons.size(), 1);
    QVERIFY(!window->DevicePage());
    QVERIFY(!WorkerInstance);
    WaitDialogWatcher wait;

    mytoolButtonEnter* tile = TileButtons.first();
    if (way == QLatin1String("mouse")) {
        QTest::mouseClick(tile, Qt::LeftButton);
    } else if (way == QLatin1String("space")) {
        tile->setFocus();
        QTest::keyClick(tile, Qt::Key_Space);
    } else {
        tile->click();
    }

    auto* stack = window->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetMain"));
    QVERIFY(window->DevicePage());
    QCOMPARE(stack->currentWidget(), static_cast<QWidget*>(window->DevicePage()));
    QVERIFY(WorkerInstance);
    // The device thread was handed the mouse before it started, and read its whole memory.
    QCOMPARE(GetCurrentDevice().devicePath, DeviceChoiceList.first().devicePath);
    expectPagesFilledFrom(window, mouse, wait);
}

// Space on the device list with one wireless mouse pairs it, and the connection made afterwards reports to
// the pages: they and the device thread are there before the pairing dialog opens.
void TestStartOrder::pairingShortcutFindsTheWindowInPlace()
{
    SimBus bus;
    const QString mouse = plugSixLevelMouse(bus);
    QVERIFY(!mouse.isEmpty());
    DialogMain* window = showWindow();
    QCOMPARE(TileButtons.size(), 1);
    QVERIFY(!window->DevicePage());

    ModalDriver driver;
    bool builtWhenPairing = false;
    driver.whenModal([&](QWidget* dialog) {
        builtWhenPairing =
            dialog->objectName() == QLatin1String("Match") && window->DevicePage() && WorkerInstance && RepairDialog;
        ModalDriver::click(dialog, QStringLiteral("CloseButton"));
    });
    const int startsBefore = SimBus::calls("UsbServerC_Start");
    QTest::keyClick(window, Qt::Key_Space);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    QVERIFY(builtWhenPairing);
    QCOMPARE(SimBus::calls("UsbServerC_Start"), startsBefore + 1);

    // The mouse then opens from its tile into the window already built.
    QTRY_COMPARE_WITH_TIMEOUT(TileButtons.size(), 1, 10000);
    Dialog* built = window->DevicePage();
    TileButtons.first()->click();
    QCOMPARE(window->DevicePage(), built);
    auto* levels = built->SensorPage()->findChild<QWidget*>(QStringLiteral("frameDpi"));
    QTRY_COMPARE_WITH_TIMEOUT(levels->findChild<QComboBox*>(QStringLiteral("ChooseEvent"))->currentText(),
                              QStringLiteral("6"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!built->WaitDialog()->isVisible(), 20000);
}

void TestStartOrder::repairEntryFindsTheWindowInPlace_data()
{
    QTest::addColumn<bool>("enterKey");
    QTest::newRow("click() on the entry") << false;
    QTest::newRow("Enter") << true;
}

// The device list's repair entry opens the settings page's repair dialog, which looks for the device to
// repair: there is one to open even when no device has been opened before.
void TestStartOrder::repairEntryFindsTheWindowInPlace()
{
    QFETCH(bool, enterKey);
    SimBus bus;
    SimBus::setFailRecord(QStringLiteral("211,8,10,1"));
    DialogMain* window = showWindow();
    auto* repair = window->ChoicePage()->findChild<QAbstractButton*>(QStringLiteral("Repair"));
    QVERIFY(repair && repair->isVisible());
    QVERIFY(!window->DevicePage());

    QSignalSpy check(PostMsg::GetInstance(), &PostMsg::SigRepairCheckUpdate);
    if (enterKey)
        QTest::keyClick(window, Qt::Key_Return);
    else
        repair->click();
    QVERIFY(window->DevicePage());
    QVERIFY(RepairDialog);
    QVERIFY(RepairDialog->isVisible());
    QVERIFY(RepairDialog->isModal());
    QCOMPARE(check.size(), 1);
    RepairDialog->hide();
    SimBus::setFailRecord(QString());
}

// The device list gives its language box the skinned list after its first paint; a press that comes
// before it (the page never shown) finds that list in place all the same.
void TestStartOrder::languageListIsSkinnedHoweverItOpens_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("pressed before any paint") << QStringLiteral("press");
    QTest::newRow("F4 on the focused box") << QStringLiteral("key");
    // What an accessibility tool's "open" does: no input event reaches the box.
    QTest::newRow("showPopup() with no input event") << QStringLiteral("call");
}

// The language list is given its skinned list when it first opens, however it is opened.
void TestStartOrder::languageListIsSkinnedHoweverItOpens()
{
    QFETCH(QString, way);
    DialogChange page;
    auto* box = page.findChild<MyConmboBox*>(QStringLiteral("comboBox"));
    QVERIFY(box);
    if (way == QLatin1String("press")) {
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    } else {
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        if (way == QLatin1String("key")) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_F4);
        } else {
            box->showPopup();
        }
    }
    QVERIFY(qobject_cast<QListView*>(box->view()));
    QVERIFY(box->view()->styleSheet().contains(QStringLiteral("QListView::item:selected")));
    QTRY_VERIFY_WITH_TIMEOUT(box->view()->isVisible(), 5000);
    QCOMPARE(box->view()->model()->rowCount(), 3);
    box->hidePopup();
    StopUsbChanged();
}

// The device list's update notice is hidden at start: its pictures wait until the event loop has had a
// pass after the page's first paint.
void TestStartOrder::hiddenNoticeIsSkinnedAfterTheFirstPaint()
{
    DialogChange page;
    auto* notice = page.findChild<QWidget*>(QStringLiteral("FindVer"));
    auto* confirm = page.findChild<QWidget*>(QStringLiteral("NewHong"));
    auto* noAgain = page.findChild<QWidget*>(QStringLiteral("NoApear"));
    auto* languageBox = page.findChild<MyConmboBox*>(QStringLiteral("comboBox"));
    QVERIFY(notice && confirm && noAgain && languageBox);
    QVERIFY(notice->styleSheet().isEmpty());
    // The event loop's returns counted, and the ones at which the page was first painted and the notice
    // was first seen skinned.
    int passes = 0;
    int paintPass = -1;
    int noticePass = -1;
    struct FirstPaint : QObject
    {
        bool painted = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            painted = painted || event->type() == QEvent::Paint;
            return false;
        }
    } firstPaint;
    page.installEventFilter(&firstPaint);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const auto look = [&] {
        ++passes;
        if (paintPass < 0 && firstPaint.painted)
            paintPass = passes;
        if (noticePass < 0 && !notice->styleSheet().isEmpty())
            noticePass = passes;
    };
    QMetaObject::Connection blocking = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, look);
    QMetaObject::Connection awake = connect(dispatcher, &QAbstractEventDispatcher::awake, this, look);
    page.show();
    QTRY_VERIFY_WITH_TIMEOUT(notice->styleSheet().contains(QStringLiteral("WarningDialog/BackGround.png")), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(noticePass > 0, 5000);
    disconnect(blocking);
    disconnect(awake);
    QVERIFY(paintPass > 0);
    QVERIFY2(noticePass > paintPass, qPrintable(QStringLiteral("paint %1, notice %2").arg(paintPass).arg(noticePass)));
    // The language list still waits for its first opening.
    QVERIFY(languageBox->List()->parentWidget() == languageBox && languageBox->List()->isHidden());
    QVERIFY(!confirm->styleSheet().isEmpty());
    QVERIFY(noAgain->styleSheet().contains(QStringLiteral("CheckBox.png")));
    QVERIFY(notice->isHidden());
    StopUsbChanged();
}

// With English chosen, the device window is built without laying out any of its forms' Chinese texts:
// each page shows its language before it is styled.
void TestStartOrder::deviceWindowStylesItsTextsInTheChosenLanguage()
{
    SimBus bus;
    QVERIFY(!plugSixLevelMouse(bus).isEmpty());
    DialogMain* window = showWindow();
    QCOMPARE(CurrentLanguage, 0);
    QVERIFY(!window->DevicePage());
    {
        ChineseTextLaidOut laidOut;
        EnsureDeviceWindow();
        QVERIFY(window->DevicePage());
        QCOMPARE(QStringList(laidOut.names.values()).join(QLatin1Char(' ')), QString());
    }
    // The pages show the language at once, as they did when it came only after the build.
    QCOMPARE(window->DevicePage()->ButtonPage()->findChild<QAbstractButton*>(QStringLiteral("FireKey"))->text(),
             LanguageTextOr(ButtoninterfaceTexts, 0, 4, QString()));
}

// A drop-down list's background picture is decoded when the list first opens, not when the device window
// is built: until then no sheet of the box or its list names it. Opened, each list shows it, in each
// language, with none of its entries cut off.
void TestStartOrder::listBackgroundsWaitUntilTheListsOpen()
{
    SimBus bus;
    QVERIFY(!plugSixLevelMouse(bus).isEmpty());
    DialogMain* window = showWindow();
    EnsureDeviceWindow();
    Dialog* device = window->DevicePage();
    QVERIFY(device);
    // What runs before anyone can open a list: the window's first paint, the step after it (the device list's
    // notice skinned) and every layout request posted meanwhile.
    QWidget* notice = window->ChoicePage()->findChild<QWidget*>(QStringLiteral("FindVer"));
    QVERIFY(notice);
    QTRY_VERIFY_WITH_TIMEOUT(notice->styleSheet().contains(QStringLiteral("BackGround.png")), 5000);
    QCoreApplication::sendPostedEvents();
    QList<MyConmboBox*> boxes = device->findChildren<MyConmboBox*>();
    boxes.append(window->ChoicePage()->findChild<MyConmboBox*>(QStringLiteral("comboBox")));
    QCOMPARE(boxes.size(), 11);
    const QString picture = QStringLiteral("ComboboxTextBack.png");
    QStringList namedEarly;
    QStringList missing;
    for (MyConmboBox* box : boxes) {
        const QString name = box->parentWidget()->objectName() + QLatin1Char('-') + box->objectName();
        if ((box->styleSheet() + box->List()->styleSheet()).contains(picture))
            namedEarly.append(name);
        if (box->count() == 0)
            continue; // a list with no entry does not open (filled from the mouse)
        box->showPopup();
        QTRY_VERIFY_WITH_TIMEOUT(box->view()->isVisible(), 5000);
        box->view()->parentWidget()->grab().save(skincheck::screenshotFolder() + QStringLiteral("/list-") + name +
                                                 QStringLiteral(".png"));
        if (!box->view()->styleSheet().contains(picture))
            missing.append(name);
        box->hidePopup();
        QTRY_VERIFY_WITH_TIMEOUT(!box->view()->isVisible(), 5000);
    }
    QCOMPARE(namedEarly.join(QLatin1Char(' ')), QString());
    QCOMPARE(missing.join(QLatin1Char(' ')), QString());

    // Each list again in each language, for the pictures; no entry is cut off.
    const QStringList languages = {QStringLiteral("en"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};
    QStringList clipped;
    for (int language = 0; language < languages.size(); ++language) {
        CurrentLanguage = language;
        PostMsg::GetInstance()->PostSigLanguageSameB(language);
        PostMsg::GetInstance()->PostSigAllLanguage(language);
        for (MyConmboBox* box : boxes) {
            if (box->count() == 0)
                continue;
            const QString name = box->parentWidget()->objectName() + QLatin1Char('-') + box->objectName();
            box->showPopup();
            QTRY_VERIFY_WITH_TIMEOUT(box->view()->isVisible(), 5000);
            QAbstractItemView* list = box->view();
            list->parentWidget()->grab().save(skincheck::screenshotFolder() +
                                              QStringLiteral("/list-%1-%2.png").arg(name, languages.at(language)));
            for (int row = 0; row < box->count(); ++row) {
                const QRect room = list->visualRect(list->model()->index(row, 0));
                if (list->fontMetrics().horizontalAdvance(box->itemText(row)) > room.width())
                    clipped.append(name + QLatin1Char(' ') + box->itemText(row));
            }
            box->hidePopup();
            QTRY_VERIFY_WITH_TIMEOUT(!box->view()->isVisible(), 5000);
        }
    }
    CurrentLanguage = 0;
    PostMsg::GetInstance()->PostSigLanguageSameB(0);
    PostMsg::GetInstance()->PostSigAllLanguage(0);
    QCOMPARE(clipped.join(QStringLiteral(", ")), QString());
}

QTEST_MAIN(TestStartOrder)
#include "tst_startorder.moc"
