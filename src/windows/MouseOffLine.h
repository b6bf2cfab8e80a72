#pragma once

#include <QDialog>
#include <QString>

// The argument of the last SigMouseOffLineo, set by its receiver before it makes the notice:
// 0 the mouse is offline, 1 a settings read timed out. GUI thread only.
extern int OfflineReason;

namespace Ui {
class MouseOffLine;
}

// Notice that the mouse is offline (OfflineReason 0) or that reading its settings timed out (1).
// Closes itself as soon as the device connection sees the mouse again (SigCloseOffOnline).
class MouseOffLine : public QDialog
{
    Q_OBJECT

  public:
    explicit MouseOffLine(QWidget* parent = nullptr);
    ~MouseOffLine() override;

  public slots:
    void on_CloseButton_clicked();
    void on_NewHong_clicked();
    void SlotAllLanguage(int index);

  private:
    void applySkin();

    Ui::MouseOffLine* ui;
    QString MessageDialogPictureDir;
};
