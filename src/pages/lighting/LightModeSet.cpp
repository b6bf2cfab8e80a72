/*
 * A frameless dialog with no edits of its own: the close button posts the hub's button-check
 * signal and then closes, and presses on the background are swallowed.
 */
#include "pages/lighting/LightModeSet.h"
#include "ui_LightModeSet.h"

#include "device/PostMsg.h"
#include "windows/MessageDialogSkin.h"

#include <QCoreApplication>

LightModeSet::LightModeSet(QWidget* parent) : QDialog(parent), ui(new Ui::LightModeSet)
{
    ui->setupUi(this);
    pictureDir = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/ScreeInfo/");
    setWindowFlags(FramelessDialogFlags());
}

LightModeSet::~LightModeSet()
{
    delete ui;
}

void LightModeSet::on_CloseButton_clicked()
{
    // The hub signal goes out before close(), so its receivers run while the dialog is still open.
    PostMsg::GetInstance()->PostSigButtonCheck();
    close();
}

void LightModeSet::mousePressEvent(QMouseEvent* event)
{
    Q_UNUSED(event)
}
