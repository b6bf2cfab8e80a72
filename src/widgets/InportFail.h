#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class InportFail;
}

// Notice of a failed configuration import; ImportResult (UpDataParam.h) chooses the text: 1 the file is not an
// export file, 2 it does not fit the device.
class InportFail : public QDialog
{
    Q_OBJECT

  public:
    explicit InportFail(QWidget* parent = nullptr);
    ~InportFail() override;

  public slots:
    void on_CloseButton_clicked();
    void on_NewHong_clicked();
    void SlotAllLanguage(int index);

  private:
    void applySkin();

    Ui::InportFail* ui;
    QString MessageDialogPictureDir;
};
