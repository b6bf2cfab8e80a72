#include "app/ConfigIni.h"
#include "app/LanguageTables.h"
#include "app/MacroIni.h"
#include "app/StartUp.h"
#include "app/state/FirmwareState.h"
#include "device/DeviceAllInfo.h"
#include "device/FirmwareImages.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "platform/Registry.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/CoreSession.h"
#include "support/ModalDriver.h"
#include "support/ProgramFolder.h"
#include "support/SimBus.h"
#include "widgets/UpDateRepair.h"
#include "windows/DeviceChoiceTiles.h"
#include "windows/DialogChange.h"
#include "windows/DialogMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cstring>

using namespace hidusb;
using namespace hidusb::ids;

namespace {

// The shipped image of model 1 under a model-group key (MM, D4M).
QByteArray shippedImage(uint8_t kind, const char* key)
{
    ConfigIni* config = ConfigIni::Instance();
    if (!FindRepairImage(kind, QString(), config->GetValue(QStringLiteral("Drive1"), QLatin1String(key)),
                         config->GetValue(QStringLiteral("Option"), QStringLiteral("CID")).toInt(), MidModel1))
        return QByteArray();
    return RepairImageList().value(0);
}

const char* const ChildFlag = "--repair-check-child";

// The child: a receiver of model 1 listed, and a damaged failure record (a kind no update has, a model id no
// group has); Repair is clicked on the device list and the child prints what the repair window says.
int child(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    CreateUserFolders(platform::userFolder());
    EnsureMacroIni(platform::userFolder());
    SimBus bus;
    bus.plugReceiver(MidModel1, DeviceKind::Receiver4K);
    // The notice naming the damaged Config.ini is closed as a user would.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == QLatin1String("ExeIsRun"))
            modal->close();
    });
    watch.start(20);
    int code = 1;
    {
        DialogMain window;
        window.show();
        if (QTest::qWaitForWindowExposed(&window) && QTest::qWaitFor([] { return DeviceChoiceList.size() == 1; })) {
            SimBus::setFailRecord(QStringLiteral("209,4,10,99"));
            PostMsg::GetInstance()->PostSigUpDateButton(false);
            QTest::mouseClick(window.ChoicePage()->findChild<QPushButton*>(QStringLiteral("Repair")), Qt::LeftButton);
            if (QTest::qWaitFor([] { return RepairDialog && RepairDialog->isVisible(); })) {
                out << "says " << ModalDriver::textOf(RepairDialog, QStringLiteral("ToolText_2")) << '\n';
                RepairDialog->hide();
                code = 0;
            }
        }
        StopUsbChanged();
    }
    SimBus::setFailRecord(QString());
    out.flush();
    return code;
}

} // namespace

// The repair of a failed firmware upgrade: from the device list's Repair button through the settings page's
// firmware window, against the simulated bus and the shipped images.
class TestRepair : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void checks_data();
    void checks();
    void repairsReceiverThenMouse_data();
    void repairsReceiverThenMouse();
    void refusedStart();
    void hugeModelCount();
    void screenshots();

  private:
    void unplugAll();
    // Plugs the 4K receiver of model 1 and its mouse on a cable, the mouse left in boot mode.
    void plugFailedMouse();
    void openRepair();
    QString text(const char* name) const { return ModalDriver::textOf(RepairDialog, QLatin1String(name)); }
    bool shown(const char* name) const { return !ModalDriver::find(RepairDialog, QLatin1String(name))->isHidden(); }
    bool clickable(const char* name) const
    {
        QWidget* button = ModalDriver::find(RepairDialog, QLatin1String(name));
        return button->isVisible() && button->isEnabled();
    }

    SimBus* m_bus = nullptr;
    DialogMain* m_window = nullptr;
    QString m_receiver;
    QString m_cabled;
};

void TestRepair::initTestCase()
{
    CreateUserFolders(platform::userFolder());
    EnsureMacroIni(platform::userFolder());
    m_bus = new SimBus();
    m_window = new DialogMain();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(RepairDialog);
    QVERIFY(!shippedImage(MouseImageKind, "MM").isEmpty());
    QVERIFY(!shippedImage(ReceiverImageKind, "D4M").isEmpty());
}

void TestRepair::cleanupTestCase()
{
    RepairDialog->hide();
    coretest::endConnection();
    delete m_bus;
}

void TestRepair::init()
{
    RepairDialog->hide();
    SimBus::setFailRecord(QString());
    unplugAll();
    sim::setFastTiming(true);
    sim::resetStats();
}

void TestRepair::unplugAll()
{
    for (const QString& id : sim::devices())
        sim::unplug(id);
    QTRY_VERIFY_WITH_TIMEOUT(DeviceChoiceList.isEmpty(), 5000);
}

void TestRepair::plugFailedMouse()
{
    DeviceSpec receiver = SimBus::receiverSpec(MidModel1, DeviceKind::Receiver4K);
    receiver.usbVersion = 0x0102;
    receiver.mouseVersion = 0x0105;
    DeviceSpec cabled = SimBus::cabledSpec(MidModel1);
    cabled.usbVersion = 0x0105;
    cabled.mouseVersion = 0x0105;
    m_cabled = m_bus->plug(cabled);
    m_receiver = m_bus->plug(receiver);
    QVERIFY(SimBus::failIntoBootMode(m_cabled, shippedImage(MouseImageKind, "MM")));
    QTRY_COMPARE_WITH_TIMEOUT(DeviceChoiceList.size(), 1, 5000);
}

void TestRepair::openRepair()
{
    // The device list shows its Repair button while a failure record exists.
    PostMsg::GetInstance()->PostSigUpDateButton(false);
    auto* button = m_window->ChoicePage()->findChild<QPushButton*>(QStringLiteral("Repair"));
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(RepairDialog->isVisible(), 5000);
    QVERIFY(RepairDialog->isModal());
    QVERIFY(IsRepairDialogVisible());
}

void TestRepair::checks_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("plug");
    QTest::addColumn<int>("message"); // element of the AutoRepair table; -1 none
    QTest::addColumn<bool>("ready");

    QTest::newRow("ready") << "210,4,10,1"
                           << "failed mouse" << 12 << true;
    QTest::newRow("two cabled mice") << "210,4,10,1"
                                     << "two cabled" << 10 << false;
    QTest::newRow("record abc, no message") << "abc"
                                            << "receiver" << -1 << false;
    QTest::newRow("none in boot mode") << "210,4,10,1"
                                       << "receiver" << 2 << false;
    QTest::newRow("two ready") << "211,4,10,1"
                               << "two receivers ready" << 3 << false;
    QTest::newRow("a MID of no model group") << "210,4,10,%mid"
                                             << "unknown model" << 8 << false;
    QTest::newRow("receiver record without a cabled mouse") << "211,4,10,1"
                                                            << "receiver" << 6 << false;
    QTest::newRow("mouse record without a receiver") << "210,4,10,1"
                                                     << "one cabled" << 5 << false;
    QTest::newRow("nothing listed") << "211,4,10,1"
                                    << "" << 6 << false;
}

void TestRepair::checks()
{
    QFETCH(QString, record);
    QFETCH(QString, plug);
    QFETCH(int, message);
    QFETCH(bool, ready);

    if (plug == QLatin1String("failed mouse")) {
        plugFailedMouse();
    } else if (plug == QLatin1String("two cabled")) {
        // Two models: two mice of one model make the list ask the user to unplug one.
        m_bus->plugCabled(MidModel1);
        m_bus->plugCabled(MidModel2);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceChoiceList.size(), 2, 5000);
    } else if (plug == QLatin1String("one cabled")) {
        m_bus->plugCabled(MidModel1);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceChoiceList.size(), 1, 5000);
    } else if (plug == QLatin1String("receiver")) {
        m_bus->plugReceiver(MidModel1, DeviceKind::Receiver4K);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceChoiceList.size(), 1, 5000);
    } else if (plug == QLatin1String("two receivers ready")) {
        // One 4K receiver left in boot mode, one listed next to the cabled mouse.
        const QString boot = m_bus->plugReceiver(MidModel1, DeviceKind::Receiver4K);
        QVERIFY(SimBus::failIntoBootMode(boot, shippedImage(ReceiverImageKind, "D4M")));
        m_bus->plugCabled(MidModel1);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceChoiceList.size(), 1, 5000);
        // The cabled mouse stands for its model's receiver in the list; the receiver is still found.
        m_bus->plugReceiver(MidModel1, DeviceKind::Receiver4K);
        QTRY_COMPARE_WITH_TIMEOUT(FoundDeviceList.size(), 2, 5000);
        QCOMPARE(DeviceChoiceList.size(), 1);
        QVERIFY(DeviceChoiceList.first().wired);
    } else if (plug == QLatin1String("unknown model")) {
        m_bus->plugReceiver(9, DeviceKind::Receiver4K);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceChoiceList.size(), 1, 5000);
    }
    if (record.contains(QLatin1String("%mid"))) {
        // The listed device's own model id, which no model group of Config.ini has.
        const int mid = DeviceChoiceList.first().mid;
        QVERIFY(mid != MidModel1 && mid != MidModel2 && mid != MidModel3);
        record.replace(QLatin1String("%mid"), QString::number(mid));
    }
    SimBus::setFailRecord(record);
    sim::resetStats();

    openRepair();
    if (message < 0) {
        QCOMPARE(text("ToolText_2"), QString());
    } else {
        QCOMPARE(text("ToolText_2"), AutoRepairTexts.at(CurrentLanguage).at(message));
    }
    // The ready state offers Upgrade; a message offers only closing (the button then reads Repair).
    QCOMPARE(text("NewHong_2"), ready || message < 0 ? AutoRepairTexts.at(CurrentLanguage).at(4)
                                                     : DialogChangeTexts.at(CurrentLanguage).at(4));
    QVERIFY(shown("NewHong"));
    QVERIFY(!shown("progressBar_2"));
    // The check changes no record and flashes nothing.
    QCOMPARE(SimBus::failRecord(), record);
    QCOMPARE(sim::callCount("UsbUpgrade_Start"), 0);
    QVERIFY(!RepairRunning);
    QVERIFY(ModalDriver::click(RepairDialog, QStringLiteral("NewHong")));
    QVERIFY(!RepairDialog->isVisible());
    QVERIFY(!IsRepairDialogVisible());
}

void TestRepair::repairsReceiverThenMouse_data()
{
    QTest::addColumn<int>("mouseFailsAt");
    QTest::addColumn<QString>("record");
    QTest::newRow("both stages succeed") << -1 << QString();
    QTest::newRow("mouse stage fails again") << 40 << "210,4,10,1";
}

void TestRepair::repairsReceiverThenMouse()
{
    QFETCH(int, mouseFailsAt);
    QFETCH(QString, record);
    plugFailedMouse();
    SimBus::setFailRecord(QStringLiteral("210,4,10,1"));
    openRepair();
    QCOMPARE(text("ToolText_2"), AutoRepairTexts.at(CurrentLanguage).at(12));
    sim::failUpgradeAt(m_cabled, mouseFailsAt);
    sim::resetStats();

    QSignalSpy progress(PostMsg::GetInstance(), SIGNAL(SigAutoRepairProgress(int)));
    QSignalSpy button(PostMsg::GetInstance(), SIGNAL(SigUpDateButton(bool)));
    // What stands when the result is told, on whichever thread tells it.
    std::atomic<int> results{0};
    std::atomic<bool> endedFirst{false};
    QObject observer;
    connect(
        PostMsg::GetInstance(), &PostMsg::SigAutoRepair, &observer,
        [&](int) {
            ++results;
            endedFirst = !RepairRunning && NoUpgradeRunning && !RepairFlashing && SimBus::failRecord() == record;
        },
        Qt::DirectConnection);
    QVERIFY(ModalDriver::click(RepairDialog, QStringLiteral("NewHong_2")));
    QVERIFY(RepairRunning);
    QVERIFY(!NoUpgradeRunning);
    QVERIFY(!shown("NewHong_2") && !shown("NewHong") && shown("progressBar_2"));
    QCOMPARE(text("ToolText_2"), ProgressTexts.at(CurrentLanguage).at(0));

    const QString result = ProgressTexts.at(CurrentLanguage).at(mouseFailsAt < 0 ? 1 : 2);
    QTRY_COMPARE_WITH_TIMEOUT(text("ToolText_2"), result, 40000);
    // The repair had ended, its record written, before the window heard of it; the window shows the result
    // whole, so Close works the moment it is shown.
    QCOMPARE(results.load(), 1);
    QVERIFY(endedFirst);
    QVERIFY(clickable("NewHong"));
    // The receiver first, then the mouse: each half of the bar.
    QCOMPARE(sim::callCount("UsbUpgrade_Start"), 2);
    QVector<int> values;
    for (const QList<QVariant>& args : progress)
        values << args.first().toInt();
    QVERIFY(values.contains(50));
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QVERIFY(values.first() <= 50);
    QVERIFY(values.last() > 50);
    QCOMPARE(sim::usbVersion(m_receiver), uint16_t(0x0104));
    QCOMPARE(SimBus::failRecord(), record);
    QCOMPARE(button.count(), 1);
    QCOMPARE(button.first().first().toBool(), mouseFailsAt < 0);
    auto* repairButton = m_window->ChoicePage()->findChild<QPushButton*>(QStringLiteral("Repair"));
    if (mouseFailsAt < 0) {
        QCOMPARE(sim::mouseVersion(m_cabled), uint16_t(0x0106));
        QVERIFY(!sim::inBootMode(m_cabled));
        QVERIFY(!repairButton->isVisible());
    } else {
        QVERIFY(sim::inBootMode(m_cabled));
        QVERIFY(repairButton->isVisible());
    }
    QVERIFY(ModalDriver::click(RepairDialog, QStringLiteral("NewHong")));
    QVERIFY(!RepairDialog->isVisible());
}

void TestRepair::refusedStart()
{
    plugFailedMouse();
    SimBus::setFailRecord(QStringLiteral("210,4,10,1"));
    openRepair();
    // The receiver stops answering: the library refuses to start its image.
    QVERIFY(sim::setMute(m_receiver, true));
    sim::resetStats();
    QVERIFY(ModalDriver::click(RepairDialog, QStringLiteral("NewHong_2")));
    QCOMPARE(sim::callCount("UsbUpgrade_Start"), 1);
    QCOMPARE(text("ToolText_2"), ProgressTexts.at(CurrentLanguage).at(2));
    QVERIFY(shown("NewHong"));
    QVERIFY(!RepairRunning);
    QVERIFY(NoUpgradeRunning);
    QVERIFY(!RepairFlashing);
    // Nothing was touched: the old record stands, no new one.
    QCOMPARE(SimBus::failRecord(), QStringLiteral("210,4,10,1"));
    QVERIFY(!sim::inBootMode(m_receiver));
    QVERIFY(sim::setMute(m_receiver, false));
    QVERIFY(ModalDriver::click(RepairDialog, QStringLiteral("NewHong")));
    QVERIFY(!RepairDialog->isVisible());
}

// A hand-edited Config.ini that claims billions of models: the repair check looks through no more model
// groups than the device search does, and says at once that no image fits the record's unknown model.
void TestRepair::hugeModelCount()
{
    QTemporaryDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/../repair-XXXXXX"));
    QVERIFY(folder.isValid());
    QVERIFY(programfolder::make(folder.path()));
    QFile config(programfolder::configPath(folder.path()));
    QVERIFY(config.open(QIODevice::ReadOnly));
    const QByteArray sound = config.readAll();
    config.close();
    QByteArray edited = sound;
    edited.replace("DeviceTotal=3\n", "DeviceTotal=2147483647\n");
    QVERIFY(edited != sound);
    QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(config.write(edited), qint64(edited.size()));
    config.close();

    QProcess run;
    run.start(programfolder::programPath(folder.path()), {QString::fromLatin1(ChildFlag)});
    // Walking every group the file claims would take the better part of an hour.
    const bool finished = run.waitForFinished(60000);
    if (!finished) {
        run.kill();
        run.waitForFinished();
    }
    const QString said = QString::fromUtf8(run.readAllStandardOutput());
    const QString logged = QString::fromUtf8(run.readAllStandardError());
    QVERIFY2(finished, "the repair check did not come back");
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(said + logged));
    QCOMPARE(said.trimmed(), QStringLiteral("says ") + AutoRepairTexts.at(0).at(8));
}

void TestRepair::screenshots()
{
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
    QDir().mkpath(folder);
    plugFailedMouse();
    for (int language = 0; language < 3; ++language) {
        CurrentLanguage = language;
        PostMsg::GetInstance()->PostSigAllLanguage(language);
        SimBus::setFailRecord(QStringLiteral("210,4,10,1"));
        sim::failUpgradeAt(m_cabled, 40);
        // The receiver flashed by the last run comes back through a queued plug change: the list shows it
        // again before Repair is clicked, as it does for a user.
        QTRY_VERIFY_WITH_TIMEOUT(DeviceChoiceList.size() == 1 && !DeviceChoiceList.first().wired, 10000);
        openRepair();
        QCOMPARE(text("ToolText_2"), AutoRepairTexts.at(language).at(12));
        QVERIFY(RepairDialog->grab().save(folder + QStringLiteral("/repair-ready-%1.png").arg(language)));
        // Grabbed as the progress arrives: with fast timing the whole run is over within a few polls.
        QImage busy;
        QObject grabber;
        connect(PostMsg::GetInstance(), &PostMsg::SigAutoRepairProgress, &grabber, [&](int value) {
            if (busy.isNull() && value >= 20)
                busy = RepairDialog->grab().toImage();
        });
        QVERIFY(ModalDriver::click(RepairDialog, QStringLiteral("NewHong_2")));
        QTRY_VERIFY_WITH_TIMEOUT(!busy.isNull(), 20000);
        QVERIFY(busy.save(folder + QStringLiteral("/repair-busy-%1.png").arg(language)));
        QTRY_VERIFY_WITH_TIMEOUT(!RepairRunning && clickable("NewHong"), 40000);
        QVERIFY(ModalDriver::click(RepairDialog, QStringLiteral("NewHong")));
    }
    CurrentLanguage = 0;
    PostMsg::GetInstance()->PostSigAllLanguage(0);
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], ChildFlag) == 0)
        return child(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestRepair test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_repair.moc"
