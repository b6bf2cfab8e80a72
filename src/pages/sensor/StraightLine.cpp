#include "pages/sensor/StraightLine.h"
#include "ui_StraightLine.h"

#include "device/ImageSetters.h"

StraightLine::StraightLine(QWidget* parent) : SensorSwitch(parent, &SetStraightLine), ui(new Ui::StraightLine)
{
    ui->setupUi(this);
    takeForm(ui->label, ui->StraightLine_2);
}

StraightLine::~StraightLine()
{
    delete ui;
}

void StraightLine::on_StraightLine_2_clicked(bool checked)
{
    switchClicked(checked);
}
