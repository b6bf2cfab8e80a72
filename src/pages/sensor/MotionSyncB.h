#pragma once

#include "pages/sensor/SensorSwitch.h"

namespace Ui {
class MotionSyncB;
}

// The motion sync switch with its label on the left; no page places it. Behaves as MotionSync.
class MotionSyncB : public SensorSwitch
{
    Q_OBJECT

  public:
    explicit MotionSyncB(QWidget* parent = nullptr);
    ~MotionSyncB() override;

  public slots:
    void on_MotionSync_2_clicked(bool checked);

  private:
    Ui::MotionSyncB* ui;
};
