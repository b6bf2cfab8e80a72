/*
 * A frameless warning dialog for a failed configuration import, built and language-bound like the
 * other message dialogs. Its label text follows the global ImportResult, which only
 * SlotAllLanguage reads. ImportResult must therefore hold its value before the dialog is
 * constructed or before a language change; set later, it changes nothing until the next call.
 */
#include "widgets/InportFail.h"
#include "ui_InportFail.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "widgets/MessageDialogSkin.h"
#include "widgets/UpDataParam.h"

InportFail::InportFail(QWidget* parent) : QDialog(parent), ui(new Ui::InportFail)
{
    ui->setupUi(this);
    MessageDialogPictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &InportFail::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

InportFail::~InportFail()
{
    delete ui;
}

void InportFail::applySkin()
{
    ApplyMessageSkin(MessageDialogPictureDir, ui->label, ui->CloseButton, ui->InportFailA, {ui->NewHong});
}

void InportFail::on_CloseButton_clicked()
{
    close();
}

void InportFail::on_NewHong_clicked()
{
    close();
}

void InportFail::SlotAllLanguage(int index)
{
    // Any other result keeps the text shown.
    if (ImportResult == 1 || ImportResult == 2)
        ui->label->setText(LanguageTextOr(InportFailTexts, index, ImportResult - 1, ui->label->text()));
    ui->NewHong->setText(LanguageTextOr(QuestionTexts, index, 2, ui->NewHong->text()));
}
