#pragma once

#include "pages/sensor/SensorSwitch.h"

namespace Ui {
class RippeControl;
}

// The ripple control switch of the sensor page: a picture switch beside its label. A click writes the
// new state, 1 or 0; the page sets the switch from the image, which writes nothing.
class RippeControl : public SensorSwitch
{
    Q_OBJECT

  public:
    explicit RippeControl(QWidget* parent = nullptr);
    ~RippeControl() override;

  public slots:
    void on_RippeControl_2_clicked(bool checked);

  private:
    Ui::RippeControl* ui;
};
