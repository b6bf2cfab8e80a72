#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class ContainReset;
}

// Confirmation of a reset (button page) or, with the opener's text, of the receiver repair
// (keyboard shortcut). The opener reads `confirmed` after exec().
class ContainReset : public QDialog
{
    Q_OBJECT

  public:
    explicit ContainReset(QWidget* parent = nullptr);
    ~ContainReset() override;

    // The opener's message in place of the dialog's own.
    void SetText(QString text);

    // true only after OK was clicked.
    bool confirmed = false;

  public slots:
    void on_OK_clicked();
    void on_Cancel_clicked();
    void on_CloseButton_clicked();
    void SlotAllLanguage(int index);

  private:
    void applySkin();

    Ui::ContainReset* ui;
    QString MessageDialogPictureDir;
};
