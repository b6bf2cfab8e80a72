// The program's start shows the device list and builds the per-device window only once it may be
// needed: a tile clicked at the first moment it can be finds the window in place and fills it from the
// mouse.

#include "app/ConfigIni.h"
#include "app/StartUp.h"
#include "device/DeviceImage.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "device/Worker.h"
#include "pages/sensor/Sensor.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/CoreSession.h"
#include "support/SimBus.h"
#include "widgets/UpDataParam.h"
#include "windows/DeviceChoiceTiles.h"
#include "windows/Dialog.h"
#include "windows/DialogChange.h"
#include "windows/DialogMain.h"
#include "windows/mytoolButtonEnter.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QListView>
#include <QMouseEvent>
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
    void deviceWindowWaitsForInput();
    void tileClickedAtTheFirstPaintOpensTheDevice();
    void languageBoxPressedBeforeAnyPaintOpensTheSkinnedList();
    void hiddenNoticeIsSkinnedAfterTheFirstPaint();
};

// Shown and left alone, the program holds just the device list: when its GUI thread first waits for
// input with nothing left to do, neither the per-device window nor the device thread has been built.
void TestStartOrder::deviceWindowWaitsForInput()
{
    CreateUserFolders(platform::userFolder());
    EnsureMacroIni(platform::userFolder());
    SimBus bus;
    bus.plugReceiver(hidusb::ids::MidModel3);

    DialogMain window(nullptr, DialogMain::DevicePageBuild::OnFirstInput);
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
    auto* languageBox = window.ChoicePage()->findChild<QComboBox*>(QStringLiteral("comboBox"));
    QVERIFY(qobject_cast<QListView*>(languageBox->view())); // what the list does after its first paint
    QVERIFY(!window.DevicePage());
    QVERIFY(!WorkerInstance);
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

    auto* window = new DialogMain(nullptr, DialogMain::DevicePageBuild::OnFirstInput);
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
    QTRY_VERIFY_WITH_TIMEOUT(ImageHoldsCurrentDevice && ConnectionActive == 1, 20000);
    QCOMPARE(GetCurrentDevicePath(), SimBus::path(mouse));
    // The wait dialog came and went while the pages were filled from the mouse's memory.
    QTRY_VERIFY_WITH_TIMEOUT(wait.hidden > 0 && !window->DevicePage()->WaitDialog()->isVisible(), 20000);
    QCOMPARE(wait.shown, 1);
    auto* levels = window->DevicePage()->SensorPage()->findChild<QWidget*>(QStringLiteral("frameDpi"));
    QVERIFY(levels);
    QTRY_COMPARE_WITH_TIMEOUT(levels->findChild<QComboBox*>(QStringLiteral("ChooseEvent"))->currentText(),
                              QStringLiteral("6"), 10000);
    QVERIFY(levels->findChild<QAbstractButton*>(QStringLiteral("GreenButton"))->isChecked());

    StopUsbChanged();
    UsbServer_Exit();
    WorkerRunRequested = false;
    QVERIFY(coretest::waitForWorkerIdle());
    // The window stays, as in the program: its pages are not built to be torn down.
}

// The device list gives its language box the skinned list after its first paint; a press that comes
// before it (the page never shown) finds that list in place all the same.
void TestStartOrder::languageBoxPressedBeforeAnyPaintOpensTheSkinnedList()
{
    DialogChange page;
    auto* box = page.findChild<QComboBox*>(QStringLiteral("comboBox"));
    QVERIFY(box);
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    QVERIFY(qobject_cast<QListView*>(box->view()));
    QVERIFY(box->view()->styleSheet().contains(QStringLiteral("QListView::item:selected")));
    QTRY_VERIFY_WITH_TIMEOUT(box->view()->isVisible(), 5000);
    QCOMPARE(box->view()->model()->rowCount(), 3);
    box->hidePopup();
    StopUsbChanged();
}

// The device list's update notice is hidden at start: its pictures wait until the page has painted.
void TestStartOrder::hiddenNoticeIsSkinnedAfterTheFirstPaint()
{
    DialogChange page;
    auto* notice = page.findChild<QWidget*>(QStringLiteral("FindVer"));
    auto* confirm = page.findChild<QWidget*>(QStringLiteral("NewHong"));
    auto* noAgain = page.findChild<QWidget*>(QStringLiteral("NoApear"));
    QVERIFY(notice && confirm && noAgain);
    QVERIFY(notice->styleSheet().isEmpty());
    page.show();
    QTRY_VERIFY_WITH_TIMEOUT(notice->styleSheet().contains(QStringLiteral("WarningDialog/BackGround.png")), 5000);
    QVERIFY(!confirm->styleSheet().isEmpty());
    QVERIFY(noAgain->styleSheet().contains(QStringLiteral("CheckBox.png")));
    QVERIFY(notice->isHidden());
    StopUsbChanged();
}

QTEST_MAIN(TestStartOrder)
#include "tst_startorder.moc"
