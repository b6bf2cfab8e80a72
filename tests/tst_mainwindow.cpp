#include "app/ConfigIni.h"
#include "app/DamagedFile.h"
#include "app/LanguageTables.h"
#include "app/MacroFile.h"
#include "app/MacroIni.h"
#include "app/StartUp.h"
#include "app/Timing.h"
#include "app/state/FirmwareState.h"
#include "app/state/MacroRecordingState.h"
#include "app/state/SettingsPageState.h"
#include "device/DeviceAllInfo.h"
#include "device/DeviceImage.h"
#include "device/FirmwareImages.h"
#include "device/ImageSetters.h"
#include "device/PendingMacros.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "pages/button/Buttoninterface.h"
#include "pages/macro/Macro.h"
#include "pages/sensor/Sensor.h"
#include "pages/sensor/SensorDPI.h"
#include "pages/settings/FormSetting.h"
#include "platform/Registry.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/CoreSession.h"
#include "support/FileBytes.h"
#include "support/ModalDriver.h"
#include "support/SimBus.h"
#include "support/SkinCheck.h"
#include "support/Texts.h"
#include "support/TimingScale.h"
#include "widgets/Match.h"
#include "widgets/MyConmboBox.h"
#include "widgets/UpDataParam.h"
#include "windows/DeviceChoiceTiles.h"
#include "windows/Dialog.h"
#include "windows/DialogChange.h"
#include "windows/DialogMain.h"
#include "windows/MouseOffLine.h"
#include "windows/mytoolButtonEnter.h"

#include "app/state/ButtonPageState.h"
#include "app/state/SensorPageState.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDataStream>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cstring>

#include <sys/stat.h>

using hidusb::DeviceKind;

namespace {

const char* const LanguageChildArgument = "--language-child";
// One start of the program on the per-user folder its parent left, in a step of damagedRecordStartsAnew.
const char* const RecordChildArgument = "--record-child";

QByteArray hexOf(const MacroBlock& block)
{
    return QByteArray(reinterpret_cast<const char*>(&block), sizeof(block)).toHex(' ');
}

void pickFile(QWidget* dialog, const QString& path)
{
    QVERIFY(ModalDriver::pickFile(dialog, path));
}

// Read from the file on every call; a QSettings would answer from Qt's cache when two writes of one size
// fall within one millisecond.
QString macroIniLanguage()
{
    return MacroIni::Instance()->GetValue(QStringLiteral("Language"), QStringLiteral("Language"));
}

// Where an older release kept the language: "Software\<product>\<product>\<product>".
QString languageIndexKey()
{
    return platform::registry::productKey() + QStringLiteral("\\Arvenna\\Arvenna");
}

bool sameImage(const FlashDataMap& a, const FlashDataMap& b)
{
    return std::memcmp(&a, &b, sizeof(FlashDataMap)) == 0;
}

QString screenshotFolder()
{
    return skincheck::screenshotFolder();
}

// Records whether a window was shown and hidden again.
class ShowWatcher : public QObject
{
  public:
    explicit ShowWatcher(QWidget* watched) : m_watched(watched) { watched->installEventFilter(this); }
    ~ShowWatcher() override
    {
        if (m_watched)
            m_watched->removeEventFilter(this);
    }
    int shown = 0;
    int hidden = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shown;
        else if (event->type() == QEvent::Hide)
            ++hidden;
        return QObject::eventFilter(watched, event);
    }

  private:
    QPointer<QWidget> m_watched;
};

// Runs `action` once, at the Show event of the first window named `name`: a window that a busy machine shows
// and closes between two polls of a timer is still seen.
class FirstShowOf : public QObject
{
  public:
    FirstShowOf(const QString& name, std::function<void(QWidget*)> action) : m_name(name), m_action(std::move(action))
    {
        qApp->installEventFilter(this);
    }
    ~FirstShowOf() override { qApp->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_action && event->type() == QEvent::Show && watched->isWidgetType() && watched->objectName() == m_name &&
            static_cast<QWidget*>(watched)->isWindow())
            std::exchange(m_action, nullptr)(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

  private:
    QString m_name;
    std::function<void(QWidget*)> m_action;
};

// What a freshly started top-level window shows; written by the child mode of this program.
struct StartedWindow
{
    bool ran = false;
    QString failure; // why the child did not run, when it did not
    int language = -1;
    QString label3;
    int choiceBox = -1;
    int settingsBox = -1;
    QString trayExit;
};

StartedWindow startAnotherWindow()
{
    StartedWindow result;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(LanguageChildArgument)});
    // A whole program start; under the sanitizers' slow stack unwinding on a loaded machine it takes a while.
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        result.failure = QStringLiteral("state %1, exit %2: %3")
                             .arg(int(child.state()))
                             .arg(child.exitCode())
                             .arg(QString::fromUtf8(child.readAllStandardError().right(2000)));
        child.kill();
        child.waitForFinished(5000);
        return result;
    }
    result.ran = true;
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (key == QLatin1String("language"))
            result.language = value.toInt();
        else if (key == QLatin1String("label3"))
            result.label3 = value;
        else if (key == QLatin1String("choicebox"))
            result.choiceBox = value.toInt();
        else if (key == QLatin1String("settingsbox"))
            result.settingsBox = value.toInt();
        else if (key == QLatin1String("trayexit"))
            result.trayExit = value;
    }
    return result;
}

// The child: a program start that builds the top-level window and reports what it shows.
int languageChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    DialogMain window;
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    out << "language=" << CurrentLanguage << '\n';
    out << "label3=" << window.ChoicePage()->findChild<QLabel*>(QStringLiteral("label_3"))->text() << '\n';
    out << "choicebox=" << window.ChoicePage()->findChild<QComboBox*>(QStringLiteral("comboBox"))->currentIndex()
        << '\n';
    out << "settingsbox="
        << window.DevicePage()->SettingPage()->findChild<QComboBox*>(QStringLiteral("comboBox"))->currentIndex()
        << '\n';
    out << "trayexit=" << window.ExitActionText() << '\n';
    out.flush();
    StopUsbChanged();
    return 0;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void startLanguage_data();
    void startLanguage();
    void returnActsOnTheDeviceList_data();
    void returnActsOnTheDeviceList();
    void spaceOnTheDeviceList_data();
    void spaceOnTheDeviceList();
    void spaceRestoresTheReceiver();
    void windowDrag();
    void tileOpensTheDeviceWindow();
    void escapeAndF12AreSwallowed_data();
    void escapeAndF12AreSwallowed();
    void minimiseWithoutTray_data();
    void minimiseWithoutTray();
    void trayActivation_data();
    void trayActivation();
    void languageOnEitherBox_data();
    void languageOnEitherBox();
    void standardDialogsFollowTheLanguage();
    void offlineMessageClosesWhenTheMouseAnswers();
    void asleepWithoutAnImageAsksForTheMouse();
    void asleepWithoutAnImageShowsNothing();
    void refusedSettingIsTold();
    void silentMouseShowsNoOtherMousesSettings();
    void screenshots();
    void unplugReturnsToTheDeviceList();
    void spacePairingOnTheDeviceWindowKeepsItsHotPlug();
    void pairingOutlivingItsMouseHandsHotPlugToTheList();
    void keysAreIgnoredWhileAMacroIsRecorded();
    void backArrowEndsARecording();
    void everyPictureExists();
    void savedMacroStaysOffAnotherMouse();
    void macroSavedOnAnotherMouseReachesItsOwn();
    void macroSavedWhileAsleepReachesTheMouse_data();
    void macroSavedWhileAsleepReachesTheMouse();
    void longPauseKeepsItsFile();
    void importedMacroIsASave();
    void saveStaysOffAMouseNeverSeenHoldingIt();
    void macroBoundHereFollowsASaveElsewhere();
    void nameTheMouseCannotKeepIsNotBound_data();
    void nameTheMouseCannotKeepIsNotBound();
    void damagedRecordKeepsSavedFiles_data();
    void damagedRecordKeepsSavedFiles();
    void unwritableRecordIsToldAtTheSave();
    void damagedRecordStartsAnew_data();
    void damagedRecordStartsAnew();
    void closeEndsTheProgram_data();
    void closeEndsTheProgram();

  protected:
    QStackedWidget* stack() const { return m_window->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetMain")); }
    int pageIndex() const { return stack()->currentIndex(); }
    QComboBox* choiceBox() const { return m_window->ChoicePage()->findChild<QComboBox*>(QStringLiteral("comboBox")); }
    QComboBox* settingsBox() const
    {
        return m_window->DevicePage()->SettingPage()->findChild<QComboBox*>(QStringLiteral("comboBox"));
    }
    QAbstractButton* deviceButton(const char* name) const
    {
        return m_window->DevicePage()->findChild<QAbstractButton*>(QLatin1String(name));
    }
    QAbstractButton* choiceButton(const char* name) const
    {
        return m_window->ChoicePage()->findChild<QAbstractButton*>(QLatin1String(name));
    }
    // The key as a user presses it: to the page under focus, which leaves it to the window.
    void press(int key)
    {
        QWidget* page = stack()->currentWidget();
        QTest::keyClick(page, static_cast<Qt::Key>(key));
    }

    bool unplugAll();
    // The demo's pair: model 3's mouse on an 8K receiver, model 1's mouse on a cable.
    void plugPair()
    {
        m_receiver = m_bus->plugReceiver(3, DeviceKind::Receiver8K);
        m_cabled = m_bus->plugCabled(1);
    }
    bool toDeviceList();
    // On the device list, alone: model 2's mouse on a 4K receiver, asleep, with no cached image; its id.
    QString plugAsleepNeverRead();
    int tileOf(const QString& id) const;
    bool openDevice(const QString& id);
    // The device window of the demo pair's receiver mouse, opened unless it is already shown.
    bool deviceWindow();
    // Plugs a mouse whose button 1 holds the macro `name`: a press and a release of the key `usage`.
    QString plugWithMacro(const hidusb::DeviceSpec& spec, const QByteArray& name, uint16_t usage);
    // On the macro page: clicks the macro, so that its events are shown.
    void showMacro(const QString& name);
    // On the macro page: clicks the macro, inserts a left click and saves; `duringWait` runs inside the save
    // while the button page waits to send the macro.
    void editAndSave(const QString& name, const std::function<void()>& duringWait = {});
    // On the macro page: clicks the macro, deletes its last event line and saves.
    void deleteLastAndSave(const QString& name);
    QString macroPath(const QString& name) const { return MacroFolder() + QLatin1Char('/') + name + ".ini"; }
    // Whether button 1 of the mouse holds the macro as its file holds it now, repeat mode included.
    bool holdsFile(const QString& id, const QString& name) const;
    // On the open mouse's button page: chooses button 1 and opens its macro list; the list's entry `name`.
    QToolButton* macroEntryOfButton1(const QString& name);
    // Arms a driver that closes whatever modal window comes up; returns its object name through *name.
    // Arms `action` for the first modal window that is not the wait dialog of a read, which may come and
    // go before it at any time.
    void pastWaitDialogs(ModalDriver* driver, const ModalDriver::Action& action, int timeoutMs);
    void closeAnyModal(ModalDriver* driver, QString* name, int timeoutMs = 800);

    SimBus* m_bus = nullptr;
    DialogMain* m_window = nullptr;
    QString m_receiver;
    QString m_cabled;
};

void TestMainWindow::initTestCase()
{
    // As the program's start does before it builds the window.
    CreateUserFolders(platform::userFolder());
    EnsureMacroIni(platform::userFolder());
    // The bus first: its reset would drop the hot-plug callback that the window registers.
    m_bus = new SimBus();
    m_window = new DialogMain();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(WorkerInstance);
    QCOMPARE(pageIndex(), 0);
    QCOMPARE(stack()->widget(0), static_cast<QWidget*>(m_window->ChoicePage()));
    QCOMPARE(stack()->widget(1), static_cast<QWidget*>(m_window->DevicePage()));
    QCOMPARE(m_window->size(), QSize(1020, 700));
    QVERIFY(m_window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Arvenna"));
    QCOMPARE(m_window->MainActionText(), texts::tableText(DialogMainTexts, 0, 0));
}

void TestMainWindow::init()
{
    MacroRecording = false;
}

void TestMainWindow::cleanupTestCase()
{
    coretest::endConnection();
    // The window stays: the program never deletes it and its pages are not built to be torn down.
    delete m_bus;
}

bool TestMainWindow::unplugAll()
{
    for (const QString& id : hidusb::sim::devices())
        hidusb::sim::unplug(id);
    return QTest::qWaitFor([] { return TileButtons.isEmpty() && DeviceChoiceList.isEmpty(); }, 5000) ||
           pageIndex() != 0;
}

QString TestMainWindow::plugAsleepNeverRead()
{
    if (!toDeviceList() || !unplugAll())
        return QString();
    hidusb::DeviceSpec spec = SimBus::receiverSpec(2, DeviceKind::Receiver4K);
    spec.online = false;
    const QString id = m_bus->plug(spec);
    if (!QTest::qWaitFor([&] { return tileOf(id) >= 0; }, 5000))
        return QString();
    const DeviceAllInfo entry = DeviceChoiceList.at(tileOf(id));
    QFile::remove(DeviceCachePath(DeviceCacheFileName(entry.cid, entry.mid)));
    return id;
}

bool TestMainWindow::toDeviceList()
{
    if (pageIndex() == 0)
        return true;
    QTest::mouseClick(deviceButton("UpArrow"), Qt::LeftButton);
    return QTest::qWaitFor([this] { return pageIndex() == 0; }, 5000) && coretest::waitForWorkerIdle();
}

QString TestMainWindow::plugWithMacro(const hidusb::DeviceSpec& spec, const QByteArray& name, uint16_t usage)
{
    const QString id = m_bus->plug(spec);
    FlashDataMap image = SimBus::image(id);
    image.buttons[1] = {6, 1, 1};
    MacroBlock& block = image.macroBlocks[1];
    std::memset(&block, 0, sizeof(block));
    block.nameLength = uint8_t(name.size());
    std::memcpy(block.name, name.constData(), size_t(name.size()));
    block.eventCount = 2;
    block.events[0] = {0, 1, usage, 10};
    block.events[1] = {1, 1, usage, 0};
    return SimBus::setImage(id, image) ? id : QString();
}

void TestMainWindow::showMacro(const QString& name)
{
    QTest::mouseClick(deviceButton("MacroButton"), Qt::LeftButton);
    auto* macros = m_window->DevicePage()->MacroPage()->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
    const QList<QListWidgetItem*> found = macros->findItems(name, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    QTest::mouseClick(macros->viewport(), Qt::LeftButton, Qt::NoModifier,
                      macros->visualItemRect(found.first()).center());
}

void TestMainWindow::editAndSave(const QString& name, const std::function<void()>& duringWait)
{
    showMacro(name);
    Macro* page = m_window->DevicePage()->MacroPage();
    auto* events = page->findChild<QComboBox*>(QStringLiteral("ChooseEvent"));
    events->setCurrentIndex(4);
    emit events->activated(4);
    bool ran = !duringWait;
    if (duringWait) {
        QTimer::singleShot(timing::MacroPageAnswer.ms() / 5, this, [&] {
            duringWait();
            ran = true;
        });
    }
    QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("Save")), Qt::LeftButton);
    QVERIFY(ran);
    // The left click is in the file.
    QFile file(macroPath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("0x01 4 0"));
}

void TestMainWindow::deleteLastAndSave(const QString& name)
{
    showMacro(name);
    Macro* page = m_window->DevicePage()->MacroPage();
    auto* events = page->findChild<QListWidget*>(QStringLiteral("listWidgetKey"));
    QVERIFY(events->count() > 0);
    events->setCurrentRow(events->count() - 1);
    const int count = events->count();
    QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("DeleteKey")), Qt::LeftButton);
    QVERIFY(events->count() < count);
    QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("Save")), Qt::LeftButton);
}

QToolButton* TestMainWindow::macroEntryOfButton1(const QString& name)
{
    Buttoninterface* buttons = m_window->DevicePage()->ButtonPage();
    QTest::mouseClick(deviceButton("ButtonMain"), Qt::LeftButton);
    for (const char* option : {"RightKey", "DPI_10"})
        buttons->findChild<QAbstractButton*>(QLatin1String(option))->click();
    for (QToolButton* button : buttons->macroButtons) {
        if (button->text() == name)
            return button;
    }
    return nullptr;
}

bool TestMainWindow::holdsFile(const QString& id, const QString& name) const
{
    macrofile::Content content;
    if (!macrofile::read(macroPath(name), &content))
        return false;
    const FlashDataMap image = SimBus::image(id);
    const MacroBlock& block = image.macroBlocks[1];
    return image.buttons[1].category == 6 && image.buttons[1].extra == (content.repeat.toInt() & 0xFF) &&
           QByteArray(block.name, int(qstrnlen(block.name, sizeof(block.name)))) == name.toUtf8() &&
           macrofile::mouseHolds(block, macrofile::block(name, content.events));
}

int TestMainWindow::tileOf(const QString& id) const
{
    const QString path = QString::fromLatin1(SimBus::path(id));
    for (int i = 0; i < DeviceChoiceList.size() && i < TileButtons.size(); ++i) {
        if (DeviceChoiceList.at(i).devicePath == path)
            return i;
    }
    return -1;
}

bool TestMainWindow::openDevice(const QString& id)
{
    if (!QTest::qWaitFor([&] { return tileOf(id) >= 0; }, 5000))
        return false;
    UpDataParam* wait = m_window->DevicePage()->WaitDialog();
    ShowWatcher watcher(wait);
    QTest::mouseClick(TileButtons.at(tileOf(id)), Qt::LeftButton);
    return QTest::qWaitFor([&] { return pageIndex() == 1 && watcher.hidden > 0 && !wait->isVisible(); }, 15000) &&
           coretest::waitForWorkerIdle();
}

bool TestMainWindow::deviceWindow()
{
    if (pageIndex() == 1 && GetCurrentDevicePath() == SimBus::path(m_receiver) && ConnectionActive == 1)
        return true;
    if (!toDeviceList() || !unplugAll())
        return false;
    plugPair();
    return openDevice(m_receiver);
}

void TestMainWindow::pastWaitDialogs(ModalDriver* driver, const ModalDriver::Action& action, int timeoutMs)
{
    driver->whenModal(
        [=](QWidget* dialog) {
            if (dialog->objectName() == QLatin1String("UpDataParam"))
                pastWaitDialogs(driver, action, timeoutMs);
            else
                action(dialog);
        },
        timeoutMs);
}

void TestMainWindow::closeAnyModal(ModalDriver* driver, QString* name, int timeoutMs)
{
    driver->whenModal(
        [name](QWidget* dialog) {
            *name = dialog->objectName();
            if (!ModalDriver::click(dialog, QStringLiteral("CloseButton")))
                dialog->close();
        },
        timeoutMs);
}

void TestMainWindow::startLanguage_data()
{
    QTest::addColumn<QVariant>("registryIndex"); // invalid: no value
    QTest::addColumn<QString>("storedLanguage"); // null: no Language key in Macro.ini
    QTest::addColumn<int>("expected");

    QTest::newRow("registry 2, nothing stored") << QVariant(2) << QString() << 2;
    QTest::newRow("registry 0 keeps the stored choice") << QVariant(0) << QStringLiteral("1") << 1;
    QTest::newRow("no registry value") << QVariant() << QStringLiteral("1") << 1;
    QTest::newRow("nothing at all") << QVariant() << QString() << 0;
    QTest::newRow("no such language") << QVariant() << QStringLiteral("7") << 0;
}

void TestMainWindow::startLanguage()
{
    QFETCH(QVariant, registryIndex);
    QFETCH(QString, storedLanguage);
    QFETCH(int, expected);

    const QString name = QStringLiteral("LanguageIndex");
    if (registryIndex.isValid())
        platform::registry::setValue(languageIndexKey(), name, registryIndex);
    else
        platform::registry::remove(languageIndexKey(), name);
    {
        QSettings file(MacroIni::Instance()->FilePath(), QSettings::IniFormat);
        if (storedLanguage.isNull())
            file.remove(QStringLiteral("Language/Language"));
        else
            file.setValue(QStringLiteral("Language/Language"), storedLanguage);
    }

    const StartedWindow started = startAnotherWindow();
    QVERIFY2(started.ran, qPrintable(started.failure));
    QCOMPARE(started.language, expected);
    QCOMPARE(started.label3, texts::tableText(DialogChangeTexts, expected, 1));
    QCOMPARE(started.choiceBox, expected);
    QCOMPARE(started.settingsBox, expected);
    QCOMPARE(started.trayExit, texts::tableText(DialogMainTexts, expected, 1));
    QVERIFY(!platform::registry::contains(languageIndexKey(), name));
    if (registryIndex.toInt() != 0)
        QCOMPARE(macroIniLanguage(), QString::number(registryIndex.toInt()));
    else if (!storedLanguage.isNull())
        QCOMPARE(macroIniLanguage(), storedLanguage);

    QSettings(MacroIni::Instance()->FilePath(), QSettings::IniFormat).remove(QStringLiteral("Language/Language"));
}

void TestMainWindow::escapeAndF12AreSwallowed_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("onDeviceWindow");
    QTest::newRow("Escape on the device window") << int(Qt::Key_Escape) << true;
    QTest::newRow("F12 on the device window") << int(Qt::Key_F12) << true;
    QTest::newRow("Escape on the device list") << int(Qt::Key_Escape) << false;
    QTest::newRow("F12 on the device list") << int(Qt::Key_F12) << false;
}

void TestMainWindow::escapeAndF12AreSwallowed()
{
    QFETCH(int, key);
    QFETCH(bool, onDeviceWindow);
    if (onDeviceWindow)
        QVERIFY(deviceWindow());
    else
        QVERIFY(toDeviceList());
    const int page = pageIndex();
    QSignalSpy enter(PostMsg::GetInstance(), &PostMsg::SigEnterKey);
    QSignalSpy finished(m_window, &QDialog::finished);

    press(key);
    QTest::keyClick(m_window, static_cast<Qt::Key>(key));

    QVERIFY(m_window->isVisible());
    QCOMPARE(finished.count(), 0);
    QCOMPARE(pageIndex(), page);
    QCOMPARE(enter.count(), 0);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestMainWindow::returnActsOnTheDeviceList_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

void TestMainWindow::returnActsOnTheDeviceList()
{
    QFETCH(int, key);
    QVERIFY(toDeviceList());
    // The new-firmware panel is the one thing Return closes on this page.
    QWidget* panel = m_window->ChoicePage()->findChild<QWidget*>(QStringLiteral("FindVer"));
    QVERIFY(panel);
    panel->show();
    QVERIFY(panel->isVisible());
    QSignalSpy enter(PostMsg::GetInstance(), &PostMsg::SigEnterKey);

    press(key);

    QCOMPARE(enter.count(), 1);
    QVERIFY(!panel->isVisible());
    QVERIFY(m_window->isVisible());
}

void TestMainWindow::spaceOnTheDeviceList_data()
{
    QTest::addColumn<int>("receivers");
    QTest::addColumn<int>("cabled");
    QTest::addColumn<QString>("storedMouseVersion"); // "", "current" (the shipped image's) or "old"
    QTest::addColumn<bool>("receiverBehind");
    QTest::addColumn<QString>("opens");

    QTest::newRow("no device") << 0 << 0 << QString() << false << QString();
    QTest::newRow("two devices") << 1 << 1 << QString() << false << QString();
    QTest::newRow("one cabled mouse") << 0 << 1 << QString() << false << QString();
    QTest::newRow("one wireless mouse never seen") << 1 << 0 << QString() << false << QStringLiteral("Match");
    QTest::newRow("mouse and receiver current")
        << 1 << 0 << QStringLiteral("current") << false << QStringLiteral("Match");
    QTest::newRow("mouse and receiver behind") << 1 << 0 << QStringLiteral("old") << true << QStringLiteral("Match");
    QTest::newRow("only the mouse behind")
        << 1 << 0 << QStringLiteral("old") << false << QStringLiteral("UpDateWarning");
    // The restore is offered; closing the question starts nothing (spaceRestoresTheReceiver confirms it).
    QTest::newRow("only the receiver behind")
        << 1 << 0 << QStringLiteral("current") << true << QStringLiteral("ContainReset");
}

void TestMainWindow::spaceOnTheDeviceList()
{
    QFETCH(int, receivers);
    QFETCH(int, cabled);
    QFETCH(QString, storedMouseVersion);
    QFETCH(bool, receiverBehind);
    QFETCH(QString, opens);
    QVERIFY(toDeviceList());
    QVERIFY(unplugAll());
    QString receiver;
    if (receivers) {
        hidusb::DeviceSpec spec = SimBus::receiverSpec(2, DeviceKind::Receiver4K);
        if (receiverBehind)
            spec.usbVersion = 0x0101;
        receiver = m_bus->plug(spec);
    }
    if (cabled)
        m_bus->plugCabled(1);
    QTRY_COMPARE(TileButtons.size(), receivers + cabled);
    const QString versionName = QStringLiteral("MouseVer102");
    if (storedMouseVersion.isEmpty())
        platform::registry::remove(platform::registry::mouseDriveTestKey(), versionName);
    else
        platform::registry::setValue(platform::registry::mouseDriveTestKey(), versionName,
                                     storedMouseVersion == QLatin1String("old")
                                         ? QStringLiteral("v0.01")
                                         : VersionText(hidusb::sim::mouseVersion(receiver)));

    ModalDriver driver;
    QString opened;
    QString message;
    QPoint position;
    QSize size;
    driver.whenModal(
        [&](QWidget* dialog) {
            opened = dialog->objectName();
            message = ModalDriver::textOf(dialog, QStringLiteral("label"));
            position = dialog->pos();
            size = dialog->size();
            ModalDriver::click(dialog, QStringLiteral("CloseButton"));
        },
        2000);
    // The key is handled at once: a dialog it opens runs (and is closed by the driver) inside this call.
    press(Qt::Key_Space);

    QCOMPARE(opened, opens);
    QCOMPARE(pageIndex(), 0);
    const QPoint origin = m_window->mapToGlobal(QPoint(0, 0));
    if (opens == QLatin1String("Match")) {
        QVERIFY(!PairSelectedDevice);
        QCOMPARE(position, origin + QPoint((1020 - size.width()) / 2, (700 - size.height()) / 2));
        // The page's own hot-plug callback is back: plugging another device rebuilds the tiles.
        m_bus->plugCabled(1);
        QTRY_COMPARE(TileButtons.size(), 2);
    } else if (opens == QLatin1String("ContainReset")) {
        QCOMPARE(position, origin + QPoint((1020 - size.width()) / 2 - 20, (700 - size.height()) / 2));
        QCOMPARE(hidusb::sim::usbVersion(receiver), uint16_t(0x0101));
        QCOMPARE(SimBus::calls("UsbUpgrade_Start"), 0);
    } else if (opens == QLatin1String("UpDateWarning")) {
        QVERIFY(!WiredModeText.isEmpty());
        QCOMPARE(message, WiredModeText);
        QCOMPARE(position, origin + QPoint((1020 - size.width()) / 2 - 20, (700 - size.height()) / 2));
    }
    platform::registry::remove(platform::registry::mouseDriveTestKey(), versionName);
}

void TestMainWindow::spaceRestoresTheReceiver()
{
    QVERIFY(toDeviceList());
    QVERIFY(unplugAll());
    hidusb::DeviceSpec spec = SimBus::receiverSpec(2, DeviceKind::Receiver4K);
    spec.usbVersion = 0x0101;
    const QString receiver = m_bus->plug(spec);
    QTRY_COMPARE(TileButtons.size(), 1);
    const QString versionName = QStringLiteral("MouseVer102");
    platform::registry::setValue(platform::registry::mouseDriveTestKey(), versionName,
                                 VersionText(hidusb::sim::mouseVersion(receiver)));
    platform::registry::remove(platform::registry::mouseDriveTestKey(), QStringLiteral("UpdateFailInfo"));
    SimBus::resetStats();
    // The model's 4K receiver image, as shipped.
    ConfigIni* config = ConfigIni::Instance();
    QVERIFY(FindRepairImage(ReceiverImageKind, QString(), config->GetValue(QStringLiteral("Drive2"), "D4M"),
                            config->GetValue(QStringLiteral("Option"), "CID").toInt(), 2));
    FirmwareImageHeader shipped;
    QVERIFY(ParseFirmwareHeader(RepairImageList().value(0), &shipped));

    ModalDriver driver;
    QString question;
    QString result;
    int progressSeen = 0;
    driver.whenModal([&](QWidget* dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("ContainReset"));
        question = ModalDriver::visibleTexts(dialog).join(QLatin1Char('\n'));
        QVERIFY(ModalDriver::click(dialog, QStringLiteral("OK")));
    });
    driver.whenModal(
        [&](QWidget* dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("UpDateRepair"));
            // Esc leaves the window up while it is busy: it owns the repair until the end.
            if (!ModalDriver::find(dialog, QStringLiteral("CloseButton"))->isEnabled()) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                QVERIFY(dialog->isVisible());
            }
            auto* bar = dialog->findChild<QProgressBar*>();
            QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, 20000);
            progressSeen = bar->value();
            // Close does nothing while the image is written.
            if (RepairFlashing) {
                ModalDriver::click(dialog, QStringLiteral("CloseButton"));
                QVERIFY(dialog->isVisible());
            }
            QTRY_COMPARE_WITH_TIMEOUT(ModalDriver::textOf(dialog, QStringLiteral("ToolText_2")),
                                      ProgressTexts.at(CurrentLanguage).at(1), 30000);
            result = ModalDriver::textOf(dialog, QStringLiteral("ToolText_2"));
            // The result comes whole: its button works the moment it is shown.
            QVERIFY(ModalDriver::click(dialog, QStringLiteral("NewHong")));
            QVERIFY(!dialog->isVisible());
        },
        10000);
    // At its real pace the image takes more than a second: the window is met while it flashes.
    hidusb::sim::setFastTiming(false);
    press(Qt::Key_Space);
    hidusb::sim::setFastTiming(true);

    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    QVERIFY(question.contains(MouseIsNewText));
    QVERIFY(progressSeen > 0);
    QCOMPARE(result, ProgressTexts.at(CurrentLanguage).at(1));
    // Only the receiver was flashed, with the shipped image of its model.
    QCOMPARE(SimBus::calls("UsbUpgrade_Start"), 1);
    QCOMPARE(hidusb::sim::usbVersion(receiver), uint16_t(shipped.version));
    QVERIFY(!RepairRunning && NoUpgradeRunning && !RepairFlashing);
    QVERIFY(platform::registry::value(platform::registry::mouseDriveTestKey(), QStringLiteral("UpdateFailInfo"))
                .toString()
                .isEmpty());
    platform::registry::remove(platform::registry::mouseDriveTestKey(), versionName);
}

void TestMainWindow::tileOpensTheDeviceWindow()
{
    QVERIFY(toDeviceList());
    QVERIFY(unplugAll());
    plugPair();
    QTRY_COMPARE(TileButtons.size(), 2);
    const QString id = m_receiver;
    UpDataParam* wait = m_window->DevicePage()->WaitDialog();
    ShowWatcher watcher(wait);
    // Seen right after the sensor page, the last of the pages, has filled itself from the whole image
    // (the wait dialog clears both flags again once it has seen them).
    QObject observer;
    int wholeImages = 0;
    bool bothPagesUpdated = false;
    connect(
        PostMsg::GetInstance(), &PostMsg::SigUpDataLightSensor, &observer,
        [&](FlashDataMap) {
            ++wholeImages;
            bothPagesUpdated = ButtonPageUpdated && SensorPageUpdated;
        },
        Qt::BlockingQueuedConnection);
    QSignalSpy offline(PostMsg::GetInstance(), &PostMsg::SigMouseOffLineo);

    QTest::mouseClick(TileButtons.at(tileOf(id)), Qt::LeftButton);

    QCOMPARE(pageIndex(), 1);
    QCOMPARE(ConnectionActive.load(), 1);
    // The wait dialog comes up and closes by itself once both pages hold the device's data.
    QTRY_VERIFY_WITH_TIMEOUT(watcher.shown > 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(watcher.hidden > 0 && !wait->isVisible(), 15000);
    QVERIFY(coretest::waitForWorkerIdle());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(offline.count(), 0);
    QCOMPARE(wholeImages, 1);
    QVERIFY(bothPagesUpdated);
    QVERIFY(sameImage(CopyCurrentImage(), SimBus::image(id)));
    QCOMPARE(GetCurrentDevicePath(), SimBus::path(id));
    QVERIFY(hidusb::sim::pcDriverPresent(id));
}

void TestMainWindow::unplugReturnsToTheDeviceList()
{
    QVERIFY(deviceWindow());
    const int exits = SimBus::calls("UsbServer_Exit");
    QSignalSpy mainPage(PostMsg::GetInstance(), &PostMsg::SigMainPageChange);

    hidusb::sim::unplug(m_receiver);

    QTRY_COMPARE(pageIndex(), 0);
    QCOMPARE(ConnectionActive.load(), 0);
    QCOMPARE(mainPage.count(), 1);
    QVERIFY(SimBus::calls("UsbServer_Exit") > exits);
    // The device list is live again: the cabled mouse that is left is its only tile.
    QTRY_COMPARE(TileButtons.size(), 1);
    QCOMPARE(tileOf(m_cabled), 0);
}

void TestMainWindow::spacePairingOnTheDeviceWindowKeepsItsHotPlug()
{
    QVERIFY(deviceWindow());
    const int starts = SimBus::calls("UsbServerC_Start");

    ModalDriver driver;
    QString opened;
    closeAnyModal(&driver, &opened, 5000);
    press(Qt::Key_Space);

    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    QCOMPARE(opened, QStringLiteral("Match"));
    QVERIFY(PairSelectedDevice);
    QCOMPARE(pageIndex(), 1);
    // Reports flow to the report handler again on the device in use.
    QVERIFY(SimBus::calls("UsbServerC_Start") > starts);
    QCOMPARE(hidusb::sim::callLog().filter(QStringLiteral("UsbServerC_Start")).isEmpty(), false);
    QCOMPARE(ConnectionActive.load(), 1);

    // The per-device window's hot-plug callback is the registered one: the unplugged mouse leads back.
    hidusb::sim::unplug(m_receiver);
    QTRY_COMPARE(pageIndex(), 0);
    QTRY_COMPARE(TileButtons.size(), 1);
}

// The mouse goes away while the pairing dialog opened over its window is up: the window returns to the
// device list, and closing the dialog then must leave the device list's callback registered.
void TestMainWindow::pairingOutlivingItsMouseHandsHotPlugToTheList()
{
    QVERIFY(deviceWindow());

    ModalDriver driver;
    bool backOnTheList = false;
    QString opened;
    driver.whenModal(
        [&](QWidget* dialog) {
            opened = dialog->objectName();
            hidusb::sim::unplug(m_receiver);
            backOnTheList = QTest::qWaitFor([this] { return pageIndex() == 0; }, 5000);
            ModalDriver::click(dialog, QStringLiteral("CloseButton"));
        },
        5000);
    press(Qt::Key_Space);

    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    QCOMPARE(opened, QStringLiteral("Match"));
    QVERIFY(backOnTheList);
    QCOMPARE(pageIndex(), 0);
    // A mouse plugged now gets its tile.
    m_receiver = m_bus->plugReceiver(3, DeviceKind::Receiver8K);
    QTRY_VERIFY(tileOf(m_receiver) >= 0);
    QCOMPARE(pageIndex(), 0);
}

// A recording needs a macro to record into.
static void selectAMacro(QWidget* macroPage)
{
    auto* macros = macroPage->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
    QVERIFY(macros);
    if (macros->count() == 0)
        macros->addItem(QStringLiteral("Recorded"));
    macros->setCurrentRow(0);
}

void TestMainWindow::keysAreIgnoredWhileAMacroIsRecorded()
{
    QVERIFY(deviceWindow());
    QSignalSpy enter(PostMsg::GetInstance(), &PostMsg::SigEnterKey);
    press(Qt::Key_Return);
    QCOMPARE(enter.count(), 1); // on the device window too, without a recording
    enter.clear();

    QTest::mouseClick(deviceButton("MacroButton"), Qt::LeftButton);
    QWidget* macroPage = static_cast<QWidget*>(m_window->DevicePage()->MacroPage());
    QAbstractButton* start = macroPage->findChild<QAbstractButton*>(QStringLiteral("StartRecord"));
    QVERIFY(start);
    selectAMacro(macroPage);
    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(MacroRecording);
    QVERIFY(!deviceButton("ButtonMain")->isEnabled());

    ModalDriver driver;
    QString opened;
    closeAnyModal(&driver, &opened);
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Space), int(Qt::Key_Escape)}) {
        press(key);
        QTest::keyClick(m_window, static_cast<Qt::Key>(key));
    }
    QCOMPARE(enter.count(), 0);
    QCOMPARE(opened, QString());
    QVERIFY(m_window->isVisible());
    QCOMPARE(pageIndex(), 1);

    // The mouse is unplugged while recording: back on the device list the recording has ended.
    hidusb::sim::unplug(m_receiver);
    QTRY_COMPARE(pageIndex(), 0);
    QVERIFY(!MacroRecording);
    QVERIFY(deviceButton("ButtonMain")->isEnabled());
    QVERIFY(start->isEnabled());
    press(Qt::Key_Return);
    QCOMPARE(enter.count(), 1);
}

void TestMainWindow::backArrowEndsARecording()
{
    QVERIFY(deviceWindow());
    QTest::mouseClick(deviceButton("MacroButton"), Qt::LeftButton);
    QWidget* macroPage = static_cast<QWidget*>(m_window->DevicePage()->MacroPage());
    QAbstractButton* start = macroPage->findChild<QAbstractButton*>(QStringLiteral("StartRecord"));
    QVERIFY(start);
    selectAMacro(macroPage);
    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(MacroRecording);
    QVERIFY(!deviceButton("SensorButton")->isEnabled());

    // The back arrow stays usable during a recording and leads to the device list, which ends it.
    QTest::mouseClick(deviceButton("UpArrow"), Qt::LeftButton);
    QTRY_COMPARE(pageIndex(), 0);
    QVERIFY(!MacroRecording);
    for (const char* name : {"ButtonMain", "SensorButton", "MacroButton", "FormSetting"})
        QVERIFY2(deviceButton(name)->isEnabled(), name);
    QVERIFY(coretest::waitForWorkerIdle());
    QCOMPARE(ConnectionActive.load(), 0);
    // Keys act again.
    QSignalSpy enter(PostMsg::GetInstance(), &PostMsg::SigEnterKey);
    press(Qt::Key_Return);
    QCOMPARE(enter.count(), 1);
}

// Every picture named by a style sheet of the top-level window and everything inside it, both pages with
// their tiles included, exists under that exact name.
void TestMainWindow::everyPictureExists()
{
    QVERIFY(toDeviceList());
    QVERIFY(unplugAll());
    plugPair();
    QTRY_COMPARE(TileButtons.size(), 2);

    int named = 0;
    const QStringList problems = skincheck::pictureProblems(m_window, &named);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY2(named > 40, qPrintable(QString::number(named)));
}

void TestMainWindow::languageOnEitherBox_data()
{
    QTest::addColumn<bool>("onSettingsPage");
    QTest::newRow("settings box") << true;
    QTest::newRow("device-choice box") << false;
}

void TestMainWindow::languageOnEitherBox()
{
    QFETCH(bool, onSettingsPage);
    QCOMPARE(CurrentLanguage, 0);
    if (onSettingsPage) {
        QVERIFY(deviceWindow());
        QTest::mouseClick(deviceButton("FormSetting"), Qt::LeftButton);
        QTRY_VERIFY(settingsBox()->isVisible());
    } else {
        QVERIFY(toDeviceList());
    }
    QComboBox* box = onSettingsPage ? settingsBox() : choiceBox();
    QComboBox* other = onSettingsPage ? choiceBox() : settingsBox();
    QCOMPARE(box->currentIndex(), 0);
    QSignalSpy all(PostMsg::GetInstance(), &PostMsg::SigAllLanguage);

    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down); // the user picks the next entry, Simplified Chinese

    QCOMPARE(all.count(), 1);
    QCOMPARE(all.first().first().toInt(), 1);
    QCOMPARE(macroIniLanguage(), QStringLiteral("1"));
    QCOMPARE(CurrentLanguage, 1);
    QCOMPARE(box->currentIndex(), 1);
    QCOMPARE(other->currentIndex(), 1);
    // Every window takes the new texts.
    QCOMPARE(m_window->ChoicePage()->findChild<QLabel*>(QStringLiteral("label_3"))->text(),
             texts::tableText(DialogChangeTexts, 1, 1));
    QCOMPARE(m_window->MainActionText(), texts::tableText(DialogMainTexts, 1, 0));
    QCOMPARE(m_window->ExitActionText(), texts::tableText(DialogMainTexts, 1, 1));
    QCOMPARE(WiredModeText, texts::tableText(FormSettingTexts, 1, 14));
    QCOMPARE(static_cast<QWidget*>(m_window->DevicePage()->MacroPage())
                 ->findChild<QAbstractButton*>(QStringLiteral("StartRecord"))
                 ->text(),
             texts::tableText(MacroTexts, 1, 6));
    QVERIFY(texts::tableText(DialogChangeTexts, 1, 1) != texts::tableText(DialogChangeTexts, 0, 1));

    // A new start of the program comes up in the chosen language.
    const StartedWindow started = startAnotherWindow();
    QVERIFY2(started.ran, qPrintable(started.failure));
    QCOMPARE(started.language, 1);
    QCOMPARE(started.label3, texts::tableText(DialogChangeTexts, 1, 1));
    QCOMPARE(started.choiceBox, 1);
    QCOMPARE(started.settingsBox, 1);

    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(CurrentLanguage, 0);
    QCOMPARE(macroIniLanguage(), QStringLiteral("0"));
    QCOMPARE(other->currentIndex(), 0);
    QCOMPARE(m_window->MainActionText(), texts::tableText(DialogMainTexts, 0, 0));
    if (onSettingsPage)
        QTest::mouseClick(deviceButton("ButtonMain"), Qt::LeftButton);
}

// Qt's own dialogs speak the chosen language, also one made before the choice; the colour dialog of the
// DPI levels opens at the level's colour.
void TestMainWindow::standardDialogsFollowTheLanguage()
{
    QCOMPARE(CurrentLanguage, 0);
    QVERIFY(toDeviceList());
    choiceBox()->setFocus();
    QTest::keyClick(choiceBox(), Qt::Key_Down); // Simplified Chinese
    QCOMPARE(CurrentLanguage, 1);
    {
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("取消"));
    }

    QVERIFY(deviceWindow());
    // Qt's catalogue changes nothing of the program's own texts.
    QCOMPARE(choiceBox()->currentIndex(), 1);
    QCOMPARE(m_window->ChoicePage()->findChild<QLabel*>(QStringLiteral("label_3"))->text(),
             texts::tableText(DialogChangeTexts, 1, 1));
    QTest::mouseClick(deviceButton("SensorButton"), Qt::LeftButton);
    auto* levels = m_window->DevicePage()->SensorPage()->findChild<SensorDPI*>(QStringLiteral("frameDpi"));
    QVERIFY(levels);
    QTRY_VERIFY(levels->isVisible());
    const int level = levels->CurrentLevel();
    const char* const bars[8] = {"BlueButtonA",  "BrightRedButtonA", "RedButtonA",       "YellowButtonA",
                                 "GreenButtonA", "PurpleButtonA",    "LightBlueButtonA", "LightYellowButtonA"};
    QVERIFY(level >= 0 && level < 8);
    auto* bar = levels->findChild<QAbstractButton*>(QLatin1String(bars[level]));
    QVERIFY(bar);
    QTest::mouseClick(bar, Qt::LeftButton);
    auto* colours = levels->findChild<QColorDialog*>();
    QVERIFY(colours);
    QTRY_VERIFY(colours->isVisible());
    const QStringList rgb = levels->LevelColour(level).split(QLatin1Char(','));
    QCOMPARE(rgb.size(), 3);
    QCOMPARE(colours->currentColor(), QColor(rgb.at(0).toInt(), rgb.at(1).toInt(), rgb.at(2).toInt()));
    QVERIFY(colours->currentColor() != QColor(Qt::white));
    auto* cancel = colours->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
    QCOMPARE(cancel->text(), QString::fromUtf8("取消"));

    // Back to English on the settings page: the open dialog follows.
    QTest::mouseClick(deviceButton("FormSetting"), Qt::LeftButton);
    QTRY_VERIFY(settingsBox()->isVisible());
    settingsBox()->setFocus();
    QTest::keyClick(settingsBox(), Qt::Key_Up);
    QCOMPARE(CurrentLanguage, 0);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    colours->reject();
    QTest::mouseClick(deviceButton("ButtonMain"), Qt::LeftButton);
}

void TestMainWindow::minimiseWithoutTray_data()
{
    QTest::addColumn<bool>("onDeviceWindow");
    QTest::newRow("device window") << true;
    QTest::newRow("device list") << false;
}

void TestMainWindow::minimiseWithoutTray()
{
    QFETCH(bool, onDeviceWindow);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        QSKIP("this platform has a system tray");
    if (onDeviceWindow)
        QVERIFY(deviceWindow());
    else
        QVERIFY(toDeviceList());
    const QString id = m_receiver;
    SimBus::resetStats();

    QTest::mouseClick(onDeviceWindow ? deviceButton("MinButton") : choiceButton("MinButton"), Qt::LeftButton);

    QVERIFY(m_window->isMinimized());
    QVERIFY(!m_window->TrayIcon()->isVisible());
    QCOMPARE(SimBus::calls("UsbServer_SetPCDriverStatus"), onDeviceWindow ? 1 : 0);
    if (onDeviceWindow)
        QVERIFY(!hidusb::sim::pcDriverPresent(id));

    m_window->showNormal();

    QVERIFY(!m_window->isMinimized());
    QVERIFY(m_window->isVisible());
    QCOMPARE(SimBus::calls("UsbServer_SetPCDriverStatus"), onDeviceWindow ? 2 : 0);
    if (onDeviceWindow)
        QVERIFY(hidusb::sim::pcDriverPresent(id));
}

void TestMainWindow::trayActivation_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("onDeviceWindow");
    QTest::addColumn<int>("statusCalls");
    QTest::newRow("click on the device window") << int(QSystemTrayIcon::Trigger) << true << 1;
    QTest::newRow("double click on the device window") << int(QSystemTrayIcon::DoubleClick) << true << 0;
    QTest::newRow("menu entry on the device window") << -1 << true << 1;
    QTest::newRow("click on the device list") << int(QSystemTrayIcon::Trigger) << false << 0;
}

void TestMainWindow::trayActivation()
{
    QFETCH(int, reason);
    QFETCH(bool, onDeviceWindow);
    QFETCH(int, statusCalls);
    if (onDeviceWindow)
        QVERIFY(deviceWindow());
    else
        QVERIFY(toDeviceList());
    // As a trip to the tray leaves it: window hidden, icon shown.
    m_window->hide();
    m_window->TrayIcon()->show();
    SimBus::resetStats();

    if (reason < 0) {
        m_window->slotActionMain();
    } else {
        m_window->on_activatedSysTrayIcon(static_cast<QSystemTrayIcon::ActivationReason>(reason));
    }

    QVERIFY(m_window->isVisible());
    QVERIFY(!m_window->TrayIcon()->isVisible());
    QCOMPARE(SimBus::calls("UsbServer_SetPCDriverStatus"), statusCalls);
    m_window->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestMainWindow::offlineMessageClosesWhenTheMouseAnswers()
{
    QVERIFY(deviceWindow());
    UpDataParam* wait = m_window->DevicePage()->WaitDialog();
    ShowWatcher watcher(wait);

    ModalDriver driver;
    QString name;
    QPoint position;
    bool flagsSet = false;
    driver.whenModal(
        [&](QWidget* dialog) {
            name = dialog->objectName();
            position = dialog->pos();
            flagsSet = OfflineDetected && RestartWhenOnline;
            // Left open: once the mouse answers, the connection's online check (every 1.3 s) closes it;
            // the driver would close it only after its own 5 s and count that as a failure.
            QVERIFY(hidusb::sim::setOnline(m_receiver, true));
        },
        5000);
    // Asleep until the driver has seen the message: on a busy machine the online check could otherwise
    // close it before the driver's first look.
    QVERIFY(hidusb::sim::setOnline(m_receiver, false));
    PostMsg::GetInstance()->PostSigMouseOffLineo(0);

    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    QCOMPARE(name, QStringLiteral("MouseOffLine"));
    QCOMPARE(OfflineReason, 0);
    QVERIFY(flagsSet);
    MouseOffLine probe;
    const QPoint origin = m_window->mapToGlobal(QPoint(0, 0));
    QCOMPARE(position, origin + QPoint((1020 - probe.width()) / 2, (700 - probe.height()) / 2 - 20));
    // The connection starts again and re-reads the mouse: the online check (1.3 s), the wait dialog's
    // close delay (2.5 s) and at most twelve 0.5 s polls for the pages, twice over.
    QTRY_VERIFY_WITH_TIMEOUT(watcher.hidden > 0 && !wait->isVisible(), 2 * (1300 + 2500 + 12 * 500));
    QVERIFY(coretest::waitForWorkerIdle());
    QVERIFY(!OfflineDetected);
    QVERIFY(!QApplication::activeModalWidget());
}

// A sleeping mouse the program has never read: rather than settings of its own invention, the window
// says that the mouse must answer, and fills itself from the mouse once it does.
void TestMainWindow::asleepWithoutAnImageAsksForTheMouse()
{
    const QString id = plugAsleepNeverRead();
    QVERIFY(!id.isEmpty());

    UpDataParam* wait = m_window->DevicePage()->WaitDialog();
    ShowWatcher watcher(wait);
    QSignalSpy offline(PostMsg::GetInstance(), &PostMsg::SigMouseOffLineo);
    ModalDriver driver;
    // The online check (1.3 s) closes the message once the mouse answers.
    driver.setCloseTimeout(10000);
    QString name;
    QString text;
    driver.whenModal(
        [&](QWidget* dialog) {
            name = dialog->objectName();
            text = ModalDriver::textOf(dialog, QStringLiteral("label"));
            QVERIFY(hidusb::sim::setOnline(id, true));
        },
        10000);
    QTest::mouseClick(TileButtons.at(tileOf(id)), Qt::LeftButton);
    QCOMPARE(pageIndex(), 1);

    QTRY_VERIFY_WITH_TIMEOUT(driver.handled() == 1, 10000);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    QCOMPARE(name, QStringLiteral("MouseOffLine"));
    QCOMPARE(text, texts::tableText(MouseOffLineTexts, CurrentLanguage, 0));
    QCOMPARE(offline.count(), 1);
    QCOMPARE(offline.at(0).at(0).toInt(), 0);
    // Woken, the mouse's own configuration fills the pages: the message's close (1.3 s), the wait
    // dialog's close delay (2.5 s) and at most twelve 0.5 s polls, twice over.
    QTRY_VERIFY_WITH_TIMEOUT(ImageHoldsCurrentDevice && watcher.hidden > 0 && !wait->isVisible(),
                             2 * (1300 + 2500 + 12 * 500));
    QVERIFY(coretest::waitForWorkerIdle());
    QVERIFY(sameImage(CopyCurrentImage(), SimBus::image(id)));
    QVERIFY(!QApplication::activeModalWidget());
}

// The same mouse with its message closed by hand: until it answers, no page shows a value the program
// did not read from it (no level, no rate, no button function, no profile, no debounce or idle time, no
// battery figure, nothing of the mouse opened before it) and none takes an edit; once it answers, its own
// configuration fills them.
void TestMainWindow::asleepWithoutAnImageShowsNothing()
{
    // The mouse opened before it, with its third profile chosen from the list as a user chooses it.
    QVERIFY(deviceWindow());
    auto* profiles = m_window->DevicePage()->ButtonPage()->findChild<MyConmboBox*>(QStringLiteral("ProjectChoose"));
    QVERIFY(profiles && profiles->count() > 2);
    profiles->showPopup();
    QAbstractItemView* list = profiles->view();
    QTRY_VERIFY(list->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(2, 0)).center());
    QTRY_COMPARE(hidusb::sim::profile(m_receiver), 2);
    QVERIFY(coretest::waitForWorkerIdle());
    QCOMPARE(profiles->currentIndex(), 2);

    const QString id = plugAsleepNeverRead();
    QVERIFY(!id.isEmpty());

    ModalDriver driver;
    QString name;
    driver.whenModal(
        [&](QWidget* dialog) {
            name = dialog->objectName();
            QVERIFY(ModalDriver::click(dialog, QStringLiteral("CloseButton")));
        },
        10000);
    QTest::mouseClick(TileButtons.at(tileOf(id)), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(driver.handled() == 1, 10000);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    QCOMPARE(name, QStringLiteral("MouseOffLine"));
    QVERIFY(!ImageHoldsCurrentDevice);

    Dialog* window = m_window->DevicePage();
    Sensor* sensor = window->SensorPage();
    Buttoninterface* buttons = window->ButtonPage();
    QVERIFY(!sensor->isEnabled());
    QVERIFY(!buttons->isEnabled());
    for (QToolButton* rate : sensor->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^Button\\d+HZ$"))))
        QVERIFY2(!rate->isChecked(), qPrintable(rate->objectName()));
    QCOMPARE(sensor->findChild<QComboBox*>(QStringLiteral("ChooseEvent"))->count(), 0);
    for (const char* level : {"BlueButton", "BrightRedButton", "RedButton", "YellowButton", "GreenButton",
                              "PurpleButton", "LightBlueButton", "LightYellowButton"})
        QVERIFY2(!sensor->findChild<QToolButton*>(QLatin1String(level))->isVisibleTo(sensor), level);
    QCOMPARE(sensor->findChild<QSpinBox*>(QStringLiteral("spinBoxA"))->text().trimmed(), QString());
    QCOMPARE(sensor->findChild<QComboBox*>(QStringLiteral("LOD"))->currentIndex(), -1);
    for (int button = 0; button < 12; ++button)
        QCOMPARE(buttons->SelectorOf(button)->text(), QString());
    QCOMPARE(buttons->findChild<QComboBox*>(QStringLiteral("Debunce"))->currentIndex(), -1);
    QCOMPARE(profiles->currentText(), QString());
    QCOMPARE(window->SettingPage()->findChild<QComboBox*>(QStringLiteral("StopClose"))->currentIndex(), -1);
    QWidget* bar = window->findChild<QProgressBar*>(QStringLiteral("progressBar"))->parentWidget();
    QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("label_2"), Qt::FindDirectChildrenOnly)->text(), QString());

    // Woken: the message's close (1.3 s), the wait dialog's close delay (2.5 s) and at most twelve 0.5 s
    // polls, twice over.
    const FlashDataMap mouse = SimBus::image(id);
    QVERIFY(hidusb::sim::setOnline(id, true));
    QTRY_VERIFY_WITH_TIMEOUT(ImageHoldsCurrentDevice && sensor->isEnabled() && buttons->isEnabled(),
                             2 * (1300 + 2500 + 12 * 500));
    QVERIFY(coretest::waitForWorkerIdle());
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 2 * (2500 + 12 * 500));
    QCOMPARE(buttons->findChild<QComboBox*>(QStringLiteral("Debunce"))->currentIndex(), int(mouse.debounceTime));
    QVERIFY(sensor->findChild<QComboBox*>(QStringLiteral("ChooseEvent"))->count() > 0);
    QVERIFY(!buttons->SelectorOf(0)->text().isEmpty());
    QTRY_COMPARE(profiles->currentIndex(), hidusb::sim::profile(id));
    QVERIFY(!profiles->currentText().isEmpty());
}

// A setting the mouse does not take (online, answering nothing): the offline message says so, the page
// and the image keep what the mouse holds, and once it answers the window reads the same back.
void TestMainWindow::refusedSettingIsTold()
{
    QVERIFY(deviceWindow());
    QTest::mouseClick(deviceButton("SensorButton"), Qt::LeftButton);
    Sensor* sensor = m_window->DevicePage()->SensorPage();
    QAbstractButton* kept = nullptr;
    for (QToolButton* rate : sensor->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^Button\\d+HZ$")))) {
        if (rate->isChecked())
            kept = rate;
    }
    QVERIFY(kept);
    auto* slow = sensor->findChild<QToolButton*>(QStringLiteral("Button125HZ"));
    QVERIFY(slow != kept);
    const uint8_t rate = SimBus::image(m_receiver).reportRateCode;

    QVERIFY(hidusb::sim::setMute(m_receiver, true));
    // The online check would close the message at once (the mouse is online): held while it is read.
    const coretest::PeriodicCheckHeld held;
    ModalDriver driver;
    QString name;
    QString text;
    pastWaitDialogs(
        &driver,
        [&](QWidget* dialog) {
            name = dialog->objectName();
            text = ModalDriver::textOf(dialog, QStringLiteral("label"));
            QVERIFY(hidusb::sim::setMute(m_receiver, false));
            QVERIFY(ModalDriver::click(dialog, QStringLiteral("CloseButton")));
        },
        10000);
    QTest::mouseClick(slow, Qt::LeftButton);
    WorkerInstance->OnlineCheckTimer->start();
    QTRY_VERIFY_WITH_TIMEOUT(!name.isEmpty(), 10000);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    QCOMPARE(name, QStringLiteral("MouseOffLine"));
    QCOMPARE(text, texts::tableText(MouseOffLineTexts, CurrentLanguage, 0));
    QCOMPARE(CopyCurrentImage().reportRateCode, rate);
    QTRY_VERIFY(kept->isChecked() && !slow->isChecked());

    // Once the mouse is seen (1.3 s) the window reads it again: the wait dialog's close delay (2.5 s) and
    // at most twelve 0.5 s polls, twice over.
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget() && !OfflineDetected, 2 * (1300 + 2500 + 12 * 500));
    QVERIFY(coretest::waitForWorkerIdle());
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 2 * (2500 + 12 * 500));
    QCOMPARE(SimBus::image(m_receiver).reportRateCode, rate);
    QCOMPARE(CopyCurrentImage().reportRateCode, rate);
    QVERIFY(kept->isChecked());
    QVERIFY(!slow->isChecked());
}

// A mouse never read that does not answer the read (online, silent, nothing cached): while the window
// says so, its pages show nothing, not the settings of the mouse opened before; once it answers, its own.
void TestMainWindow::silentMouseShowsNoOtherMousesSettings()
{
    QVERIFY(deviceWindow());
    Dialog* window = m_window->DevicePage();
    Sensor* sensor = window->SensorPage();
    Buttoninterface* buttons = window->ButtonPage();
    QVERIFY(sensor->isEnabled() && !buttons->SelectorOf(0)->text().isEmpty());
    QVERIFY(toDeviceList());
    const QString id = m_bus->plugReceiver(2, DeviceKind::Receiver4K);
    QTRY_VERIFY(tileOf(id) >= 0);
    const DeviceAllInfo entry = DeviceChoiceList.at(tileOf(id));
    QFile::remove(DeviceCachePath(DeviceCacheFileName(entry.cid, entry.mid)));
    QVERIFY(hidusb::sim::setMute(id, true));

    bool shown = false;
    bool enabled = true;
    QStringList labels;
    int levels = -1;
    // What the pages show when the read gives up and the offline message comes (after the read's wait
    // dialog). A silent mouse brings the message back after each new read, so the mouse answers from then on.
    FirstShowOf offline(QStringLiteral("MouseOffLine"), [&](QWidget*) {
        shown = true;
        enabled = sensor->isEnabled() || buttons->isEnabled();
        for (int button = 0; button < 12; ++button)
            labels << buttons->SelectorOf(button)->text();
        levels = sensor->findChild<QComboBox*>(QStringLiteral("ChooseEvent"))->count();
        hidusb::sim::setMute(id, false);
    });
    QTest::mouseClick(TileButtons.at(tileOf(id)), Qt::LeftButton);
    // The wait dialog's close delay (2.5 s) and its twelve 0.5 s polls, twice over.
    QTRY_VERIFY_WITH_TIMEOUT(shown, 2 * (2500 + 12 * 500));
    QVERIFY(!enabled);
    QCOMPARE(labels, QStringList(QVector<QString>(12).toList()));
    QCOMPARE(levels, 0);

    // Answering: the message closes (1.3 s) and the mouse's own configuration fills the pages.
    QTRY_VERIFY_WITH_TIMEOUT(ImageHoldsCurrentDevice && sensor->isEnabled() && buttons->isEnabled(),
                             2 * (1300 + 2500 + 12 * 500));
    QVERIFY(coretest::waitForWorkerIdle());
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 2 * (2500 + 12 * 500));
    QVERIFY(sameImage(CopyCurrentImage(), SimBus::image(id)));
    QVERIFY(!buttons->SelectorOf(0)->text().isEmpty());
}

void TestMainWindow::windowDrag()
{
    QVERIFY(toDeviceList());
    const QPoint start = m_window->pos();
    QWidget* page = m_window->ChoicePage();
    // A left-button drag over the frameless window moves it by the mouse's travel.
    QTest::mousePress(page, Qt::LeftButton, Qt::NoModifier, QPoint(500, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(540, 130), QPointF(page->mapToGlobal(QPoint(540, 130))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &move);
    QCOMPARE(m_window->pos(), start + QPoint(40, 30));
    QTest::mouseRelease(page, Qt::LeftButton, Qt::NoModifier, QPoint(540, 130));
    // After the release a move without a press does not move it.
    QMouseEvent loose(QEvent::MouseMove, QPointF(600, 200), QPointF(page->mapToGlobal(QPoint(600, 200))), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &loose);
    QCOMPARE(m_window->pos(), start + QPoint(40, 30));
    m_window->move(start);
}

void TestMainWindow::screenshots()
{
    QVERIFY(deviceWindow());
    const QString folder = screenshotFolder();
    QVERIFY(m_window->grab().save(folder + QStringLiteral("/mainwindow-devicewindow.png")));
    QVERIFY(toDeviceList());
    QTRY_COMPARE(TileButtons.size(), 2);
    QVERIFY(m_window->grab().save(folder + QStringLiteral("/mainwindow-devicelist.png")));
}

void TestMainWindow::closeEndsTheProgram_data()
{
    QTest::addColumn<bool>("onDeviceWindow");
    QTest::newRow("from the device list") << false;
    QTest::newRow("from the device window") << true;
}

void TestMainWindow::closeEndsTheProgram()
{
    QFETCH(bool, onDeviceWindow);
    if (onDeviceWindow) {
        QVERIFY(deviceWindow());
    } else {
        QVERIFY(toDeviceList());
        QVERIFY(unplugAll());
        plugPair();
    }
    const QString id = m_receiver;
    QString cacheFile;
    if (onDeviceWindow) {
        cacheFile = DeviceCachePath(GetDeviceCacheSaveName());
        QFile::remove(cacheFile);
    }
    QTRY_VERIFY(!TileButtons.isEmpty());
    SimBus::resetStats();

    // The close button inside the running event loop; closing the last window must end it with 0, after the
    // program's real pause for hot-plug notification to stop.
    const TimingScale designTiming(1.0);
    QAbstractButton* close = onDeviceWindow ? deviceButton("CloseButton") : choiceButton("CloseButton");
    QTimer::singleShot(0, close, [close] { QTest::mouseClick(close, Qt::LeftButton); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    QElapsedTimer clock;
    clock.start();
    const int code = QApplication::exec();
    watchdog.stop();

    QCOMPARE(code, 0);
    QVERIFY(clock.elapsed() >= 200);
    QVERIFY(!m_window->isVisible());
    QCOMPARE(SimBus::calls("StopUsbChanged"), 1);
    QCOMPARE(SimBus::calls("UsbServer_Exit"), 1);
    const QStringList log = hidusb::sim::callLog();
    QVERIFY(log.lastIndexOf(QStringLiteral("UsbServer_Exit")) > log.indexOf(QStringLiteral("StopUsbChanged")));
    if (!onDeviceWindow) {
        // Hot-plug notification has ended: the tiles no longer follow the bus.
        hidusb::sim::unplug(m_cabled);
        QTest::qWait(100);
        QCOMPARE(TileButtons.size(), 2);
    }

    if (onDeviceWindow) {
        QCOMPARE(SimBus::calls("UsbServer_SetPCDriverStatus"), 1);
        QVERIFY(!hidusb::sim::pcDriverPresent(id));
        QVERIFY(QFile::exists(cacheFile));
        FlashDataMap cached;
        QVERIFY(ReadDeviceCache(GetDeviceCacheSaveName(), &cached));
        QVERIFY(sameImage(cached, SimBus::image(id)));
    } else {
        QCOMPARE(SimBus::calls("UsbServer_SetPCDriverStatus"), 0);
    }

    // Start again for the next row, as a new program start would.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    PostMsg::GetInstance()->PostSigChangeMainDialog(0);
    QCOMPARE(pageIndex(), 0);
}

// A macro saved on one mouse while another is opened before the save is sent: the other mouse keeps its
// own macro, and the first gets the saved one when it is next opened.
void TestMainWindow::savedMacroStaysOffAnotherMouse()
{
    QVERIFY(toDeviceList());
    QVERIFY(unplugAll());
    const QString bound = plugWithMacro(SimBus::cabledSpec(1), "Xs", 0x04);
    const QString other = plugWithMacro(SimBus::receiverSpec(2, DeviceKind::Receiver4K), "Others", 0x05);
    QVERIFY(!bound.isEmpty() && !other.isEmpty());
    const MacroBlock otherBlock = SimBus::image(other).macroBlocks[1];
    QVERIFY(openDevice(bound));
    QVERIFY(holdsFile(bound, QStringLiteral("Xs")));

    QByteArray saved;
    editAndSave(QStringLiteral("Xs"), [&] {
        QFile file(macroPath(QStringLiteral("Xs")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        saved = file.readAll();
        QVERIFY(toDeviceList());
        QVERIFY(openDevice(other));
    });
    QVERIFY(coretest::waitForWorkerIdle());
    QCOMPARE(GetCurrentDevicePath(), SimBus::path(other));
    const MacroBlock now = SimBus::image(other).macroBlocks[1];
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&now), sizeof(now)).toHex(' '),
             QByteArray(reinterpret_cast<const char*>(&otherBlock), sizeof(otherBlock)).toHex(' '));
    QVERIFY(holdsFile(other, QStringLiteral("Others")));

    QVERIFY(toDeviceList());
    QVERIFY(openDevice(bound));
    QTRY_VERIFY_WITH_TIMEOUT(holdsFile(bound, QStringLiteral("Xs")), 10000);
    QFile file(macroPath(QStringLiteral("Xs")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), saved);
}

// A macro edited and saved while another mouse is open: the file keeps the edit when the mouse it is
// bound on is read again, and that mouse gets it.
void TestMainWindow::macroSavedOnAnotherMouseReachesItsOwn()
{
    QVERIFY(toDeviceList());
    QVERIFY(unplugAll());
    const QString bound = plugWithMacro(SimBus::cabledSpec(1), "Xt", 0x04);
    const QString other = m_bus->plugReceiver(2, DeviceKind::Receiver4K);
    QVERIFY(!bound.isEmpty());
    QVERIFY(openDevice(bound));
    QVERIFY(toDeviceList());
    QVERIFY(openDevice(other));
    editAndSave(QStringLiteral("Xt"));
    QFile file(macroPath(QStringLiteral("Xt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();

    QVERIFY(toDeviceList());
    QVERIFY(openDevice(bound));
    QTRY_VERIFY_WITH_TIMEOUT(holdsFile(bound, QStringLiteral("Xt")), 10000);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), saved);
}

void TestMainWindow::macroSavedWhileAsleepReachesTheMouse_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file"); // the macro's file before the mouse is opened; empty: none
    QTest::addColumn<int>("held");        // the file's leading block events on the mouse; 0: a click of A

    QTest::newRow("a click") << QStringLiteral("Xw") << QByteArray() << 0;
    // 82 keys that begin with the mouse's click, as an older macro of the name left it.
    QTest::newRow("a long file that begins with the mouse's macro")
        << QStringLiteral("Xg") << "1\r\n" + testfiles::keyLines(82) << 0;
    // A leading pause and 82 keys, of which an earlier build bound 70 block events, the last a press.
    QTest::newRow("a long file the mouse holds an earlier cut of")
        << QStringLiteral("Xc") << "1\r\n10ms\r\n" + testfiles::keyLines(82) << 70;
}

// A macro saved while its mouse sleeps: the offline message shows and the file is written; woken and
// opened again, the mouse gets the saved macro and the file keeps it. A shorter copy on the mouse that the
// file begins with keeps the file at the read, but is not the save: the mouse gets the file's own block.
void TestMainWindow::macroSavedWhileAsleepReachesTheMouse()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(int, held);
    QVERIFY(toDeviceList());
    QVERIFY(unplugAll());
    const QString id = plugWithMacro(SimBus::receiverSpec(2, DeviceKind::Receiver4K), name.toUtf8(), 0x04);
    QVERIFY(!id.isEmpty());
    if (held > 0) {
        FlashDataMap image = SimBus::image(id);
        MacroBlock& block = image.macroBlocks[1];
        block.eventCount = uint8_t(held);
        block.events[0] = {0, 0, 0, 10};
        for (int i = 1; i < held; ++i)
            block.events[i] = {uint8_t((i - 1) % 2), 1, 0x04, 10};
        QVERIFY(SimBus::setImage(id, image));
    }
    const FlashDataMap before = SimBus::image(id);
    if (!file.isEmpty())
        QVERIFY(testfiles::write(macroPath(name), file));
    QVERIFY(openDevice(id));
    // The read keeps a file whose leading events the mouse holds.
    if (!file.isEmpty())
        QCOMPARE(testfiles::read(macroPath(name)), file);
    QVERIFY(hidusb::sim::setOnline(id, false));

    // Every offline message that comes up is answered.
    int offline = 0;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        if (auto* message = qobject_cast<MouseOffLine*>(QApplication::activeModalWidget())) {
            ++offline;
            message->close();
        }
    });
    closer.start(50);
    if (file.isEmpty())
        editAndSave(name);
    else
        deleteLastAndSave(name);
    QTRY_VERIFY_WITH_TIMEOUT(offline > 0, 10000);
    const QByteArray saved = testfiles::read(macroPath(name));
    QVERIFY(saved != file);
    QVERIFY(!holdsFile(id, name));
    QCOMPARE(hexOf(SimBus::image(id).macroBlocks[1]), hexOf(before.macroBlocks[1]));
    // The next start reads the same record: the mouse's older copy will not replace the file then either.
    const QString mouse = PendingMacros::currentMouse();
    const QString recordPath = platform::userFolder() + QStringLiteral("/usersetting/PendingMacros.dat");
    QVERIFY(PendingMacros(recordPath).due(mouse, name));

    QVERIFY(hidusb::sim::setOnline(id, true));
    QTRY_VERIFY_WITH_TIMEOUT(!OfflineDetected, 2 * (1300 + 2500 + 12 * 500));
    QVERIFY(coretest::waitForWorkerIdle());
    QVERIFY(toDeviceList());
    QVERIFY(openDevice(id));
    closer.stop();
    QTRY_VERIFY_WITH_TIMEOUT(holdsFile(id, name), 10000);
    QCOMPARE(testfiles::read(macroPath(name)), saved);
    QVERIFY(!PendingMacros(recordPath).due(mouse, name));
    // No key is left held down: the last key event is a release (an event of no key may follow it).
    const FlashDataMap after = SimBus::image(id);
    const MacroBlock& now = after.macroBlocks[1];
    int last = qMin<int>(now.eventCount, macrofile::MaxKeyEvents) - 1;
    while (last >= 0 && now.events[last].kind == 0 && now.events[last].usage == 0)
        --last;
    QVERIFY(last >= 0 && now.events[last].action == 1);
}

// A pause longer than the mouse's 16 bits: the mouse holds it as its longest pause, and the file, whose
// block as the mouse stores it is what the mouse holds, keeps every line through reads and saves.
void TestMainWindow::longPauseKeepsItsFile()
{
    QVERIFY(toDeviceList());
    QVERIFY(unplugAll());
    const QString id = plugWithMacro(SimBus::cabledSpec(1), "Xl", 0x04);
    QVERIFY(!id.isEmpty());
    FlashDataMap image = SimBus::image(id);
    image.macroBlocks[1].events[0].delayMs = 70000;
    QVERIFY(SimBus::setImage(id, image));
    QCOMPARE(SimBus::image(id).macroBlocks[1].events[0].delayMs, 65535u);
    const QByteArray lines = "1\r\n0x04 1 0\r\n70000ms\r\n0x04 1 1\r\n0xE8 1\r\n";
    QVERIFY(testfiles::write(macroPath(QStringLiteral("Xl")), lines));
    QVERIFY(openDevice(id));
    QCOMPARE(testfiles::read(macroPath(QStringLiteral("Xl"))), lines);

    editAndSave(QStringLiteral("Xl"));
    const QByteArray saved = testfiles::read(macroPath(QStringLiteral("Xl")));
    QVERIFY(saved.startsWith(lines));
    QTRY_VERIFY_WITH_TIMEOUT(holdsFile(id, QStringLiteral("Xl")), 10000);
    QCOMPARE(SimBus::image(id).macroBlocks[1].events[0].delayMs, 65535u);
    QVERIFY(toDeviceList());
    QVERIFY(openDevice(id));
    QCOMPARE(testfiles::read(macroPath(QStringLiteral("Xl"))), saved);
    QVERIFY(holdsFile(id, QStringLiteral("Xl")));
}

// A macro deleted on one mouse and imported again under its name with other events: another mouse that
// holds the old macro is sent the imported one, and the file keeps it.
void TestMainWindow::importedMacroIsASave()
{
    QVERIFY(toDeviceList());
    QVERIFY(unplugAll());
    const QString receiver = plugWithMacro(SimBus::receiverSpec(2, DeviceKind::Receiver4K), "Xi", 0x04);
    const QString cabled = plugWithMacro(SimBus::cabledSpec(1), "Xi", 0x04);
    QVERIFY(!receiver.isEmpty() && !cabled.isEmpty());
    QVERIFY(openDevice(receiver));
    QVERIFY(toDeviceList());
    QVERIFY(openDevice(cabled));

    macrofile::Export file;
    file.tag = QLatin1String(macrofile::ExportTag);
    file.name = QStringLiteral("Xi");
    file.repeat = QStringLiteral("1");
    for (const macrofile::Event& event :
         {macrofile::Event::key(1, 0x05, false), macrofile::Event::pause(20), macrofile::Event::key(1, 0x05, true)}) {
        macrofile::ExportEntry entry;
        entry.text = event.text();
        entry.release = event.isKey() && event.release;
        file.entries.append(entry);
    }
    const QString exportPath = QDir::homePath() + QStringLiteral("/xi-export.ini");
    QVERIFY(macrofile::writeExport(exportPath, file));

    QTest::mouseClick(deviceButton("MacroButton"), Qt::LeftButton);
    Macro* page = m_window->DevicePage()->MacroPage();
    auto* macros = page->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
    const QList<QListWidgetItem*> found = macros->findItems(QStringLiteral("Xi"), Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    QTest::mouseClick(macros->viewport(), Qt::LeftButton, Qt::NoModifier,
                      macros->visualItemRect(found.first()).center());
    ModalDriver driver;
    driver.whenModal([](QWidget* dialog) { ModalDriver::click(dialog, QStringLiteral("NewHong")); });
    QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("DeleteHong")), Qt::LeftButton);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QVERIFY(!QFile::exists(macroPath(QStringLiteral("Xi"))));
    driver.whenModal([&](QWidget* dialog) { pickFile(dialog, exportPath); });
    QMetaObject::invokeMethod(page, "InPortMacro");
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    const QByteArray imported = "1\r\n0x05 1 0\r\n20ms\r\n0x05 1 1\r\n";
    QTRY_COMPARE_WITH_TIMEOUT(testfiles::read(macroPath(QStringLiteral("Xi"))), imported, 5000);

    QVERIFY(toDeviceList());
    QVERIFY(openDevice(receiver));
    QTRY_VERIFY_WITH_TIMEOUT(holdsFile(receiver, QStringLiteral("Xi")), 10000);
    QCOMPARE(testfiles::read(macroPath(QStringLiteral("Xi"))), imported);
}

// A macro saved on one mouse, then a mouse configured elsewhere with its own macro of that name, opened
// here for the first time: it keeps its macro, and the file takes that mouse's copy.
void TestMainWindow::saveStaysOffAMouseNeverSeenHoldingIt()
{
    QVERIFY(toDeviceList());
    QVERIFY(unplugAll());
    const QString first = plugWithMacro(SimBus::cabledSpec(1), "Xn", 0x04);
    QVERIFY(!first.isEmpty());
    QVERIFY(openDevice(first));
    editAndSave(QStringLiteral("Xn"));
    QTRY_VERIFY_WITH_TIMEOUT(holdsFile(first, QStringLiteral("Xn")), 10000);
    QVERIFY(toDeviceList());

    const QString second = plugWithMacro(SimBus::receiverSpec(2, DeviceKind::Receiver4K), "Xn", 0x05);
    QVERIFY(!second.isEmpty());
    const MacroBlock own = SimBus::image(second).macroBlocks[1];
    QVERIFY(openDevice(second));
    QTRY_VERIFY_WITH_TIMEOUT(holdsFile(second, QStringLiteral("Xn")), 10000);
    QCOMPARE(hexOf(SimBus::image(second).macroBlocks[1]), hexOf(own));
    QVERIFY(testfiles::read(macroPath(QStringLiteral("Xn"))).contains("0x05 1 0"));
}

// A macro bound here on a mouse, then saved while another mouse is open: the first mouse is sent the
// save when it is next opened, and the file keeps it.
void TestMainWindow::macroBoundHereFollowsASaveElsewhere()
{
    QVERIFY(toDeviceList());
    QVERIFY(unplugAll());
    const QString bound = plugWithMacro(SimBus::cabledSpec(1), "Xb", 0x04);
    const QString other = m_bus->plugReceiver(2, DeviceKind::Receiver4K);
    QVERIFY(!bound.isEmpty() && !other.isEmpty());
    QVERIFY(openDevice(bound));
    QVERIFY(toDeviceList());
    QVERIFY(openDevice(other));
    QToolButton* macroButton = macroEntryOfButton1(QStringLiteral("Xb"));
    QVERIFY(macroButton);
    macroButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(holdsFile(other, QStringLiteral("Xb")), 10000);
    QVERIFY(toDeviceList());
    QVERIFY(openDevice(bound));
    editAndSave(QStringLiteral("Xb"));
    QTRY_VERIFY_WITH_TIMEOUT(holdsFile(bound, QStringLiteral("Xb")), 10000);
    const QByteArray saved = testfiles::read(macroPath(QStringLiteral("Xb")));

    QVERIFY(toDeviceList());
    QVERIFY(openDevice(other));
    QTRY_VERIFY_WITH_TIMEOUT(holdsFile(other, QStringLiteral("Xb")), 10000);
    QCOMPARE(testfiles::read(macroPath(QStringLiteral("Xb"))), saved);
}

void TestMainWindow::nameTheMouseCannotKeepIsNotBound_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sibling"); // another macro, named as the mouse would keep `name`
    QTest::addColumn<bool>("bound");
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcd");
    const QString chinese = QString(10, QChar(0x5B8F));
    QTest::newRow("34 bytes") << letters + QStringLiteral("Long") << letters << false;
    QTest::newRow("11 Chinese characters") << chinese + QChar(0x5B8F) << chinese << false;
    QTest::newRow("cut inside a character") << letters.left(29) + QChar(0x5B8F) << letters.left(29) << false;
    QTest::newRow("30 bytes") << letters << letters.left(29) << true;
    QTest::newRow("10 Chinese characters") << chinese << chinese.left(9) << true;
}

// A macro whose name the mouse cannot keep whole is not bound, and the user is told why: the mouse would
// hand it back under another macro's name, whose file would then be rewritten with its events.
void TestMainWindow::nameTheMouseCannotKeepIsNotBound()
{
    QFETCH(QString, name);
    QFETCH(QString, sibling);
    QFETCH(bool, bound);
    QVERIFY(toDeviceList());
    QVERIFY(unplugAll());
    const QString id = m_bus->plugReceiver(2, DeviceKind::Receiver4K);
    const QByteArray own = "1\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n";
    const QByteArray other = "1\r\n0x05 1 0\r\n20ms\r\n0x05 1 1\r\n";
    QVERIFY(testfiles::write(macroPath(sibling), own));
    QVERIFY(testfiles::write(macroPath(name), other));
    QVERIFY(openDevice(id));
    const FlashDataMap before = SimBus::image(id);

    QToolButton* macroButton = macroEntryOfButton1(name);
    QVERIFY(macroButton);
    ModalDriver driver;
    QString said;
    if (!bound) {
        driver.whenModal([&](QWidget* dialog) {
            said = ModalDriver::textOf(dialog, QStringLiteral("label"));
            dialog->close();
        });
    }
    macroButton->click();
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    if (bound) {
        QTRY_VERIFY_WITH_TIMEOUT(holdsFile(id, name), 10000);
    } else {
        QCOMPARE(said, LanguageTextOr(MacroTexts, CurrentLanguage, 30, QStringLiteral("<none>")));
        QVERIFY(coretest::waitForWorkerIdle());
        QCOMPARE(hexOf(SimBus::image(id).macroBlocks[1]), hexOf(before.macroBlocks[1]));
        QCOMPARE(SimBus::image(id).buttons[1].category, before.buttons[1].category);
    }

    QVERIFY(toDeviceList());
    QVERIFY(openDevice(id));
    QCOMPARE(testfiles::read(macroPath(sibling)), own);
    QCOMPARE(testfiles::read(macroPath(name)), other);
    QVERIFY(QFile::remove(macroPath(sibling)));
    QVERIFY(QFile::remove(macroPath(name)));
}

void TestMainWindow::damagedRecordKeepsSavedFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("damaged");
    for (const char* kind : {"cut short", "random bytes", "5 MB", "directory", "named pipe", "one name twice",
                             "old record with one name twice"})
        QTest::newRow(kind) << QString::fromLatin1(kind) << true;
    QTest::newRow("old record") << QStringLiteral("old record") << false;
    QTest::newRow("whole") << QStringLiteral("whole") << false;
}

// What the next start reads from a record it cannot trust: said once to be damaged, never blocking, and
// every saved file wins over the mice's copies until a mouse is found holding it as saved. A record of the
// previous version is read as it was meant.
void TestMainWindow::damagedRecordKeepsSavedFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, damaged);
    const QString path = QDir::homePath() + QStringLiteral("/records/") + QString(kind).replace(' ', '-') + ".dat";
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    // "Xd" is saved; "Xe" and "Xf" have no file.
    const QString macros = QDir::homePath() + QStringLiteral("/records/macros");
    QVERIFY(QDir().mkpath(macros));
    QVERIFY(testfiles::write(macros + QStringLiteral("/Xd.ini"), "1\r\n0x04 1 0\r\n0x04 1 1\r\n"));
    const QString mouse = QStringLiteral("/sim/1#2.1");
    const QString other = QStringLiteral("/sim/2#2.2");
    {
        PendingMacros record(path);
        record.saved(QStringLiteral("Xd"));
        record.received(mouse, QStringLiteral("Xd"));
        record.received(mouse, QStringLiteral("Xe"));
    }
    const QByteArray whole = testfiles::read(path);
    QByteArray old;
    {
        QDataStream out(&old, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        QHash<QString, QSet<QString>> record;
        record.insert(QStringLiteral("Xd"), {mouse});
        out << quint32(0x504d4331) << record;
    }
    QVERIFY(QFile::remove(path));
    if (kind == QLatin1String("cut short")) {
        QVERIFY(testfiles::write(path, whole.left(whole.size() - 3)));
    } else if (kind == QLatin1String("random bytes")) {
        QByteArray bytes;
        for (int i = 0; i < 300; ++i)
            bytes.append(char((i * 73 + 41) & 0xFF));
        QVERIFY(testfiles::write(path, bytes));
    } else if (kind == QLatin1String("5 MB")) {
        QVERIFY(testfiles::write(path, whole + QByteArray(5 * 1024 * 1024, '\0')));
    } else if (kind == QLatin1String("directory")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("named pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("one name twice")) {
        // The record names "Xd" and "Xe": the second name written as the first.
        QByteArray bytes = whole;
        const QByteArray xe("\0X\0e", 4);
        QVERIFY(bytes.contains(xe));
        bytes.replace(xe, QByteArray("\0X\0d", 4));
        QVERIFY(testfiles::write(path, bytes));
    } else if (kind == QLatin1String("old record with one name twice")) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        // A hash as the stream writes it: its size, then each key and value.
        out << quint32(0x504d4331) << quint32(2) << QStringLiteral("Xd") << QSet<QString>{mouse} << QStringLiteral("Xd")
            << QSet<QString>{other};
        QVERIFY(testfiles::write(path, bytes));
    } else if (kind == QLatin1String("old record")) {
        QVERIFY(testfiles::write(path, old));
    } else {
        QVERIFY(testfiles::write(path, whole));
    }

    QStringList said;
    SetDamagedFileNotice([&said](const QString& file, bool) { said.append(file); });
    {
        PendingMacros record(path, macros);
        PendingMacros again(path, macros);
        SetDamagedFileNotice({});
        QCOMPARE(said, damaged ? QStringList{path} : QStringList());
        if (damaged) {
            // Any mouse's copy of a saved macro is older than the file: the file is sent, never replaced.
            QVERIFY(record.due(other, QStringLiteral("Xd")));
            QVERIFY(record.due(mouse, QStringLiteral("Xd")));
            QVERIFY(!record.due(other, QStringLiteral("Xe")));
            QVERIFY(!record.due(other, QStringLiteral("Xf")));
            // Found on a mouse as saved, it is due on the mice seen holding it, as after a save.
            record.received(other, QStringLiteral("Xd"));
            QVERIFY(!record.due(other, QStringLiteral("Xd")));
            QVERIFY(!record.due(mouse, QStringLiteral("Xd")));
        } else if (kind == QLatin1String("old record")) {
            QVERIFY(!record.due(mouse, QStringLiteral("Xd")));
            QVERIFY(record.due(other, QStringLiteral("Xd")));
            QVERIFY(!record.due(other, QStringLiteral("Xf")));
        } else {
            QVERIFY(!record.due(mouse, QStringLiteral("Xd")));
            QVERIFY(!record.due(other, QStringLiteral("Xd")));
            QVERIFY(!record.due(other, QStringLiteral("Xe")));
        }
    }
    if (QFileInfo(path).isDir())
        QVERIFY(QDir(path).removeRecursively());
    else
        QFile::remove(path);
}

// A record that cannot be written is told at the save that needs it.
void TestMainWindow::unwritableRecordIsToldAtTheSave()
{
    QVERIFY(toDeviceList());
    QVERIFY(unplugAll());
    const QString id = plugWithMacro(SimBus::cabledSpec(1), "Xu", 0x04);
    QVERIFY(!id.isEmpty());
    QVERIFY(openDevice(id));
    const QString record = platform::userFolder() + QStringLiteral("/usersetting/PendingMacros.dat");
    QFile::remove(record);
    QVERIFY(QDir().mkpath(record));
    ModalDriver driver;
    QString text;
    driver.whenModal(
        [&](QWidget* dialog) {
            text = ModalDriver::textOf(dialog, QStringLiteral("label"));
            dialog->close();
        },
        10000);
    editAndSave(QStringLiteral("Xu"));
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QCOMPARE(text, LanguageTextOr(MacroTexts, 0, 29, QStringLiteral("<none>")));
    QVERIFY(QDir(record).removeRecursively());
    QTRY_VERIFY_WITH_TIMEOUT(holdsFile(id, QStringLiteral("Xu")), 10000);
}

void TestMainWindow::damagedRecordStartsAnew_data()
{
    QTest::addColumn<QByteArray>("damage");
    // One macro "a" whose first list claims 0x0FFFFFFF names.
    QTest::newRow("a count past its bytes") << QByteArray::fromHex("504d43320000000001000000020061000fffffff");
    QTest::newRow("cut short") << QByteArray("PMC2\0\0", 6);
}

// Two starts of the program. The first meets a damaged record: it is named once and written anew, the
// saved macro wins over the mice's copies until a mouse is found holding it as saved, and that ends it. In
// the later start, a mouse never opened here keeps its own macro of that name, and the file takes it.
void TestMainWindow::damagedRecordStartsAnew()
{
    QFETCH(QByteArray, damage);
    const QString record = platform::userFolder() + QStringLiteral("/usersetting/PendingMacros.dat");
    if (QFileInfo(record).isDir())
        QVERIFY(QDir(record).removeRecursively());
    QVERIFY(testfiles::write(record, damage));
    // What the first mouse holds.
    QVERIFY(testfiles::write(macroPath(QStringLiteral("Xr")), "1\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n"));
    for (const char* step : {"first", "later"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(RecordChildArgument), step});
        // A whole program start and a device opened; slow under the sanitizers on a loaded machine.
        const bool finished = child.waitForFinished(240000);
        const QByteArray said = child.readAll().right(6000);
        QVERIFY2(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, said.constData());
        QVERIFY(testfiles::read(record) != damage);
    }
    QVERIFY(testfiles::read(macroPath(QStringLiteral("Xr"))).contains("0x05 1 0"));
    QFile::remove(macroPath(QStringLiteral("Xr")));
}

// The child's part of damagedRecordStartsAnew: this window test's set-up, then one start's step.
class RecordSession : public TestMainWindow
{
    Q_OBJECT

  public:
    explicit RecordSession(const QString& step) : m_step(step) {}

  private slots:
    void session();

  private:
    QString m_step;
};

void RecordSession::session()
{
    const QString record = platform::userFolder() + QStringLiteral("/usersetting/PendingMacros.dat");
    int notices = 0;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == QLatin1String("ExeIsRun")) {
            ++notices;
            modal->close();
        }
    });
    closer.start(20);
    QVERIFY(unplugAll());
    if (m_step == QLatin1String("first")) {
        const QString mouse = plugWithMacro(SimBus::cabledSpec(1), "Xr", 0x04);
        QVERIFY(!mouse.isEmpty());
        QVERIFY(holdsFile(mouse, QStringLiteral("Xr")));
        const QByteArray saved = testfiles::read(macroPath(QStringLiteral("Xr")));
        QVERIFY(openDevice(mouse));
        QTRY_COMPARE_WITH_TIMEOUT(notices, 1, 10000);
        // Found holding the saved macro: it is no longer due on a mouse never seen holding it.
        QTRY_VERIFY_WITH_TIMEOUT(!PendingMacros(record).due(QStringLiteral("elsewhere"), QStringLiteral("Xr")), 10000);
        QVERIFY(holdsFile(mouse, QStringLiteral("Xr")));
        QCOMPARE(testfiles::read(macroPath(QStringLiteral("Xr"))), saved);
    } else {
        const QString mouse = plugWithMacro(SimBus::receiverSpec(2, DeviceKind::Receiver4K), "Xr", 0x05);
        QVERIFY(!mouse.isEmpty());
        const MacroBlock own = SimBus::image(mouse).macroBlocks[1];
        QVERIFY(openDevice(mouse));
        QTRY_VERIFY_WITH_TIMEOUT(holdsFile(mouse, QStringLiteral("Xr")), 10000);
        QCOMPARE(hexOf(SimBus::image(mouse).macroBlocks[1]), hexOf(own));
        QCOMPARE(notices, 0);
    }
    QVERIFY(toDeviceList());
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], LanguageChildArgument) == 0)
        return languageChild(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], RecordChildArgument) == 0) {
        QApplication app(argc, argv);
        RecordSession session(QString::fromLatin1(argv[2]));
        char* run[] = {argv[0], const_cast<char*>("session")};
        return QTest::qExec(&session, 2, run);
    }
    QApplication app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
