#pragma once

#include "pages/sensor/SensorSwitch.h"

namespace Ui {
class MotionSync;
}

// The motion sync switch of the sensor page: a picture switch beside its label. A click writes the
// new state, 1 or 0; the page sets the switch from the image, which writes nothing.
class MotionSync : public SensorSwitch
{
    Q_OBJECT

  public:
    explicit MotionSync(QWidget* parent = nullptr);
    ~MotionSync() override;

  public slots:
    void on_MotionSync_2_clicked(bool checked);

  private:
    Ui::MotionSync* ui;
};
