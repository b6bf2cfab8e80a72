#include "app/LanguageTables.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/CoreSession.h"
#include "support/HubRecorder.h"
#include "support/SimBus.h"
#include "support/Texts.h"
#include "support/TimingScale.h"
#include "widgets/Match.h"
#include "windows/DeviceChoiceTiles.h"
#include "windows/DialogChange.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <memory>

using hidusb::DeviceKind;

namespace {

int enterPairCalls()
{
    return SimBus::calls("UsbServer_EnterDonglePairOnlyCid");
}

int statusPolls()
{
    return SimBus::calls("UsbServer_ReadDonglePairStatus");
}

// Watches a button for the moment it is disabled while it shows `text`.
struct DisabledWithText : QObject
{
    DisabledWithText(QAbstractButton* button, const QString& text) : m_text(text) { button->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = static_cast<QAbstractButton*>(watched);
        if (event->type() == QEvent::EnabledChange && !button->isEnabled() && button->text() == m_text)
            seen = true;
        return false;
    }
    bool seen = false;

  private:
    QString m_text;
};
} // namespace

class TestPairing : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void successIsShownAndNotRepeated();
    void statusIsPolledEverySecond();
    void receiverRemovedEndsInFailure();
    void endingTheDialogRestoresTheFlags();
    void lostMouseThenPairingFromTheList();
    void wiredDeviceGetsHintAndDisabledButton();
    void closeHandsHotPlugBack_data();
    void closeHandsHotPlugBack();
    void screenshotsInEveryLanguage();

  private:
    // Opens the dialog for a device as the tile click does, shown without blocking the test.
    std::unique_ptr<Match> open(const DeviceAllInfo& device);
    static QPushButton* button(Match* match) { return match->findChild<QPushButton*>(QStringLiteral("MatchButton")); }
    static QLabel* hint(Match* match) { return match->findChild<QLabel*>(QStringLiteral("label")); }
    static QTextEdit* steps(Match* match) { return match->findChild<QTextEdit*>(QStringLiteral("textEdit")); }

    QWidget* m_host = nullptr;
    SimBus* m_bus = nullptr;
};

void TestPairing::initTestCase()
{
    QVERIFY(texts::loadLanguages());
    coretest::ensureWorker();
    hidusb::sim::reset();
    // The device list under the dialog, in a stand-in for the top-level window.
    m_host = new QWidget();
    m_host->setFixedSize(1020, 700);
    new DialogChange(m_host);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
}

void TestPairing::init()
{
    m_bus = new SimBus();
    CurrentLanguage = 0;
}

void TestPairing::cleanup()
{
    coretest::resetCore();
    delete m_bus;
    m_bus = nullptr;
    PairingInProgress = false;
    ResumeAfterPairing = false;
    PairSelectedDevice = false;
    m_host->show();
}

void TestPairing::cleanupTestCase()
{
    StopUsbChanged();
    delete m_host;
}

std::unique_ptr<Match> TestPairing::open(const DeviceAllInfo& device)
{
    SelectedDevice = device;
    PairSelectedDevice = true;
    std::unique_ptr<Match> match(new Match());
    QSignalSpy tick(UsbTimer, &QTimer::timeout);
    match->PreparePairing();
    match->show();
    // The first 100 ms tick applies the wireless rule; until then the button does nothing.
    if (!QTest::qWaitForWindowExposed(match.get()) || !tick.wait())
        return nullptr;
    return match;
}

void TestPairing::successIsShownAndNotRepeated()
{
    const QString id = m_bus->plugReceiver(1, DeviceKind::Receiver8K);
    QVERIFY(hidusb::sim::setPairable(id, true));
    std::unique_ptr<Match> match = open(coretest::tileRecord(id));
    QVERIFY(match);
    // A frameless top-level dialog that takes keyboard focus (no window-manager bypass).
    QCOMPARE(match->windowType(), Qt::Dialog);
    QVERIFY(match->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!match->windowFlags().testFlag(Qt::BypassWindowManagerHint));

    QTRY_VERIFY(button(match.get())->isEnabled());
    QVERIFY(steps(match.get())->isVisible());
    QVERIFY(!hint(match.get())->isVisible());
    QCOMPARE(button(match.get())->text(), QStringLiteral("Start pairing"));

    // Space starts it as the instructions say.
    QSignalSpy clicked(button(match.get()), &QPushButton::clicked);
    match->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(match.get()));
    // The dialog's 100 ms tick enables the button again soon after the success, and on a busy machine it
    // may run before anything queued behind the result: the button's own change events tell whether the
    // result disabled it, whenever the test looks.
    DisabledWithText success(button(match.get()), QStringLiteral("Paired"));
    QTest::keyClick(match.get(), Qt::Key_Space);
    QVERIFY(clicked.wait());
    QCOMPARE(enterPairCalls(), 1);

    // The receiver accepts the mouse of the program's customer id.
    QTRY_COMPARE(button(match.get())->text(), QStringLiteral("Paired"));
    QCOMPARE(PairingState.load(), 2);
    QVERIFY(!PairingInProgress);
    QVERIFY(button(match.get())->styleSheet().contains(QStringLiteral("PairSuccess.png")));
    QVERIFY(success.seen);

    // The wireless rule enables the button again, but neither a click nor Space pairs a second time.
    QTRY_VERIFY(button(match.get())->isEnabled());
    QTest::mouseClick(button(match.get()), Qt::LeftButton);
    QCOMPARE(clicked.size(), 2);
    QTest::keyClick(match.get(), Qt::Key_Space);
    QTRY_COMPARE(clicked.size(), 3);
    QCOMPARE(enterPairCalls(), 1);
    QCOMPARE(button(match.get())->text(), QStringLiteral("Paired"));
    QCOMPARE(PairingState.load(), 2);

    // The close button ends it once the pairing is over.
    QTest::mouseClick(match->findChild<QWidget*>(QStringLiteral("CloseButton")), Qt::LeftButton);
    QVERIFY(!match->isVisible());
}

void TestPairing::statusIsPolledEverySecond()
{
    // The pairing poll at its real second.
    const TimingScale designTiming(1.0);
    hidusb::sim::setFastTiming(false);
    const QString id = m_bus->plugReceiver(2, DeviceKind::Receiver4K);
    std::unique_ptr<Match> match = open(coretest::tileRecord(id));
    QVERIFY(match);
    QTRY_VERIFY(button(match.get())->isEnabled());

    QElapsedTimer clock;
    QTest::mouseClick(button(match.get()), Qt::LeftButton);
    clock.start();
    QCOMPARE(statusPolls(), 0);

    // The poll timer runs each second (a coarse timer may fire 5 % early, and the clock starts only after
    // the click has returned): order and a lower bound with room, limits of twice the timers on the way.
    QTRY_COMPARE_WITH_TIMEOUT(statusPolls(), 1, 4000);
    const qint64 first = clock.elapsed();
    QVERIFY2(first >= 800, qPrintable(QString::number(first)));
    // The dots count up while it runs.
    QTRY_COMPARE_WITH_TIMEOUT(button(match.get())->text(), QStringLiteral("Pairing.."), 4000);
    QTRY_COMPARE_WITH_TIMEOUT(statusPolls(), 2, 4000);
    const qint64 second = clock.elapsed();
    QVERIFY2(second - first >= 800, qPrintable(QString::number(second - first)));
    QVERIFY(PairingInProgress);

    // No mouse in pairing mode: the receiver gives up after 3 s and reports failure.
    QTRY_COMPARE_WITH_TIMEOUT(button(match.get())->text(), QStringLiteral("Pairing failed"), 8000);
    QCOMPARE(PairingState.load(), 3);
    QVERIFY(button(match.get())->styleSheet().contains(QStringLiteral("PairFail.png")));
    // The poll and the dots have stopped.
    QVERIFY(PairTimer && !PairTimer->isActive());
    QVERIFY(TextTimer && !TextTimer->isActive());

    // The button stays usable: a further click starts again from the beginning.
    hidusb::sim::setFastTiming(true);
    QVERIFY(hidusb::sim::setPairable(id, true));
    QVERIFY(button(match.get())->isEnabled());
    QTest::mouseClick(button(match.get()), Qt::LeftButton);
    QCOMPARE(enterPairCalls(), 2);
    QTRY_COMPARE(button(match.get())->text(), QStringLiteral("Paired"));
}

void TestPairing::receiverRemovedEndsInFailure()
{
    hidusb::sim::setFastTiming(false);
    const QString id = m_bus->plugReceiver(1, DeviceKind::Receiver8K);
    // Opened over the per-device window with a live connection.
    const DeviceAllInfo device = coretest::tileRecord(id);
    SetCurrentDevice(device);
    ConnectionActive = 1;
    std::unique_ptr<Match> match(new Match());
    QSignalSpy tick(UsbTimer, &QTimer::timeout);
    match->PreparePairing();
    match->show();
    QVERIFY(QTest::qWaitForWindowExposed(match.get()));
    QVERIFY(tick.wait());
    QVERIFY(button(match.get())->isEnabled());

    QTest::mouseClick(button(match.get()), Qt::LeftButton);
    QCOMPARE(ConnectionActive.load(), 0);
    QVERIFY(PairingInProgress);

    // Neither Escape nor the close button ends a running pairing.
    QTest::keyClick(match.get(), Qt::Key_Escape);
    QVERIFY(match->isVisible());
    QTest::mouseClick(match->findChild<QWidget*>(QStringLiteral("CloseButton")), Qt::LeftButton);
    QVERIFY(match->isVisible());

    QVERIFY(hidusb::sim::unplug(id));
    QTRY_COMPARE_WITH_TIMEOUT(button(match.get())->text(), QStringLiteral("Pairing failed"), 3000);
    QCOMPARE(PairingState.load(), 3);
    QVERIFY(!PairingInProgress);
    // The connection stays idle while the dialog is open ...
    QCOMPARE(ConnectionActive.load(), 0);

    // ... and is given back when it ends, here by Escape.
    QTest::keyClick(match.get(), Qt::Key_Escape);
    QVERIFY(!match->isVisible());
    QCOMPARE(ConnectionActive.load(), 1);
    QVERIFY(!ResumeAfterPairing);
}

void TestPairing::endingTheDialogRestoresTheFlags()
{
    hidusb::sim::setFastTiming(false);
    const QString id = m_bus->plugReceiver(3, DeviceKind::Receiver2K);
    SetCurrentDevice(coretest::tileRecord(id));
    ConnectionActive = 1;
    {
        Match match;
        QSignalSpy tick(UsbTimer, &QTimer::timeout);
        match.PreparePairing();
        match.show();
        QVERIFY(QTest::qWaitForWindowExposed(&match));
        QVERIFY(tick.wait());
        QTest::mouseClick(button(&match), Qt::LeftButton);
        QVERIFY(PairingInProgress);
        QCOMPARE(ConnectionActive.load(), 0);
    }
    // Gone in the middle of a pairing: nothing is left that would freeze the next dialog.
    QVERIFY(!PairingInProgress);
    QCOMPARE(ConnectionActive.load(), 1);

    ConnectionActive = 0;
    std::unique_ptr<Match> next = open(coretest::tileRecord(id));
    QVERIFY(next);
    QTRY_VERIFY(button(next.get())->isEnabled());
    QTest::mouseClick(next->findChild<QWidget*>(QStringLiteral("CloseButton")), Qt::LeftButton);
    QVERIFY(!next->isVisible());
    QCOMPARE(ConnectionActive.load(), 0);
}

// Pairing started on the per-device window, then the receiver is pulled and the window goes back to the
// device list: the connection is not given back when the dialog ends, so a later pairing from the list
// pairs the receiver chosen there.
void TestPairing::lostMouseThenPairingFromTheList()
{
    hidusb::sim::setFastTiming(false);
    const QString lost = m_bus->plugReceiver(1, DeviceKind::Receiver8K);
    SetCurrentDevice(coretest::tileRecord(lost));
    ConnectionActive = 1;
    {
        std::unique_ptr<Match> match(new Match());
        QSignalSpy tick(UsbTimer, &QTimer::timeout);
        match->PreparePairing();
        match->show();
        QVERIFY(QTest::qWaitForWindowExposed(match.get()));
        QVERIFY(tick.wait());
        match->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(match.get()));
        QTest::keyClick(match.get(), Qt::Key_Space);
        QTRY_VERIFY(PairingInProgress);
        QCOMPARE(ConnectionActive.load(), 0);

        // The receiver goes; the top-level window returns to the device list as it does on unplug.
        QVERIFY(hidusb::sim::unplug(lost));
        SetCurrentDevice(DeviceAllInfo());
        ConnectionActive = 0;
        PostMsg::GetInstance()->PostSigMainPageChange();
        // The status poll runs each second; the failure comes with the first poll after the unplug.
        QTRY_COMPARE_WITH_TIMEOUT(button(match.get())->text(), QStringLiteral("Pairing failed"), 5000);
        QTest::keyClick(match.get(), Qt::Key_Escape);
        QVERIFY(!match->isVisible());
    }
    QCOMPARE(ConnectionActive.load(), 0);
    QVERIFY(!ResumeAfterPairing);

    // From the list, with a receiver whose mouse is ready to pair.
    hidusb::sim::setFastTiming(true);
    const QString next = m_bus->plugReceiver(2, DeviceKind::Receiver4K);
    QVERIFY(hidusb::sim::setPairable(next, true));
    std::unique_ptr<Match> match = open(coretest::tileRecord(next));
    QVERIFY(match);
    QTRY_VERIFY(button(match.get())->isEnabled());
    QTest::mouseClick(button(match.get()), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(button(match.get())->text(), QStringLiteral("Paired"), 10000);
    QCOMPARE(PairingState.load(), 2);
    QCOMPARE(enterPairCalls(), 2);
}

void TestPairing::wiredDeviceGetsHintAndDisabledButton()
{
    const QString id = m_bus->plugCabled(2);
    const DeviceAllInfo device = coretest::tileRecord(id);
    QVERIFY(device.wired);
    std::unique_ptr<Match> match = open(device);
    QVERIFY(match);

    QTRY_VERIFY(hint(match.get())->isVisible());
    QCOMPARE(hint(match.get())->text(), QStringLiteral("Pairing needs wireless mode"));
    QVERIFY(!steps(match.get())->isVisible());
    QVERIFY(!button(match.get())->isEnabled());
    QVERIFY(button(match.get())->styleSheet().contains(QStringLiteral("color: rgb(0,0,0)")));

    QSignalSpy clicked(button(match.get()), &QPushButton::clicked);
    QTest::mouseClick(button(match.get()), Qt::LeftButton);
    match->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(match.get()));
    QTest::keyClick(match.get(), Qt::Key_Space);
    // Longer than the shortcut's animated click.
    QVERIFY(!clicked.wait(300));
    QCOMPARE(enterPairCalls(), 0);
    QCOMPARE(PairingState.load(), 0);
    QVERIFY(!button(match.get())->isEnabled());
}

void TestPairing::closeHandsHotPlugBack_data()
{
    QTest::addColumn<bool>("deviceListShown");
    QTest::newRow("opened over the device list") << true;
    QTest::newRow("opened over the per-device window") << false;
}

void TestPairing::closeHandsHotPlugBack()
{
    QFETCH(bool, deviceListShown);
    const QString id = m_bus->plugReceiver(1, DeviceKind::Receiver8K);
    const DeviceAllInfo device = coretest::tileRecord(id);
    m_host->setVisible(deviceListShown);

    std::unique_ptr<Match> match = open(device);
    QVERIFY(match);
    DeviceChoiceList.clear();
    HubRecorder recorder;
    QTest::mouseClick(match->findChild<QWidget*>(QStringLiteral("CloseButton")), Qt::LeftButton);
    QVERIFY(!match->isVisible());

    // The callback runs once as it is registered: the device list refills its tiles, the per-device
    // window's callback refreshes its firmware labels.
    const bool mainPageCallback = recorder.count(QStringLiteral("SigSetver")) > 0;
    QCOMPARE(mainPageCallback, !deviceListShown);
    QCOMPARE(DeviceChoiceList.size(), deviceListShown ? 1 : 0);
}

void TestPairing::screenshotsInEveryLanguage()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(folder);
    const QString receiver = m_bus->plugReceiver(1, DeviceKind::Receiver8K);
    const QString cabled = m_bus->plugCabled(2);

    for (int language = 0; language < 3; ++language) {
        CurrentLanguage = language;
        std::unique_ptr<Match> match = open(coretest::tileRecord(receiver));
        QVERIFY(match);
        QTRY_VERIFY(button(match.get())->isEnabled());
        QCOMPARE(button(match.get())->text(), texts::tableText(MatchTexts, language, 2));
        QCOMPARE(hint(match.get())->text(), texts::tableText(MatchTexts, language, 0));
        QCOMPARE(steps(match.get())->toPlainText(), texts::tableText(MatchTexts, language, 1));
        QVERIFY(match->grab().save(folder + QStringLiteral("/pairing_%1.png").arg(language)));
        QTest::mouseClick(match->findChild<QWidget*>(QStringLiteral("CloseButton")), Qt::LeftButton);

        std::unique_ptr<Match> wired = open(coretest::tileRecord(cabled));
        QVERIFY(wired);
        QTRY_VERIFY(hint(wired.get())->isVisible());
        QVERIFY(wired->grab().save(folder + QStringLiteral("/pairing_wired_%1.png").arg(language)));
        QTest::mouseClick(wired->findChild<QWidget*>(QStringLiteral("CloseButton")), Qt::LeftButton);
    }
}

QTEST_MAIN(TestPairing)
#include "tst_pairing.moc"
