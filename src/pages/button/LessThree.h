#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class LessThree;
}

// Notice shown after a short debounce time was chosen; it only informs.
class LessThree : public QDialog
{
    Q_OBJECT

  public:
    explicit LessThree(QWidget* parent = nullptr);
    ~LessThree() override;

  public slots:
    void on_NewHong_clicked();
    void on_CloseButton_clicked();
    void SlotAllLanguage(int index);

  private:
    void applySkin();

    Ui::LessThree* ui;
    QString pictureDir;
};
