/*
 * Shows a frameless, skinned notice whose message comes from the opener through SetMessage. Its OK
 * button (NewHong) and its close button both just close it, and Return triggers OK. Only the
 * button label follows language changes broadcast by PostMsg, and fonts are scaled to the screen
 * once, at construction.
 */
#include "widgets/UpDateWarning.h"
#include "ui_UpDateWarning.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "widgets/MessageDialogSkin.h"

#include <QKeySequence>

UpDateWarning::UpDateWarning(QWidget* parent) : QDialog(parent), ui(new Ui::UpDateWarning)
{
    ui->setupUi(this);
    MessageDialogPictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &UpDateWarning::SlotAllLanguage);
    // Applies the current language once, because the connection above only catches later switches.
    SlotAllLanguage(CurrentLanguage);
    ui->NewHong->setShortcut(QKeySequence(Qt::Key_Return));
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

UpDateWarning::~UpDateWarning()
{
    delete ui;
}

void UpDateWarning::applySkin()
{
    ApplyMessageSkin(MessageDialogPictureDir, ui->label, ui->CloseButton, ui->WarningFrame, {ui->NewHong});
}

void UpDateWarning::SetMessage(QString text)
{
    ui->label->setText(text);
}

void UpDateWarning::on_CloseButton_clicked()
{
    close();
}

void UpDateWarning::on_NewHong_clicked()
{
    close();
}

void UpDateWarning::SlotAllLanguage(int index)
{
    // The message is the opener's; only the button follows the language.
    ui->NewHong->setText(LanguageTextOr(QuestionTexts, index, 2, ui->NewHong->text()));
}
