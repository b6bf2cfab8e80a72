#pragma once

#include "pages/sensor/SensorSwitch.h"

namespace Ui {
class RippeControlB;
}

// The ripple control switch with its label on the left; no page places it. Behaves as RippeControl.
class RippeControlB : public SensorSwitch
{
    Q_OBJECT

  public:
    explicit RippeControlB(QWidget* parent = nullptr);
    ~RippeControlB() override;

  public slots:
    void on_RippeControl_2_clicked(bool checked);

  private:
    Ui::RippeControlB* ui;
};
