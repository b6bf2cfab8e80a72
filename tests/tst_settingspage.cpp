#include "app/ConfigIni.h"
#include "app/LanguageTables.h"
#include "app/MacroIni.h"
#include "app/Product.h"
#include "app/StartUp.h"
#include "app/state/FirmwareState.h"
#include "app/state/SettingsPageState.h"
#include "device/DeviceAllInfo.h"
#include "device/DeviceImage.h"
#include "device/DeviceSyncState.h"
#include "device/FirmwareImages.h"
#include "device/PostMsg.h"
#include "device/UpgradeState.h"
#include "device/Worker.h"
#include "pages/settings/FindNewVer.h"
#include "pages/settings/FormSetting.h"
#include "pages/settings/InputPicA.h"
#include "pages/settings/InputPicB.h"
#include "pages/settings/LedInfo.h"
#include "pages/settings/LightModeSet.h"
#include "platform/Desktop.h"
#include "platform/Registry.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/CoreSession.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/ModalDriver.h"
#include "support/SimBus.h"
#include "support/SkinCheck.h"
#include "support/Texts.h"
#include "widgets/DialogPlacement.h"
#include "widgets/StopCloseTime.h"
#include "widgets/UpDateRepair.h"
#include "widgets/UpDateWarning.h"
#include "windows/Dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace hidusb;
using namespace hidusb::ids;

// The failure record as it stands when the update's result `state` (SigProgress) is told, on whichever
// thread tells it: a window acting on the result must find the record already settled.
class RecordWhenTold
{
  public:
    explicit RecordWhenTold(int state)
    {
        QObject::connect(
            PostMsg::GetInstance(), &PostMsg::SigProgress, &m_observer,
            [this, state](int, int told) {
                if (told != state)
                    return;
                QMutexLocker lock(&m_mutex);
                m_record = SimBus::failRecord();
                m_told = true;
            },
            Qt::DirectConnection);
    }
    QString record() const
    {
        QMutexLocker lock(&m_mutex);
        return m_told ? m_record : QStringLiteral("(never told)");
    }

  private:
    QObject m_observer;
    mutable QMutex m_mutex;
    QString m_record;
    bool m_told = false;
};

// The settings page inside the per-device window, against the simulated bus: device options that reach the
// receiver, the firmware update with the shipped images, texts and layout.
class TestSettingsPage : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void texts_data();
    void texts();
    void legalNoticePerProduct();
    void skinPicturesExist();
    void sections_data();
    void sections();
    void longRangeReachesReceiver();
    void ledModeReachesReceiver();
    void ledSectionOnEveryOpening();
    void idleTimeFollowsButtonPage();
    void autostartFile();
    void autostartExec_data();
    void autostartExec();
    void autostartFailure_data();
    void autostartFailure();
    void languageNotKept_data();
    void languageNotKept();
    void mouseSettingsTool();
    void pairingFromPage();
    void updateChecks_data();
    void updateChecks();
    void mouseRunNeedsCable();
    void updateTwoStages_data();
    void updateTwoStages();
    void updateMouseGoneAfterReceiver();
    void resumeFailedMouseUpdate();
    void updateFailure_data();
    void updateFailure();
    void refusedStart();
    void smallDialogs();
    void screenshots();

  private:
    template <typename T> T* child(const char* name) const { return m_page->findChild<T*>(QLatin1String(name)); }
    bool shown(const char* name) const { return !m_page->findChild<QWidget*>(QLatin1String(name))->isHidden(); }
    QString repairText(const char* name) const { return ModalDriver::textOf(RepairDialog, QLatin1String(name)); }
    // Empties the bus, plugs what `plug` plugs and connects to `device`.
    void connectTo(const std::function<QString()>& plug);
    // A LED report from the receiver: emitted from another thread, as the library's report thread does.
    static void reportLed(uint8_t mode);
    // The mouse's version report, from another thread as well; returns once the page has handled it.
    static void reportVersion();
    void setLanguage(int language);
    // The text of the page's notice box when it is up, closing it; a null string when it is not up.
    QString takeNotice();
    static QString failRecord();
    QString plugUpdatePair(int mouseFailAt = -1, int receiverFailAt = -1, uint16_t receiverVersion = 0x0102);
    // Waits for the update window to come up by itself and clicks Upgrade.
    void startUpdate();

    std::unique_ptr<SimBus> m_bus;
    std::unique_ptr<Dialog> m_window;
    FormSetting* m_page = nullptr;
    QString m_device;
    QString m_receiver;
    QString m_cabled;
    QTemporaryDir m_emptyPath;
};

void TestSettingsPage::initTestCase()
{
    CreateUserFolders(platform::userFolder());
    EnsureMacroIni(platform::userFolder());
    QVERIFY(texts::loadLanguages());
    // No desktop tool on the PATH while the page is built.
    qputenv("PATH", m_emptyPath.path().toLocal8Bit());
    m_bus.reset(new SimBus);
    m_window.reset(new Dialog(nullptr));
    m_page = m_window->SettingPage();
    QVERIFY(m_page && RepairDialog);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    DeviceSyncEnabled = true;
}

void TestSettingsPage::cleanupTestCase()
{
    RepairDialog->hide();
    coretest::resetCore();
    m_window.reset();
    m_bus.reset();
}

void TestSettingsPage::init()
{
    RepairDialog->hide();
    platform::registry::remove(platform::registry::mouseDriveTestKey(), QStringLiteral("UpdateFailInfo"));
    ReceiverUpgradeState = UpgradeIdle;
    MouseUpgradeState = UpgradeIdle;
    m_page->SetVer(4);
    DeviceSyncEnabled = true;
    // A test that failed in another language leaves no trace on the next.
    if (CurrentLanguage != 0)
        setLanguage(0);
}

void TestSettingsPage::connectTo(const std::function<QString()>& plug)
{
    coretest::resetCore();
    sim::setFastTiming(true);
    m_device = plug();
    QVERIFY(coretest::connectDevice(m_device));
    DeviceSyncEnabled = true;
}

void TestSettingsPage::reportLed(uint8_t mode)
{
    CurrentDongleRGB->dongleLedMode = mode;
    std::unique_ptr<QThread> thread(QThread::create([] { PostMsg::GetInstance()->PostSigRGBValue(CurrentDongleRGB); }));
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 10000);
}

void TestSettingsPage::reportVersion()
{
    // Queued behind the page's own connection: when it has run, so has the page's slot.
    bool handled = false;
    QObject probe;
    connect(PostMsg::GetInstance(), &PostMsg::SigSetver, &probe,
            [&handled](int code) { handled = handled || code == 0; });
    std::unique_ptr<QThread> thread(QThread::create([] { PostMsg::GetInstance()->PostSigSetver(0); }));
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished() && handled, 10000);
}

void TestSettingsPage::setLanguage(int language)
{
    auto* combo = child<QComboBox>("comboBox");
    combo->setCurrentIndex(language);
    emit combo->activated(language);
    QCOMPARE(CurrentLanguage, language);
}

QString TestSettingsPage::takeNotice()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* notice = qobject_cast<UpDateWarning*>(w);
        if (notice && notice->isVisible()) {
            const QString text = ModalDriver::textOf(notice, QStringLiteral("label"));
            notice->close();
            return text;
        }
    }
    return QString();
}

QString TestSettingsPage::failRecord()
{
    return SimBus::failRecord();
}

// ---------------------------------------------------------------------------------------------

void TestSettingsPage::texts_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("versionX");
    QTest::addColumn<int>("noticeText");
    QTest::addColumn<int>("webText");
    QTest::newRow("English") << 0 << 200 << 1 << 3;
    QTest::newRow("Simplified Chinese") << 1 << 150 << 0 << 2;
    QTest::newRow("Traditional Chinese") << 2 << 150 << 0 << 2;
}

void TestSettingsPage::texts()
{
    QFETCH(int, language);
    QFETCH(int, versionX);
    QFETCH(int, noticeText);
    QFETCH(int, webText);
    setLanguage(language);
    const QVector<QString>& t = FormSettingTexts.at(language);
    const QVector<std::pair<const char*, int>> labels = {
        {"label_2", 1},   {"label_3", 2},   {"label_4", 3},   {"label_6", 4},   {"label_8", 5},  {"label_9", 9},
        {"label_10", 10}, {"label_11", 12}, {"label_14", 19}, {"label_12", 39}, {"label_13", 40}};
    for (const auto& row : labels)
        QCOMPARE(child<QLabel>(row.first)->text(), t.at(row.second));
    QCOMPARE(child<QPushButton>("pushButton_2")->text(), t.at(6));
    QCOMPARE(child<QPushButton>("pushButton")->text(), t.at(11));
    QCOMPARE(child<QTextEdit>("textEdit_3")->toPlainText(), t.at(21));
    QCOMPARE(WiredModeText, t.at(14));
    QCOMPARE(child<QPushButton>("pushButton_4")->text(), EnglishTexts.at(0).at(noticeText));
    QCOMPARE(child<QPushButton>("pushButton_3")->text(), EnglishTexts.at(0).at(webText));
    auto* idle = m_page->findChild<StopCloseTime*>(QStringLiteral("frameClose"))->findChild<QComboBox*>();
    QCOMPARE(idle->count(), 11);
    QCOMPARE(idle->itemText(3), t.at(31));
    // Both version rows start at the language's x, the versions shown for the kind of device.
    QCOMPARE(child<QLabel>("label_5")->x(), versionX);
    QCOMPARE(child<QLabel>("label_7")->x(), versionX);
    // The version of the program itself never shows "1.2".
    QVERIFY(!child<QLabel>("label")->text().contains(QLatin1String("1.2")));
    // Every text fits its widget.
    for (const char* name : {"label_2", "label_4", "label_6", "label_8", "label_10", "label_12"}) {
        auto* l = child<QLabel>(name);
        QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), name);
    }
    for (const char* name : {"pushButton_3", "pushButton_4", "pushButton"}) {
        auto* b = child<QPushButton>(name);
        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) <= b->width(), name);
        QVERIFY2(b->geometry().right() < 880 - 13, name);
    }
    setLanguage(0);
}

void TestSettingsPage::legalNoticePerProduct()
{
    auto* notice = child<QPushButton>("pushButton_4");
    QCOMPARE(notice->geometry(), QRect(405, 80 + 560, 461, 23));
    // The other build, on a page of its own.
    UpDateRepair* kept = RepairDialog;
    QTimer* keptTimers[] = {ReceiverCheckTimer, MouseCheckTimer};
    SetCurrentProduct(MorvaneProduct());
    {
        FormSetting other(nullptr);
        QCOMPARE(other.findChild<QPushButton*>(QStringLiteral("pushButton_4"))->geometry(),
                 QRect(490, 80 + 560, 371, 23));
        delete RepairDialog;
    }
    SetCurrentProduct(VellocProduct());
    RepairDialog = kept;
    ReceiverCheckTimer = keptTimers[0];
    MouseCheckTimer = keptTimers[1];
    // The content fits the scroll area's slot: 880 wide, no horizontal scrolling.
    auto* area = child<QScrollArea>("scrollArea");
    QCOMPARE(area->size(), QSize(880, 630));
    QCOMPARE(area->widget()->width(), 880);
    QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The version label keeps its place while the content scrolls (the page shown, as it is to be scrolled).
    m_window->on_FormSetting_clicked();
    QVERIFY(m_page->isVisible());
    area->verticalScrollBar()->setValue(80);
    QCOMPARE(child<QLabel>("label")->pos(), QPoint(600, 110));
    area->verticalScrollBar()->setValue(0);
    m_window->SlotSecondDialog();
}

// Every picture a style sheet of the page or its dialogs names is in the program folder.
void TestSettingsPage::skinPicturesExist()
{
    // The dialogs that no window shows are not made with the page; each is made on its own here.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<LightModeSet*>(w) && !qobject_cast<InputPicA*>(w) && !qobject_cast<InputPicB*>(w));
    LightModeSet lightMode;
    InputPicA screen;
    InputPicB screenB;
    QList<QWidget*> roots = {m_page, RepairDialog, &m_page->LedInfoDialog(), &lightMode, &screen, &screenB};
    int named = 0;
    for (QWidget* root : roots) {
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.prepend(root);
        for (QWidget* w : widgets) {
            for (const QString& file : skincheck::styleSheetFiles(w->styleSheet())) {
                QVERIFY2(QFileInfo(file).isFile(), qPrintable(w->objectName() + QLatin1Char(' ') + file));
                ++named;
            }
        }
    }
    QVERIFY(named > 30);
}

void TestSettingsPage::sections_data()
{
    QTest::addColumn<int>("mid");
    QTest::addColumn<bool>("cabled");
    QTest::addColumn<bool>("longRange");
    QTest::addColumn<bool>("led");
    // Adveanced of the models: 0,1 / 1,-1 / -1,2.
    QTest::newRow("model 1, 4K receiver") << 1 << false << true << true;
    QTest::newRow("model 2, 4K receiver") << 2 << false << true << false;
    QTest::newRow("model 3, 4K receiver") << 3 << false << false << true;
    QTest::newRow("model 1, cable") << 1 << true << false << false;
    QTest::newRow("model 3, cable") << 3 << true << false << false;
}

void TestSettingsPage::sections()
{
    QFETCH(int, mid);
    QFETCH(bool, cabled);
    QFETCH(bool, longRange);
    QFETCH(bool, led);
    connectTo([&] {
        return cabled ? m_bus->plugCabled(uint8_t(mid)) : m_bus->plugReceiver(uint8_t(mid), DeviceKind::Receiver4K);
    });
    // After the full read: the long-range section by the model, the LED section hidden until a LED report.
    QTRY_COMPARE(shown("checkBox_2"), longRange);
    QCOMPARE(shown("textEdit"), longRange);
    reportLed(2);
    QCOMPARE(shown("ReUntil_2"), led);
    QCOMPARE(shown("label_14"), led);
    QCOMPARE(child<QScrollArea>("scrollArea")->widget()->height(), led ? 80 + 780 : 80 + 630);
    QCOMPARE(child<QPushButton>("pushButton_4")->y(), led ? 80 + 730 : 80 + 560);
    if (led)
        QVERIFY(child<QCheckBox>("ReUntil_2")->isChecked());
    // A configuration file applied: the LED section goes, the long-range one stays as it was.
    PostMsg::GetInstance()->PostSigFormB();
    QVERIFY(!shown("ReUntil"));
    QCOMPARE(shown("checkBox_2"), longRange);
    QCOMPARE(child<QScrollArea>("scrollArea")->widget()->height(), 80 + 630);
}

void TestSettingsPage::longRangeReachesReceiver()
{
    connectTo([&] { return m_bus->plugReceiver(MidModel1, DeviceKind::Receiver4K); });
    auto* box = child<QCheckBox>("checkBox_2");
    QTRY_VERIFY(!box->isHidden());
    QVERIFY(!box->isChecked());
    QCOMPARE(sim::longRangeMode(m_device), 0);
    sim::resetStats();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(box->isChecked());
    QCOMPARE(sim::longRangeMode(m_device), 1);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QCOMPARE(sim::longRangeMode(m_device), 0);
    QCOMPARE(sim::callCount("UsbFinderC_SetLongRangeMode"), 2);

    // Offline: the offline message is raised and nothing is sent.
    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    QVERIFY(sim::setOnline(m_device, false));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QCOMPARE(offline.count(), 1);
    QCOMPARE(offline.first().first().toInt(), 0);
    QCOMPARE(sim::callCount("UsbFinderC_SetLongRangeMode"), 2);
    QCOMPARE(sim::longRangeMode(m_device), 0);
    QVERIFY(!box->isChecked()); // the box shows what the receiver keeps
    // Without device sync nothing is sent and nothing is raised.
    QVERIFY(sim::setOnline(m_device, true));
    DeviceSyncEnabled = false;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QCOMPARE(offline.count(), 1);
    QCOMPARE(sim::callCount("UsbFinderC_SetLongRangeMode"), 2);
    DeviceSyncEnabled = true;
}

void TestSettingsPage::ledModeReachesReceiver()
{
    connectTo([&] { return m_bus->plugReceiver(MidModel1, DeviceKind::Receiver4K); });
    reportLed(1);
    auto* one = child<QCheckBox>("ReUntil");
    auto* three = child<QCheckBox>("ReUntil_3");
    QVERIFY(!one->isHidden() && one->isChecked());
    QCOMPARE(int(uint8_t(sim::dongleRgb(m_device).at(0))), 1);
    // The hidden receiver LED dialog, made when asked for, starts from that report and follows the next.
    LedInfo* info = &m_page->LedInfoDialog();
    QVERIFY(!info->isVisible());
    QVERIFY(info->findChild<QCheckBox*>(QStringLiteral("ReUntil"))->isChecked());

    sim::resetStats();
    QTest::mouseClick(three, Qt::LeftButton, {}, QPoint(5, three->height() / 2));
    QVERIFY(three->isChecked() && !one->isChecked());
    QCOMPARE(sim::callCount("UsbFinderC_Set4KDongleRGB"), 1);
    QCOMPARE(int(uint8_t(sim::dongleRgb(m_device).at(0))), 3);
    // The box already ticked: nothing changes, nothing is sent.
    QTest::mouseClick(three, Qt::LeftButton, {}, QPoint(5, three->height() / 2));
    QCOMPARE(sim::callCount("UsbFinderC_Set4KDongleRGB"), 1);
    // Modes the receiver does not have tick nothing.
    reportLed(5);
    QVERIFY(three->isChecked());
    QVERIFY(info->findChild<QCheckBox*>(QStringLiteral("ReUntil"))->isChecked());
    reportLed(3);
    QVERIFY(info->findChild<QCheckBox*>(QStringLiteral("ReUntil_3"))->isChecked());

    // Offline: once for each box, nothing sent.
    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    QVERIFY(sim::setOnline(m_device, false));
    QTest::mouseClick(one, Qt::LeftButton, {}, QPoint(5, one->height() / 2));
    QCOMPARE(offline.count(), 2);
    QCOMPARE(sim::callCount("UsbFinderC_Set4KDongleRGB"), 1);
    // The boxes go back to the mode the receiver keeps.
    QTRY_VERIFY(three->isChecked() && !one->isChecked());
    QVERIFY(sim::setOnline(m_device, true));
}

// The receiver LED section belongs to the device: it is there each time the device is opened.
void TestSettingsPage::ledSectionOnEveryOpening()
{
    connectTo([&] { return m_bus->plugReceiver(MidModel1, DeviceKind::Receiver4K); });
    const int mode = uint8_t(sim::dongleRgb(m_device).at(0));
    QVERIFY(mode >= 1 && mode <= 3);
    const char* boxes[] = {"ReUntil", "ReUntil_2", "ReUntil_3"};
    for (int opening = 1; opening <= 2; ++opening) {
        if (opening > 1) {
            // Back to the device list, as the top-level window goes there, and the same tile again.
            PostMsg::GetInstance()->PostSigSecondPageChange();
            ConnectionActive = 0;
            QVERIFY(coretest::drainReports());
            PostMsg::GetInstance()->PostSigMainPageChange();
            QVERIFY(coretest::connectDevice(m_device));
        }
        QTest::mouseClick(m_window->findChild<QToolButton*>(QStringLiteral("FormSetting")), Qt::LeftButton);
        QTRY_VERIFY2(shown("ReUntil"), qPrintable(QStringLiteral("opening %1").arg(opening)));
        QVERIFY(shown("label_14") && shown("textEdit_4"));
        QVERIFY(child<QCheckBox>(boxes[mode - 1])->isChecked());
        QCOMPARE(child<QScrollArea>("scrollArea")->widget()->height(), 80 + 780);
    }
    QTest::mouseClick(m_window->findChild<QToolButton*>(QStringLiteral("ButtonMain")), Qt::LeftButton);
}

void TestSettingsPage::idleTimeFollowsButtonPage()
{
    connectTo([&] { return m_bus->plugReceiver(MidModel1, DeviceKind::Receiver4K); });
    auto* idle = m_page->findChild<StopCloseTime*>(QStringLiteral("frameClose"))->findChild<QComboBox*>();
    const FlashDataMap before = SimBus::image(m_device);
    sim::resetStats();
    PostMsg::GetInstance()->PostSigLightToFrom(300);
    QCOMPARE(idle->currentIndex(), 3);
    PostMsg::GetInstance()->PostSigLightToFrom(45);
    QCOMPARE(idle->currentIndex(), 3);
    QCOMPARE(sim::callCount("ProtocolDataUpdate"), 0);
    QCOMPARE(coretest::bytesOf(SimBus::image(m_device)), coretest::bytesOf(before));
    // A pick writes the code of the item: item 2 is one minute, code 6.
    emit idle->activated(2);
    QTRY_COMPARE(int(SimBus::image(m_device).idleLightOffTime), 6);
}

void TestSettingsPage::autostartFile()
{
    auto* box = child<QCheckBox>("checkBox");
    const QString file = platform::desktop::autostartFile(CurrentProduct().executable);
    QFile::remove(file);
    if (box->isChecked())
        box->setChecked(false);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(QFile::exists(file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY(text.startsWith(QLatin1String("[Desktop Entry]\n")));
    QVERIFY(text.contains(QStringLiteral("Exec=\"") + QCoreApplication::applicationFilePath() + QLatin1Char('"')));
    QCOMPARE(MacroIni::Instance()->GetValue(QStringLiteral("AutoStart"), QStringLiteral("Enable")),
             QStringLiteral("1"));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(!QFile::exists(file));
    QCOMPARE(MacroIni::Instance()->GetValue(QStringLiteral("AutoStart"), QStringLiteral("Enable")),
             QStringLiteral("0"));
    // Unticking without an entry still records the choice.
    box->setChecked(true);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QCOMPARE(MacroIni::Instance()->GetValue(QStringLiteral("AutoStart"), QStringLiteral("Enable")),
             QStringLiteral("0"));
}

void TestSettingsPage::autostartExec_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec"); // as the line stands in the file
    // Quoted; inside the quotes " ` $ \ take a backslash, which the file's string escaping doubles again;
    // a percent sign is doubled, so that it is no field code.
    QTest::newRow("plain") << "/opt/Arvenna/Velloc"
                           << "\"/opt/Arvenna/Velloc\"";
    QTest::newRow("space") << "/home/a b/Velloc"
                           << "\"/home/a b/Velloc\"";
    QTest::newRow("percent") << "/home/100%/Velloc"
                             << "\"/home/100%%/Velloc\"";
    QTest::newRow("field code") << "/tmp/%f %U/Velloc"
                                << "\"/tmp/%%f %%U/Velloc\"";
    QTest::newRow("double quote") << "/tmp/a\"b/Velloc"
                                  << "\"/tmp/a\\\\\"b/Velloc\"";
    QTest::newRow("backquote") << "/tmp/a`b/Velloc"
                               << "\"/tmp/a\\\\`b/Velloc\"";
    QTest::newRow("dollar") << "/tmp/$HOME/Velloc"
                            << "\"/tmp/\\\\$HOME/Velloc\"";
    QTest::newRow("backslash") << "/tmp/a\\b/Velloc"
                               << "\"/tmp/a\\\\\\\\b/Velloc\"";
    QTest::newRow("newline") << "/tmp/a\nb/Velloc"
                             << "\"/tmp/a\\nb/Velloc\"";
}

void TestSettingsPage::autostartExec()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    const QString executable = QStringLiteral("ExecQuoting");
    QVERIFY(platform::desktop::enableAutostart(executable, program));
    QFile f(platform::desktop::autostartFile(executable));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    f.close();
    QVERIFY(platform::desktop::disableAutostart(executable));
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Exec="))), QStringList{QStringLiteral("Exec=") + exec});
}

void TestSettingsPage::autostartFailure_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<bool>("ticked"); // before the click
    QTest::newRow("full disk, an entry of an older copy") << "full disk" << false;
    QTest::newRow("a file where the autostart folder belongs") << "folder is a file" << false;
    QTest::newRow("an entry that cannot be removed") << "entry is a folder" << true;
}

// Start with the system that cannot be set: the page says so, the box shows what is in effect, any
// earlier entry stays, and Macro.ini keeps what it said.
void TestSettingsPage::autostartFailure()
{
    QFETCH(QString, trouble);
    QFETCH(bool, ticked);
    auto* box = child<QCheckBox>("checkBox");
    const QString entry = platform::desktop::autostartFile(CurrentProduct().executable);
    const QString folder = QFileInfo(entry).absolutePath();
    QFile::remove(entry);
    QDir(entry).removeRecursively();
    QDir(folder).removeRecursively();
    QFile::remove(folder);
    const QString before = ticked ? QStringLiteral("1") : QStringLiteral("0");
    QVERIFY(MacroIni::Instance()->SetValue(QStringLiteral("AutoStart"), QStringLiteral("Enable"), before));
    box->setChecked(ticked);
    QByteArray kept;
    if (trouble == QLatin1String("full disk")) {
        QVERIFY(QDir().mkpath(folder));
        kept = "[Desktop Entry]\nType=Application\nName=Older\nExec=\"/opt/older/Velloc\"\n";
        QVERIFY(testfiles::write(entry, kept));
    } else if (trouble == QLatin1String("folder is a file")) {
        QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
        kept = "not a folder";
        QVERIFY(testfiles::write(folder, kept));
    } else {
        QVERIFY(QDir().mkpath(entry + QStringLiteral("/inside")));
    }
    const QByteArray options = testfiles::read(MacroIni::Instance()->FilePath());
    {
        // Room for Macro.ini as it is, not for a new entry.
        FileSizeLimit full(trouble == QLatin1String("full disk") ? options.size() + 8 : RLIM_INFINITY);
        QVERIFY(full.active());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    }
    QCOMPARE(takeNotice(), FormSettingTexts.at(0).at(44));
    QCOMPARE(box->isChecked(), ticked);
    QCOMPARE(MacroIni::Instance()->GetValue(QStringLiteral("AutoStart"), QStringLiteral("Enable")), before);
    if (trouble == QLatin1String("full disk"))
        QCOMPARE(testfiles::read(entry), kept);
    else if (trouble == QLatin1String("folder is a file"))
        QCOMPARE(testfiles::read(folder), kept);
    else
        QVERIFY(QFileInfo(entry).isDir());
    QFile::remove(folder);
    QDir(folder).removeRecursively();
    box->setChecked(false);
}

void TestSettingsPage::languageNotKept_data()
{
    QTest::addColumn<int>("otherLines"); // lines of another program's group, kept by every write
    QTest::addColumn<bool>("halfRoom");  // room for half the file, else for 8 bytes
    QTest::newRow("no room") << 0 << false;
    // Past Qt's write buffer the file is written at once, and a full disk cuts it without an error.
    QTest::newRow("room for half of a file larger than the write buffer") << 1200 << true;
}

// A language choice that cannot be saved still applies, and the page says that the next start forgets it;
// Macro.ini stays as it was.
void TestSettingsPage::languageNotKept()
{
    QFETCH(int, otherLines);
    QFETCH(bool, halfRoom);
    const QString path = MacroIni::Instance()->FilePath();
    const QByteArray kept = testfiles::read(path);
    QByteArray other = "[Other]\n";
    for (int i = 0; i < otherLines; ++i)
        other += "Key" + QByteArray::number(i) + "=a value of another program\n";
    if (otherLines)
        QVERIFY(testfiles::write(path, other));
    QVERIFY(
        MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QStringLiteral("0")));
    const QByteArray options = testfiles::read(path);
    QVERIFY(options.size() > 8);
    QVERIFY(options.size() > 32 * 1024 || !halfRoom);
    auto* combo = child<QComboBox>("comboBox");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be written")));
    {
        FileSizeLimit full(halfRoom ? options.size() / 2 : 8);
        QVERIFY(full.active());
        combo->setCurrentIndex(1);
        emit combo->activated(1);
    }
    QCOMPARE(CurrentLanguage, 1);
    QCOMPARE(takeNotice(), FormSettingTexts.at(1).at(45));
    QCOMPARE(testfiles::read(path), options);
    setLanguage(0);
    QCOMPARE(MacroIni::Instance()->GetValue(QStringLiteral("Language"), QStringLiteral("Language")),
             QStringLiteral("0"));
    QVERIFY(testfiles::write(path, kept));
}

void TestSettingsPage::mouseSettingsTool()
{
    // Built with no tool on the PATH: the link is disabled.
    QVERIFY(!child<QPushButton>("pushButton")->isEnabled());
    QVERIFY(platform::desktop::mouseSettingsCommand().isEmpty());
    QVERIFY(!platform::desktop::openMouseSettings());
    // A tool of the desktop on the PATH is found, with its arguments and without a shell.
    QTemporaryDir tools;
    const QString tool = tools.path() + QStringLiteral("/systemsettings");
    QFile script(tool);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexit 0\n");
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", tools.path().toLocal8Bit());
    QCOMPARE(platform::desktop::mouseSettingsCommand(), (QStringList{tool, QStringLiteral("kcm_mouse")}));
    qputenv("PATH", path);
    // Only web addresses are opened.
    QVERIFY(!platform::desktop::openWebAddress(QStringLiteral("file:///etc/passwd")));
    QVERIFY(!platform::desktop::openWebAddress(QStringLiteral("javascript:alert(1)")));
}

void TestSettingsPage::pairingFromPage()
{
    connectTo([&] { return m_bus->plugReceiver(MidModel1, DeviceKind::Receiver4K); });
    QTest::mouseClick(m_window->findChild<QToolButton*>(QStringLiteral("FormSetting")), Qt::LeftButton);
    QVERIFY(m_page->isVisible());
    const QPoint corner = m_page->mapToGlobal(QPoint(0, 0));
    ModalDriver driver;
    QPoint placed;
    QSize size;
    driver.whenModal([&](QWidget* dialog) {
        placed = dialog->pos();
        size = dialog->size();
        dialog->close();
    });
    sim::resetStats();
    QTest::mouseClick(child<QPushButton>("pushButton_2"), Qt::LeftButton);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    QCOMPARE(placed,
             corner + QPoint((m_page->width() - size.width()) / 2 - 70, (m_page->height() - size.height()) / 2 - 30));
    // Afterwards plugs and reports reach the per-device window again.
    const QStringList calls = sim::callLog();
    QVERIFY(calls.lastIndexOf(QStringLiteral("StartUsbChanged")) >= 0);
    QVERIFY(calls.lastIndexOf(QStringLiteral("UsbServerC_Start")) >
            calls.lastIndexOf(QStringLiteral("StartUsbChanged")));
    QSignalSpy battery(PostMsg::GetInstance(), SIGNAL(SigBattery(bool, int, bool)));
    QVERIFY(sim::setBattery(m_device, 42, false));
    QVERIFY(UsbServer_ReadBatteryLevel());
    QTRY_VERIFY(!battery.isEmpty());
    QTest::mouseClick(m_window->findChild<QToolButton*>(QStringLiteral("ButtonMain")), Qt::LeftButton);
}

// ---------------------------------------------------------------------------------------------
// Firmware update

void TestSettingsPage::updateChecks_data()
{
    QTest::addColumn<QString>("devices"); // r = 4K receiver, c = cabled mouse; digit = model
    QTest::addColumn<QString>("receiverVersion");
    QTest::addColumn<QString>("mouseVersion");
    QTest::addColumn<QString>("tip"); // FormSetting text name, or "" for an offered update
    QTest::newRow("two receivers") << "r1 r1"
                                   << "v1.02"
                                   << "v1.05"
                                   << "NoUSB";
    QTest::newRow("models differ") << "r1 c2"
                                   << "v1.02"
                                   << "v1.05"
                                   << "NoRecieve";
    QTest::newRow("two mice among three") << "r1 c1 c1"
                                          << "v1.02"
                                          << "v1.05"
                                          << "MultiMouse";
    QTest::newRow("two receivers among three") << "r1 r1 c1"
                                               << "v1.02"
                                               << "v1.05"
                                               << "MultiDongle";
    QTest::newRow("nothing newer") << "r1 c1"
                                   << "v1.04"
                                   << "v1.06"
                                   << "VerNew";
    QTest::newRow("no device") << ""
                               << ""
                               << ""
                               << "Error";
    QTest::newRow("receiver only, no record") << "r1"
                                              << "v1.02"
                                              << "v1.05"
                                              << "NoUSB";
    QTest::newRow("update offered") << "r1 c1"
                                    << "v1.02"
                                    << "v1.05"
                                    << "";
}

void TestSettingsPage::updateChecks()
{
    QFETCH(QString, devices);
    QFETCH(QString, receiverVersion);
    QFETCH(QString, mouseVersion);
    QFETCH(QString, tip);
    const QStringList names = {QStringLiteral("NoUSB"),       QStringLiteral("NoRecieve"), QStringLiteral("MultiMouse"),
                               QStringLiteral("MultiDongle"), QStringLiteral("VerNew"),    QStringLiteral("Error")};
    const QVector<int> positions = {24, 23, 26, 27, 18, 25};
    const QList<DeviceAllInfo> savedList = MainPageDeviceList;
    const DeviceAllInfo savedDevice = GetCurrentDevice();
    MainPageDeviceList.clear();
    for (const QString& d : devices.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        DeviceAllInfo info;
        info.cid = ids::Cid;
        info.mid = uint8_t(d.mid(1).toInt());
        info.driveIndex = info.mid - 1;
        info.wired = d.startsWith(QLatin1Char('c'));
        info.receiverType = info.wired ? ids::TypeCabled : ids::Type4K;
        info.pairedAddress = {0x5A, 0x31, 0x07};
        info.devicePath = QStringLiteral("path-") + QString::number(MainPageDeviceList.size());
        info.online = true;
        MainPageDeviceList << info;
    }
    DeviceAllInfo current = MainPageDeviceList.value(0);
    current.driveIndex = 0;
    SetCurrentDevice(current);
    m_page->SlotLabelText(0, receiverVersion);
    m_page->SlotLabelText(1, mouseVersion);
    const bool offered = m_page->ChechIsUpDate();
    MainPageDeviceList = savedList;
    SetCurrentDevice(savedDevice);
    QCOMPARE(offered, tip.isEmpty());
    if (!tip.isEmpty()) {
        QCOMPARE(repairText("ToolText_2"), FormSettingTexts.at(0).at(positions.at(names.indexOf(tip))));
        QCOMPARE(repairText("NewHong_2"), DialogChangeTexts.at(0).at(4));
    } else {
        QCOMPARE(UpdateStageCount.load(), 2);
        QVERIFY(MouseUpdateAvailable);
    }
}

// The mouse reached only through its receiver cannot be flashed: the error view, and no run starts.
void TestSettingsPage::mouseRunNeedsCable()
{
    const QList<DeviceAllInfo> savedList = MainPageDeviceList;
    const DeviceAllInfo savedDevice = GetCurrentDevice();
    DeviceAllInfo receiver;
    receiver.mid = MidModel1;
    receiver.receiverType = Type4K;
    receiver.online = true;
    MainPageDeviceList = {receiver};
    SetCurrentDevice(receiver);
    QSignalSpy progress(PostMsg::GetInstance(), SIGNAL(SigProgress(int, int)));
    m_page->on_Mouse_clicked();
    MainPageDeviceList = savedList;
    SetCurrentDevice(savedDevice);
    QCOMPARE(progress.count(), 1);
    QCOMPARE(progress.first().at(1).toInt(), 5);
    QVERIFY(!MouseCheckTimer->isActive() && !ReceiverCheckTimer->isActive());
    QVERIFY(!UpgradeBusy);
}

QString TestSettingsPage::plugUpdatePair(int mouseFailAt, int receiverFailAt, uint16_t receiverVersion)
{
    DeviceSpec receiver = SimBus::receiverSpec(MidModel1, DeviceKind::Receiver4K);
    receiver.usbVersion = receiverVersion;
    receiver.mouseVersion = 0x0105;
    DeviceSpec cabled = SimBus::cabledSpec(MidModel1);
    cabled.usbVersion = 0x0105;
    cabled.mouseVersion = 0x0105;
    m_cabled = m_bus->plug(cabled);
    const QString id = m_bus->plug(receiver);
    sim::failUpgradeAt(m_cabled, mouseFailAt);
    sim::failUpgradeAt(id, receiverFailAt);
    m_receiver = id;
    return id;
}

void TestSettingsPage::startUpdate()
{
    QTRY_VERIFY_WITH_TIMEOUT(RepairDialog->isVisible(), 10000);
    QCOMPARE(repairText("ToolText_2"), AutoRepairTexts.at(0).at(12));
    QVERIFY(ModalDriver::click(RepairDialog, QStringLiteral("NewHong_2")));
    QCOMPARE(repairText("ToolText_2"), ProgressTexts.at(0).at(0));
}

void TestSettingsPage::updateTwoStages_data()
{
    QTest::addColumn<bool>("scenario");
    QTest::addColumn<QStringList>("versions"); // receiver and mouse, before and after
    QTest::addColumn<QString>("mouseVersionName");
    QTest::addColumn<int>("language");
    QTest::newRow("model 1 through its 4K receiver")
        << false << QStringList{"v1.02", "v1.05", "v1.04", "v1.06"} << "MouseVer101" << 0;
    // As the README tells a user: the update scenario, the model-3 mouse on its cable chosen.
    const QStringList scenarioVersions{"v1.03", "v1.05", "v1.05", "v1.08"};
    QTest::newRow("update scenario, model 3 on its cable beside its 8K receiver")
        << true << scenarioVersions << "MouseVer103" << 0;
    QTest::newRow("update scenario in Simplified Chinese") << true << scenarioVersions << "MouseVer103" << 1;
    QTest::newRow("update scenario in Traditional Chinese") << true << scenarioVersions << "MouseVer103" << 2;
}

void TestSettingsPage::updateTwoStages()
{
    QFETCH(bool, scenario);
    QFETCH(QStringList, versions);
    QFETCH(QString, mouseVersionName);
    QFETCH(int, language);
    setLanguage(language);
    const QStringList names = {QStringLiteral("en"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};
    const QString shot = skincheck::screenshotFolder() + QStringLiteral("/update_scenario_%1_%2.png");
    connectTo([&] {
        if (!scenario)
            return plugUpdatePair();
        QString error;
        if (!sim::loadScenario(QStringLiteral("update"), &error))
            qWarning("%s", qPrintable(error));
        // Plugged in the file's order: the 8K receiver first, the model-3 mouse on its cable last.
        const QStringList ids = sim::devices();
        m_receiver = ids.value(0);
        m_cabled = ids.value(3);
        return m_cabled;
    });
    QVERIFY(sim::describe(m_cabled).contains(QLatin1String("cabled")));
    // The update window opens by itself once the mouse has told its version.
    QTRY_VERIFY_WITH_TIMEOUT(RepairDialog->isVisible(), 10000);
    QVERIFY(RepairDialog->isModal());
    QVERIFY(IsRepairDialogVisible());
    QCOMPARE(repairText("ToolText_2"), AutoRepairTexts.at(language).at(12));
    QCOMPARE(repairText("NewHong_2"), AutoRepairTexts.at(language).at(4));
    if (scenario)
        QVERIFY(RepairDialog->grab().save(shot.arg(names.at(language), QStringLiteral("ready"))));
    QCOMPARE(child<QLabel>("label_5")->text(), versions.at(0));
    QCOMPARE(child<QLabel>("label_7")->text(), versions.at(1));

    QSignalSpy progress(PostMsg::GetInstance(), SIGNAL(SigProgress(int, int)));
    QVERIFY(ModalDriver::click(RepairDialog, QStringLiteral("NewHong_2")));
    QVERIFY(UpgradeBusy);
    QVERIFY(!NoUpgradeRunning);
    // Esc leaves the busy window alone.
    QTest::keyClick(RepairDialog, Qt::Key_Escape);
    QVERIFY(RepairDialog->isVisible());
    if (scenario)
        QVERIFY(RepairDialog->grab().save(shot.arg(names.at(language), QStringLiteral("busy"))));
    // Each stage: four one-second steps, the flashing and the hand-over.
    QTRY_COMPARE_WITH_TIMEOUT(repairText("ToolText_2"), ProgressTexts.at(language).at(1), 40000);
    QCOMPARE(RepairDialog->findChild<QProgressBar*>()->value(), 100);
    QVector<int> receiverValues, mouseValues;
    int successes = 0;
    bool mouseStarted = false;
    for (const QList<QVariant>& args : progress) {
        if (args.at(1).toInt() == 2) {
            ++successes;
            continue;
        }
        QCOMPARE(args.at(1).toInt(), 0);
        const int value = args.at(0).toInt();
        mouseStarted = mouseStarted || value > 50;
        (mouseStarted ? mouseValues : receiverValues) << value;
    }
    QCOMPARE(successes, 1);
    QVERIFY(!receiverValues.isEmpty() && !mouseValues.isEmpty());
    QCOMPARE(*std::max_element(receiverValues.begin(), receiverValues.end()), 50);
    QVERIFY(*std::min_element(mouseValues.begin(), mouseValues.end()) >= 50);
    QCOMPARE(mouseValues.last(), 100);

    QTRY_VERIFY_WITH_TIMEOUT(!UpgradeBusy && NoUpgradeRunning, 10000);
    QCOMPARE(VersionText(sim::usbVersion(m_receiver)), versions.at(2));
    QCOMPARE(VersionText(sim::mouseVersion(m_cabled)), versions.at(3));
    // The page shows the versions once the devices have told them again, which a busy machine may delay.
    QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>("label_5")->text(), versions.at(2), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>("label_7")->text(), versions.at(3), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(
        platform::registry::value(platform::registry::mouseDriveTestKey(), mouseVersionName).toString(), versions.at(3),
        10000);
    QVERIFY(failRecord().isEmpty());
    // Closing the finished window marks the firmware as up to date.
    QVERIFY(RepairDialog->findChild<QToolButton*>(QStringLiteral("CloseButton"))->isEnabled());
    if (scenario)
        QVERIFY(RepairDialog->grab().save(shot.arg(names.at(language), QStringLiteral("done"))));
    QSignalSpy newVersion(PostMsg::GetInstance(), SIGNAL(SigSetNewVer()));
    QVERIFY(ModalDriver::click(RepairDialog, QStringLiteral("NewHong")));
    QCOMPARE(newVersion.count(), 1);
    QVERIFY(!RepairDialog->isVisible());
    QVERIFY(!IsRepairDialogVisible());
    setLanguage(0);
}

// The mouse is unplugged from its cable once the receiver is done: the window says that only the receiver
// was updated and what to do, the warning says what the mouse needs, and Close leaves the update offered.
void TestSettingsPage::updateMouseGoneAfterReceiver()
{
    connectTo([&] {
        plugUpdatePair();
        return m_cabled;
    });
    // Unplugged as the receiver's new version appears on the page.
    QObject unplugger;
    connect(PostMsg::GetInstance(), &PostMsg::SigLabelText, &unplugger, [this](int which, const QString&) {
        if (which == 0)
            sim::unplug(m_cabled);
    });
    startUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(repairText("ToolText_2"), ProgressTexts.at(0).at(3), 40000);
    QVERIFY(sim::devices() == QStringList{m_receiver});
    QCOMPARE(sim::usbVersion(m_receiver), uint16_t(0x0104));
    QCOMPARE(RepairDialog->findChild<QProgressBar*>()->value(), 50);
    QVERIFY(RepairDialog->findChild<QToolButton*>(QStringLiteral("CloseButton"))->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!UpgradeBusy && NoUpgradeRunning, 10000);
    UpDateWarning* warning = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* candidate = qobject_cast<UpDateWarning*>(w); candidate && candidate->isVisible())
            warning = candidate;
    QVERIFY(warning);
    QCOMPARE(ModalDriver::textOf(warning, QStringLiteral("label")), WiredModeText);
    QVERIFY(ModalDriver::click(warning, QStringLiteral("CloseButton")));
    QCOMPARE(repairText("ToolText_2"), ProgressTexts.at(0).at(3));
    QVERIFY(RepairDialog->grab().save(skincheck::screenshotFolder() + QStringLiteral("/update_half_done.png")));
    QSignalSpy newVersion(PostMsg::GetInstance(), SIGNAL(SigSetNewVer()));
    QVERIFY(ModalDriver::click(RepairDialog, QStringLiteral("CloseButton")));
    QVERIFY(!RepairDialog->isVisible());
    QCOMPARE(newVersion.count(), 0);
    QVERIFY(child<QToolButton>("Receive_2")->text() != FormSettingTexts.at(0).at(18));
    // The page still offers the update; with the mouse on its cable again the window is ready to flash it.
    QTest::mouseClick(child<QToolButton>("Receive_2"), Qt::LeftButton);
    QVERIFY(RepairDialog->isVisible());
    DeviceSpec cabled = SimBus::cabledSpec(MidModel1);
    cabled.usbVersion = 0x0105;
    cabled.mouseVersion = 0x0105;
    m_cabled = m_bus->plug(cabled);
    QTRY_COMPARE_WITH_TIMEOUT(repairText("ToolText_2"), AutoRepairTexts.at(0).at(12), 10000);
    QVERIFY(ModalDriver::click(RepairDialog, QStringLiteral("NewHong")));
    QVERIFY(!RepairDialog->isVisible());
}

// A mouse whose update failed waits in boot mode on its cable, and only its receiver is listed: the window
// offers to finish the update, and the mouse is flashed.
void TestSettingsPage::resumeFailedMouseUpdate()
{
    connectTo([&] {
        plugUpdatePair(-1, -1, 0x0104);
        ConfigIni* config = ConfigIni::Instance();
        const bool found =
            FindFirmwareImage(MouseImageKind, QString(),
                              config->GetValue(QStringLiteral("Drive1"), QStringLiteral("MM")), Cid, MidModel1);
        if (!found || !SimBus::failIntoBootMode(m_cabled, UpdateImageList().value(0)))
            qWarning("the mouse did not go to boot mode");
        platform::registry::setValue(platform::registry::mouseDriveTestKey(), QStringLiteral("UpdateFailInfo"),
                                     QStringLiteral("210,4,10,1"));
        return m_receiver;
    });
    QVERIFY(sim::inBootMode(m_cabled));
    sim::resetStats();
    const RecordWhenTold told(2);
    startUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(repairText("ToolText_2"), ProgressTexts.at(0).at(1), 40000);
    QCOMPARE(sim::callCount("UsbUpgrade_Start"), 1);
    QVERIFY(!sim::inBootMode(m_cabled));
    QCOMPARE(sim::mouseVersion(m_cabled), uint16_t(0x0106));
    QVERIFY(failRecord().isEmpty());
    QCOMPARE(told.record(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!UpgradeBusy && NoUpgradeRunning, 10000);
    // On a busy machine the flashed mouse tells its version only after the run has ended: the window keeps
    // its result and is left with its button.
    reportVersion();
    QCOMPARE(repairText("ToolText_2"), ProgressTexts.at(0).at(1));
    QSignalSpy newVersion(PostMsg::GetInstance(), SIGNAL(SigSetNewVer()));
    QVERIFY(ModalDriver::click(RepairDialog, QStringLiteral("NewHong")));
    QCOMPARE(newVersion.count(), 1);
    QVERIFY(!RepairDialog->isVisible());
}

void TestSettingsPage::updateFailure_data()
{
    QTest::addColumn<bool>("mouseFails");
    QTest::addColumn<QString>("record");
    QTest::newRow("mouse at 40 %") << true << "210,4,10,1";
    QTest::newRow("receiver at 40 %") << false << "211,4,10,1";
}

void TestSettingsPage::updateFailure()
{
    QFETCH(bool, mouseFails);
    QFETCH(QString, record);
    QFile::remove(UpdateLogPath());
    connectTo([&] { return plugUpdatePair(mouseFails ? 40 : -1, mouseFails ? -1 : 40); });
    QTRY_VERIFY_WITH_TIMEOUT(RepairDialog->isVisible(), 10000);
    const RecordWhenTold told(1);
    QVERIFY(ModalDriver::click(RepairDialog, QStringLiteral("NewHong_2")));
    QTRY_COMPARE_WITH_TIMEOUT(repairText("ToolText_2"), ProgressTexts.at(0).at(2), 40000);
    QCOMPARE(failRecord(), record);
    QCOMPARE(told.record(), record);
    QVERIFY(sim::inBootMode(mouseFails ? m_cabled : m_device));
    QFile log(UpdateLogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QCOMPARE(text.count("\r\n"), 8);
    QVERIFY(text.contains("40%"));
    QTRY_VERIFY_WITH_TIMEOUT(!UpgradeBusy && NoUpgradeRunning, 10000);
    // A failed receiver stops the run: the mouse keeps its version.
    if (!mouseFails)
        QCOMPARE(sim::mouseVersion(m_cabled), uint16_t(0x0105));
    // Cancel goes back to the device list.
    QSignalSpy back(PostMsg::GetInstance(), SIGNAL(SigChangeMainDialog(int)));
    QVERIFY(ModalDriver::click(RepairDialog, QStringLiteral("NewHong")));
    QCOMPARE(back.count(), 1);
    QCOMPARE(back.first().first().toInt(), 0);
    QVERIFY(!RepairDialog->isVisible());
}

void TestSettingsPage::refusedStart()
{
    connectTo([&] { return plugUpdatePair(); });
    QTRY_VERIFY_WITH_TIMEOUT(RepairDialog->isVisible(), 10000);
    // The receiver stops answering: the library refuses to start.
    QVERIFY(sim::setMute(m_device, true));
    sim::resetStats();
    QVERIFY(ModalDriver::click(RepairDialog, QStringLiteral("NewHong_2")));
    QTRY_COMPARE_WITH_TIMEOUT(repairText("ToolText_2"), ProgressTexts.at(0).at(2), 20000);
    QCOMPARE(sim::callCount("UsbUpgrade_Start"), 1);
    QVERIFY(!UpgradeBusy);
    QVERIFY(NoUpgradeRunning);
    QVERIFY(!RepairRunning);
    QVERIFY(!ReceiverCheckTimer->isActive() && !MouseCheckTimer->isActive());
    QVERIFY(failRecord().isEmpty());
    QVERIFY(!sim::inBootMode(m_device));
    QVERIFY(sim::setMute(m_device, false));
    RepairDialog->hide();
}

// ---------------------------------------------------------------------------------------------

void TestSettingsPage::smallDialogs()
{
    QSignalSpy check(PostMsg::GetInstance(), SIGNAL(SigButtonCheck()));
    LedInfo info(nullptr);
    info.show();
    QVERIFY(ModalDriver::click(&info, QStringLiteral("CloseButton")));
    QCOMPARE(check.count(), 1);
    QVERIFY(!info.isVisible());
    LightModeSet light(nullptr);
    QVERIFY(!light.isVisible());
    light.show();
    QVERIFY(ModalDriver::click(&light, QStringLiteral("CloseButton")));
    QCOMPARE(check.count(), 2);

    // The new-firmware notice: its texts follow the language at once; its box stores nothing.
    const QString before = MacroIni::Instance()->GetValue(QStringLiteral("FindNew"), QStringLiteral("IsShow"));
    FindNewVer notice(nullptr);
    notice.show();
    QCOMPARE(ModalDriver::textOf(&notice, QStringLiteral("label")), NewVerTexts.at(0).at(0));
    setLanguage(2);
    QCOMPARE(ModalDriver::textOf(&notice, QStringLiteral("label")), NewVerTexts.at(2).at(0));
    QCOMPARE(ModalDriver::textOf(&notice, QStringLiteral("NoApear")), NewVerTexts.at(2).at(1));
    QCOMPARE(ModalDriver::textOf(&notice, QStringLiteral("NewHong")), QuestionTexts.at(2).at(2));
    setLanguage(0);
    notice.findChild<QCheckBox*>(QStringLiteral("NoApear"))->setChecked(true);
    QVERIFY(ModalDriver::click(&notice, QStringLiteral("NewHong")));
    QVERIFY(!notice.isVisible());
    QCOMPARE(MacroIni::Instance()->GetValue(QStringLiteral("FindNew"), QStringLiteral("IsShow")), before);
}

void TestSettingsPage::screenshots()
{
    connectTo([&] { return m_bus->plugReceiver(MidModel1, DeviceKind::Receiver4K); });
    QTest::mouseClick(m_window->findChild<QToolButton*>(QStringLiteral("FormSetting")), Qt::LeftButton);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QVERIFY(QDir().mkpath(folder));
    const QStringList names = {QStringLiteral("en"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};
    for (int language = 0; language < 3; ++language) {
        setLanguage(language);
        m_page->SlotLongRangeMode(true);
        reportLed(2);
        QVERIFY(shown("ReUntil_2"));
        QVERIFY(m_window->grab().save(QStringLiteral("%1/settings_%2.png").arg(folder, names.at(language))));
        child<QScrollArea>("scrollArea")->verticalScrollBar()->setValue(230);
        QVERIFY(m_window->grab().save(QStringLiteral("%1/settings_%2_lower.png").arg(folder, names.at(language))));
        child<QScrollArea>("scrollArea")->verticalScrollBar()->setValue(0);
        MoveOverOpener(RepairDialog, m_page, QPoint(-75, -65));
        RepairDialog->show();
        RepairDialog->ResetUpgradeState();
        RepairDialog->ShowReadyState();
        QVERIFY(RepairDialog->grab().save(QStringLiteral("%1/update_ready_%2.png").arg(folder, names.at(language))));
        RepairDialog->ShowBusyState();
        RepairDialog->SlotProgress(37, 0);
        QVERIFY(RepairDialog->grab().save(QStringLiteral("%1/update_busy_%2.png").arg(folder, names.at(language))));
    }
    setLanguage(0);
    RepairDialog->hide();
    QTest::mouseClick(m_window->findChild<QToolButton*>(QStringLiteral("ButtonMain")), Qt::LeftButton);
}

QTEST_MAIN(TestSettingsPage)
#include "tst_settingspage.moc"
