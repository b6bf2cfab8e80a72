#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class MakeMacro;
}

// Notice of the button page: the macro function needs a macro first.
class MakeMacro : public QDialog
{
    Q_OBJECT

  public:
    explicit MakeMacro(QWidget* parent = nullptr);
    ~MakeMacro() override;

  public slots:
    void on_CloseButton_clicked();
    void on_NewHong_clicked();
    void SlotAllLanguage(int index);

  private:
    void applySkin();

    Ui::MakeMacro* ui;
    QString MessageDialogPictureDir;
};
