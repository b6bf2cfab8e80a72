#include "pages/sensor/RippeControlB.h"
#include "ui_RippeControlB.h"

#include "device/ImageSetters.h"

RippeControlB::RippeControlB(QWidget* parent) : SensorSwitch(parent, &SetRippleControl), ui(new Ui::RippeControlB)
{
    ui->setupUi(this);
    takeForm(ui->label, ui->RippeControl_2);
}

RippeControlB::~RippeControlB()
{
    delete ui;
}

void RippeControlB::on_RippeControl_2_clicked(bool checked)
{
    switchClicked(checked);
}
