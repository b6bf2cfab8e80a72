#pragma once

#include "pages/sensor/DpiLevelEditor.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QColorDialog;
class QToolButton;

namespace Ui {
class SensorDPI;
}

// The DPI level editor of the sensor page: up to eight levels, each a button showing its DPI value and a
// colour bar under it, one value slider for the selected level, the level count and a marker that shows
// (and, dragged, chooses) the current level. Every change is written into the image and sent at once.
class SensorDPI : public DpiLevelEditor
{
    Q_OBJECT

  public:
    explicit SensorDPI(QWidget* parent = nullptr);
    ~SensorDPI() override;

    // What the sensor page fills the editor with, besides the shared part. None of them writes to the mouse
    // by itself.
    void BlockSliderSignals(bool block);
    void SetSliderEnabled(bool enabled);
    void SetSliderMinimum(int value);
    void SetSliderMaximum(int value);
    void SetSliderValue(int value);
    void SetSpinValue(int value);
    void SetLevelText(int level, const QString& text);
    void SetLevelColor(int level, const QString& colour);
    void MarkColorBar(int level);
    void SelectLevel(int level);
    void SelectLevelIfOnline(int level);
    // Shows levels 0 to `last` and the marker; a `last` outside 0 to 7 changes nothing.
    void ShowLevels(int last) override;
    // No level, no count, no value: the editor of a mouse whose levels are not known. ShowLevels undoes it.
    void ShowNoLevels();
    void MoveMarker(int position);
    void LoadProfileColors();
    void BlockEditSignals(bool block);
    void BlockSelectionSignals(bool block);
    void SetSpinVisible(bool visible);

    int CurrentLevel() const { return currentLevel; }
    QString LevelColour(int level) const { return level >= 0 && level < 8 ? levelColours[level] : QString(); }

  private slots:
    void on_BlueButton_toggled(bool checked);
    void on_BrightRedButton_toggled(bool checked);
    void on_RedButton_toggled(bool checked);
    void on_YellowButton_toggled(bool checked);
    void on_GreenButton_toggled(bool checked);
    void on_PurpleButton_toggled(bool checked);
    void on_LightBlueButton_toggled(bool checked);
    void on_LightYellowButton_toggled(bool checked);
    void on_BlueButton_clicked();
    void on_BrightRedButton_clicked();
    void on_RedButton_clicked();
    void on_YellowButton_clicked();
    void on_GreenButton_clicked();
    void on_PurpleButton_clicked();
    void on_LightBlueButton_clicked();
    void on_LightYellowButton_clicked();
    void on_BlueButtonA_toggled(bool checked);
    void on_BrightRedButtonA_toggled(bool checked);
    void on_RedButtonA_toggled(bool checked);
    void on_YellowButtonA_toggled(bool checked);
    void on_GreenButtonA_toggled(bool checked);
    void on_PurpleButtonA_toggled(bool checked);
    void on_LightBlueButtonA_toggled(bool checked);
    void on_LightYellowButtonA_toggled(bool checked);
    void on_BlueButtonA_clicked();
    void on_BrightRedButtonA_clicked();
    void on_RedButtonA_clicked();
    void on_YellowButtonA_clicked();
    void on_GreenButtonA_clicked();
    void on_PurpleButtonA_clicked();
    void on_LightBlueButtonA_clicked();
    void on_LightYellowButtonA_clicked();
    void SetColor(const QColor& colour);
    void on_horizontalSliderC_valueChanged(int value);
    void on_horizontalSliderC_sliderMoved(int value);
    void on_AddLevelA_clicked();
    void on_ReduceLevelA_clicked();
    void on_ChooseEvent_currentIndexChanged(int index);

  protected:
    void tradeLevels(int current, int last, const std::function<void()>& store) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QToolButton* levelButton(int level) const;
    QToolButton* colourBar(int level) const;
    int levelValue(int level) const;
    void levelToggled(int level, bool checked);
    void levelClicked(int level);
    void barToggled(int level, bool checked);
    void loadLevelValue(int level);
    void styleLevelButton(int level, bool selected);
    void styleBar(int level, bool selected);
    void restyleBar(int level);
    void showColourDialog();
    int snap(int value);
    void dropMarker(const QPoint& position);
    bool mouseOnline() const;
    void applySkin();
    QColorDialog* ensureColourDialog();

    Ui::SensorDPI* ui;
    QString pictureDir;
    QButtonGroup* levelButtonGroup = nullptr;
    QButtonGroup* colorBarGroup = nullptr;
    QColorDialog* colourDialog = nullptr;
    // The language it was made in: Qt lays its labels out once, so another language needs a new one.
    int colourDialogLanguage = -1;
    QStringList buttonColourList;
    QString buttonColour;
    QRect levelButtonRects[8];
    QRect colorBarRects[8];
    QPoint markerPositions[8];
    QRect dragArea;
    bool dragging = false;
    QPoint dragOffset;
};
