/*
 * Single-message notice with only a close box, skinned like the other warning dialogs and
 * re-texted from QuestionBTexts on each language change.
 */
#include "windows/QuestiondialogB.h"
#include "ui_QuestiondialogB.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "widgets/MessageDialogSkin.h"

QuestiondialogB::QuestiondialogB(QWidget* parent) : QDialog(parent), ui(new Ui::QuestiondialogB)
{
    ui->setupUi(this);
    MessageDialogPictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    // Locks the dialog at the size its form gave it, so the fonts scaled at the end of the
    // constructor cannot grow it.
    setFixedSize(width(), height());
    applySkin();
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &QuestiondialogB::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

QuestiondialogB::~QuestiondialogB()
{
    delete ui;
}

void QuestiondialogB::applySkin()
{
    ApplyMessageSkin(MessageDialogPictureDir, ui->label, ui->CloseButton, ui->QuestionB);
}

// Closing records nothing; the dialog has no answer for its opener to read.
void QuestiondialogB::on_CloseButton_clicked()
{
    close();
}

void QuestiondialogB::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageTextOr(QuestionBTexts, index, 0, ui->label->text()));
}
