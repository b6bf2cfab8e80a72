#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class LightModeSet;
}

// The lighting controls as a small dialog that edits nothing outside itself. The settings page holds one,
// hidden.
class LightModeSet : public QDialog
{
    Q_OBJECT

  public:
    explicit LightModeSet(QWidget* parent = nullptr);
    ~LightModeSet() override;

  public slots:
    void on_CloseButton_clicked();

  protected:
    // A press on the background stays here.
    void mousePressEvent(QMouseEvent* event) override;

  private:
    Ui::LightModeSet* ui;
    QString pictureDir;
};
