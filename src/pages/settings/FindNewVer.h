#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class FindNewVer;
}

// A small notice that new firmware was found: OK, close and a "don't show again" box whose state it
// neither reads nor stores.
class FindNewVer : public QDialog
{
    Q_OBJECT

  public:
    explicit FindNewVer(QWidget* parent = nullptr);
    ~FindNewVer() override;

  public slots:
    void on_NewHong_clicked();
    void SlotAllLanguage(int index);
    void on_CloseButton_clicked();

  private:
    Ui::FindNewVer* ui;
    QString pictureDir;
};
