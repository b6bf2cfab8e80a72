#pragma once

#include "platform/hidusb/FlashDataMap.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QListView;
class QToolButton;

namespace Ui {
class Sensor;
}

// The sensor page: the DPI level editor, the report rate and, where the product shows them, the DPI
// light, lift-off distance, sensor mode, full performance and the sensor switches. Filled from the
// mouse's image when device data arrives; each control writes its own field.
class Sensor : public QWidget
{
    Q_OBJECT

  public:
    explicit Sensor(QWidget* parent = nullptr);
    ~Sensor() override;

    // Writes the level count to Level.ini, whole or not at all; false when it could not. Nothing calls it;
    // the page only reads the file.
    bool WriteLevelIni(int count);
    void SetButtonIcon(QToolButton* button, const QString& picture);

    // Handlers for controls the form does not have (the frames carry their own switches). Plain members,
    // so the form's by-name connection does not look for them.
    void on_RippeControl_clicked(bool checked);
    void on_StraightLine_clicked(bool checked);
    void on_MotionSync_clicked(bool checked);
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();

  public slots:
    void SlotHideModel(int highRate);
    void SlotUpDataSenSorUISensor(FlashDataMap image);
    void SlotUpDataSenSorUIB(FlashDataMap image);
    void SlotFormReset();
    void SlotUpDataReportRate(int code);
    void SlotUpDataDPI(int level);
    void SlotUpDataDPILed(FlashDataMap image);
    void SlotAllLanguage(int index);

  private slots:
    void on_Performance_toggled(bool checked);
    void on_Performance_clicked(bool checked);
    void on_PerformanceOpen_currentIndexChanged(int index);
    void on_ModelChoose_currentIndexChanged(int index);
    void on_LOD_currentIndexChanged(int index);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void refresh(const FlashDataMap& image, bool fromDevice);
    void showDpiLight(const DpiLedBlock& led);
    void unlockSensorMode(int mode);
    void lockSensorModeCorded();
    void readLevelIni();
    void applySkin();

    Ui::Sensor* ui;
    QString SensorPageFolder;
    QString pictureDir;
    QString DpiSliderMinText;
    QString DpiSliderMaxText;
    QListView* ModelChooseView = nullptr;
    QStringList SensorFeatureLists;
};
