#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class AddDelayTime;
}

// One macro delay in milliseconds, 10 to 65535. The opener runs exec() and reads `accepted` and `delay`
// (exec() itself always ends rejected: every way out is close()).
class AddDelayTime : public QDialog
{
    Q_OBJECT

  public:
    explicit AddDelayTime(QWidget* parent = nullptr);
    ~AddDelayTime() override;

    bool accepted = false;
    int delay = 0; // set by OK only

  public slots:
    void on_CloseButton_clicked();
    void on_NewHong_clicked();
    void on_NewHong_2_clicked();
    void SlotAllLanguage(int index);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void applySkin();

    Ui::AddDelayTime* ui;
    QString pictureDir;
};
