/*
 * Runs a frameless one-button confirmation, built with the warning skin and the current language.
 * OK sets `confirmed` true and the close button sets it false, then each closes the dialog; the
 * opener reads the flag once exec() returns.
 */
#include "widgets/DeleteConfirm.h"
#include "ui_DeleteConfirm.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "widgets/MessageDialogSkin.h"

DeleteConfirm::DeleteConfirm(QWidget* parent) : QDialog(parent), ui(new Ui::DeleteConfirm)
{
    ui->setupUi(this);
    MessageDialogPictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &DeleteConfirm::SlotAllLanguage);
    // Applies the current language now; SigAllLanguage keeps the texts current while the dialog is
    // open.
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

DeleteConfirm::~DeleteConfirm()
{
    delete ui;
}

void DeleteConfirm::applySkin()
{
    ApplyMessageSkin(MessageDialogPictureDir, ui->label, ui->CloseButton, ui->DeleteConfirmA, {ui->NewHong});
}

void DeleteConfirm::on_NewHong_clicked()
{
    confirmed = true;
    close();
}

void DeleteConfirm::on_CloseButton_clicked()
{
    confirmed = false;
    close();
}

void DeleteConfirm::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageTextOr(DeleteConfirmTexts, index, 0, ui->label->text()));
    ui->NewHong->setText(LanguageTextOr(QuestionTexts, index, 2, ui->NewHong->text()));
}
