// The program's start shows the device list before it builds the per-device window: the window comes
// right after the first paint, and a tile clicked at the first moment it can be finds it in place.

#include "app/ConfigIni.h"
#include "app/StartUp.h"
#include "device/DeviceImage.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "device/Worker.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/CoreSession.h"
#include "support/SimBus.h"
#include "windows/DeviceChoiceTiles.h"
#include "windows/Dialog.h"
#include "windows/DialogChange.h"
#include "windows/DialogMain.h"
#include "windows/UpDataParam.h"
#include "windows/mytoolButtonEnter.h"

#include <QComboBox>
#include <QListView>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QtTest>

namespace {

// At the window's first paint, queues a left click on the first tile: it is handled before the zero
// timer that the window queues at the same paint to build the per-device window.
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
            if (tileBuiltAtPaint) {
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
    bool tileBuiltAtPaint = false;
    bool devicePageAtPaint = true;
};

} // namespace

class TestStartOrder : public QObject
{
    Q_OBJECT

  private slots:
    void tileClickedAtTheFirstPaintOpensTheDevice();
    void languageBoxPressedBeforeAnyPaintOpensTheSkinnedList();
    void hiddenNoticeIsSkinnedAfterTheFirstPaint();
};

void TestStartOrder::tileClickedAtTheFirstPaintOpensTheDevice()
{
    CreateUserFolders(platform::userFolder());
    EnsureMacroIni(platform::userFolder());
    SimBus bus;
    const QString mouse = bus.plugReceiver(hidusb::ids::MidModel3);

    auto* window = new DialogMain(nullptr, DialogMain::DevicePageBuild::AfterFirstPaint);
    QVERIFY(!window->DevicePage());
    QVERIFY(!WorkerInstance);
    ClickTileAtFirstPaint clicker;
    window->installEventFilter(&clicker);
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
    QTRY_VERIFY_WITH_TIMEOUT(!window->DevicePage()->WaitDialog()->isVisible(), 20000);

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
