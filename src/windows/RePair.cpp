/*
 * Yes/no dialog: OK, Cancel and the close box each set confirmed and then close, so the opener
 * reads the answer after exec() returns. Skin and texts follow the shared warning-dialog pattern,
 * with QuestionTexts entries 2 and 3 on the two buttons.
 */
#include "windows/RePair.h"
#include "ui_RePair.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "widgets/MessageDialogSkin.h"

RePair::RePair(QWidget* parent) : QDialog(parent), ui(new Ui::RePair)
{
    ui->setupUi(this);
    MessageDialogPictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &RePair::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

RePair::~RePair()
{
    delete ui;
}

void RePair::applySkin()
{
    ApplyMessageSkin(MessageDialogPictureDir, ui->label, ui->CloseButton, ui->RePairA, {ui->OK, ui->Cancel});
}

void RePair::on_OK_clicked()
{
    confirmed = true;
    close();
}

void RePair::on_Cancel_clicked()
{
    confirmed = false;
    close();
}

// The close box counts as a refusal, like Cancel; a close by any other route, such as Escape,
// leaves confirmed as it was.
void RePair::on_CloseButton_clicked()
{
    confirmed = false;
    close();
}

void RePair::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageTextOr(RePairTexts, index, 0, ui->label->text()));
    ui->OK->setText(LanguageTextOr(QuestionTexts, index, 2, ui->OK->text()));
    ui->Cancel->setText(LanguageTextOr(QuestionTexts, index, 3, ui->Cancel->text()));
}
