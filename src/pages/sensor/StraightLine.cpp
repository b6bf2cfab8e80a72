/*
 * Shows the straight-line correction switch with its label. The page sets its state, text and
 * tooltip, and only a user click writes the new state through SetStraightLine while
 * DeviceSyncEnabled is set.
 */
#include "pages/sensor/StraightLine.h"
#include "ui_StraightLine.h"

#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "widgets/FrameSkin.h"

StraightLine::StraightLine(QWidget* parent) : QFrame(parent), ui(new Ui::StraightLine)
{
    ui->setupUi(this);
    pictureDir = FramePictureDir(QStringLiteral("Sensor"));
    applySkin();
}

StraightLine::~StraightLine()
{
    delete ui;
}

void StraightLine::applySkin()
{
    ClearFrameBorder(this);
    ui->label->setStyleSheet(FrameLabelStyle());
    ui->StraightLine_2->setStyleSheet(FrameSwitchStyle(ui->StraightLine_2->objectName(), pictureDir));
}

void StraightLine::SetChecked(bool on)
{
    // setChecked does not emit clicked, so showing a state from the page writes nothing.
    ui->StraightLine_2->setChecked(on);
}

void StraightLine::SetText(QString text)
{
    ui->label->setText(text);
}

void StraightLine::SetToolTip(QString text)
{
    ui->label->setToolTip(text);
}

void StraightLine::on_StraightLine_2_clicked(bool checked)
{
    // Set from the new state, never toggled from the image's old byte.
    if (DeviceSyncEnabled)
        SetStraightLine(checked ? 1 : 0);
}
