#include "app/LanguageTables.h"
#include "app/StartUp.h"
#include "app/Timing.h"
#include "app/state/ButtonPageState.h"
#include "app/state/SensorPageState.h"
#include "device/DeviceImage.h"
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
#include "support/Texts.h"
#include "support/TimingScale.h"
#include "widgets/UpDataParam.h"
#include "windows/Dialog.h"
#include "windows/MouseOffLine.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Stands in for the top-level window's offline handling: records each SigMouseOffLineo and the text the
// offline message shows for it.
class OfflineRecorder : public QObject
{
    Q_OBJECT

  public:
    OfflineRecorder() { connect(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)), this, SLOT(onOffline(int))); }
    QList<int> reasons;
    QStringList texts;

  public slots:
    void onOffline(int reason)
    {
        reasons << reason;
        OfflineReason = reason;
        MouseOffLine message;
        texts << ModalDriver::textOf(&message, QStringLiteral("label"));
    }
};

// Counts how often a window is shown.
class ShowCounter : public QObject
{
  public:
    ShowCounter(QWidget* watched, int* shows) : m_shows(shows) { watched->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++*m_shows;
        return QObject::eventFilter(watched, event);
    }

  private:
    int* m_shows;
};

// The wait dialog of the per-device window, driven by the device connection against the simulated bus.
class TestWaitDialog : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void onlineMouseFillsPagesAndCreatesCache();
    void existingCacheIsKept();
    void refreshWaitEndsWithItsRun();
    void secondRequestRestartsTimer();
    void requestDuringWorkRunsOnceMore();
    void escapeDoesNotEndTheWait_data();
    void escapeDoesNotEndTheWait();
    void muteMouseTimesOut();
    void offlineMouseShowsCache();

  private:
    // A tile click on the simulated device; returns when the wait dialog has closed again.
    bool connectAndWait(const QString& id, int runs = 1, int timeoutMs = 20000);
    // What the top-level window does on the way back to the device list.
    void leaveDevice();
    static QString cachePath(uint8_t mid) { return DeviceCachePath(DeviceCacheFileName(hidusb::ids::Cid, mid)); }
    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<SimBus> m_bus;
    std::unique_ptr<Dialog> m_window;
    std::unique_ptr<OfflineRecorder> m_offline;
    std::unique_ptr<QSignalSpy> m_runs;
};

void TestWaitDialog::initTestCase()
{
    CreateUserFolders(platform::userFolder());
    QVERIFY(texts::loadLanguages());
    m_bus.reset(new SimBus);
    m_window.reset(new Dialog(nullptr));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_offline.reset(new OfflineRecorder);
    m_runs.reset(new QSignalSpy(m_window->WaitDialog(), SIGNAL(finished(int))));
}

void TestWaitDialog::cleanupTestCase()
{
    leaveDevice();
    m_runs.reset();
    m_window.reset();
    m_bus.reset();
}

void TestWaitDialog::init()
{
    m_offline->reasons.clear();
    m_offline->texts.clear();
    m_runs->clear();
    hidusb::sim::resetStats();
}

void TestWaitDialog::cleanup()
{
    leaveDevice();
    // Each case starts with an empty bus.
    for (const QString& id : hidusb::sim::devices())
        hidusb::sim::unplug(id);
    QVERIFY(hidusb::sim::devices().isEmpty());
}

bool TestWaitDialog::connectAndWait(const QString& id, int runs, int timeoutMs)
{
    coretest::chooseDevice(id);
    return QTest::qWaitFor([&] { return m_runs->count() >= runs && !m_window->WaitDialog()->isVisible(); }, timeoutMs);
}

void TestWaitDialog::leaveDevice()
{
    ConnectionActive = 0;
    PostMsg::GetInstance()->PostSigMainPageChange();
    UsbServer_Exit();
    StopUsbChanged();
    coretest::waitForWorkerIdle();
    OfflineDetected = false;
    RestartWhenOnline = false;
    DeviceOnline = false;
}

void TestWaitDialog::onlineMouseFillsPagesAndCreatesCache()
{
    // The dialog's real 2.5 s.
    const TimingScale designTiming(1.0);
    const QString mouse = m_bus->plugReceiver(hidusb::ids::MidModel1);
    QFile::remove(cachePath(hidusb::ids::MidModel1));

    QElapsedTimer clock;
    clock.start();
    QVERIFY(connectAndWait(mouse));
    QCOMPARE(m_runs->count(), 1);
    // Closed by its own timer once both pages had filled themselves, well before the time-out.
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(elapsed >= 2400 && elapsed < 8000, qPrintable(QString::number(elapsed)));
    QVERIFY(m_offline->reasons.isEmpty());
    // A successful connection wait leaves both page flags clear for the next image.
    QVERIFY(!ButtonPageUpdated && !SensorPageUpdated);

    const FlashDataMap device = SimBus::image(mouse);
    // The sensor page shows the mouse's five levels, the second current, and its 1000 Hz rate.
    Sensor* sensor = m_window->SensorPage();
    QStringList levels;
    for (const char* name : {"BlueButton", "BrightRedButton", "RedButton", "YellowButton", "GreenButton"})
        levels << sensor->findChild<QToolButton*>(QLatin1String(name))->text();
    QCOMPARE(levels, (QStringList{"400", "800", "1600", "3200", "6400"}));
    QVERIFY(sensor->findChild<QToolButton*>(QStringLiteral("BrightRedButton"))->isChecked());
    QCOMPARE(device.reportRateCode, uint8_t(0x01));
    QVERIFY(sensor->findChild<QToolButton*>(QStringLiteral("Button1000HZ"))->isChecked());
    QCOMPARE(m_window->ButtonPage()->buttonCategories.size(), 9);
    QCOMPARE(m_window->ButtonPage()->buttonValues.at(1), int(device.buttons[1].value));

    // Named after the device's ids (CID 0x0A, model 1), in the user's folder.
    QCOMPARE(hidusb::ids::Cid, uint8_t(0x0A));
    const QString expectedPath = platform::userFolder() + QStringLiteral("/Device_Info/Device_CID0A_MID01.bin");
    QVERIFY2(QFileInfo(expectedPath).isFile(), qPrintable(expectedPath));
    const QByteArray cache = fileBytes(expectedPath);
    QCOMPARE(cache.size(), 10432);
    QCOMPARE(cache.left(4), QByteArray::fromHex("000028BC"));
    QCOMPARE(cache.mid(4), coretest::bytesOf(device));
}

void TestWaitDialog::existingCacheIsKept()
{
    const QString mouse = m_bus->plugReceiver(hidusb::ids::MidModel2, hidusb::DeviceKind::Receiver4K);
    FlashDataMap old{};
    old.dpiLevelCount = 2;
    old.reportRateCode = 8;
    WriteDeviceCache(DeviceCacheFileName(hidusb::ids::Cid, hidusb::ids::MidModel2), old);
    const QByteArray before = fileBytes(cachePath(hidusb::ids::MidModel2));
    QCOMPARE(before.size(), 10432);

    QVERIFY(connectAndWait(mouse));
    QVERIFY(m_offline->reasons.isEmpty());
    QCOMPARE(fileBytes(cachePath(hidusb::ids::MidModel2)), before);
}

void TestWaitDialog::refreshWaitEndsWithItsRun()
{
    const QString mouse = m_bus->plugReceiver(hidusb::ids::MidModel1);
    QVERIFY(connectAndWait(mouse));
    m_runs->clear();

    // The mouse reported a configuration change: the online check restarts the connection pass, which
    // asks the window for a refresh wait and reads the whole configuration again.
    FullReadRequested = true;
    RestartWhenOnline = true;
    QTRY_VERIFY_WITH_TIMEOUT(m_runs->count() == 1 && !m_window->WaitDialog()->isVisible(), 20000);
    QVERIFY(m_offline->reasons.isEmpty());
    // A successful refresh wait leaves the page flags set, and the mode ends with its run.
    QVERIFY(ButtonPageUpdated && SensorPageUpdated);
    QVERIFY(!m_window->WaitDialog()->RefreshWaitMode);

    // So the next connection start is a connection wait again: it creates the missing cache file.
    QFile::remove(cachePath(hidusb::ids::MidModel1));
    leaveDevice();
    m_runs->clear();
    QVERIFY(connectAndWait(mouse));
    QCOMPARE(QFileInfo(cachePath(hidusb::ids::MidModel1)).size(), qint64(10432));
    QVERIFY(!ButtonPageUpdated && !SensorPageUpdated);
}

void TestWaitDialog::secondRequestRestartsTimer()
{
    // The dialog's real 2.5 s.
    const TimingScale designTiming(1.0);
    // A connection start with device data expected, as the worker announces it.
    DeviceImageReady = true;

    QElapsedTimer clock;
    // Both pages already show the mouse's configuration, so the run ends as soon as its timer fires.
    ButtonPageUpdated = true;
    SensorPageUpdated = true;
    QTimer::singleShot(0, [&] {
        clock.start();
        PostMsg::GetInstance()->PostSigUpDataParam(0);
    });
    // Another request 1 s into the first: the same run goes on and counts its 2.5 s from the second.
    QTimer::singleShot(1000, [] { PostMsg::GetInstance()->PostSigUpDataParam(0); });
    QTRY_VERIFY_WITH_TIMEOUT(m_runs->count() >= 1 && !m_window->WaitDialog()->isVisible(), 20000);
    const qint64 elapsed = clock.elapsed();
    QTest::qWait(300);
    QCOMPARE(m_runs->count(), 1);
    QVERIFY2(elapsed >= 3400, qPrintable(QString::number(elapsed)));
    QVERIFY(m_offline->reasons.isEmpty());
}

void TestWaitDialog::requestDuringWorkRunsOnceMore()
{
    DeviceImageReady = true;
    ButtonPageUpdated = SensorPageUpdated = false;
    UpDataParam* wait = m_window->WaitDialog();

    // Driven by what the dialog shows, not by the clock: once the first run is polling the pages (its timer
    // has fired), a new request arrives and the pages report filled; once the second run has begun to poll,
    // they report filled again.
    bool requested = false;
    bool secondFilled = false;
    int visibleRuns = 0;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&] {
        const bool polling = wait->isVisible() && !wait->CloseTimerActive();
        if (!requested && polling) {
            requested = true;
            PostMsg::GetInstance()->PostSigUpDataParam(0);
            ButtonPageUpdated = SensorPageUpdated = true;
        } else if (requested && !secondFilled && m_runs->count() == 1 && polling) {
            secondFilled = true;
            ButtonPageUpdated = SensorPageUpdated = true;
        }
    });
    ShowCounter shows(wait, &visibleRuns);
    watch.start();
    QTimer::singleShot(0, [] { PostMsg::GetInstance()->PostSigUpDataParam(0); });
    QTRY_VERIFY_WITH_TIMEOUT(m_runs->count() == 2 && !wait->isVisible(), 20000);
    watch.stop();
    QVERIFY(requested && secondFilled);
    // Two runs one after the other, never one inside the other.
    QCOMPARE(visibleRuns, 2);
    QCOMPARE(m_runs->count(), 2);
    QVERIFY(m_offline->reasons.isEmpty());
}

void TestWaitDialog::escapeDoesNotEndTheWait_data()
{
    QTest::addColumn<bool>("closeByWindow");
    QTest::newRow("Escape") << false;
    QTest::newRow("window close") << true;
}

// The wait covers pages that are still being filled: neither Escape nor a close from the window system
// ends it; its own work does, once, when its time has come.
void TestWaitDialog::escapeDoesNotEndTheWait()
{
    QFETCH(bool, closeByWindow);
    DeviceImageReady = true;
    ButtonPageUpdated = SensorPageUpdated = true;
    UpDataParam* wait = m_window->WaitDialog();

    QElapsedTimer clock;
    bool tried = false;
    bool visibleAfterTry = false;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (tried || !wait->isVisible() || !wait->CloseTimerActive())
            return;
        tried = true;
        wait->activateWindow();
        if (closeByWindow)
            wait->close();
        else
            QTest::keyClick(wait, Qt::Key_Escape);
        visibleAfterTry = wait->isVisible();
    });
    watch.start();
    QTimer::singleShot(0, [&] {
        clock.start();
        PostMsg::GetInstance()->PostSigUpDataParam(0);
    });
    QTRY_VERIFY_WITH_TIMEOUT(m_runs->count() >= 1 && !wait->isVisible(), 20000);
    const qint64 elapsed = clock.elapsed();
    watch.stop();
    QVERIFY(tried);
    QVERIFY(visibleAfterTry);
    // Not before its own timer (a coarse one may fire 4 % early), at whatever scale the delays run.
    QVERIFY2(elapsed >= timing::WaitDialogClose.ms() * 24 / 25, qPrintable(QString::number(elapsed)));
    // Its work ran with it: a successful connection wait clears both page flags.
    QVERIFY(!ButtonPageUpdated && !SensorPageUpdated);
    QTest::qWait(100);
    QCOMPARE(m_runs->count(), 1);
    QVERIFY(m_offline->reasons.isEmpty());
}

void TestWaitDialog::muteMouseTimesOut()
{
    hidusb::DeviceSpec spec = SimBus::receiverSpec(hidusb::ids::MidModel3);
    const QString mouse = m_bus->plug(spec);
    QVERIFY(hidusb::sim::setMute(mouse, true));
    QFile::remove(cachePath(hidusb::ids::MidModel3));

    QVERIFY(connectAndWait(mouse, 1, 30000));
    QCOMPARE(m_offline->reasons, QList<int>({1}));
    QCOMPARE(m_offline->texts.value(0), MouseOffLineTexts.at(0).at(1));
    // Nothing was read from the mouse, so nothing is cached for it.
    QVERIFY(!QFile::exists(cachePath(hidusb::ids::MidModel3)));
    QCOMPARE(SimBus::sentImageCount(), 0);
}

void TestWaitDialog::offlineMouseShowsCache()
{
    const QString mouse = m_bus->plugReceiver(hidusb::ids::MidModel1);
    QVERIFY(connectAndWait(mouse));
    FlashDataMap cached = SimBus::image(mouse);
    cached.dpiLevelCount = 3;
    cached.buttons[0] = {2, 1, 0};
    WriteDeviceCache(DeviceCacheFileName(hidusb::ids::Cid, hidusb::ids::MidModel1), cached);
    const QByteArray before = coretest::bytesOf(coretest::currentImage());

    // The mouse has gone quiet before the wait dialog's timer fires: the pages show the cached image.
    QVERIFY(hidusb::sim::setOnline(mouse, false));
    DeviceImageReady = false;
    hidusb::sim::resetStats();
    m_runs->clear();
    QTimer::singleShot(0, [] { PostMsg::GetInstance()->PostSigUpDataParam(0); });
    QTRY_VERIFY_WITH_TIMEOUT(m_runs->count() == 1 && !m_window->WaitDialog()->isVisible(), 20000);

    QCOMPARE(m_offline->reasons, QList<int>({0}));
    QCOMPARE(m_offline->texts.value(0), MouseOffLineTexts.at(0).at(0));
    // The cached three levels, not the mouse's five.
    Sensor* sensor = m_window->SensorPage();
    QCOMPARE(sensor->findChild<QComboBox*>(QStringLiteral("ChooseEvent"))->currentText(), QStringLiteral("3"));
    QVERIFY(sensor->findChild<QToolButton*>(QStringLiteral("RedButton"))->isVisibleTo(sensor));
    QVERIFY(!sensor->findChild<QToolButton*>(QStringLiteral("YellowButton"))->isVisibleTo(sensor));
    QCOMPARE(m_window->ButtonPage()->buttonCategories.value(0), 2);
    QCOMPARE(coretest::bytesOf(coretest::currentImage()), before);
    QCOMPARE(SimBus::sentImageCount(), 0);
    hidusb::sim::setOnline(mouse, true);
}

QTEST_MAIN(TestWaitDialog)
#include "tst_waitdialog.moc"
