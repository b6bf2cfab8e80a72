#pragma once

#include <QFrame>
#include <QString>

class QButtonGroup;

namespace Ui {
class SensorLODB;
}

// The lift-off distance as three check boxes in a row (0.7 mm hidden until asked for); no page places it.
// A click writes the box's code unless the sensor page is filling itself.
class SensorLODB : public QFrame
{
    Q_OBJECT

  public:
    explicit SensorLODB(QWidget* parent = nullptr);
    ~SensorLODB() override;

    // Shows the 0.7 mm box in front of the other two, or hides it and closes the gap.
    void AddShortDistance();
    void RemoveShortDistance();
    // Enables the 1 mm and 2 mm boxes.
    void SetListEnabled(bool on);
    // d = liftOffCode - 1; turning a box on here writes nothing.
    void SetDistance(int d);
    void SetTitle(QString text);
    void SetToolTip(QString text);

  public slots:
    void on_MM1_clicked(bool checked);
    void on_MM2_clicked(bool checked);
    void on_MM0_clicked(bool checked);

  private:
    void applySkin();
    void writeCode(int code);

    Ui::SensorLODB* ui;
    QString pictureDir;
    QButtonGroup* group;
};
