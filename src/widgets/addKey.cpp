#include "widgets/addKey.h"
#include "ui_addKey.h"

#include "app/KeyNames.h"
#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "platform/keycapture/KeyboardHook.h"
#include "widgets/KeyDialogSkin.h"
#include "widgets/MessageDialogSkin.h"

#include <QKeyEvent>

addKey::addKey(QWidget* parent) : QDialog(parent), hook(new KeyboardHook(KeyboardHook::SingleKey)), ui(new Ui::addKey)
{
    ui->setupUi(this);
    pictureDir = WarningDialogPictureDir();

    hook->InstallKeyHook();
    hook->keyCallback() = [this](int keyCode, bool down, bool repeat) { UpdateCapslockTip(keyCode, down, repeat); };

    setWindowFlags(FramelessDialogFlags());
    applySkin();
    ui->lineEdit->setFocus(Qt::ActiveWindowFocusReason);
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &addKey::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

addKey::~addKey()
{
    // The callback is bound to this dialog: no key may reach it once it is gone.
    hook->RemoveKeyHook();
    delete hook;
    delete ui;
}

void addKey::applySkin()
{
    ApplyMessageSkin(pictureDir, ui->label, ui->CloseButton, ui->addKeyA, {ui->NewHong, ui->NewHong_2});
    ui->label->setContentsMargins(0, 0, 0, 0);
    ui->lineEdit->setStyleSheet(KeyFieldStyle(QStringLiteral("QLineEdit")));
}

void addKey::UpdateCapslockTip(int keyCode, bool downOrUp, bool aotu)
{
    Q_UNUSED(downOrUp)
    Q_UNUSED(aotu)
    // The last key event wins, press or release; a key without a name empties the choice.
    const QString name = SingleKeyName(keyCode);
    ui->lineEdit->setText(name);
    keyText = name;
}

void addKey::on_NewHong_clicked()
{
    accepted = true;
    hook->RemoveKeyHook();
    accept();
}

void addKey::on_NewHong_2_clicked()
{
    accepted = false;
    hook->RemoveKeyHook();
    reject();
}

void addKey::on_CloseButton_clicked()
{
    accepted = false;
    hook->RemoveKeyHook();
    reject();
}

void addKey::keyPressEvent(QKeyEvent* event)
{
    // Esc and F12 are keys to pick, not to close the dialog with.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F12)
        return;
    QDialog::keyPressEvent(event);
}

void addKey::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Typed keys reach the program (and so the hook) only while one of its windows is active.
    activateWindow();
}

void addKey::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // However the dialog closes (a button, the window system), capture ends with it.
    if (!isVisible())
        hook->RemoveKeyHook();
}

void addKey::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageTextOr(AddKeyTexts, index, 0, ui->label->text()));
    ui->NewHong->setText(LanguageTextOr(QuestionTexts, index, 2, ui->NewHong->text()));
    ui->NewHong_2->setText(LanguageTextOr(QuestionTexts, index, 3, ui->NewHong_2->text()));
}
