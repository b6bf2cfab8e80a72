#include "pages/sensor/MotionSync.h"
#include "ui_MotionSync.h"

#include "device/ImageSetters.h"

MotionSync::MotionSync(QWidget* parent) : SensorSwitch(parent, &SetMotionSync), ui(new Ui::MotionSync)
{
    ui->setupUi(this);
    takeForm(ui->label, ui->MotionSync_2);
}

MotionSync::~MotionSync()
{
    delete ui;
}

void MotionSync::on_MotionSync_2_clicked(bool checked)
{
    switchClicked(checked);
}
