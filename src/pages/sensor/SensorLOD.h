#pragma once

#include <QFrame>
#include <QString>

namespace Ui {
class SensorLOD;
}

// The lift-off distance list of the sensor page: "1mm" and "2mm", and "0.7mm" first for the sensor that
// has it. A change of the current item writes its code (1 = 1 mm, 2 = 2 mm, 3 = 0.7 mm) unless the page is
// filling itself.
class SensorLOD : public QFrame
{
    Q_OBJECT

  public:
    explicit SensorLOD(QWidget* parent = nullptr);
    ~SensorLOD() override;

    // Inserts "0.7mm" at the top of a two-item list.
    void AddShortDistance();
    // Takes "0.7mm" out of a three-item list.
    void RemoveShortDistance();
    // d = liftOffCode - 1: 0 for 1 mm, 1 for 2 mm, 2 for 0.7 mm.
    void SetDistance(int d);
    // No distance shown: it is not known.
    void ClearDistance();
    void SetListEnabled(bool on);
    void SetTitle(QString text);
    void SetToolTip(QString text);

  public slots:
    void on_LOD_currentIndexChanged(int index);

  private:
    void applySkin();

    Ui::SensorLOD* ui;
    QString pictureDir;
};
