#include "pages/sensor/MotionSyncB.h"
#include "ui_MotionSyncB.h"

#include "device/ImageSetters.h"

MotionSyncB::MotionSyncB(QWidget* parent) : SensorSwitch(parent, &SetMotionSync), ui(new Ui::MotionSyncB)
{
    ui->setupUi(this);
    takeForm(ui->label, ui->MotionSync_2);
}

MotionSyncB::~MotionSyncB()
{
    delete ui;
}

void MotionSyncB::on_MotionSync_2_clicked(bool checked)
{
    switchClicked(checked);
}
