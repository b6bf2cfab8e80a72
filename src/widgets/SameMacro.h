#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class SameMacro;
}

// Notice of the macro page: a macro of that name exists already.
class SameMacro : public QDialog
{
    Q_OBJECT

  public:
    explicit SameMacro(QWidget* parent = nullptr);
    ~SameMacro() override;

  public slots:
    void on_CloseButton_clicked();
    void on_NewHong_clicked();
    void SlotAllLanguage(int index);

  private:
    void applySkin();

    Ui::SameMacro* ui;
    QString MessageDialogPictureDir;
};
