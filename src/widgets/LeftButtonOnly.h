#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class LeftButtonOnly;
}

// Notice of the button page: the left button keeps its function.
class LeftButtonOnly : public QDialog
{
    Q_OBJECT

  public:
    explicit LeftButtonOnly(QWidget* parent = nullptr);
    ~LeftButtonOnly() override;

  public slots:
    void on_CloseButton_clicked();
    void SlotAllLanguage(int index);

  private:
    void applySkin();

    Ui::LeftButtonOnly* ui;
    QString MessageDialogPictureDir;
};
