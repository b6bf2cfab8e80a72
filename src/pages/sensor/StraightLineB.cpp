#include "pages/sensor/StraightLineB.h"
#include "ui_StraightLineB.h"

#include "device/ImageSetters.h"

StraightLineB::StraightLineB(QWidget* parent) : SensorSwitch(parent, &SetStraightLine), ui(new Ui::StraightLineB)
{
    ui->setupUi(this);
    takeForm(ui->label, ui->StraightLine_2);
}

StraightLineB::~StraightLineB()
{
    delete ui;
}

void StraightLineB::on_StraightLine_2_clicked(bool checked)
{
    switchClicked(checked);
}
