/*
 * Builds the ripple control switch with its label on the left from its form and skins it from the
 * Sensor picture folder. A click passes the new state, 1 or 0, to SetRippleControl, but only while
 * DeviceSyncEnabled is set. SetChecked, SetText and SetToolTip change only the widgets. setChecked
 * emits no clicked signal, so showing device data writes nothing back.
 */
#include "pages/sensor/RippeControlB.h"
#include "ui_RippeControlB.h"

#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "widgets/FrameSkin.h"

RippeControlB::RippeControlB(QWidget* parent) : QFrame(parent), ui(new Ui::RippeControlB)
{
    ui->setupUi(this);
    // Set before applySkin, which builds the switch's sheet from this folder.
    pictureDir = FramePictureDir(QStringLiteral("Sensor"));
    applySkin();
}

RippeControlB::~RippeControlB()
{
    delete ui;
}

void RippeControlB::applySkin()
{
    ClearFrameBorder(this);
    ui->label->setStyleSheet(FrameLabelStyle());
    ui->RippeControl_2->setStyleSheet(FrameSwitchStyle(ui->RippeControl_2->objectName(), pictureDir));
}

void RippeControlB::SetChecked(bool on)
{
    ui->RippeControl_2->setChecked(on);
}

void RippeControlB::SetText(QString text)
{
    ui->label->setText(text);
}

void RippeControlB::SetToolTip(QString text)
{
    ui->label->setToolTip(text);
}

void RippeControlB::on_RippeControl_2_clicked(bool checked)
{
    // Set from the new state, never toggled from the image's old byte.
    if (DeviceSyncEnabled)
        SetRippleControl(checked ? 1 : 0);
}
