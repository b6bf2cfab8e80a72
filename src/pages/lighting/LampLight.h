#pragma once

#include "platform/hidusb/FlashDataMap.h"

#include <QString>
#include <QWidget>

namespace Ui {
class LampLight;
}
class QButtonGroup;
class QEvent;
class QMouseEvent;
class QSpinBox;

// The lighting page: light mode, colour, speed and brightness of the mouse's light bar, lights off while
// moving and the idle light-off time. Every edit goes to the mouse at once through its setter; the
// widgets are the page's only state, filled from the device data the hub brings.
class LampLight : public QWidget
{
    Q_OBJECT

  public:
    explicit LampLight(QWidget* parent = nullptr);
    ~LampLight() override;

    // Puts the fourteen preset buttons into the exclusive preset group (nothing calls it).
    void AddColorButtonsToGroup();

    // The form has no StopCloseTime list: a plain member, out of reach of the connection by name.
    void on_StopCloseTime_activated(int index);

  public slots:
    void on_AddR_clicked();
    void on_AddG_clicked();
    void on_AddB_clicked();
    void on_ReduceR_clicked();
    void on_ReduceG_clicked();
    void on_ReduceB_clicked();
    void on_RSpinBox_valueChanged(int value);
    void on_GSpinBox_valueChanged(int value);
    void on_BSpinBox_valueChanged(int value);
    void on_toolButtonColorA_clicked();
    void on_toolButtonColorB_clicked();
    void on_toolButtonColorC_clicked();
    void on_toolButtonColorD_clicked();
    void on_toolButtonColorE_clicked();
    void on_toolButtonColorF_clicked();
    void on_toolButtonColorG_clicked();
    void on_toolButtonColorH_clicked();
    void on_toolButtonColorI_clicked();
    void on_toolButtonColorJ_clicked();
    void on_toolButtonColorK_clicked();
    void on_toolButtonColorL_clicked();
    void on_toolButtonColorM_clicked();
    void on_toolButtonColorN_clicked();
    void on_horizontalLight_valueChanged(int value);
    void on_horizontalSpeed_valueChanged(int value);
    void on_LightSpinBox_2_valueChanged(int value);
    void on_SpeedSpinBox_2_valueChanged(int value);
    void on_LightMod_editTextChanged(QString text);
    void on_LightMod_activated(int index);
    void on_LightMod_currentIndexChanged(int index);
    void SlotUpDataLightUILight(FlashDataMap map);
    void SlotUpDataLightUIA(FlashDataMap map);
    void SlotFormResetLight();
    uchar ByteToQString(uchar value);
    void on_RippeControl_clicked(bool checked);
    void on_horizontalLight_sliderMoved(int position);
    void on_horizontalSpeed_sliderMoved(int position);
    void SlotAllLanguage(int index);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Change events stop here.
    void changeEvent(QEvent* event) override;

  private:
    void applySkin();
    // Shows the controls light mode `mode` uses; a mode without a row changes nothing.
    void layoutMode(int mode);
    // True when the action must stop: the device was asked, is offline, and the message was raised.
    bool stopWhenOffline();
    void applyPreset(int index);
    void colourChanged();
    void fill(const FlashDataMap& map, bool slidersEnabled);

    Ui::LampLight* ui;
    QButtonGroup* presetGroup = nullptr;
    QString pictureDir;
};
