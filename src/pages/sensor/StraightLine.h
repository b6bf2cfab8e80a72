#pragma once

#include "pages/sensor/SensorSwitch.h"

namespace Ui {
class StraightLine;
}

// The straight-line correction switch of the sensor page: a picture switch beside its label. A click writes the
// new state, 1 or 0; the page sets the switch from the image, which writes nothing.
class StraightLine : public SensorSwitch
{
    Q_OBJECT

  public:
    explicit StraightLine(QWidget* parent = nullptr);
    ~StraightLine() override;

  public slots:
    void on_StraightLine_2_clicked(bool checked);

  private:
    Ui::StraightLine* ui;
};
