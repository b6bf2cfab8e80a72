/*
 * Qt Test suite that drives the device-choice page (DialogChange) against a simulated HID bus:
 * each test plugs receivers or cabled mice through SimBus, calls rebuild() to run the page's
 * hot-plug callback, then checks the globals the page fills (DeviceChoiceList, TileButtons,
 * TileLinkLabels, TileRateBadges, TileTipWidgets) and the widgets of its ui. One page lives for
 * the whole run inside a fixed 1020x700 host widget built in initTestCase. init gives each test a
 * fresh SimBus, English and no pending-repair registry value, and cleanup resets the core, deletes
 * the bus and rebuilds, so the next test starts with no tiles. Modal dialogs are answered by
 * ModalDriver callbacks registered before the action that opens them. PostMsg hub signals are
 * observed with QSignalSpy, HubRecorder or temporary connections that are dropped before the test
 * returns.
 */
#include "../tools/picturegen/PictureArt.h"
#include "app/LanguageTables.h"
#include "app/MacroIni.h"
#include "app/state/SettingsPageState.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "pages/settings/FormSetting.h"
#include "platform/Registry.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/CoreSession.h"
#include "support/FileSizeLimit.h"
#include "support/HubRecorder.h"
#include "support/ModalDriver.h"
#include "support/SimBus.h"
#include "support/SkinCheck.h"
#include "support/Texts.h"
#include "support/TimingScale.h"
#include "ui_DialogChange.h"
#include "widgets/Match.h"
#include "widgets/MyConmboBox.h"
#include "windows/DeviceChoiceTiles.h"
#include "windows/DialogChange.h"
#include "windows/mytoolButtonEnter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QtTest>

using hidusb::DeviceKind;

// QTest::addColumn and QFETCH need the vector type registered with the meta-type system, or the
// tileLayout data column would not compile.
Q_DECLARE_METATYPE(QVector<QPoint>)

namespace {

// One device of a model on a receiver class or a cable, all distinct so that none is refused as a duplicate.
struct Plugged
{
    // Receiver class, or cable, that SimBus::plugReceiver simulates for this entry.
    DeviceKind kind;
    // Model number, passed as the first argument of plugReceiver; the same value with a different
    // kind still counts as distinct.
    uint8_t mid;
};

// Seven entries cover the largest case, seven devices on three pages, in tileLayout and
// arrowsPageThroughTiles; the loops index it by device count, so no test plugs more than seven
// from it.
const Plugged distinctReceivers[] = {
    {DeviceKind::Receiver8K, 1}, {DeviceKind::Receiver8K, 2}, {DeviceKind::Receiver8K, 3}, {DeviceKind::Receiver4K, 1},
    {DeviceKind::Receiver4K, 2}, {DeviceKind::Receiver4K, 3}, {DeviceKind::Receiver2K, 1},
};

// Read from the file on every call; a QSettings would answer from Qt's cache when two writes of one size
// fall within one millisecond.
QString macroIniValue(const QString& key)
{
    // Splits "Group/Key" at the first slash, so "Language/Language" reads key "Language" of group
    // "Language" and "FindNew/IsShow" reads key "IsShow" of group "FindNew".
    return MacroIni::Instance()->GetValue(key.section(QLatin1Char('/'), 0, 0), key.section(QLatin1Char('/'), 1));
}

QString screenshotFolder()
{
    // Folder shared with the skin checks; the screenshot tests write their PNG files there.
    return skincheck::screenshotFolder();
}

} // namespace

// One page instance is reused by every test, so each test must leave the language, the registry
// and the page's visibility as init expects them.
class TestDeviceChoice : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void noDeviceShowsMessage();
    void oneWirelessMouseOn8KReceiver();
    void tileLayout_data();
    void tileLayout();
    void plugChangesRebuildTiles();
    void arrowsPageThroughTiles();
    void identicalDevicesAreRefused_data();
    void identicalDevicesAreRefused();
    void plugDuringDuplicateMessageRebuildsOnceAfterIt();
    void cabledMouseHidesItsOwnReceiver();
    void unlistedModelShowsUnknownPicture_data();
    void unlistedModelShowsUnknownPicture();
    void identificationCountsNineAnswers();
    void hoverRefreshesAWokenMouse();
    void repairButtonFollowsFailedUpdate();
    void enterKeyOpensRepairOnlyWhenPending();
    void windowButtonsAskTheTopLevelWindow();
    void languageBoxStoresAndMovesTheOtherBox();
    void languageNotKept();
    void languageListIsSkinnedWhenItOpens();
    void noAppearBoxStoresItsState();
    void noAppearBoxNotStored_data();
    void noAppearBoxNotStored();
    void tileClickStartsTheConnection();
    void unlistedReceiverClickOpensPairing();
    void offlineTwinGoesThroughPairingCheck_data();
    void offlineTwinGoesThroughPairingCheck();
    void everyPictureExists();
    void screenshotsOfTwoTiles();
    void backgroundLooksAsDrawn();

  private:
    // Runs the page's hot-plug callback through StartUsbChanged; the tests read the tiles directly
    // after it returns, so the rebuild is expected to be done by then.
    void rebuild() { StartUsbChanged(OnDeviceChoiceHotPlug, 600); }
    // Gives the tests the page's generated ui, whose widgets the page itself also uses.
    Ui::DialogChange* ui() const { return m_page->ui; }
    // The tiles on the current page, in tile order.
    QList<mytoolButtonEnter*> tilesOnPage(int page) const;

    // Owns the page through Qt parenting; deleting it in cleanupTestCase also deletes the page.
    QWidget* m_host = nullptr;
    // The page under test, created once and parented to m_host.
    DialogChange* m_page = nullptr;
    // New for each test in init and deleted in cleanup, so devices plugged by one test do not
    // remain in the next.
    SimBus* m_bus = nullptr;
};

void TestDeviceChoice::initTestCase()
{
    // The language tables must be loaded before the page is built, since its labels are filled
    // from them.
    QVERIFY(texts::loadLanguages());
    // The worker has to exist before the page starts any connection pass, and the simulated bus is
    // emptied so the first test begins with no devices.
    coretest::ensureWorker();
    hidusb::sim::reset();
    // A stand-in for the top-level window.
    m_host = new QWidget();
    // Fixed size, so the tile positions the tests compare and the grabbed screenshots come out at
    // one layout.
    m_host->setFixedSize(1020, 700);
    m_page = new DialogChange(m_host);
    m_host->show();
    // Waits until the host is on screen, so later isVisible checks and widget grabs see a shown
    // page.
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
}

void TestDeviceChoice::init()
{
    m_bus = new SimBus();
    // The tests compare English strings, so each one starts in language 0 and every listening
    // window is told.
    CurrentLanguage = 0;
    PostMsg::GetInstance()->PostSigAllLanguage(0);
    // Without this value the Repair button stays hidden; repairButtonFollowsFailedUpdate and
    // enterKeyOpensRepairOnlyWhenPending set it themselves.
    platform::registry::remove(platform::registry::mouseDriveTestKey(), QStringLiteral("UpdateFailInfo"));
}

void TestDeviceChoice::cleanup()
{
    // Core state is reset before the bus goes, then rebuild() runs with no devices so the page
    // empties.
    coretest::resetCore();
    delete m_bus;
    m_bus = nullptr;
    rebuild();
    // Lets the event loop run once so tiles removed by the rebuild are deleted before the next
    // test counts children.
    QTest::qWait(0);
}

void TestDeviceChoice::cleanupTestCase()
{
    // Hot-plug handling stops first; the page is deleted with its host on the next line.
    StopUsbChanged();
    delete m_host;
}

// Keeps the order of the global TileButtons and picks only the tiles whose parent is the stacked
// widget's page at that index.
QList<mytoolButtonEnter*> TestDeviceChoice::tilesOnPage(int page) const
{
    QList<mytoolButtonEnter*> tiles;
    for (mytoolButtonEnter* tile : TileButtons) {
        if (tile->parentWidget() == ui()->stackedWidget->widget(page))
            tiles.append(tile);
    }
    return tiles;
}

// With no device the stacked widget has no pages, label_2 shows the connect message and both
// arrows and the click hint stay hidden.
void TestDeviceChoice::noDeviceShowsMessage()
{
    rebuild();
    QVERIFY(DeviceChoiceList.isEmpty());
    QCOMPARE(ui()->stackedWidget->count(), 0);
    QVERIFY(ui()->label_2->isVisible());
    QCOMPARE(ui()->label_2->text(), QStringLiteral("Please connect your gaming device"));
    QVERIFY(!ui()->label_3->isVisible());
    QVERIFY(!ui()->LeftButton->isVisible());
    QVERIFY(!ui()->RightButton->isVisible());
}

// One 8K receiver of model 1 gives one entry and one page, with tile btn0 at x 305, the position a
// lone tile also takes on the last page in tileLayout.
void TestDeviceChoice::oneWirelessMouseOn8KReceiver()
{
    m_bus->plugReceiver(1, DeviceKind::Receiver8K);
    rebuild();

    QCOMPARE(DeviceChoiceList.size(), 1);
    QCOMPARE(ui()->stackedWidget->count(), 1);
    auto* tile = ui()->stackedWidget->currentWidget()->findChild<mytoolButtonEnter*>(QStringLiteral("btn0"));
    QVERIFY(tile);
    QVERIFY(tile->isVisible());
    QCOMPARE(tile->pos(), QPoint(305, 0));
    QCOMPARE(tile->size(), QSize(284, 360));
    // An online receiver uses the OnLine0 picture and the wireless link icon, and its offline
    // label stays hidden.
    QVERIFY(tile->styleSheet().contains(DeviceChoicePicturePath + QStringLiteral("OnLine0.png")));

    auto* link = ui()->stackedWidget->currentWidget()->findChild<QLabel*>(QStringLiteral("UsbWifi0"));
    QVERIFY(link);
    QVERIFY(link->isVisible());
    QVERIFY(link->styleSheet().contains(QStringLiteral("OnLineWifi.png")));
    QCOMPARE(link->pos(), QPoint(530, 20));
    auto* offline = ui()->stackedWidget->currentWidget()->findChild<QLabel*>(QStringLiteral("label0"));
    QVERIFY(offline);
    QVERIFY(!offline->isVisible());

    // The 8K rate badge sits just inside the tile's top-left corner at (312, 10).
    QCOMPARE(TileRateBadges.size(), 1);
    QVERIFY(TileRateBadges.first()->styleSheet().contains(QStringLiteral("8KHz.png")));
    QCOMPARE(TileRateBadges.first()->pos(), QPoint(312, 10));
    QVERIFY(TileRateBadges.first()->isVisible());

    // Once a tile exists the connect message gives way to the click hint, and with one page
    // neither arrow shows.
    QVERIFY(!ui()->label_2->isVisible());
    QVERIFY(ui()->label_3->isVisible());
    QCOMPARE(ui()->label_3->text(), QStringLiteral("Click a device to open its settings"));
    QVERIFY(!ui()->LeftButton->isVisible());
    QVERIFY(!ui()->RightButton->isVisible());
}

// Pages hold three tiles, so pages is devices divided by three rounded up: seven devices give 3
// pages with 7 - 6 = 1 tile on the last, four give 2 pages with one.
void TestDeviceChoice::tileLayout_data()
{
    QTest::addColumn<int>("devices");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QVector<QPoint>>("lastPagePositions");
    QTest::addColumn<bool>("rightArrow");

    // The last page's layout depends only on its tile count: one tile at x 305, two at 135 and
    // 445, three at 0, 300 and 600.
    QTest::newRow("one") << 1 << 1 << QVector<QPoint>{{305, 0}} << false;
    QTest::newRow("two") << 2 << 1 << QVector<QPoint>{{135, 0}, {445, 0}} << false;
    QTest::newRow("three") << 3 << 1 << QVector<QPoint>{{0, 0}, {300, 0}, {600, 0}} << false;
    // The right arrow shows only when a second page exists; the left arrow never shows on page 0.
    QTest::newRow("four") << 4 << 2 << QVector<QPoint>{{305, 0}} << true;
    QTest::newRow("five") << 5 << 2 << QVector<QPoint>{{135, 0}, {445, 0}} << true;
    QTest::newRow("seven") << 7 << 3 << QVector<QPoint>{{305, 0}} << true;
}

void TestDeviceChoice::tileLayout()
{
    QFETCH(int, devices);
    QFETCH(int, pages);
    QFETCH(QVector<QPoint>, lastPagePositions);
    QFETCH(bool, rightArrow);

    // Plugs the first entries of distinctReceivers, which the duplicate check accepts.
    for (int i = 0; i < devices; ++i)
        m_bus->plugReceiver(distinctReceivers[i].mid, distinctReceivers[i].kind);
    rebuild();

    QCOMPARE(DeviceChoiceList.size(), devices);
    QCOMPARE(TileButtons.size(), devices);
    QCOMPARE(ui()->stackedWidget->count(), pages);
    QCOMPARE(ui()->stackedWidget->currentIndex(), 0);
    QCOMPARE(ui()->RightButton->isVisible(), rightArrow);
    QVERIFY(!ui()->LeftButton->isVisible());

    // Every page before the last must be full, with its three tiles at x 0, 300 and 600.
    for (int page = 0; page + 1 < pages; ++page) {
        const QList<mytoolButtonEnter*> full = tilesOnPage(page);
        QCOMPARE(full.size(), 3);
        QCOMPARE(full.at(0)->pos(), QPoint(0, 0));
        QCOMPARE(full.at(1)->pos(), QPoint(300, 0));
        QCOMPARE(full.at(2)->pos(), QPoint(600, 0));
    }
    // The last page is checked against the row's positions, count first so the index loop stays in
    // range.
    const QList<mytoolButtonEnter*> last = tilesOnPage(pages - 1);
    QCOMPARE(last.size(), lastPagePositions.size());
    for (int i = 0; i < last.size(); ++i)
        QCOMPARE(last.at(i)->pos(), lastPagePositions.at(i));
    // Tile N shows entry N.
    for (int i = 0; i < TileButtons.size(); ++i)
        QCOMPARE(TileButtons.at(i)->objectName(), QStringLiteral("btn%1").arg(i));
}

// A plug or unplug after the first rebuild is handled by the notification from the simulated bus,
// not by rebuild(), hence the QTRY waits.
void TestDeviceChoice::plugChangesRebuildTiles()
{
    m_bus->plugReceiver(1, DeviceKind::Receiver8K);
    rebuild();
    QCOMPARE(TileButtons.size(), 1);

    const QString second = m_bus->plugReceiver(2, DeviceKind::Receiver4K);
    QTRY_COMPARE(TileButtons.size(), 2);
    // Two tiles on one page are laid out like the "two" row of tileLayout.
    QCOMPARE(TileButtons.at(0)->pos(), QPoint(135, 0));
    QCOMPARE(TileButtons.at(1)->pos(), QPoint(445, 0));
    QCOMPARE(ui()->stackedWidget->count(), 1);
    // The marks of the second tile sit 220 pixels right of it.
    QCOMPARE(TileLinkLabels.at(1)->pos(), QPoint(665, 20));

    // Removing the second receiver leaves one tile that moves back to x 305.
    QVERIFY(hidusb::sim::unplug(second));
    QTRY_COMPARE(TileButtons.size(), 1);
    QCOMPARE(TileButtons.at(0)->pos(), QPoint(305, 0));
    // The removed tiles are gone once the event loop has run.
    QTRY_COMPARE(ui()->stackedWidget->findChildren<mytoolButtonEnter*>().size(), 1);
}

// Seven devices fill three pages; the arrows are clicked right twice and left twice to visit every
// page.
void TestDeviceChoice::arrowsPageThroughTiles()
{
    for (int i = 0; i < 7; ++i)
        m_bus->plugReceiver(distinctReceivers[i].mid, distinctReceivers[i].kind);
    rebuild();
    QCOMPARE(ui()->stackedWidget->count(), 3);

    QTest::mouseClick(ui()->RightButton, Qt::LeftButton);
    QCOMPARE(ui()->stackedWidget->currentIndex(), 1);
    // On the middle page only the arrow of the direction just taken is shown: RightButton after
    // moving right, LeftButton after moving left.
    QVERIFY(!ui()->LeftButton->isVisible());
    QVERIFY(ui()->RightButton->isVisible());

    QTest::mouseClick(ui()->RightButton, Qt::LeftButton);
    QCOMPARE(ui()->stackedWidget->currentIndex(), 2);
    // On the last page only the left arrow shows.
    QVERIFY(ui()->LeftButton->isVisible());
    QVERIFY(!ui()->RightButton->isVisible());

    QTest::mouseClick(ui()->LeftButton, Qt::LeftButton);
    QCOMPARE(ui()->stackedWidget->currentIndex(), 1);
    QVERIFY(ui()->LeftButton->isVisible());
    QVERIFY(!ui()->RightButton->isVisible());

    QTest::mouseClick(ui()->LeftButton, Qt::LeftButton);
    QCOMPARE(ui()->stackedWidget->currentIndex(), 0);
    QVERIFY(!ui()->LeftButton->isVisible());
    QVERIFY(ui()->RightButton->isVisible());
    QVERIFY(!ui()->label_2->isVisible());
    QVERIFY(ui()->label_3->isVisible());
}

// The QPoint packs the two model numbers, x for the first device and y for the second.
void TestDeviceChoice::identicalDevicesAreRefused_data()
{
    QTest::addColumn<int>("firstKind");
    QTest::addColumn<int>("secondKind");
    QTest::addColumn<QPoint>("models"); // of the first and the second device
    QTest::addColumn<bool>("refused");

    // Same class and same listed model is refused; a 1K and a 2K receiver of one model and two
    // unlisted models are both accepted.
    QTest::newRow("two 8K receivers of one model")
        << int(DeviceKind::Receiver8K) << int(DeviceKind::Receiver8K) << QPoint(2, 2) << true;
    QTest::newRow("two cabled mice of one model")
        << int(DeviceKind::CabledMouse) << int(DeviceKind::CabledMouse) << QPoint(2, 2) << true;
    QTest::newRow("a 1K and a 2K receiver of one model")
        << int(DeviceKind::Receiver1K) << int(DeviceKind::Receiver2K) << QPoint(2, 2) << false;
    // Models that Config.ini does not list are not known to be the same.
    QTest::newRow("two 8K receivers of unlisted models")
        << int(DeviceKind::Receiver8K) << int(DeviceKind::Receiver8K) << QPoint(8, 9) << false;
}

void TestDeviceChoice::identicalDevicesAreRefused()
{
    QFETCH(int, firstKind);
    QFETCH(int, secondKind);
    QFETCH(QPoint, models);
    QFETCH(bool, refused);

    // The kind columns are stored as int and cast back to DeviceKind here.
    m_bus->plugReceiver(uint8_t(models.x()), DeviceKind(firstKind));
    m_bus->plugReceiver(uint8_t(models.y()), DeviceKind(secondKind));

    ModalDriver driver;
    QString message;
    if (refused) {
        // The handler is set up before rebuild() because the message is modal and rebuild() does
        // not return until it is closed.
        driver.whenModal([&](QWidget* dialog) {
            message = ModalDriver::textOf(dialog, QStringLiteral("label"));
            QCOMPARE(dialog->objectName(), QStringLiteral("QuestiondialogB"));
            ModalDriver::click(dialog, QStringLiteral("CloseButton"));
        });
    }
    rebuild();

    if (refused) {
        // done() must be true; when it is not, the failures collected by the driver become the
        // failure message.
        QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
        QCOMPARE(message, QStringLiteral("Do not connect several identical devices at the same time."));
        // A refused pair leaves no tile at all, and the page falls back to its no-device state.
        QCOMPARE(TileButtons.size(), 0);
        QCOMPARE(ui()->stackedWidget->count(), 0);
        QVERIFY(ui()->label_2->isVisible());
        QVERIFY(!ui()->label_3->isVisible());
        QVERIFY(!ui()->LeftButton->isVisible());
        QVERIFY(!ui()->RightButton->isVisible());
    } else {
        // Accepted pairs open no dialog and give two tiles.
        QCOMPARE(driver.handled(), 0);
        QCOMPARE(TileButtons.size(), 2);
    }
}

// Two receivers of model 1 with one 8K class are a duplicate pair; the twin is unplugged while the
// refusal message is up.
void TestDeviceChoice::plugDuringDuplicateMessageRebuildsOnceAfterIt()
{
    m_bus->plugReceiver(1, DeviceKind::Receiver8K);
    const QString twin = m_bus->plugReceiver(1, DeviceKind::Receiver8K);

    ModalDriver driver;
    int messages = 0;
    driver.whenModal([&](QWidget* dialog) {
        ++messages;
        // The twin goes while the message is up; its notification arrives inside the message's loop.
        hidusb::sim::unplug(twin);
        // The notification is a queued call: delivered here, inside the message's loop.
        QCoreApplication::processEvents();
        // While the message is still open the page has not rebuilt, even after the unplug
        // notification was delivered.
        QCOMPARE(TileButtons.size(), 0);
        ModalDriver::click(dialog, QStringLiteral("CloseButton"));
    });
    rebuild();

    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    // Only one message appears, and the one rebuild after it finds a single receiver, so the page
    // shows a lone tile at x 305.
    QCOMPARE(messages, 1);
    // Rebuilt once after the message: the remaining receiver has its tile.
    QCOMPARE(DeviceChoiceList.size(), 1);
    QCOMPARE(TileButtons.size(), 1);
    QCOMPARE(TileButtons.first()->pos(), QPoint(305, 0));
    QVERIFY(TileButtons.first()->isVisible());
}

// A cabled mouse of model 1 next to an 8K receiver of model 1 leaves one wired entry for model 1,
// while the 4K receiver of model 2 keeps its own tile.
void TestDeviceChoice::cabledMouseHidesItsOwnReceiver()
{
    m_bus->plugReceiver(1, DeviceKind::Receiver8K);
    m_bus->plugCabled(1);
    m_bus->plugReceiver(2, DeviceKind::Receiver4K);
    rebuild();

    // FoundDeviceList still holds all three devices; only DeviceChoiceList drops one.
    QCOMPARE(FoundDeviceList.size(), 3);
    QCOMPARE(DeviceChoiceList.size(), 2);
    int cabled = 0;
    for (const DeviceAllInfo& entry : DeviceChoiceList) {
        if (entry.mid == 1) {
            QVERIFY(entry.wired);
            ++cabled;
        }
    }
    QCOMPARE(cabled, 1);
    // The cabled tile shows the cable icon.
    bool cableIcon = false;
    // The icon check uses the link label at the same index as the wired entry; there is one such
    // entry here.
    for (int i = 0; i < DeviceChoiceList.size(); ++i) {
        if (DeviceChoiceList.at(i).wired)
            cableIcon = TileLinkLabels.at(i)->styleSheet().contains(QStringLiteral("OnLineUsb.png")) &&
                        TileLinkLabels.at(i)->isVisible();
    }
    QVERIFY(cableIcon);
}

// Model 9 is not listed; silentAnswers sets how many times the device first answers without ids,
// and online sets whether a mouse is present.
void TestDeviceChoice::unlistedModelShowsUnknownPicture_data()
{
    QTest::addColumn<int>("mid");
    QTest::addColumn<int>("silentAnswers");
    QTest::addColumn<bool>("online");

    QTest::newRow("model id no group lists, offline") << 9 << 0 << false;
    QTest::newRow("model id no group lists, online") << 9 << 0 << true;
    QTest::newRow("ids after two silent answers") << 9 << 2 << true;
}

void TestDeviceChoice::unlistedModelShowsUnknownPicture()
{
    QFETCH(int, mid);
    QFETCH(int, silentAnswers);
    QFETCH(bool, online);

    // Built from a 2K receiver spec, then the online flag and the not-ready count come from the
    // row.
    hidusb::DeviceSpec spec = SimBus::receiverSpec(uint8_t(mid), DeviceKind::Receiver2K);
    spec.online = online;
    spec.notReadyCalls = silentAnswers;
    m_bus->plug(spec);
    rebuild();

    QCOMPARE(DeviceChoiceList.size(), 1);
    // An unlisted model ends with driveIndex equal to ConfiguredDeviceTotal, with the Unknow
    // picture and the link icon, and no offline tip even in the offline row.
    QCOMPARE(DeviceChoiceList.first().driveIndex, ConfiguredDeviceTotal);
    QVERIFY(TileButtons.first()->styleSheet().contains(QStringLiteral("Unknow.png")));
    QVERIFY(TileLinkLabels.first()->isVisible());
    QVERIFY(!TileTipWidgets.first()->isVisible());
}

// Nine not-ready answers use up the count, so the first identification ends without the model; a
// second try on the same path finds it.
void TestDeviceChoice::identificationCountsNineAnswers()
{
    hidusb::DeviceSpec spec = SimBus::receiverSpec(2, DeviceKind::Receiver4K);
    spec.notReadyCalls = 9;
    const QString id = m_bus->plug(spec);
    DeviceAllInfo info;
    info.devicePath = QString::fromLatin1(SimBus::path(id));
    // Clears call counts so the count below covers this identification only.
    SimBus::resetStats();

    // The tenth answer carries the ids, but only nine count.
    QVERIFY(DeviceChoice::IdentifyDevice(info));
    // Ten info calls are made in the first try, yet the device still counts as unidentified:
    // ConfiguredDeviceTotal and not wired.
    QCOMPARE(SimBus::calls("UsbFinderC_GetDeviceInfo"), 10);
    QCOMPARE(info.driveIndex, ConfiguredDeviceTotal);
    QVERIFY(!info.wired);

    DeviceAllInfo again;
    again.devicePath = info.devicePath;
    QVERIFY(DeviceChoice::IdentifyDevice(again));
    // Model 2 maps to driveIndex 1, as model 1 maps to 0 in tileClickStartsTheConnection.
    QCOMPARE(again.driveIndex, 1);
    QCOMPARE(again.receiverType, uint8_t(hidusb::ids::Type4K));
    QVERIFY(again.online);
}

// A 4K receiver with no mouse shows the DisOnlin0 picture and the offline tip instead of the link
// icon.
void TestDeviceChoice::hoverRefreshesAWokenMouse()
{
    hidusb::DeviceSpec sleeping = SimBus::receiverSpec(3, DeviceKind::Receiver4K);
    sleeping.online = false;
    const QString id = m_bus->plug(sleeping);
    rebuild();

    QCOMPARE(TileButtons.size(), 1);
    QVERIFY(TileButtons.first()->styleSheet().contains(QStringLiteral("DisOnlin0.png")));
    QVERIFY(TileTipWidgets.first()->isVisible());
    QVERIFY(!TileLinkLabels.first()->isVisible());
    QCOMPARE(TileTipWidgets.first()->toolTip(),
             QStringLiteral("The mouse is offline.\nMove the mouse to wake it up, or pair it again."));
    QVERIFY(!DeviceChoiceList.first().online);

    // The mouse wakes on the bus, but the page only learns of it when the pointer enters the tile.
    QVERIFY(hidusb::sim::setOnline(id, true));
    QEvent enter(QEvent::Enter);
    // sendEvent is synchronous, so the refresh has run by the time the checks below execute.
    QCoreApplication::sendEvent(TileButtons.first(), &enter);

    QVERIFY(DeviceChoiceList.first().online);
    QVERIFY(TileButtons.first()->styleSheet().contains(QStringLiteral("OnLine0.png")));
    QVERIFY(TileLinkLabels.first()->isVisible());
    QVERIFY(!TileTipWidgets.first()->isVisible());
    // The refresh also reads the receiver's paired address into the entry.
    QCOMPARE(DeviceChoiceList.first().pairedAddress, (QList<uint8_t>{0x5A, 0x31, 0x07}));
}

// A stored UpdateFailInfo value makes the page offer Repair and put RepairPendingText in label_2,
// whatever devices are plugged.
void TestDeviceChoice::repairButtonFollowsFailedUpdate()
{
    platform::registry::setValue(platform::registry::mouseDriveTestKey(), QStringLiteral("UpdateFailInfo"),
                                 QStringLiteral("211,8,10,1"));
    rebuild();
    QVERIFY(ui()->Repair->isVisible());
    QCOMPARE(ui()->label_2->text(), RepairPendingText);
    QVERIFY(RepairPendingText.startsWith(QStringLiteral("A firmware update did not finish.")));

    // PostSigUpDateButton(true) hides Repair and restores the connect message; false shows it
    // again without a rebuild.
    PostMsg::GetInstance()->PostSigUpDateButton(true);
    QVERIFY(!ui()->Repair->isVisible());
    QCOMPARE(ui()->label_2->text(), QStringLiteral("Please connect your gaming device"));

    PostMsg::GetInstance()->PostSigUpDateButton(false);
    QVERIFY(ui()->Repair->isVisible());
    QCOMPARE(ui()->label_2->text(), RepairPendingText);

    // With the value removed, a rebuild hides Repair and label_2 goes back to NoDeviceText.
    platform::registry::remove(platform::registry::mouseDriveTestKey(), QStringLiteral("UpdateFailInfo"));
    rebuild();
    QVERIFY(!ui()->Repair->isVisible());
    QCOMPARE(ui()->label_2->text(), NoDeviceText);
}

// The Enter key only asks for a repair check when UpdateFailInfo is stored and the page is shown.
void TestDeviceChoice::enterKeyOpensRepairOnlyWhenPending()
{
    QSignalSpy check(PostMsg::GetInstance(), &PostMsg::SigRepairCheckUpdate);
    rebuild();
    PostMsg::GetInstance()->PostSigEnterKey();
    // Without the stored value the key emits nothing.
    QCOMPARE(check.size(), 0);

    platform::registry::setValue(platform::registry::mouseDriveTestKey(), QStringLiteral("UpdateFailInfo"),
                                 QStringLiteral("211,8,10,1"));
    rebuild();
    PostMsg::GetInstance()->PostSigEnterKey();
    QCOMPARE(check.size(), 1);

    // Not while another page covers the device list.
    m_page->hide();
    PostMsg::GetInstance()->PostSigEnterKey();
    QCOMPARE(check.size(), 1);
    // The page is shown again because later tests use the same instance.
    m_page->show();
}

// The minimize and close buttons do not act on the host; each asks the top-level window through
// SigChangeSize, minimize with 2 and close with 3, in click order.
void TestDeviceChoice::windowButtonsAskTheTopLevelWindow()
{
    QSignalSpy size(PostMsg::GetInstance(), &PostMsg::SigChangeSize);
    QTest::mouseClick(ui()->MinButton, Qt::LeftButton);
    QTest::mouseClick(ui()->CloseButton, Qt::LeftButton);
    QCOMPARE(size.size(), 2);
    QCOMPARE(size.at(0).first().toInt(), 2);
    QCOMPARE(size.at(1).first().toInt(), 3);
}

void TestDeviceChoice::languageBoxStoresAndMovesTheOtherBox()
{
    // A real settings page on the stack supplies the other language box, found by its object name.
    FormSetting settings;
    auto* otherBox = settings.findChild<QComboBox*>(QStringLiteral("comboBox"));
    QVERIFY(otherBox);
    PostMsg* hub = PostMsg::GetInstance();
    QStringList order;
    // The three lambdas record the order of the language broadcasts; they capture locals by
    // reference, so they are disconnected before the function returns.
    QMetaObject::Connection a =
        connect(hub, &PostMsg::SigAllLanguage, this, [&](int i) { order << QStringLiteral("all%1").arg(i); });
    QMetaObject::Connection b =
        connect(hub, &PostMsg::SigLanguageSameB, this, [&](int i) { order << QStringLiteral("sameB%1").arg(i); });
    QMetaObject::Connection c =
        connect(hub, &PostMsg::SigLanguageSameA, this, [&](int i) { order << QStringLiteral("sameA%1").arg(i); });

    // The user picks Simplified Chinese in this page's box.
    ui()->comboBox->setCurrentIndex(1);
    // activated is emitted by hand because setCurrentIndex alone does not emit it, and the page
    // reacts to activated.
    emit ui()->comboBox->activated(1);

    QCOMPARE(macroIniValue(QStringLiteral("Language/Language")), QStringLiteral("1"));
    QCOMPARE(CurrentLanguage, 1);
    // A pick in this page stores the choice, then emits SigAllLanguage followed by
    // SigLanguageSameB, which the settings box follows.
    QCOMPARE(order, (QStringList{QStringLiteral("all1"), QStringLiteral("sameB1")}));
    QCOMPARE(otherBox->currentIndex(), 1);
    QString chinese;
    // Entry 1 of DialogChangeTexts in language 1 is the text label_3 should now show.
    QVERIFY(LanguageText(DialogChangeTexts, 1, 1, &chinese));
    QCOMPARE(ui()->label_3->text(), chinese);

    // The settings page's box moves this one without a write or a broadcast.
    MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QStringLiteral("1"));
    order.clear();
    hub->PostSigLanguageSameA(2);
    QCOMPARE(ui()->comboBox->currentIndex(), 2);
    // SigLanguageSameA only moves this page's box; it neither stores nor broadcasts.
    QCOMPARE(order, QStringList{QStringLiteral("sameA2")});
    QCOMPARE(macroIniValue(QStringLiteral("Language/Language")), QStringLiteral("1"));

    // And this page's choice moves the settings page's box the same way: shown, not stored again.
    order.clear();
    hub->PostSigLanguageSameB(2);
    QCOMPARE(otherBox->currentIndex(), 2);
    QCOMPARE(order, QStringList{QStringLiteral("sameB2")});
    QCOMPARE(macroIniValue(QStringLiteral("Language/Language")), QStringLiteral("1"));

    // The user picks Traditional Chinese in the settings page's box: stored once, broadcast, this box follows.
    order.clear();
    // A pick in the settings box stores once and emits SigAllLanguage then SigLanguageSameA, which
    // this box follows.
    otherBox->setCurrentIndex(2);
    emit otherBox->activated(2);
    QCOMPARE(macroIniValue(QStringLiteral("Language/Language")), QStringLiteral("2"));
    QCOMPARE(CurrentLanguage, 2);
    QCOMPARE(order, (QStringList{QStringLiteral("all2"), QStringLiteral("sameA2")}));
    QCOMPARE(ui()->comboBox->currentIndex(), 2);
    QVERIFY(LanguageText(DialogChangeTexts, 2, 1, &chinese));
    QCOMPARE(ui()->label_3->text(), chinese);

    // Disconnects before restoring English so the restore is not recorded into order.
    disconnect(a);
    disconnect(b);
    disconnect(c);
    ui()->comboBox->setCurrentIndex(0);
    emit ui()->comboBox->activated(0);
    // English is stored again for the tests that follow.
    QCOMPARE(macroIniValue(QStringLiteral("Language/Language")), QStringLiteral("0"));
}

// A language choice that cannot be saved still applies, and the list says that the next start forgets it;
// Macro.ini stays as it was.
void TestDeviceChoice::languageNotKept()
{
    // Stores "0" first so the file holds known bytes to compare with after the failed write.
    QVERIFY(
        MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QStringLiteral("0")));
    QFile file(MacroIni::Instance()->FilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray options = file.readAll();
    file.close();
    // The file is longer than eight bytes, so the FileSizeLimit of 8 below cannot hold it and the
    // write fails.
    QVERIFY(options.size() > 8);
    ModalDriver driver;
    QString text;
    driver.whenModal([&](QWidget* dialog) {
        text = ModalDriver::textOf(dialog, QStringLiteral("label"));
        QVERIFY(ModalDriver::click(dialog, QStringLiteral("CloseButton")));
    });
    // The failed write logs a warning; declaring it here keeps it from counting as an unexpected
    // message.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be written")));
    {
        // The size limit lasts only for this block; its end lifts the limit before the file is
        // read again.
        FileSizeLimit full(8);
        QVERIFY(full.active());
        ui()->comboBox->setCurrentIndex(2);
        emit ui()->comboBox->activated(2);
    }
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    // The notice comes in the new language: entry 45 of FormSettingTexts for language 2.
    QCOMPARE(text, FormSettingTexts.at(2).at(45));
    QCOMPARE(CurrentLanguage, 2);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), options);
    file.close();
    // With the limit gone, English is picked again and applied.
    ui()->comboBox->setCurrentIndex(0);
    emit ui()->comboBox->activated(0);
    QCOMPARE(CurrentLanguage, 0);
}

// The skinned list waits, hidden in the language box, until the list first opens (laid out, it would load the
// Chinese fonts for the languages' names); it then lists every language in the box's skin colours.
void TestDeviceChoice::languageListIsSkinnedWhenItOpens()
{
    // The box is this page's MyConmboBox, which holds its own skinned list.
    MyConmboBox* box = ui()->comboBox;
    // Past the page's first paint and the step that follows it, which skins the hidden notice.
    QTRY_VERIFY_WITH_TIMEOUT(ui()->FindVer->styleSheet().contains(QStringLiteral("BackGround.png")), 5000);
    QAbstractItemView* list = box->List();
    QVERIFY(qobject_cast<QListView*>(list));
    // Before the first popup the list is a hidden child of the box, already carrying the
    // selected-item style.
    QVERIFY(list->parentWidget() == box && list->isHidden());
    QVERIFY(list->styleSheet().contains(QStringLiteral("QListView::item:selected")));
    QCOMPARE(box->maxVisibleItems(), 5);
    // Opening the popup installs the same list as the box's view.
    box->showPopup();
    QCOMPARE(box->view(), list);
    QTRY_VERIFY_WITH_TIMEOUT(box->view()->isVisible(), 5000);
    // Three rows, one per language, each 25 pixels high in the skinned style.
    QCOMPARE(box->view()->model()->rowCount(), 3);
    QVERIFY(box->view()->styleSheet().contains(QStringLiteral("ComboboxTextBack.png")));
    QVERIFY(box->view()->visualRect(box->model()->index(2, 0)).height() == 25);
    // Closes the popup and waits, so no open popup is left for later tests.
    box->hidePopup();
    QTRY_VERIFY_WITH_TIMEOUT(!box->view()->isVisible(), 5000);
}

void TestDeviceChoice::noAppearBoxStoresItsState()
{
    // Clicking toggles the box: becoming ticked stores IsShow "1", becoming unticked stores "0".
    ui()->NoApear->setChecked(false);
    ui()->NoApear->click();
    QCOMPARE(macroIniValue(QStringLiteral("FindNew/IsShow")), QStringLiteral("1"));
    ui()->NoApear->click();
    QCOMPARE(macroIniValue(QStringLiteral("FindNew/IsShow")), QStringLiteral("0"));
    // The FindVer notice stays hidden after the clicks.
    QVERIFY(!ui()->FindVer->isVisible());
}

void TestDeviceChoice::noAppearBoxNotStored_data()
{
    // ticked is the state before the click, so each row tries to store the opposite value under a
    // different language.
    QTest::addColumn<bool>("ticked"); // before the click
    QTest::addColumn<int>("language");
    QTest::newRow("tick, English") << false << 0;
    QTest::newRow("untick, Simplified Chinese") << true << 1;
    QTest::newRow("tick, Traditional Chinese") << false << 2;
}

// A choice that Macro.ini cannot keep is told, and the box goes back to what is kept.
void TestDeviceChoice::noAppearBoxNotStored()
{
    QFETCH(bool, ticked);
    QFETCH(int, language);
    // The box and Macro.ini start out agreeing, so after the failed write the box can be compared
    // with what is stored.
    QVERIFY(MacroIni::Instance()->SetValue(QStringLiteral("FindNew"), QStringLiteral("IsShow"),
                                           ticked ? QStringLiteral("1") : QStringLiteral("0")));
    ui()->NoApear->setChecked(ticked);
    QFile file(MacroIni::Instance()->FilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray options = file.readAll();
    file.close();
    // The language is set directly, without a broadcast, only so the notice picks its text; it is
    // restored below.
    const int languageBefore = CurrentLanguage;
    CurrentLanguage = language;
    ModalDriver driver;
    QString text;
    QPixmap shot;
    driver.whenModal([&](QWidget* dialog) {
        text = ModalDriver::textOf(dialog, QStringLiteral("label"));
        // The notice is grabbed while it is shown; the picture is saved only after the size limit
        // ends.
        shot = dialog->grab();
        QVERIFY(ModalDriver::click(dialog, QStringLiteral("CloseButton")));
    });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be written")));
    {
        FileSizeLimit full(8);
        QVERIFY(full.active());
        ui()->NoApear->click();
    }
    // The language is restored before QVERIFY2, which would return early on failure and leave it
    // changed.
    const bool answered = driver.done();
    CurrentLanguage = languageBefore;
    QVERIFY2(answered, qPrintable(driver.failures().join(QStringLiteral("; "))));
    // Saved once the disk has room again.
    QVERIFY(shot.save(screenshotFolder() + QStringLiteral("/no-appear-not-kept-%1.png").arg(language)));
    // The notice is entry 9 of DialogChangeTexts in the row's language.
    QCOMPARE(text, DialogChangeTexts.at(language).at(9));
    // The box goes back to its earlier state and the file keeps its bytes.
    QCOMPARE(ui()->NoApear->isChecked(), ticked);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), options);
    file.close();
}

void TestDeviceChoice::tileClickStartsTheConnection()
{
    // The device's 150 ms before the connection pass, at its real length.
    const TimingScale designTiming(1.0);
    // One online 8K receiver of model 1 gives one tile whose entry is copied before the click.
    const QString id = m_bus->plugReceiver(1, DeviceKind::Receiver8K);
    rebuild();
    QCOMPARE(TileButtons.size(), 1);
    const DeviceAllInfo entry = DeviceChoiceList.first();

    // The recorder starts here, so the first names it holds come from the click.
    HubRecorder recorder;
    // What the top-level window does on SigChangeMainDialog(1): the per-device window's hot-plug callback.
    QMetaObject::Connection pageSwitch =
        connect(PostMsg::GetInstance(), &PostMsg::SigChangeMainDialog, this, [](int index) {
            if (index == 1)
                StartUsbChanged(OnMainPageHotPlug, 600);
        });
    QSignalSpy mouseIndex(PostMsg::GetInstance(), &PostMsg::SigMouseIndex);
    int selected = 0;
    QMetaObject::Connection selection =
        connect(PostMsg::GetInstance(), &PostMsg::SigSelectMouseInfo, this, [&](DeviceAllInfo) { ++selected; });
    QElapsedTimer clock;
    clock.start();
    // The click is handled synchronously, including the 150 ms wait, so the elapsed time covers
    // it.
    QTest::mouseClick(TileButtons.first(), Qt::LeftButton);
    const qint64 elapsed = clock.elapsed();
    disconnect(pageSwitch);
    disconnect(selection);

    // The click waits at least 150 ms, selects the device once and makes it the current device
    // with driveIndex 0.
    QVERIFY(elapsed >= 150);
    QCOMPARE(selected, 1);
    QCOMPARE(GetCurrentDevice().devicePath, entry.devicePath);
    QCOMPARE(GetCurrentDevice().driveIndex, 0);
    QCOMPARE(mouseIndex.size(), 1);
    QCOMPARE(mouseIndex.first().first().toInt(), 0);
    // The first three hub signals come in this order: version, USB version text, then the page
    // switch.
    QCOMPARE(recorder.names().mid(0, 3), (QStringList{QStringLiteral("SigSetver"), QStringLiteral("SigLabelTextB"),
                                                      QStringLiteral("SigChangeMainDialog")}));
    // SigSetver carries 6 and SigLabelTextB the entry's USB version text.
    QCOMPARE(recorder.named(QStringLiteral("SigSetver")).first().args.first().toInt(), 6);
    QCOMPARE(recorder.named(QStringLiteral("SigLabelTextB")).first().args.first().toString(), entry.usbVersion);
    QCOMPARE(recorder.named(QStringLiteral("SigChangeMainDialog")).first().args.first().toInt(), 1);
    QCOMPARE(ConnectionActive.load(), 1);
    // The connection pass opens the chosen device.
    QTRY_VERIFY(hidusb::sim::callCount("UsbServerC_Start") >= 1);
    QVERIFY(coretest::waitForWorkerIdle());
    QCOMPARE(GetCurrentDevicePath(), SimBus::path(id));
}

void TestDeviceChoice::unlistedReceiverClickOpensPairing()
{
    // A receiver spec with its model changed to 9, which the configuration does not list.
    hidusb::DeviceSpec foreign = SimBus::receiverSpec(1, DeviceKind::Receiver8K);
    foreign.mid = 9;
    m_bus->plug(foreign);
    rebuild();
    QCOMPARE(TileButtons.size(), 1);
    // QPointer notices when the clicked tile is deleted by the rebuild that runs during the click.
    QPointer<mytoolButtonEnter> clicked = TileButtons.first();

    ModalDriver driver;
    QString dialogName;
    driver.whenModal([&](QWidget* dialog) {
        dialogName = dialog->objectName();
        // Closing hands hot-plug back to this page, which rebuilds its tiles under the running click.
        ModalDriver::click(dialog, QStringLiteral("CloseButton"));
    });
    // Clicking an unlisted receiver opens the pairing dialog instead of connecting.
    QTest::mouseClick(clicked.data(), Qt::LeftButton);

    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    QCOMPARE(dialogName, QStringLiteral("Match"));
    // The device is kept as the one to pair, no connection starts and no pairing command is sent
    // when the dialog is closed unused.
    QVERIFY(PairSelectedDevice);
    QCOMPARE(SelectedDevice.devicePath, DeviceChoiceList.first().devicePath);
    QCOMPARE(ConnectionActive.load(), 0);
    QCOMPARE(hidusb::sim::callCount("UsbServer_EnterDonglePairOnlyCid"), 0);
    // The rebuild under the click made a new tile, and the clicked one is deleted later, once the
    // event loop runs.
    QCOMPARE(TileButtons.size(), 1);
    QVERIFY(TileButtons.first() != clicked.data());
    QTRY_VERIFY(clicked.isNull());
}

void TestDeviceChoice::offlineTwinGoesThroughPairingCheck_data()
{
    // The stored mouse version, the receiver's USB version and the outcome name the path the click
    // should take.
    QTest::addColumn<QString>("storedMouseVersion");
    QTest::addColumn<int>("receiverVersion");
    QTest::addColumn<QString>("outcome");

    // The shipped images of model 1: mouse v1.06, 8K receiver v1.05.
    QTest::newRow("no mouse version stored") << QString() << 0 << "pairing";
    QTest::newRow("neither image differs") << "v1.06" << 0 << "ask, cancel";
    QTest::newRow("both images differ") << "v1.01" << 0x0101 << "ask, pair";
    QTest::newRow("only the mouse image differs") << "v1.01" << 0 << "warning";
    QTest::newRow("only the receiver image differs") << "v1.06" << 0x0101 << "connect";
}

void TestDeviceChoice::offlineTwinGoesThroughPairingCheck()
{
    QFETCH(QString, storedMouseVersion);
    QFETCH(int, receiverVersion);
    QFETCH(QString, outcome);

    // The same mouse model on two receivers: the one clicked has no mouse, the other one has.
    m_bus->plugReceiver(1, DeviceKind::Receiver4K);
    // The second receiver is an 8K receiver of the same model with no mouse, carrying the row's
    // USB version.
    hidusb::DeviceSpec empty = SimBus::receiverSpec(1, DeviceKind::Receiver8K);
    empty.online = false;
    empty.usbVersion = uint16_t(receiverVersion);
    m_bus->plug(empty);
    // Registry key under which the mouse version is stored for this model; the row either removes
    // it or sets it.
    const QString key = QStringLiteral("MouseVer") + QStringLiteral("10") + QStringLiteral("1");
    if (storedMouseVersion.isEmpty())
        platform::registry::remove(platform::registry::mouseDriveTestKey(), key);
    else
        platform::registry::setValue(platform::registry::mouseDriveTestKey(), key, storedMouseVersion);
    rebuild();
    // The offline twin is second in DeviceChoiceList, so its tile is the one clicked.
    QCOMPARE(TileButtons.size(), 2);
    QVERIFY(!DeviceChoiceList.at(1).online);
    const QString offlinePath = DeviceChoiceList.at(1).devicePath;

    ModalDriver driver;
    QStringList shown;
    auto closePairing = [&](QWidget* dialog) {
        shown << dialog->objectName();
        ModalDriver::click(dialog, QStringLiteral("CloseButton"));
    };
    // Registers the answers for the dialogs this row expects, in the order they appear; the
    // "connect" row registers none.
    if (outcome == QLatin1String("pairing")) {
        driver.whenModal(closePairing);
    } else if (outcome == QLatin1String("ask, cancel")) {
        driver.whenModal([&](QWidget* dialog) {
            shown << dialog->objectName();
            ModalDriver::click(dialog, QStringLiteral("Cancel"));
        });
    } else if (outcome == QLatin1String("ask, pair")) {
        driver.whenModal([&](QWidget* dialog) {
            shown << dialog->objectName();
            ModalDriver::click(dialog, QStringLiteral("OK"));
        });
        // After OK in the repair question, the pairing dialog follows and is closed.
        driver.whenModal(closePairing);
    } else if (outcome == QLatin1String("warning")) {
        driver.whenModal([&](QWidget* dialog) {
            shown << dialog->objectName() << ModalDriver::textOf(dialog, QStringLiteral("label"));
            // The warning is answered with its NewHong button, and its text is recorded to be
            // checked.
            ModalDriver::click(dialog, QStringLiteral("NewHong"));
        });
    }
    HubRecorder recorder;
    QTest::mouseClick(TileButtons.at(1), Qt::LeftButton);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));

    // Only the "connect" row switches to the device page, and ConnectionActive agrees with that.
    const bool connected = recorder.count(QStringLiteral("SigChangeMainDialog")) > 0;
    QCOMPARE(connected, outcome == QLatin1String("connect"));
    QCOMPARE(ConnectionActive.load(), connected ? 1 : 0);
    if (outcome == QLatin1String("pairing"))
        QCOMPARE(shown, QStringList{QStringLiteral("Match")});
    else if (outcome == QLatin1String("ask, cancel"))
        QCOMPARE(shown, QStringList{QStringLiteral("RePair")});
    else if (outcome == QLatin1String("ask, pair"))
        QCOMPARE(shown, (QStringList{QStringLiteral("RePair"), QStringLiteral("Match")}));
    else if (outcome == QLatin1String("warning"))
        QCOMPARE(shown, (QStringList{QStringLiteral("UpDateWarning"), WiredModeText}));
    else
        QVERIFY(shown.isEmpty());
    // Whenever pairing opened, the offline twin is the device kept to pair.
    if (shown.contains(QStringLiteral("Match"))) {
        QVERIFY(PairSelectedDevice);
        QCOMPARE(SelectedDevice.devicePath, offlinePath);
    }
    // Waits for the worker so no pass is still running when cleanup resets the core.
    QVERIFY(coretest::waitForWorkerIdle());
}

void TestDeviceChoice::everyPictureExists()
{
    // Four tiles in different states: online, offline, cabled and unlisted, so the page loads each
    // tile picture.
    m_bus->plugReceiver(1, DeviceKind::Receiver8K);
    hidusb::DeviceSpec sleeping = SimBus::receiverSpec(2, DeviceKind::Receiver1K);
    sleeping.online = false;
    m_bus->plug(sleeping);
    m_bus->plugCabled(3);
    hidusb::DeviceSpec foreign = SimBus::receiverSpec(1, DeviceKind::Receiver2K);
    foreign.mid = 9;
    m_bus->plug(foreign);
    rebuild();
    QCOMPARE(TileButtons.size(), 4);

    int named = 0;
    int inMatch = 0;
    Match match;
    // Checks the pictures named by the page and by a pairing dialog; the count over 20 shows the
    // scan found the style sheets.
    const QStringList problems =
        skincheck::pictureProblems(m_page, &named) + skincheck::pictureProblems(&match, &inMatch);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY(named + inMatch > 20);
    QStringList urls;
    // The pictures that the tiles and the pairing button switch to.
    for (const char* name : {"OnLine0.png", "DisOnlin0.png", "DisOnline.png", "Unknow.png", "OnLineUsb.png",
                             "OnLineWifi.png", "1KHz.png", "2KHz.png", "4KHz.png", "8KHz.png"})
        urls.append(DeviceChoicePicturePath + QLatin1String(name));
    for (const char* name : {"Pair.png", "PairFail.png", "PairSuccess.png"})
        urls.append(PairPictureDir + QLatin1String(name));
    for (const QString& url : qAsConst(urls))
        QVERIFY2(QFile::exists(url), qPrintable(url));
}

void TestDeviceChoice::screenshotsOfTwoTiles()
{
    // Two tiles, one online and one offline, give one screenshot per language.
    m_bus->plugReceiver(1, DeviceKind::Receiver8K);
    hidusb::DeviceSpec sleeping = SimBus::receiverSpec(2, DeviceKind::Receiver4K);
    sleeping.online = false;
    m_bus->plug(sleeping);
    rebuild();
    QCOMPARE(TileButtons.size(), 2);

    const QString folder = screenshotFolder();
    for (int language = 0; language < 3; ++language) {
        // As at start-up: the box shows the language, then every window takes it.
        CurrentLanguage = language;
        // The box is moved first, then every window takes the language, and the box index is
        // checked to follow.
        PostMsg::GetInstance()->PostSigLanguageSameA(language);
        PostMsg::GetInstance()->PostSigAllLanguage(language);
        QCOMPARE(ui()->comboBox->currentIndex(), language);
        const QString file = folder + QStringLiteral("/devicechoice_two_tiles_%1.png").arg(language);
        // Grabs the host, so the screenshot shows the page as laid out in its window; a non-empty
        // file is required.
        QVERIFY(m_host->grab().save(file));
        QVERIFY(QFileInfo(file).size() > 0);
    }
}

// The page's background is stored small and stretched by the skin: painted, it is the generator's
// full-size drawing, to within a few levels of the gradient.
void TestDeviceChoice::backgroundLooksAsDrawn()
{
    const picturegen::PictureSpec* spec = nullptr;
    // Looks up the generator's entry for the page background; the last match wins, as the loop
    // does not stop.
    for (const picturegen::PictureSpec& candidate : picturegen::Pictures) {
        if (QLatin1String(candidate.folder) == QLatin1String("DialogChange") &&
            QLatin1String(candidate.name) == QLatin1String("MainBack.png"))
            spec = &candidate;
    }
    QVERIFY(spec);
    QVERIFY(picturegen::stretchedPicture(*spec));
    // The stored picture must be more than eight times smaller in area: a 100x70 store of a
    // 1000x700 drawing gives 7,000 x 8 = 56,000, below 700,000.
    QVERIFY(picturegen::storedWidth(*spec) * picturegen::storedHeight(*spec) * 8 < spec->width * spec->height);

    // The frame is rendered alone onto black, so only its own background and children are
    // compared.
    QImage painted(ui()->frameChange->size(), QImage::Format_RGB32);
    painted.fill(Qt::black);
    ui()->frameChange->render(&painted, QPoint(), QRegion(), QWidget::RenderFlags()); // the frame alone
    const int largest = skincheck::largestDifference(picturegen::drawPicture(*spec), painted);
    // The largest difference must be between 0 and 4; a negative result fails as well.
    QVERIFY2(largest >= 0 && largest <= 4, qPrintable(QStringLiteral("largest difference %1").arg(largest)));
}

// Creates the application and runs initTestCase once, then each private slot in declaration order
// with init and cleanup around every test and data row.
QTEST_MAIN(TestDeviceChoice)
#include "tst_devicechoice.moc"
