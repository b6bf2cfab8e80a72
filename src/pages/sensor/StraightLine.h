#pragma once

#include <QFrame>
#include <QString>

namespace Ui {
class StraightLine;
}

// The straight-line correction switch of the sensor page: a picture switch beside its label. A click writes the
// new state, 1 or 0; the page sets the switch from the image, which writes nothing.
class StraightLine : public QFrame
{
    Q_OBJECT

  public:
    explicit StraightLine(QWidget* parent = nullptr);
    ~StraightLine() override;

    void SetChecked(bool on);
    void SetText(QString text);
    void SetToolTip(QString text);

  public slots:
    void on_StraightLine_2_clicked(bool checked);

  private:
    void applySkin();

    Ui::StraightLine* ui;
    QString pictureDir;
};
