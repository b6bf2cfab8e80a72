#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class KeyNumberLimit;
}

// Notice that a macro holds as many keys as the mouse can (recording stopped, by default; an insertion
// refused, an import or a binding cut, with ShowTextAt).
class KeyNumberLimit : public QDialog
{
    Q_OBJECT

  public:
    explicit KeyNumberLimit(QWidget* parent = nullptr);
    ~KeyNumberLimit() override;

    // Shows the text at that position of the Limit language element; `keys` fills in the keys a cut kept.
    void ShowTextAt(int position, int keys = -1);

  public slots:
    void on_CloseButton_clicked();
    void on_NewHong_clicked();
    void SlotAllLanguage(int index);

  private:
    void applySkin();

    Ui::KeyNumberLimit* ui;
    QString MessageDialogPictureDir;
    int textPosition = 0;
    int keptKeys = -1;
};
