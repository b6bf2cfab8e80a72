#pragma once

#include "pages/sensor/DpiLevelEditor.h"

#include <QColor>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QColorDialog;
class QSpinBox;
class QToolButton;
class MySlider;

namespace Ui {
class SensorDPIB;
}

// A second form of the DPI level editor: one row per level with its own check box (the current level),
// colour button, value slider and value box. No page hosts it; it writes through the same setters as the
// sensor page's editor.
class SensorDPIB : public DpiLevelEditor
{
    Q_OBJECT

  public:
    explicit SensorDPIB(QWidget* parent = nullptr);
    ~SensorDPIB() override;

    void BlockSliderSignals(bool block);
    void SetSlidersEnabled(bool enabled);
    void SetSliderMinimum(int value);
    void SetSliderMaximum(int value);
    void SetSliderValue(int value, int level);
    void SetSpinValue(int value, int level);
    void SetLevelText(int level, const QString& text);
    void SetLevelColor(int level, const QString& colour);
    void RestyleLevelButton0();
    void RestyleLevelButton1();
    void RestyleLevelButton2();
    void RestyleLevelButton3();
    void RestyleLevelButton4();
    void RestyleLevelButton5();
    void RestyleLevelButton6();
    void RestyleLevelButton7();
    void RestyleLevelButtons();
    void ShowFixedColours();
    void SelectLevel(int level);
    void SelectLevelIfOnline(int level);
    void ShowLevels(int last) override;

  private slots:
    void on_ChooseEvent_currentIndexChanged(int index);
    void on_horizontalSliderA_valueChanged(int value);
    void on_horizontalSliderB_valueChanged(int value);
    void on_horizontalSliderC_valueChanged(int value);
    void on_horizontalSliderD_valueChanged(int value);
    void on_horizontalSliderE_valueChanged(int value);
    void on_horizontalSliderF_valueChanged(int value);
    void on_horizontalSliderG_valueChanged(int value);
    void on_horizontalSliderH_valueChanged(int value);
    void on_MA_toggled(bool checked);
    void on_MB_toggled(bool checked);
    void on_MC_toggled(bool checked);
    void on_MD_toggled(bool checked);
    void on_ME_toggled(bool checked);
    void on_MF_toggled(bool checked);
    void on_MG_toggled(bool checked);
    void on_MH_toggled(bool checked);
    void on_BlueButtonA_clicked();
    void on_BrightRedButtonA_clicked();
    void on_RedButtonA_clicked();
    void on_YellowButtonA_clicked();
    void on_GreenButtonA_clicked();
    void on_PurpleButtonA_clicked();
    void on_LightBlueButtonA_clicked();
    void on_LightYellowButtonA_clicked();
    void SetColor(const QColor& colour);

  protected:
    void tradeLevels(int current, int last, const std::function<void()>& store) override;

  private:
    QCheckBox* checkBox(int level) const;
    QToolButton* colourButton(int level) const;
    MySlider* slider(int level) const;
    QSpinBox* spinBox(int level) const;
    void sliderChanged(int level, int value);
    void levelToggled(int level, bool checked);
    void openColourDialog(int level);
    void restyle(int level, const QString& colour);
    bool offline() const;
    void applySkin();

    Ui::SensorDPIB* ui;
    QColorDialog* colourDialog = nullptr;
    // The language it was made in: Qt lays its labels out once, so another language needs a new one.
    int colourDialogLanguage = -1;
    QStringList buttonColourList;
    QString buttonColour;
    QString pictureDir;
    QButtonGroup* levelGroup = nullptr;
    int colourTarget = 0;
};
