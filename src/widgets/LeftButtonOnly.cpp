/*
 * A frameless notice of the button page, built and language-bound like the other message dialogs,
 * but with only the close button. SlotAllLanguage sets only the label, since the dialog has no
 * second button to name.
 */
#include "widgets/LeftButtonOnly.h"
#include "ui_LeftButtonOnly.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "widgets/MessageDialogSkin.h"

LeftButtonOnly::LeftButtonOnly(QWidget* parent) : QDialog(parent), ui(new Ui::LeftButtonOnly)
{
    ui->setupUi(this);
    MessageDialogPictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &LeftButtonOnly::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

LeftButtonOnly::~LeftButtonOnly()
{
    delete ui;
}

void LeftButtonOnly::applySkin()
{
    // No list of extra buttons is passed, because the form has no NewHong button.
    ApplyMessageSkin(MessageDialogPictureDir, ui->label, ui->CloseButton, ui->ButtonOnly);
}

void LeftButtonOnly::on_CloseButton_clicked()
{
    close();
}

void LeftButtonOnly::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageTextOr(ButtonOnlyTexts, index, 0, ui->label->text()));
}
