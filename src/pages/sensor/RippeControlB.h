#pragma once

#include <QFrame>
#include <QString>

namespace Ui {
class RippeControlB;
}

// The ripple control switch with its label on the left; no page places it. Behaves as RippeControl.
class RippeControlB : public QFrame
{
    Q_OBJECT

  public:
    explicit RippeControlB(QWidget* parent = nullptr);
    ~RippeControlB() override;

    void SetChecked(bool on);
    void SetText(QString text);
    void SetToolTip(QString text);

  public slots:
    void on_RippeControl_2_clicked(bool checked);

  private:
    void applySkin();

    Ui::RippeControlB* ui;
    QString pictureDir;
};
