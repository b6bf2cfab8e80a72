/*
 * Provides the same switch as StraightLine on its own form. The setters change only the widgets,
 * and a user click writes 1 or 0 through SetStraightLine while DeviceSyncEnabled is set.
 */
#include "pages/sensor/StraightLineB.h"
#include "ui_StraightLineB.h"

#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "widgets/FrameSkin.h"

StraightLineB::StraightLineB(QWidget* parent) : QFrame(parent), ui(new Ui::StraightLineB)
{
    ui->setupUi(this);
    pictureDir = FramePictureDir(QStringLiteral("Sensor"));
    applySkin();
}

StraightLineB::~StraightLineB()
{
    delete ui;
}

void StraightLineB::applySkin()
{
    ClearFrameBorder(this);
    ui->label->setStyleSheet(FrameLabelStyle());
    // The switch's sheet is built from its object name and the Sensor picture folder.
    ui->StraightLine_2->setStyleSheet(FrameSwitchStyle(ui->StraightLine_2->objectName(), pictureDir));
}

void StraightLineB::SetChecked(bool on)
{
    // This emits no clicked, so the page's state never goes back to the device.
    ui->StraightLine_2->setChecked(on);
}

void StraightLineB::SetText(QString text)
{
    ui->label->setText(text);
}

void StraightLineB::SetToolTip(QString text)
{
    ui->label->setToolTip(text);
}

void StraightLineB::on_StraightLine_2_clicked(bool checked)
{
    // Set from the new state, never toggled from the image's old byte.
    if (DeviceSyncEnabled)
        SetStraightLine(checked ? 1 : 0);
}
