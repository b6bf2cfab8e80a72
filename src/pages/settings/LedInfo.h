#pragma once

#include "platform/hidusb/FlashDataMap.h"

#include <QDialog>
#include <QString>

namespace Ui {
class LedInfo;
}
class QButtonGroup;

// Explains the three LED modes of the 4K receiver and marks the one the receiver reports. The settings page
// holds one, hidden; it mirrors every receiver LED report and never writes to the device.
class LedInfo : public QDialog
{
    Q_OBJECT

  public:
    explicit LedInfo(QWidget* parent = nullptr);
    ~LedInfo() override;

  public slots:
    void SlotRGBValue(DongleRGB* rgb);
    void SlotAllLanguage(int index);
    void on_CloseButton_clicked();

  private:
    void applySkin();

    Ui::LedInfo* ui;
    QString pictureDir;
    QButtonGroup* modeGroup;
};
