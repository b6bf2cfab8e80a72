#include "app/LanguageTables.h"
#include "app/MacroFile.h"
#include "app/StartUp.h"
#include "app/Timing.h"
#include "app/state/MacroRecordingState.h"
#include "device/DeviceImage.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "device/PendingMacros.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "pages/button/Buttoninterface.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroKeyNames.h"
#include "pages/macro/QuestionDialog.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/CoreSession.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/KeyCaptureProbe.h"
#include "support/ModalDriver.h"
#include "support/SimBus.h"
#include "support/SkinCheck.h"
#include "support/Texts.h"
#include "support/TimingScale.h"
#include "widgets/UpDataParam.h"
#include "windows/Dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Rows of the event list written "A+" (press), "A-" (release) or "10" (a delay of 10 ms), joined by ", ".
QString listText(QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        if (item->text().contains(QLatin1String("ms")))
            rows << QString(item->text()).remove(QStringLiteral("ms"));
        else
            rows << item->text() + (item->type() == 0 ? QStringLiteral("+") : QStringLiteral("-"));
    }
    return rows.join(QStringLiteral(", "));
}

QByteArray blockBytes(const MacroBlock& block)
{
    return QByteArray(reinterpret_cast<const char*>(&block), int(sizeof(block)));
}

MacroBlock makeBlock(const QByteArray& name, const QVector<KeyEvent>& events, int count = -1)
{
    MacroBlock block;
    std::memset(&block, 0, sizeof(block));
    block.nameLength = quint8(name.size());
    std::memcpy(block.name, name.constData(), size_t(qMin(name.size(), 30)));
    for (int i = 0; i < events.size() && i < 70; ++i)
        block.events[i] = events.at(i);
    block.eventCount = quint8(count < 0 ? events.size() : count);
    return block;
}

// The events of a block, each "action kind usage delay" ("0 1 04 10": press of A, then 10 ms).
QStringList blockEvents(const MacroBlock& block)
{
    QStringList events;
    for (int i = 0; i < qMin<int>(block.eventCount, 70); ++i) {
        const KeyEvent& event = block.events[i];
        events << QStringLiteral("%1 %2 %3 %4")
                      .arg(event.action)
                      .arg(event.kind)
                      .arg(event.usage, 2, 16, QLatin1Char('0'))
                      .arg(event.delayMs);
    }
    return events;
}

// A macro export file as another computer would have written it; with `iconFile`, each icon record
// names that file instead of holding a picture.
QByteArray exportFile(const QByteArray& tag, const QByteArray& name, const QByteArray& repeat,
                      const QVector<QPair<QString, bool>>& keys, const QString& iconFile = QString())
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_6);
    const auto field = [](QByteArray text, int size) {
        text = text.left(size);
        return text + QByteArray(size - text.size(), '\0');
    };
    stream << field(tag, 12) << field(name, 48) << field(repeat, 12) << qint32(keys.size());
    for (const auto& key : keys) {
        stream << key.first;
        if (iconFile.isEmpty())
            stream << QIcon();
        else
            stream << QStringLiteral("QPixmapIconEngine") << qint32(1) << qint32(0) << iconFile << QSize(16, 16)
                   << quint32(0) << quint32(1);
        if (!key.first.contains(QLatin1String("ms")))
            stream << (key.second ? "0" : "1");
    }
    return bytes;
}

void pickFile(QWidget* dialog, const QString& path)
{
    QVERIFY(ModalDriver::pickFile(dialog, path));
}

} // namespace

// The macro page inside the per-device window, on a connected simulated mouse.
class TestMacroPage : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void freshPage();
    void recordAndSave();
    void downloadSendsSavedMacro();
    void boundMacroFollowsSaves();
    void recordLimit();
    void leavingEndsRecording();
    void eventEditing_data();
    void eventEditing();
    void loadFile_data();
    void loadFile();
    void deviceBlockBecomesMacro();
    void importedConfigurationKeepsSeventyEvents();
    void exportDeleteImport();
    void importRefusals_data();
    void importRefusals();
    void saveIntoFolderFails();
    void renameAndDelete();
    void nameDialog();
    void languageAndMenus();
    void pictures();
    void screenshots();
    // These add many macros: after the tests that need room left in the macro list.
    void insertedKeyReachesMouse();
    void insertionStopsAtLimit();
    void importStopsAtLimit_data();
    void importStopsAtLimit();
    void longMacroSurvivesDeviceRead_data();
    void longMacroSurvivesDeviceRead();
    void earlierCutKeepsFile_data();
    void earlierCutKeepsFile();
    void saveAndExportActOnTheirMacro();
    void renameDuringDownload();
    void emptyKeyRefused();
    void savedAsLoaded_data();
    void savedAsLoaded();
    void exportFailureKeepsFile();
    void modeLineFailureKeepsFile();
    void importNeverOpensNamedFiles();
    void editDuringSendReachesMouse();
    void repeatLineOneReading_data();
    void repeatLineOneReading();
    void sameBlockFromBothPages();
    void linesNotShownAreKept();
    void emptyMacroMatchesTheMouse_data();
    void emptyMacroMatchesTheMouse();
    void keptLinesThroughExport();
    void mouseButtonsOfEveryLanguage();
    void newMacroNameRefused();
    void limitCountsBlockEvents_data();
    void limitCountsBlockEvents();
    void saveLeavesNoMacroBehind_data();
    void saveLeavesNoMacroBehind();
    void importOntoAFullDisk();
    void dotNamedMacroOnBothPages();
    void onlyMacroFilesListed();
    void fileModes_data();
    void fileModes();

  private:
    // The macros a freshly made macro page lists, and those of the button page, each sorted.
    QStringList listedOnBothPages() const;
    template <typename T> T* page(const char* name) const
    {
        return m_window->MacroPage()->findChild<T*>(QLatin1String(name));
    }
    QListWidget* macros() const { return page<QListWidget>("listWidgetHong"); }
    QListWidget* events() const { return page<QListWidget>("listWidgetKey"); }
    // Creates a macro through the name dialog; false when the list did not take it.
    bool createMacro(const QString& name);
    // Makes the macro current as a click would, loading its file.
    void clickMacro(const QString& name);
    // The file of a macro with the given content, then a click on it.
    void loadMacro(const QString& name, const QByteArray& content);
    void choose(int index);
    // Inserts through "Key press" (1) or "Key release" (2) the key with that virtual-key code.
    void insertKey(int index, int vk);
    // Binds the macro to button 1 on the button page, then comes back to the macro page.
    void bindToButton1(const QString& name);
    // Answers the next modal window by its OK button and returns its class name.
    QString noticeShown(const std::function<void()>& action);
    // Makes the device window the active window again (after a dialog), as key capture needs.
    bool activate();
    QString macroPath(const QString& name) const { return MacroFolder() + QLatin1Char('/') + name + ".ini"; }

    std::unique_ptr<SimBus> m_bus;
    std::unique_ptr<Dialog> m_window;
    QString m_mouse;
    QTemporaryDir m_dir;
};

void TestMacroPage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    CreateUserFolders(platform::userFolder());
    EnsureMacroIni(platform::userFolder());
    QVERIFY(texts::loadLanguages());
    m_bus.reset(new SimBus);
    m_mouse = m_bus->plugReceiver(hidusb::ids::MidModel1);
    m_window.reset(new Dialog(nullptr));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QSignalSpy waited(m_window->WaitDialog(), SIGNAL(finished(int)));
    coretest::chooseDevice(m_mouse);
    QTRY_VERIFY_WITH_TIMEOUT(waited.count() == 1, 20000);
    QVERIFY(ImageHoldsCurrentDevice);
    DeviceSyncEnabled = true;
    // What the top-level window sends at the end of its construction.
    PostMsg::GetInstance()->PostSigAllLanguage(0);
    QTest::mouseClick(m_window->findChild<QToolButton*>(QStringLiteral("MacroButton")), Qt::LeftButton);
    QCOMPARE(m_window->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetDialog"))->currentWidget(),
             static_cast<QWidget*>(m_window->MacroPage()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestMacroPage::cleanupTestCase()
{
    coretest::endConnection();
    m_window.reset();
    m_bus.reset();
}

void TestMacroPage::init()
{
    activate();
}

void TestMacroPage::cleanup()
{
    // A failed test leaves no recording behind for the next one.
    if (page<QAbstractButton>("StopRecord")->isVisible())
        QTest::mouseClick(page<QAbstractButton>("StopRecord"), Qt::LeftButton);
}

bool TestMacroPage::activate()
{
    m_window->activateWindow();
    return QTest::qWaitForWindowActive(m_window.get());
}

bool TestMacroPage::createMacro(const QString& name)
{
    const int before = macros()->count();
    ModalDriver driver;
    driver.whenModal([&](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
        QTest::keyClicks(edit, name);
        ModalDriver::click(dialog, QStringLiteral("NewHong"));
    });
    QTest::mouseClick(page<QToolButton>("NewHong"), Qt::LeftButton);
    if (!driver.done() || !activate())
        return false;
    return macros()->count() == before + 1 && macros()->currentItem() && macros()->currentItem()->text() == name;
}

void TestMacroPage::clickMacro(const QString& name)
{
    const QList<QListWidgetItem*> found = macros()->findItems(name, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    const QRect rect = macros()->visualItemRect(found.first());
    QTest::mouseClick(macros()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QCOMPARE(macros()->currentItem(), found.first());
}

void TestMacroPage::loadMacro(const QString& name, const QByteArray& content)
{
    if (macros()->findItems(name, Qt::MatchExactly).isEmpty())
        QVERIFY(createMacro(name));
    QVERIFY(testfiles::write(macroPath(name), content));
    clickMacro(name);
}

void TestMacroPage::choose(int index)
{
    auto* box = page<QComboBox>("ChooseEvent");
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void TestMacroPage::insertKey(int index, int vk)
{
    ModalDriver driver;
    driver.whenModal([&](QWidget* dialog) {
        QVERIFY(KeyCaptureProbe::inject(QStringLiteral("%1k").arg(vk, 0, 16)));
        ModalDriver::click(dialog, QStringLiteral("NewHong"));
    });
    choose(index);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QVERIFY(activate());
}

void TestMacroPage::bindToButton1(const QString& name)
{
    auto* buttonPage = m_window->ButtonPage();
    QTest::mouseClick(m_window->findChild<QToolButton*>(QStringLiteral("ButtonMain")), Qt::LeftButton);
    for (const char* option : {"RightKey", "DPI_10"})
        buttonPage->findChild<QAbstractButton*>(QLatin1String(option))->click();
    QToolButton* macroButton = nullptr;
    for (QToolButton* button : buttonPage->macroButtons) {
        if (button->text() == name)
            macroButton = button;
    }
    QVERIFY(macroButton);
    macroButton->click();
    const auto bound = [this] {
        const FlashDataMap image = SimBus::image(m_mouse);
        const MacroBlock& block = image.macroBlocks[1];
        return image.buttons[1].category == 6
                   ? QString::fromUtf8(block.name, int(qstrnlen(block.name, sizeof(block.name))))
                   : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(bound(), name, 10000);
    QTest::mouseClick(m_window->findChild<QToolButton*>(QStringLiteral("MacroButton")), Qt::LeftButton);
    QVERIFY(activate());
}

QString TestMacroPage::noticeShown(const std::function<void()>& action)
{
    ModalDriver driver;
    QString shown;
    driver.whenModal([&](QWidget* dialog) {
        shown = dialog->metaObject()->className();
        ModalDriver::click(dialog, QStringLiteral("NewHong"));
    });
    action();
    const bool answered = driver.done();
    activate();
    return answered ? shown : QString();
}

void TestMacroPage::freshPage()
{
    QVERIFY(page<QCheckBox>("ReNumber")->isChecked());
    QCOMPARE(page<QSpinBox>("NumberEdit")->value(), 1);
    QVERIFY(page<QCheckBox>("AutoInsertDelay")->isChecked());
    QCOMPARE(page<QSpinBox>("DelayTime")->value(), 10);
    QVERIFY(!page<QAbstractButton>("StopRecord")->isVisible());
    QCOMPARE(page<QAbstractButton>("StopRecord")->geometry(), page<QAbstractButton>("StartRecord")->geometry());
    QVERIFY(!page<QToolButton>("Save")->isEnabled());
    QVERIFY(page<QToolButton>("Save")->styleSheet().contains(QLatin1String("127, 127, 127")));
    QCOMPARE(page<QComboBox>("ChooseEvent")->count(), 9);
    QCOMPARE(page<QComboBox>("ChooseEvent")->itemText(0), QString());
    QCOMPARE(page<QComboBox>("ChooseEvent")->itemText(4), MacroMouseButtonNames[0]);

    // Start without a macro: the "select a macro" message, no recording.
    macros()->setCurrentRow(-1);
    ModalDriver driver;
    QString shown;
    driver.whenModal([&](QWidget* dialog) {
        shown = dialog->metaObject()->className();
        dialog->close();
    });
    QTest::mouseClick(page<QAbstractButton>("StartRecord"), Qt::LeftButton);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QCOMPARE(shown, QStringLiteral("ExeIsRun"));
    QVERIFY(!MacroRecording);
}

// LCtrl down, A down, A up, LCtrl up with the default delay of 50 ms, saved with count 1.
void TestMacroPage::recordAndSave()
{
    QVERIFY(createMacro(QStringLiteral("Copy")));
    QCOMPARE(testfiles::read(macroPath("Copy")), QByteArray());
    page<QCheckBox>("DefaultDelay")->click();
    page<QSpinBox>("DelayTime")->setValue(50);
    QSignalSpy record(PostMsg::GetInstance(), SIGNAL(SigStartRecord(int)));
    QSignalSpy updates(PostMsg::GetInstance(), SIGNAL(SigUpDataMacro(QString, int)));

    QTest::mouseClick(page<QAbstractButton>("StartRecord"), Qt::LeftButton);
    QVERIFY(MacroRecording);
    QCOMPARE(record.count(), 1);
    QVERIFY(!page<QComboBox>("ChooseEvent")->isEnabled());
    QVERIFY(!macros()->isEnabled());
    QVERIFY(page<QAbstractButton>("StopRecord")->isVisible());
    // F13 is not recorded; an auto-repeated A down is dropped.
    QVERIFY(KeyCaptureProbe::inject(QStringLiteral("7cd 7cu")));
    QCOMPARE(events()->count(), 0);
    QVERIFY(KeyCaptureProbe::inject(QStringLiteral("a2d 41d 41d 41u a2u")));
    QCOMPARE(listText(events()), QStringLiteral("LCtrl+, 50, A+, 50, A-, 50, LCtrl-"));

    // Editing while recording only warns.
    ModalDriver warn;
    QString warned;
    warn.whenModal([&](QWidget* dialog) {
        warned = dialog->metaObject()->className();
        dialog->close();
    });
    QTest::mouseClick(page<QToolButton>("DeleteKey"), Qt::LeftButton);
    QVERIFY(warn.done());
    QCOMPARE(warned, QStringLiteral("ExeIsRun"));
    QCOMPARE(events()->count(), 7);

    QTest::mouseClick(page<QAbstractButton>("StopRecord"), Qt::LeftButton);
    QVERIFY(!MacroRecording);
    QCOMPARE(record.count(), 2);
    QVERIFY(page<QToolButton>("Save")->isEnabled());
    QVERIFY(activate());
    QVERIFY(KeyCaptureProbe::inject(QStringLiteral("42d 42u")));
    QCOMPARE(events()->count(), 7);

    QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);
    QCOMPARE(testfiles::read(macroPath("Copy")),
             QByteArray("1\r\n0x01 0 0\r\n50ms\r\n0x04 1 0\r\n50ms\r\n0x04 1 1\r\n50ms\r\n0x01 0 1\r\n"));
    QVERIFY(!page<QToolButton>("Save")->isEnabled());
    QCOMPARE(updates.count(), 1);
    QCOMPARE(updates.at(0).at(0).toString(), QStringLiteral("Copy"));
    QCOMPARE(updates.at(0).at(1).toInt(), 0);

    // Loading it again shows the same events and counts as no change.
    clickMacro(QStringLiteral("Copy"));
    QCOMPARE(listText(events()), QStringLiteral("LCtrl+, 50, A+, 50, A-, 50, LCtrl-"));
    QVERIFY(!page<QToolButton>("Save")->isEnabled());
    page<QCheckBox>("AutoInsertDelay")->click();
}

// What the button page asks for after a save: the macro as saved, into the button's block of the mouse.
void TestMacroPage::downloadSendsSavedMacro()
{
    clickMacro(QStringLiteral("Copy"));
    FlashDataMap image = coretest::currentImage();
    const ButtonAssignment assignment = image.buttons[1];
    // A left click added and saved; then a right click added without a save and another macro selected:
    // neither of the last two changes what is sent.
    choose(4);
    QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);
    const QByteArray saved = testfiles::read(macroPath("Copy"));
    choose(5);
    loadMacro(QStringLiteral("Other"), "1\r\n0x05 1 0\r\n");
    PostMsg::GetInstance()->PostSigMacroDownLoadData(QStringLiteral("Copy"), 1);
    QTRY_VERIFY_WITH_TIMEOUT(SimBus::image(m_mouse).macroBlocks[1].eventCount != 0, 10000);
    const MacroBlock block = SimBus::image(m_mouse).macroBlocks[1];
    QCOMPARE(int(block.nameLength), 4);
    QCOMPARE(QByteArray(block.name, 5), QByteArray("Copy\0", 5));
    QCOMPARE(int(block.eventCount), 6);
    QCOMPARE(blockBytes(block).mid(32, 8 * 7), QByteArray::fromHex("0000010032000000"
                                                                   "0001040032000000"
                                                                   "0101040032000000"
                                                                   "010001000A000000"
                                                                   "000401000A000000"
                                                                   "0104010000000000"
                                                                   "0000000000000000"));
    const ButtonAssignment now = SimBus::image(m_mouse).buttons[1];
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&now), 3),
             QByteArray(reinterpret_cast<const char*>(&assignment), 3));
    QCOMPARE(testfiles::read(macroPath("Copy")), saved);

    // A macro neither saved nor selected sends nothing.
    const QByteArray before = coretest::bytesOf(SimBus::image(m_mouse));
    PostMsg::GetInstance()->PostSigMacroDownLoadData(QStringLiteral("Left"), 2);
    QVERIFY(coretest::waitForWorkerIdle());
    QCOMPARE(coretest::bytesOf(SimBus::image(m_mouse)), before);
}

// A macro bound to button 1 through the button page: a save sends its events after the button page's
// wait, a new repeat mode goes into the assignment alone, and a delete gives the button back its default.
void TestMacroPage::boundMacroFollowsSaves()
{
    // The button page's 1.5 s wait for this page, at its real length.
    const TimingScale designTiming(1.0);
    constexpr int buttonsAt = 0x4A;
    constexpr int blockAt = 0x60C;
    const auto memory = [this] { return coretest::bytesOf(SimBus::image(m_mouse)); };
    loadMacro(QStringLiteral("Other"), "1\r\n");
    loadMacro(QStringLiteral("Bound"), "1\r\n0x05 1 0\r\n10ms\r\n0x05 1 1\r\n");

    // Bind it on the button page: button 1, the macro category, the macro's button.
    bindToButton1(QStringLiteral("Bound"));
    QCOMPARE(memory().mid(buttonsAt + 3, 3), QByteArray::fromHex("060101"));

    // Recorded as before and saved; another macro selected during the wait changes nothing that is sent.
    clickMacro(QStringLiteral("Bound"));
    page<QCheckBox>("DefaultDelay")->click();
    page<QSpinBox>("DelayTime")->setValue(50);
    QTest::mouseClick(page<QAbstractButton>("StartRecord"), Qt::LeftButton);
    QVERIFY(KeyCaptureProbe::inject(QStringLiteral("a2d 41d 41u a2u")));
    QTest::mouseClick(page<QAbstractButton>("StopRecord"), Qt::LeftButton);
    page<QCheckBox>("AutoInsertDelay")->click();
    bool switched = false;
    QTimer::singleShot(300, this, [&] {
        clickMacro(QStringLiteral("Other"));
        choose(4);
        switched = true;
    });
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);
    QVERIFY(clock.elapsed() >= 1500);
    QVERIFY(switched);
    QByteArray block = QByteArray::fromHex("05") + "Bound" + QByteArray(25, '\0') + QByteArray::fromHex("04");
    block += QByteArray::fromHex("0000010032000000"
                                 "0001040032000000"
                                 "0101040032000000"
                                 "0100010000000000");
    block += QByteArray(592 - block.size(), '\0');
    QTRY_COMPARE_WITH_TIMEOUT(memory().mid(blockAt, 592).toHex(' '), block.toHex(' '), 10000);
    QCOMPARE(memory().mid(buttonsAt + 3, 3), QByteArray::fromHex("060101"));

    // Only the count changes: line 1 and the extra byte follow, the block stays.
    clickMacro(QStringLiteral("Bound"));
    page<QSpinBox>("NumberEdit")->setValue(3);
    QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);
    QVERIFY(testfiles::read(macroPath("Bound")).startsWith("3\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(memory().mid(buttonsAt + 3, 3), QByteArray::fromHex("060103"), 10000);
    QCOMPARE(memory().mid(blockAt, 592).toHex(' '), block.toHex(' '));
    const QVector<QPair<const char*, int>> options = {{"ReUntil", 253}, {"ReUntilLoose", 254}, {"ReUntilClick", 255}};
    for (const auto& option : options) {
        page<QCheckBox>(option.first)->click();
        QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(int(quint8(memory().at(buttonsAt + 5))), option.second, 10000);
        QCOMPARE(memory().mid(blockAt, 592).toHex(' '), block.toHex(' '));
    }
    page<QCheckBox>("ReNumber")->click();

    // Deleted: the file goes and button 1 falls back to its default.
    ModalDriver driver;
    driver.whenModal([](QWidget* dialog) { ModalDriver::click(dialog, QStringLiteral("NewHong")); });
    QTest::mouseClick(page<QToolButton>("DeleteHong"), Qt::LeftButton);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QVERIFY(!QFile::exists(macroPath("Bound")));
    QTRY_COMPARE_WITH_TIMEOUT(memory().mid(buttonsAt + 3, 3), QByteArray::fromHex("010200"), 10000);
}

// 70 key events fill a device block: the recorder stops there with its notice.
void TestMacroPage::recordLimit()
{
    QVERIFY(createMacro(QStringLiteral("Long")));
    QTest::mouseClick(page<QAbstractButton>("StartRecord"), Qt::LeftButton);
    QStringList keys;
    for (int i = 0; i < 35; ++i)
        keys << QStringLiteral("%1k").arg(0x41 + i % 26, 0, 16);
    ModalDriver driver;
    QString shown;
    driver.whenModal([&](QWidget* dialog) {
        shown = dialog->metaObject()->className();
        ModalDriver::click(dialog, QStringLiteral("NewHong"));
    });
    QVERIFY(KeyCaptureProbe::inject(keys.join(QLatin1Char(' '))));
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QCOMPARE(shown, QStringLiteral("KeyNumberLimit"));
    QCOMPARE(events()->count(), 70 + 69);
    QVERIFY(!MacroRecording);
    QVERIFY(activate());
    QVERIFY(KeyCaptureProbe::inject(QStringLiteral("5ak")));
    QCOMPARE(events()->count(), 139);
    // The recording layout stays until Stop.
    QVERIFY(page<QAbstractButton>("StopRecord")->isVisible());
    QVERIFY(!m_window->findChild<QToolButton*>(QStringLiteral("SensorButton"))->isEnabled());
    QTest::mouseClick(page<QAbstractButton>("StopRecord"), Qt::LeftButton);
    QVERIFY(page<QAbstractButton>("StartRecord")->isVisible());
    QVERIFY(page<QSpinBox>("DelayTime")->isVisible());
    QVERIFY(macros()->isEnabled());
    QVERIFY(page<QComboBox>("ChooseEvent")->isEnabled());
    QVERIFY(m_window->findChild<QToolButton*>(QStringLiteral("SensorButton"))->isEnabled());
}

// The window going back to the device list ends a recording.
void TestMacroPage::leavingEndsRecording()
{
    QVERIFY(createMacro(QStringLiteral("Left")));
    QTest::mouseClick(page<QAbstractButton>("StartRecord"), Qt::LeftButton);
    QVERIFY(KeyCaptureProbe::inject(QStringLiteral("41k")));
    QCOMPARE(events()->count(), 3);
    PostMsg::GetInstance()->PostSigSetMacroPage();
    QVERIFY(!MacroRecording);
    QVERIFY(KeyCaptureProbe::inject(QStringLiteral("42k")));
    QCOMPARE(events()->count(), 3);
    QVERIFY(listText(events()).startsWith(QStringLiteral("A+, ")));
    QVERIFY(!page<QToolButton>("Save")->isEnabled());
    QVERIFY(page<QComboBox>("ChooseEvent")->isEnabled());
    QVERIFY(macros()->isEnabled());
    for (const char* name : {"NewHong", "DeleteHong", "Amend", "DeleteKey"})
        QVERIFY2(page<QToolButton>(name)->isEnabled(), name);
    QVERIFY(page<QAbstractButton>("StartRecord")->isVisible());
    QVERIFY(m_window->findChild<QToolButton*>(QStringLiteral("LightsButton"))->isEnabled());
}

void TestMacroPage::eventEditing_data()
{
    QTest::addColumn<QByteArray>("file"); // event lines after the repeat line
    QTest::addColumn<int>("row");         // current row before the action
    QTest::addColumn<QString>("action");  // press X, release X, left, right, delay N, amend X/N, delete
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("currentAfter");

    const QByteArray a = "0x04 1 0\n50ms\n0x04 1 1\n";
    QTest::newRow("empty, press") << QByteArray() << -1 << "press B"
                                  << "B+, 10" << -1;
    QTest::newRow("empty, left button") << QByteArray() << -1 << "left"
                                        << "L+, 10, L-" << -1;
    QTest::newRow("last row, release") << a << 2 << "release B"
                                       << "A+, 50, A-, 10, B-" << 2;
    QTest::newRow("row 0, press") << a << 0 << "press B"
                                  << "A+, 50, B+, 10, A-" << 0;
    QTest::newRow("row 1, press") << a << 1 << "press B"
                                  << "A+, 50, B+, 10, A-" << 1;
    QTest::newRow("one item, row 0") << QByteArray("0x04 1 0\n") << 0 << "press B"
                                     << "A+, B+, 10" << 0;
    QTest::newRow("row 0, right button") << a << 0 << "right"
                                         << "A+, 50, R+, 10, R-, 10, A-" << 0;
    QTest::newRow("no row, right button") << a << -1 << "right"
                                          << "A+, 50, A-, 10, R+, 10, R-" << -1;
    QTest::newRow("delay on a key") << a << 2 << "delay 300"
                                    << "A+, 300, A-" << 1;
    QTest::newRow("delay on a delay") << a << 1 << "delay 300"
                                      << "A+, 300, A-" << 1;
    QTest::newRow("delay on row 0") << a << 0 << "delay 300"
                                    << "A+, 50, A-" << 0;
    QTest::newRow("amend delay") << a << 1 << "amend 250"
                                 << "A+, 250, A-" << 1;
    QTest::newRow("amend release") << a << 2 << "amend D"
                                   << "A+, 50, D-" << 2;
    QTest::newRow("delete short list") << a << -1 << "delete"
                                       << "" << -1;
    const QByteArray five = "0x04 1 0\n10ms\n0x05 1 0\n20ms\n0x06 1 0\n";
    QTest::newRow("delete pair at a delay") << five << 1 << "delete"
                                            << "B+, 20, C+" << 0;
    QTest::newRow("delete last pair") << five << 4 << "delete"
                                      << "A+, 10, B+" << 2;
    QTest::newRow("delete first delay") << QByteArray("10ms\n0x04 1 0\n20ms\n0x05 1 0\n") << 0 << "delete"
                                        << "A+, 20, B+" << 0;
    // A kept line is neither a key nor its pause: it goes alone, and never with a key.
    QTest::newRow("delete a kept line") << QByteArray("0x04 1 0\nabc\n0x05 1 0\n10ms\n0x05 1 1\n") << 1 << "delete"
                                        << "A+, B+, 10, B-" << 1;
    QTest::newRow("delete a kept line of a short list") << QByteArray("0x04 1 0\nabc\n0x05 1 0\n") << 1 << "delete"
                                                        << "A+, B+" << 1;
    QTest::newRow("delete a key before a kept line") << QByteArray("0x04 1 0\nabc\n10ms\n0x05 1 0\n") << 0 << "delete"
                                                     << "abc+, 10, B+" << 0;
}

// Insertions by the current row, delay replacement, amend and pair delete.
void TestMacroPage::eventEditing()
{
    QFETCH(QByteArray, file);
    QFETCH(int, row);
    QFETCH(QString, action);
    QFETCH(QString, result);
    QFETCH(int, currentAfter);

    MacroMouseButtonNames[0] = QStringLiteral("L");
    MacroMouseButtonNames[1] = QStringLiteral("R");
    loadMacro(QStringLiteral("Edit"), "1\r\n" + file);
    events()->setCurrentRow(row);
    QVERIFY(!page<QToolButton>("Save")->isEnabled());

    const QString verb = action.section(QLatin1Char(' '), 0, 0);
    const QString argument = action.section(QLatin1Char(' '), 1);
    ModalDriver driver;
    if (verb == QLatin1String("press") || verb == QLatin1String("release") ||
        (verb == QLatin1String("amend") && !argument.at(0).isDigit())) {
        driver.whenModal([&](QWidget* dialog) {
            QVERIFY(KeyCaptureProbe::inject(QStringLiteral("%1k").arg(argument.at(0).unicode(), 0, 16)));
            ModalDriver::click(dialog, QStringLiteral("NewHong"));
        });
    } else if (verb == QLatin1String("delay") || verb == QLatin1String("amend")) {
        driver.whenModal([&](QWidget* dialog) {
            dialog->findChild<QSpinBox*>()->setValue(argument.toInt());
            ModalDriver::click(dialog, QStringLiteral("NewHong"));
        });
    }
    if (verb == QLatin1String("press"))
        choose(1);
    else if (verb == QLatin1String("release"))
        choose(2);
    else if (verb == QLatin1String("delay"))
        choose(3);
    else if (verb == QLatin1String("left"))
        choose(4);
    else if (verb == QLatin1String("right"))
        choose(5);
    else if (verb == QLatin1String("amend"))
        QTest::mouseClick(page<QToolButton>("Amend"), Qt::LeftButton);
    else if (verb == QLatin1String("delete"))
        QTest::mouseClick(page<QToolButton>("DeleteKey"), Qt::LeftButton);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));

    QCOMPARE(listText(events()), result);
    QCOMPARE(events()->currentRow(), currentAfter);
    QVERIFY(page<QToolButton>("Save")->isEnabled());
    // The delay box stops at what a device delay holds.
    page<QSpinBox>("DelayTime")->setValue(70000);
    QCOMPARE(page<QSpinBox>("DelayTime")->value(), 65535);
    page<QSpinBox>("DelayTime")->setValue(10);
}

void TestMacroPage::loadFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("list");
    QTest::newRow("count 250, CR LF") << QByteArray("250\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n") << "ReNumber" << 250
                                      << "A+, 10, A-";
    QTest::newRow("LF after a transfer") << QByteArray("255\r\n0x04 1 0\n10ms\n0x04 1 1\n") << "ReUntilClick" << 1
                                         << "A+, 10, A-";
    QTest::newRow("253") << QByteArray("253\r\n") << "ReUntil" << 1 << "";
    QTest::newRow("254") << QByteArray("254\n") << "ReUntilLoose" << 1 << "";
    QTest::newRow("0") << QByteArray("0\n") << "ReNumber" << 1 << "";
    QTest::newRow("251") << QByteArray("251\n") << "ReNumber" << 1 << "";
    QTest::newRow("abc") << QByteArray("abc\n0x05 1 0\n") << "ReNumber" << 1 << "B+";
    QTest::newRow("spaces") << QByteArray("3\n0x04   1  0\n0x04 1 1 \n") << "ReNumber" << 3 << "A+, A-";
    QTest::newRow("no end of line") << QByteArray("3\n10ms\n0x04 1 0") << "ReNumber" << 3 << "10, A+";
    QTest::newRow("999") << QByteArray("999\n") << "ReNumber" << 1 << "";
    QTest::newRow("empty file") << QByteArray() << "ReNumber" << 1 << "";
}

void TestMacroPage::loadFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, option);
    QFETCH(int, count);
    QFETCH(QString, list);
    page<QCheckBox>("ReUntilLoose")->setChecked(true);
    page<QSpinBox>("NumberEdit")->setValue(7);
    loadMacro(QStringLiteral("Load"), file);
    QVERIFY(page<QCheckBox>(option.toLatin1().constData())->isChecked());
    QCOMPARE(page<QSpinBox>("NumberEdit")->value(), option == QLatin1String("ReNumber") ? count : 7);
    QCOMPARE(listText(events()), list);
    QVERIFY(!page<QToolButton>("Save")->isEnabled());
}

// A macro the button page finds in a device image becomes a macro of the page, once.
void TestMacroPage::deviceBlockBecomesMacro()
{
    FlashDataMap image = coretest::currentImage();
    image.buttons[3] = {6, 0, 255};
    image.macroBlocks[3] = makeBlock("Combo", {{0, 1, 0x04, 10}, {1, 1, 0x04, 20}, {0, 1, 0x05, 30}});
    const int before = macros()->count();
    QSignalSpy rebuilt(PostMsg::GetInstance(), SIGNAL(SigAddMacroButton()));
    PostMsg::GetInstance()->PostSigUpDataButtonUIC(image);
    QVERIFY(macros()->count() >= before + 1);
    const int listed = macros()->count();
    QCOMPARE(macros()->findItems(QStringLiteral("Combo"), Qt::MatchExactly).size(), 1);
    QCOMPARE(testfiles::read(macroPath("Combo")), QByteArray("255\r\n0x04 1 0\n10ms\n0x04 1 1\n20ms\n0x05 1 0\n"));
    QCOMPARE(macros()->currentRow(), -1);
    QCOMPARE(events()->count(), 0);
    QVERIFY(rebuilt.count() >= 1);
    PostMsg::GetInstance()->PostSigUpDataButtonUIC(image);
    QCOMPARE(macros()->count(), listed);

    // A block whose name cannot be a file adds nothing and writes nothing.
    const QStringList before2 = QDir(MacroFolder()).entryList(QDir::Files);
    image.macroBlocks[3] = makeBlock("../Macro", {{0, 1, 0x04, 10}});
    image.macroBlocks[4] = makeBlock("list.xml", {{0, 1, 0x04, 10}});
    image.buttons[4] = {6, 0, 1};
    PostMsg::GetInstance()->PostSigUpDataButtonUIC(image);
    QCOMPARE(macros()->count(), listed);
    QCOMPARE(QDir(MacroFolder()).entryList(QDir::Files), before2);
    PostMsg::GetInstance()->PostSigUpDataButtonUIC(coretest::currentImage());
}

// A configuration file whose macro block claims 200 events: the macro file gets the 70 a block holds.
void TestMacroPage::importedConfigurationKeepsSeventyEvents()
{
    FlashDataMap image = coretest::currentImage();
    QVector<KeyEvent> many;
    for (int i = 0; i < 70; ++i)
        many.append({quint8(i % 2), 1, quint16(0x04 + i / 2 % 26), 5});
    image.buttons[2] = {6, 0, 2};
    image.macroBlocks[2] = makeBlock("Many", many, 200);
    const QString path = m_dir.filePath(QStringLiteral("config.bin"));
    QVERIFY(ExportButtonFile(path, image));
    ModalDriver driver;
    // The wait dialog stays up for its close delay and the import's settle time.
    driver.setCloseTimeout(30000);
    driver.whenModal([](QWidget*) {});
    WaitTextIndex = 1;
    {
        UpDataParam wait(nullptr);
        wait.StartCloseTimer();
        wait.ImportMode = true;
        wait.ImportFilePath = path;
        wait.exec();
    }
    WaitTextIndex = 0;
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(macroPath("Many")), 10000);
    const QList<QByteArray> lines = testfiles::read(macroPath("Many")).split('\n');
    // The repeat line, 70 events, 69 delays and the empty rest after the last line end.
    QCOMPARE(lines.size(), 1 + 70 + 69 + 1);
    QCOMPARE(lines.first(), QByteArray("2\r"));
    PostMsg::GetInstance()->PostSigUpDataButtonUIC(coretest::currentImage());
}

// A macro exported, deleted and imported again comes back as it was.
void TestMacroPage::exportDeleteImport()
{
    loadMacro(QStringLiteral("Trip"), "3\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n0x02 0 0\r\n");
    QCOMPARE(listText(events()), QStringLiteral("A+, 10, A-, LShift+"));
    const QString file = m_dir.filePath(QStringLiteral("trip.ini"));
    ModalDriver driver;
    driver.whenModal([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        QCOMPARE(files->directory().absolutePath(), QDir::homePath());
        pickFile(files, file);
    });
    QMetaObject::invokeMethod(m_window->MacroPage(), "ExPortMacro");
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    const QByteArray bytes = testfiles::read(file);
    QCOMPARE(bytes.mid(0, 4), QByteArray::fromHex("0000000C"));
    QCOMPARE(bytes.mid(4, 12), QByteArray("Brisq") + QByteArray(7, '\0'));
    QCOMPARE(bytes.mid(16, 4), QByteArray::fromHex("00000030"));
    QCOMPARE(bytes.mid(20, 48), QByteArray("Trip") + QByteArray(44, '\0'));
    QCOMPARE(bytes.mid(68, 16), QByteArray::fromHex("0000000C") + "3" + QByteArray(11, '\0'));
    QCOMPARE(bytes.mid(84, 4), QByteArray::fromHex("00000004"));

    // Delete it (confirmed), then import the file.
    QSignalSpy deleted(PostMsg::GetInstance(), SIGNAL(SigDeleteMacroButton(QString)));
    driver.whenModal([](QWidget* dialog) { ModalDriver::click(dialog, QStringLiteral("NewHong")); });
    QTest::mouseClick(page<QToolButton>("DeleteHong"), Qt::LeftButton);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QVERIFY(!QFile::exists(macroPath("Trip")));
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.at(0).at(0).toString(), LanguageTextOr(MacroTexts, 0, 19, QString()) + "Trip");
    QVERIFY(macros()->findItems(QStringLiteral("Trip"), Qt::MatchExactly).isEmpty());
    QCOMPARE(macros()->currentRow(), -1);

    driver.whenModal([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        pickFile(files, file);
    });
    QMetaObject::invokeMethod(m_window->MacroPage(), "InPortMacro");
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QCOMPARE(macros()->currentItem()->text(), QStringLiteral("Trip"));
    QCOMPARE(listText(events()), QStringLiteral("A+, 10, A-, LShift+"));
    // The pictures come back from the file.
    const QString pictures = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/Macro/");
    const char* const icons[] = {"MacroDown.png", "MacroTime.png", "MacroUp.png", "MacroDown.png"};
    for (int row = 0; row < 4; ++row)
        QCOMPARE(events()->item(row)->icon().pixmap(16).toImage(),
                 QIcon(pictures + QLatin1String(icons[row])).pixmap(16).toImage());
    QTRY_COMPARE_WITH_TIMEOUT(testfiles::read(macroPath("Trip")),
                              QByteArray("3\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n0x02 0 0\r\n"), 5000);

    // Importing it again: a duplicate.
    QString shown;
    driver.whenModal([&](QWidget* dialog) { pickFile(dialog, file); });
    driver.whenModal([&](QWidget* dialog) {
        shown = dialog->metaObject()->className();
        dialog->close();
    });
    const int count = macros()->count();
    QMetaObject::invokeMethod(m_window->MacroPage(), "InPortMacro");
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QCOMPARE(shown, QStringLiteral("SameMacro"));
    QCOMPARE(macros()->count(), count);
}

void TestMacroPage::importRefusals_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("dialog"); // the message shown, if any
    QTest::addColumn<QString>("text");   // its text, when it is the page's notice
    const QVector<QPair<QString, bool>> keys = {{QStringLiteral("A"), true}, {QStringLiteral("10ms"), false}};
    const QString refused = LanguageTextOr(MacroTexts, 0, 27, QStringLiteral("<none>"));
    QTest::newRow("foreign tag") << exportFile("Other", "Foreign", "1", keys) << ""
                                 << "";
    QTest::newRow("path in the name") << exportFile("Brisq", "../../Macro", "1", keys) << "UpDateWarning" << refused;
    QTest::newRow("slash") << exportFile("Brisq", "a/b", "1", keys) << "UpDateWarning" << refused;
    QTest::newRow("dot") << exportFile("Brisq", ".", "1", keys) << "UpDateWarning" << refused;
    QTest::newRow("ini inside") << exportFile("Brisq", "x.ini", "1", keys) << "UpDateWarning" << refused;
    QTest::newRow("tab") << exportFile("Brisq", "a\tb", "1", keys) << "UpDateWarning" << refused;
    QTest::newRow("empty name") << exportFile("Brisq", "", "1", keys) << "UpDateWarning" << refused;
    QTest::newRow("xml name") << exportFile("Brisq", "myxml", "1", keys) << "UpDateWarning" << refused;
    QTest::newRow("duplicate with a foreign tag") << exportFile("Other", "Copy", "1", keys) << "SameMacro"
                                                  << "";
    // The count claims 200 entries; two follow.
    QTest::newRow("count beyond the data")
        << exportFile("Brisq", "Cut", "1", keys).replace(84, 4, QByteArray::fromHex("000000C8")) << "UpDateWarning"
        << LanguageTextOr(MacroTexts, 0, 28, QStringLiteral("<none>")).arg(2);
    // The third record's text is cut short: two entries are read, one is lost.
    const QVector<QPair<QString, bool>> three = {
        {QStringLiteral("A"), true}, {QStringLiteral("10ms"), false}, {QStringLiteral("A"), false}};
    QTest::newRow("damaged record") << exportFile("Brisq", "Damaged", "1", three).chopped(7) << "UpDateWarning"
                                    << LanguageTextOr(MacroTexts, 0, 28, QStringLiteral("<none>")).arg(2);
}

// Files that must add nothing: no entry, nothing written outside the folder, Macro.ini unchanged.
void TestMacroPage::importRefusals()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, dialog);
    QFETCH(QString, text);
    const QString path = m_dir.filePath(QStringLiteral("refused.ini"));
    QVERIFY(testfiles::write(path, file));
    const QByteArray ini = testfiles::read(platform::userFolder() + "/Macro.ini");
    const QStringList user = QDir(platform::userFolder()).entryList(QDir::Files);
    const int count = macros()->count();
    ModalDriver driver;
    QString shown;
    QString said;
    driver.whenModal([&](QWidget* window) { pickFile(window, path); });
    if (!dialog.isEmpty()) {
        driver.whenModal([&](QWidget* window) {
            shown = window->metaObject()->className();
            if (!text.isEmpty())
                said = ModalDriver::textOf(window, QStringLiteral("label"));
            window->close();
        });
    }
    QMetaObject::invokeMethod(m_window->MacroPage(), "InPortMacro");
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QCOMPARE(shown, dialog);
    QCOMPARE(said, text);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (tag == QLatin1String("count beyond the data") || tag == QLatin1String("damaged record")) {
        // Reading ends with the data or at the damage; what was read stays, and the user knows the rest is
        // missing.
        const QString name = tag == QLatin1String("damaged record") ? QStringLiteral("Damaged") : QStringLiteral("Cut");
        QCOMPARE(macros()->count(), count + 1);
        QCOMPARE(listText(events()), QStringLiteral("A+, 10"));
        QCOMPARE(testfiles::read(macroPath(name)), QByteArray("1\r\n0x04 1 0\r\n10ms\r\n"));
        return;
    }
    QCOMPARE(macros()->count(), count);
    QCOMPARE(testfiles::read(platform::userFolder() + "/Macro.ini"), ini);
    QCOMPARE(QDir(platform::userFolder()).entryList(QDir::Files), user);
}

// A file that cannot be written: nothing goes out, Save stays on, the user is told.
void TestMacroPage::saveIntoFolderFails()
{
    loadMacro(QStringLiteral("Blocked"), "1\r\n0x04 1 0\r\n");
    QVERIFY(QFile::remove(macroPath("Blocked")));
    QVERIFY(QDir().mkpath(macroPath("Blocked")));
    MacroMouseButtonNames[0] = QStringLiteral("L");
    choose(4);
    const QByteArray before = coretest::bytesOf(SimBus::image(m_mouse));
    QSignalSpy updates(PostMsg::GetInstance(), SIGNAL(SigUpDataMacro(QString, int)));
    ModalDriver driver;
    QString text;
    driver.whenModal([&](QWidget* dialog) {
        text = ModalDriver::textOf(dialog, QStringLiteral("label"));
        dialog->close();
    });
    QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QCOMPARE(text, LanguageTextOr(MacroTexts, 0, 25, QStringLiteral("<none>")));
    QCOMPARE(updates.count(), 0);
    QVERIFY(page<QToolButton>("Save")->isEnabled());
    QVERIFY(QFileInfo(macroPath("Blocked")).isDir());
    QCOMPARE(coretest::bytesOf(SimBus::image(m_mouse)), before);
    QVERIFY(QDir(macroPath("Blocked")).removeRecursively());
}

void TestMacroPage::renameAndDelete()
{
    loadMacro(QStringLiteral("Old"), "1\r\n");
    QSignalSpy renamed(PostMsg::GetInstance(), SIGNAL(SigMacroRename(QString, QString)));
    ModalDriver driver;
    const auto answer = [&](const QString& name) {
        driver.whenModal([name](QWidget* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit")), name);
            ModalDriver::click(dialog, QStringLiteral("NewHong"));
        });
    };
    // To its own name: a duplicate.
    answer(QStringLiteral("Old"));
    QString shown;
    driver.whenModal([&](QWidget* dialog) {
        shown = dialog->metaObject()->className();
        dialog->close();
    });
    QMetaObject::invokeMethod(m_window->MacroPage(), "RenameMacro");
    QVERIFY(driver.done());
    QCOMPARE(shown, QStringLiteral("SameMacro"));
    QCOMPARE(renamed.count(), 0);

    // An existing file the list does not show is a duplicate too.
    QVERIFY(testfiles::write(macroPath("Hidden"), "1\r\n"));
    answer(QStringLiteral("Hidden"));
    driver.whenModal([](QWidget* dialog) { dialog->close(); });
    QMetaObject::invokeMethod(m_window->MacroPage(), "RenameMacro");
    QVERIFY(driver.done());
    QCOMPARE(renamed.count(), 0);
    QCOMPARE(macros()->currentItem()->text(), QStringLiteral("Old"));

    answer(QStringLiteral("New"));
    QMetaObject::invokeMethod(m_window->MacroPage(), "RenameMacro");
    QVERIFY(driver.done());
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(renamed.at(0).at(0).toString(), QStringLiteral("Old"));
    QCOMPARE(renamed.at(0).at(1).toString(), QStringLiteral("New"));
    QVERIFY(QFile::exists(macroPath("New")));
    QVERIFY(!QFile::exists(macroPath("Old")));

    // A rename the file system refuses (the file went away) keeps the old name and tells nobody.
    QVERIFY(QFile::remove(macroPath("New")));
    answer(QStringLiteral("Newer"));
    QMetaObject::invokeMethod(m_window->MacroPage(), "RenameMacro");
    QVERIFY(driver.done());
    QCOMPARE(macros()->currentItem()->text(), QStringLiteral("New"));
    QCOMPARE(renamed.count(), 1);
    QVERIFY(!QFile::exists(macroPath("Newer")));
    QVERIFY(QFile::remove(macroPath("Hidden")));
}

// A key inserted after a plain load: the mouse gets every press and release the list shows, whether the
// macro is bound after a save or sent by a save while bound, and reading the mouse back keeps the file.
void TestMacroPage::insertedKeyReachesMouse()
{
    loadMacro(QStringLiteral("Keys"), "1\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n");
    QCOMPARE(events()->currentRow(), -1);
    insertKey(1, 0x42);
    QCOMPARE(listText(events()), QStringLiteral("A+, 10, A-, B+, 10"));
    QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);
    bindToButton1(QStringLiteral("Keys"));
    // Ending in a pause, the block ends in an event of no key.
    QTRY_COMPARE_WITH_TIMEOUT(blockEvents(SimBus::image(m_mouse).macroBlocks[1]),
                              QStringList({"0 1 04 10", "1 1 04 0", "0 1 05 10", "0 0 00 0"}), 10000);

    // B released after the last delay: the two delays in a row are one pause.
    clickMacro(QStringLiteral("Keys"));
    events()->setCurrentRow(events()->count() - 1);
    insertKey(2, 0x42);
    QCOMPARE(listText(events()), QStringLiteral("A+, 10, A-, B+, 10, 10, B-"));
    QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(blockEvents(SimBus::image(m_mouse).macroBlocks[1]),
                              QStringList({"0 1 04 10", "1 1 04 0", "0 1 05 20", "1 1 05 0"}), 10000);

    const QByteArray file = testfiles::read(macroPath("Keys"));
    PostMsg::GetInstance()->PostSigUpDataButtonUIC(coretest::currentImage());
    QCOMPARE(testfiles::read(macroPath("Keys")), file);
}

// Inserting by hand stops where the mouse's block does, at 70 keys, with a notice.
void TestMacroPage::insertionStopsAtLimit()
{
    loadMacro(QStringLiteral("Full"), "1\r\n" + testfiles::keyLines(69));
    const int rows = events()->count();
    // A click is two keys: one too many.
    QCOMPARE(noticeShown([this] { choose(4); }), QStringLiteral("KeyNumberLimit"));
    QCOMPARE(events()->count(), rows);
    QVERIFY(!page<QToolButton>("Save")->isEnabled());
    insertKey(1, 0x42);
    QCOMPARE(events()->count(), rows + 2);
    ModalDriver driver;
    QString text;
    driver.whenModal([&](QWidget* dialog) {
        text = ModalDriver::textOf(dialog, QStringLiteral("label"));
        ModalDriver::click(dialog, QStringLiteral("NewHong"));
    });
    choose(2);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QCOMPARE(text, LanguageTextOr(LimitTexts, 0, 1, QStringLiteral("<none>")));
    QCOMPARE(events()->count(), rows + 2);
}

void TestMacroPage::importStopsAtLimit_data()
{
    QTest::addColumn<QStringList>("entries"); // "A+", "A-", "10ms"
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QByteArray>("file");
    QStringList alternating;
    for (int i = 0; i < 75; ++i)
        alternating << (i % 2 == 0 ? QStringLiteral("A+") : QStringLiteral("A-")) << QStringLiteral("10ms");
    QTest::newRow("seventy-five keys") << alternating << QString(11, QChar(0x5B8F)) + QStringLiteral("ab") << 70
                                       << "1\r\n" + testfiles::keyLines(70);
    // A pause before the first key takes a block event: the seventieth key would be a press without its
    // release.
    QTest::newRow("a pause, then 35 pairs") << QStringList{"10ms"} + alternating.mid(0, 140) << QStringLiteral("Pairs")
                                            << 68 << "1\r\n10ms\r\n" + testfiles::keyLines(68);
}

// An imported macro fits a block: its name cut to 30 bytes between characters, the events after the last
// key the block keeps left out, with a notice that says how many keys were kept.
void TestMacroPage::importStopsAtLimit()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, name);
    QFETCH(int, kept);
    QFETCH(QByteArray, file);
    QVector<QPair<QString, bool>> keys;
    for (const QString& entry : entries)
        keys << qMakePair(entry.endsWith(QLatin1String("ms")) ? entry : entry.chopped(1),
                          entry.endsWith(QLatin1Char('+')));
    const QString cut = macrofile::fittedName(name);
    const QString path = m_dir.filePath(QStringLiteral("long.ini"));
    QVERIFY(testfiles::write(path, exportFile("Brisq", name.toUtf8(), "1", keys)));
    ModalDriver driver;
    QString shown;
    QString said;
    driver.whenModal([&](QWidget* dialog) { pickFile(dialog, path); });
    driver.whenModal([&](QWidget* dialog) {
        shown = dialog->metaObject()->className();
        said = ModalDriver::textOf(dialog, QStringLiteral("label"));
        ModalDriver::click(dialog, QStringLiteral("NewHong"));
    });
    QMetaObject::invokeMethod(m_window->MacroPage(), "InPortMacro");
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QCOMPARE(shown, QStringLiteral("KeyNumberLimit"));
    QCOMPARE(said, LanguageTextOr(LimitTexts, 0, 2, QStringLiteral("<none>")).arg(kept));
    QVERIFY(said.contains(QString::number(kept)));
    QCOMPARE(macros()->currentItem()->text(), cut);
    QTRY_COMPARE_WITH_TIMEOUT(testfiles::read(macroPath(cut)), file, 5000);
    macrofile::Content content;
    QVERIFY(macrofile::read(macroPath(cut), &content));
    QCOMPARE(events()->count(), content.events.size());
    if (cut != name)
        QVERIFY(!QFile::exists(macroPath(name)));
}

void TestMacroPage::longMacroSurvivesDeviceRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("events"); // the file's event lines
    QTest::addColumn<int>("kept");
    QTest::newRow("200 keys") << QStringLiteral("Big") << testfiles::keyLines(200) << 70;
    // A pause before the first key takes a block event: the 69th key would be a press whose release is cut.
    QTest::newRow("a pause, then pairs") << QStringLiteral("Lead") << "10ms\r\n" + testfiles::keyLines(72) << 68;
    // A key the file itself never releases stays as the file has it.
    QTest::newRow("a key never released") << QStringLiteral("Held") << "0x05 1 0\r\n" + testfiles::keyLines(72) << 69;
}

// A macro longer than a block is bound as its first keys, no key left held that the file releases later,
// and the binding says so once; reading the mouse back leaves its file whole.
void TestMacroPage::longMacroSurvivesDeviceRead()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, events);
    QFETCH(int, kept);
    loadMacro(name, "1\r\n" + events);
    const QByteArray file = testfiles::read(macroPath(name));
    ModalDriver driver;
    QStringList said;
    const auto answer = [&said](QWidget* dialog) {
        said << QString::fromLatin1(dialog->metaObject()->className()) + ": " +
                    ModalDriver::textOf(dialog, QStringLiteral("label"));
        ModalDriver::click(dialog, QStringLiteral("NewHong"));
    };
    driver.whenModal(answer);
    // A second notice would be answered too, and counted.
    driver.whenModal(answer, 2 * timing::MacroPageAnswer.ms());
    bindToButton1(name);
    QTRY_VERIFY_WITH_TIMEOUT(!driver.failures().isEmpty(), 4 * timing::MacroPageAnswer.ms() + 5000);
    QCOMPARE(said,
             QStringList("KeyNumberLimit: " + LanguageTextOr(LimitTexts, 0, 3, QStringLiteral("<none>")).arg(kept)));

    macrofile::Content content;
    QVERIFY(macrofile::read(macroPath(name), &content));
    QStringList keys;
    for (const macrofile::Event& event : content.events) {
        if (event.isKey() && keys.size() < kept)
            keys << event.text() + (event.release ? "-" : "+");
    }
    QStringList held;
    for (const macrofile::Event& event : macrofile::eventsOf(SimBus::image(m_mouse).macroBlocks[1])) {
        if (event.isKey())
            held << event.text() + (event.release ? "-" : "+");
    }
    QCOMPARE(held, keys);
    PostMsg::GetInstance()->PostSigUpDataButtonUIC(coretest::currentImage());
    QCOMPARE(testfiles::read(macroPath(name)), file);
    QCOMPARE(macros()->findItems(name, Qt::MatchExactly).size(), 1);
}

void TestMacroPage::earlierCutKeepsFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("saved");     // bound here first, so the mouse is known to hold the file as saved
    QTest::addColumn<int>("held");       // the file's leading block events on the mouse
    QTest::addColumn<bool>("lastPause"); // the last of them keeps the pause after it
    QTest::addColumn<int>("otherKey");   // an event of another key at this index: another macro; -1 none
    // An earlier build cut at the block's 70th event, a press, and kept its pause.
    QTest::newRow("earlier cut, as saved") << QStringLiteral("CutSaved") << true << 70 << true << -1;
    QTest::newRow("earlier cut, never seen") << QStringLiteral("CutNew") << false << 70 << true << -1;
    QTest::newRow("cut at 51, no pause after, never seen") << QStringLiteral("Cut51") << false << 51 << false << -1;
    QTest::newRow("cut after one key, never seen") << QStringLiteral("Cut1") << false << 2 << false << -1;
    QTest::newRow("another macro, never seen") << QStringLiteral("OtherNew") << false << 70 << true << 30;
    QTest::newRow("another macro, as saved") << QStringLiteral("OtherSaved") << true << 70 << true << 69;
}

// A file longer than a block that an earlier build bound, cut another way than this build cuts it, is what
// its mouse holds: reading the mouse keeps every byte of the file. A mouse holding other events under the
// name has its copy taken, as any other macro.
void TestMacroPage::earlierCutKeepsFile()
{
    QFETCH(QString, name);
    QFETCH(bool, saved);
    QFETCH(int, held);
    QFETCH(bool, lastPause);
    QFETCH(int, otherKey);
    // A leading pause and 40 pairs of A: 81 block events.
    loadMacro(name, "1\r\n10ms\r\n" + testfiles::keyLines(80));
    const QByteArray file = testfiles::read(macroPath(name));
    if (saved) {
        ModalDriver driver;
        driver.whenModal([](QWidget* dialog) { ModalDriver::click(dialog, QStringLiteral("NewHong")); });
        bindToButton1(name);
        // The binding's notice of the keys it kept.
        QTRY_COMPARE_WITH_TIMEOUT(driver.handled(), 1, 4 * timing::MacroPageAnswer.ms() + 5000);
        QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    }
    // The block of no key that holds the leading pause, then the keys, each with the pause after it.
    QVector<KeyEvent> events{{0, 0, 0, 10}};
    for (int key = 0; events.size() < held; ++key)
        events.append({quint8(key % 2), 1, 0x04, 10});
    if (!lastPause)
        events.last().delayMs = 0;
    if (otherKey >= 0)
        events[otherKey].usage = 0x05;
    const MacroBlock earlier = makeBlock(name.toUtf8(), events);
    const ButtonAssignment assignment{6, 1, 1};
    QVERIFY(SetButtonMacro(1, &assignment, &earlier));
    QTRY_COMPARE_WITH_TIMEOUT(blockEvents(SimBus::image(m_mouse).macroBlocks[1]), blockEvents(earlier), 10000);

    PostMsg::GetInstance()->PostSigUpDataButtonUIC(coretest::currentImage());
    if (otherKey < 0) {
        QCOMPARE(testfiles::read(macroPath(name)), file);
    } else {
        macrofile::Content content;
        QVERIFY(macrofile::read(macroPath(name), &content));
        QCOMPARE(content.events, macrofile::eventsOf(earlier));
    }
    // Either way the mouse now holds the file, and nothing is sent to it.
    QVERIFY(!PendingMacros::instance().due(PendingMacros::currentMouse(), name));
    QCOMPARE(blockEvents(SimBus::image(m_mouse).macroBlocks[1]), blockEvents(earlier));
}

// Save writes the macro whose events are shown, whichever macro the keyboard or a right click made current;
// Export from another macro's menu writes that macro's own events.
void TestMacroPage::saveAndExportActOnTheirMacro()
{
    loadMacro(QStringLiteral("Mac9"), "1\r\n0x04 1 0\r\n");
    loadMacro(QStringLiteral("Pad"), "1\r\n");
    loadMacro(QStringLiteral("N30x"), "2\r\n0x05 1 0\r\n");
    clickMacro(QStringLiteral("Mac9"));
    insertKey(1, 0x43);
    QVERIFY(page<QToolButton>("Save")->isEnabled());
    QTest::keyClick(macros(), Qt::Key_Down);
    QTest::keyClick(macros(), Qt::Key_Down);
    QCOMPARE(macros()->currentItem()->text(), QStringLiteral("N30x"));
    QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);
    QCOMPARE(testfiles::read(macroPath("N30x")), QByteArray("2\r\n0x05 1 0\r\n"));
    QCOMPARE(testfiles::read(macroPath("Mac9")), QByteArray("1\r\n0x04 1 0\r\n0x06 1 0\r\n10ms\r\n"));

    insertKey(1, 0x44);
    const QRect pad = macros()->visualItemRect(macros()->findItems(QStringLiteral("Pad"), Qt::MatchExactly).first());
    QTest::mouseClick(macros()->viewport(), Qt::RightButton, Qt::NoModifier, pad.center());
    QCOMPARE(macros()->currentItem()->text(), QStringLiteral("Pad"));
    QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);
    QCOMPARE(testfiles::read(macroPath("Pad")), QByteArray("1\r\n"));
    QVERIFY(testfiles::read(macroPath("Mac9")).endsWith("0x07 1 0\r\n10ms\r\n"));

    const QRect other = macros()->visualItemRect(macros()->findItems(QStringLiteral("N30x"), Qt::MatchExactly).first());
    QTest::mouseClick(macros()->viewport(), Qt::RightButton, Qt::NoModifier, other.center());
    const QString file = m_dir.filePath(QStringLiteral("n30x.ini"));
    ModalDriver driver;
    driver.whenModal([&](QWidget* dialog) { pickFile(dialog, file); });
    QMetaObject::invokeMethod(m_window->MacroPage(), "ExPortMacro");
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    const QByteArray bytes = testfiles::read(file);
    QCOMPARE(bytes.mid(20, 48), QByteArray("N30x") + QByteArray(44, '\0'));
    QCOMPARE(bytes.mid(72, 12), QByteArray("2") + QByteArray(11, '\0'));
    // One entry, the press of B.
    QCOMPARE(bytes.mid(84, 10), QByteArray::fromHex("00000001000000020042"));
}

// A rename, or a save of another macro, during the button page's wait before it sends a saved macro:
// the mouse ends up with the macro as last saved, under its new name.
void TestMacroPage::renameDuringDownload()
{
    loadMacro(QStringLiteral("Side"), "1\r\n");
    loadMacro(QStringLiteral("Ren"), "1\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n");
    bindToButton1(QStringLiteral("Ren"));
    clickMacro(QStringLiteral("Ren"));
    insertKey(1, 0x42);
    ModalDriver driver;
    driver.whenModal([](QWidget* dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit")), QStringLiteral("Ren2"));
        ModalDriver::click(dialog, QStringLiteral("NewHong"));
    });
    // A fifth into the button page's wait for this page, whatever the scale of the program's delays.
    const int duringWait = timing::MacroPageAnswer.ms() / 5;
    bool renamed = false;
    QTimer::singleShot(duringWait, this, [&] {
        QMetaObject::invokeMethod(m_window->MacroPage(), "RenameMacro");
        renamed = true;
    });
    QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);
    QVERIFY(renamed);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    const QStringList first = {"0 1 04 10", "1 1 04 0", "0 1 05 10"};
    QTRY_COMPARE_WITH_TIMEOUT(blockEvents(SimBus::image(m_mouse).macroBlocks[1]), first + QStringList({"0 0 00 0"}),
                              10000);
    QCOMPARE(QByteArray(SimBus::image(m_mouse).macroBlocks[1].name), QByteArray("Ren2"));

    QVERIFY(activate());
    clickMacro(QStringLiteral("Ren2"));
    insertKey(1, 0x43);
    bool savedOther = false;
    QTimer::singleShot(duringWait, this, [&] {
        clickMacro(QStringLiteral("Side"));
        insertKey(1, 0x44);
        QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);
        savedOther = true;
    });
    QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);
    QVERIFY(savedOther);
    QCOMPARE(testfiles::read(macroPath("Side")), QByteArray("1\r\n0x07 1 0\r\n10ms\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(blockEvents(SimBus::image(m_mouse).macroBlocks[1]),
                              first + QStringList({"0 1 06 10", "0 0 00 0"}), 10000);
}

// OK in the key dialog without a key inserts or changes nothing.
void TestMacroPage::emptyKeyRefused()
{
    loadMacro(QStringLiteral("NoKey"), "1\r\n0x04 1 0\r\n");
    ModalDriver driver;
    const auto answerEmpty = [&] {
        driver.whenModal([](QWidget* dialog) { ModalDriver::click(dialog, QStringLiteral("NewHong")); });
    };
    answerEmpty();
    choose(1);
    answerEmpty();
    choose(2);
    events()->setCurrentRow(0);
    answerEmpty();
    QTest::mouseClick(page<QToolButton>("Amend"), Qt::LeftButton);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QCOMPARE(listText(events()), QStringLiteral("A+"));
    QVERIFY(!page<QToolButton>("Save")->isEnabled());
}

void TestMacroPage::savedAsLoaded_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("bare number") << QByteArray("1\r\n0x04 1 0\r\n24\r\n") << "A+, 24"
                                 << QByteArray("1\r\n0x04 1 0\r\n24ms\r\n");
    QTest::newRow("word") << QByteArray("1\r\n0x04 1 0\r\nabc\r\n10ms\r\n") << "A+, abc+, 10"
                          << QByteArray("1\r\n0x04 1 0\r\nabc\r\n10ms\r\n");
    QTest::newRow("blanks at the end") << QByteArray("1\r\n0x04 1 0 \r\n40ms \r\n") << "A+, 40"
                                       << QByteArray("1\r\n0x04 1 0\r\n40ms\r\n");
}

// What loads as a delay saves as one: load, save and load show the same events.
void TestMacroPage::savedAsLoaded()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, list);
    QFETCH(QByteArray, saved);
    loadMacro(QStringLiteral("Again"), file);
    QCOMPARE(listText(events()), list);
    page<QSpinBox>("NumberEdit")->setValue(2);
    page<QSpinBox>("NumberEdit")->setValue(1);
    QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);
    QCOMPARE(testfiles::read(macroPath("Again")), saved);
    clickMacro(QStringLiteral("Again"));
    QCOMPARE(listText(events()), list);
}

// An export that cannot be written whole leaves the file that was there, and says so.
void TestMacroPage::exportFailureKeepsFile()
{
    loadMacro(QStringLiteral("Disk"), "1\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n");
    const QString file = m_dir.filePath(QStringLiteral("disk.ini"));
    QVERIFY(testfiles::write(file, "the previous export"));
    ModalDriver driver;
    QString text;
    driver.whenModal([&](QWidget* dialog) { pickFile(dialog, file); });
    driver.whenModal([](QWidget* dialog) {
        auto* question = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(question);
        question->button(QMessageBox::Yes)->click();
    });
    driver.whenModal([&](QWidget* dialog) {
        text = ModalDriver::textOf(dialog, QStringLiteral("label"));
        dialog->close();
    });
    {
        FileSizeLimit full(64);
        QVERIFY(full.active());
        QMetaObject::invokeMethod(m_window->MacroPage(), "ExPortMacro");
    }
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QCOMPARE(text, LanguageTextOr(MacroTexts, 0, 26, QStringLiteral("<none>")));
    QCOMPARE(testfiles::read(file), QByteArray("the previous export"));
}

// A full disk while the mouse is read back: the macro file stays as it was.
void TestMacroPage::modeLineFailureKeepsFile()
{
    loadMacro(QStringLiteral("Mode"), "1\r\n" + testfiles::keyLines(20));
    const QByteArray file = testfiles::read(macroPath("Mode"));
    FlashDataMap image = coretest::currentImage();
    image.buttons[3] = {6, 0, 7};
    image.macroBlocks[3] = makeBlock("Mode", {{0, 1, 0x05, 10}});
    {
        FileSizeLimit full(64);
        QVERIFY(full.active());
        PostMsg::GetInstance()->PostSigUpDataButtonUIC(image);
    }
    QCOMPARE(testfiles::read(macroPath("Mode")), file);
    PostMsg::GetInstance()->PostSigUpDataButtonUIC(coretest::currentImage());
}

// An icon record that names a file: the import never opens it (a named pipe would block the window) and
// the entry shows the page's own picture.
void TestMacroPage::importNeverOpensNamedFiles()
{
    const QString pipe = m_dir.filePath(QStringLiteral("icon.png"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    std::atomic<bool> finished{false};
    std::atomic<bool> opened{false};
    // A reader blocked on the pipe gets its end of file here, so the test cannot hang either way.
    std::thread writer([&] {
        while (!finished) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const QString path = m_dir.filePath(QStringLiteral("pipe.ini"));
    QVERIFY(testfiles::write(path, exportFile("Brisq", "Piped", "1", {{QStringLiteral("A"), true}}, pipe)));
    ModalDriver driver;
    driver.whenModal([&](QWidget* dialog) { pickFile(dialog, path); });
    QMetaObject::invokeMethod(m_window->MacroPage(), "InPortMacro");
    const bool done = driver.done();
    m_window->grab();
    finished = true;
    writer.join();
    QVERIFY(done);
    QVERIFY(!opened);
    QCOMPARE(listText(events()), QStringLiteral("A+"));
    const QIcon own(QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/Macro/MacroDown.png"));
    QCOMPARE(events()->item(0)->icon().pixmap(16).toImage(), own.pixmap(16).toImage());
}

void TestMacroPage::repeatLineOneReading_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("code");
    QTest::newRow("999") << QByteArray("999") << "ReNumber" << 1;
    QTest::newRow("511") << QByteArray("511") << "ReNumber" << 1;
    QTest::newRow("0") << QByteArray("0") << "ReNumber" << 1;
    QTest::newRow("abc") << QByteArray("abc") << "ReNumber" << 1;
    QTest::newRow("7") << QByteArray("7") << "ReNumber" << 7;
    QTest::newRow("254") << QByteArray("254") << "ReUntilLoose" << 254;
    QTest::newRow("plus5") << QByteArray("+5") << "ReNumber" << 5;
}

// A hand-edited line 1: the mouse gets the repeat mode the page shows.
void TestMacroPage::repeatLineOneReading()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, option);
    QFETCH(int, code);
    const QString name = QStringLiteral("Rep") + QString::fromLatin1(QTest::currentDataTag());
    loadMacro(name, line + "\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n");
    QVERIFY(page<QCheckBox>(option.toLatin1().constData())->isChecked());
    if (option == QLatin1String("ReNumber"))
        QCOMPARE(page<QSpinBox>("NumberEdit")->value(), code);
    bindToButton1(name);
    QCOMPARE(int(SimBus::image(m_mouse).buttons[1].extra), code);
}

// Codes the key names do not hold, bound on the button page and sent by the macro page: the same block,
// and the file keeps its lines.
void TestMacroPage::sameBlockFromBothPages()
{
    const QByteArray file = "1\r\n0x04 1 0\r\n10ms\r\n0x58 1 0\r\n10ms\r\n0x2b 1 0\r\n10ms\r\n0x2B 0 0\r\n10ms\r\n"
                            "0x04 1 1\r\n";
    loadMacro(QStringLiteral("Codes"), file);
    bindToButton1(QStringLiteral("Codes"));
    const QStringList bound = blockEvents(SimBus::image(m_mouse).macroBlocks[1]);
    QCOMPARE(bound, QStringList({"0 1 04 40", "1 1 04 0"}));

    // Something else in the mouse, then the macro page's send of the macro it shows.
    const ButtonAssignment assignment = SimBus::image(m_mouse).buttons[1];
    MacroBlock other = macrofile::block(QStringLiteral("Codes"), {macrofile::Event::key(1, 0x05, false)});
    QVERIFY(SetButtonMacro(1, &assignment, &other));
    QTRY_COMPARE_WITH_TIMEOUT(blockEvents(SimBus::image(m_mouse).macroBlocks[1]), QStringList({"0 1 05 0"}), 10000);
    clickMacro(QStringLiteral("Codes"));
    PostMsg::GetInstance()->PostSigMacroDownLoadData(QStringLiteral("Codes"), 1);
    QTRY_COMPARE_WITH_TIMEOUT(blockEvents(SimBus::image(m_mouse).macroBlocks[1]), bound, 10000);
    QCOMPARE(testfiles::read(macroPath("Codes")), file);
}

void TestMacroPage::emptyMacroMatchesTheMouse_data()
{
    QTest::addColumn<int>("held"); // the event count of the empty block the mouse holds from an earlier build
    QTest::newRow("no event") << 0;
    QTest::newRow("one event of no key") << 1;
}

// A macro that sends nothing is a block of no event; the mouse holding it, in either form earlier builds
// sent, holds the file, which keeps its lines when the mouse is read.
void TestMacroPage::emptyMacroMatchesTheMouse()
{
    QFETCH(int, held);
    const QByteArray file = "1\r\nnote\r\n0xE8 1 0\r\n";
    loadMacro(QStringLiteral("Note"), file);
    bindToButton1(QStringLiteral("Note"));
    const ButtonAssignment assignment = SimBus::image(m_mouse).buttons[1];
    MacroBlock earlier = SimBus::image(m_mouse).macroBlocks[1];
    earlier.eventCount = quint8(held);
    QVERIFY(SetButtonMacro(1, &assignment, &earlier));
    QTRY_COMPARE_WITH_TIMEOUT(int(SimBus::image(m_mouse).macroBlocks[1].eventCount), held, 10000);
    PostMsg::GetInstance()->PostSigUpDataButtonUIC(coretest::currentImage());
    QCOMPARE(testfiles::read(macroPath("Note")), file);
    clickMacro(QStringLiteral("Note"));
    QCOMPARE(listText(events()), QStringLiteral("note+, 0xE8 1 0+"));

    // Bound again, the mouse gets a block of no event.
    bindToButton1(QStringLiteral("Note"));
    QTRY_COMPARE_WITH_TIMEOUT(int(SimBus::image(m_mouse).macroBlocks[1].eventCount), 0, 10000);
}

// Lines the page cannot show as keys or pauses stay as they are through load and save; blanks at a line's
// end are ignored; a pause beyond 32 bits is kept in the file and sent as the longest pause the mouse has.
void TestMacroPage::linesNotShownAreKept()
{
    const QByteArray kept = "0xE8 1 0\r\n0x04 9\r\n0xZZ\r\n0x58 1 0\r\n";
    loadMacro(QStringLiteral("Kept"), "1\r\n0x04 1 0\r\n" + kept + "5000000000ms\r\n0x04 1 1 \r\n40ms \r\n");
    QCOMPARE(listText(events()), QStringLiteral("A+, 0xE8 1 0+, 0x04 9+, 0xZZ+, 0x58 1 0+, 5000000000, A-, 40"));
    insertKey(1, 0x43);
    QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);
    QCOMPARE(testfiles::read(macroPath("Kept")),
             "1\r\n0x04 1 0\r\n" + kept + "5000000000ms\r\n0x04 1 1\r\n40ms\r\n0x06 1 0\r\n10ms\r\n");
    bindToButton1(QStringLiteral("Kept"));
    QTRY_COMPARE_WITH_TIMEOUT(blockEvents(SimBus::image(m_mouse).macroBlocks[1]),
                              QStringList({"0 1 04 65535", "1 1 04 40", "0 1 06 10", "0 0 00 0"}), 10000);
}

// Lines kept as they stand come back from an export as the same lines, never as keys; an import shows
// what its macro file reads back as.
void TestMacroPage::keptLinesThroughExport()
{
    // A bare CR inside a line is part of it.
    const QByteArray lines = "1\r\n0x04 1 0\r\nLCtrl\r\n10ms\r\nA\r\n#x\r\n-5ms\r\n0x04 1 \r0\r\nm\rs\r\n0x04 1 1\r\n";
    loadMacro(QStringLiteral("Lines"), lines);
    const QString shown = listText(events());
    QCOMPARE(shown, QStringLiteral("A+, LCtrl+, 10, A+, #x+, -5, 0x04 1 \r0+, m\rs+, A-"));
    const QString path = m_dir.filePath(QStringLiteral("lines.ini"));
    ModalDriver driver;
    driver.whenModal([&](QWidget* dialog) { pickFile(dialog, path); });
    QMetaObject::invokeMethod(m_window->MacroPage(), "ExPortMacro");
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    driver.whenModal([](QWidget* dialog) { ModalDriver::click(dialog, QStringLiteral("NewHong")); });
    QTest::mouseClick(page<QToolButton>("DeleteHong"), Qt::LeftButton);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QVERIFY(!QFile::exists(macroPath("Lines")));

    // The entries read whole: no notice comes up.
    QStringList notices;
    {
        ModalDriver others;
        driver.whenModal([&](QWidget* dialog) {
            pickFile(dialog, path);
            others.whenModal([&notices](QWidget* notice) {
                notices << notice->metaObject()->className();
                notice->close();
            });
        });
        QMetaObject::invokeMethod(m_window->MacroPage(), "InPortMacro");
        QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    }
    QCOMPARE(notices, QStringList());
    QCOMPARE(macros()->currentItem()->text(), QStringLiteral("Lines"));
    QCOMPARE(listText(events()), shown);
    // Kept lines show no key picture.
    for (int row : {1, 3, 4, 5, 6, 7})
        QVERIFY2(events()->item(row)->icon().isNull(), qPrintable(events()->item(row)->text()));
    QTRY_COMPARE_WITH_TIMEOUT(testfiles::read(macroPath("Lines")), lines, 5000);
    bindToButton1(QStringLiteral("Lines"));
    QTRY_COMPARE_WITH_TIMEOUT(blockEvents(SimBus::image(m_mouse).macroBlocks[1]),
                              QStringList({"0 1 04 10", "1 1 04 0"}), 10000);

    // Entries of another writer that no name reads: the page shows what the written file holds.
    const QString other = m_dir.filePath(QStringLiteral("other.ini"));
    QVERIFY(testfiles::write(other, exportFile("Brisq", "Others", "1",
                                               {{QStringLiteral("A"), true},
                                                {QStringLiteral("0x04 1 1"), true},
                                                {QStringLiteral("12"), true},
                                                {QStringLiteral("  "), true},
                                                {QStringLiteral("abc"), true}})));
    driver.whenModal([&](QWidget* dialog) { pickFile(dialog, other); });
    QMetaObject::invokeMethod(m_window->MacroPage(), "InPortMacro");
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QCOMPARE(listText(events()), QStringLiteral("A+, A-, 12, abc+"));
    QTRY_COMPARE_WITH_TIMEOUT(testfiles::read(macroPath("Others")),
                              QByteArray("1\r\n0x04 1 0\r\n0x04 1 1\r\n12ms\r\nabc\r\n"), 5000);
    clickMacro(QStringLiteral("Others"));
    QCOMPARE(listText(events()), QStringLiteral("A+, A-, 12, abc+"));
}

// An export written with the Chinese texts, imported with the English ones: the mouse buttons stay mouse
// buttons, and line 1 is written as it is read.
void TestMacroPage::mouseButtonsOfEveryLanguage()
{
    PostMsg::GetInstance()->PostSigAllLanguage(0);
    const QString left = LanguageTextOr(ButtoninterfaceTexts, 1, 4, QStringLiteral("<none>"));
    const QString forward = LanguageTextOr(ButtoninterfaceTexts, 2, 7, QStringLiteral("<none>"));
    QVERIFY(left != MacroMouseButtonNames[0]);
    QVERIFY(forward != MacroMouseButtonNames[3]);
    const QString path = m_dir.filePath(QStringLiteral("zh.ini"));
    QVERIFY(testfiles::write(path, exportFile("Brisq", "Zh", "511",
                                              {{left, true},
                                               {QStringLiteral("10ms"), false},
                                               {left, false},
                                               {QStringLiteral("10ms"), false},
                                               {forward, true}})));
    ModalDriver driver;
    driver.whenModal([&](QWidget* dialog) { pickFile(dialog, path); });
    QMetaObject::invokeMethod(m_window->MacroPage(), "InPortMacro");
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QCOMPARE(listText(events()), MacroMouseButtonNames[0] + "+, 10, " + MacroMouseButtonNames[0] + "-, 10, " +
                                     MacroMouseButtonNames[3] + "+");
    QTRY_COMPARE_WITH_TIMEOUT(testfiles::read(macroPath("Zh")),
                              QByteArray("1\r\n0x01 4 0\r\n10ms\r\n0x01 4 1\r\n10ms\r\n0x10 4 0\r\n"), 5000);
}

// A new macro whose name the folder cannot take is refused with the reason.
void TestMacroPage::newMacroNameRefused()
{
    const int before = macros()->count();
    ModalDriver driver;
    QString shown;
    QString said;
    driver.whenModal([](QWidget* dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit")), QStringLiteral("xmlx"));
        ModalDriver::click(dialog, QStringLiteral("NewHong"));
    });
    driver.whenModal([&](QWidget* dialog) {
        shown = dialog->metaObject()->className();
        said = ModalDriver::textOf(dialog, QStringLiteral("label"));
        dialog->close();
    });
    QTest::mouseClick(page<QToolButton>("NewHong"), Qt::LeftButton);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QCOMPARE(shown, QStringLiteral("UpDateWarning"));
    QCOMPARE(said, LanguageTextOr(MacroTexts, 0, 27, QStringLiteral("<none>")));
    QCOMPARE(macros()->count(), before);
    QVERIFY(!QFile::exists(macroPath("xmlx")));
}

// The name dialog shapes what can be typed.
void TestMacroPage::nameDialog()
{
    QuestionDialog dialog(nullptr);
    dialog.SetRenameMode(false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("label"));
    QCOMPARE(label->text(), LanguageTextOr(QuestionTexts, 0, 0, QString()));
    dialog.SetRenameMode(true);
    QCOMPARE(label->text(), LanguageTextOr(QuestionTexts, 0, 1, QString()));
    QVERIFY(dialog.grab().save(skincheck::screenshotFolder() + QStringLiteral("/macroname_en.png")));
    // The same dialog in the two other languages, for the pictures.
    for (const QString& language : {QStringLiteral("zh_CN"), QStringLiteral("zh_TW")}) {
        CurrentLanguage = language == QLatin1String("zh_CN") ? 1 : 2;
        QuestionDialog other(nullptr);
        other.SetRenameMode(false);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QCOMPARE(other.findChild<QLabel*>(QStringLiteral("label"))->text(),
                 LanguageTextOr(QuestionTexts, CurrentLanguage, 0, QString()));
        QVERIFY(other.grab().save(skincheck::screenshotFolder() + QStringLiteral("/macroname_%1.png").arg(language)));
    }
    CurrentLanguage = 0;

    QApplication::clipboard()->setText(QString(40, QLatin1Char('x')));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString(30, QLatin1Char('x')));
    edit->clear();
    QApplication::clipboard()->setText(QString(20, QChar(0x5B8F)));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString(10, QChar(0x5B8F)));
    edit->clear();

    QTest::keyClicks(edit, QStringLiteral("a "));
    QCOMPARE(edit->text(), QStringLiteral("a"));
    QTest::keyClicks(edit, QStringLiteral("b"));
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Space);
    QCOMPARE(edit->text(), QStringLiteral("a b"));
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Space);
    QCOMPARE(edit->text(), QStringLiteral("ab"));
    for (const QString& key : {QStringLiteral("-"), QStringLiteral("/"), QStringLiteral("*"), QStringLiteral("+")})
        QTest::keyClicks(edit, key);
    QTest::keyClick(edit, Qt::Key_Minus, Qt::KeypadModifier);
    QCOMPARE(edit->text(), QStringLiteral("ab"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result, QString());
    ModalDriver::click(&dialog, QStringLiteral("NewHong"));
    QCOMPARE(dialog.result, QStringLiteral("ab"));
    QVERIFY(!dialog.isVisible());

    // OK with an empty field adds no macro.
    const int count = macros()->count();
    ModalDriver driver;
    driver.whenModal([](QWidget* window) { ModalDriver::click(window, QStringLiteral("NewHong")); });
    QTest::mouseClick(page<QToolButton>("NewHong"), Qt::LeftButton);
    QVERIFY(driver.done());
    QCOMPARE(macros()->count(), count);
}

// A language change event brings back the form's texts but keeps the chosen event and both numbers; the
// list's menu offers export, rename and delete on a macro and new and import elsewhere.
void TestMacroPage::languageAndMenus()
{
    auto* chooser = page<QComboBox>("ChooseEvent");
    chooser->setCurrentIndex(5);
    page<QSpinBox>("DelayTime")->setValue(300);
    page<QSpinBox>("NumberEdit")->setValue(7);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(m_window->MacroPage(), &change);
    QCOMPARE(chooser->currentIndex(), 5);
    QCOMPARE(chooser->itemText(1), QStringLiteral("按键按下"));
    QCOMPARE(chooser->count(), 9);
    QCOMPARE(page<QSpinBox>("DelayTime")->value(), 300);
    QCOMPARE(page<QSpinBox>("NumberEdit")->value(), 7);
    PostMsg::GetInstance()->PostSigAllLanguage(0);
    QCOMPARE(chooser->itemText(1), LanguageTextOr(MacroTexts, 0, 15, QString()));
    page<QSpinBox>("DelayTime")->setValue(10);

    const auto menuTexts = [this](const QPoint& at) {
        QMetaObject::invokeMethod(m_window->MacroPage(), "on_listWidgetHong_customContextMenuRequested",
                                  Q_ARG(QPoint, at));
        QStringList texts;
        for (QMenu* menu : m_window->MacroPage()->findChildren<QMenu*>()) {
            if (!menu->isVisible())
                continue;
            for (QAction* action : menu->actions())
                texts << action->text();
            menu->close();
        }
        return texts;
    };
    QVERIFY(macros()->count() > 0);
    const QStringList onItem = menuTexts(macros()->visualItemRect(macros()->item(0)).center());
    QCOMPARE(onItem,
             QStringList({LanguageTextOr(MacroTexts, 0, 20, QString()), LanguageTextOr(MacroTexts, 0, 21, QString()),
                          LanguageTextOr(MacroTexts, 0, 22, QString())}));
    const QStringList elsewhere = menuTexts(QPoint(5, macros()->viewport()->height() - 5));
    QCOMPARE(elsewhere,
             QStringList({LanguageTextOr(MacroTexts, 0, 23, QString()), LanguageTextOr(MacroTexts, 0, 24, QString())}));
}

void TestMacroPage::pictures()
{
    int named = 0;
    QStringList problems = skincheck::pictureProblems(m_window->MacroPage(), &named);
    QVERIFY(named >= 20);
    QuestionDialog dialog(nullptr);
    int inDialog = 0;
    problems += skincheck::pictureProblems(&dialog, &inDialog);
    QCOMPARE(inDialog, 8);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    for (const char* icon : {"MacroDown.png", "MacroUp.png", "MacroTime.png"})
        QVERIFY2(QFile::exists(QCoreApplication::applicationDirPath() + "/Picture/Macro/" + icon), icon);
}

// The page with a recorded macro, in the three languages.
void TestMacroPage::screenshots()
{
    const QStringList names = {QStringLiteral("en"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};
    for (int language = 0; language < 3; ++language) {
        PostMsg::GetInstance()->PostSigAllLanguage(language);
        // The button page relabels itself from the mouse and hands its macros over, which clears the
        // selection: select the macro afterwards.
        loadMacro(QStringLiteral("Screenshot"), "5\r\n0x01 0 0\r\n50ms\r\n0x04 1 0\r\n120ms\r\n0x04 1 "
                                                "1\r\n50ms\r\n0x01 0 1\r\n10ms\r\n0x01 4 0\r\n");
        events()->setCurrentRow(2);
        QCOMPARE(events()->count(), 9);
        const QString path =
            skincheck::screenshotFolder() + QStringLiteral("/macropage_%1.png").arg(names.at(language));
        QVERIFY(m_window->grab().save(path));
        // No option text runs past its label.
        for (const char* name : {"AutoInsertDelayLabel", "ReUntilLooseLabel", "ReUntilClickLabel", "ReUntilLabel"}) {
            QLabel* label = page<QLabel>(name);
            const QRect needed =
                label->fontMetrics().boundingRect(label->rect(), Qt::TextWordWrap | Qt::AlignLeft, label->text());
            QVERIFY2(needed.height() <= label->height(), name);
        }
    }
    PostMsg::GetInstance()->PostSigAllLanguage(0);
}

// An edit made while the button page still waits to send a saved macro, then saved after the wait: the
// mouse ends with what the file holds, not with the first save's events.
void TestMacroPage::editDuringSendReachesMouse()
{
    loadMacro(QStringLiteral("Q1"), "1\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n10ms\r\n0x05 1 0\r\n");
    bindToButton1(QStringLiteral("Q1"));
    clickMacro(QStringLiteral("Q1"));
    choose(4);
    QCOMPARE(listText(events()).left(17), QStringLiteral("A+, 10, A-, 10, B"));
    const int duringWait = timing::MacroPageAnswer.ms() / 5;
    bool deleted = false;
    QTimer::singleShot(duringWait, this, [&] {
        events()->setCurrentRow(4);
        QTest::mouseClick(page<QToolButton>("DeleteKey"), Qt::LeftButton);
        deleted = true;
    });
    QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);
    QVERIFY(deleted);
    QVERIFY(page<QToolButton>("Save")->isEnabled());
    QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);
    const QByteArray file = testfiles::read(macroPath("Q1"));
    QVERIFY2(!file.contains("0x05 1 0"), file.constData());
    macrofile::Content content;
    QVERIFY(macrofile::read(macroPath("Q1"), &content));
    const QStringList expected = blockEvents(macrofile::block(QStringLiteral("Q1"), content.events));
    QTRY_COMPARE_WITH_TIMEOUT(blockEvents(SimBus::image(m_mouse).macroBlocks[1]), expected, 10000);
    QVERIFY(coretest::waitForWorkerIdle());
    QCOMPARE(blockEvents(SimBus::image(m_mouse).macroBlocks[1]), expected);
}

void TestMacroPage::limitCountsBlockEvents_data()
{
    QTest::addColumn<QByteArray>("file"); // event lines after the repeat line
    QTest::addColumn<int>("row");         // current row before the steps
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("refused"); // the last step

    // A pause before the first key is an event of the block of its own.
    QTest::newRow("leading pause, click to 70 keys")
        << "10ms\r\n" + testfiles::keyLines(68) << -1 << QStringList{"left"} << true;
    QTest::newRow("leading pause, 70th key")
        << "10ms\r\n0x05 1 1\r\n10ms\r\n" + testfiles::keyLines(68) << -1 << QStringList{"press B"} << true;
    QTest::newRow("70 keys, then a leading pause")
        << "abc\r\n" + testfiles::keyLines(70) << 1 << QStringList{"delay 300"} << true;
    // The event of no key after a last pause is left out of a full block, losing nothing.
    QTest::newRow("70 keys and a trailing pause")
        << testfiles::keyLines(68) << -1 << QStringList{"press B", "release B"} << false;
    QTest::newRow("leading pause and 69 keys")
        << "10ms\r\n0x05 1 1\r\n10ms\r\n" + testfiles::keyLines(66) << -1 << QStringList{"left"} << false;
    // A kept line amended into a key takes a block event, as an inserted key does.
    QTest::newRow("kept line amended to a 71st key") << testfiles::keyLines(69) + "abc\r\n10ms\r\n0x04 1 1\r\n"
                                                     << 137 << QStringList{"amend B"} << true;
    QTest::newRow("kept line amended with room") << testfiles::keyLines(66) + "abc\r\n10ms\r\n0x05 1 1\r\n"
                                                 << 131 << QStringList{"amend B"} << false;
}

// What the page takes always fits the mouse's block: the limit counts the block's events, so a full macro
// is refused with the limit notice, and the mouse gets every key it shows, each press with its release.
void TestMacroPage::limitCountsBlockEvents()
{
    QFETCH(QByteArray, file);
    QFETCH(int, row);
    QFETCH(QStringList, steps);
    QFETCH(bool, refused);

    MacroMouseButtonNames[0] = QStringLiteral("L");
    loadMacro(QStringLiteral("Room"), "1\r\n" + file);
    events()->setCurrentRow(row);
    for (int i = 0; i < steps.size(); ++i) {
        const QString verb = steps.at(i).section(QLatin1Char(' '), 0, 0);
        const QString argument = steps.at(i).section(QLatin1Char(' '), 1);
        const bool last = i + 1 == steps.size();
        const QString before = listText(events());
        QStringList shown;
        const auto answer = [&](QWidget* dialog) {
            shown << dialog->metaObject()->className();
            if (shown.last() == QLatin1String("addKey"))
                QVERIFY(KeyCaptureProbe::inject(QStringLiteral("%1k").arg(argument.at(0).unicode(), 0, 16)));
            else if (shown.last() == QLatin1String("AddDelayTime"))
                dialog->findChild<QSpinBox*>()->setValue(argument.toInt());
            ModalDriver::click(dialog, QStringLiteral("NewHong"));
        };
        ModalDriver driver;
        // A full list is refused before the key dialog; a pause is judged where it goes, after its dialog.
        const bool keyVerb =
            verb == QLatin1String("press") || verb == QLatin1String("release") || verb == QLatin1String("amend");
        const bool dialog = verb == QLatin1String("delay") || (keyVerb && !(last && refused));
        if (dialog)
            driver.whenModal(answer);
        if (last && refused)
            driver.whenModal(answer);
        if (verb == QLatin1String("amend"))
            QTest::mouseClick(page<QAbstractButton>("Amend"), Qt::LeftButton);
        else
            choose(verb == QLatin1String("press")     ? 1
                   : verb == QLatin1String("release") ? 2
                   : verb == QLatin1String("delay")   ? 3
                                                      : 4);
        QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
        QVERIFY(activate());
        if (last && refused) {
            QCOMPARE(shown.last(), QStringLiteral("KeyNumberLimit"));
            QCOMPARE(listText(events()), before);
        } else {
            QVERIFY(!shown.contains(QStringLiteral("KeyNumberLimit")));
            QVERIFY(listText(events()) != before);
        }
    }
    QCOMPARE(page<QToolButton>("Save")->isEnabled(), !refused);
    if (!refused)
        QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);

    // The mouse holds every key of the file, as it stores them, and no press without its release.
    macrofile::Content content;
    QVERIFY(macrofile::read(macroPath("Room"), &content));
    QStringList keys;
    for (const macrofile::Event& event : content.events) {
        if (event.isKey())
            keys << event.text() + (event.release ? "-" : "+");
    }
    bindToButton1(QStringLiteral("Room"));
    const auto held = [this] {
        QStringList stored;
        const MacroBlock block = macrofile::storedBlock(SimBus::image(m_mouse).macroBlocks[1]);
        for (const macrofile::Event& event : macrofile::eventsOf(block)) {
            if (event.isKey())
                stored << event.text() + (event.release ? "-" : "+");
        }
        return stored;
    };
    QTRY_COMPARE_WITH_TIMEOUT(held(), keys, 10000);
    QHash<QString, int> down;
    for (const QString& key : held())
        down[key.chopped(1)] += key.endsWith(QLatin1Char('+')) ? 1 : -1;
    for (auto it = down.cbegin(); it != down.cend(); ++it)
        QVERIFY2(it.value() <= 0, qPrintable(it.key()));
}

QStringList TestMacroPage::listedOnBothPages() const
{
    QStringList fresh;
    {
        Macro page(nullptr);
        auto* list = page.findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
        for (int i = 0; i < list->count(); ++i)
            fresh << list->item(i)->text();
    }
    PostMsg::GetInstance()->PostSigAddMacroButton();
    QStringList buttons;
    for (const QToolButton* button : m_window->ButtonPage()->macroButtons)
        buttons << button->text();
    fresh.sort();
    buttons.sort();
    return fresh + QStringList{"|"} + buttons;
}

void TestMacroPage::saveLeavesNoMacroBehind_data()
{
    QTest::addColumn<QString>("name");
    // A file name holding six X is a template to a temporary file made from it.
    QTest::newRow("six X at the end") << QStringLiteral("RoomXXXXXX");
    QTest::newRow("six X alone") << QStringLiteral("XXXXXX");
    QTest::newRow("six X inside") << QStringLiteral("aXXXXXXb");
    QTest::newRow("plain name") << QStringLiteral("Plain");
}

// Every file a save makes in the macro folder on its way, were the save ended there, would show on
// neither page as a macro.
void TestMacroPage::saveLeavesNoMacroBehind()
{
    QFETCH(QString, name);
    loadMacro(name, "1\r\n0x04 1 0\r\n");
    choose(4);
    QVERIFY(page<QToolButton>("Save")->isEnabled());
    const QStringList before = listedOnBothPages();
    QVERIFY(before.contains(name));

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(MacroFolder()).constData(), IN_CREATE | IN_MOVED_TO) >= 0);
    QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);
    QVERIFY(!page<QToolButton>("Save")->isEnabled());
    QStringList made;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof(buffer))) > 0;) {
        for (char* at = buffer; at < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0)
                made << QFile::decodeName(event->name);
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    QVERIFY(made.contains(name + ".ini"));
    made.removeAll(name + ".ini");
    QVERIFY2(!made.isEmpty(), "the save wrote in place");

    // What a save ended at each step leaves.
    for (const QString& file : made)
        QVERIFY(testfiles::write(MacroFolder() + QLatin1Char('/') + file, "1\r\n"));
    const QStringList after = listedOnBothPages();
    for (const QString& file : made)
        QFile::remove(MacroFolder() + QLatin1Char('/') + file);
    QCOMPARE(after, before);
    // The save itself went through whole.
    macrofile::Content saved;
    QVERIFY(macrofile::read(macroPath(name), &saved));
    QStringList texts;
    for (const macrofile::Event& event : saved.events)
        texts << event.text();
    QStringList shown;
    for (int i = 0; i < events()->count(); ++i)
        shown << events()->item(i)->text();
    QCOMPARE(texts, shown);
    QCOMPARE(texts.size(), 5);
}

// An import whose macro file cannot be written (a full disk): the user is told as at a failed Save, and no
// macro is left behind, neither listed nor as an empty file.
void TestMacroPage::importOntoAFullDisk()
{
    QVector<QPair<QString, bool>> keys;
    for (int i = 0; i < 10; ++i)
        keys << qMakePair(QStringLiteral("A"), i % 2 == 0) << qMakePair(QStringLiteral("10ms"), false);
    const QString path = m_dir.filePath(QStringLiteral("full.ini"));
    QVERIFY(testfiles::write(path, exportFile("Brisq", "FullDisk", "1", keys)));
    const QStringList listed = QDir(MacroFolder()).entryList(QDir::Files | QDir::Hidden);
    const int count = macros()->count();
    ModalDriver driver;
    QString text;
    driver.whenModal([&](QWidget* dialog) { pickFile(dialog, path); });
    driver.whenModal([&](QWidget* dialog) {
        text = ModalDriver::textOf(dialog, QStringLiteral("label"));
        dialog->close();
    });
    {
        FileSizeLimit full(64);
        QVERIFY(full.active());
        QMetaObject::invokeMethod(m_window->MacroPage(), "InPortMacro");
    }
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QCOMPARE(text, LanguageTextOr(MacroTexts, 0, 25, QStringLiteral("<none>")));
    QCOMPARE(macros()->count(), count);
    QVERIFY(macros()->findItems(QStringLiteral("FullDisk"), Qt::MatchExactly).isEmpty());
    QCOMPARE(QDir(MacroFolder()).entryList(QDir::Files | QDir::Hidden), listed);

    // With room again, the same file imports.
    driver.whenModal([&](QWidget* dialog) { pickFile(dialog, path); });
    QMetaObject::invokeMethod(m_window->MacroPage(), "InPortMacro");
    QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
    QCOMPARE(macros()->currentItem()->text(), QStringLiteral("FullDisk"));
    QCOMPARE(testfiles::read(macroPath("FullDisk")), "1\r\n" + testfiles::keyLines(10) + "10ms\r\n");
}

// A macro a mouse named with a leading dot has a hidden file: both pages list it, as they list every macro.
void TestMacroPage::dotNamedMacroOnBothPages()
{
    FlashDataMap image = coretest::currentImage();
    image.buttons[3] = {6, 0, 1};
    image.macroBlocks[3] = makeBlock(".Dotted", {{0, 1, 0x04, 10}, {1, 1, 0x04, 0}});
    PostMsg::GetInstance()->PostSigUpDataButtonUIC(image);
    QCOMPARE(testfiles::read(macroPath(".Dotted")), QByteArray("1\r\n0x04 1 0\n10ms\n0x04 1 1\n"));
    const QStringList listed = listedOnBothPages();
    const int bar = listed.indexOf(QStringLiteral("|"));
    QVERIFY(listed.mid(0, bar).contains(QStringLiteral(".Dotted")));
    QCOMPARE(listed.mid(0, bar), listed.mid(bar + 1));
    PostMsg::GetInstance()->PostSigUpDataButtonUIC(coretest::currentImage());
}

// A listed name is a name the program takes, and its file is the file listed: a Delete or a click acts on
// that file, never on another macro's or on none.
void TestMacroPage::onlyMacroFilesListed()
{
    const QString folder = MacroFolder();
    const QStringList strays = {".ini", "..ini", "Stray.ini.ini", "notes.txt", "Stray.ini.bak", "Stray"};
    for (const QString& stray : strays)
        QVERIFY(testfiles::write(folder + QLatin1Char('/') + stray, "1\r\n0x04 1 0\r\n"));
    QVERIFY(testfiles::write(macroPath("Listed.x"), "1\r\n0x05 1 0\r\n"));
    const QStringList listed = listedOnBothPages();
    for (const QString& stray : strays)
        QFile::remove(folder + QLatin1Char('/') + stray);
    QFile::remove(macroPath("Listed.x"));

    const int bar = listed.indexOf(QStringLiteral("|"));
    QCOMPARE(listed.mid(0, bar), listed.mid(bar + 1));
    QVERIFY2(listed.contains(QStringLiteral("Listed.x")), qPrintable(listed.join(QLatin1Char(','))));
    for (const char* name : {"", ".", "..", "Stray", "Stray.ini", "notes.txt", "Stray.ini.bak"})
        QVERIFY2(!listed.contains(QString::fromUtf8(name)), name);
    // Each listed macro opens its own file (removed above for the rows of this test).
    for (const QString& name : listed.mid(0, bar)) {
        const QString path = MacroFilePathOf(name);
        QVERIFY2(!path.isEmpty(), qPrintable(name));
        QCOMPARE(QFileInfo(path).fileName(), name + QStringLiteral(".ini"));
    }
}

void TestMacroPage::fileModes_data()
{
    QTest::addColumn<bool>("fromMouse"); // a new file for the mouse's macro, else a Save over a 0600 file
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("mode");
    QTest::newRow("new from the mouse, umask 077") << true << 077 << 0600;
    QTest::newRow("new from the mouse, umask 027") << true << 027 << 0640;
    QTest::newRow("saved over a 0600 file, umask 022") << false << 022 << 0600;
}

// A macro may hold a typed password: a new macro file has the mode the umask gives any new file, and a
// saved one keeps its own.
void TestMacroPage::fileModes()
{
    QFETCH(bool, fromMouse);
    QFETCH(int, mask);
    QFETCH(int, mode);
    const QString name = (fromMouse ? QStringLiteral("MouseMode") : QStringLiteral("SavedMode")) +
                         QString::number(mask, 8).rightJustified(3, QLatin1Char('0'));
    const QString path = macroPath(name);
    FlashDataMap image = coretest::currentImage();
    if (fromMouse) {
        QVERIFY(!QFileInfo::exists(path));
        image.buttons[3] = {6, 0, 255};
        image.macroBlocks[3] = makeBlock(name.toUtf8(), {{0, 1, 0x04, 10}, {1, 1, 0x04, 20}});
    } else {
        loadMacro(name, "1\r\n0x04 1 0\r\n");
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        choose(4);
        QVERIFY(page<QToolButton>("Save")->isEnabled());
    }
    const mode_t before = ::umask(mode_t(mask));
    if (fromMouse)
        PostMsg::GetInstance()->PostSigUpDataButtonUIC(image);
    else
        QTest::mouseClick(page<QToolButton>("Save"), Qt::LeftButton);
    ::umask(before);
    if (fromMouse) {
        QCOMPARE(testfiles::read(path), QByteArray("255\r\n0x04 1 0\n10ms\n0x04 1 1\n"));
        PostMsg::GetInstance()->PostSigUpDataButtonUIC(coretest::currentImage());
    } else {
        QVERIFY(!page<QToolButton>("Save")->isEnabled());
        QVERIFY(testfiles::read(path).startsWith("1\r\n0x04 1 0\r\n"));
    }
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QCOMPARE(int(status.st_mode & 0777), mode);
}

QTEST_MAIN(TestMacroPage)
#include "tst_macropage.moc"
