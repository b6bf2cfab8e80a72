#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class UpDateWarning;
}

// Notice whose message is the opener's (SetMessage); Return closes it like OK.
class UpDateWarning : public QDialog
{
    Q_OBJECT

  public:
    explicit UpDateWarning(QWidget* parent = nullptr);
    ~UpDateWarning() override;

    // The message to show; without it the form's text stays.
    void SetMessage(QString text);

  public slots:
    void on_CloseButton_clicked();
    void on_NewHong_clicked();
    void SlotAllLanguage(int index);

  private:
    void applySkin();

    Ui::UpDateWarning* ui;
    QString MessageDialogPictureDir;
};
