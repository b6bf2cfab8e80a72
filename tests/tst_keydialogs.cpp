/*
 * Tests the four key dialogs. GroupKey captures a combination of up to three keys plus ticked
 * modifiers through the combination hook, and addKey captures one key through the single-key hook.
 * FireKey takes an interval and a count, and AddDelayTime one delay. Keys reach the capture
 * dialogs as KeyCaptureProbe::inject tokens or as Qt key events on the window. Results are read
 * from the "lineEdit" field, the public keyText, accepted, interval, count and delay members, and
 * the hook storage. Tests that call exec() register handlers on a ModalDriver that run while the
 * dialog is modal, and done() and failures() report how the handlers fared. Later slots check
 * texts in three languages, skin pictures and sizes, and save screenshots; init resets the
 * language and cleanup removes every hook and resets its storage.
 */
#include "app/LanguageTables.h"
#include "device/PostMsg.h"
#include "pages/button/FireKey.h"
#include "pages/button/GroupKey.h"
#include "platform/keycapture/KeyDispatcher.h"
#include "platform/keycapture/KeyboardHook.h"
#include "support/KeyCaptureProbe.h"
#include "support/ModalDriver.h"
#include "support/SkinCheck.h"
#include "support/Texts.h"
#include "widgets/AddDelayTime.h"
#include "widgets/addKey.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// The names serve as each dialog's objectName, as makeDialog's keys and as screenshot file
// prefixes.
const QStringList Dialogs = {QStringLiteral("GroupKey"), QStringLiteral("addKey"), QStringLiteral("FireKey"),
                             QStringLiteral("AddDelayTime")};

// The caller owns the new dialog, and callers wrap it in unique_ptr. An unknown name gives
// nullptr.
QDialog* makeDialog(const QString& name)
{
    if (name == QLatin1String("GroupKey"))
        return new GroupKey;
    if (name == QLatin1String("addKey"))
        return new addKey;
    if (name == QLatin1String("FireKey"))
        return new FireKey;
    if (name == QLatin1String("AddDelayTime"))
        return new AddDelayTime;
    return nullptr;
}

// The capture dialogs show what they captured in their "lineEdit" child.
QString fieldOf(QWidget* dialog)
{
    return ModalDriver::textOf(dialog, QStringLiteral("lineEdit"));
}

// Null when the dialog has no spin box of that name.
QSpinBox* spinOf(QWidget* dialog, const char* name)
{
    return dialog->findChild<QSpinBox*>(QLatin1String(name));
}

// Waits for activation because keys are delivered only while a program window is active.
bool showActive(QWidget* window)
{
    window->show();
    return QTest::qWaitForWindowActive(window);
}

// Types text into a window as the desktop would: one key event pair per character.
void typeInto(QWidget* window, const QString& text)
{
    // toLatin1 limits this to Latin-1 text; the tests type only digits and capital letters.
    for (const QChar c : text)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
}

// Joins every ModalDriver failure into one message for QVERIFY2.
QString failures(const ModalDriver& driver)
{
    return driver.failures().join(QStringLiteral("; "));
}

} // namespace

// Slots that call exec() leave the dialog's buttons to ModalDriver handlers; the others show the
// dialog and inspect it directly.
class TestKeyDialogs : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void groupKeySequences_data();
    void groupKeySequences();
    void groupKeySequenceTimesOut();
    void groupKeyHandsOver_data();
    void groupKeyHandsOver();
    void groupKeyMoreThanThree();
    void groupKeyTypedEscape();
    void groupKeyPasteUpperCase();

    void addKeyNames_data();
    void addKeyNames();
    void addKeyResult_data();
    void addKeyResult();
    void addKeyTyped();
    void unmappedKeyHasNoName_data();
    void unmappedKeyHasNoName();

    void captureEndsWithDialog_data();
    void captureEndsWithDialog();

    void fireKey_data();
    void fireKey();
    void delayRangeAndDefaults();
    void delayTyped_data();
    void delayTyped();

    void texts_data();
    void texts();
    void skin_data();
    void skin();
    void screenshots();

  private:
    QWidget* m_window = nullptr; // a window of the program that stays, so the program can be active
};

void TestKeyDialogs::initTestCase()
{
    // Every dialog takes its texts from the loaded languages, and a failure in initTestCase stops
    // the whole run.
    QVERIFY(texts::loadLanguages());
    m_window = new QWidget;
    // Left hidden here; captureEndsWithDialog shows it so that a key can still be delivered after
    // a dialog is gone.
    m_window->resize(120, 60);
}

void TestKeyDialogs::init()
{
    // texts and screenshots change CurrentLanguage, so each test starts again from language 0.
    CurrentLanguage = 0;
}

void TestKeyDialogs::cleanup()
{
    // Same teardown as the key-capture tests: remove each instance's hook, then reset its storage
    // so no handle or last key carries over.
    for (int i = 0; i < 3; ++i) {
        KeyboardHook(KeyboardHook::Instance(i)).RemoveKeyHook();
        KeyboardHook::Storage(KeyboardHook::Instance(i)) = KeyHookStorage();
    }
}

// Parts join with '+'. After Q W E, a fourth key R or a second E starts a new sequence holding
// only that key. A key that repeats the one just taken, or a held key, is not added again.
void TestKeyDialogs::groupKeySequences_data()
{
    QTest::addColumn<QString>("keys"); // KeyCaptureProbe::inject events
    QTest::addColumn<QString>("field");
    QTest::newRow("Q W E") << "51d 51u 57d 57u 45d 45u"
                           << "Q+W+E";
    QTest::newRow("a fourth key starts over") << "51d 51u 57d 57u 45d 45u 52d 52u"
                                              << "R";
    QTest::newRow("the third key again starts over") << "51d 51u 57d 57u 45d 45u 45d 45u"
                                                     << "E";
    QTest::newRow("same key twice") << "51d 51u 51d 51u"
                                    << "Q";
    QTest::newRow("held key") << "51d 51d 51d 51u"
                              << "Q";
    // These rows fix the outcomes. Num1 then 1 gives "Num1", but 1 then Num1 gives "1+Num1". F10
    // then F1 gives "F10", and Tab then T gives "Tab".
    QTest::newRow("Num1 then 1") << "61d 61u 31d 31u"
                                 << "Num1";
    QTest::newRow("1 then Num1") << "31d 31u 61d 61u"
                                 << "1+Num1";
    QTest::newRow("F10 then F1") << "79d 79u 70d 70u"
                                 << "F10";
    QTest::newRow("Tab then T") << "09d 09u 54d 54u"
                                << "Tab";
    // A part named Num+ still joins with '+', so Num+ then A reads "Num++A". The rows also require
    // "B" for Num+ A B and "A+B+Num++Q" for A B Num+ Q.
    QTest::newRow("Num+ then A") << "6bd 6bu 41d 41u"
                                 << "Num++A";
    QTest::newRow("Num+ A B") << "6bd 6bu 41d 41u 42d 42u"
                              << "B";
    QTest::newRow("A B Num+") << "41d 41u 42d 42u 6bd 6bu"
                              << "A+B+Num+";
    QTest::newRow("A B Num+ Q") << "41d 41u 42d 42u 6bd 6bu 51d 51u"
                                << "A+B+Num++Q";
    QTest::newRow("Esc") << "1bd 1bu"
                         << "Esc";
    // Shift and Ctrl keys add no part; modifiers come from the check boxes instead.
    QTest::newRow("modifier keys add nothing") << "a0d a2d 41d 41u a2u a0u"
                                               << "A";
    // A media key after three parts leaves the field empty.
    QTest::newRow("a media key after three parts clears") << "51d 51u 57d 57u 45d 45u add adu"
                                                          << "";
    // In the desktop's form, Alt adds nothing and A is taken.
    QTest::newRow("Alt as the desktop sends it") << "a4k 41k"
                                                 << "A";
    // F10 comes as a system key: the combination instance reports it with the down state of the last
    // plain key message, so on its own it is not taken.
    QTest::newRow("F10 as the desktop sends it") << "79k"
                                                 << "";
}

// What the field reads after keys within one two-second sequence.
void TestKeyDialogs::groupKeySequences()
{
    QFETCH(QString, keys);
    QFETCH(QString, field);
    GroupKey dialog;
    QVERIFY(showActive(&dialog));
    QVERIFY(KeyCaptureProbe::inject(keys));
    QCOMPARE(fieldOf(&dialog), field);
    // Capturing never closes or accepts the dialog; only its buttons do.
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.accepted);
}

// Two seconds after the first key of a sequence the next key starts a new one.
void TestKeyDialogs::groupKeySequenceTimesOut()
{
    GroupKey dialog;
    QVERIFY(showActive(&dialog));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(KeyCaptureProbe::inject(QStringLiteral("51d 51u")));
    QCOMPARE(fieldOf(&dialog), QStringLiteral("Q"));
    // Polls until 2.5 s have passed, more than the two-second sequence window, with a 10 s cap.
    QTRY_VERIFY_WITH_TIMEOUT(clock.elapsed() >= 2500, 10000);
    QVERIFY(KeyCaptureProbe::inject(QStringLiteral("57d 57u")));
    QCOMPARE(fieldOf(&dialog), QStringLiteral("W"));
    // The new sequence runs from W: E right after joins it.
    QVERIFY(KeyCaptureProbe::inject(QStringLiteral("45d 45u")));
    QCOMPARE(fieldOf(&dialog), QStringLiteral("W+E"));
}

void TestKeyDialogs::groupKeyHandsOver_data()
{
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("keyText");
    QTest::newRow("Ctrl and Alt with A") << QStringList{"Ctrl", "Alt"} << "41d 41u"
                                         << "Ctrl+Alt+A";
    // Win is ticked before Ctrl, yet Ctrl comes first in the result.
    QTest::newRow("Win and Ctrl with X") << QStringList{"Win", "Ctrl"} << "58d 58u"
                                         << "Ctrl+Win+X";
    QTest::newRow("Shift alone") << QStringList{"Shift"} << ""
                                 << "Shift";
    QTest::newRow("nothing") << QStringList{} << ""
                             << "";
    QTest::newRow("three typed keys") << QStringList{} << "51d 51u 57d 57u 45d 45u"
                                      << "Q+W+E";
    // The virtual keys 0x25 and 0x08 are named "←" and "BackSpace" in the result.
    QTest::newRow("arrow and BackSpace") << QStringList{"Shift"} << "25d 25u 08d 08u"
                                         << "Shift+←+BackSpace";
}

// OK hands the modifiers (in the order Shift, Ctrl, Alt, Win) and the typed keys over through `keyText`.
void TestKeyDialogs::groupKeyHandsOver()
{
    QFETCH(QStringList, ticks);
    QFETCH(QString, keys);
    QFETCH(QString, keyText);
    GroupKey dialog;
    ModalDriver driver;
    driver.whenModal([&](QWidget* modal) {
        // Each tick is a QCheckBox found by objectName; the check confirms that the click turned
        // it on.
        for (const QString& tick : ticks) {
            QVERIFY(ModalDriver::click(modal, tick));
            QVERIFY(modal->findChild<QCheckBox*>(tick)->isChecked());
        }
        QVERIFY(KeyCaptureProbe::inject(keys));
        // NewHong is the OK button; the hand-over happens on this click.
        QVERIFY(ModalDriver::click(modal, QStringLiteral("NewHong")));
    });
    // exec() returns Rejected even after OK; the outcome travels in accepted and keyText.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY2(driver.done(), qPrintable(failures(driver)));
    QVERIFY(dialog.accepted);
    QCOMPARE(dialog.keyText, keyText);
    // However the dialog closed, the combination hook must be gone.
    QCOMPARE(KeyboardHook::Storage(KeyboardHook::Combination).hookHandle, KeyHookHandle(0));
}

// More than three parts: the notice, then an empty field with the ticks kept; capture goes on.
void TestKeyDialogs::groupKeyMoreThanThree()
{
    GroupKey dialog;
    ModalDriver driver;
    QString notice;
    driver.whenModal([&](QWidget* modal) {
        QVERIFY(ModalDriver::click(modal, QStringLiteral("Ctrl")));
        QVERIFY(ModalDriver::click(modal, QStringLiteral("Alt")));
        // Ctrl, Alt, A and B make four parts, one too many.
        QVERIFY(KeyCaptureProbe::inject(QStringLiteral("41d 41u 42d 42u")));
        QCOMPARE(fieldOf(modal), QStringLiteral("A+B"));
        QVERIFY(ModalDriver::click(modal, QStringLiteral("NewHong"))); // runs the notice
        QCOMPARE(fieldOf(modal), QString());
        QVERIFY(modal->findChild<QCheckBox*>(QStringLiteral("Ctrl"))->isChecked());
        QVERIFY(modal->findChild<QCheckBox*>(QStringLiteral("Alt"))->isChecked());
        QVERIFY(modal->isVisible());
        QVERIFY(!dialog.accepted);
        // The dialog takes the keyboard back from the closed notice.
        QTRY_VERIFY(QGuiApplication::focusWindow() == modal->windowHandle());
        QVERIFY(KeyCaptureProbe::inject(QStringLiteral("43d 43u")));
        QCOMPARE(fieldOf(modal), QStringLiteral("C"));
        QVERIFY(ModalDriver::click(modal, QStringLiteral("NewHong")));
    });
    // Serves the notice that the first handler's OK click opens while that handler is still
    // running.
    driver.whenModal([&](QWidget* modal) {
        QCOMPARE(modal->objectName(), QStringLiteral("GroupMaxThree"));
        // The notice sits at the dialog's top-left corner in global coordinates.
        QCOMPARE(modal->pos(), dialog.mapToGlobal(QPoint(0, 0)));
        notice = ModalDriver::textOf(modal, QStringLiteral("label"));
        QVERIFY(ModalDriver::click(modal, QStringLiteral("NewHong")));
    });
    dialog.exec();
    QVERIFY2(driver.done(), qPrintable(failures(driver)));
    QCOMPARE(notice, texts::fileText(0, QStringLiteral("MaxThree"), QStringLiteral("label")));
    QVERIFY(dialog.accepted);
    // Only the capture made after the notice counts: Ctrl and Alt stay ticked and C is the one
    // key.
    QCOMPARE(dialog.keyText, QStringLiteral("Ctrl+Alt+C"));
}

// A typed Escape is captured as "Esc" and does not close the dialog.
void TestKeyDialogs::groupKeyTypedEscape()
{
    GroupKey dialog;
    ModalDriver driver;
    driver.whenModal([&](QWidget* modal) {
        QTest::keyClick(modal->windowHandle(), Qt::Key_Escape);
        QCOMPARE(fieldOf(modal), QStringLiteral("Esc"));
        QTest::keyClick(modal->windowHandle(), Qt::Key_F12);
        QCOMPARE(fieldOf(modal), QStringLiteral("Esc+F12"));
        QVERIFY(modal->isVisible());
        // NewHong_2 is Cancel, so accepted stays false.
        QVERIFY(ModalDriver::click(modal, QStringLiteral("NewHong_2")));
    });
    dialog.exec();
    QVERIFY2(driver.done(), qPrintable(failures(driver)));
    QVERIFY(!dialog.accepted);
}

// A text pasted into the field turns upper case and is handed over that way.
void TestKeyDialogs::groupKeyPasteUpperCase()
{
    GroupKey dialog;
    ModalDriver driver;
    driver.whenModal([&](QWidget* modal) {
        // The clipboard text is lower case. Pasting through the field itself means the upper case
        // the test checks comes from the dialog.
        QGuiApplication::clipboard()->setText(QStringLiteral("ctrl"));
        modal->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->paste();
        QCOMPARE(fieldOf(modal), QStringLiteral("CTRL"));
        QVERIFY(ModalDriver::click(modal, QStringLiteral("NewHong")));
    });
    dialog.exec();
    QVERIFY2(driver.done(), qPrintable(failures(driver)));
    QVERIFY(dialog.accepted);
    QCOMPARE(dialog.keyText, QStringLiteral("CTRL"));
}

// Per these rows, a "k" token is a whole key, while "v" and "^" give a down and an up separately.
// With LShift released after A the name is LShift; released before A, it is A.
void TestKeyDialogs::addKeyNames_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("name");
    QTest::newRow("right Ctrl") << "a3k"
                                << "RCtrl";
    QTest::newRow("left Alt, system messages") << "a4k"
                                               << "LAlt";
    QTest::newRow("right Windows key") << "5ck"
                                       << "RWin";
    QTest::newRow("LShift held over A, released last") << "a0v 41v 41^ a0^"
                                                       << "LShift";
    QTest::newRow("LShift released before A") << "a0v 41v a0^ 41^"
                                              << "A";
    // A media key after A clears the name.
    QTest::newRow("a media key after A") << "41k adk"
                                         << "";
    QTest::newRow("left arrow") << "25k"
                                << "←";
    QTest::newRow("Backspace") << "08k"
                               << "BackSpace";
    QTest::newRow("keypad minus") << "6dk"
                                  << "Num-";
}

// The last key event wins, press or release; left and right modifiers are told apart.
void TestKeyDialogs::addKeyNames()
{
    QFETCH(QString, keys);
    QFETCH(QString, name);
    addKey dialog;
    QVERIFY(showActive(&dialog));
    QVERIFY(KeyCaptureProbe::inject(keys));
    // keyText and the field always show the same name.
    QCOMPARE(dialog.keyText, name);
    QCOMPARE(fieldOf(&dialog), name);
}

// OK with nothing captured still accepts, with an empty keyText. Cancel and the close button keep
// the captured "A" in keyText but leave accepted false.
void TestKeyDialogs::addKeyResult_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("keyText");
    QTest::newRow("OK after right Ctrl") << "a3k"
                                         << "NewHong" << int(QDialog::Accepted) << true << "RCtrl";
    QTest::newRow("OK without a key") << ""
                                      << "NewHong" << int(QDialog::Accepted) << true << "";
    QTest::newRow("Cancel") << "41k"
                            << "NewHong_2" << int(QDialog::Rejected) << false << "A";
    QTest::newRow("close button") << "41k"
                                  << "CloseButton" << int(QDialog::Rejected) << false << "A";
}

// OK ends exec() accepted, Cancel and the close button rejected.
void TestKeyDialogs::addKeyResult()
{
    QFETCH(QString, keys);
    QFETCH(QString, button);
    QFETCH(int, result);
    QFETCH(bool, accepted);
    QFETCH(QString, keyText);
    addKey dialog;
    ModalDriver driver;
    driver.whenModal([&](QWidget* modal) {
        QVERIFY(KeyCaptureProbe::inject(keys));
        QVERIFY(ModalDriver::click(modal, button));
    });
    // Unlike GroupKey and FireKey, addKey ends exec() with Accepted on OK.
    QCOMPARE(dialog.exec(), result);
    QVERIFY2(driver.done(), qPrintable(failures(driver)));
    QCOMPARE(dialog.accepted, accepted);
    QCOMPARE(dialog.keyText, keyText);
    // The single-key hook must be gone after every way of closing.
    QCOMPARE(KeyboardHook::Storage(KeyboardHook::SingleKey).hookHandle, KeyHookHandle(0));
}

// Keys typed into the dialog: each reaches the layer once, Escape is taken as a key and closes nothing.
void TestKeyDialogs::addKeyTyped()
{
    addKey dialog;
    ModalDriver driver;
    QString probeSeen;
    driver.whenModal([&](QWidget* modal) {
        // Made inside the handler, so the probe records only the two keys typed here.
        KeyCaptureProbe probe(KeyboardHook::Recorder);
        QTest::keyClick(modal->windowHandle(), Qt::Key_A);
        QCOMPARE(fieldOf(modal), QStringLiteral("A"));
        QTest::keyClick(modal->windowHandle(), Qt::Key_Escape);
        QCOMPARE(fieldOf(modal), QStringLiteral("Esc"));
        QVERIFY(modal->isVisible());
        probeSeen = probe.joined();
        QVERIFY(ModalDriver::click(modal, QStringLiteral("NewHong")));
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY2(driver.done(), qPrintable(failures(driver)));
    // Escape reaches the layer as 0x1b, pressed and released like any other key.
    QCOMPARE(probeSeen, QStringLiteral("41+- 41-- 1b+- 1b--"));
    QCOMPARE(dialog.keyText, QStringLiteral("Esc"));
}

void TestKeyDialogs::unmappedKeyHasNoName_data()
{
    QTest::addColumn<QString>("dialogName");
    QTest::addColumn<QString>("typedFirst");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("field");
    // typedFirst gives the field a name first, so an empty field afterwards shows that the
    // unmapped key replaced it.
    QTest::newRow("single key: Hangul after A") << "addKey"
                                                << "A" << int(Qt::Key_Hangul) << "";
    QTest::newRow("single key: web key after A") << "addKey"
                                                 << "A" << int(Qt::Key_WWW) << "";
    // Counted as a press without a name: with three parts shown it starts a new, empty combination.
    QTest::newRow("combination: Hangul after Q W E") << "GroupKey"
                                                     << "QWE" << int(Qt::Key_Hangul) << "";
}

// A key that the tables cannot map is still a key, one without a name.
void TestKeyDialogs::unmappedKeyHasNoName()
{
    QFETCH(QString, dialogName);
    QFETCH(QString, typedFirst);
    QFETCH(int, key);
    QFETCH(QString, field);
    std::unique_ptr<QDialog> dialog(makeDialog(dialogName));
    QVERIFY(showActive(dialog.get()));
    typeInto(dialog.get(), typedFirst);
    // Confirms the premise: the first keys did give the field a name.
    QVERIFY(!fieldOf(dialog.get()).isEmpty());
    // With a text of its own: QtTest has no character for these keys.
    QTest::sendKeyEvent(QTest::Click, dialog->windowHandle(), Qt::Key(key), QString(), Qt::NoModifier);
    QCOMPARE(fieldOf(dialog.get()), field);
    // qobject_cast yields null for GroupKey, so keyText is compared for the single-key dialog
    // only.
    if (auto* single = qobject_cast<addKey*>(dialog.get()))
        QCOMPARE(single->keyText, field);
}

// Two dialogs times four ways makes eight rows. NewHong_2 and CloseButton are clicked, "window
// system" calls close(), and "destroyed" deletes the dialog.
void TestKeyDialogs::captureEndsWithDialog_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("way");
    for (const char* dialog : {"GroupKey", "addKey"}) {
        for (const char* way : {"NewHong_2", "CloseButton", "window system", "destroyed"})
            QTest::addRow("%s, %s", dialog, way) << QString::fromLatin1(dialog) << QString::fromLatin1(way);
    }
}

// However a key-capture dialog goes away, a later key reaches none of its callbacks.
void TestKeyDialogs::captureEndsWithDialog()
{
    QFETCH(QString, dialog);
    QFETCH(QString, way);
    // GroupKey captures through the combination instance, addKey through the single-key one.
    const auto instance = dialog == QLatin1String("GroupKey") ? KeyboardHook::Combination : KeyboardHook::SingleKey;
    std::unique_ptr<QDialog> window(makeDialog(dialog));
    QVERIFY(showActive(window.get()));
    QVERIFY(KeyCaptureProbe::inject(QStringLiteral("41d 41u")));
    QCOMPARE(fieldOf(window.get()), QStringLiteral("A"));
    QVERIFY(KeyboardHook::Storage(instance).hookHandle != 0);

    // reset() deletes the dialog and leaves window null, which the check at the end takes into
    // account.
    if (way == QLatin1String("destroyed"))
        window.reset();
    else if (way == QLatin1String("window system"))
        QVERIFY(window->close());
    else
        QVERIFY(ModalDriver::click(window.get(), way));
    // Every way of ending must clear the instance's hook handle.
    QCOMPARE(KeyboardHook::Storage(instance).hookHandle, KeyHookHandle(0));

    // Another window of the program in front, so the key is delivered: the instance's procedure stays still.
    QVERIFY(showActive(m_window));
    // The recorder's report proves that B really was delivered.
    KeyCaptureProbe recorder(KeyboardHook::Recorder);
    QVERIFY(KeyCaptureProbe::inject(QStringLiteral("42d")));
    QCOMPARE(recorder.joined(), QStringLiteral("42+-"));
    // lastVirtualKey must read 0 although A was captured earlier, and B must not set it.
    QCOMPARE(KeyboardHook::Storage(instance).lastVirtualKey, 0u);
    if (window)
        QCOMPARE(fieldOf(window.get()), QStringLiteral("A"));
    // Hidden again so it does not stay active for later tests.
    m_window->hide();
}

void TestKeyDialogs::fireKey_data()
{
    QTest::addColumn<int>("presetInterval"); // -1: no preset
    QTest::addColumn<int>("presetCount");
    QTest::addColumn<int>("shownInterval");
    QTest::addColumn<int>("shownCount");
    QTest::addColumn<QString>("action"); // a button, or "Escape"
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("count");
    QTest::newRow("defaults, OK") << -1 << -1 << 10 << 3 << "NewHong" << true << 10 << 3;
    QTest::newRow("stored values, OK") << 120 << 0 << 120 << 0 << "NewHong" << true << 120 << 0;
    // Presets clamp into 10-255 and 0-3: 5 and -2 show as 10 and 0, and 300 and 7 show as 255 and
    // 3.
    QTest::newRow("low presets clamp") << 5 << -2 << 10 << 0 << "NewHong" << true << 10 << 0;
    QTest::newRow("high presets clamp") << 300 << 7 << 255 << 3 << "NewHong" << true << 255 << 3;
    // After Cancel, close or Escape, the members keep the constructor's 10 and 3, not the 120 and
    // 1 presets, which only set the spin boxes.
    QTest::newRow("Cancel") << 120 << 1 << 120 << 1 << "NewHong_2" << false << 10 << 3;
    QTest::newRow("close button") << 120 << 1 << 120 << 1 << "CloseButton" << false << 10 << 3;
    QTest::newRow("Escape") << 120 << 1 << 120 << 1 << "Escape" << false << 10 << 3;
}

// Presets clamp to 10-255 and 0-3; only OK hands the numbers over.
void TestKeyDialogs::fireKey()
{
    QFETCH(int, presetInterval);
    QFETCH(int, presetCount);
    QFETCH(int, shownInterval);
    QFETCH(int, shownCount);
    QFETCH(QString, action);
    QFETCH(bool, accepted);
    QFETCH(int, interval);
    QFETCH(int, count);
    FireKey dialog;
    // A fresh dialog starts at accepted false, interval 10 and count 3.
    QCOMPARE(dialog.accepted, false);
    QCOMPARE(dialog.interval, 10);
    QCOMPARE(dialog.count, 3);
    if (presetInterval != -1) {
        dialog.SetInterval(presetInterval);
        dialog.SetCount(presetCount);
    }
    ModalDriver driver;
    driver.whenModal([&](QWidget* modal) {
        // The spin boxes named Time and Count show the presets after clamping.
        QCOMPARE(spinOf(modal, "Time")->value(), shownInterval);
        QCOMPARE(spinOf(modal, "Count")->value(), shownCount);
        if (action == QLatin1String("Escape"))
            QTest::keyClick(modal->windowHandle(), Qt::Key_Escape);
        else
            QVERIFY(ModalDriver::click(modal, action));
    });
    // exec() reports Rejected for every action, OK included; only accepted tells them apart.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY2(driver.done(), qPrintable(failures(driver)));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.accepted, accepted);
    QCOMPARE(dialog.interval, interval);
    QCOMPARE(dialog.count, count);
}

void TestKeyDialogs::delayRangeAndDefaults()
{
    AddDelayTime dialog;
    QSpinBox* spin = spinOf(&dialog, "spinBox");
    QCOMPARE(spin->minimum(), 10);
    QCOMPARE(spin->maximum(), 65535);
    QCOMPARE(spin->value(), 10);
    // delay stays 0 until OK, even though the spin box starts at 10.
    QCOMPARE(dialog.delay, 0);
    QVERIFY(!dialog.accepted);
}

void TestKeyDialogs::delayTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("delay");
    // OK without typing hands over the spin box's starting value of 10.
    QTest::newRow("OK at once") << ""
                                << "NewHong" << true << 10;
    QTest::newRow("250") << "250"
                         << "NewHong" << true << 250;
    QTest::newRow("65535") << "65535"
                           << "NewHong" << true << 65535;
    // 70000 would pass the maximum of 65535, so the box refuses the last digit and keeps 7000.
    QTest::newRow("70000 is refused at its last digit") << "70000"
                                                        << "NewHong" << true << 7000;
    // 5 is below the minimum of 10, and OK hands over 10.
    QTest::newRow("5 is below the minimum") << "5"
                                            << "NewHong" << true << 10;
    // Cancel, the close button and Escape leave delay at 0 whatever was typed.
    QTest::newRow("Cancel") << "250"
                            << "NewHong_2" << false << 0;
    QTest::newRow("close button") << "250"
                                  << "CloseButton" << false << 0;
    QTest::newRow("Escape") << "250"
                            << "Escape" << false << 0;
}

// Digits typed at once go into the spin box (each key reaching the layer once); OK hands the value over.
void TestKeyDialogs::delayTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, action);
    QFETCH(bool, accepted);
    QFETCH(int, delay);
    AddDelayTime dialog;
    ModalDriver driver;
    QStringList reports;
    driver.whenModal([&](QWidget* modal) {
        // Typed keys reach the layer only while the program is active, so the handler waits for
        // that first.
        QVERIFY(QTest::qWaitForWindowActive(modal));
        KeyCaptureProbe probe(KeyboardHook::Recorder);
        typeInto(modal, typed);
        // Taken before the closing action, so Escape and the click do not appear in the reports.
        reports = probe.seen();
        if (action == QLatin1String("Escape"))
            QTest::keyClick(modal->windowHandle(), Qt::Key_Escape);
        else
            QVERIFY(ModalDriver::click(modal, action));
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY2(driver.done(), qPrintable(failures(driver)));
    QCOMPARE(dialog.accepted, accepted);
    QCOMPARE(dialog.delay, delay);
    QStringList expected;
    // Each digit's virtual key equals its character code, so '2' expects "32+-" then "32--".
    for (const QChar c : typed) {
        const QString vk = QString::number(c.unicode(), 16);
        expected << vk + QStringLiteral("+-") << vk + QStringLiteral("--");
    }
    QCOMPARE(reports, expected);
}

void TestKeyDialogs::texts_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("expected"); // "objectName=Element/child"
    // Every dialog's OK and Cancel texts come from the Question element.
    const QStringList buttons = {QStringLiteral("NewHong=Question/NewHong"),
                                 QStringLiteral("NewHong_2=Question/NewHong_2")};
    for (int language = 0; language < 3; ++language) {
        QTest::addRow("GroupKey, language %d", language)
            << "GroupKey" << language << QStringList{"label=groupKey/label"} + buttons;
        QTest::addRow("addKey, language %d", language)
            << "addKey" << language << QStringList{"label=AddKey/label"} + buttons;
        QTest::addRow("FireKey, language %d", language)
            << "FireKey" << language
            << QStringList{"label=FireKey/label", "label_2=FireKey/label_2", "label_3=FireKey/label_3"} + buttons;
        QTest::addRow("AddDelayTime, language %d", language)
            << "AddDelayTime" << language << QStringList{"label=AddDelayTime/label"} + buttons;
    }
}

// Each dialog shows the texts of the language it was made in and follows a language change; the texts fit.
void TestKeyDialogs::texts()
{
    QFETCH(QString, dialog);
    QFETCH(int, language);
    QFETCH(QStringList, expected);
    // The dialog is built in another language, 2 for language 1, then switched by
    // PostSigAllLanguage. This tests the change as well as the final texts.
    CurrentLanguage = (language + 1) % 3;
    std::unique_ptr<QDialog> window(makeDialog(dialog));
    PostMsg::GetInstance()->PostSigAllLanguage(language);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    for (const QString& item : expected) {
        const QString name = item.section(QLatin1Char('='), 0, 0);
        const QString source = item.section(QLatin1Char('='), 1);
        // "FireKey/label_2" splits into element FireKey and child label_2 for texts::fileText.
        const QString text = texts::fileText(language, source.section(QLatin1Char('/'), 0, 0), source.section('/', 1));
        QCOMPARE(ModalDriver::textOf(window.get(), name), text);
    }
    // Every label must wrap, and its wrapped text must fit inside its contents rectangle at the
    // label's own font.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        QVERIFY(label->wordWrap());
        const QRect available = label->contentsRect();
        const QRect needed = QFontMetrics(label->font())
                                 .boundingRect(available, int(label->alignment()) | Qt::TextWordWrap, label->text());
        QVERIFY2(needed.width() <= available.width() && needed.height() <= available.height(),
                 qPrintable(QStringLiteral("%1 needs %2x%3 in %4x%5")
                                .arg(label->text())
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(available.width())
                                .arg(available.height())));
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // 20 pixels for a check box indicator plus an 8-pixel margin: a check box whose text is 50
        // pixels wide needs a width of at least 78.
        const int indicator = qobject_cast<QCheckBox*>(button) ? 20 : 0;
        const int needs = QFontMetrics(button->font()).horizontalAdvance(button->text()) + indicator;
        QVERIFY2(needs + 8 <= button->width(), qPrintable(button->objectName() + QLatin1Char(' ') + button->text()));
    }
}

void TestKeyDialogs::skin_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("urls");
    // Background, three close-button states and two per text button; check boxes two each.
    QTest::newRow("GroupKey") << "GroupKey" << QSize(300, 140) << 1 + 3 + 4 + 8;
    // GroupKey's 16 (1 + 3 + 4 + 8) counts its four modifier check boxes at two pictures each; the
    // other dialogs have none, so 8.
    QTest::newRow("addKey") << "addKey" << QSize(300, 140) << 1 + 3 + 4;
    QTest::newRow("FireKey") << "FireKey" << QSize(406, 170) << 1 + 3 + 4;
    QTest::newRow("AddDelayTime") << "AddDelayTime" << QSize(300, 140) << 1 + 3 + 4;
}

// A frameless top-level dialog of fixed size, every picture it names in the program folder.
void TestKeyDialogs::skin()
{
    QFETCH(QString, dialog);
    QFETCH(QSize, size);
    QFETCH(int, urls);
    std::unique_ptr<QDialog> window(makeDialog(dialog));
    // objectName must match the name the dialog was built from.
    QCOMPARE(window->objectName(), dialog);
    QVERIFY(!window->parentWidget());
    QCOMPARE(window->windowType(), Qt::Dialog);
    // Frameless, but still managed by the window manager.
    QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!window->windowFlags().testFlag(Qt::BypassWindowManagerHint));
    QVERIFY(showActive(window.get()));
    QCOMPARE(window->size(), size);
    int seen = 0;
    // pictureProblems lists each picture it cannot find and counts in seen every picture the skin
    // names.
    const QStringList missing = skincheck::pictureProblems(window.get(), &seen);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));
    QCOMPARE(seen, urls);
    // Line edits inside a spin box are skipped, because the spin box itself is checked; every
    // other field must set its own background colour.
    for (QWidget* field : window->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(field) && !qobject_cast<QSpinBox*>(field->parentWidget()))
            QVERIFY2(field->styleSheet().contains(QLatin1String("background-color")), qPrintable(field->objectName()));
        if (qobject_cast<QSpinBox*>(field))
            QVERIFY2(field->styleSheet().contains(QLatin1String("background-color")), qPrintable(field->objectName()));
    }
}

// Each dialog in each language, with something captured or entered, for a person to look at.
void TestKeyDialogs::screenshots()
{
    // The folder sits beside the test binary's directory and is created when missing.
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
    QDir().mkpath(folder);
    // Indexed by language number, in the same order as CurrentLanguage.
    const QStringList names = {QStringLiteral("en"), QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")};
    for (int language = 0; language < 3; ++language) {
        CurrentLanguage = language;
        for (const QString& dialog : Dialogs) {
            std::unique_ptr<QDialog> window(makeDialog(dialog));
            QVERIFY(showActive(window.get()));
            // Each dialog gets content first. GroupKey gets Ctrl ticked with A and 0x2e, addKey
            // gets right Ctrl, FireKey gets interval 40, and AddDelayTime gets 250 typed.
            if (dialog == QLatin1String("GroupKey")) {
                QVERIFY(ModalDriver::click(window.get(), QStringLiteral("Ctrl")));
                QVERIFY(KeyCaptureProbe::inject(QStringLiteral("41d 41u 2ed 2eu")));
            } else if (dialog == QLatin1String("addKey")) {
                QVERIFY(KeyCaptureProbe::inject(QStringLiteral("a3d a3u")));
            } else if (dialog == QLatin1String("FireKey")) {
                static_cast<FireKey*>(window.get())->SetInterval(40);
            } else {
                typeInto(window.get(), QStringLiteral("250"));
            }
            // For example "GroupKey-en.png" for GroupKey in language 0.
            const QString path = folder + QStringLiteral("/%1-%2.png").arg(dialog, names.at(language));
            QVERIFY(window->grab().save(path));
            // A non-empty file shows that the grab was really written.
            QVERIFY(QFileInfo(path).size() > 0);
        }
    }
}

// Creates the application object the dialogs need and runs every slot in declaration order.
QTEST_MAIN(TestKeyDialogs)
#include "tst_keydialogs.moc"
