/*
 * Qt Test suite for the program's small frameless message dialogs, their texts in three languages,
 * and the dialog shown when the program is already running or a file is damaged. Data slots build
 * rows of dialog name, reason and language index. makeDialog sets the globals a dialog reads and
 * then constructs it, so CurrentLanguage, OfflineReason or ImportResult must be set before the
 * call. Modal runs are driven by ModalDriver handlers that act inside exec(), and the result is
 * read afterwards through confirmedOf or captured strings. init resets the globals before every
 * row, while setStoredLanguage writes the Macro.ini value that ExeIsRun and the damaged-file
 * notice read instead of CurrentLanguage.
 */
#include "app/DamagedFile.h"
#include "app/LanguageTables.h"
#include "app/MacroIni.h"
#include "device/ParseSensorHeader.h"
#include "device/PendingMacros.h"
#include "device/PostMsg.h"
#include "platform/UserFolder.h"
#include "support/ModalDriver.h"
#include "support/SkinCheck.h"
#include "support/Texts.h"
#include "widgets/ContainReset.h"
#include "widgets/DeleteConfirm.h"
#include "widgets/DialogPlacement.h"
#include "widgets/ExeIsRun.h"
#include "widgets/GroupMaxThree.h"
#include "widgets/InportFail.h"
#include "widgets/KeyNumberLimit.h"
#include "widgets/LeftButtonOnly.h"
#include "widgets/MakeMacro.h"
#include "widgets/SameMacro.h"
#include "widgets/UpDataParam.h"
#include "widgets/UpDateWarning.h"
#include "windows/MouseOffLine.h"
#include "windows/QuestiondialogB.h"
#include "windows/RePair.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// The twelve dialogs that most tests loop over; ExeIsRun is known to makeDialog but is added only
// where a test appends it, and UpDataParam is built directly.
const QStringList Dialogs = {
    QStringLiteral("QuestiondialogB"), QStringLiteral("MouseOffLine"),   QStringLiteral("LeftButtonOnly"),
    QStringLiteral("MakeMacro"),       QStringLiteral("SameMacro"),      QStringLiteral("GroupMaxThree"),
    QStringLiteral("ContainReset"),    QStringLiteral("KeyNumberLimit"), QStringLiteral("RePair"),
    QStringLiteral("DeleteConfirm"),   QStringLiteral("InportFail"),     QStringLiteral("UpDateWarning")};

// "Element/child" is a language text; anything else is taken literally.
QString expectedText(int language, const QString& spec)
{
    // Only the first slash splits: "Question/NewHong" gives element "Question" and child
    // "NewHong". A literal text that happened to contain a slash would be looked up as a language
    // text.
    const int slash = spec.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return spec;
    return texts::fileText(language, spec.left(slash), spec.mid(slash + 1));
}

// Sets the global that the dialog reads, then makes it.
QDialog* makeDialog(const QString& name, int reason = 0)
{
    // Names are compared in turn, and a name matched by none falls through to nullptr; only
    // parentlessFlags checks for that.
    if (name == QLatin1String("QuestiondialogB"))
        return new QuestiondialogB;
    if (name == QLatin1String("MouseOffLine")) {
        // The dialog reads OfflineReason while it is built, so it is set first. The texts rows use
        // 0, 1 and 7, where 7 shows a fixed English sentence.
        OfflineReason = reason;
        return new MouseOffLine;
    }
    if (name == QLatin1String("LeftButtonOnly"))
        return new LeftButtonOnly;
    if (name == QLatin1String("MakeMacro"))
        return new MakeMacro;
    if (name == QLatin1String("SameMacro"))
        return new SameMacro;
    if (name == QLatin1String("GroupMaxThree"))
        return new GroupMaxThree;
    if (name == QLatin1String("ContainReset"))
        return new ContainReset;
    if (name == QLatin1String("KeyNumberLimit"))
        return new KeyNumberLimit;
    if (name == QLatin1String("RePair"))
        return new RePair;
    if (name == QLatin1String("DeleteConfirm"))
        return new DeleteConfirm;
    if (name == QLatin1String("InportFail")) {
        // Like OfflineReason, ImportResult is read at construction; the texts rows map 1 to label,
        // 2 to label_1 and 0 to a fixed English sentence.
        ImportResult = reason;
        return new InportFail;
    }
    if (name == QLatin1String("UpDateWarning"))
        return new UpDateWarning;
    if (name == QLatin1String("ExeIsRun"))
        return new ExeIsRun;
    return nullptr;
}

// Only these three classes carry a confirmed field; any other dialog, such as UpDateWarning, and a
// null pointer (qobject_cast yields null) give false.
bool confirmedOf(QDialog* dialog)
{
    if (auto* d = qobject_cast<ContainReset*>(dialog))
        return d->confirmed;
    if (auto* d = qobject_cast<RePair*>(dialog))
        return d->confirmed;
    if (auto* d = qobject_cast<DeleteConfirm*>(dialog))
        return d->confirmed;
    return false;
}

// Text buttons (every tool button but the close button) by object name.
QMap<QString, QString> textButtons(QWidget* dialog)
{
    QMap<QString, QString> buttons;
    // findChildren searches recursively, so nested tool buttons count too; two buttons with the
    // same object name collapse into one entry, the later insert winning.
    for (QToolButton* button : dialog->findChildren<QToolButton*>()) {
        if (button->objectName() != QLatin1String("CloseButton"))
            buttons.insert(button->objectName(), button->text());
    }
    return buttons;
}

// Shared by screenshots and damagedFileNotice, so both write their pictures to the same place.
QString screenshotFolder()
{
    return skincheck::screenshotFolder();
}

// Why the dialog's message does not fit its word-wrapped label, or a button text its button; empty when all fit.
QString misfitOf(QWidget* dialog)
{
    // The message must be a QLabel named "label"; every dialog in these tests has one.
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("label"));
    // A label that does not wrap is reported at once, since the measurement below assumes
    // wrapping.
    if (!label->wordWrap())
        return QStringLiteral("the label does not wrap");
    // contentsRect leaves out the label's frame and margins, so the text is measured against the
    // space it really gets.
    const QRect available = label->contentsRect();
    // boundingRect wraps the text at the available width and returns the size it needs; for
    // example three wrapped lines of 16 px need a height of 48, so a 260x40 label gives "text
    // needs 250x48 in 260x40".
    const QRect needed =
        QFontMetrics(label->font()).boundingRect(available, int(label->alignment()) | Qt::TextWordWrap, label->text());
    if (needed.width() > available.width() || needed.height() > available.height())
        return QStringLiteral("%1 needs %2x%3 in %4x%5")
            .arg(label->text())
            .arg(needed.width())
            .arg(needed.height())
            .arg(available.width())
            .arg(available.height());
    // Each button, the close button included, needs its text's advance plus 8 px of slack: a
    // button 80 px wide holds text up to 72 px wide. An empty close-button text needs only 8 px.
    for (QToolButton* button : dialog->findChildren<QToolButton*>()) {
        if (QFontMetrics(button->font()).horizontalAdvance(button->text()) + 8 > button->width())
            return button->objectName() + QLatin1Char(' ') + button->text();
    }
    // Callers treat the empty result as success and print any other result as the failure message.
    return QString();
}

} // namespace

// QtTest runs the private slots in declaration order, feeding each test from its matching _data
// slot.
class TestMessageDialogs : public QObject
{
    Q_OBJECT

  private slots:
    // Runs once before every test; init runs before each row of each test.
    void initTestCase();
    void init();

    void texts_data();
    void texts();
    void confirmations_data();
    void confirmations();
    void noticesClose_data();
    void noticesClose();
    void returnKey_data();
    void returnKey();
    void openerTexts();
    void offlineClosesWhenOnline();
    void languageChange_data();
    void languageChange();
    void picturesExist_data();
    void picturesExist();
    void textsFit_data();
    void textsFit();
    void placement();
    void parentlessFlags_data();
    void parentlessFlags();
    void screenshots();

    void alreadyRunningTexts_data();
    void alreadyRunningTexts();
    void alreadyRunningExitsZero_data();
    void alreadyRunningExitsZero();
    void alreadyRunningFileShapes_data();
    void alreadyRunningFileShapes();
    void damagedFileNotice_data();
    void damagedFileNotice();

  private:
    // Writes the Language key of the Language section in Macro.ini, which the already-running and
    // damaged-file texts follow.
    void setStoredLanguage(const QString& value);
};

void TestMessageDialogs::initTestCase()
{
    // If the language files do not load, initTestCase fails and QtTest runs none of the tests.
    QVERIFY(texts::loadLanguages());
    // The user folder must exist before Macro.ini values or per-user records are written into it.
    QDir().mkpath(platform::userFolder());
}

void TestMessageDialogs::init()
{
    // Resetting the three globals keeps a row's language or reason from leaking into the next row.
    CurrentLanguage = 0;
    OfflineReason = 0;
    ImportResult = 0;
}

void TestMessageDialogs::setStoredLanguage(const QString& value)
{
    MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), value);
}

void TestMessageDialogs::texts_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("buttons"); // "objectName=Element/child", every text button the dialog has
    QTest::addColumn<int>("language");

    // The single OK-style button shared by most notices: object name NewHong with the
    // Question/NewHong text.
    const QString ok = QStringLiteral("NewHong=Question/NewHong");
    struct Row
    {
        const char* dialog;
        int reason;
        const char* message;
        QStringList buttons;
    };
    // An empty button list means the dialog has no text button at all, only the close button.
    // Fixed English messages stay the same in every language.
    const QVector<Row> rows = {
        {"QuestiondialogB", 0, "QuestionB/label", {}},
        {"MouseOffLine", 0, "MouseOffLine/label", {ok}},
        {"MouseOffLine", 1, "MouseOffLine/Timeout", {ok}},
        {"MouseOffLine", 7, "   The mouse is offline. Please move first", {ok}},
        {"LeftButtonOnly", 0, "ButtonOnly/label", {}},
        {"MakeMacro", 0, "MakeMacro/label", {ok}},
        {"SameMacro", 0, "SameMacro/label", {ok}},
        {"GroupMaxThree", 0, "MaxThree/label", {ok}},
        {"ContainReset",
         0,
         "ContainReset/label",
         {QStringLiteral("OK=DialogChange/RepairDevice"), QStringLiteral("Cancel=Question/NewHong_2")}},
        {"KeyNumberLimit", 0, "Limit/label", {ok}},
        {"RePair",
         0,
         "RePair/label",
         {QStringLiteral("OK=Question/NewHong"), QStringLiteral("Cancel=Question/NewHong_2")}},
        {"DeleteConfirm", 0, "DeleteConfirm/label", {ok}},
        {"InportFail", 1, "InportFail/label", {ok}},
        {"InportFail", 2, "InportFail/label_1", {ok}},
        {"InportFail", 0, "Config does not match the device", {ok}},
        {"UpDateWarning", 0, "Confirm Delete", {ok}},
    };
    // Sixteen rows for each of three languages give 48 rows.
    for (int language = 0; language < 3; ++language) {
        for (const Row& row : rows) {
            // Row names read like "MouseOffLine 1, language 2".
            QTest::addRow("%s %d, language %d", row.dialog, row.reason, language)
                << QString::fromLatin1(row.dialog) << row.reason << QString::fromLatin1(row.message) << row.buttons
                << language;
        }
    }
}

// Each dialog shows the text of the current language and exactly its buttons.
void TestMessageDialogs::texts()
{
    QFETCH(QString, dialog);
    QFETCH(int, reason);
    QFETCH(QString, message);
    QFETCH(QStringList, buttons);
    QFETCH(int, language);
    // Set before makeDialog, because the dialog takes its texts from the language when it is
    // constructed.
    CurrentLanguage = language;

    std::unique_ptr<QDialog> window(makeDialog(dialog, reason));
    // Shown so that the close button's isVisible check is meaningful; a child of a hidden window
    // is never visible.
    window->show();
    QCOMPARE(window->objectName(), dialog);
    // Every dialog has the same 300x140 size, which the placement test's arithmetic also relies
    // on.
    QCOMPARE(window->size(), QSize(300, 140));
    QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(window->windowType(), Qt::Dialog);

    QCOMPARE(ModalDriver::textOf(window.get(), QStringLiteral("label")), expectedText(language, message));
    QMap<QString, QString> expected;
    // Each spec is split at the first '=': "OK=DialogChange/RepairDevice" expects button OK with
    // the DialogChange/RepairDevice text.
    for (const QString& button : buttons)
        expected.insert(button.section(QLatin1Char('='), 0, 0),
                        expectedText(language, button.section(QLatin1Char('='), 1)));
    // Map equality fails on a missing button, an extra button or a wrong text.
    QCOMPARE(textButtons(window.get()), expected);
    QVERIFY(ModalDriver::find(window.get(), QStringLiteral("CloseButton"))->isVisible());
    // The close button carries no text of its own.
    QCOMPARE(ModalDriver::textOf(window.get(), QStringLiteral("CloseButton")), QString());
}

void TestMessageDialogs::confirmations_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("action"); // a button's object name, or "Escape"
    QTest::addColumn<bool>("confirmed");

    // Only the OK rows expect true; closing, cancelling and Escape all leave confirmed false.
    QTest::newRow("ContainReset OK") << "ContainReset"
                                     << "OK" << true;
    QTest::newRow("ContainReset Cancel") << "ContainReset"
                                         << "Cancel" << false;
    QTest::newRow("ContainReset close") << "ContainReset"
                                        << "CloseButton" << false;
    QTest::newRow("ContainReset Esc") << "ContainReset"
                                      << "Escape" << false;
    QTest::newRow("RePair OK") << "RePair"
                               << "OK" << true;
    QTest::newRow("RePair Cancel") << "RePair"
                                   << "Cancel" << false;
    QTest::newRow("RePair close") << "RePair"
                                  << "CloseButton" << false;
    QTest::newRow("RePair Esc") << "RePair"
                                << "Escape" << false;
    // DeleteConfirm's accepting button is named NewHong, not OK.
    QTest::newRow("DeleteConfirm OK") << "DeleteConfirm"
                                      << "NewHong" << true;
    QTest::newRow("DeleteConfirm close") << "DeleteConfirm"
                                         << "CloseButton" << false;
    QTest::newRow("DeleteConfirm Esc") << "DeleteConfirm"
                                       << "Escape" << false;
}

// A confirmation answers through `confirmed`; exec() itself always reports a rejection.
void TestMessageDialogs::confirmations()
{
    QFETCH(QString, dialog);
    QFETCH(QString, action);
    QFETCH(bool, confirmed);

    std::unique_ptr<QDialog> window(makeDialog(dialog));
    // A fresh dialog starts unconfirmed, so a true at the end comes from the action.
    QCOMPARE(confirmedOf(window.get()), false);
    ModalDriver driver;
    bool acted = false;
    // The handler runs while exec() is blocking. Escape is sent as a key, and any other action
    // clicks the child with that object name, with click reporting whether it found one.
    driver.whenModal([&](QWidget* modal) {
        if (action == QLatin1String("Escape")) {
            QTest::keyClick(modal, Qt::Key_Escape);
            acted = true;
        } else {
            acted = ModalDriver::click(modal, action);
        }
    });
    // exec() blocks until the handler's action has closed the dialog.
    QCOMPARE(window->exec(), int(QDialog::Rejected));
    // The driver's failures, joined with "; ", become the message when done() is false.
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    // A false acted means the named button was not found, so a wrong object name fails here.
    QVERIFY(acted);
    QVERIFY(!window->isVisible());
    // Read after exec() returns, since the dialog records its answer in confirmed before closing.
    QCOMPARE(confirmedOf(window.get()), confirmed);
}

void TestMessageDialogs::noticesClose_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("button");
    // Every dialog gets a close row, and an OK row only when a probe built just for this finds a
    // NewHong child; the probe is deleted at the end of each pass.
    for (const QString& dialog : Dialogs) {
        QTest::addRow("%s close", qPrintable(dialog)) << dialog << QStringLiteral("CloseButton");
        std::unique_ptr<QDialog> probe(makeDialog(dialog));
        if (ModalDriver::find(probe.get(), QStringLiteral("NewHong")))
            QTest::addRow("%s OK", qPrintable(dialog)) << dialog << QStringLiteral("NewHong");
    }
}

// Every button ends the modal run.
void TestMessageDialogs::noticesClose()
{
    QFETCH(QString, dialog);
    QFETCH(QString, button);
    std::unique_ptr<QDialog> window(makeDialog(dialog));
    ModalDriver driver;
    bool clicked = false;
    // One click on the row's button is expected to end exec(); clicked stays false if no child has
    // that name.
    driver.whenModal([&](QWidget* modal) { clicked = ModalDriver::click(modal, button); });
    QCOMPARE(window->exec(), int(QDialog::Rejected));
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    QVERIFY(clicked);
}

void TestMessageDialogs::returnKey_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("ContainReset") << "ContainReset" << true;
    // confirmedOf has no case for UpDateWarning and always gives false, so this row checks only
    // that Return ends the modal run.
    QTest::newRow("UpDateWarning") << "UpDateWarning" << false;
}

// Return is the OK button of ContainReset and of UpDateWarning.
void TestMessageDialogs::returnKey()
{
    QFETCH(QString, dialog);
    QFETCH(bool, confirmed);
    std::unique_ptr<QDialog> window(makeDialog(dialog));
    ModalDriver driver;
    driver.whenModal([](QWidget* modal) {
        // Activated first so the Return key event is delivered to the dialog.
        modal->activateWindow();
        QTest::keyClick(modal, Qt::Key_Return);
    });
    // The return value is not checked; the answer is read through confirmedOf.
    window->exec();
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    QCOMPARE(confirmedOf(window.get()), confirmed);
}

// The openers' messages replace the dialog's own; a language change keeps UpDateWarning's.
void TestMessageDialogs::openerTexts()
{
    ContainReset reset;
    // SetText replaces the message that the dialog loaded for itself.
    reset.SetText(QStringLiteral("Update the receiver now?"));
    QCOMPARE(ModalDriver::textOf(&reset, QStringLiteral("label")), QStringLiteral("Update the receiver now?"));

    UpDateWarning warning;
    warning.SetMessage(QStringLiteral("Wired mode"));
    // Both dialogs exist in this scope and both receive the language change to index 2. The
    // warning keeps its opener message but re-texts its button, while the reset dialog loses its
    // opener text.
    PostMsg::GetInstance()->PostSigAllLanguage(2);
    QCOMPARE(ModalDriver::textOf(&warning, QStringLiteral("label")), QStringLiteral("Wired mode"));
    QCOMPARE(ModalDriver::textOf(&warning, QStringLiteral("NewHong")), texts::fileText(2, "Question", "NewHong"));
    // The language change puts back the reset dialog's own text.
    QCOMPARE(ModalDriver::textOf(&reset, QStringLiteral("label")), texts::fileText(2, "ContainReset", "label"));
}

// SigCloseOffOnline closes every offline notice that exists, also one opened inside another's run.
void TestMessageDialogs::offlineClosesWhenOnline()
{
    PostMsg::GetInstance()->PostSigCloseOffOnline(); // nobody listens: nothing happens

    OfflineReason = 0;
    // Both notices are built before any run, so both exist when the signal is posted.
    MouseOffLine outer;
    MouseOffLine inner;
    ModalDriver driver;
    bool innerReturned = false;
    // Handlers are taken in registration order. The first one, for outer, runs inner modally
    // inside outer's run and blocks until inner is closed.
    driver.whenModal([&](QWidget* modal) {
        QCOMPARE(modal, static_cast<QWidget*>(&outer));
        inner.exec();
        // Reached only after the signal has closed inner as well.
        innerReturned = true;
    });
    // Runs for the nested inner run, while outer is still visible underneath it.
    driver.whenModal([&](QWidget* modal) {
        QCOMPARE(modal, static_cast<QWidget*>(&inner));
        QVERIFY(outer.isVisible());
        PostMsg::GetInstance()->PostSigCloseOffOnline();
    });
    // outer.exec() returns only after the same signal has closed outer too.
    QCOMPARE(outer.exec(), int(QDialog::Rejected));
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    // Exactly the two handlers ran, one for each modal run.
    QCOMPARE(driver.handled(), 2);
    QVERIFY(innerReturned);
    QVERIFY(!outer.isVisible());
    QVERIFY(!inner.isVisible());
}

void TestMessageDialogs::languageChange_data()
{
    QTest::addColumn<QString>("dialog");
    for (const QString& dialog : Dialogs)
        QTest::newRow(qPrintable(dialog)) << dialog;
}

// SigAllLanguage re-texts a dialog that exists: it then shows what it shows when made in that language,
// and goes back the same way.
void TestMessageDialogs::languageChange()
{
    QFETCH(QString, dialog);
    // The reference dialog is made in language 1 and the tested one in language 0, both with
    // reason 1.
    CurrentLanguage = 1;
    std::unique_ptr<QDialog> chinese(makeDialog(dialog, 1));
    CurrentLanguage = 0;
    std::unique_ptr<QDialog> window(makeDialog(dialog, 1));
    // Both are shown so that visibleTexts sees their children.
    window->show();
    chinese->show();
    const QStringList englishTexts = ModalDriver::visibleTexts(window.get());
    const QStringList chineseTexts = ModalDriver::visibleTexts(chinese.get());
    // UpDateWarning shows the same fixed message in every language, so only its other texts can
    // differ.
    if (dialog != QLatin1String("UpDateWarning"))
        QVERIFY(ModalDriver::textOf(window.get(), QStringLiteral("label")) !=
                ModalDriver::textOf(chinese.get(), QStringLiteral("label")));

    // Texts captured before the signal serve as the reference, even though the reference dialog is
    // re-texted too.
    PostMsg::GetInstance()->PostSigAllLanguage(1);
    QCOMPARE(ModalDriver::visibleTexts(window.get()), chineseTexts);
    PostMsg::GetInstance()->PostSigAllLanguage(0);
    QCOMPARE(ModalDriver::visibleTexts(window.get()), englishTexts);
}

void TestMessageDialogs::picturesExist_data()
{
    QTest::addColumn<QString>("dialog");
    // ExeIsRun is added here because it loads pictures like the others.
    for (const QString& dialog : Dialogs + QStringList{QStringLiteral("ExeIsRun")})
        QTest::newRow(qPrintable(dialog)) << dialog;
}

// Every picture named in a style sheet of the dialog lies in the program folder under that exact name.
void TestMessageDialogs::picturesExist()
{
    QFETCH(QString, dialog);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/WarningDialog");
    // The build lays the pictures down; a missing folder is a failure, not a reason to skip.
    QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));

    // Reason 1 gives the offline and import dialogs a defined text, as in textsFit.
    std::unique_ptr<QDialog> window(makeDialog(dialog, 1));
    int urls = 0;
    // pictureProblems reports each missing or misnamed picture and counts the URLs it saw in urls.
    const QStringList problems = skincheck::pictureProblems(window.get(), &urls);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // Background, three close-button states, and two per text button.
    QVERIFY(urls >= 4);
}

void TestMessageDialogs::textsFit_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("message"); // an opener's text "Element/child", or empty for the dialog's own
    QTest::addColumn<int>("language");

    // Per language: eleven dialogs with reason 1, two extra reasons, and nineteen opener-text
    // rows, 31 in all and 93 over the three languages.
    for (int language = 0; language < 3; ++language) {
        for (const QString& dialog : Dialogs) {
            // UpDateWarning always shows a caller's message, so it only appears in the opener rows
            // below.
            if (dialog == QLatin1String("UpDateWarning"))
                continue;
            QTest::addRow("%s, language %d", qPrintable(dialog), language) << dialog << 1 << QString() << language;
        }
        // Reason 0 for MouseOffLine and 2 for InportFail give texts that the reason-1 rows do not
        // cover.
        QTest::addRow("MouseOffLine offline, language %d", language) << "MouseOffLine" << 0 << QString() << language;
        QTest::addRow("InportFail mismatch, language %d", language) << "InportFail" << 2 << QString() << language;
        QTest::addRow("ContainReset receiver update, language %d", language)
            << "ContainReset" << 0 << "DialogChange/MouseIsNewTips" << language;
        QTest::addRow("UpDateWarning wired mode, language %d", language)
            << "UpDateWarning" << 0 << "FormSetting/WiredMode" << language;
        QTest::addRow("UpDateWarning export failed, language %d", language)
            << "UpDateWarning" << 0 << "InportFail/label_2" << language;
        QTest::addRow("UpDateWarning macro export failed, language %d", language)
            << "UpDateWarning" << 0 << "Macro/ExportFailed" << language;
        QTest::addRow("UpDateWarning macro name refused, language %d", language)
            << "UpDateWarning" << 0 << "Macro/NameRefused" << language;
        QTest::addRow("UpDateWarning macro import damaged, language %d", language)
            << "UpDateWarning" << 0 << "Macro/ImportDamaged" << language;
        QTest::addRow("UpDateWarning macro name too long, language %d", language)
            << "UpDateWarning" << 0 << "Macro/NameTooLong" << language;
        QTest::addRow("UpDateWarning macro not saved, language %d", language)
            << "UpDateWarning" << 0 << "Macro/SaveFailed" << language;
        QTest::addRow("UpDateWarning macro record unwritten, language %d", language)
            << "UpDateWarning" << 0 << "Macro/RecordUnwritten" << language;
        QTest::addRow("UpDateWarning start with the system failed, language %d", language)
            << "UpDateWarning" << 0 << "FormSetting/AutoStartFailed" << language;
        QTest::addRow("UpDateWarning language not kept, language %d", language)
            << "UpDateWarning" << 0 << "FormSetting/LanguageFailed" << language;
        QTest::addRow("UpDateWarning don't show again not kept, language %d", language)
            << "UpDateWarning" << 0 << "DialogChange/NoApearFailed" << language;
        QTest::addRow("KeyNumberLimit insertion, language %d", language)
            << "KeyNumberLimit" << 0 << "Limit/Insert" << language;
        QTest::addRow("KeyNumberLimit import, language %d", language)
            << "KeyNumberLimit" << 0 << "Limit/Import" << language;
        QTest::addRow("KeyNumberLimit binding cut, language %d", language)
            << "KeyNumberLimit" << 0 << "Limit/Bind" << language;
        QTest::addRow("ExeIsRun, language %d", language) << "ExeIsRun" << 0 << QString() << language;
        QTest::addRow("ExeIsRun select a macro, language %d", language)
            << "ExeIsRun" << 0 << "EXEIsRun/label_2" << language;
        QTest::addRow("ExeIsRun stop recording, language %d", language)
            << "ExeIsRun" << 0 << "EXEIsRun/PleaseStop" << language;
    }
}

// The message fits its word-wrapped label and each button text fits its button, in every language.
void TestMessageDialogs::textsFit()
{
    QFETCH(QString, dialog);
    QFETCH(int, reason);
    QFETCH(QString, message);
    QFETCH(int, language);
    CurrentLanguage = language;
    // Stored too, because ExeIsRun follows the Macro.ini language and ignores CurrentLanguage.
    setStoredLanguage(QString::number(language));

    std::unique_ptr<QDialog> window(makeDialog(dialog, reason));
    if (!message.isEmpty()) {
        const QString text = expectedText(language, message);
        // ContainReset and UpDateWarning take an opener's text through their setters; for the
        // others, such as KeyNumberLimit and ExeIsRun, the label is set directly.
        if (auto* reset = qobject_cast<ContainReset*>(window.get()))
            reset->SetText(text);
        else if (auto* warning = qobject_cast<UpDateWarning*>(window.get()))
            warning->SetMessage(text);
        else
            window->findChild<QLabel*>(QStringLiteral("label"))->setText(text);
    }
    // Shown before measuring, so the layout has given the label and buttons their real sizes.
    window->show();

    const QString misfit = misfitOf(window.get());
    QVERIFY2(misfit.isEmpty(), qPrintable(misfit));
}

// An opener centres the dialog over itself, plus its own shift.
void TestMessageDialogs::placement()
{
    QWidget opener;
    opener.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Odd sizes test the integer halving: 1021 and 701 do not divide evenly.
    opener.setGeometry(101, 57, 1021, 701);
    opener.show();
    QVERIFY(QTest::qWaitForWindowExposed(&opener));
    // The expected position is in global coordinates, taken from the opener's top-left corner.
    const QPoint origin = opener.mapToGlobal(QPoint(0, 0));

    RePair dialog;
    MoveOverOpener(&dialog, &opener);
    // (1021 - 300) / 2 = 360 and (701 - 140) / 2 = 280, both rounded down.
    QCOMPARE(dialog.pos(), origin + QPoint((1021 - 300) / 2, (701 - 140) / 2));
    MoveOverOpener(&dialog, &opener, QPoint(0, -20));
    // The third argument shifts the centred position: (360, 280) moved by (0, -20) gives (360,
    // 260).
    QCOMPARE(dialog.pos(), origin + QPoint(360, 280 - 20));
}

void TestMessageDialogs::parentlessFlags_data()
{
    QTest::addColumn<QString>("dialog");
    for (const QString& dialog : Dialogs + QStringList{QStringLiteral("ExeIsRun"), QStringLiteral("UpDataParam")})
        QTest::newRow(qPrintable(dialog)) << dialog;
}

// A parentless dialog is a frameless top-level dialog that the window manager gives keyboard focus: no
// sub-window type and no bypass of the window manager.
void TestMessageDialogs::parentlessFlags()
{
    QFETCH(QString, dialog);
    // UpDataParam is not known to makeDialog, so it is built here with a null parent.
    std::unique_ptr<QDialog> window(dialog == QLatin1String("UpDataParam") ? new UpDataParam(nullptr)
                                                                           : makeDialog(dialog));
    // Fails at once on a name makeDialog does not know.
    QVERIFY(window);
    QVERIFY(!window->parentWidget());
    QCOMPARE(window->windowType(), Qt::Dialog);
    QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!window->windowFlags().testFlag(Qt::BypassWindowManagerHint));
    QVERIFY(window->isWindow());

    // So a key typed while it is up reaches it.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    // Fails if the window never becomes active, for example when the window manager refuses it
    // focus.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

// Every message dialog, the offline notice with its longest text, in each language, for a person to look at.
void TestMessageDialogs::screenshots()
{
    const QString folder = screenshotFolder();
    // File suffixes for language indexes 0, 1 and 2.
    const QStringList names = {QStringLiteral("en"), QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")};
    for (int language = 0; language < 3; ++language) {
        CurrentLanguage = language;
        for (const QString& dialog : Dialogs) {
            // Reason 1 picks the offline notice's Timeout text and the import dialog's label text.
            std::unique_ptr<QDialog> window(makeDialog(dialog, 1));
            // The warning always comes with a message of its caller's: the failed export's.
            if (auto* warning = qobject_cast<UpDateWarning*>(window.get()))
                warning->SetMessage(LanguageTextOr(InportFailTexts, language, 2, QString()));
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            // For example "MouseOffLine-zh-Hans.png" in the screenshot folder.
            const QString path = folder + QStringLiteral("/%1-%2.png").arg(dialog, names.at(language));
            // grab renders the shown dialog into a pixmap, and save picks PNG from the suffix.
            QVERIFY(window->grab().save(path));
            QVERIFY(QFileInfo(path).size() > 0);
        }
    }
}

void TestMessageDialogs::alreadyRunningTexts_data()
{
    QTest::addColumn<QString>("stored"); // Macro.ini [Language] Language
    QTest::addColumn<int>("language");   // the file whose texts show
    QTest::newRow("English") << "0" << 0;
    // Only 0, 1 and 2 choose their own file here; the non-number row, 7 and -1 all fall back to
    // file 0.
    QTest::newRow("Simplified Chinese") << "1" << 1;
    QTest::newRow("Traditional Chinese") << "2" << 2;
    QTest::newRow("absent") << "" << 0;
    QTest::newRow("not a number") << "x" << 0;
    QTest::newRow("out of range") << "7" << 0;
    QTest::newRow("negative") << "-1" << 0;
}

// ExeIsRun takes its texts from the language file of the stored language, not from the tables.
void TestMessageDialogs::alreadyRunningTexts()
{
    QFETCH(QString, stored);
    QFETCH(int, language);
    setStoredLanguage(stored);
    CurrentLanguage = 2; // must not matter

    // Constructed after setStoredLanguage, since it reads the stored language as it is built.
    ExeIsRun dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("ExeIsRun"));
    QCOMPARE(ModalDriver::textOf(&dialog, QStringLiteral("label")), texts::fileText(language, "EXEIsRun", "label"));
    QCOMPARE(ModalDriver::textOf(&dialog, QStringLiteral("NewHong")), texts::fileText(language, "EXEIsRun", "NewHong"));
    // Each Show call replaces the label with another EXEIsRun text from the same file.
    dialog.ShowLabel2Text();
    QCOMPARE(ModalDriver::textOf(&dialog, QStringLiteral("label")), texts::fileText(language, "EXEIsRun", "label_2"));
    dialog.ShowPleaseStopText();
    QCOMPARE(ModalDriver::textOf(&dialog, QStringLiteral("label")),
             texts::fileText(language, "EXEIsRun", "PleaseStop"));
}

void TestMessageDialogs::alreadyRunningExitsZero_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("OK") << "NewHong";
    QTest::newRow("close") << "CloseButton";
}

// The second start's path shows the stored language's text and returns 0 once the dialog is closed.
void TestMessageDialogs::alreadyRunningExitsZero()
{
    QFETCH(QString, button);
    // Language 1 is stored so the shown text can be told apart from the English one.
    setStoredLanguage(QStringLiteral("1"));
    ModalDriver driver;
    QString shown;
    bool clicked = false;
    driver.whenModal([&](QWidget* modal) {
        // Read inside the handler, before the click closes the dialog.
        shown = ModalDriver::textOf(modal, QStringLiteral("label"));
        clicked = ModalDriver::click(modal, button);
    });
    // ShowAlreadyRunning returns only after the handler's click has ended the modal run.
    QCOMPARE(ShowAlreadyRunning(), 0);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    QVERIFY(clicked);
    QCOMPARE(shown, texts::fileText(1, "EXEIsRun", "label"));
}

void TestMessageDialogs::alreadyRunningFileShapes_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("texts"); // label, NewHong, label_2 (ShowLabel2Text), PleaseStop

    // What shows when nothing is read: the first two are fixed defaults, and label_2 and
    // PleaseStop stay empty.
    const QStringList defaults = {QStringLiteral("Confirm Delete"), QStringLiteral("确定"), QString(), QString()};
    // Only the EXEIsRun element directly under Total is read, its children in any order; label
    // elements elsewhere are ignored.
    QTest::newRow("any order, other elements skipped")
        << "<Total><Match><label>no</label></Match><EXEIsRun><PleaseStop>D</PleaseStop><x><label>no</label></x>"
           "<NewHong>B</NewHong><label_2>C</label_2><label>A</label></EXEIsRun></Total>"
        << QStringList{"A", "B", "C", "D"};
    // A repeated child overwrites the earlier text.
    QTest::newRow("the later of two texts wins")
        << "<Total><EXEIsRun><label>A</label><label>A2</label><NewHong>B</NewHong></EXEIsRun></Total>"
        << QStringList{"A2", "B", QString(), QString()};
    QTest::newRow("nested deeper is not found")
        << "<Total><Other><EXEIsRun><label>A</label></EXEIsRun></Other></Total>" << defaults;
    QTest::newRow("another root") << "<Profile><EXEIsRun><label>A</label></EXEIsRun></Profile>" << defaults;
    // The markup inside label stops the reading there: NewHong, read before it, keeps B, while
    // label and label_2 keep their defaults.
    QTest::newRow("markup inside a text ends the reading")
        << "<Total><EXEIsRun><NewHong>B</NewHong><label>A<b>x</b></label><label_2>C</label_2></EXEIsRun></Total>"
        << QStringList{"Confirm Delete", "B", QString(), QString()};
    // A null string means no file is written at all.
    QTest::newRow("no file") << QString() << defaults;
}

// The dialog's own reader of the language file: index 4 opens 4-Russia.xml, which is not shipped, so the
// test lays it down in the program folder for the run.
void TestMessageDialogs::alreadyRunningFileShapes()
{
    QFETCH(QString, xml);
    QFETCH(QStringList, texts);
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Language/4-Russia.xml");
    // The file must not exist beforehand, so the test never overwrites or removes a file it did
    // not lay down.
    QVERIFY(!QFileInfo::exists(path));
    // The destructor removes the file on every way out of the function, a failed QVERIFY's early
    // return included.
    struct Remove
    {
        QString path;
        ~Remove() { QFile::remove(path); }
    } remove{path};
    // isNull, not isEmpty, picks out the no-file row.
    if (!xml.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The XML declaration is written ahead of the row's markup, which is encoded as UTF-8.
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + xml.toUtf8());
    }
    // Index 4 makes the dialog open 4-Russia.xml.
    setStoredLanguage(QStringLiteral("4"));

    ExeIsRun dialog;
    QCOMPARE(ModalDriver::textOf(&dialog, QStringLiteral("label")), texts.at(0));
    QCOMPARE(ModalDriver::textOf(&dialog, QStringLiteral("NewHong")), texts.at(1));
    dialog.ShowLabel2Text();
    QCOMPARE(ModalDriver::textOf(&dialog, QStringLiteral("label")), texts.at(2));
    dialog.ShowPleaseStopText();
    QCOMPARE(ModalDriver::textOf(&dialog, QStringLiteral("label")), texts.at(3));
}

void TestMessageDialogs::damagedFileNotice_data()
{
    // "record": the per-user macro record, damaged and read; "unwritable record": the same record named as
    // neither readable nor written anew; "long folder": driver_sensor.h damaged and read in a program folder
    // of 200 characters or more, wherever the test runs; else the path named as it is.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text"); // the EXEIsRun text shown
    QTest::addColumn<bool>("whole");   // the path is shown whole
    QTest::addColumn<QString>("shot");

    // The same suffixes as in screenshots; each one also names a per-language folder so rows never
    // share a file.
    const QStringList names = {QStringLiteral("en"), QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")};
    for (int language = 0; language < 3; ++language) {
        const QString& name = names.at(language);
        // Both record rows show the whole file name, because a per-user file is named only by its
        // name.
        QTest::addRow("PendingMacros.dat, language %d", language)
            << "record" << language << "DamagedUserFile" << true << "record-" + name;
        QTest::addRow("PendingMacros.dat left as it is, language %d", language)
            << "unwritable record" << language << "UnwritableUserFile" << true << "record-unwritable-" + name;
        // A short program-folder path is shown whole.
        QTest::addRow("short folder, language %d", language)
            << QStringLiteral("/opt/Velloc-%1/driver_sensor.h").arg(name) << language << "DamagedFile" << true
            << "sensor-" + name;
        QTest::addRow("long folder, language %d", language)
            << "long folder" << language << "DamagedFile" << false << "sensor-long-folder-" + name;
        // "/home/" (6) + 180 + "/" + the suffix + "/driver_sensor.h" (16) is 205 characters for
        // "en", too long to show whole.
        QTest::addRow("long folder name, language %d", language)
            << QStringLiteral("/home/%1/%2/driver_sensor.h").arg(QString(180, QLatin1Char('n')), name) << language
            << "DamagedFile" << false << "sensor-long-name-" + name;
    }
}

// The notice a reader raises for its damaged file: a record of the per-user folder has been started anew and
// says so, or says that it could not be and what that costs; reinstalling is the advice for a file of the
// program folder only. The message fits the notice however long the path: a path too long for it keeps its
// start and the file's name around an ellipsis.
void TestMessageDialogs::damagedFileNotice()
{
    QFETCH(QString, file);
    QFETCH(int, language);
    QFETCH(QString, text);
    QFETCH(bool, whole);
    QFETCH(QString, shot);
    const QStringList names = {QStringLiteral("en"), QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")};
    // The notice is the program's own, installed when the application object was made.
    setStoredLanguage(QString::number(language));

    QString shown;
    QString misfit;
    ModalDriver driver;
    // The handler captures the label text and any misfit, saves a screenshot, and then closes the
    // notice with NewHong.
    driver.whenModal([&](QWidget* modal) {
        shown = ModalDriver::textOf(modal, QStringLiteral("label"));
        misfit = misfitOf(modal);
        modal->grab().save(screenshotFolder() + QStringLiteral("/ExeIsRun-damaged-%1.png").arg(shot));
        ModalDriver::click(modal, QStringLiteral("NewHong"));
    });

    // A file is named once per run: each row damages its own.
    QTemporaryDir programFolder;
    QVERIFY(programFolder.isValid());
    QString path = file;
    if (file == QLatin1String("record")) {
        // A separate folder per language, so a record damaged by one row is not the one another
        // row reads.
        path = platform::userFolder() + QStringLiteral("/%1/usersetting/PendingMacros.dat").arg(names.at(language));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // The bytes are a damaged record; the PendingMacros constructor below reads them and
        // raises the notice.
        damaged.write("PMC2\xff\x00 cut short");
        damaged.close();
        PendingMacros record(path);
    } else if (file == QLatin1String("unwritable record")) {
        // The root of a test reads and writes any file: the record's reader is not asked.
        path = platform::userFolder() +
               QStringLiteral("/%1-unwritable/usersetting/PendingMacros.dat").arg(names.at(language));
        // The row expects the UnwritableUserFile text for this call with false.
        SayFileDamaged(path, QStringLiteral("named by the test"), false);
    } else if (file == QLatin1String("long folder")) {
        // At least 200 characters, wherever the test runs.
        QString folder = programFolder.path() + QStringLiteral("/%1").arg(names.at(language));
        // Each pass adds 24 characters: a 20-character temporary path plus "/en" (23) needs eight
        // passes to reach 215.
        while (folder.size() < 200)
            folder += QStringLiteral("/a-folder-of-a-long-path");
        QVERIFY(QDir().mkpath(folder));
        path = folder + QStringLiteral("/driver_sensor.h");
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("\x89\x01\xfe garbage\n");
        damaged.close();
        // Reading and checking the damaged header raises the notice for this path.
        const SensorHeader header = ParseSensorHeader(path);
        CheckSensorHeader(path, header.SensorDefineNames.size(), 1);
    } else {
        // Only named: the notice never reads the file.
        SayFileDamaged(path, QStringLiteral("named by the test"));
    }

    // The notice may be shown later from the event loop, so this waits up to 10 seconds for the
    // handler to have run.
    QTRY_COMPARE_WITH_TIMEOUT(driver.handled(), 1, 10000);
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
    QVERIFY2(misfit.isEmpty(), qPrintable(misfit));
    // The path may break after each folder in the message; a file of the per-user folder goes by its name.
    const QString named =
        file.endsWith(QLatin1String("record")) ? QFileInfo(path).fileName() : QDir::toNativeSeparators(path);
    // A null result means the shown message does not match the expected EXEIsRun text, and shown
    // becomes the failure message.
    const QString shownPath = texts::argumentShown(shown, texts::fileText(language, "EXEIsRun", text));
    QVERIFY2(!shownPath.isNull(), qPrintable(shown));
    if (whole)
        QCOMPARE(shownPath, named);
    else
        QVERIFY2(shownPath.contains(QChar(0x2026)) && texts::showsPath(shownPath, named), qPrintable(shownPath));
}

// QTEST_MAIN makes the application object and runs the test slots.
QTEST_MAIN(TestMessageDialogs)
#include "tst_messagedialogs.moc"
