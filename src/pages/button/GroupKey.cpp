#include "pages/button/GroupKey.h"
#include "ui_GroupKey.h"

#include "app/KeyNames.h"
#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "platform/keycapture/KeyboardHook.h"
#include "widgets/GroupMaxThree.h"
#include "widgets/KeyDialogSkin.h"
#include "widgets/MessageDialogSkin.h"

#include <QKeyEvent>

namespace {

// A typing sequence lasts this long from its first key; a key after it starts a new combination.
const qint64 SequenceMs = 2000;

} // namespace

GroupKey::GroupKey(QWidget* parent)
    : QDialog(parent), hook(new KeyboardHook(KeyboardHook::Combination)), ui(new Ui::GroupKey)
{
    ui->setupUi(this);
    pictureDir = WarningDialogPictureDir();

    hook->InstallKeyHook();
    hook->keyCallback() = [this](int keyCode, bool down, bool repeat) { UpdateCapslockTip(keyCode, down, repeat); };

    setWindowFlags(FramelessDialogFlags());
    ui->lineEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    ui->lineEdit->setFocus(Qt::OtherFocusReason);
    applySkin();
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &GroupKey::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), {QStringLiteral("lineEdit")});
}

GroupKey::~GroupKey()
{
    // The callback is bound to this dialog: no key may reach it once it is gone.
    hook->RemoveKeyHook();
    delete hook;
    delete ui;
}

void GroupKey::applySkin()
{
    ApplyMessageSkin(pictureDir, ui->label, ui->CloseButton, ui->groupKeyA, {ui->NewHong, ui->NewHong_2});
    ui->label->setContentsMargins(0, 0, 0, 0);
    ui->lineEdit->setStyleSheet(KeyFieldStyle(QStringLiteral("QLineEdit")));
    const QString checkBoxes = KeyCheckBoxStyle(pictureDir);
    for (QWidget* box : {ui->Shift, ui->Ctrl, ui->Alt, ui->Win})
        box->setStyleSheet(checkBoxes);
}

void GroupKey::UpdateCapslockTip(int keyCode, bool downOrUp, bool aotu)
{
    Q_UNUSED(aotu)
    if (!downOrUp)
        return;
    if (firstKey) {
        sequenceTimer.start();
        firstKey = false;
    } else if (sequenceTimer.elapsed() > SequenceMs) {
        ui->lineEdit->clear();
        lastKeyCode = -1;
        sequenceTimer.restart();
    }
    if (keyCode == lastKeyCode)
        return; // auto-repeat, or the same key twice in a row
    lastKeyCode = keyCode;

    const QString name = CombinationKeyName(keyCode);
    const QString text = ui->lineEdit->text();
    plusCount = text.count(QLatin1Char('+'));
    if (plusCount == 2) {
        // Three parts shown: the key starts a new combination.
        plusCount = 0;
        ui->lineEdit->clear();
        ui->lineEdit->setText(name);
        return;
    }
    // A name already shown (also as part of a longer one, "1" in "Num1") is not added again; a key
    // without a name adds nothing.
    if (name.isEmpty() || text.contains(name))
        return;
    if (text.isEmpty()) {
        ui->lineEdit->setText(name);
        return;
    }
    ui->lineEdit->setText(text + QLatin1Char('+') + name);
    if (plusCount == 1)
        lastKeyCode = -1; // third part: any next key, this one too, starts over
}

void GroupKey::on_NewHong_clicked()
{
    keyText.clear();
    int parts = 0;
    if (ui->Shift->isChecked()) {
        keyText = QStringLiteral("Shift");
        parts = 1;
    }
    const QList<QPair<QCheckBox*, QString>> modifiers = {
        {ui->Ctrl, QStringLiteral("Ctrl")}, {ui->Alt, QStringLiteral("Alt")}, {ui->Win, QStringLiteral("Win")}};
    for (const auto& modifier : modifiers) {
        if (!modifier.first->isChecked())
            continue;
        ++parts;
        keyText = keyText.isEmpty() ? modifier.second : keyText + QLatin1Char('+') + modifier.second;
    }
    const QString field = ui->lineEdit->text();
    if (!field.isEmpty())
        parts += field.count(QLatin1Char('+')) + 1;

    if (parts <= 3) {
        hook->RemoveKeyHook();
        if (keyText.isEmpty())
            keyText = field;
        else if (!field.isEmpty())
            keyText += QLatin1Char('+') + field;
        accepted = true;
        close();
        return;
    }

    GroupMaxThree message;
    message.move(mapToGlobal(QPoint(0, 0)));
    message.exec();
    // Capture goes on: take the keyboard back from the closed notice.
    activateWindow();
    plusCount = 0;
    lastKeyCode = -1;
    ui->lineEdit->clear();
}

void GroupKey::on_NewHong_2_clicked()
{
    accepted = false;
    hook->RemoveKeyHook();
    close();
}

void GroupKey::on_CloseButton_clicked()
{
    accepted = false;
    hook->RemoveKeyHook();
    close();
}

void GroupKey::on_lineEdit_textEdited(const QString& text)
{
    // Only edits with the mouse (a paste) get here: typed keys never change the field.
    ui->lineEdit->setText(text.toUpper());
}

void GroupKey::keyPressEvent(QKeyEvent* event)
{
    // Esc and F12 are keys to capture, not to close the dialog with.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F12)
        return;
    QDialog::keyPressEvent(event);
}

void GroupKey::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Typed keys reach the program (and so the hook) only while one of its windows is active.
    activateWindow();
}

void GroupKey::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // However the dialog closes (a button, the window system), capture ends with it.
    if (!isVisible())
        hook->RemoveKeyHook();
}

void GroupKey::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageTextOr(GroupKeyTexts, index, 0, ui->label->text()));
    ui->NewHong->setText(LanguageTextOr(QuestionTexts, index, 2, ui->NewHong->text()));
    ui->NewHong_2->setText(LanguageTextOr(QuestionTexts, index, 3, ui->NewHong_2->text()));
}
