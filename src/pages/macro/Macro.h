#pragma once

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
    void on_StartRecord_clicked();
    void on_StopRecord_clicked();

  private:
    void endRecording();

    Ui::Macro* ui;
};
