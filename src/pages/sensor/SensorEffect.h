#pragma once

#include <QFrame>
#include <QString>

namespace Ui {
class SensorEffect;
}

// The DPI indicator light of the sensor page: off, steady or breathing, brightness in ten steps for steady
// and speed in five steps for breathing. User changes are written unless the page is filling itself.
class SensorEffect : public QFrame
{
    Q_OBJECT

  public:
    explicit SensorEffect(QWidget* parent = nullptr);
    ~SensorEffect() override;

    // 0 off, 1 steady, 2 breathing; a change of the list runs its write path.
    void SetMode(int mode);
    // No mode shown, and no speed or brightness with it: the light of the mouse is not known.
    void ClearMode();
    // Move the sliders with their signals live, so a new value runs the write path.
    void SetSpeed(int value);
    void SetBrightness(int step);
    void SetSlidersEnabled(bool on);
    void SetItemText(int index, QString text);
    void SetTitle(QString text);
    void SetSpeedLabel(QString text);
    void SetBrightnessLabel(QString text);
    void SetModeEnabled(bool on);

    // dpiLightBrightness of steps 1 to 10, and the step of a code (the code itself when it has none).
    static int BrightnessCode(int step);
    static int BrightnessStep(int code);

  public slots:
    void on_Model_currentIndexChanged(int index);
    void on_SpeedH_valueChanged(int value);
    void on_SpeedH_sliderMoved(int position);
    void on_LightH_valueChanged(int value);
    void on_LightH_sliderMoved(int position);

  private:
    void applySkin();
    void showRows(int mode);

    Ui::SensorEffect* ui;
    QString pictureDir;
};
