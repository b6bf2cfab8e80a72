#pragma once

#include "pages/sensor/SensorSwitch.h"

namespace Ui {
class StraightLineB;
}

// The straight-line correction switch with its label on the left; no page places it. Behaves as StraightLine.
class StraightLineB : public SensorSwitch
{
    Q_OBJECT

  public:
    explicit StraightLineB(QWidget* parent = nullptr);
    ~StraightLineB() override;

  public slots:
    void on_StraightLine_2_clicked(bool checked);

  private:
    Ui::StraightLineB* ui;
};
