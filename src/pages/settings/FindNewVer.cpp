/*
 * Shows a frameless notice with a title, OK and close buttons and a "don't show again" box,
 * skinned from the warning-dialog pictures. Both buttons only close it. Its texts start in the
 * current language and follow SigAllLanguage, and each keeps its old value when the tables have no
 * entry for that language.
 */
#include "pages/settings/FindNewVer.h"
#include "ui_FindNewVer.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "widgets/MessageDialogSkin.h"
#include "widgets/StyleUrl.h"

FindNewVer::FindNewVer(QWidget* parent) : QDialog(parent), ui(new Ui::FindNewVer)
{
    ui->setupUi(this);
    pictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    ApplyMessageSkin(pictureDir, ui->label, ui->CloseButton, ui->SameMacroA, {ui->NewHong});
    // The box's indicator switches between the CheckBox and CheckBoxCheck pictures, and the
    // padding moves its text 60 pixels in.
    ui->NoApear->setStyleSheet(QStringLiteral("QCheckBox{color: rgb(") + OptionColour(QStringLiteral("LabelColor")) +
                               QStringLiteral(";);padding-left:60px;}QCheckBox::indicator:unchecked{image: ") +
                               StyleUrl(pictureDir + QStringLiteral("CheckBox.png")) +
                               QStringLiteral(";}QCheckBox::indicator:checked{image: ") +
                               StyleUrl(pictureDir + QStringLiteral("CheckBoxCheck.png")) + QStringLiteral(";}"));
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &FindNewVer::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

FindNewVer::~FindNewVer()
{
    delete ui;
}

void FindNewVer::on_NewHong_clicked()
{
    close();
}

void FindNewVer::on_CloseButton_clicked()
{
    close();
}

void FindNewVer::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageTextOr(NewVerTexts, index, 0, ui->label->text()));
    // The OK button takes item 2 of the question table rather than an item of the new-version
    // table.
    ui->NewHong->setText(LanguageTextOr(QuestionTexts, index, 2, ui->NewHong->text()));
    ui->NoApear->setText(LanguageTextOr(NewVerTexts, index, 1, ui->NoApear->text()));
}
