#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class KeyNumberLimit;
}

// Notice of the macro page: the macro holds as many keys as the mouse can (recording stopped, by default;
// an insertion refused or an import cut, with ShowTextAt).
class KeyNumberLimit : public QDialog
{
    Q_OBJECT

  public:
    explicit KeyNumberLimit(QWidget* parent = nullptr);
    ~KeyNumberLimit() override;

    // Shows the text at that position of the Limit language element.
    void ShowTextAt(int position);

  public slots:
    void on_CloseButton_clicked();
    void on_NewHong_clicked();
    void SlotAllLanguage(int index);

  private:
    void applySkin();

    Ui::KeyNumberLimit* ui;
    QString MessageDialogPictureDir;
    int textPosition = 0;
};
