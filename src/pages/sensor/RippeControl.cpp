#include "pages/sensor/RippeControl.h"
#include "ui_RippeControl.h"

#include "device/ImageSetters.h"

RippeControl::RippeControl(QWidget* parent) : SensorSwitch(parent, &SetRippleControl), ui(new Ui::RippeControl)
{
    ui->setupUi(this);
    takeForm(ui->label, ui->RippeControl_2);
}

RippeControl::~RippeControl()
{
    delete ui;
}

void RippeControl::on_RippeControl_2_clicked(bool checked)
{
    switchClicked(checked);
}
