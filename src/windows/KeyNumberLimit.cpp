/*
 * Frameless notice dialog of the macro recorder, built like the other warning dialogs: pictures
 * from the warning directory, colours from the LabelColor and ButtonColor options, its message
 * from LimitTexts, and fonts scaled to the screen last. Both of its buttons only close it.
 */
#include "KeyNumberLimit.h"
#include "ui_KeyNumberLimit.h"

#include "LanguageTables.h"
#include "MessageDialogSkin.h"
#include "PostMsg.h"
#include "ScaleFonts.h"

KeyNumberLimit::KeyNumberLimit(QWidget* parent) : QDialog(parent), ui(new Ui::KeyNumberLimit)
{
    ui->setupUi(this);
    // Must come before applySkin, whose style sheets are built from it.
    MessageDialogPictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    connect(PostMsg::GetInstance(), SIGNAL(SigAllLanguage(int)), this, SLOT(SlotAllLanguage(int)));
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

KeyNumberLimit::~KeyNumberLimit()
{
    delete ui;
}

void KeyNumberLimit::applySkin()
{
    const QString labelColour = OptionColour(QStringLiteral("LabelColor"));
    const QString buttonColour = OptionColour(QStringLiteral("ButtonColor"));
    ui->label->setStyleSheet(MessageLabelStyle(labelColour));
    SetMessageMargins(ui->label);
    ui->NewHong->setStyleSheet(MessageButtonStyle(MessageDialogPictureDir, buttonColour));
    ui->CloseButton->setStyleSheet(MessageCloseStyle(MessageDialogPictureDir));
    ui->LimitA->setStyleSheet(MessageFrameStyle(QStringLiteral("LimitA"), MessageDialogPictureDir));
}

void KeyNumberLimit::on_CloseButton_clicked()
{
    close();
}

void KeyNumberLimit::on_NewHong_clicked()
{
    close();
}

void KeyNumberLimit::SlotAllLanguage(int index)
{
    // Entry 2 of QuestionTexts is the same button text that the other notices and RePair's OK
    // button use; the widget's present text is passed as the fallback.
    ui->label->setText(LanguageTextOr(LimitTexts, index, 0, ui->label->text()));
    ui->NewHong->setText(LanguageTextOr(QuestionTexts, index, 2, ui->NewHong->text()));
}
