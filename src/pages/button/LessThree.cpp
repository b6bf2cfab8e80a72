/*
 * Notice dialog with a confirm button and a close button, both of which only close it; its texts
 * are skinned as a message and follow the language signal.
 */
#include "pages/button/LessThree.h"
#include "ui_LessThree.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "widgets/MessageDialogSkin.h"

LessThree::LessThree(QWidget* parent) : QDialog(parent), ui(new Ui::LessThree)
{
    ui->setupUi(this);
    pictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &LessThree::SlotAllLanguage);
    // Apply the current language now; the connection above only covers later changes.
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

LessThree::~LessThree()
{
    delete ui;
}

void LessThree::applySkin()
{
    ApplyMessageSkin(pictureDir, ui->label, ui->CloseButton, ui->LessThreeframe, {ui->NewHong});
}

// Nothing is handed back to the opener; closing is all that happens.
void LessThree::on_NewHong_clicked()
{
    close();
}

void LessThree::on_CloseButton_clicked()
{
    close();
}

void LessThree::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageTextOr(LessThreeTexts, index, 0, ui->label->text()));
    ui->NewHong->setText(LanguageTextOr(QuestionTexts, index, 2, ui->NewHong->text()));
}
