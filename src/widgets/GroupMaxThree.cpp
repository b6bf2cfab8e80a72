/*
 * A frameless warning dialog telling the user that a key combination holds at most three keys. The
 * constructor sets the picture folder before applySkin reads it, subscribes to PostMsg's language
 * signal, and applies the current language once, so the texts are right before any change arrives.
 * Both buttons only close it.
 */
#include "widgets/GroupMaxThree.h"
#include "ui_GroupMaxThree.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "widgets/MessageDialogSkin.h"

GroupMaxThree::GroupMaxThree(QWidget* parent) : QDialog(parent), ui(new Ui::GroupMaxThree)
{
    ui->setupUi(this);
    MessageDialogPictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &GroupMaxThree::SlotAllLanguage);
    // LanguageTextOr gets the label's current text as its last argument, so a text missing from
    // the table leaves the form's text in place.
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

GroupMaxThree::~GroupMaxThree()
{
    delete ui;
}

void GroupMaxThree::applySkin()
{
    ApplyMessageSkin(MessageDialogPictureDir, ui->label, ui->CloseButton, ui->MaxThree, {ui->NewHong});
}

void GroupMaxThree::on_CloseButton_clicked()
{
    close();
}

void GroupMaxThree::on_NewHong_clicked()
{
    close();
}

void GroupMaxThree::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageTextOr(MaxThreeTexts, index, 0, ui->label->text()));
    ui->NewHong->setText(LanguageTextOr(QuestionTexts, index, 2, ui->NewHong->text()));
}
