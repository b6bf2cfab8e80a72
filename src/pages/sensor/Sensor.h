#pragma once

#include "platform/hidusb/FlashDataMap.h"

#include <QWidget>

namespace Ui {
class Sensor;
}

// The sensor page. For now it keeps the image it last filled itself from; its DPI, report-rate and
// light frames are built from that.
class Sensor : public QWidget
{
    Q_OBJECT

  public:
    explicit Sensor(QWidget* parent = nullptr);
    ~Sensor() override;

    // The configuration the page shows.
    const FlashDataMap& ShownImage() const { return m_shown; }

  public slots:
    void SlotUpDataSenSorUISensor(FlashDataMap image);
    void SlotUpDataSenSorUIB(FlashDataMap image);
    void SlotFormReset();
    void SlotAllLanguage(int index);

  private:
    Ui::Sensor* ui;
    FlashDataMap m_shown{};
};
