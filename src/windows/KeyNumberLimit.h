#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class KeyNumberLimit;
}

// Notice of the macro recorder: the macro holds as many keys as it can.
class KeyNumberLimit : public QDialog
{
    Q_OBJECT

  public:
    explicit KeyNumberLimit(QWidget* parent = nullptr);
    ~KeyNumberLimit() override;

  public slots:
    void on_CloseButton_clicked();
    void on_NewHong_clicked();
    void SlotAllLanguage(int index);

  private:
    void applySkin();

    Ui::KeyNumberLimit* ui;
    QString MessageDialogPictureDir;
};
