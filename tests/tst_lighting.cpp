// The lighting page and the light-mode dialog, through their real widgets and a simulated mouse.

#include "app/LanguageTables.h"
#include "app/state/ButtonPageState.h"
#include "app/state/LightPageState.h"
#include "app/state/SensorPageState.h"
#include "device/DeviceImage.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"
#include "pages/lighting/LampLight.h"
#include "pages/settings/LightModeSet.h"
#include "platform/hidusb/SimControl.h"
#include "support/CoreSession.h"
#include "support/PageHost.h"
#include "support/SkinCheck.h"
#include "support/Texts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>
#include <cstddef>
#include <functional>
#include <memory>

namespace sim = hidusb::sim;

// Drives the lighting page (LampLight) and the light-mode dialog (LightModeSet) by their child
// widgets, found by object name, against one simulated receiver that is plugged and connected for
// the whole run. Before each test, init brings the device back online, resets the shared sync and
// refresh flags and calls freshPage. freshPage writes a known lighting setup into the device
// image, builds a new page, fills it from that image and shows it. Writes are judged in two ways:
// by counting the images the simulator has received, and by reading single bytes of the device's
// parsed memory at offsets into FlashDataMap. The std::function metatype declared here lets the
// writes test carry a different widget action in each data row.
Q_DECLARE_METATYPE(std::function<void(LampLight*)>)

namespace {

// The next six constants treat ledBar as one-byte fields in the order mode, red, green, blue,
// speed, brightness, enabled, counted from its start; if that struct's layout changes, these
// offsets must change with it.
constexpr int ModeByte = int(offsetof(FlashDataMap, ledBar));
constexpr int RedByte = ModeByte + 1;
constexpr int GreenByte = ModeByte + 2;
constexpr int BlueByte = ModeByte + 3;
constexpr int SpeedByte = ModeByte + 4;
constexpr int BrightnessByte = ModeByte + 5;
constexpr int EnabledByte = ModeByte + 6;
// These two fields sit outside ledBar, so their offsets come from FlashDataMap itself.
constexpr int MovingByte = int(offsetof(FlashDataMap, lightOffWhileMoving));
constexpr int IdleByte = int(offsetof(FlashDataMap, idleLightOffTime));

// Searches every descendant of w by object name, as findChild does by default, and returns the
// first match of type T.
template <typename T> T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

QAbstractButton* button(QWidget* w, const char* name)
{
    return child<QAbstractButton>(w, name);
}

// Returns the colour spin boxes in red, green, blue order, the same order the tests use in their
// QVector literals.
QVector<int> rgbOf(QWidget* w)
{
    return {child<QSpinBox>(w, "RSpinBox")->value(), child<QSpinBox>(w, "GSpinBox")->value(),
            child<QSpinBox>(w, "BSpinBox")->value()};
}

// Moves a slider the way a release after a drag does: the value changes once.
void release(QSlider* slider, int value)
{
    // Pressing, moving and then releasing emits the press, move and release signals in the same
    // order as a real drag, so a handler that acts on release sees the final position.
    slider->setSliderDown(true);
    slider->setSliderPosition(value);
    slider->setSliderDown(false);
}

} // namespace

class TestLighting : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void writes_data();
    void writes();
    void presets();
    void stepsAtTheEnds();
    void fillSendsNothing_data();
    void fillSendsNothing();
    void fillFollowsTheLightButton();
    void resetKeepsTheColour();
    void importDisablesTheSliders();
    void colourBoardPicksRed();
    void offline();
    void pageBuiltWhileConnectedSendsNothing();
    void languageSetsEveryText();
    void dialogLayoutAndPresets();
    void dialogCloseButton();
    void picturesAndScreenshots();

  private:
    // Parses the simulator's memory for m_id and reads one byte, cast through quint8 so it
    // compares as 0 to 255 and never as a negative char.
    int memoryByte(int offset) const { return quint8(coretest::bytesOf(coretest::parsedMemory(m_id)).at(offset)); }
    // Counts every image the simulator has received since it was plugged; tests take this count
    // before an action and compare against it afterwards.
    int sentCount() const { return sim::sentImages().size(); }
    // The page with the mouse's configuration: lights on in mode 2, colour 0, 0, 0.
    void freshPage();

    // Id returned by sim::plug for the single simulated device that every test uses.
    QString m_id;
    // The page under test; init creates it through freshPage and cleanup destroys it.
    std::unique_ptr<LampLight> m_page;
};

// Loads the language tables, starts the worker and clears the core, then plugs an 8K receiver with
// model MidModel1 and connects to it once for all tests.
void TestLighting::initTestCase()
{
    QVERIFY(texts::loadLanguages());
    coretest::ensureWorker();
    coretest::resetCore();
    hidusb::DeviceSpec spec;
    spec.kind = hidusb::DeviceKind::Receiver8K;
    spec.mid = hidusb::ids::MidModel1;
    m_id = sim::plug(spec);
    QVERIFY(coretest::connectDevice(m_id));
}

void TestLighting::cleanupTestCase()
{
    // The page is destroyed before the core is reset.
    m_page.reset();
    coretest::resetCore();
}

void TestLighting::init()
{
    // Reconnects only if bringing the device online fails or the image no longer belongs to the
    // current device, so a test that went offline does not force a fresh connection.
    if (!sim::setOnline(m_id, true) || !ImageHoldsCurrentDevice)
        QVERIFY(coretest::connectDevice(m_id));
    // These flags are globals, so they are set here to give every test the same starting state,
    // whatever the previous test left behind.
    DeviceSyncEnabled = true;
    ButtonPageRefreshing = false;
    SensorPageRefreshing = false;
    LightPageRefreshing = false;
    freshPage();
}

void TestLighting::cleanup()
{
    // Several tests take the device offline; it is put back online here before the page is
    // dropped.
    sim::setOnline(m_id, true);
    DeviceSyncEnabled = false;
    m_page.reset();
}

// Each test relies on these values: colour 0, 0, 0 lets presets count only the changed channels,
// and brightness 4 and speed 4 are the other bytes that the writes rows expect to stay unchanged.
void TestLighting::freshPage()
{
    QVERIFY(ChangeAndSendCurrentImage([](FlashDataMap& m) {
        m.ledBar.lightEnabled = 1;
        m.ledBar.lightMode = 2;
        m.ledBar.lightRed = 0;
        m.ledBar.lightGreen = 0;
        m.ledBar.lightBlue = 0;
        m.ledBar.lightBrightness = 4;
        m.ledBar.lightSpeed = 4;
        m.lightOffWhileMoving = 0;
        m.idleLightOffTime = 6;
    }));
    // The new page is filled straight from the image just sent, so its widgets match the device
    // before any action runs.
    m_page.reset(new LampLight);
    m_page->SlotUpDataLightUILight(coretest::currentImage());
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

// Each row holds an action, the byte it must write with its expected value, and an unrelated byte
// that must keep its freshPage value.
void TestLighting::writes_data()
{
    QTest::addColumn<std::function<void(LampLight*)>>("action");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("otherOffset");
    QTest::addColumn<int>("otherValue");

    auto mode = [](int item) {
        return std::function<void(LampLight*)>(
            [item](LampLight* p) { child<QComboBox>(p, "LightMod")->setCurrentIndex(item); });
    };
    // Mode item 4 writes mode 4 and leaves the enabled byte at 1, while item 0 only clears the
    // enabled byte and leaves mode 2 stored.
    QTest::newRow("mode item 4") << mode(4) << ModeByte << 4 << EnabledByte << 1;
    QTest::newRow("mode item 0 keeps the mode") << mode(0) << EnabledByte << 0 << ModeByte << 2;
    QTest::newRow("green box") << std::function<void(LampLight*)>(
                                      [](LampLight* p) { child<QSpinBox>(p, "GSpinBox")->setValue(77); })
                               << GreenByte << 77 << RedByte << 0;
    // Slider positions sit one above the stored byte: a release at 7 writes 6 and one at 3 writes
    // 2, which matches fillSendsNothing, where a stored 4 is shown as 5.
    QTest::newRow("brightness released at 7")
        << std::function<void(LampLight*)>([](LampLight* p) { release(child<QSlider>(p, "horizontalLight"), 7); })
        << BrightnessByte << 6 << SpeedByte << 4;
    QTest::newRow("speed at 3") << std::function<void(LampLight*)>(
                                       [](LampLight* p) { release(child<QSlider>(p, "horizontalSpeed"), 3); })
                                << SpeedByte << 2 << BrightnessByte << 4;
    // The switch starts unchecked because freshPage stored lightOffWhileMoving 0, so one click
    // writes 1.
    QTest::newRow("switch on") << std::function<void(LampLight*)>(
                                      [](LampLight* p) { button(p, "RippeControl")->click(); })
                               << MovingByte << 1 << IdleByte << 6;
    QTest::newRow("idle item 10") << std::function<void(LampLight*)>([](LampLight* p) {
        auto* list = child<QComboBox>(p, "StopClose");
        list->setCurrentIndex(10);
        // setCurrentIndex from code does not emit activated, which Qt emits only for user choices,
        // so the test emits it by hand to reach the page's handler; item 10 is expected to store
        // 0xF0.
        emit list->activated(10);
    }) << IdleByte << 0xF0 << MovingByte
                                  << 0;
}

// Each action must cause exactly one send, must store the expected byte, and must leave the second
// byte as it was.
void TestLighting::writes()
{
    QFETCH(std::function<void(LampLight*)>, action);
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(int, otherOffset);
    QFETCH(int, otherValue);
    const int sent = sentCount();
    action(m_page.get());
    QCOMPARE(sentCount(), sent + 1);
    QCOMPARE(memoryByte(offset), value);
    QCOMPARE(memoryByte(otherOffset), otherValue);
}

void TestLighting::presets()
{
    // Cyan from black: red stays 0, so green and then blue each write.
    int sent = sentCount();
    button(m_page.get(), "toolButtonColorB")->click();
    QCOMPARE(sentCount(), sent + 2);
    // Images are kept in send order, so the second-to-last one is the green write, made while blue
    // was still 0.
    const QVector<QByteArray> images = sim::sentImages();
    QCOMPARE(quint8(images.at(images.size() - 2).at(GreenByte)), quint8(255));
    QCOMPARE(quint8(images.at(images.size() - 2).at(BlueByte)), quint8(0));
    QCOMPARE(quint8(images.last().at(BlueByte)), quint8(255));
    QCOMPARE(rgbOf(m_page.get()), (QVector<int>{0, 255, 255}));
    QCOMPARE(memoryByte(BlueByte), 255);

    // These three settings each send on their own; the count is taken again only after them, so
    // that clicking toolButtonColorA on 255, 0, 0 is checked to send nothing.
    child<QSpinBox>(m_page.get(), "GSpinBox")->setValue(0);
    child<QSpinBox>(m_page.get(), "BSpinBox")->setValue(0);
    child<QSpinBox>(m_page.get(), "RSpinBox")->setValue(255);
    sent = sentCount();
    button(m_page.get(), "toolButtonColorA")->click();
    QCOMPARE(sentCount(), sent);
}

// At 255 AddR and at 0 ReduceR are expected to leave the value alone and send nothing; stepping up
// from 0 sends one write and stores red 1.
void TestLighting::stepsAtTheEnds()
{
    auto* red = child<QSpinBox>(m_page.get(), "RSpinBox");
    red->setValue(255);
    int sent = sentCount();
    button(m_page.get(), "AddR")->click();
    QCOMPARE(red->value(), 255);
    QCOMPARE(sentCount(), sent);
    red->setValue(0);
    sent = sentCount();
    button(m_page.get(), "ReduceR")->click();
    QCOMPARE(sentCount(), sent);
    button(m_page.get(), "AddR")->click();
    QCOMPARE(sentCount(), sent + 1);
    QCOMPARE(memoryByte(RedByte), 1);
}

// Each row stores enabled, mode, brightness and idle code, then gives the widget state the page
// should show for them.
void TestLighting::fillSendsNothing_data()
{
    QTest::addColumn<int>("enabled");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("idle");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("colourShown");
    QTest::addColumn<bool>("speedShown");
    QTest::addColumn<int>("shownBrightness");
    QTest::addColumn<int>("idleItem");

    QTest::newRow("lights off") << 0 << 3 << 4 << 6 << 0 << false << false << 5 << 2;
    QTest::newRow("mode 3") << 1 << 3 << 4 << 6 << 3 << true << false << 5 << 2;
    // A stored brightness of 200 is expected to show as 10, the same value as the slider's reset
    // position.
    QTest::newRow("brightness 200") << 1 << 1 << 200 << 6 << 1 << false << true << 10 << 2;
    // Code 5 is expected to leave the item that freshPage's code 6 selected, item 2, while code 30
    // selects item 3.
    QTest::newRow("idle code 5 keeps the item") << 1 << 2 << 4 << 5 << 2 << true << true << 5 << 2;
    QTest::newRow("idle code 30") << 1 << 2 << 4 << 30 << 2 << true << true << 5 << 3;
}

// Filling the page from an image must never write back, and it must clear LightPageRefreshing once
// it finishes.
void TestLighting::fillSendsNothing()
{
    QFETCH(int, enabled);
    QFETCH(int, mode);
    QFETCH(int, brightness);
    QFETCH(int, idle);
    QFETCH(int, item);
    QFETCH(bool, colourShown);
    QFETCH(bool, speedShown);
    QFETCH(int, shownBrightness);
    QFETCH(int, idleItem);

    FlashDataMap map = coretest::currentImage();
    map.ledBar.lightEnabled = uint8_t(enabled);
    map.ledBar.lightMode = uint8_t(mode);
    map.ledBar.lightBrightness = uint8_t(brightness);
    map.idleLightOffTime = uint8_t(idle);
    const int sent = sentCount();
    m_page->SlotUpDataLightUILight(map);
    QCOMPARE(sentCount(), sent);
    QCOMPARE(child<QComboBox>(m_page.get(), "LightMod")->currentIndex(), item);
    QCOMPARE(child<QWidget>(m_page.get(), "label_7")->isVisible(), colourShown);
    QCOMPARE(child<QWidget>(m_page.get(), "horizontalSpeed")->isVisible(), speedShown);
    // line_2 is expected to show exactly when the speed slider is hidden, and line exactly when
    // the lights are off.
    QCOMPARE(child<QWidget>(m_page.get(), "line_2")->isVisible(), !speedShown);
    QCOMPARE(child<QWidget>(m_page.get(), "line")->isVisible(), enabled == 0);
    QCOMPARE(child<QSlider>(m_page.get(), "horizontalLight")->value(), shownBrightness);
    QCOMPARE(child<QSpinBox>(m_page.get(), "LightSpinBox_2")->value(), shownBrightness);
    QCOMPARE(child<QComboBox>(m_page.get(), "StopClose")->currentIndex(), idleItem);
    QVERIFY(!LightPageRefreshing);
}

void TestLighting::fillFollowsTheLightButton()
{
    // The page is connected to the hub: the mouse's own strip button turns the lights off and the page
    // shows mode 0 without writing anything back.
    auto* mode = child<QComboBox>(m_page.get(), "LightMod");
    QCOMPARE(mode->currentIndex(), 2);
    // The page updates through the core asynchronously, so QTRY polls for up to 5000 ms until item
    // 0 appears; the enabled byte then reads 0 in memory.
    QVERIFY(sim::pressLightButton(m_id, 3));
    QTRY_COMPARE_WITH_TIMEOUT(mode->currentIndex(), 0, 5000);
    QCOMPARE(memoryByte(EnabledByte), 0);
}

// SlotFormResetLight moves the controls to their defaults without sending: mode item 1, brightness
// 10, speed 8, switch checked and idle item 2, while the red box keeps its 12.
void TestLighting::resetKeepsTheColour()
{
    child<QSpinBox>(m_page.get(), "RSpinBox")->setValue(12);
    const int sent = sentCount();
    m_page->SlotFormResetLight();
    QCOMPARE(sentCount(), sent);
    QCOMPARE(child<QComboBox>(m_page.get(), "LightMod")->currentIndex(), 1);
    QCOMPARE(child<QSlider>(m_page.get(), "horizontalLight")->value(), 10);
    QCOMPARE(child<QSlider>(m_page.get(), "horizontalSpeed")->value(), 8);
    QVERIFY(button(m_page.get(), "RippeControl")->isChecked());
    QCOMPARE(child<QComboBox>(m_page.get(), "StopClose")->currentIndex(), 2);
    QCOMPARE(rgbOf(m_page.get()).first(), 12);
}

void TestLighting::importDisablesTheSliders()
{
    // The check comes straight after posting, so it relies on the signal reaching the page before
    // PostSigUpDataLightUIA returns; a later ordinary fill turns both sliders back on.
    PostMsg::GetInstance()->PostSigUpDataLightUIA(coretest::currentImage());
    QVERIFY(!child<QSlider>(m_page.get(), "horizontalLight")->isEnabled());
    QVERIFY(!child<QSlider>(m_page.get(), "horizontalSpeed")->isEnabled());
    m_page->SlotUpDataLightUILight(coretest::currentImage());
    QVERIFY(child<QSlider>(m_page.get(), "horizontalLight")->isEnabled());
    QVERIFY(child<QSlider>(m_page.get(), "horizontalSpeed")->isEnabled());
}

void TestLighting::colourBoardPicksRed()
{
    auto* board = child<QLabel>(m_page.get(), "label_7");
    // geometry() is in parent coordinates and the click goes to the page, so the point is 2 px in
    // from the board's left edge at half its height only while label_7's parent sits at the page's
    // origin.
    const QPoint onRed = board->geometry().topLeft() + QPoint(2, board->height() / 2);
    int sent = sentCount();
    QTest::mouseClick(m_page.get(), Qt::LeftButton, Qt::NoModifier, onRed);
    QCOMPARE(rgbOf(m_page.get()), (QVector<int>{255, 0, 0}));
    QCOMPARE(sentCount(), sent + 1); // only red changed
    QCOMPARE(memoryByte(RedByte), 255);

    // Offline: the message and no pick.
    child<QSpinBox>(m_page.get(), "RSpinBox")->setValue(0);
    QVERIFY(sim::setOnline(m_id, false));
    // The spy is created after the device goes offline, so it counts only the message raised by
    // the click.
    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    sent = sentCount();
    QTest::mouseClick(m_page.get(), Qt::LeftButton, Qt::NoModifier, onRed);
    QCOMPARE(offline.count(), 1);
    QCOMPARE(rgbOf(m_page.get()).first(), 0);
    QCOMPARE(sentCount(), sent);
}

void TestLighting::offline()
{
    // A snapshot of the image bytes, used at the end to prove that no control changed the stored
    // data.
    const QByteArray before = coretest::bytesOf(coretest::currentImage());
    QVERIFY(sim::setOnline(m_id, false));
    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    const int sent = sentCount();
    for (const char* name : {"AddG", "ReduceB", "toolButtonColorE"}) {
        const int messages = offline.count();
        button(m_page.get(), name)->click();
        QCOMPARE(offline.count(), messages + 1);
    }
    QCOMPARE(rgbOf(m_page.get()), (QVector<int>{0, 0, 0}));
    // The controls without their own guard reach the setter, which raises the message itself.
    const int messages = offline.count();
    release(child<QSlider>(m_page.get(), "horizontalLight"), 9);
    child<QComboBox>(m_page.get(), "LightMod")->setCurrentIndex(4);
    button(m_page.get(), "RippeControl")->click();
    // This is only a lower bound, because the setter may raise the message more than once for a
    // single control.
    QVERIFY(offline.count() >= messages + 3);
    QCOMPARE(sentCount(), sent);
    QCOMPARE(coretest::bytesOf(coretest::currentImage()), before);
}

void TestLighting::pageBuiltWhileConnectedSendsNothing()
{
    const int sent = sentCount();
    {
        // A page that is built but never filled or shown: isVisibleTo checks the slider against
        // the page, since nothing here is on screen.
        LampLight page;
        QCOMPARE(child<QComboBox>(&page, "LightMod")->currentIndex(), 0);
        QVERIFY(!child<QWidget>(&page, "horizontalLight")->isVisibleTo(&page));
    }
    QCOMPARE(sentCount(), sent);
    // Destroying the page must not write either: the enabled byte keeps the 1 from freshPage.
    QCOMPARE(memoryByte(EnabledByte), 1);
}

void TestLighting::languageSetsEveryText()
{
    // Each language index in LightTexts is posted in turn, and the widget texts are checked
    // against fixed positions in that table: 0, 1 to 6, 11, 12 to 22, 25 and 28.
    for (int language = 0; language < LightTexts.size(); ++language) {
        PostMsg::GetInstance()->PostSigAllLanguage(language);
        const QVector<QString>& texts = LightTexts.at(language);
        QCOMPARE(child<QLabel>(m_page.get(), "label")->text(), texts.at(0));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(child<QComboBox>(m_page.get(), "LightMod")->itemText(i), texts.at(1 + i));
        QCOMPARE(child<QLabel>(m_page.get(), "label_5")->text(), texts.at(11));
        for (int i = 0; i < 11; ++i)
            QCOMPARE(child<QComboBox>(m_page.get(), "StopClose")->itemText(i), texts.at(12 + i));
        QCOMPARE(child<QLabel>(m_page.get(), "label_13")->text(), texts.at(25));
        QCOMPARE(child<QLabel>(m_page.get(), "label_12")->text(), texts.at(28));
    }
    // Language 0 is posted again so later tests start in it.
    PostMsg::GetInstance()->PostSigAllLanguage(0);
}

// The dialog edits only its own widgets: even with the device offline, no offline message and no
// send may happen.
void TestLighting::dialogLayoutAndPresets()
{
    QVERIFY(sim::setOnline(m_id, false));
    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));
    const int sent = sentCount();
    LightModeSet dialog;
    const QString formText = child<QLabel>(&dialog, "label")->text();
    PostMsg::GetInstance()->PostSigAllLanguage(0);
    // Posting language 0 is expected to leave the dialog's label with the text it had from
    // construction.
    QCOMPARE(child<QLabel>(&dialog, "label")->text(), formText);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!child<QWidget>(&dialog, "horizontalLight")->isVisible());
    // Mode item 3 is expected to show the colour board and the brightness slider and to hide
    // speed, which shows line_2 in its place.
    child<QComboBox>(&dialog, "LightMod")->setCurrentIndex(3);
    QVERIFY(child<QWidget>(&dialog, "label_7")->isVisible());
    QVERIFY(child<QWidget>(&dialog, "horizontalLight")->isVisible());
    QVERIFY(!child<QWidget>(&dialog, "horizontalSpeed")->isVisible());
    QVERIFY(child<QWidget>(&dialog, "line_2")->isVisible());
    button(&dialog, "toolButtonColorJ")->click();
    // The preview's style sheet must carry the same colour as the boxes, written without spaces.
    QCOMPARE(rgbOf(&dialog), (QVector<int>{96, 25, 133}));
    QVERIFY(child<QLabel>(&dialog, "labelPreView")->styleSheet().contains(QStringLiteral("rgb(96,25,133)")));
    button(&dialog, "AddG")->click();
    QCOMPARE(rgbOf(&dialog).at(1), 26);
    QCOMPARE(offline.count(), 0);
    QCOMPARE(sentCount(), sent);
}

void TestLighting::dialogCloseButton()
{
    LightModeSet dialog;
    QSignalSpy checks(PostMsg::GetInstance(), SIGNAL(SigButtonCheck()));
    // Two rounds check that a dialog closed once can be shown again, and that each close emits
    // SigButtonCheck exactly once, so the spy count equals the round number.
    for (int round = 1; round <= 2; ++round) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        button(&dialog, "CloseButton")->click();
        QCOMPARE(checks.count(), round);
        QVERIFY(!dialog.isVisible());
    }
}

void TestLighting::picturesAndScreenshots()
{
    LightModeSet dialog;
    child<QComboBox>(&dialog, "LightMod")->setCurrentIndex(2);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (QWidget* window : {static_cast<QWidget*>(m_page.get()), static_cast<QWidget*>(&dialog)}) {
        int named = 0;
        // pictureProblems reports every picture problem in the window and counts the named
        // pictures; each window must report none and more than 20 names.
        const QStringList problems = skincheck::pictureProblems(window, &named);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY(named > 20);
    }
    // The page draws no background of its own: the per-device window's dark one shows through.
    PageHost host;
    // The host is given a dark, auto-filled window colour, so the screenshots show the page over
    // that background.
    QPalette dark = host.palette();
    dark.setColor(QPalette::Window, QColor(33, 36, 42));
    host.setPalette(dark);
    host.setAutoFillBackground(true);
    // The host is the page's parent, so the page is deleted along with the host.
    auto* hosted = new LampLight(&host);
    hosted->SlotUpDataLightUILight(coretest::currentImage());
    QVERIFY(host.showExposed());
    const char* const names[] = {"en", "zh_CN", "zh_TW"};
    // names covers only indices 0 to 2, so the loop stops at 3 even if LightTexts has more
    // languages.
    for (int language = 0; language < 3 && language < LightTexts.size(); ++language) {
        PostMsg::GetInstance()->PostSigAllLanguage(language);
        QVERIFY(host.grab().save(skincheck::screenshotFolder() + QStringLiteral("/lighting_") +
                                 QLatin1String(names[language]) + QStringLiteral(".png")));
    }
    // Back to language 0 before the dialog screenshot and for the tests that follow.
    PostMsg::GetInstance()->PostSigAllLanguage(0);
    QVERIFY(dialog.grab().save(skincheck::screenshotFolder() + QStringLiteral("/lightmodeset.png")));
}

QTEST_MAIN(TestLighting)
#include "tst_lighting.moc"
