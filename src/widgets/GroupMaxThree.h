/*
 * Declares a frameless notice about the three-key limit. Both buttons close it, and
 * SlotAllLanguage keeps its texts in step with PostMsg's language signal.
 */
#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class GroupMaxThree;
}

// Notice of the key-combination recorder: at most three keys.
class GroupMaxThree : public QDialog
{
    Q_OBJECT

  public:
    explicit GroupMaxThree(QWidget* parent = nullptr);
    ~GroupMaxThree() override;

  public slots:
    void on_CloseButton_clicked();
    void on_NewHong_clicked();
    void SlotAllLanguage(int index);

  private:
    void applySkin();

    Ui::GroupMaxThree* ui;
    QString MessageDialogPictureDir;
};
