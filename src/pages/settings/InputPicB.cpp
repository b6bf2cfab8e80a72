/*
 * Builds the second screen dialog from the shared ScreenDialogParts helpers. The constructor sets
 * up the form, scales fonts, groups the four picture slots exclusively and styles the controls;
 * the slots set texts and close.
 */
#include "pages/settings/InputPicB.h"
#include "ui_InputPicB.h"

#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "pages/settings/ScreenDialogParts.h"
#include "widgets/MessageDialogSkin.h"

InputPicB::InputPicB(QWidget* parent) : QDialog(parent), ui(new Ui::InputPicB)
{
    ui->setupUi(this);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
    slotGroup = MakeScreenSlotGroup(this);
    pictureDir = ScreenDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    ApplyScreenDialogSkin(this, pictureDir);
}

InputPicB::~InputPicB()
{
    delete ui;
}

void InputPicB::SlotAllLanguage(int index)
{
    SetScreenDialogTexts(this, index);
}

void InputPicB::on_CloseButton_clicked()
{
    PostMsg::GetInstance()->PostSigButtonCheck();
    close();
}
