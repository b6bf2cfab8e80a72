#pragma once

#include <QFrame>
#include <QString>

namespace Ui {
class StraightLineB;
}

// The straight-line correction switch with its label on the left; no page places it. Behaves as StraightLine.
class StraightLineB : public QFrame
{
    Q_OBJECT

  public:
    explicit StraightLineB(QWidget* parent = nullptr);
    ~StraightLineB() override;

    void SetChecked(bool on);
    void SetText(QString text);
    void SetToolTip(QString text);

  public slots:
    void on_StraightLine_2_clicked(bool checked);

  private:
    void applySkin();

    Ui::StraightLineB* ui;
    QString pictureDir;
};
