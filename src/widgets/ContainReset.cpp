/*
 * Runs a frameless confirmation dialog, built like the other warning dialogs. `confirmed` records
 * whether OK closed it, and SetText lets the opener replace the message after construction.
 */
#include "widgets/ContainReset.h"
#include "ui_ContainReset.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "widgets/MessageDialogSkin.h"

#include <QKeySequence>

ContainReset::ContainReset(QWidget* parent) : QDialog(parent), ui(new Ui::ContainReset)
{
    ui->setupUi(this);
    MessageDialogPictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &ContainReset::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    // Return triggers OK from the keyboard as well as by click.
    ui->OK->setShortcut(QKeySequence(Qt::Key_Return));
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

ContainReset::~ContainReset()
{
    delete ui;
}

void ContainReset::applySkin()
{
    ApplyMessageSkin(MessageDialogPictureDir, ui->label, ui->CloseButton, ui->ContainResetA, {ui->OK, ui->Cancel});
}

// Call this after construction, because the constructor's language pass sets the label; a later
// SigAllLanguage puts the dialog's own text back.
void ContainReset::SetText(QString text)
{
    ui->label->setText(text);
}

void ContainReset::on_OK_clicked()
{
    confirmed = true;
    close();
}

void ContainReset::on_Cancel_clicked()
{
    confirmed = false;
    close();
}

void ContainReset::on_CloseButton_clicked()
{
    confirmed = false;
    close();
}

void ContainReset::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageTextOr(ContainResetTexts, index, 0, ui->label->text()));
    ui->OK->setText(LanguageTextOr(DialogChangeTexts, index, 4, ui->OK->text()));
    ui->Cancel->setText(LanguageTextOr(QuestionTexts, index, 3, ui->Cancel->text()));
}
