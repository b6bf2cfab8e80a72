/*
 * Frameless notice dialog with one message and one button; the button and the close box both just
 * close it and record no answer. It takes the warning-dialog pictures and the colour options, then
 * its texts, then screen font scaling, and it re-texts itself on every SigAllLanguage.
 */
#include "GroupMaxThree.h"
#include "ui_GroupMaxThree.h"

#include "LanguageTables.h"
#include "MessageDialogSkin.h"
#include "PostMsg.h"
#include "ScaleFonts.h"

GroupMaxThree::GroupMaxThree(QWidget* parent) : QDialog(parent), ui(new Ui::GroupMaxThree)
{
    ui->setupUi(this);
    // applySkin builds its style sheets from this directory, so it has to be set before that call.
    MessageDialogPictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    connect(PostMsg::GetInstance(), SIGNAL(SigAllLanguage(int)), this, SLOT(SlotAllLanguage(int)));
    // The connection only covers later changes; this call gives the dialog the language already in
    // force.
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

GroupMaxThree::~GroupMaxThree()
{
    delete ui;
}

void GroupMaxThree::applySkin()
{
    const QString labelColour = OptionColour(QStringLiteral("LabelColor"));
    const QString buttonColour = OptionColour(QStringLiteral("ButtonColor"));
    ui->label->setStyleSheet(MessageLabelStyle(labelColour));
    SetMessageMargins(ui->label);
    ui->NewHong->setStyleSheet(MessageButtonStyle(MessageDialogPictureDir, buttonColour));
    ui->CloseButton->setStyleSheet(MessageCloseStyle(MessageDialogPictureDir));
    ui->MaxThree->setStyleSheet(MessageFrameStyle(QStringLiteral("MaxThree"), MessageDialogPictureDir));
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
