#include "app/ConfigIni.h"
#include "app/DeviceModels.h"
#include "app/StartUp.h"
#include "app/state/FirmwareState.h"
#include "device/DeviceAllInfo.h"
#include "device/FirmwareImages.h"
#include "device/PostMsg.h"
#include "device/UpdateRun.h"
#include "device/UpgradeState.h"
#include "platform/Registry.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/CoreSession.h"
#include "support/FileSizeLimit.h"
#include "support/SimBus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <functional>
#include <memory>

using namespace hidusb;
using namespace hidusb::ids;

Q_DECLARE_METATYPE(UpdateMessage)

namespace {

std::atomic<int>& upgradeStateOf(int kind)
{
    return kind == ReceiverImageKind ? ReceiverUpgradeState : MouseUpgradeState;
}

// The shipped model-1 image of a kind: the mouse image, or the 4K receiver's.
QByteArray shippedImage(int kind)
{
    ConfigIni* config = ConfigIni::Instance();
    const QString name = config->GetValue(QStringLiteral("Drive1"),
                                          kind == MouseImageKind ? QStringLiteral("MM") : QStringLiteral("D4M"));
    if (!FindFirmwareImage(uint8_t(kind), QString(), name, Cid, MidModel1))
        return QByteArray();
    return UpdateImageList().value(0);
}

} // namespace

// The page and its firmware window as the run sees them: what it was told to show, which timer runs.
class RecordingView : public QObject, public UpdateRunView
{
  public:
    enum Panel { Offered, Busy, Message, Result };

    RecordingView()
    {
        // As the window and the page take them: queued from the library's thread.
        connect(PostMsg::GetInstance(), &PostMsg::SigProgress, this, [this](int value, int code) {
            if (code == 0) {
                progress << value;
                return;
            }
            panel = Result;
            results << code;
        });
        connect(PostMsg::GetInstance(), &PostMsg::SigLabelText, this,
                [this](int which, const QString& text) { (which == 0 ? receiverVersion : mouseVersion) = text; });
    }

    QString receiverVersionText() const override { return receiverVersion; }
    QString mouseVersionText() const override { return mouseVersion; }
    void showTip(UpdateMessage m) override
    {
        panel = Message;
        message = m;
    }
    void showBusy() override { panel = Busy; }
    void showWarning(UpdateMessage m) override { warnings << m; }
    void setMarkerVisible(int kind, bool visible) override
    {
        if (visible)
            markers << kind;
        else
            markers.removeAll(kind);
    }
    void showReceiveNormal() override {}
    void showUpToDate() override { ++upToDate; }
    void startStepTimer(int kind) override
    {
        timerKind = kind;
        timerLog << kind;
    }
    void stopStepTimers() override { timerKind = 0; }

    QString receiverVersion;
    QString mouseVersion;
    Panel panel = Offered;
    UpdateMessage message = UpdateMessage::Error;
    QList<int> results;
    QVector<int> progress;
    QList<UpdateMessage> warnings;
    QList<int> markers;
    int upToDate = 0;
    int timerKind = 0;
    QList<int> timerLog;
};

// The firmware update run of the settings page without a window, against the simulated bus and the shipped
// images: what the check offers, each stage and hand-over, every failure, the resume of a failed update.
class TestUpdateRun : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void checks_data();
    void checks();
    void twoStages();
    void stageFails_data();
    void stageFails();
    void logKeptOnFullDisk();
    void refusedStart();
    void mouseRunNeedsCable();
    void deviceCount_data();
    void deviceCount();
    void mouseGoneWithReceiverInUse();
    void noImageLeft();
    void resumes_data();
    void resumes();

  private:
    QString plugReceiver(uint16_t usbVersion = 0x0102, uint16_t mouseVersion = 0x0105);
    QString plugCabled(uint16_t version = 0x0105);
    // The device in use and the page's list, as the page's hot-plug handling fills them.
    void showDevices(const QString& current);
    // With `current` in use, the page has read both old versions and its check finds two stages to run.
    bool readyForTwoStages(const QString& current);
    // Ticks the run as its timers would, each tick as soon as the library has answered; `beforeTick` sees
    // the kind and step of every tick first.
    void runToEnd(const std::function<void(int kind, int step)>& beforeTick = {});
    // The window shows a result or a message, not the busy panel: it can be closed.
    bool windowSettled() const
    {
        return QTest::qWaitFor([this] { return m_view->panel != RecordingView::Busy; }, 5000);
    }

    std::unique_ptr<SimBus> m_bus;
    std::unique_ptr<RecordingView> m_view;
    std::unique_ptr<UpdateRun> m_run;
};

void TestUpdateRun::initTestCase()
{
    qRegisterMetaType<UpdateMessage>();
    CreateUserFolders(platform::userFolder());
    m_bus.reset(new SimBus);
}

void TestUpdateRun::init()
{
    for (const QString& id : sim::devices())
        sim::unplug(id);
    sim::setFastTiming(true);
    sim::resetStats();
    SimBus::setFailRecord(QString());
    ReceiverUpgradeState = UpgradeIdle;
    MouseUpgradeState = UpgradeIdle;
    MouseUpdateAvailable = false;
    ReceiverUpdateAvailable = false;
    UpdateStageCount = 1;
    UpgradeBusy = false;
    NoUpgradeRunning = true;
    MainPageDeviceList.clear();
    SetCurrentDevice(DeviceAllInfo());
    m_view.reset(new RecordingView);
    m_run.reset(new UpdateRun(m_view.get()));
}

void TestUpdateRun::cleanup()
{
    // A run stopped half-way must not leave the library flashing into the next test.
    QVERIFY(QTest::qWaitFor(
        [] { return ReceiverUpgradeState != UpgradeFlashing && MouseUpgradeState != UpgradeFlashing; }, 10000));
    m_run.reset();
    m_view.reset();
}

QString TestUpdateRun::plugReceiver(uint16_t usbVersion, uint16_t mouseVersion)
{
    DeviceSpec spec = SimBus::receiverSpec(MidModel1, DeviceKind::Receiver4K);
    spec.usbVersion = usbVersion;
    spec.mouseVersion = mouseVersion;
    return m_bus->plug(spec);
}

QString TestUpdateRun::plugCabled(uint16_t version)
{
    DeviceSpec spec = SimBus::cabledSpec(MidModel1);
    spec.usbVersion = version;
    spec.mouseVersion = version;
    return m_bus->plug(spec);
}

void TestUpdateRun::showDevices(const QString& current)
{
    SetCurrentDevice(coretest::tileRecord(current));
    const ConfiguredUsbIds ids = ReadConfiguredUsbIds();
    MainPageDeviceList.clear();
    EnumerateDevices(ids.vid, ids.allPids(), ids.interfaceId, ids.deviceId);
}

bool TestUpdateRun::readyForTwoStages(const QString& current)
{
    showDevices(current);
    m_view->receiverVersion = QStringLiteral("v1.02");
    m_view->mouseVersion = QStringLiteral("v1.05");
    if (!m_run->check())
        return false;
    MouseUpdateAvailable = true;
    ReceiverUpdateAvailable = true;
    return true;
}

void TestUpdateRun::runToEnd(const std::function<void(int kind, int step)>& beforeTick)
{
    for (int ticks = 0; m_view->timerKind != 0; ++ticks) {
        QVERIFY2(ticks < 40, "the run never ends");
        const int kind = m_view->timerKind;
        if (m_run->stepState() == UpdateRun::AwaitEnd)
            QTRY_VERIFY_WITH_TIMEOUT(upgradeStateOf(kind) != UpgradeFlashing, 20000);
        if (beforeTick)
            beforeTick(kind, m_run->stepState());
        m_run->step(kind, kind == ReceiverImageKind ? m_view->receiverVersion : m_view->mouseVersion);
    }
    QCOMPARE(m_run->stepState(), int(UpdateRun::EndRun));
    QVERIFY(!UpgradeBusy);
    QVERIFY(NoUpgradeRunning);
}

// ---------------------------------------------------------------------------------------------

void TestUpdateRun::checks_data()
{
    QTest::addColumn<QString>("devices");  // r = 4K receiver, c = cabled mouse; digit = model
    QTest::addColumn<QString>("versions"); // receiver, mouse as the page shows them
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("inBootMode");  // cabled model-1 mice waiting in boot mode
    QTest::addColumn<QString>("message"); // empty: the update is offered
    QTest::addColumn<int>("stages");

    QTest::newRow("receiver and mouse behind") << "r1 c1"
                                               << "v1.02 v1.05" << QString() << 0 << QString() << 2;
    QTest::newRow("only the mouse behind") << "r1 c1"
                                           << "v1.04 v1.05" << QString() << 0 << QString() << 1;
    QTest::newRow("both wireless") << "r1 r1"
                                   << "v1.02 v1.05" << QString() << 0 << "NoUsb" << 0;
    QTest::newRow("models differ") << "r1 c2"
                                   << "v1.02 v1.05" << QString() << 0 << "NoReceiver" << 0;
    QTest::newRow("no receiver") << "c1 c1"
                                 << "v1.02 v1.05" << QString() << 0 << "NoReceiver" << 0;
    QTest::newRow("two mice among three") << "r1 c1 c1"
                                          << "v1.02 v1.05" << QString() << 0 << "MultiMouse" << 0;
    QTest::newRow("two receivers among three") << "r1 r1 c1"
                                               << "v1.02 v1.05" << QString() << 0 << "MultiDongle" << 0;
    QTest::newRow("no device") << ""
                               << "v1.02 v1.05" << QString() << 0 << "Error" << 0;
    QTest::newRow("nothing newer") << "r1 c1"
                                   << "v1.04 v1.06" << QString() << 0 << "VerNew" << 0;
    QTest::newRow("receiver alone, no record") << "r1"
                                               << "v1.02 v1.05" << QString() << 0 << "NoUsb" << 0;
    QTest::newRow("cabled mouse alone, no record") << "c1"
                                                   << "v1.02 v1.05" << QString() << 0 << "NoReceiver" << 0;
    // A failed update is resumed only with the device the record names.
    QTest::newRow("resume the mouse") << "r1"
                                      << "v1.02 v1.05"
                                      << "210,4,10,1" << 1 << QString() << 2;
    QTest::newRow("resume the mouse, receiver up to date") << "r1"
                                                           << "v1.04 v1.05"
                                                           << "210,4,10,1" << 1 << QString() << 1;
    QTest::newRow("receiver record, receiver listed") << "r1"
                                                      << "v1.02 v1.05"
                                                      << "211,4,10,1" << 0 << "NoUsb" << 0;
    QTest::newRow("mouse record, cabled mouse listed") << "c1"
                                                       << "v1.02 v1.05"
                                                       << "210,4,10,1" << 0 << "NoReceiver" << 0;
    QTest::newRow("record of another model") << "r1"
                                             << "v1.02 v1.05"
                                             << "210,4,10,2" << 0 << "NoReceiver" << 0;
    QTest::newRow("record of another kind") << "r1"
                                            << "v1.02 v1.05"
                                            << "212,4,10,1" << 0 << "Error" << 0;
    QTest::newRow("record of another customer") << "r1"
                                                << "v1.02 v1.05"
                                                << "210,4,11,1" << 0 << "Error" << 0;
    QTest::newRow("nothing in boot mode") << "r1"
                                          << "v1.02 v1.05"
                                          << "210,4,10,1" << 0 << "NoDevice" << 0;
}

void TestUpdateRun::checks()
{
    QFETCH(QString, devices);
    QFETCH(QString, versions);
    QFETCH(QString, record);
    QFETCH(int, inBootMode);
    QFETCH(QString, message);
    QFETCH(int, stages);
    const QMap<QString, UpdateMessage> messages = {{QStringLiteral("NoUsb"), UpdateMessage::NoUsb},
                                                   {QStringLiteral("NoReceiver"), UpdateMessage::NoReceiver},
                                                   {QStringLiteral("MultiMouse"), UpdateMessage::MultiMouse},
                                                   {QStringLiteral("MultiDongle"), UpdateMessage::MultiDongle},
                                                   {QStringLiteral("Error"), UpdateMessage::Error},
                                                   {QStringLiteral("VerNew"), UpdateMessage::VerNew},
                                                   {QStringLiteral("NoDevice"), UpdateMessage::NoDevice}};
    for (int i = 0; i < inBootMode; ++i)
        QVERIFY(SimBus::failIntoBootMode(plugCabled(), shippedImage(MouseImageKind)));
    for (const QString& d : devices.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        DeviceAllInfo info;
        info.cid = Cid;
        info.mid = uint8_t(d.mid(1).toInt());
        info.driveIndex = 0;
        info.wired = d.startsWith(QLatin1Char('c'));
        info.receiverType = info.wired ? TypeCabled : Type4K;
        info.pairedAddress = {0x5A, 0x31, 0x07};
        info.devicePath = QStringLiteral("path-") + QString::number(MainPageDeviceList.size());
        info.online = true;
        MainPageDeviceList << info;
    }
    SetCurrentDevice(MainPageDeviceList.value(0));
    m_view->receiverVersion = versions.section(QLatin1Char(' '), 0, 0);
    m_view->mouseVersion = versions.section(QLatin1Char(' '), 1, 1);
    SimBus::setFailRecord(record);

    const bool offered = m_run->check();
    QCOMPARE(offered, message.isEmpty());
    if (offered) {
        QCOMPARE(m_view->panel, RecordingView::Offered);
        QCOMPARE(UpdateStageCount.load(), stages);
    } else {
        QCOMPARE(m_view->panel, RecordingView::Message);
        QCOMPARE(m_view->message, messages.value(message));
    }
    QCOMPARE(m_run->isReceiverUpToDate(), message == QLatin1String("VerNew"));
    // The check flashes nothing and keeps the record.
    QCOMPARE(sim::callCount("UsbUpgrade_Start"), inBootMode);
    QCOMPARE(SimBus::failRecord(), record);
}

// The receiver first, then the mouse on its cable: each fills half of the bar, one success at the end.
void TestUpdateRun::twoStages()
{
    const QString receiver = plugReceiver();
    const QString cabled = plugCabled();
    showDevices(receiver);
    m_view->receiverVersion = QStringLiteral("v1.02");
    m_view->mouseVersion = QStringLiteral("v1.05");
    QVERIFY(m_run->check());
    QCOMPARE(UpdateStageCount.load(), 2);
    MouseUpdateAvailable = true;
    ReceiverUpdateAvailable = true;
    SimBus::setFailRecord(QStringLiteral("211,4,10,1"));

    m_run->start();
    QCOMPARE(m_view->panel, RecordingView::Busy);
    QVERIFY(UpgradeBusy);
    QVERIFY(!NoUpgradeRunning);
    runToEnd();
    QTRY_COMPARE(m_view->results, QList<int>{2});
    QCOMPARE(m_view->timerLog, (QList<int>{ReceiverImageKind, MouseImageKind}));
    const int half = int(m_view->progress.indexOf(50));
    QVERIFY(half > 0);
    QVERIFY(std::is_sorted(m_view->progress.begin(), m_view->progress.end()));
    QCOMPARE(m_view->progress.last(), 100);
    QCOMPARE(sim::usbVersion(receiver), uint16_t(0x0104));
    QCOMPARE(sim::mouseVersion(cabled), uint16_t(0x0106));
    QCOMPARE(m_view->receiverVersion, QStringLiteral("v1.04"));
    QCOMPARE(m_view->mouseVersion, QStringLiteral("v1.06"));
    QCOMPARE(ReceiverUpgradeState.load(), int(UpgradeSucceeded));
    QCOMPARE(MouseUpgradeState.load(), int(UpgradeSucceeded));
    QVERIFY(!MouseUpdateAvailable && !ReceiverUpdateAvailable);
    QVERIFY(SimBus::failRecord().isEmpty());
    QVERIFY(m_view->markers.isEmpty() && m_view->warnings.isEmpty());
}

void TestUpdateRun::stageFails_data()
{
    QTest::addColumn<int>("failingKind");
    QTest::addColumn<bool>("logWritable");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QList<int>>("runs");
    QTest::newRow("receiver") << int(ReceiverImageKind) << true << "211,4,10,1" << QList<int>{ReceiverImageKind};
    QTest::newRow("mouse") << int(MouseImageKind) << true << "210,4,10,1"
                           << QList<int>{ReceiverImageKind, MouseImageKind};
    QTest::newRow("receiver, no log can be written")
        << int(ReceiverImageKind) << false << "211,4,10,1" << QList<int>{ReceiverImageKind};
}

// A failed stage shows the failure, leaves the record to resume from and the library's log, and nothing
// follows it.
void TestUpdateRun::stageFails()
{
    QFETCH(int, failingKind);
    QFETCH(bool, logWritable);
    QFETCH(QString, record);
    QFETCH(QList<int>, runs);
    const QString log = UpdateLogPath();
    QFile::remove(log);
    QDir().rmdir(log);
    if (!logWritable)
        QVERIFY(QDir().mkpath(log));
    const QString receiver = plugReceiver();
    const QString cabled = plugCabled();
    sim::failUpgradeAt(failingKind == ReceiverImageKind ? receiver : cabled, 40);
    QVERIFY(readyForTwoStages(receiver));

    m_run->start();
    runToEnd();
    QTRY_COMPARE(m_view->results, QList<int>{1});
    QCOMPARE(m_view->timerLog, runs);
    QCOMPARE(upgradeStateOf(failingKind).load(), int(UpgradeFailed));
    QCOMPARE(SimBus::failRecord(), record);
    QVERIFY(!MouseUpdateAvailable && !ReceiverUpdateAvailable);
    QVERIFY(sim::inBootMode(failingKind == ReceiverImageKind ? receiver : cabled));
    if (failingKind == ReceiverImageKind)
        QCOMPARE(sim::mouseVersion(cabled), uint16_t(0x0105));
    if (logWritable) {
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QCOMPARE(text.count("\r\n"), 8);
        QVERIFY(text.contains("40%"));
    } else {
        QVERIFY(QFileInfo(log).isDir());
        QVERIFY(QDir().rmdir(log));
    }
}

// A full disk when the library's log is written: the log of the earlier failure stays whole.
void TestUpdateRun::logKeptOnFullDisk()
{
    const QString log = UpdateLogPath();
    QVERIFY(QDir().mkpath(QFileInfo(log).absolutePath()));
    const QByteArray earlier = QByteArray("an earlier failure at 40%\r\n").repeated(8);
    {
        QFile file(log);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(earlier), qint64(earlier.size()));
    }
    bool written = true;
    {
        FileSizeLimit full(8);
        QVERIFY(full.active());
        written = WriteUpdateLog();
    }
    QVERIFY(!written);
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), earlier);
}

// The library refuses to start: the failure view at once, every flag back, no record.
void TestUpdateRun::refusedStart()
{
    const QString receiver = plugReceiver();
    plugCabled();
    showDevices(receiver);
    m_view->receiverVersion = QStringLiteral("v1.02");
    m_view->mouseVersion = QStringLiteral("v1.05");
    QVERIFY(m_run->check());
    QVERIFY(sim::setMute(receiver, true));
    m_run->start();
    runToEnd();
    QCOMPARE(m_view->results, QList<int>{1});
    QCOMPARE(sim::callCount("UsbUpgrade_Start"), 1);
    QVERIFY(SimBus::failRecord().isEmpty());
    QVERIFY(!RepairRunning);
    QVERIFY(!sim::inBootMode(receiver));
}

// The mouse reached only through its receiver cannot be flashed: the error view, no run.
void TestUpdateRun::mouseRunNeedsCable()
{
    showDevices(plugReceiver());
    m_run->startMouse();
    QCOMPARE(m_view->results, QList<int>{5});
    QVERIFY(m_view->timerLog.isEmpty());
    QVERIFY(!UpgradeBusy);
}

void TestUpdateRun::deviceCount_data()
{
    QTest::addColumn<int>("countedKind");
    QTest::addColumn<bool>("removed"); // the counted device is gone, else a second one is there
    QTest::addColumn<int>("marker");
    QTest::addColumn<QVariant>("warning");
    QTest::addColumn<QVariant>("message");
    QTest::addColumn<int>("result");
    // Started from the window: the marker beside the version, and the window says why nothing ran.
    QTest::newRow("receiver gone") << int(ReceiverImageKind) << true << int(ReceiverImageKind) << QVariant()
                                   << QVariant::fromValue(UpdateMessage::NoDevice) << 0;
    QTest::newRow("second receiver") << int(ReceiverImageKind) << false << int(ReceiverImageKind) << QVariant()
                                     << QVariant::fromValue(UpdateMessage::SameDevice) << 0;
    // The mouse stage after the receiver's: the warning box, and the window says only the receiver was updated.
    QTest::newRow("cabled mouse gone") << int(MouseImageKind) << true << 0
                                       << QVariant::fromValue(UpdateMessage::WiredMode) << QVariant() << 7;
    QTest::newRow("second cabled mouse") << int(MouseImageKind) << false << 0
                                         << QVariant::fromValue(UpdateMessage::SameDevice) << QVariant() << 7;
}

// No device or several where one is to be flashed: that run ends untouched, and the window still ends
// with something to show and Close to press.
void TestUpdateRun::deviceCount()
{
    QFETCH(int, countedKind);
    QFETCH(bool, removed);
    QFETCH(int, marker);
    QFETCH(QVariant, warning);
    QFETCH(QVariant, message);
    QFETCH(int, result);
    const QString receiver = plugReceiver();
    const QString cabled = plugCabled();
    QVERIFY(readyForTwoStages(cabled));

    m_run->start();
    bool changed = false;
    runToEnd([&](int kind, int step) {
        // Before the run looks for its devices: a receiver run lists them with its image, a mouse run counts
        // them when it starts flashing.
        if (changed || kind != countedKind || step != UpdateRun::FindImage)
            return;
        changed = true;
        // What the hot-plug handling makes of the list once the device is unplugged or another plugged.
        const bool wired = kind == MouseImageKind;
        for (int i = 0; i < MainPageDeviceList.size(); ++i) {
            if (MainPageDeviceList[i].wired != wired)
                continue;
            if (removed) {
                MainPageDeviceList.removeAt(i);
            } else {
                DeviceAllInfo other = MainPageDeviceList[i];
                other.devicePath += QStringLiteral("-2");
                MainPageDeviceList << other;
            }
            break;
        }
    });
    QVERIFY(changed);
    QVERIFY(windowSettled());
    QCOMPARE(upgradeStateOf(countedKind).load(), int(UpgradeIdle));
    QCOMPARE(m_view->markers, marker ? QList<int>{marker} : QList<int>());
    QCOMPARE(m_view->warnings,
             warning.isValid() ? QList<UpdateMessage>{warning.value<UpdateMessage>()} : QList<UpdateMessage>());
    if (message.isValid()) {
        QCOMPARE(m_view->panel, RecordingView::Message);
        QCOMPARE(m_view->message, message.value<UpdateMessage>());
        QCOMPARE(sim::callCount("UsbUpgrade_Start"), 0);
    } else {
        QTRY_COMPARE(m_view->results, QList<int>{result});
        QCOMPARE(sim::usbVersion(receiver), uint16_t(0x0104));
        QCOMPARE(sim::mouseVersion(cabled), uint16_t(0x0105));
        QCOMPARE(m_view->timerLog, (QList<int>{ReceiverImageKind, MouseImageKind}));
    }
}

// The receiver is the device in use and the cabled mouse goes while the receiver flashes: the window says
// that the receiver's half is done, not that the update failed, and the mouse's update stays available.
void TestUpdateRun::mouseGoneWithReceiverInUse()
{
    const QString receiver = plugReceiver();
    const QString cabled = plugCabled();
    QVERIFY(readyForTwoStages(receiver));

    m_run->start();
    runToEnd([&](int kind, int step) {
        if (kind != ReceiverImageKind || step != UpdateRun::EndRun)
            return;
        sim::unplug(cabled);
        showDevices(receiver);
    });
    QTRY_COMPARE(m_view->results, QList<int>{7});
    QCOMPARE(m_view->timerLog, QList<int>{ReceiverImageKind});
    QCOMPARE(sim::usbVersion(receiver), uint16_t(0x0104));
    QCOMPARE(MouseUpgradeState.load(), int(UpgradeIdle));
    QVERIFY(MouseUpdateAvailable);
}

// The mouse turns out up to date when its run looks: the button says so, and so does the window.
void TestUpdateRun::noImageLeft()
{
    const QString receiver = plugReceiver(0x0104);
    const QString cabled = plugCabled();
    showDevices(cabled);
    m_view->receiverVersion = QStringLiteral("v1.04");
    m_view->mouseVersion = QStringLiteral("v1.05");
    QVERIFY(m_run->check());
    QCOMPARE(UpdateStageCount.load(), 1);
    MouseUpdateAvailable = true;

    m_run->start();
    runToEnd([&](int kind, int step) {
        // The mouse reports its version meanwhile, already the shipped one.
        if (kind == MouseImageKind && step == UpdateRun::FindImage)
            m_view->mouseVersion = QStringLiteral("v1.06");
    });
    QCOMPARE(m_view->timerLog, (QList<int>{ReceiverImageKind, MouseImageKind}));
    QCOMPARE(ReceiverUpgradeState.load(), int(UpgradeNoImage));
    QCOMPARE(MouseUpgradeState.load(), int(UpgradeNoImage));
    QVERIFY(m_view->upToDate > 0);
    QCOMPARE(sim::callCount("UsbUpgrade_Start"), 0);
    QVERIFY(windowSettled());
    QCOMPARE(m_view->panel, RecordingView::Message);
    QCOMPARE(m_view->message, UpdateMessage::VerNew);
    QVERIFY(m_view->results.isEmpty());
}

void TestUpdateRun::resumes_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<uint16_t>("receiverVersion");
    QTest::addColumn<QList<int>>("runs");
    // The mouse failed: it waits in boot mode on its cable, only the receiver is listed.
    QTest::newRow("mouse") << "210,4,10,1" << uint16_t(0x0104) << QList<int>{MouseImageKind};
    QTest::newRow("mouse, receiver behind too")
        << "210,4,10,1" << uint16_t(0x0102) << QList<int>{ReceiverImageKind, MouseImageKind};
    // The receiver failed: it waits in boot mode, only the cabled mouse is listed.
    QTest::newRow("receiver, then the mouse")
        << "211,4,10,1" << uint16_t(0x0102) << QList<int>{ReceiverImageKind, MouseImageKind};
}

// A failed update offered again is flashed: the device in boot mode, then what else is behind.
void TestUpdateRun::resumes()
{
    QFETCH(QString, record);
    QFETCH(uint16_t, receiverVersion);
    QFETCH(QList<int>, runs);
    const bool mouseFailed = record.startsWith(QLatin1String("210"));
    const QString receiver = plugReceiver(receiverVersion);
    const QString cabled = plugCabled();
    QVERIFY(SimBus::failIntoBootMode(mouseFailed ? cabled : receiver,
                                     shippedImage(mouseFailed ? MouseImageKind : ReceiverImageKind)));
    SimBus::setFailRecord(record);
    showDevices(mouseFailed ? receiver : cabled);
    QCOMPARE(MainPageDeviceList.size(), 1);
    // The page shows the versions of the listed device; the one in boot mode tells none.
    m_view->receiverVersion = mouseFailed ? VersionText(receiverVersion) : QString();
    m_view->mouseVersion = QStringLiteral("v1.05");
    MouseUpdateAvailable = true;
    sim::resetStats();

    QVERIFY(m_run->check());
    QCOMPARE(UpdateStageCount.load(), runs.size());
    m_run->start();
    runToEnd();
    QTRY_COMPARE(m_view->results, QList<int>{2});
    QCOMPARE(m_view->timerLog, runs);
    QCOMPARE(sim::callCount("UsbUpgrade_Start"), runs.size());
    QVERIFY(!sim::inBootMode(receiver) && !sim::inBootMode(cabled));
    QCOMPARE(sim::usbVersion(receiver), uint16_t(0x0104));
    QCOMPARE(sim::mouseVersion(cabled), uint16_t(0x0106));
    QVERIFY(SimBus::failRecord().isEmpty());
}

QTEST_MAIN(TestUpdateRun)
#include "tst_updaterun.moc"
