/*
 * Tests the key-capture layer: the tables that turn evdev codes, X keysyms and Qt keys into
 * virtual-key numbers, the choice of key message, and the state machine that each KeyboardHook
 * instance (recorder, single-key, combination) runs on events sent through KeyDispatcher. Events
 * go in through KeyCaptureProbe::inject as space-separated tokens, each a hex virtual key followed
 * by a letter. A Reports (KeyCaptureProbe) object installs a hook for one instance and records
 * what that instance's callback gets as key, down flag and repeat flag, such as "41+-" for a first
 * press. Hook handles and key state live in KeyboardHook::Storage per instance and are shared by
 * every KeyboardHook object of that instance, so cleanup removes each hook and resets its storage
 * after every test. Delivery needs an active program window, which init sets up before each test.
 */
#include "platform/keycapture/KeyDispatcher.h"
#include "platform/keycapture/KeyTables.h"
#include "platform/keycapture/KeyboardHook.h"
#include "support/KeyCaptureProbe.h"
#ifdef HAVE_XCB
#include "platform/keycapture/XcbKeyFeeder.h"
#include <xcb/xcb.h>
#endif

#include <QGuiApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <linux/input-event-codes.h>

using platform::KeyDispatcher;

namespace {

// Events as KeyCaptureProbe::inject reads them; every one must be delivered.
void injectAll(const QString& events)
{
    // QVERIFY returns only from this helper, so a failed delivery marks the test failed while the
    // caller goes on to its own checks.
    QVERIFY(KeyCaptureProbe::inject(events));
}

using Reports = KeyCaptureProbe;

// Maps the data loops' instance index to a row label; only 0, 1 and 2 are valid.
const char* instanceName(int instance)
{
    static const char* names[] = {"recorder", "single-key", "combination"};
    return names[instance];
}

} // namespace

// Each _data slot fills rows that QFETCH reads in the slot of the same name.
class TestKeyCapture : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void evdev_data();
    void evdev();
    void keysyms_data();
    void keysyms();
    void qtKeys_data();
    void qtKeys();
    void messages_data();
    void messages();

    void stateMachine_data();
    void stateMachine();
    void removedInsideCallback();
    void removingOneKeepsOthers();
    void installTwiceReportsOnce();
    void removeIdleDoesNothing();
    void silentWhileInactive();

    void typedKeysReachLayerOnce();
    void xcbFeeder_data();
    void xcbFeeder();

  private:
    // Built once in initTestCase and reused by every test: init shows and activates it, and
    // silentWhileInactive hides it for a while.
    QWidget* m_window = nullptr;
    // The focused field that receives typed keys; typedKeysReachLayerOnce reads its text to prove
    // that no key was consumed.
    QLineEdit* m_field = nullptr;
};

void TestKeyCapture::initTestCase()
{
    m_window = new QWidget;
    m_window->setObjectName(QStringLiteral("program window"));
    auto* layout = new QVBoxLayout(m_window);
    m_field = new QLineEdit(m_window);
    layout->addWidget(m_field);
    m_window->resize(200, 60);
}

// Every test but the inactive one runs with a window of the program in front.
void TestKeyCapture::init()
{
    // The dispatcher delivers only while a program window is active (see silentWhileInactive), so
    // each test waits for activation before it injects anything.
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // Focus plus an empty field let typedKeysReachLayerOnce compare the whole typed text.
    m_field->setFocus();
    m_field->clear();
}

void TestKeyCapture::cleanup()
{
    // Removing the hook leaves lastVirtualKey and the other state in storage
    // (removedInsideCallback relies on that), so the storage is also reset; later tests expect
    // lastVirtualKey 0 and keyDown false on an instance that has seen nothing.
    for (int i = 0; i < 3; ++i) {
        KeyboardHook(KeyboardHook::Instance(i)).RemoveKeyHook();
        KeyboardHook::Storage(KeyboardHook::Instance(i)) = KeyHookStorage();
    }
}

// Left and right modifiers get separate numbers. Keypad digits depend on the NumLock flag: KEY_KP1
// gives 0x61 with it and 0x23 without. Keypad enter ignores the flag. Punctuation maps by key
// position, and a code with no entry gives 0.
void TestKeyCapture::evdev_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<bool>("numLock");
    QTest::addColumn<uint>("vk");
    QTest::newRow("left shift") << uint(KEY_LEFTSHIFT) << false << 0xA0u;
    QTest::newRow("right shift") << uint(KEY_RIGHTSHIFT) << false << 0xA1u;
    QTest::newRow("left ctrl") << uint(KEY_LEFTCTRL) << false << 0xA2u;
    QTest::newRow("right ctrl") << uint(KEY_RIGHTCTRL) << false << 0xA3u;
    QTest::newRow("left alt") << uint(KEY_LEFTALT) << false << 0xA4u;
    QTest::newRow("right alt") << uint(KEY_RIGHTALT) << false << 0xA5u;
    QTest::newRow("left meta") << uint(KEY_LEFTMETA) << false << 0x5Bu;
    QTest::newRow("right meta") << uint(KEY_RIGHTMETA) << false << 0x5Cu;
    QTest::newRow("keypad 1, NumLock on") << uint(KEY_KP1) << true << 0x61u;
    QTest::newRow("keypad 1, NumLock off") << uint(KEY_KP1) << false << 0x23u;
    QTest::newRow("keypad 5, NumLock off") << uint(KEY_KP5) << false << 0x0Cu;
    QTest::newRow("keypad 0, NumLock off") << uint(KEY_KP0) << false << 0x2Du;
    QTest::newRow("keypad dot, NumLock on") << uint(KEY_KPDOT) << true << 0x6Eu;
    QTest::newRow("keypad dot, NumLock off") << uint(KEY_KPDOT) << false << 0x2Eu;
    QTest::newRow("keypad plus, NumLock off") << uint(KEY_KPPLUS) << false << 0x6Bu;
    QTest::newRow("keypad enter") << uint(KEY_KPENTER) << true << 0x0Du;
    QTest::newRow("semicolon position") << uint(KEY_SEMICOLON) << false << 0xBAu;
    QTest::newRow("apostrophe position") << uint(KEY_APOSTROPHE) << false << 0xDEu;
    QTest::newRow("grave position") << uint(KEY_GRAVE) << false << 0xC0u;
    QTest::newRow("backslash position") << uint(KEY_BACKSLASH) << false << 0xDCu;
    QTest::newRow("left brace position") << uint(KEY_LEFTBRACE) << false << 0xDBu;
    QTest::newRow("A position") << uint(KEY_A) << false << 0x41u;
    QTest::newRow("digit 0") << uint(KEY_0) << false << 0x30u;
    QTest::newRow("F12") << uint(KEY_F12) << false << 0x7Bu;
    QTest::newRow("F24") << uint(KEY_F24) << false << 0x87u;
    QTest::newRow("NumLock") << uint(KEY_NUMLOCK) << true << 0x90u;
    QTest::newRow("Print") << uint(KEY_SYSRQ) << false << 0x2Cu;
    QTest::newRow("mute") << uint(KEY_MUTE) << false << 0xADu;
    QTest::newRow("play/pause") << uint(KEY_PLAYPAUSE) << false << 0xB3u;
    QTest::newRow("next track") << uint(KEY_NEXTSONG) << false << 0xB0u;
    QTest::newRow("browser back") << uint(KEY_BACK) << false << 0xA6u;
    QTest::newRow("browser home") << uint(KEY_HOMEPAGE) << false << 0xACu;
    QTest::newRow("unknown") << uint(KEY_FN) << false << 0u;
}

void TestKeyCapture::evdev()
{
    QFETCH(uint, code);
    QFETCH(bool, numLock);
    QFETCH(uint, vk);
    QCOMPARE(platform::vkFromEvdev(code, numLock), quint32(vk));
}

// vkFromKeysym takes no NumLock flag because the keysym already differs, so KP_1 and KP_End give
// the two values that KEY_KP1 gives. Letters of either case and shifted symbols map to the key
// they sit on: 'a' gives 0x41 and '!' gives 0x31. An unlisted keysym gives 0.
void TestKeyCapture::keysyms_data()
{
    QTest::addColumn<uint>("keysym");
    QTest::addColumn<uint>("vk");
    QTest::newRow("Shift_L") << 0xFFE1u << 0xA0u;
    QTest::newRow("Shift_R") << 0xFFE2u << 0xA1u;
    QTest::newRow("Control_R") << 0xFFE4u << 0xA3u;
    QTest::newRow("Alt_L") << 0xFFE9u << 0xA4u;
    QTest::newRow("ISO_Level3_Shift") << 0xFE03u << 0xA5u;
    QTest::newRow("Super_R") << 0xFFECu << 0x5Cu;
    QTest::newRow("KP_1 (NumLock on)") << 0xFFB1u << 0x61u;
    QTest::newRow("KP_End (NumLock off)") << 0xFF9Cu << 0x23u;
    QTest::newRow("KP_Begin (NumLock off)") << 0xFF9Du << 0x0Cu;
    QTest::newRow("KP_Decimal") << 0xFFAEu << 0x6Eu;
    QTest::newRow("KP_Delete") << 0xFF9Fu << 0x2Eu;
    QTest::newRow("a") << uint('a') << 0x41u;
    QTest::newRow("Z") << uint('Z') << 0x5Au;
    QTest::newRow("exclam on the 1 key") << uint('!') << 0x31u;
    QTest::newRow("colon") << uint(':') << 0xBAu;
    QTest::newRow("asciitilde") << uint('~') << 0xC0u;
    QTest::newRow("bar") << uint('|') << 0xDCu;
    QTest::newRow("F1") << 0xFFBEu << 0x70u;
    QTest::newRow("F24") << 0xFFD5u << 0x87u;
    QTest::newRow("XF86AudioMute") << 0x1008FF12u << 0xADu;
    QTest::newRow("XF86AudioPlay") << 0x1008FF14u << 0xB3u;
    QTest::newRow("XF86Back") << 0x1008FF26u << 0xA6u;
    QTest::newRow("unknown") << 0x1008FFB2u << 0u;
}

void TestKeyCapture::keysyms()
{
    QFETCH(uint, keysym);
    QFETCH(uint, vk);
    QCOMPARE(platform::vkFromKeysym(keysym), quint32(vk));
}

// Qt gives a keypad key the same code as its main-block twin, so the keypad flag decides.
// Key_Asterisk is 0x6A on the keypad and 0x38 otherwise, and Key_Plus is 0x6B or 0xBB.
void TestKeyCapture::qtKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<uint>("vk");
    QTest::newRow("1 on the keypad") << int(Qt::Key_1) << true << 0x61u;
    QTest::newRow("1 on the main block") << int(Qt::Key_1) << false << 0x31u;
    QTest::newRow("End on the keypad") << int(Qt::Key_End) << true << 0x23u;
    QTest::newRow("Clear on the keypad") << int(Qt::Key_Clear) << true << 0x0Cu;
    QTest::newRow("asterisk on the keypad") << int(Qt::Key_Asterisk) << true << 0x6Au;
    QTest::newRow("asterisk on the 8 key") << int(Qt::Key_Asterisk) << false << 0x38u;
    QTest::newRow("plus on the keypad") << int(Qt::Key_Plus) << true << 0x6Bu;
    QTest::newRow("plus on the equal key") << int(Qt::Key_Plus) << false << 0xBBu;
    QTest::newRow("semicolon") << int(Qt::Key_Semicolon) << false << 0xBAu;
    QTest::newRow("question") << int(Qt::Key_Question) << false << 0xBFu;
    QTest::newRow("control") << int(Qt::Key_Control) << false << 0xA2u;
    QTest::newRow("alt") << int(Qt::Key_Alt) << false << 0xA4u;
    QTest::newRow("F24") << int(Qt::Key_F24) << false << 0x87u;
    QTest::newRow("volume mute") << int(Qt::Key_VolumeMute) << false << 0xADu;
    QTest::newRow("next track") << int(Qt::Key_MediaNext) << false << 0xB0u;
    QTest::newRow("escape") << int(Qt::Key_Escape) << false << 0x1Bu;
    QTest::newRow("unknown") << int(Qt::Key_Hangul) << false << 0u;
}

void TestKeyCapture::qtKeys()
{
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QFETCH(uint, vk);
    QCOMPARE(platform::vkFromQtKey(key, keypad), quint32(vk));
}

// keyMessage gives 0x100/0x101 for down/up or 0x104/0x105. It gives 0x104/0x105 for Alt itself on
// either side, for any key while alt is set, and for F10. It goes back to 0x100 as soon as ctrl is
// set, as in Ctrl+Alt+A.
void TestKeyCapture::messages_data()
{
    QTest::addColumn<uint>("vk");
    QTest::addColumn<bool>("down");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<uint>("message");
    QTest::newRow("A down") << 0x41u << true << false << false << 0x100u;
    QTest::newRow("A up") << 0x41u << false << false << false << 0x101u;
    QTest::newRow("Alt alone, down") << 0xA4u << true << false << false << 0x104u;
    QTest::newRow("Alt alone, up") << 0xA4u << false << false << true << 0x105u;
    QTest::newRow("right Alt alone") << 0xA5u << true << false << false << 0x104u;
    QTest::newRow("Alt+A down") << 0x41u << true << false << true << 0x104u;
    QTest::newRow("Alt+A up") << 0x41u << false << false << true << 0x105u;
    QTest::newRow("F10 down") << 0x79u << true << false << false << 0x104u;
    QTest::newRow("F10 up") << 0x79u << false << false << false << 0x105u;
    QTest::newRow("Ctrl+Alt, Alt down") << 0xA4u << true << true << false << 0x100u;
    QTest::newRow("Ctrl+Alt+A down") << 0x41u << true << true << true << 0x100u;
    QTest::newRow("Ctrl+A down") << 0x41u << true << true << false << 0x100u;
}

void TestKeyCapture::messages()
{
    QFETCH(uint, vk);
    QFETCH(bool, down);
    QFETCH(bool, ctrl);
    QFETCH(bool, alt);
    QFETCH(uint, message);
    QCOMPARE(platform::keyMessage(vk, down, ctrl, alt), quint32(message));
}

// Each case runs once per instance, 18 rows in all. The recorder's expected trace differs from the
// dialog instances' only in the Alt rows.
void TestKeyCapture::stateMachine_data()
{
    QTest::addColumn<int>("instance");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("reports");
    struct Case
    {
        const char* name;
        const char* events;
        const char* recorder; // what the recorder reports
        const char* dialogs;  // what the single-key and combination instances report
    };
    // The traces show that a down is a repeat only right after a down of the same key. In the
    // overlapping case, the 42d that follows 41u is a fresh press (42+-) although 42 was never
    // released, and only the next 42d reports 42++.
    const Case cases[] = {
        {"held key", "41d 41d 41d 41u", "41+- 41++ 41++ 41--", "41+- 41++ 41++ 41--"},
        {"two overlapping keys", "41d 42d 41u 42d 42d 42u", "41+- 42+- 41-- 42+- 42++ 42--",
         "41+- 42+- 41-- 42+- 42++ 42--"},
        {"same key after release", "41d 41u 41d 41u", "41+- 41-- 41+- 41--", "41+- 41-- 41+- 41--"},
        {"Alt alone", "a4D a4U a4D", "a4+- a4-+ a4++", "a4-- a4-+ a4-+"},
        {"Alt while another key is down", "41d a4D", "41+- a4+-", "41+- a4+-"},
        {"Alt+A", "a4D 41D 41U a4U", "a4+- 41+- 41-+ a4--", "a4-- 41-- 41-+ a4--"},
    };
    for (const Case& c : cases) {
        for (int instance = 0; instance < 3; ++instance) {
            // The instance number serves as the index into instanceName and is compared with
            // KeyboardHook::Recorder to pick which trace is expected.
            QTest::addRow("%s, %s", c.name, instanceName(instance))
                << instance << QString::fromLatin1(c.events)
                << QString::fromLatin1(instance == KeyboardHook::Recorder ? c.recorder : c.dialogs);
        }
    }
}

// Down and repeat as each instance reports them, through the dispatcher.
void TestKeyCapture::stateMachine()
{
    QFETCH(int, instance);
    QFETCH(QString, events);
    QFETCH(QString, reports);
    // Constructing the probe installs the instance's hook; the next line checks that a handle was
    // stored.
    Reports hook{KeyboardHook::Instance(instance)};
    QVERIFY(KeyboardHook::Storage(KeyboardHook::Instance(instance)).hookHandle != 0);
    injectAll(events);
    QCOMPARE(hook.joined(), reports);
}

// The recorder removes its hook from inside its callback: that event is its last; the others go on.
void TestKeyCapture::removedInsideCallback()
{
    Reports single{KeyboardHook::SingleKey};
    // A second object for the recorder instance. The lambda captures it by reference, so it must
    // stay in scope until injection is over.
    KeyboardHook recorder(KeyboardHook::Recorder);
    recorder.InstallKeyHook();
    QStringList seen;
    // keyCallback() gives an assignable callback. This one records the event and removes the hook
    // at once, so 41u and 42d must not reach it.
    recorder.keyCallback() = [&](int vk, bool down, bool repeat) {
        seen << KeyCaptureProbe::report(vk, down, repeat);
        recorder.RemoveKeyHook();
    };
    injectAll(QStringLiteral("41d 41u 42d"));
    QCOMPARE(seen, QStringList{QStringLiteral("41+-")});
    // Removal clears the stored handle, yet the single-key instance still receives all three
    // events.
    QCOMPARE(KeyboardHook::Storage(KeyboardHook::Recorder).hookHandle, KeyHookHandle(0));
    QCOMPARE(single.joined(), QStringLiteral("41+- 41-- 42+-"));
    // The state it had stays with the instance.
    QCOMPARE(KeyboardHook::Storage(KeyboardHook::Recorder).lastVirtualKey, 0x41u);
}

void TestKeyCapture::removingOneKeepsOthers()
{
    Reports recorder{KeyboardHook::Recorder};
    Reports single{KeyboardHook::SingleKey};
    Reports combination{KeyboardHook::Combination};
    // Removing through the probe's own hook object ends only the single-key instance. No event
    // reaches it, so its reset lastVirtualKey stays 0.
    single.hook().RemoveKeyHook();
    injectAll(QStringLiteral("51d 51u"));
    QCOMPARE(recorder.joined(), QStringLiteral("51+- 51--"));
    QCOMPARE(combination.joined(), QStringLiteral("51+- 51--"));
    QVERIFY(single.seen().isEmpty());
    QCOMPARE(KeyboardHook::Storage(KeyboardHook::SingleKey).lastVirtualKey, 0u);
}

void TestKeyCapture::installTwiceReportsOnce()
{
    Reports combination{KeyboardHook::Combination};
    const KeyHookHandle first = KeyboardHook::Storage(KeyboardHook::Combination).hookHandle;
    KeyboardHook other(KeyboardHook::Combination);
    // Installing for an instance that already has a hook returns the stored handle instead of
    // adding a second hook, so 41d is reported once.
    QCOMPARE(other.InstallKeyHook(), first);
    injectAll(QStringLiteral("41d"));
    QCOMPARE(combination.joined(), QStringLiteral("41+-"));
    // One removal ends it.
    other.RemoveKeyHook();
    // After one removal through the other object, the probe for the same instance sees nothing
    // more, because the handle is shared.
    injectAll(QStringLiteral("41u"));
    QCOMPARE(combination.joined(), QStringLiteral("41+-"));
}

void TestKeyCapture::removeIdleDoesNothing()
{
    Reports recorder{KeyboardHook::Recorder};
    KeyboardHook idle(KeyboardHook::SingleKey);
    // Removing a hook that was never installed, even twice, must not disturb other instances.
    idle.RemoveKeyHook();
    idle.RemoveKeyHook();
    injectAll(QStringLiteral("41d"));
    QCOMPARE(recorder.joined(), QStringLiteral("41+-"));
}

// With no window of the program active nothing is reported and no state changes.
void TestKeyCapture::silentWhileInactive()
{
    Reports recorder{KeyboardHook::Recorder};
    m_window->hide();
    // Polled, because deactivation reaches the program asynchronously from the window system.
    QTRY_VERIFY(!KeyDispatcher::programActive());
    // inject answers false when it delivered nothing.
    QVERIFY(!KeyDispatcher::instance()->inject(0x41, platform::WmKeyDown));
    QVERIFY(recorder.seen().isEmpty());
    QCOMPARE(KeyboardHook::Storage(KeyboardHook::Recorder).lastVirtualKey, 0u);
    QCOMPARE(KeyboardHook::Storage(KeyboardHook::Recorder).keyDown, false);

    // Delivery comes back once the window is active again, showing that the refusal came from
    // inactivity alone.
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QVERIFY(KeyDispatcher::instance()->inject(0x41, platform::WmKeyDown));
    QCOMPARE(recorder.joined(), QStringLiteral("41+-"));
}

// Keys typed into the program's window reach the layer once each, classified, and go on to the focused
// widget: nothing is consumed.
void TestKeyCapture::typedKeysReachLayerOnce()
{
    Reports recorder{KeyboardHook::Recorder};
    Reports combination{KeyboardHook::Combination};
    QWindow* window = m_window->windowHandle();
    QVERIFY(window);
    QTest::keyClick(window, Qt::Key_A);
    // KeypadModifier makes Key_1 a keypad key, reported as 0x61 as in the qtKeys table.
    QTest::keyClick(window, Qt::Key_1, Qt::KeypadModifier);
    QTest::keyPress(window, Qt::Key_Alt);
    QTest::keyRelease(window, Qt::Key_Alt);
    QTest::keyClick(window, Qt::Key_B);
    // Each key appears exactly once per instance. For the Alt press the recorder reports a4+- and
    // the combination instance a4--, the same split as in the Alt rows of stateMachine.
    QCOMPARE(recorder.joined(), QStringLiteral("41+- 41-- 61+- 61-- a4+- a4-+ 42+- 42--"));
    QCOMPARE(combination.joined(), QStringLiteral("41+- 41-- 61+- 61-- a4-- a4-+ 42+- 42--"));
    // "a1b" shows that every key passed on to the field, and that Alt added no text.
    QCOMPARE(m_field->text(), QStringLiteral("a1b"));
    // The feeder must be named xcb under the xcb platform and application on any other.
    QCOMPARE(KeyDispatcher::instance()->feederName(),
             QGuiApplication::platformName() == QLatin1String("xcb") ? "xcb" : "application");
}

void TestKeyCapture::xcbFeeder_data()
{
    QTest::addColumn<QString>("events"); // "p30@1": press (p) or release (r) of evdev code 30 at time 1
    QTest::addColumn<int>("state");      // the modifier mask of every event
    QTest::addColumn<QString>("reports");
    QTest::newRow("A pressed and released") << "p30@1 r30@2" << 0 << "41+- 41--";
    // The server pairs every repeat with a release at the same time: those releases are dropped.
    QTest::newRow("A held with repeats") << "p30@1 r30@50 p30@50 r30@80 p30@80 r30@99" << 0 << "41+- 41++ 41++ 41--";
    // The row names give 0x10 as the NumLock state and 0x04 as Ctrl held. Code 85 has no table
    // entry and is reported as ff, not 0. With Ctrl held, the Alt release lacks the repeat flag
    // that right Alt alone shows.
    QTest::newRow("keypad 1 with NumLock") << "p79@1 r79@2" << 0x10 << "61+- 61--";
    QTest::newRow("keypad 1 without NumLock") << "p79@1 r79@2" << 0 << "23+- 23--";
    QTest::newRow("right Alt") << "p100@1 r100@2" << 0 << "a5+- a5-+";
    QTest::newRow("Ctrl held, Alt") << "p56@1 r56@2" << 0x04 << "a4+- a4--";
    QTest::newRow("unknown key") << "p85@1 r85@2" << 0 << "ff+- ff--";
}

// The xcb filter, fed the events the X server sends for the program's windows.
void TestKeyCapture::xcbFeeder()
{
#ifdef HAVE_XCB
    QFETCH(QString, events);
    QFETCH(int, state);
    QFETCH(QString, reports);
    Reports recorder{KeyboardHook::Recorder};
    platform::XcbKeyFeeder feeder(KeyDispatcher::instance());
    for (const QString& event : events.split(QLatin1Char(' '))) {
        // A zeroed event; only type, keycode, time and modifier state are filled in.
        xcb_key_press_event_t key = {};
        key.response_type = event.startsWith(QLatin1Char('p')) ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
        // The digits between the leading letter and '@' are the evdev code, 30 for "p30@1".
        const int code = event.mid(1, event.indexOf(QLatin1Char('@')) - 1).toInt();
        // X keycodes are evdev codes plus 8, so 30 is sent as 38. A sum over 255 does not fit the
        // 8-bit field and is sent as 0.
        key.detail = quint8(code + 8 > 255 ? 0 : code + 8);
        // Everything after '@' is the server time, which the feeder compares to pair a release
        // with the next press.
        key.time = event.section(QLatin1Char('@'), 1).toUInt();
        key.state = quint16(state);
        long result = 0;
        // The filter must return false so Qt still handles every event.
        QVERIFY(!feeder.nativeEventFilter("xcb_generic_event_t", &key, &result));
    }
    // A release is held back until the events queued with it are seen.
    QTRY_COMPARE(recorder.joined(), reports);
#else
    // Without xcb support this case is reported as skipped, not passed.
    QSKIP("built without xcb");
#endif
}

// Creates the application object the widgets need and runs every slot in declaration order.
QTEST_MAIN(TestKeyCapture)
#include "tst_keycapture.moc"
