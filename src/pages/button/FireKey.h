#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class FireKey;
}

// The two numbers of the fire-key function: the interval (10-255) and the count (0-3; 0 fires while the
// button is held). The opener presets them, runs exec() and reads `accepted`, `interval` and `count`
// (exec() itself always ends rejected: every way out is close()).
class FireKey : public QDialog
{
    Q_OBJECT

  public:
    explicit FireKey(QWidget* parent = nullptr);
    ~FireKey() override;

    void SetInterval(int value); // clamped to 10..255 by the spin box
    void SetCount(int value);    // clamped to 0..3

    bool accepted = false;
    int interval = 10;
    int count = 3;

  public slots:
    void on_CloseButton_clicked();
    void on_NewHong_2_clicked();
    void on_NewHong_clicked();
    void SlotAllLanguage(int index);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void applySkin();

    Ui::FireKey* ui;
    QString pictureDir;
};
