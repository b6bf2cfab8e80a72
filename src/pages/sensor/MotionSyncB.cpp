/*
 * Builds the motion sync switch with its label on the left from its form and skins it from the
 * Sensor picture folder. A click passes the new state, 1 or 0, to SetMotionSync, but only while
 * DeviceSyncEnabled is set. SetChecked, SetText and SetToolTip change only the widgets. setChecked
 * emits no clicked signal, so showing device data writes nothing back.
 */
#include "pages/sensor/MotionSyncB.h"
#include "ui_MotionSyncB.h"

#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "widgets/FrameSkin.h"

MotionSyncB::MotionSyncB(QWidget* parent) : QFrame(parent), ui(new Ui::MotionSyncB)
{
    ui->setupUi(this);
    // Set before applySkin, which builds the switch's sheet from this folder.
    pictureDir = FramePictureDir(QStringLiteral("Sensor"));
    applySkin();
}

MotionSyncB::~MotionSyncB()
{
    delete ui;
}

void MotionSyncB::applySkin()
{
    ClearFrameBorder(this);
    ui->label->setStyleSheet(FrameLabelStyle());
    ui->MotionSync_2->setStyleSheet(FrameSwitchStyle(ui->MotionSync_2->objectName(), pictureDir));
}

void MotionSyncB::SetChecked(bool on)
{
    ui->MotionSync_2->setChecked(on);
}

void MotionSyncB::SetText(QString text)
{
    ui->label->setText(text);
}

void MotionSyncB::SetToolTip(QString text)
{
    ui->label->setToolTip(text);
}

void MotionSyncB::on_MotionSync_2_clicked(bool checked)
{
    // Set from the new state, never toggled from the image's old byte.
    if (DeviceSyncEnabled)
        SetMotionSync(checked ? 1 : 0);
}
