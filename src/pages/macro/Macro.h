#pragma once

#include "platform/hidusb/FlashDataMap.h"

#include <QWidget>

namespace Ui {
class Macro;
}

// The macro page. For now: the start and stop of a keyboard recording, which lock the per-device
// window's page buttons while it runs.
class Macro : public QWidget
{
    Q_OBJECT

  public:
    explicit Macro(QWidget* parent = nullptr);
    ~Macro() override;

  public slots:
    void SlotSetMacroPage();
    void SlotAllLanguage(int index);
    // A macro block of a device image back to its macro file: the block's events are appended after the
    // repeat line the button page has just written, then the button page rebuilds its macro buttons.
    void SlotButtonToMacro(FlashDataMap image, int button);
    void on_StartRecord_clicked();
    void on_StopRecord_clicked();

  private:
    void endRecording();

    Ui::Macro* ui;
};
