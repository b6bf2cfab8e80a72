#pragma once

#include <QFrame>
#include <QString>

namespace Ui {
class MotionSyncB;
}

// The motion sync switch with its label on the left; no page places it. Behaves as MotionSync.
class MotionSyncB : public QFrame
{
    Q_OBJECT

  public:
    explicit MotionSyncB(QWidget* parent = nullptr);
    ~MotionSyncB() override;

    void SetChecked(bool on);
    void SetText(QString text);
    void SetToolTip(QString text);

  public slots:
    void on_MotionSync_2_clicked(bool checked);

  private:
    void applySkin();

    Ui::MotionSyncB* ui;
    QString pictureDir;
};
