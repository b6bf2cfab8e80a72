#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class DeleteConfirm;
}

// Confirmation of the macro page before a macro is deleted; OK and the close button only. The
// opener reads `confirmed` after exec().
class DeleteConfirm : public QDialog
{
    Q_OBJECT

  public:
    explicit DeleteConfirm(QWidget* parent = nullptr);
    ~DeleteConfirm() override;

    // true only after OK was clicked.
    bool confirmed = false;

  public slots:
    void on_NewHong_clicked();
    void on_CloseButton_clicked();
    void SlotAllLanguage(int index);

  private:
    void applySkin();

    Ui::DeleteConfirm* ui;
    QString MessageDialogPictureDir;
};
