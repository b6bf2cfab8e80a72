/*
 * Drives the settings page's two screen dialogs, the receiver LED dialog and the standalone
 * Progress dialog against a SimBus simulated bus, watching the PostMsg hub through QSignalSpy.
 * Each test starts from init with a new bus and cleared globals: screen paths, the device list's
 * ids, the busy flag and the language. The clock-sync timer is never left to run; its slot is
 * called by hand, so a test can count exactly which tick opens the screen and writes a packet. The
 * screen search reads the ids that enumerateLikeTheDeviceList fills in, so the time-sync tests
 * call it before building or ticking an InputPicA. The last test checks every picture the style
 * sheets name and saves screenshots in three languages.
 */
#include "app/DeviceModels.h"
#include "app/LanguageTables.h"
#include "app/state/FirmwareState.h"
#include "device/PostMsg.h"
#include "pages/settings/InputPicA.h"
#include "pages/settings/InputPicB.h"
#include "pages/settings/LedInfo.h"
#include "pages/settings/Progress.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/ModalDriver.h"
#include "support/SimBus.h"
#include "support/SkinCheck.h"
#include "support/Texts.h"
#include "support/TimingScale.h"
#include "windows/DeviceChoiceTiles.h"

#include <QAbstractButton>
#include <QDir>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace hidusb;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaces that group the
// expected packet heads below are ignored.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// The program's own ids, as the device list leaves them after an enumeration.
void enumerateLikeTheDeviceList()
{
    // Fills the two globals the screen search reads; before this call FindScreenDevices finds
    // nothing even with a screen plugged, as noScreenNoExchange shows.
    const ConfiguredUsbIds ids = ReadConfiguredUsbIds();
    DeviceChoiceVid = ids.vid;
    DeviceChoicePids = ids.allPids();
}

// One send cycle: the clock timer's 50 ticks of 200 ms, run at once.
void runSendCycle(InputPicA& dialog)
{
    // The 50th call is the one that sends, so each call of this helper runs exactly one cycle,
    // including any resends it makes within those ticks.
    for (int tick = 0; tick < 50; ++tick)
        dialog.onEraseChipTimeTimer();
}

} // namespace

// The screen dialogs the settings page holds, with the clock sync against the simulated screen, and the
// standalone progress dialog.
class TestScreenDialogs : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void timePacket_data();
    void timePacket();
    void replyAcceptance_data();
    void replyAcceptance();
    void timeSyncReachesTheScreen();
    void badRepliesEndTheCycleAfterFiveSends();
    void noScreenNoExchange();
    void closeButtonsEmitButtonCheckOnce_data();
    void closeButtonsEmitButtonCheckOnce();
    void screenControlsChangeOnlyThemselves();
    void progressLines();
    void progressClose_data();
    void progressClose();
    void skinsAndScreenshots();

  private:
    // Rebuilt in every init, so devices plugged by one test never reach the next.
    std::unique_ptr<SimBus> m_bus;
};

void TestScreenDialogs::initTestCase()
{
    QVERIFY(texts::loadLanguages());
    QDir().mkpath(platform::userFolder());
}

void TestScreenDialogs::init()
{
    // Resetting first destroys the old bus before the new one is built, so two SimBus objects
    // never exist at once.
    m_bus.reset();
    m_bus.reset(new SimBus());
    // Globals the dialogs read: cleared so no path, id, busy flag or language from an earlier test
    // leaks into this one.
    ScreenDevicePaths.clear();
    DeviceChoiceVid.clear();
    DeviceChoicePids.clear();
    UpgradeBusy = false;
    CurrentLanguage = 0;
}

void TestScreenDialogs::timePacket_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("checksum");
    // Each row gives a time, the 11 bytes the packet must start with and its expected checksum;
    // the second row works out its sum from the head's non-zero bytes inside uint8_t, so it wraps
    // modulo 256.
    QTest::newRow("Sunday 13 December 2026 12:34:56")
        << QDateTime(QDate(2026, 12, 13), QTime(12, 34, 56)) << hex("0A00 1007EA 0C0D 0C2238 07") << 0xC4;
    // Midnight: the zero clock bytes stay in the packet and in its sum.
    QTest::newRow("midnight, Monday 1 March 2027")
        << QDateTime(QDate(2027, 3, 1), QTime(0, 0, 0)) << hex("0A00 1007EB 0301 000000 01")
        << int(uint8_t(0x55 - (0x0A + 0x10 + 0x07 + 0xEB + 0x03 + 0x01 + 0x01)));
}

void TestScreenDialogs::timePacket()
{
    QFETCH(QDateTime, when);
    QFETCH(QByteArray, head);
    QFETCH(int, checksum);
    const QByteArray packet = TimeSyncPacket(when);
    // The packet is always 40 bytes: an 11-byte head and 29 zero bytes, which include byte 39, so
    // TimeSyncPacket leaves the checksum byte zero and PacketChecksum computes it separately.
    QCOMPARE(packet.size(), 40);
    QCOMPARE(packet.left(11), head);
    QCOMPARE(packet.mid(11, 29), QByteArray(29, '\0'));
    QCOMPARE(int(PacketChecksum(packet)), checksum);
}

void TestScreenDialogs::replyAcceptance_data()
{
    QByteArray packet = TimeSyncPacket(QDateTime(QDate(2026, 12, 13), QTime(12, 34, 56)));
    // Sealed with its own checksum in the last byte, so the echo row is a reply the screen would
    // send back.
    packet[39] = char(PacketChecksum(packet));
    // Re-seals an altered reply, so that in those rows only the content differs and the checksum
    // still holds.
    auto sealed = [](QByteArray reply) {
        reply[39] = char(PacketChecksum(reply));
        return reply;
    };
    QByteArray otherDay = packet;
    // The rows show that a change at byte 6 gets a reply refused, while one at byte 9 is
    // tolerated.
    otherDay[6] = 0x0E;
    QByteArray otherSecond = packet;
    otherSecond[9] = 0x39;
    QByteArray badSum = packet;
    // Only the checksum is off by one; the content still matches the packet.
    badSum[39] = char(uint8_t(packet.at(39)) + 1);

    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("echo") << packet << packet << true;
    QTest::newRow("another day, sound checksum") << packet << sealed(otherDay) << false;
    QTest::newRow("another second, sound checksum") << packet << sealed(otherSecond) << true;
    QTest::newRow("bad checksum") << packet << badSum << false;
    // An all-zero reply of the right length is still refused.
    QTest::newRow("empty reply") << packet << QByteArray(40, '\0') << false;
}

void TestScreenDialogs::replyAcceptance()
{
    QFETCH(QByteArray, packet);
    QFETCH(QByteArray, reply);
    QFETCH(bool, accepted);
    QCOMPARE(InputPicA::ReplyAccepted(packet, reply), accepted);
}

void TestScreenDialogs::timeSyncReachesTheScreen()
{
    // The screen clock's real tick.
    const TimingScale designTiming(1.0);
    DeviceSpec screen;
    screen.kind = DeviceKind::Screen;
    const QString screenId = m_bus->plug(screen);
    // A cabled mouse shares the screen's ids; the screen search must not take it.
    m_bus->plugCabled(ids::MidModel1);
    enumerateLikeTheDeviceList();

    InputPicA dialog(nullptr);
    auto* timer = dialog.findChild<QTimer*>();
    // The dialog's timer is found by type; building the dialog leaves it stopped, and
    // StartTimeSync(false) keeps it stopped.
    QVERIFY(timer && !timer->isActive());
    dialog.StartTimeSync(false);
    QVERIFY(!timer->isActive());
    dialog.StartTimeSync(true);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 200);
    // Starting the sync also runs the screen search, which takes only the screen's path and skips
    // the cabled mouse that shares its ids.
    QCOMPARE(ScreenDevicePaths, QStringList{QString::fromLatin1(SimBus::path(screenId))});

    SimBus::resetStats();
    // Ticks 1 to 49 send nothing; the 50th opens the device once and writes one packet.
    for (int tick = 0; tick < 49; ++tick)
        dialog.onEraseChipTimeTimer();
    QCOMPARE(SimBus::calls("UsbFinderC_ReadWriteDeviceData"), 0);
    // The two clock readings bracket the send, so the packet matches one of them even if the
    // second turns over during the call.
    const QDateTime before = QDateTime::currentDateTime();
    dialog.onEraseChipTimeTimer();
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(SimBus::calls("UsbFinderC_OpenDevice"), 1);
    QCOMPARE(SimBus::calls("UsbFinderC_ReadWriteDeviceData"), 1);
    QByteArray sent = sim::lastScreenPacket(screenId);
    QCOMPARE(sent.size(), 40);
    QCOMPARE(uint8_t(sent.at(39)), PacketChecksum(sent));
    // The checksum byte is zeroed before comparing, because TimeSyncPacket leaves it zero.
    sent[39] = 0;
    QVERIFY(sent == TimeSyncPacket(before) || sent == TimeSyncPacket(after));

    // The next cycle comes 50 ticks later, not before.
    for (int tick = 0; tick < 49; ++tick)
        dialog.onEraseChipTimeTimer();
    QCOMPARE(SimBus::calls("UsbFinderC_ReadWriteDeviceData"), 1);
    dialog.onEraseChipTimeTimer();
    QCOMPARE(SimBus::calls("UsbFinderC_ReadWriteDeviceData"), 2);
    StopUsbChanged();
}

void TestScreenDialogs::badRepliesEndTheCycleAfterFiveSends()
{
    DeviceSpec screen;
    screen.kind = DeviceKind::Screen;
    const QString screenId = m_bus->plug(screen);
    // With bad replies each cycle stops after five sends, and the next cycle makes five more.
    QVERIFY(sim::setScreenBadReply(screenId, true));
    enumerateLikeTheDeviceList();
    InputPicA dialog(nullptr);
    // FindScreenDevices returns the number of screens found.
    QCOMPARE(InputPicA::FindScreenDevices(), 1);

    SimBus::resetStats();
    runSendCycle(dialog);
    QCOMPARE(SimBus::calls("UsbFinderC_ReadWriteDeviceData"), 5);
    runSendCycle(dialog);
    QCOMPARE(SimBus::calls("UsbFinderC_ReadWriteDeviceData"), 10);
    // A sound reply ends the cycle at the first send.
    QVERIFY(sim::setScreenBadReply(screenId, false));
    runSendCycle(dialog);
    QCOMPARE(SimBus::calls("UsbFinderC_ReadWriteDeviceData"), 11);
}

void TestScreenDialogs::noScreenNoExchange()
{
    m_bus->plugCabled(ids::MidModel1);
    InputPicA dialog(nullptr);
    // Before the device list has enumerated there is no id to search for.
    QCOMPARE(InputPicA::FindScreenDevices(), 0);
    enumerateLikeTheDeviceList();
    QCOMPARE(InputPicA::FindScreenDevices(), 0);
    SimBus::resetStats();
    runSendCycle(dialog);
    runSendCycle(dialog);
    // No screen was found, so the ticks neither open a device nor write to one.
    QCOMPARE(SimBus::calls("UsbFinderC_OpenDevice"), 0);
    QCOMPARE(SimBus::calls("UsbFinderC_ReadWriteDeviceData"), 0);
}

void TestScreenDialogs::closeButtonsEmitButtonCheckOnce_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("receiver LED") << "LedInfo";
    QTest::newRow("screen with clock sync") << "InputPicA";
    QTest::newRow("second screen") << "InputPicB";
}

void TestScreenDialogs::closeButtonsEmitButtonCheckOnce()
{
    QFETCH(QString, dialog);
    // Holds whichever of the three dialogs the row names; each dialog's objectName equals that
    // name, which is checked next.
    std::unique_ptr<QDialog> window;
    if (dialog == QLatin1String("LedInfo"))
        window.reset(new LedInfo(nullptr));
    else if (dialog == QLatin1String("InputPicA"))
        window.reset(new InputPicA(nullptr));
    else
        window.reset(new InputPicB(nullptr));
    QCOMPARE(window->objectName(), dialog);
    QSignalSpy check(PostMsg::GetInstance(), SIGNAL(SigButtonCheck()));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(ModalDriver::click(window.get(), QStringLiteral("CloseButton")));
    // One click of the close button sends SigButtonCheck exactly once and hides the window.
    QCOMPARE(check.count(), 1);
    QVERIFY(!window->isVisible());
}

void TestScreenDialogs::screenControlsChangeOnlyThemselves()
{
    DeviceSpec screen;
    screen.kind = DeviceKind::Screen;
    m_bus->plug(screen);
    enumerateLikeTheDeviceList();
    for (int variant = 0; variant < 2; ++variant) {
        // The casts give both arms of the conditional the common type QDialog*.
        std::unique_ptr<QDialog> window(variant == 0 ? static_cast<QDialog*>(new InputPicA(nullptr))
                                                     : static_cast<QDialog*>(new InputPicB(nullptr)));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The spy is made after show, so only the clicks below are counted.
        QSignalSpy check(PostMsg::GetInstance(), SIGNAL(SigButtonCheck()));
        SimBus::resetStats();
        auto button = [&](const char* name) { return window->findChild<QAbstractButton*>(QLatin1String(name)); };
        // The picture slots: one chosen at a time.
        QTest::mouseClick(button("toolButtonA"), Qt::LeftButton);
        QVERIFY(button("toolButtonA")->isChecked());
        QTest::mouseClick(button("toolButtonC"), Qt::LeftButton);
        QVERIFY(button("toolButtonC")->isChecked());
        QVERIFY(!button("toolButtonA")->isChecked());
        QTest::mouseClick(button("CheckButton"), Qt::LeftButton);
        QVERIFY(button("CheckButton")->isChecked());
        QTest::mouseClick(button("Input"), Qt::LeftButton);
        QTest::mouseClick(button("Output"), Qt::LeftButton);
        window->findChild<QSlider*>(QStringLiteral("SpeedH"))->setValue(4);
        QVERIFY(window->isVisible());
        QCOMPARE(check.count(), 0);
        // None of these controls sends SigButtonCheck, closes the window or makes any call on the
        // bus.
        QVERIFY(SimBus::callLog().isEmpty());
    }
}

void TestScreenDialogs::progressLines()
{
    Progress dialog(nullptr);
    auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progressBar_2"));
    const QString busy = ProgressTexts.at(0).at(0);
    // A new Progress starts at the busy text with 1% and with NewHong hidden.
    QCOMPARE(ModalDriver::textOf(&dialog, QStringLiteral("label")), busy + QStringLiteral(": 1%"));
    QVERIFY(ModalDriver::find(&dialog, QStringLiteral("NewHong"))->isHidden());
    // Code 0 shows the given value as a percentage; code 2 fills the bar to 100, shows the success
    // text and reveals NewHong; code 4 with 0 hides NewHong again and shows the busy line at 0%.
    dialog.SlotProgress(37, 0);
    QCOMPARE(bar->value(), 37);
    QCOMPARE(ModalDriver::textOf(&dialog, QStringLiteral("label")), busy + QStringLiteral(": 37%"));
    dialog.SlotProgress(10, 2);
    QCOMPARE(bar->value(), 100);
    QCOMPARE(ModalDriver::textOf(&dialog, QStringLiteral("label")), ProgressTexts.at(0).at(1));
    QVERIFY(!ModalDriver::find(&dialog, QStringLiteral("NewHong"))->isHidden());
    dialog.SlotProgress(0, 4);
    QVERIFY(ModalDriver::find(&dialog, QStringLiteral("NewHong"))->isHidden());
    QCOMPARE(ModalDriver::textOf(&dialog, QStringLiteral("label")), busy + QStringLiteral(": 0%"));
    // A language change keeps the line shown and takes the new texts for the next one.
    PostMsg::GetInstance()->PostSigAllLanguage(2);
    QCOMPARE(ModalDriver::textOf(&dialog, QStringLiteral("label")), busy + QStringLiteral(": 0%"));
    QCOMPARE(ModalDriver::textOf(&dialog, QStringLiteral("NewHong")), DialogChangeTexts.at(2).at(4));
    dialog.SlotProgress(5, 1);
    QCOMPARE(ModalDriver::textOf(&dialog, QStringLiteral("label")), ProgressTexts.at(2).at(2));
    PostMsg::GetInstance()->PostSigAllLanguage(0);
}

void TestScreenDialogs::progressClose_data()
{
    QTest::addColumn<int>("result"); // SlotProgress code: 1 failure, 2 success
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("mainDialog");
    QTest::addColumn<int>("goesOn");
    // After a failure, Close sends SigChangeMainDialog(0); after a success it sends
    // SigContinue(0); while UpgradeBusy is set, Close is refused but NewHong still closes the
    // dialog and sends SigContinue.
    QTest::newRow("close after a failure") << 1 << false << "CloseButton" << true << 1 << 0;
    QTest::newRow("close after a success") << 2 << false << "CloseButton" << true << 0 << 1;
    QTest::newRow("close while busy") << 2 << true << "CloseButton" << false << 0 << 0;
    QTest::newRow("OK while busy") << 2 << true << "NewHong" << true << 0 << 1;
}

void TestScreenDialogs::progressClose()
{
    QFETCH(int, result);
    QFETCH(bool, busy);
    QFETCH(QString, button);
    QFETCH(bool, closes);
    QFETCH(int, mainDialog);
    QFETCH(int, goesOn);
    Progress dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The result is shown before the busy flag is set, so the flag alone decides whether Close is
    // refused.
    dialog.SlotProgress(60, result);
    UpgradeBusy = busy;
    QSignalSpy back(PostMsg::GetInstance(), SIGNAL(SigChangeMainDialog(int)));
    QSignalSpy next(PostMsg::GetInstance(), SIGNAL(SigContinue(int)));
    QVERIFY(ModalDriver::click(&dialog, button));
    QCOMPARE(!dialog.isVisible(), closes);
    QCOMPARE(back.count(), mainDialog);
    QCOMPARE(next.count(), goesOn);
    if (mainDialog)
        QCOMPARE(back.first().first().toInt(), 0);
    // After SigContinue the dialog is reset to the busy line at 0% with an empty bar.
    if (goesOn) {
        QCOMPARE(next.first().first().toInt(), 0);
        // Ready for the next update.
        QCOMPARE(ModalDriver::textOf(&dialog, QStringLiteral("label")),
                 ProgressTexts.at(0).at(0) + QStringLiteral(": 0%"));
        QCOMPARE(dialog.findChild<QProgressBar*>(QStringLiteral("progressBar_2"))->value(), 0);
    }
    // The hub's close request is refused while an update runs, like the button.
    dialog.show();
    // The hub's close request hides the dialog only when no update is running.
    PostMsg::GetInstance()->PostSigCloseProgress();
    QCOMPARE(dialog.isVisible(), busy);
    // Cleared so later rows and tests do not start busy.
    UpgradeBusy = false;
}

void TestScreenDialogs::skinsAndScreenshots()
{
    InputPicA screenA(nullptr);
    InputPicB screenB(nullptr);
    Progress progress(nullptr);
    const QList<QDialog*> dialogs = {&screenA, &screenB, &progress};
    const QStringList names = {QStringLiteral("en"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};
    for (QDialog* dialog : dialogs) {
        int named = 0;
        // Every picture a style sheet names must exist, and at least one must be named, so the
        // check is known to have read a style sheet.
        const QStringList problems = skincheck::pictureProblems(dialog, &named);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY(named > 0);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
    }
    // One picture slot is chosen in each screen dialog so the screenshots show a checked slot.
    screenA.findChild<QAbstractButton*>(QStringLiteral("toolButtonB"))->setChecked(true);
    screenB.findChild<QAbstractButton*>(QStringLiteral("toolButtonB"))->setChecked(true);
    for (int language = 0; language < 3; ++language) {
        // The screen dialogs are switched through their own slots and Progress through the hub;
        // the Output label must take that language's text.
        screenA.SlotAllLanguage(language);
        screenB.SlotAllLanguage(language);
        QCOMPARE(ModalDriver::textOf(&screenB, QStringLiteral("Output")), ScreenInfoTexts.at(language).at(4));
        PostMsg::GetInstance()->PostSigAllLanguage(language);
        // A progress line is needed to redraw the label, since a language change alone leaves it
        // as it was.
        progress.SlotProgress(42, 0);
        const QString folder = skincheck::screenshotFolder();
        QVERIFY(screenA.grab().save(QStringLiteral("%1/screen_a_%2.png").arg(folder, names.at(language))));
        QVERIFY(screenB.grab().save(QStringLiteral("%1/screen_b_%2.png").arg(folder, names.at(language))));
        QVERIFY(progress.grab().save(QStringLiteral("%1/progress_%2.png").arg(folder, names.at(language))));
    }
    // Language 0 is restored so nothing run after this test inherits another language.
    PostMsg::GetInstance()->PostSigAllLanguage(0);
}

QTEST_MAIN(TestScreenDialogs)
#include "tst_screendialogs.moc"
