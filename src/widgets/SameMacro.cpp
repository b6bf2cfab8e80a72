/*
 * A frameless warning dialog saying a macro name is taken. The constructor skins it, follows
 * language changes sent through the PostMsg hub and scales its fonts. Both of its buttons only
 * close it.
 */
#include "widgets/SameMacro.h"
#include "ui_SameMacro.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "widgets/MessageDialogSkin.h"

SameMacro::SameMacro(QWidget* parent) : QDialog(parent), ui(new Ui::SameMacro)
{
    ui->setupUi(this);
    // Set before applySkin, which builds its picture urls from this folder.
    MessageDialogPictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &SameMacro::SlotAllLanguage);
    // Called once directly, so the texts match the current language before any change signal
    // arrives.
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

SameMacro::~SameMacro()
{
    delete ui;
}

void SameMacro::applySkin()
{
    ApplyMessageSkin(MessageDialogPictureDir, ui->label, ui->CloseButton, ui->SameMacroA, {ui->NewHong});
}

void SameMacro::on_CloseButton_clicked()
{
    close();
}

void SameMacro::on_NewHong_clicked()
{
    close();
}

void SameMacro::SlotAllLanguage(int index)
{
    // The label's present text is passed as the fallback argument of each lookup.
    ui->label->setText(LanguageTextOr(SameMacroTexts, index, 0, ui->label->text()));
    ui->NewHong->setText(LanguageTextOr(QuestionTexts, index, 2, ui->NewHong->text()));
}
