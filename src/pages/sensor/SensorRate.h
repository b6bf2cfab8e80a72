#pragma once

#include <QFrame>
#include <QString>

class QAbstractButton;
class QButtonGroup;

namespace Ui {
class SensorRate;
}

// The report-rate buttons of the sensor page. A click writes the rate's code and tells the page whether a
// high rate (2000 Hz and up) is now in force; the page checks the device's rate and hides the rates the
// receiver cannot carry.
class SensorRate : public QFrame
{
    Q_OBJECT

  public:
    explicit SensorRate(QWidget* parent = nullptr);
    ~SensorRate() override;

    // Rows 0 to 6: 125, 250, 500, 1000, 2000, 4000, 8000 Hz. Checks without writing.
    void SetRateIndex(int index);
    // No rate ticked: the rate of the mouse is not known.
    void ClearRate();
    // 0: up to 1000 Hz, 1: up to 4000 Hz, 2: up to 2000 Hz, 3: up to 8000 Hz.
    void SetReceiverClass(int receiverClass);
    void SetTitle(QString text);

    // reportRateCode of each row and the row of a code (-1 for none).
    static int RateCode(int index);
    static int RateIndexOfCode(int code);

  public slots:
    void on_Button125HZ_clicked(bool checked);
    void on_Button250HZ_clicked(bool checked);
    void on_Button500HZ_clicked(bool checked);
    void on_Button1000HZ_clicked(bool checked);
    void on_Button2000HZ_clicked(bool checked);
    void on_Button4000HZ_clicked(bool checked);
    void on_Button8000HZ_clicked(bool checked);

  private:
    void applySkin();
    void writeRate(int index, bool checked);
    QAbstractButton* button(int index) const;

    Ui::SensorRate* ui;
    QString pictureDir;
    QButtonGroup* group;
};
