#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class Progress;
}

// A small frameless window with the percentage and the result of a firmware update. The update of the
// settings page shows its progress in the repair window instead, so nothing opens this one.
class Progress : public QDialog
{
    Q_OBJECT

  public:
    explicit Progress(QWidget* parent = nullptr);
    ~Progress() override;

  public slots:
    void SlotAllLanguage(int index);
    void SlotCloseProgress();
    void SlotProgress(int schedue, int Discrib);
    void on_CloseButton_clicked();
    void on_NewHong_clicked();

  private:
    QString percentLine(int percent) const;
    // Back to 0 %, ready for the next update.
    void closeAndReset();

    Ui::Progress* ui;
    QString pictureDir;
    QString busyText;
    QString failureText;
    QString successText;
};
