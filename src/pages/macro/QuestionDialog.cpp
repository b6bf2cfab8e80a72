/*
 * Asks for a macro name, either for a new macro or for a rename; SetRenameMode picks the prompt.
 * An event filter swallows some key presses and input-method commits, textEdited trims spaces and
 * cuts the text to fit the 30-byte name field, and holding Shift disables the field. Confirm
 * copies the field into result, while Close and the second button clear it; each then closes the
 * dialog. Prompts and button texts are refreshed from the language tables whenever the language
 * signal fires.
 */
#include "pages/macro/QuestionDialog.h"
#include "ui_QuestionDialog.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "widgets/MessageDialogSkin.h"
#include "widgets/PictureButtonStyle.h"
#include "widgets/StyleUrl.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {
// The name field of a device macro block.
constexpr int NameBytes = 30;

bool isRefusedCommit(const QString& text)
{
    static const QStringList refused = {QStringLiteral("\u3010"), QStringLiteral("\u3011"), QStringLiteral("-"),
                                        QStringLiteral("="),      QStringLiteral("\u3001"), QStringLiteral("\uFF1B"),
                                        QStringLiteral("\u2019"), QStringLiteral("\uFF0C"), QStringLiteral("\u3002"),
                                        QStringLiteral("/"),      QStringLiteral("*"),      QStringLiteral("\u00B7"),
                                        QStringLiteral("\u2018")};
    return refused.contains(text);
}

bool isRefusedKeyText(const QString& text)
{
    static const QStringList refused = {QStringLiteral("-"),      QStringLiteral("="),      QStringLiteral("["),
                                        QStringLiteral("]"),      QStringLiteral(";"),      QStringLiteral("'"),
                                        QStringLiteral(","),      QStringLiteral("."),      QStringLiteral("/"),
                                        QStringLiteral("`"),      QStringLiteral("\u3010"), QStringLiteral("\\"),
                                        QStringLiteral("\uFF1B"), QStringLiteral("\u2019"), QStringLiteral("\uFF0C"),
                                        QStringLiteral("\u3002"), QStringLiteral("*"),      QStringLiteral("+")};
    return refused.contains(text);
}
} // namespace

QuestionDialog::QuestionDialog(QWidget* parent) : QDialog(parent), ui(new Ui::QuestionDialog)
{
    ui->setupUi(this);
    pictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    // Locks the dialog at the size its designer layout gave it.
    setFixedSize(width(), height());
    connect(ui->NewHong_2, &QAbstractButton::clicked, this, &QuestionDialog::WindowClosedLan);
    applySkin();
    ui->lineEdit->setFocus();
    // The filter lets eventFilter see the field's key and input-method events before the field
    // does.
    ui->lineEdit->installEventFilter(this);
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &QuestionDialog::SlotAllLanguage);
    // Sets the texts for the current language now, since the signal only reports later changes.
    SlotAllLanguage(CurrentLanguage);
    // Scales every font except the name field's.
    ScaleFonts(this, ScreenFontScaleFactor(), {QStringLiteral("lineEdit")});
}

QuestionDialog::~QuestionDialog()
{
    delete ui;
}

void QuestionDialog::applySkin()
{
    const QString& f = pictureDir;
    ui->label->setStyleSheet(MessageLabelStyle(OptionColour(QStringLiteral("LabelColor"))));
    const QString button =
        QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: rgb(") +
        OptionColour(QStringLiteral("ButtonColor")) + QStringLiteral(";);border-image: ") +
        StyleUrl(f + QStringLiteral("Confirm.png")) + QStringLiteral(";}QToolButton:pressed{border-image: ") +
        StyleUrl(f + QStringLiteral("ConfirmClick.png")) + QStringLiteral("; }");
    ui->NewHong->setStyleSheet(button);
    ui->NewHong_2->setStyleSheet(button);
    ui->CloseButton->setStyleSheet(PictureButtonStyle(f, QStringLiteral("Close")));
    ui->Question->setStyleSheet(
        QStringLiteral("#Question{border:0px;background-position:center;background-repeat:no-repeat;"
                       "background-image: ") +
        StyleUrl(f + QStringLiteral("BackGround.png")) + QStringLiteral(";}"));
    // A dark field that sits in the dialog's skin rather than the desktop's white one.
    ui->lineEdit->setStyleSheet(QStringLiteral("QLineEdit{color: rgb(") + OptionColour(QStringLiteral("LinEditColor")) +
                                QStringLiteral(");background-color: rgb(30, 33, 38);border: 1px solid rgb(78, 86, 97);"
                                               "border-radius: 3px;}QLineEdit:focus{border-color: rgb(0, 190, 200);}"));
}

void QuestionDialog::SetRenameMode(bool rename)
{
    ui->label->setText(rename ? renamePrompt : newMacroPrompt);
}

QString QuestionDialog::FitNameField(const QString& text)
{
    // Text already within 30 UTF-8 bytes is returned unchanged.
    if (text.toUtf8().size() <= NameBytes)
        return text;
    // Whole characters only: a surrogate pair is never split.
    int end = 0;
    int bytes = 0;
    while (end < text.size()) {
        // Two units are taken only for a high surrogate followed by another unit; a trailing lone
        // high surrogate is taken alone.
        const int step = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const int size = text.mid(end, step).toUtf8().size();
        // Example: eleven 3-byte characters make 33 bytes; after ten of them bytes is 30, the
        // eleventh would make 33, so the loop stops and ten are kept.
        if (bytes + size > NameBytes)
            break;
        bytes += size;
        end += step;
    }
    return text.left(end);
}

void QuestionDialog::WindowClosedLan()
{
    // An empty result means cancelled, but confirming an empty field also gives an empty result.
    result.clear();
    close();
}

void QuestionDialog::on_CloseButton_clicked()
{
    result.clear();
    close();
}

void QuestionDialog::on_NewHong_clicked()
{
    // The text is taken as typed; it is not checked here against the macro name rules.
    result = ui->lineEdit->text();
    close();
}

void QuestionDialog::SlotAllLanguage(int index)
{
    // Both prompts are kept so SetRenameMode can choose between them later without looking up the
    // language again.
    newMacroPrompt = LanguageTextOr(QuestionTexts, index, 0, newMacroPrompt);
    renamePrompt = LanguageTextOr(QuestionTexts, index, 1, renamePrompt);
    ui->NewHong->setText(LanguageTextOr(QuestionTexts, index, 2, ui->NewHong->text()));
    ui->NewHong_2->setText(LanguageTextOr(QuestionTexts, index, 3, ui->NewHong_2->text()));
}

void QuestionDialog::on_lineEdit_textEdited(QString text)
{
    // Any trailing space removes every space in the text, so "a b " becomes "ab"; inner spaces
    // stay if the text does not end in one.
    if (text.endsWith(QLatin1Char(' ')))
        text.remove(QLatin1Char(' '));
    // Writing the text back after fitting also undoes an edit that pushed it past 30 bytes.
    ui->lineEdit->setText(FitNameField(text));
}

bool QuestionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->lineEdit) {
        // Only a commit string equal to one listed entry is swallowed; a longer commit that
        // contains one passes.
        if (event->type() == QEvent::InputMethod &&
            isRefusedCommit(static_cast<QInputMethodEvent*>(event)->commitString()))
            return true;
        // Matches the character the key would type, not the key code.
        if (event->type() == QEvent::KeyPress && isRefusedKeyText(static_cast<QKeyEvent*>(event)->text()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void QuestionDialog::keyPressEvent(QKeyEvent* event)
{
    // While Shift is held, the field is disabled and the press goes no further.
    if (event->key() == Qt::Key_Shift) {
        ui->lineEdit->setEnabled(false);
        return;
    }
    // Neither Enter nor Esc ends the dialog: only its buttons do.
    QWidget::keyPressEvent(event);
}

void QuestionDialog::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift) {
        ui->lineEdit->setEnabled(true);
        // Focus is restored because disabling the field took it away.
        ui->lineEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget::keyReleaseEvent(event);
}
