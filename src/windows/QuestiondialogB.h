#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class QuestiondialogB;
}

// Notice of the device tiles: more than one identical device is plugged in.
class QuestiondialogB : public QDialog
{
    Q_OBJECT

  public:
    explicit QuestiondialogB(QWidget* parent = nullptr);
    ~QuestiondialogB() override;

  public slots:
    void on_CloseButton_clicked();
    void SlotAllLanguage(int index);

  private:
    void applySkin();

    Ui::QuestiondialogB* ui;
    QString MessageDialogPictureDir;
};
