#include "RePair.h"
#include "ui_RePair.h"

#include "LanguageTables.h"
#include "MessageDialogSkin.h"
#include "PostMsg.h"
#include "ScaleFonts.h"

RePair::RePair(QWidget* parent) : QDialog(parent), ui(new Ui::RePair)
{
    ui->setupUi(this);
    MessageDialogPictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    connect(PostMsg::GetInstance(), SIGNAL(SigAllLanguage(int)), this, SLOT(SlotAllLanguage(int)));
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

RePair::~RePair()
{
    delete ui;
}

void RePair::applySkin()
{
    const QString labelColour = OptionColour(QStringLiteral("LabelColor"));
    const QString buttonColour = OptionColour(QStringLiteral("ButtonColor"));
    ui->label->setStyleSheet(MessageLabelStyle(labelColour));
    SetMessageMargins(ui->label);
    ui->OK->setStyleSheet(MessageButtonStyle(MessageDialogPictureDir, buttonColour));
    ui->Cancel->setStyleSheet(MessageButtonStyle(MessageDialogPictureDir, buttonColour));
    ui->CloseButton->setStyleSheet(MessageCloseStyle(MessageDialogPictureDir));
    ui->RePairA->setStyleSheet(MessageFrameStyle(QStringLiteral("RePairA"), MessageDialogPictureDir));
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
