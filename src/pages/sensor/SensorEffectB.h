#pragma once

#include <QFrame>
#include <QString>

class QButtonGroup;

namespace Ui {
class SensorEffectB;
}

// The DPI indicator light with three check boxes for off, steady and breathing instead of a list; no page
// places it. Otherwise as SensorEffect.
class SensorEffectB : public QFrame
{
    Q_OBJECT

  public:
    explicit SensorEffectB(QWidget* parent = nullptr);
    ~SensorEffectB() override;

    // Turns on the box of mode 0, 1 or 2 without writing and shows that mode's rows.
    void SetMode(int mode);
    void SetSpeed(int value);
    void SetBrightness(int step);
    void SetSlidersEnabled(bool on);
    // Index 0 off, 1 steady, 2 breathing.
    void SetItemText(int index, QString text);
    void SetTitle(QString text);
    void SetSpeedLabel(QString text);
    void SetBrightnessLabel(QString text);
    void SetModeEnabled(bool on);

    // Kept with its twin's name; this form has no list, so nothing drives it (a plain member, out of
    // reach of the connection by name).
    void on_Model_currentIndexChanged(int index);

  public slots:
    void on_SpeedH_valueChanged(int value);
    void on_SpeedH_sliderMoved(int position);
    void on_LightH_valueChanged(int value);
    void on_LightH_sliderMoved(int position);
    void on_MM3_clicked(bool checked);
    void on_MM1_clicked(bool checked);
    void on_MM2_clicked(bool checked);

  private:
    void applySkin();
    void showRows(int mode);
    void pickMode(int mode, bool checked);

    Ui::SensorEffectB* ui;
    QString pictureDir;
    QButtonGroup* group;
};
