/*
 * Exercises the button-mapping page, with the sensor and macro pages beside it, against a
 * simulated bus whose one mouse initTestCase loads with the table from tableImage and then
 * connects. All slots share that page, host and mouse, and QtTest runs them in declaration order,
 * so later slots rely on state earlier ones leave: macroNames reads the abc.ini that macroBlocks
 * writes, and resetConfirmed writes button 3's DPI lock back for the slots after it. Refreshes
 * reach the page either directly through the PostMsg hub on the test thread or through
 * emitFromThread, which emits from a separate thread as the device threads do. Global flags such
 * as DeviceSyncEnabled, DeviceOnline and ImageHoldsCurrentDevice are flipped inside single slots
 * and set back before those slots end. The free conversion functions for key names, sensor
 * headers, DPI codes and macro names are checked through data tables.
 */
#include "app/ConfigIni.h"
#include "app/LanguageTables.h"
#include "app/MacroFile.h"
#include "app/Product.h"
#include "app/StartUp.h"
#include "app/state/ButtonPageState.h"
#include "app/state/SensorPageState.h"
#include "device/ConfigFile.h"
#include "device/DeviceImage.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "device/ParseSensorHeader.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "pages/button/Buttoninterface.h"
#include "pages/macro/Macro.h"
#include "pages/macro/MacroKeyNames.h"
#include "pages/sensor/Sensor.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/CoreSession.h"
#include "support/ModalDriver.h"
#include "support/PageHost.h"
#include "support/SimBus.h"
#include "support/SkinCheck.h"
#include "support/Texts.h"
#include "widgets/MyConmboBox.h"
#include "widgets/UpDataParam.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares equal to empty
// contents; the tests use this to check that nothing was written.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void setMacroName(MacroBlock* block, const QByteArray& name)
{
    // Zeroing the whole field first leaves every byte past the copied name at zero, whatever the
    // block held before.
    std::memset(block->name, 0, sizeof(block->name));
    // Copies at most the field's size, while nameLength below takes the full size of the given
    // name; for "abc" the field holds a, b, c and zeros, and the length is 3.
    std::memcpy(block->name, name.constData(), size_t(qMin(name.size(), int(sizeof(block->name)))));
    block->nameLength = uint8_t(name.size());
}

// Emits a hub signal from another thread, as the device threads do (blocking-queued receivers).
template <typename F> bool emitFromThread(F emitter)
{
    // QThread::create runs the callable as the thread body; the unique_ptr owns the thread object
    // for the rest of this call.
    std::unique_ptr<QThread> thread(QThread::create(emitter));
    thread->start();
    // qWaitFor keeps processing events on the test thread while it polls; a receiver connected
    // blocking-queued runs there, so the emitting thread can only finish while this loop serves
    // it. Returns false if the thread has not finished within 10 seconds.
    return QTest::qWaitFor([&] { return thread->isFinished(); }, 10000);
}

} // namespace

// The button-mapping page against a simulated model-1 mouse (sensor 3395, nine buttons) behind a
// receiver, with the sensor and macro pages beside it.
class TestButtonPage : public QObject
{
    Q_OBJECT

  private slots:
    // initTestCase and cleanupTestCase run once around the suite and init before each slot; the
    // other slots run in the order declared here, not the order they are defined below.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void construction();
    void refreshLabels_data();
    void refreshLabels();
    void refreshSideEffects();
    void macroBlocks();
    void importedRecordIsBounded();
    void keyUsageName_data();
    void keyUsageName();
    void parseKeyCombination_data();
    void parseKeyCombination();
    void macroKeyNames_data();
    void macroKeyNames();
    void macroNames_data();
    void macroNames();
    void sensorHeader_data();
    void sensorHeader();
    void dpiLockCodes_data();
    void dpiLockCodes();
    void setAssignment();
    void languageSwitch();
    void languageChangeEventKeepsProfile();
    void profiles();
    void formReset();
    void resetCancelled();
    void resetConfirmed();
    void exportWritesWhatThePageShows();
    void exportAsksBeforeReplacing();
    void exportWithoutAnImageSaysSo();
    void debounceBox();
    void pictures();
    void screenshots();
    void offlineProfileAndReset();
    void morvaneLayout();

  private:
    // Finds a named child of the shared page; the result is null when no child has that name and
    // type.
    template <typename T> T* child(const char* name) const { return m_page->findChild<T*>(QLatin1String(name)); }
    // The text on the selector for a button index, the label the page shows for that button's
    // function.
    QString selectorText(int button) const { return m_page->SelectorOf(button)->text(); }
    // ButtoninterfaceTexts is indexed by language, then by position; labels are compared against
    // these entries, not against literal strings, so the checks hold for every language.
    QString text(int position, int language = 0) const { return ButtoninterfaceTexts.at(language).at(position); }
    // For "abc" this gives MacroFolder() followed by "/abc.ini".
    QString macroFile(const QString& name) const { return MacroFolder() + QLatin1Char('/') + name + ".ini"; }
    FlashDataMap tableImage() const;
    // Saves a file through the page's export, typing `name` into the save dialog.
    void exportThroughPage(const QString& name);

    // Owns the simulated bus; cleanupTestCase releases it after the host so the pages go before
    // the bus they talk to.
    std::unique_ptr<SimBus> m_bus;
    // Parent of all three shared pages, so resetting it deletes them and the raw page pointers
    // below.
    std::unique_ptr<PageHost> m_host;
    Buttoninterface* m_page = nullptr;
    Sensor* m_sensor = nullptr;
    Macro* m_macro = nullptr;
    // The id plugReceiver returns for the simulated mouse; SimBus and hidusb::sim calls take it to
    // read or change that mouse.
    QString m_mouse;
    // The table first written to the mouse, kept to re-send the same refresh after a slot has
    // changed the page.
    FlashDataMap m_image{};
    // Temporary folder for the sensor headers and exports; its contents are removed when the test
    // object is destroyed.
    QTemporaryDir m_dir;
};

// Starts from the mouse's own image and overwrites buttons 0 to 8 with one case each, which
// refreshLabels_data pairs with expected labels. Each button entry is category, value and extra,
// as refreshSideEffects reads them back; key and macro events are filled as action, kind, usage
// and delay in milliseconds, as the parse tests read them.
FlashDataMap TestButtonPage::tableImage() const
{
    FlashDataMap image = SimBus::image(m_mouse);
    image.buttons[0] = {1, 1, 0};
    image.buttons[1] = {1, 2, 0};
    image.buttons[2] = {1, 4, 0};
    image.buttons[3] = {10, 15, 0};
    image.buttons[4] = {5, 0, 0};
    // Button 4 gets a two-event key record of kind 2: a press and a release of usage 0x0183, each
    // with a 10 ms delay.
    image.keyRecords[4] = KeyRecord{};
    image.keyRecords[4].eventCount = 2;
    image.keyRecords[4].events[0] = {0, 2, 0x0183, 10};
    image.keyRecords[4].events[1] = {1, 2, 0x0183, 10};
    image.buttons[5] = {5, 0, 0};
    // Using the page's own parser gives a record that must read back as the same text, so the
    // label check is a round trip.
    image.keyRecords[5] = m_page->ParseKeyCombination(QStringLiteral("Ctrl+Shift+A"));
    // Extra 255 on a macro entry becomes the first line of the macro's file; macroBlocks expects
    // "255\r\n0x04 1 0\n50ms\n0x04 1 1\n", each event written as usage, kind and action, with the
    // 50 ms delay on a line of its own after the press.
    image.buttons[6] = {6, 0, 255};
    image.macroBlocks[6] = MacroBlock{};
    setMacroName(&image.macroBlocks[6], "abc");
    image.macroBlocks[6].eventCount = 2;
    image.macroBlocks[6].events[0] = {0, 1, 0x04, 50};
    image.macroBlocks[6].events[1] = {1, 1, 0x04, 0};
    // A block whose name is a path: the label still shows the name, and macroBlocks expects no
    // file written for it.
    image.buttons[7] = {6, 0, 253};
    image.macroBlocks[7] = MacroBlock{};
    setMacroName(&image.macroBlocks[7], "../../Macro");
    image.macroBlocks[7].eventCount = 1;
    image.buttons[8] = {11, 2, 0};
    // The debounce time selects the same index in the Debunce box; the idle light time is sent on
    // in tens of seconds, so 3 here would be 30.
    image.debounceTime = 6;
    image.idleLightOffTime = 3;
    return image;
}

// Set-up order matters: language tables load before the pages so text() has entries, the language
// is set before the device connects, and the table is written into the simulated mouse before
// connectDevice so the first read returns it.
void TestButtonPage::initTestCase()
{
    // The temporary folder must exist because sensorHeader and the export slots write into it.
    QVERIFY(m_dir.isValid());
    CreateUserFolders(platform::userFolder());
    EnsureMacroIni(platform::userFolder());
    QVERIFY(texts::loadLanguages());
    m_bus.reset(new SimBus);
    m_mouse = m_bus->plugReceiver(hidusb::ids::MidModel1);
    m_host.reset(new PageHost);
    m_page = new Buttoninterface(m_host.get());
    m_sensor = new Sensor(m_host.get());
    m_macro = new Macro(m_host.get());
    // The sensor and macro pages stay hidden but still receive hub signals; only the button page
    // is drawn.
    m_sensor->hide();
    m_macro->hide();
    QVERIFY(m_host->showExposed());
    PostMsg::GetInstance()->PostSigAllLanguage(0);
    // With syncing on, edits on the page are written to the mouse; debounceBox turns it off
    // briefly to check that nothing is then sent.
    DeviceSyncEnabled = true;

    m_image = tableImage();
    QVERIFY(SimBus::setImage(m_mouse, m_image));
    QVERIFY(coretest::connectDevice(m_mouse));
    // After connecting, the image in memory must belong to this mouse; the export slots clear this
    // flag on purpose to force the cache path.
    QVERIFY(ImageHoldsCurrentDevice);
}

void TestButtonPage::cleanupTestCase()
{
    // The connection ends first, then the pages go with their host, then the bus.
    coretest::endConnection();
    m_host.reset();
    m_bus.reset();
}

void TestButtonPage::init()
{
    // Resets the simulated call counters, so SimBus::calls in each slot counts only that slot's
    // calls.
    hidusb::sim::resetStats();
}

// The page before any device data: its resting view, nothing chosen, the shown rows in order.
void TestButtonPage::construction()
{
    // A page of its own with no parent, built and shown apart from the shared page, so the
    // connected mouse's data does not fill it.
    Buttoninterface page(nullptr);
    page.show();
    auto* stack = page.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page"));
    QCOMPARE(page.findChild<QStackedWidget*>(QStringLiteral("stackedWidget_2"))->currentWidget()->objectName(),
             QStringLiteral("page_9"));
    QVERIFY(page.buttonCategories.isEmpty());
    QVERIFY(!page.selectorGroup->checkedButton());
    // 12 selectors and 12 number badges; the option group holds 41 fixed options plus one per
    // macro button.
    QCOMPARE(page.selectorGroup->buttons().size(), 12);
    QCOMPARE(page.categoryGroup->buttons().size(), 17);
    QCOMPARE(page.optionGroup->buttons().size(), 41 + page.macroButtons.size());
    QCOMPARE(page.numberGroup->buttons().size(), 12);
    // Designer texts until a language arrives.
    QCOMPARE(page.SelectorOf(0)->text(), QStringLiteral("左键"));
    // The define table read at construction pairs each name with a value; the lift-off feature key
    // is kept out of it, as feature lines go to the feature lists in sensorHeader.
    QVERIFY(!page.defineNames.isEmpty());
    QCOMPARE(page.defineNames.size(), page.defineValues.size());
    QVERIFY(!page.defineNames.contains(QStringLiteral("SUPPORT_LOD_CAL")));

    // Top to bottom: buttons 0, 1, 2, 4, 3, 8 and the badges 1 to 6.
    QList<QToolButton*> shown;
    // Keeps only the selectors visible inside the page and sorts them by y, so the list is in
    // screen order rather than index order.
    for (int button = 0; button < 12; ++button) {
        if (page.SelectorOf(button)->isVisibleTo(&page))
            shown.append(page.SelectorOf(button));
    }
    std::sort(shown.begin(), shown.end(), [](QToolButton* a, QToolButton* b) { return a->y() < b->y(); });
    QStringList names;
    for (QToolButton* selector : shown)
        names.append(selector->objectName());
    QCOMPARE(names, QStringList({"FireKey", "RightKey", "BackKey", "StartPause", "TopMusic", "Button9"}));
    // Badges are named Number1 to Number12; only the first six are expected to show.
    for (int i = 1; i <= 12; ++i) {
        auto* badge = page.findChild<QToolButton*>(QStringLiteral("Number%1").arg(i));
        QCOMPARE(badge->isVisibleTo(&page), i <= 6);
    }
}

void TestButtonPage::refreshLabels_data()
{
    // Each row pairs a selector index with the label it must show after the connection; labels are
    // table entries of language 0.
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("label");
    QTest::newRow("left button (1,1,0)") << 0 << text(4);
    QTest::newRow("right button (1,2,0)") << 1 << text(5);
    QTest::newRow("middle button (1,4,0)") << 2 << text(6);
    // With no defines, DPI lock value 15 decodes to 800, the same pair dpiLockCodes checks, so the
    // label is the lock text followed by "-800".
    QTest::newRow("DPI lock (10,15,0) without defines for 3395") << 3 << text(21) + QStringLiteral("-800");
    QTest::newRow("consumer usage 0x0183") << 4 << text(22);
    QTest::newRow("key combination") << 5 << QStringLiteral("Ctrl+Shift+A");
    QTest::newRow("macro abc") << 6 << text(48) + QStringLiteral("abc");
    QTest::newRow("macro with a path for a name") << 7 << text(48) + QStringLiteral("../../Macro");
    QTest::newRow("wheel down") << 8 << text(47);
    // Buttons 9 to 11 lie past the mouse's nine buttons; the page gives them fixed labels rather
    // than anything from the table.
    QTest::newRow("Button10 past KeyNumber") << 9 << text(10);
    QTest::newRow("Button11 past KeyNumber") << 10 << text(12);
    QTest::newRow("Button12 past KeyNumber") << 11 << text(14);
}

// What the simulated mouse holds, as the selectors read it after the connection.
void TestButtonPage::refreshLabels()
{
    // Nothing is refreshed here; the labels must already hold what initTestCase's connection read.
    QFETCH(int, button);
    QFETCH(QString, label);
    QCOMPARE(selectorText(button), label);
}

void TestButtonPage::refreshSideEffects()
{
    // The model holds nine entries, one per mouse button, not one per selector.
    QCOMPARE(m_page->buttonCategories.size(), 9);
    QCOMPARE(m_page->buttonCategories.at(3), 10);
    QCOMPARE(m_page->buttonValues.at(3), 15);
    QCOMPARE(m_page->buttonExtras.at(6), 255);
    QCOMPARE(m_page->sensorName, QStringLiteral("3395"));
    // Index 6 comes from the table's debounce time of 6.
    QCOMPARE(child<QComboBox>("Debunce")->currentIndex(), 6);
    QVERIFY(ButtonPageUpdated);
    // After a finished refresh the updated flag is set and the refreshing flag is clear.
    QVERIFY(!ButtonPageRefreshing);

    // A refresh through the hub from the device thread: SigLightToFrom carries byte 8 in tens of seconds.
    QSignalSpy light(PostMsg::GetInstance(), SIGNAL(SigLightToFrom(int)));
    FlashDataMap image = m_image;
    image.idleLightOffTime = 6;
    // The lambda captures a copy of the image, so the other thread never reads a local of this
    // slot while it changes.
    QVERIFY(emitFromThread([image] { PostMsg::GetInstance()->PostSigUpDataLightUIButton(image); }));
    QCOMPARE(light.count(), 1);
    // One refresh emits the light signal once; an idle time of 6 arrives as 60.
    QCOMPARE(light.at(0).at(0).toInt(), 60);
}

// A block "abc" leaves its file with the repeat line and the block's events; a name that is a path
// writes nothing anywhere.
void TestButtonPage::macroBlocks()
{
    // Snapshot of the user folder's Macro.ini, compared byte for byte after the refresh.
    const QByteArray macroIni = fileBytes(platform::userFolder() + QStringLiteral("/Macro.ini"));
    QVector<int> toMacro;
    // Counts which buttons are handed to the macro page; only button 6 is expected, as button 7's
    // path-like name is refused.
    QMetaObject::Connection counting = connect(PostMsg::GetInstance(), &PostMsg::SigButtonToMacro, this,
                                               [&toMacro](FlashDataMap, int button) { toMacro.append(button); });
    QSignalSpy added(PostMsg::GetInstance(), SIGNAL(SigAddMacroButton()));
    QVERIFY(emitFromThread([this] { PostMsg::GetInstance()->PostSigUpDataLightUIButton(m_image); }));

    QCOMPARE(fileBytes(macroFile(QStringLiteral("abc"))), QByteArray("255\r\n0x04 1 0\n50ms\n0x04 1 1\n"));
    // Disconnected here because the lambda holds a reference to the local vector; a later emission
    // would otherwise write into it after this slot returns.
    disconnect(counting);
    QCOMPARE(toMacro, QVector<int>({6}));
    // One macro button is added, for the one block with a usable name.
    QCOMPARE(added.count(), 1);
    QCOMPARE(fileBytes(platform::userFolder() + QStringLiteral("/Macro.ini")), macroIni);
    QVERIFY(!QFile::exists(platform::userFolder() + QStringLiteral("/usersetting/Macro.ini")));
    QCOMPARE(selectorText(7), text(48) + QStringLiteral("../../Macro"));
}

// An imported image may claim more events than a record holds: the label reads at most six.
void TestButtonPage::importedRecordIsBounded()
{
    // Only the claimed count is raised; the six stored events of Ctrl+Shift+A stay as they were.
    FlashDataMap image = m_image;
    image.keyRecords[5].eventCount = 200;
    // Sent on the test thread, so the page is relabelled before the next line runs.
    PostMsg::GetInstance()->PostSigUpDataButtonUIC(image);
    QCOMPARE(selectorText(5), QStringLiteral("Ctrl+Shift+A"));
    // The simulated mouse clamps the count it keeps.
    QVERIFY(SetButtonCombo(5, &image.buttons[5], &image.keyRecords[5]));
    QVERIFY(SimBus::image(m_mouse).keyRecords[5].eventCount <= 6);
    QVERIFY(emitFromThread([this] { PostMsg::GetInstance()->PostSigUpDataLightUIButton(SimBus::image(m_mouse)); }));
    QCOMPARE(selectorText(5), QStringLiteral("Ctrl+Shift+A"));
}

void TestButtonPage::keyUsageName_data()
{
    // Kind 0 is a modifier, 1 a key and 2 a consumer usage; the same usage names differently by
    // kind, as the three rows for 4 show.
    QTest::addColumn<int>("usage");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("4 modifier") << 4 << 0 << "Alt";
    QTest::newRow("4 key") << 4 << 1 << "A";
    QTest::newRow("4 consumer") << 4 << 2 << "";
    QTest::newRow("0x10 modifier") << 0x10 << 0 << "Ctrl";
    QTest::newRow("0x10 key") << 0x10 << 1 << "M";
    QTest::newRow("0x40 key") << 0x40 << 1 << "F7";
    // The modifier kind still names 0x3F as F6, so modifier lookups are not limited to modifier
    // bits.
    QTest::newRow("0x3F modifier") << 0x3F << 0 << "F6";
    QTest::newRow("0x5B key") << 0x5B << 1 << "Num3";
    QTest::newRow("0x58 key") << 0x58 << 1 << "Enter";
    QTest::newRow("0x80 key") << 0x80 << 1 << "Win";
    // An empty string is the result for a usage with no name in that kind.
    QTest::newRow("0x32 key") << 0x32 << 1 << "";
    QTest::newRow("0x00 modifier") << 0 << 0 << "";
    QTest::newRow("0x4F arrow") << 0x4F << 1 << QString(QChar(0x2192));
    QTest::newRow("0x27 zero") << 0x27 << 1 << "0";
    QTest::newRow("0x65 application") << 0x65 << 1 << "APPs";
}

void TestButtonPage::keyUsageName()
{
    // Each row calls KeyUsageName with its usage and kind and expects the exact name.
    QFETCH(int, usage);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QCOMPARE(KeyUsageName(usage, kind), name);
}

void TestButtonPage::parseKeyCombination_data()
{
    // Each name in the combination becomes a press; the same events follow as releases in reverse
    // order.
    QTest::addColumn<QString>("combination");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("events"); // kind:usage per event, presses then releases
    // An empty combination still yields one unnamed key, pressed and released, kind 1 and usage 0.
    QTest::newRow("empty") << "" << 2 << "1:0 1:0";
    // "+" splits into two empty names, so two unnamed keys give four events.
    QTest::newRow("plus") << "+" << 4 << "1:0 1:0 1:0 1:0";
    QTest::newRow("A+A") << "A+A" << 4 << "1:4 1:4 1:4 1:4";
    QTest::newRow("Win+L") << "Win+L" << 4 << "0:8 1:15 1:15 0:8";
    QTest::newRow("Ctrl+Shift+A") << "Ctrl+Shift+A" << 6 << "0:1 0:2 1:4 1:4 0:2 0:1";
    // Names are matched exactly, so lower-case "ctrl" is an unnamed key, not the Ctrl modifier.
    QTest::newRow("lower-case ctrl") << "ctrl" << 2 << "1:0 1:0";
    // At most three names are kept: D is dropped, leaving presses of A, B, C and releases of C, B,
    // A.
    QTest::newRow("four names keep three") << "A+B+C+D" << 6 << "1:4 1:5 1:6 1:6 1:5 1:4";
}

void TestButtonPage::parseKeyCombination()
{
    QFETCH(QString, combination);
    QFETCH(int, count);
    QFETCH(QString, events);
    const KeyRecord record = m_page->ParseKeyCombination(combination);
    QCOMPARE(int(record.eventCount), count);
    const QStringList expected = events.split(QLatin1Char(' '));
    // Checks all six event slots of the record, used or not.
    for (int i = 0; i < 6; ++i) {
        const KeyEvent& event = record.events[i];
        if (i >= count) {
            // The raw eight bytes of an unused slot must all be zero, so a stray value in any
            // field fails.
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(&event), 8), QByteArray(8, '\0'));
            continue;
        }
        QCOMPARE(QStringLiteral("%1:%2").arg(event.kind).arg(event.usage), expected.at(i));
        // The first half of the events are presses with action 0, the second half releases with
        // action 1; for count 6, events 0 to 2 press and 3 to 5 release.
        QCOMPARE(int(event.action), i < count / 2 ? 0 : 1);
        QCOMPARE(int(event.delayMs), 10);
    }
}

void TestButtonPage::macroKeyNames_data()
{
    // The call column picks the conversion; input and number mean different things per call, as
    // macroKeyNames shows.
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("result");
    const QString middle = text(6);
    // Codes are matched as exact text: "0x2B" as a key is Tab, while lower-case "0x2b" gives
    // nothing.
    QTest::newRow("code Tab") << "CodeToKeyName"
                              << "0x2B" << 1 << "Tab";
    QTest::newRow("code Tab as modifier") << "CodeToKeyName"
                                          << "0x2B" << 0 << "";
    QTest::newRow("code lower case") << "CodeToKeyName"
                                     << "0x2b" << 1 << "";
    QTest::newRow("code F7") << "CodeToKeyName"
                             << "0x40" << 1 << "F7";
    // The same code 0x40 is F7 as a key but RAlt as a modifier.
    QTest::newRow("code RAlt") << "CodeToKeyName"
                               << "0x40" << 0 << "RAlt";
    // Kind 4 is a mouse button; its names come from the language table, so these rows use text()
    // entries.
    QTest::newRow("code back button") << "CodeToKeyName"
                                      << "0x08" << 4 << text(8);
    QTest::newRow("code forward button") << "CodeToKeyName"
                                         << "0x10" << 4 << text(7);
    QTest::newRow("code consumer kind") << "CodeToKeyName"
                                        << "0x04" << 2 << "";
    // KeyNameToCode returns the code and the kind; an empty name gives code 0x00 of kind 1.
    QTest::newRow("name empty") << "KeyNameToCode"
                                << "" << 0 << "0x00 1";
    QTest::newRow("name Num.") << "KeyNameToCode"
                               << "Num." << 0 << "0x63 1";
    // Names must match exactly: lower-case "tab" and "Tab" with a trailing blank both give
    // nothing.
    QTest::newRow("name tab") << "KeyNameToCode"
                              << "tab" << 0 << "";
    QTest::newRow("name Tab blank") << "KeyNameToCode"
                                    << "Tab " << 0 << "";
    QTest::newRow("name middle") << "KeyNameToCode" << middle << 0 << "0x04 4";
    QTest::newRow("name RWin") << "KeyNameToCode"
                               << "RWin" << 0 << "0x80 0";
    QTest::newRow("encode RWin") << "EncodeMacroKey"
                                 << "RWin" << 3 << "0:128";
    QTest::newRow("encode back button") << "EncodeMacroKey" << text(8) << 0 << "4:8";
    // The preset event is kind 9, usage 77; an unknown name sets kind 1 and leaves usage 77 in
    // place.
    QTest::newRow("encode unknown") << "EncodeMacroKey"
                                    << "Hyper" << 0 << "1:77";
    // The input column holds the kind and the number column the usage for FlashKeyToName.
    QTest::newRow("flash 0x58") << "FlashKeyToName"
                                << "1" << 0x58 << "Enter";
    QTest::newRow("flash 0x20 mouse kind") << "FlashKeyToName"
                                           << "4" << 0x20 << "";
    QTest::newRow("flash 0x04 consumer") << "FlashKeyToName"
                                         << "2" << 0x04 << "";
    QTest::newRow("flash 0x02 key") << "FlashKeyToName"
                                    << "1" << 0x02 << "LShift";
    QTest::newRow("flash 0x40 consumer") << "FlashKeyToName"
                                         << "2" << 0x40 << "F7";
    QTest::newRow("macro step LShift") << "KeyNameToEvent"
                                       << "LShift" << 0 << "0:2";
    // A bare Shift is not a known name, so the step becomes kind 1, usage 0.
    QTest::newRow("macro step Shift") << "KeyNameToEvent"
                                      << "Shift" << 0 << "1:0";
    QTest::newRow("macro step middle button") << "KeyNameToEvent" << middle << 0 << "4:4";
    // The number column is the event index written, here 69.
    QTest::newRow("macro step forward button") << "KeyNameToEvent" << text(7) << 69 << "4:16";
    QTest::newRow("mouse 3") << "FlashMouseToName"
                             << "" << 3 << "";
    QTest::newRow("mouse 0") << "FlashMouseToName"
                             << "" << 0 << "";
    QTest::newRow("mouse 0x10") << "FlashMouseToName"
                                << "" << 0x10 << text(7);
}

// The macro editor's five conversions, with the mouse-button names of the current language.
void TestButtonPage::macroKeyNames()
{
    QFETCH(QString, call);
    QFETCH(QString, input);
    QFETCH(int, number);
    QFETCH(QString, result);
    // The macro editor's mouse-button names must follow the current language; index 2 matches the
    // middle-button text.
    QCOMPARE(MacroMouseButtonNames[2], text(6));
    if (call == QLatin1String("CodeToKeyName")) {
        QCOMPARE(CodeToKeyName(input, number), result);
    } else if (call == QLatin1String("KeyNameToCode")) {
        QCOMPARE(KeyNameToCode(input).join(QLatin1Char(' ')), result);
    } else if (call == QLatin1String("EncodeMacroKey")) {
        // A zeroed block with one event preset, so the checks show which fields EncodeMacroKey
        // changes and which it keeps.
        MacroBlock block{};
        block.events[number] = {1, 9, 77, 123};
        EncodeMacroKey(input, number, &block);
        QCOMPARE(QStringLiteral("%1:%2").arg(block.events[number].kind).arg(block.events[number].usage), result);
        // Action 1 and delay 123 are the preset values, checked to stay after encoding.
        QCOMPARE(int(block.events[number].action), 1);
        QCOMPARE(int(block.events[number].delayMs), 123);
    } else if (call == QLatin1String("KeyNameToEvent")) {
        MacroBlock block{};
        // Unlike the other calls this one goes through the shared page.
        m_page->KeyNameToEvent(input, number, &block);
        QCOMPARE(QStringLiteral("%1:%2").arg(block.events[number].kind).arg(block.events[number].usage), result);
    } else if (call == QLatin1String("FlashKeyToName")) {
        // Kind comes from the input text and usage from the number column.
        QCOMPARE(FlashKeyToName(number, input.toInt()), result);
    } else {
        QCOMPARE(FlashMouseToName(number), result);
    }
}

void TestButtonPage::macroNames_data()
{
    // Safe names may be written as macro files; every other row must be refused.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "abc" << true;
    QTest::newRow("Chinese") << QStringLiteral("宏一") << true;
    QTest::newRow("with a dot") << "v1.2" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("up and out") << "../../Macro" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("colon") << "c:x" << false;
    QTest::newRow("NUL") << QString::fromUtf8("a\0b", 3) << false;
    QTest::newRow("line feed") << "a\nb" << false;
    // "myxml" and a name ending in ".ini" are refused though they hold no separator.
    QTest::newRow("xml") << "myxml" << false;
    QTest::newRow("ini inside") << "a.ini" << false;
}

void TestButtonPage::macroNames()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    // The same answer must come from the check and from the write below.
    QCOMPARE(IsSafeMacroName(name), safe);
    // Line 1 is replaced; the events after it stay.
    const QByteArray before = safe ? fileBytes(macroFile(name)) : QByteArray();
    const QByteArray events = before.contains('\n') ? before.mid(before.indexOf('\n') + 1) : QByteArray();
    QCOMPARE(m_page->WriteMacroModeIni(name, QStringLiteral("7")), safe);
    if (safe)
        QCOMPARE(fileBytes(macroFile(name)), "7\r\n" + events);
}

void TestButtonPage::sensorHeader_data()
{
    // file is the header's contents, defines the name=value pairs read, lod the second feature
    // list and commentedOnly the parser's second argument.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("defines"); // name=value, space-separated
    QTest::addColumn<QString>("lod");
    QTest::addColumn<bool>("commentedOnly");
    // A tab before a hexadecimal value reads the value: 0x03 gives 3, and 0x1F gives 31.
    QTest::newRow("tab, hexadecimal") << QByteArray("#define SENSOR_3395_DPI_400\t0x03\n") << "SENSOR_3395_DPI_400=3"
                                      << "" << false;
    QTest::newRow("space, hexadecimal") << QByteArray("#define SENSOR_3395_DPI_400 0x03\n") << "SENSOR_3395_DPI_400=3"
                                        << "" << false;
    QTest::newRow("tab, 0x1F") << QByteArray("#define N\t0x1F\n") << "N=31"
                               << "" << false;
    // A last line with no line feed and a tab value yields no define at all.
    QTest::newRow("tab on the last line") << QByteArray("#define N\t0x03") << ""
                                          << "" << false;
    // A line that is not read as written is damaged: what the reader makes of it holds -1, no code.
    QTest::newRow("space on the last line, cut") << QByteArray("#define N 10") << "N=-1"
                                                 << "" << false;
    // A hexadecimal value followed by a comment reads as -1, while a decimal 7 before the same
    // comment reads as 7.
    QTest::newRow("comment after a tab value") << QByteArray("#define N\t0x03 //x\n") << "N=-1"
                                               << "" << false;
    QTest::newRow("decimal before a comment") << QByteArray("#define N\t7 //x\n") << "N=7"
                                              << "" << false;
    // A feature key with a tab leaves the defines; with a space it stays there with value -1.
    QTest::newRow("feature key with a tab") << QByteArray("#define SUPPORT_RIPPLE\t3395\n") << ""
                                            << "" << false;
    QTest::newRow("feature key with a space") << QByteArray("#define SUPPORT_RIPPLE 3395\n") << "SUPPORT_RIPPLE=-1"
                                              << "" << false;
    // The lift-off feature's comma list lands in the second feature list.
    QTest::newRow("lift-off feature") << QByteArray("#define SUPPORT_LOD_CAL\t3395,3950\n") << ""
                                      << "3395,3950" << false;
    // A lone #define, a line with four parts and an #undef line each yield nothing.
    QTest::newRow("one part") << QByteArray("#define\n") << ""
                              << "" << false;
    QTest::newRow("four parts") << QByteArray("#define N 5 // eight\n") << ""
                                << "" << false;
    QTest::newRow("not a define") << QByteArray("#undef N\t5\n") << ""
                                  << "" << false;
    // A comment line of three parts is read as a define of its second word, with value -1.
    QTest::newRow("comment line") << QByteArray("// DPI table\n") << "DPI=-1"
                                  << "" << false;
    // With commentedOnly set, a space-separated value is skipped while the tab value before a
    // comment is still read.
    QTest::newRow("one product: space value ignored") << QByteArray("#define N 0x03\n") << ""
                                                      << "" << true;
    QTest::newRow("one product: commented tab value") << QByteArray("#define N\t7 //x\n") << "N=7"
                                                      << "" << true;
    // Carriage returns do not stop either line: the tab and the space line both read.
    QTest::newRow("CR LF") << QByteArray("#define A\t0x01\r\n#define B 2\r\n") << "A=1 B=2"
                           << "" << false;
}

// The one reader of driver_sensor.h, on the worked lines.
void TestButtonPage::sensorHeader()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, defines);
    QFETCH(QString, lod);
    QFETCH(bool, commentedOnly);
    // Each row overwrites the same file, so every parse sees only that row's lines.
    const QString path = m_dir.filePath(QStringLiteral("driver_sensor.h"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(file);
    out.close();
    const SensorHeader header = ParseSensorHeader(path, commentedOnly);
    QStringList read;
    for (int i = 0; i < header.SensorDefineNames.size(); ++i)
        read.append(header.SensorDefineNames.at(i) + QLatin1Char('=') +
                    QString::number(header.SensorDefineValues.at(i)));
    QCOMPARE(read.join(QLatin1Char(' ')), defines);
    // The feature lists always come back six long, even when no feature line was read.
    QCOMPARE(header.SensorFeatureLists.size(), 6);
    QCOMPARE(header.SensorFeatureLists.at(1), lod);
    // A file that does not exist gives no defines.
    QVERIFY(ParseSensorHeader(m_dir.filePath(QStringLiteral("missing.h"))).SensorDefineNames.isEmpty());
}

void TestButtonPage::dpiLockCodes_data()
{
    // With no define names, codes follow a fixed table; the three rows fit code = DPI / 50 - 1, so
    // 800 gives 15.
    QTest::addColumn<QString>("sensor");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QVector<int>>("values");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("back"); // SensorCodeToDpi(code)
    QTest::newRow("no defines, 100") << "3395" << QStringList() << QVector<int>() << 100 << 1 << 100;
    QTest::newRow("no defines, 1200") << "3395" << QStringList() << QVector<int>() << 1200 << 23 << 1200;
    QTest::newRow("no defines, 800") << "3395" << QStringList() << QVector<int>() << 800 << 15 << 800;
    const QStringList some = {"SENSOR_3395_DPI_400", "SENSOR_3395_DPI_800"};
    // With defines, the code is the value of SENSOR_<sensor>_DPI_<dpi>: 800 looks up
    // SENSOR_3395_DPI_800 and gives 9.
    QTest::newRow("defines, has the DPI") << "3395" << some << QVector<int>({7, 9}) << 800 << 9 << 800;
    // A table that lacks the DPI has lost its line: no code, as for a value that does not fit.
    QTest::newRow("defines lack the DPI") << "3395" << some << QVector<int>({7, 9}) << 1000 << -1 << 0;
    // Values 9 and 9: 800 encodes to 9, but 9 decodes to 400, the first name holding it.
    QTest::newRow("duplicate values decode to the first") << "3395" << some << QVector<int>({9, 9}) << 800 << 9 << 400;
    // An empty sensor name falls back to the table used without defines, so 800 gives 15.
    QTest::newRow("empty sensor name") << "" << some << QVector<int>({7, 9}) << 800 << 15 << 800;
    const QStringList withI = {"SENSOR_PIX1_DPI_400", "SENSOR_PIX1_DPI_800"};
    QTest::newRow("sensor name with a capital I") << "PIX1" << withI << QVector<int>({7, 9}) << 800 << 9 << 800;
    // ParseSensorHeader with no arguments reads the header the application uses; these rows take
    // its table as it is.
    const SensorHeader shipped = ParseSensorHeader();
    QTest::newRow("shipped 3950 table, 400")
        << "3950" << shipped.SensorDefineNames << shipped.SensorDefineValues << 400 << 0x0B << 400;
    QTest::newRow("shipped 3950 table, 1200")
        << "3950" << shipped.SensorDefineNames << shipped.SensorDefineValues << 1200 << 0x1B << 1200;
}

void TestButtonPage::dpiLockCodes()
{
    QFETCH(QString, sensor);
    QFETCH(QStringList, names);
    QFETCH(QVector<int>, values);
    QFETCH(int, dpi);
    QFETCH(int, code);
    QFETCH(int, back);
    // A fresh page per row, with the sensor name and define lists set directly, so no device data
    // enters the conversion.
    Buttoninterface page(nullptr);
    page.sensorName = sensor;
    page.defineNames = names;
    page.defineValues = values;
    QCOMPARE(page.DpiToSensorCode(dpi), code);
    QCOMPARE(page.SensorCodeToDpi(code), back);
}

void TestButtonPage::setAssignment()
{
    Buttoninterface page(nullptr);
    // Before any assignment the category reads -1.
    QCOMPARE(page.ButtonCategory(3), -1);
    page.SetAssignment(3, 5, 6, 7);
    // The vectors grow to hold index 3; the gap is filled with category -1 and value and extra 0.
    QCOMPARE(page.buttonCategories, QVector<int>({-1, -1, -1, 5}));
    QCOMPARE(page.buttonValues, QVector<int>({0, 0, 0, 6}));
    QCOMPARE(page.buttonExtras, QVector<int>({0, 0, 0, 7}));
    // A shared copy is not touched.
    const QVector<int> copy = page.buttonCategories;
    page.SetAssignment(1, 2, 3, 4);
    QCOMPARE(page.buttonCategories, QVector<int>({-1, 2, -1, 5}));
    QCOMPARE(copy, QVector<int>({-1, -1, -1, 5}));
    QCOMPARE(page.buttonValues.at(3), 6);
    // Index 16 and -1 change nothing; the vectors stay four long.
    page.SetAssignment(16, 1, 1, 1);
    page.SetAssignment(-1, 1, 1, 1);
    QCOMPARE(page.buttonCategories.size(), 4);
    // An index past the vectors reads 0 as value.
    QCOMPARE(page.ButtonValue(15), 0);
}

// The language relabels from the mouse's image online, from the cache offline, and nothing without a cache.
void TestButtonPage::languageSwitch()
{
    auto* box = child<QComboBox>("ProjectChoose");
    // Three profiles with the second chosen; the spy checks that relabelling never moves this
    // choice.
    m_page->SlotUpDataConfigUI(3, 1, true);
    QSignalSpy changed(box, SIGNAL(currentIndexChanged(int)));
    // Online: the live image, once the device has a cache at all.
    FlashDataMap cached = m_image;
    // Button 0 in the cache is the right button, so its label tells which source was used: text 4
    // means the live image, text 5 the cache.
    cached.buttons[0] = {1, 2, 0};
    WriteDeviceCache(GetDeviceCacheName(), cached);

    PostMsg::GetInstance()->PostSigAllLanguage(1);
    QCOMPARE(selectorText(0), text(4, 1));
    // The DPI lock and consumer labels are rebuilt in language 1, with the same decoded 800.
    QCOMPARE(selectorText(3), text(21, 1) + QStringLiteral("-800"));
    QCOMPARE(selectorText(4), text(22, 1));
    QCOMPARE(m_page->findChild<QWidget*>(QStringLiteral("label_3"))->property("text").toString(), text(43, 1));
    // Debounce items are the number followed by the language's unit text.
    QCOMPARE(child<QComboBox>("Debunce")->itemText(2), QStringLiteral("2") + text(50, 1));
    QCOMPARE(box->count(), 3);
    // Profile items are the language's profile text with a number counting from 1, so item 2 ends
    // in "3".
    QCOMPARE(box->itemText(2), text(49, 1) + QStringLiteral("3"));
    QCOMPARE(box->currentIndex(), 1);
    QCOMPARE(changed.count(), 0);

    // Offline: the cache, not the live image.
    DeviceOnline = false;
    PostMsg::GetInstance()->PostSigAllLanguage(0);
    DeviceOnline = true;
    QCOMPARE(selectorText(0), text(5));
    // Relabelling from the cache also writes its value into the model.
    QCOMPARE(m_page->buttonValues.at(0), 2);

    // No cache: the factory texts stay and the model is kept.
    const QString cacheName = GetDeviceCacheName();
    // A cache name with no file is set only for this signal and restored at once.
    SetDeviceCacheName(QStringLiteral("no_such_cache.bin"));
    PostMsg::GetInstance()->PostSigAllLanguage(2);
    SetDeviceCacheName(cacheName);
    // Without a cache, language 2's own texts show and the model keeps the cache's value 2 from
    // before.
    QCOMPARE(selectorText(5), text(9, 2));
    // The profile items also stay in language 0.
    QCOMPARE(box->itemText(0), text(49, 0) + QStringLiteral("1"));
    QCOMPARE(m_page->buttonValues.at(0), 2);
    // The cache written above is removed and the table refreshed from a thread again, so the page
    // again shows m_image for the slots that follow.
    QFile::remove(DeviceCachePath(cacheName));
    PostMsg::GetInstance()->PostSigAllLanguage(0);
    QVERIFY(emitFromThread([this] { PostMsg::GetInstance()->PostSigUpDataLightUIButton(m_image); }));
    QCOMPARE(selectorText(0), text(4));
}

void TestButtonPage::languageChangeEventKeepsProfile()
{
    auto* box = child<QComboBox>("ProjectChoose");
    // Four profiles with the fourth chosen, to see it survive the event below.
    m_page->SlotUpDataConfigUI(4, 3, true);
    QSignalSpy changed(box, SIGNAL(currentIndexChanged(int)));
    QEvent event(QEvent::LanguageChange);
    // A LanguageChange event makes the page retranslate its designer texts; the chosen profile
    // must stay and no change signal may fire.
    QCoreApplication::sendEvent(m_page, &event);
    QCOMPARE(box->currentIndex(), 3);
    QCOMPARE(changed.count(), 0);
    // Designer texts are back (nothing installs a translator).
    QCOMPARE(child<QToolButton>("Reset")->text(), QStringLiteral("重置"));
    // Setting the language through the hub puts the table text back in place of the designer text.
    PostMsg::GetInstance()->PostSigAllLanguage(0);
    QCOMPARE(child<QToolButton>("Reset")->text(), text(1));
}

// Choosing the third profile switches the mouse; its one-byte answer refills the box.
void TestButtonPage::profiles()
{
    // The cast gives access to pressedIndex, the index held before the user's choice.
    auto* box = qobject_cast<MyConmboBox*>(child<QComboBox>("ProjectChoose"));
    QVERIFY(box);
    m_page->SlotUpDataConfigUI(4, 0, true);
    QSignalSpy reports(PostMsg::GetInstance(), SIGNAL(SigUpDataConfigUI(int, int, bool)));
    // Setting the index and then invoking activated plays a user choosing item 2 after item 0.
    box->pressedIndex = 0;
    box->setCurrentIndex(2);
    QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 2));
    // One profile switch is sent to the mouse.
    QCOMPARE(SimBus::calls("UsbServer_SetCurrentConfig"), 1);
    // The mouse's answer arrives through the device thread, so both checks wait up to 10 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(hidusb::sim::profile(m_mouse), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(reports.count() >= 1, 10000);
    // The report's first value is the number of profiles, here 4.
    QCOMPARE(reports.last().at(0).toInt(), 4);
    QCOMPARE(box->count(), 4);
    QCOMPARE(box->currentIndex(), 2);
    QVERIFY(box->isEnabled());
    QCOMPARE(box->itemText(3), text(49) + QStringLiteral("4"));

    // A report of another length: one disabled item.
    m_page->SlotUpDataConfigUI(0, 0, false);
    QCOMPARE(box->count(), 1);
    QVERIFY(!box->isEnabled());
    // Four profiles with the third chosen again, as the mouse now has.
    m_page->SlotUpDataConfigUI(4, 2, true);
}

// The device thread finds neither the mouse nor a cache: no button shows a function, no debounce time is
// shown, nothing is written, and the page takes no edit until the mouse's configuration fills it.
void TestButtonPage::formReset()
{
    // The worker's periodic pass may refill the page from the mouse at any moment on a busy machine;
    // hold it while the labels are compared, and let what was asked of the mouse before arrive first.
    const coretest::PeriodicCheckHeld held;
    // Waits for answers already due and delivers queued signals, so no earlier reply lands between
    // the reset and the checks.
    QVERIFY(coretest::settleReports());
    QCoreApplication::processEvents();
    QSignalSpy light(PostMsg::GetInstance(), SIGNAL(SigLightToFrom(int)));
    QVERIFY(!selectorText(6).isEmpty());
    // Sent images before the reset; the count must not change.
    const int sent = SimBus::sentImageCount();
    // The second stack is moved off its resting page to see the reset bring it back to page_9.
    child<QStackedWidget>("stackedWidget_2")->setCurrentIndex(0);
    // Emitted from a thread, as the worker emits it.
    QVERIFY(emitFromThread([] { PostMsg::GetInstance()->PostSigFormReset(); }));
    // All twelve selectors are emptied, including those past the mouse's buttons.
    for (int button = 0; button < 12; ++button)
        QCOMPARE(selectorText(button), QString());
    QCOMPARE(child<QComboBox>("Debunce")->currentIndex(), -1);
    QCOMPARE(light.count(), 0);
    QVERIFY(!m_page->isEnabled());
    QCOMPARE(SimBus::sentImageCount(), sent);
    QCOMPARE(child<QStackedWidget>("stackedWidget_2")->currentWidget()->objectName(), QStringLiteral("page_9"));
    // The reset writes a fixed model of twelve entries for categories and values and leaves extras
    // empty.
    QCOMPARE(m_page->buttonCategories, QVector<int>({1, 1, 1, 1, 1, 2, 2, 2, 2, 7, 4, 0}));
    QCOMPARE(m_page->buttonValues, QVector<int>({1, 2, 4, 8, 16, 1, 2, 3, 1, 0, 10, 0}));
    QVERIFY(m_page->buttonExtras.isEmpty());
    // An index past the empty extras reads 0.
    QCOMPARE(m_page->ButtonExtra(10), 0);

    // The mouse's configuration fills it again.
    PostMsg::GetInstance()->PostSigUpDataButtonUIC(coretest::currentImage());
    QVERIFY(m_page->isEnabled());
    QVERIFY(!selectorText(6).isEmpty());
    QCOMPARE(child<QComboBox>("Debunce")->currentIndex(), int(coretest::currentImage().debounceTime));
}

void TestButtonPage::resetCancelled()
{
    // A profile chosen before may still have its re-read (and the echo of the image) to come.
    const coretest::PeriodicCheckHeld held;
    QVERIFY(coretest::settleReports());
    // Counters are reset after settling, so only calls caused by the cancelled reset would count.
    hidusb::sim::resetStats();
    ModalDriver driver;
    // Each whenModal handler takes the next modal dialog in turn; this one expects the reset
    // question and cancels it.
    driver.whenModal([](QWidget* dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("ContainReset"));
        QVERIFY(ModalDriver::click(dialog, QStringLiteral("Cancel")));
    });
    QMetaObject::invokeMethod(m_page, "on_Reset_clicked");
    // done() reports whether every handler ran; the failures collected inside handlers go into the
    // message.
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    QCOMPARE(SimBus::calls("UsbServer_SetClearSetting"), 0);
    QCOMPARE(SimBus::calls("ProtocolDataUpdate"), 0);
    // Cancelling must leave the import-or-reset flag clear.
    QVERIFY(!ImportOrResetRunning);
}

// Confirmed: the three calls in order, both pages show the mouse's defaults and the wait dialog closes
// without the offline message.
void TestButtonPage::resetConfirmed()
{
    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    ModalDriver driver;
    // The wait dialog stays open while the mouse is reset, so the driver waits up to 30 seconds
    // for it to close.
    driver.setCloseTimeout(30000);
    // First the question, answered OK; then the wait dialog, which is only identified by name.
    driver.whenModal([](QWidget* dialog) { QVERIFY(ModalDriver::click(dialog, QStringLiteral("OK"))); });
    driver.whenModal([](QWidget* dialog) { QCOMPARE(dialog->objectName(), QStringLiteral("UpDataParam")); });
    QMetaObject::invokeMethod(m_page, "on_Reset_clicked");
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));

    const QStringList log = SimBus::callLog();
    // The reset's own order; a connection pass of the worker may write the image before it starts.
    const int clear = log.indexOf(QStringLiteral("UsbServer_SetClearSetting"));
    const int send = log.lastIndexOf(QStringLiteral("ProtocolDataUpdate"), clear);
    const int battery = log.lastIndexOf(QStringLiteral("UsbServer_SetBatteryOptimizeEnable"), send);
    // For a log ending "... UsbServer_SetBatteryOptimizeEnable ProtocolDataUpdate
    // UsbServer_SetClearSetting" the order holds; the whole log is printed when it fails.
    QVERIFY2(clear >= 0 && battery >= 0 && battery < send && send < clear, qPrintable(log.join(QLatin1Char(' '))));
    QCOMPARE(offline.count(), 0);
    const FlashDataMap defaults = SimBus::image(m_mouse);
    QCOMPARE(int(defaults.buttons[3].category), 1);
    QCOMPARE(m_page->buttonCategories.at(3), int(defaults.buttons[3].category));
    QCOMPARE(m_page->buttonValues.at(3), int(defaults.buttons[3].value));
    // The mouse's default for button 3 is category 1, labelled with text 8.
    QCOMPARE(selectorText(3), text(8));
    // The sensor page filled itself from the restored configuration too.
    QVERIFY(SensorPageUpdated);
    QVERIFY(!ImportOrResetRunning);
    // The worker's online check runs again after the reset.
    QVERIFY(WorkerInstance->OnlineCheckTimer->isActive());
    // Back to the table for the tests that follow.
    QVERIFY(SetButtonFunction(3, 10, 15, 0));
}

void TestButtonPage::exportThroughPage(const QString& name)
{
    ModalDriver driver;
    // Types the name into the file dialog's name field and accepts; the handler captures the name
    // by reference and runs before this function returns.
    driver.whenModal([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(name);
        QMetaObject::invokeMethod(files, "accept");
    });
    // Invoked by name so the page's own slot runs as a button click would.
    QMetaObject::invokeMethod(m_page, "on_OutputData_clicked");
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
}

// What the page shows: the device's image, else its cache. A bare name gets ".bin", in a folder with a dot
// in its name too.
void TestButtonPage::exportWritesWhatThePageShows()
{
    // A folder whose name holds a dot, so the ".bin" suffix must be added to the file name, not
    // judged from the folder.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("j.doe")));
    const QString live = m_dir.filePath(QStringLiteral("j.doe/live"));
    exportThroughPage(live);
    // The bare name itself is never created; only the file with ".bin" is.
    QVERIFY(!QFile::exists(live));
    // From byte 36 on, the file holds the image bytes; bytes 20 to 31 hold the sensor name padded
    // with zeros to 12 bytes.
    QCOMPARE(fileBytes(live + ".bin").mid(36), coretest::bytesOf(coretest::currentImage()));
    QCOMPARE(fileBytes(live + ".bin").mid(20, 12), QByteArray("3395").leftJustified(12, '\0'));

    FlashDataMap cached = m_image;
    // A debounce time of 11 marks the cache, so its bytes differ from the live image.
    cached.debounceTime = 11;
    WriteDeviceCache(GetDeviceCacheName(), cached);
    // With the flag cleared the page must export from the cache; the cache file is removed and the
    // flag restored right after.
    ImageHoldsCurrentDevice = false;
    const QString fromCache = m_dir.filePath(QStringLiteral("cache.bin"));
    exportThroughPage(fromCache);
    QFile::remove(DeviceCachePath(GetDeviceCacheName()));
    ImageHoldsCurrentDevice = true;
    // The whole file is ConfigFileSize bytes long.
    QCOMPARE(fileBytes(fromCache).size(), ConfigFileSize);
    QCOMPARE(fileBytes(fromCache).mid(36), coretest::bytesOf(cached));
}

// Neither the device's image nor a cache: there is nothing of this mouse to save, and the offline message
// says that it must answer first; no file dialog comes up.
void TestButtonPage::exportWithoutAnImageSaysSo()
{
    QFile::remove(DeviceCachePath(GetDeviceCacheName()));
    // No cache and no image of this mouse, so the page has nothing to save.
    ImageHoldsCurrentDevice = false;
    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
    bool asked = false;
    ModalDriver driver;
    driver.whenModal(
        [&](QWidget* dialog) {
            asked = true;
            if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(m_dir.filePath("none"));
                QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
            }
        },
        1000);
    QMetaObject::invokeMethod(m_page, "on_OutputData_clicked");
    // Restored at once, before the checks, so a failing check cannot leave the flag cleared.
    ImageHoldsCurrentDevice = true;
    QVERIFY(!asked);
    // One offline message, with 0 as its value.
    QCOMPARE(offline.count(), 1);
    QCOMPARE(offline.at(0).at(0).toInt(), 0);
    // The folder's files are the same as before the click.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
}

// The name of an existing export typed without its suffix: the dialog asks, and No keeps the file.
void TestButtonPage::exportAsksBeforeReplacing()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("j.doe")));
    const QString victim = m_dir.filePath(QStringLiteral("j.doe/victim"));
    {
        QFile file(victim + ".bin");
        // An existing export whose contents must survive.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
    }
    ModalDriver driver;
    // QPointer lets the second handler reach the file dialog and turns null if that dialog is
    // destroyed first.
    QPointer<QFileDialog> files;
    driver.whenModal([&](QWidget* dialog) {
        files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(victim);
        // Queued, so this handler returns before the overwrite question opens its own modal loop
        // and the driver can hand that question to the next handler.
        QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
    });
    QString question;
    driver.whenModal([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        question = box->text();
        // Answering No returns to the file dialog, which is then rejected.
        QVERIFY(box->button(QMessageBox::No));
        box->button(QMessageBox::No)->click();
        // Back in the file dialog, the user gives up.
        QMetaObject::invokeMethod(files, "reject", Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(m_page, "on_OutputData_clicked");
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));

    // The question names the file with its suffix, the one that would be replaced.
    QVERIFY2(question.contains(QLatin1String("victim.bin")), qPrintable(question));
    QCOMPARE(fileBytes(victim + ".bin"), QByteArray("kept"));
    // No suffixless file is created either.
    QVERIFY(!QFile::exists(victim));
}

// The box writes what it is set to while syncing is on, and ignores what it has no item for.
void TestButtonPage::debounceBox()
{
    auto* box = child<QComboBox>("Debunce");
    // The index change itself writes to the mouse; the mouse's image is polled up to 10 seconds
    // for the new value.
    box->setCurrentIndex(9);
    QTRY_COMPARE_WITH_TIMEOUT(int(SimBus::image(m_mouse).debounceTime), 9, 10000);
    const int sent = SimBus::sentImageCount();
    QSignalSpy light(PostMsg::GetInstance(), SIGNAL(SigLightToFrom(int)));
    FlashDataMap image = coretest::currentImage();
    // 0xFF has no item in the box, so the refresh must leave the box at 9 and send nothing.
    image.debounceTime = 0xFF;
    PostMsg::GetInstance()->PostSigUpDataButtonUIC(image);
    QCOMPARE(box->currentIndex(), 9);
    QCOMPARE(SimBus::sentImageCount(), sent);
    // With syncing off, a box change must not reach the mouse; syncing is turned on again right
    // after.
    DeviceSyncEnabled = false;
    box->setCurrentIndex(3);
    DeviceSyncEnabled = true;
    QCOMPARE(SimBus::sentImageCount(), sent);
    // The mouse keeps 9, though the box now shows index 3.
    QCOMPARE(int(coretest::currentImage().debounceTime), 9);
}

void TestButtonPage::pictures()
{
    int named = 0;
    // Returns a line per picture problem and counts the named pictures through the pointer.
    const QStringList problems = skincheck::pictureProblems(m_page, &named);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY(named > 40);
    // The mouse drawing comes from the default product's picture folder.
    QVERIFY(child<QWidget>("widget")->styleSheet().contains(QLatin1String("/Velloc/mouse0.png")));
}

void TestButtonPage::screenshots()
{
    const QStringList names = {QStringLiteral("en"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};
    // Switches to the second page of the first stack for the pictures, and back to the first page
    // afterwards.
    child<QStackedWidget>("stackedWidget")->setCurrentIndex(1);
    for (int language = 0; language < 3; ++language) {
        PostMsg::GetInstance()->PostSigAllLanguage(language);
        const QString file =
            skincheck::screenshotFolder() + QStringLiteral("/buttonpage_velloc_%1.png").arg(names.at(language));
        // Grabs the whole host, one file per language code in names.
        QVERIFY(m_host->grab().save(file));
    }
    child<QStackedWidget>("stackedWidget")->setCurrentIndex(0);
    PostMsg::GetInstance()->PostSigAllLanguage(0);
}

// Offline: a profile choice goes back with the offline message; Reset shows the message and sends nothing.
void TestButtonPage::offlineProfileAndReset()
{
    auto* box = qobject_cast<MyConmboBox*>(child<QComboBox>("ProjectChoose"));
    // Four profiles with the third chosen, so the choice below has one to fall back to.
    m_page->SlotUpDataConfigUI(4, 2, true);
    // The mouse stops answering for this slot and is set online again at its end.
    QVERIFY(hidusb::sim::setOnline(m_mouse, false));
    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    // Plays a user moving from item 2 to item 0.
    box->pressedIndex = 2;
    box->setCurrentIndex(0);
    QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 0));
    // Offline, the box goes back to the profile held before and nothing is sent to the mouse.
    QCOMPARE(box->currentIndex(), 2);
    QCOMPARE(offline.count(), 1);
    QCOMPARE(offline.at(0).at(0).toInt(), 0);
    QCOMPARE(SimBus::calls("UsbServer_SetCurrentConfig"), 0);

    // Reset while offline adds a second offline message and sends neither the clear nor the
    // battery call.
    QMetaObject::invokeMethod(m_page, "on_Reset_clicked");
    QCOMPARE(offline.count(), 2);
    QCOMPARE(SimBus::calls("UsbServer_SetClearSetting"), 0);
    QCOMPARE(SimBus::calls("UsbServer_SetBatteryOptimizeEnable"), 0);
    hidusb::sim::setOnline(m_mouse, true);
}

// The other product: five rows at its own places, badges 1 to 5, its own mouse drawing.
void TestButtonPage::morvaneLayout()
{
    // The other product is set only while the page is built, then the default is restored, so the
    // rest of the suite runs with the default and this page keeps the layout it was built with.
    SetCurrentProduct(MorvaneProduct());
    std::unique_ptr<Buttoninterface> page(new Buttoninterface(nullptr));
    SetCurrentProduct(VellocProduct());
    page->show();
    QList<QToolButton*> shown;
    for (int button = 0; button < 12; ++button) {
        if (page->SelectorOf(button)->isVisibleTo(page.get()))
            shown.append(page->SelectorOf(button));
    }
    std::sort(shown.begin(), shown.end(), [](QToolButton* a, QToolButton* b) { return a->y() < b->y(); });
    QStringList rows;
    for (QToolButton* selector : shown)
        rows.append(QStringLiteral("%1@%2").arg(selector->objectName()).arg(selector->y()));
    // Each row is the selector's name and y position, sorted top to bottom.
    QCOMPARE(rows, QStringList({"FireKey@5", "RightKey@47", "BackKey@89", "StartPause@130", "TopMusic@168"}));
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(page->findChild<QToolButton*>(QStringLiteral("Number%1").arg(i))->isVisibleTo(page.get()), i <= 5);
    // Badge 2 and label_18 are checked at the other product's own values.
    QCOMPARE(page->findChild<QToolButton*>(QStringLiteral("Number2"))->pos(), QPoint(210, 20));
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("label_18"))->text(), QStringLiteral("9"));
    QVERIFY(page->findChild<QWidget*>(QStringLiteral("widget"))
                ->styleSheet()
                .contains(QLatin1String("/Morvane/mouse0.png")));
    const QStringList names = {QStringLiteral("en"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};
    for (int language = 0; language < 3; ++language) {
        // The language is set on this page directly, since the page may not be connected to the
        // hub.
        page->SlotAllLanguage(language);
        QVERIFY(page->grab().save(skincheck::screenshotFolder() +
                                  QStringLiteral("/buttonpage_morvane_%1.png").arg(names.at(language))));
    }
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TestButtonPage)
#include "tst_buttonpage.moc"
