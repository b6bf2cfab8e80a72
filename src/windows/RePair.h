#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class RePair;
}

// Confirmation of the tile click: pair the mouse with the receiver again. The opener reads
// `confirmed` after exec().
class RePair : public QDialog
{
    Q_OBJECT

  public:
    explicit RePair(QWidget* parent = nullptr);
    ~RePair() override;

    // true only after OK was clicked.
    bool confirmed = false;

  public slots:
    void on_OK_clicked();
    void on_Cancel_clicked();
    void on_CloseButton_clicked();
    void SlotAllLanguage(int index);

  private:
    void applySkin();

    Ui::RePair* ui;
    QString MessageDialogPictureDir;
};
