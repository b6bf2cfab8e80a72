/*
 * A frameless message dialog, skinned with the shared warning-dialog look, whose single text
 * button and close button both just close it. Its label and button texts follow the hub's language
 * signal, with each widget's current text passed as the fallback to the table lookup.
 */
#include "widgets/MakeMacro.h"
#include "ui_MakeMacro.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "widgets/MessageDialogSkin.h"

MakeMacro::MakeMacro(QWidget* parent) : QDialog(parent), ui(new Ui::MakeMacro)
{
    ui->setupUi(this);
    // Must be set before applySkin, which reads this folder for every picture.
    MessageDialogPictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &MakeMacro::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

MakeMacro::~MakeMacro()
{
    delete ui;
}

void MakeMacro::applySkin()
{
    ApplyMessageSkin(MessageDialogPictureDir, ui->label, ui->CloseButton, ui->MakeMacroA, {ui->NewHong});
}

void MakeMacro::on_CloseButton_clicked()
{
    close();
}

void MakeMacro::on_NewHong_clicked()
{
    close();
}

void MakeMacro::SlotAllLanguage(int index)
{
    // The label comes from entry 0 of the macro table; the button text comes from entry 2 of the
    // shared question table.
    ui->label->setText(LanguageTextOr(MakeMacroTexts, index, 0, ui->label->text()));
    ui->NewHong->setText(LanguageTextOr(QuestionTexts, index, 2, ui->NewHong->text()));
}
