#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class Dialog;
}
class Buttoninterface;
class FormSetting;
class Macro;
class QButtonGroup;
class QEvent;
class QKeyEvent;
class Sensor;
class UpDataParam;

// The window of the mouse in use: hosts the four editing pages, switches between them, shows the
// battery the mouse reports, runs the wait dialog while the pages are filled from the device, and
// offers back to the device list, minimise and close. It lives inside the top-level window's stack.
class Dialog : public QWidget
{
    Q_OBJECT

  public:
    // language: the one the pages show from the start (see Buttoninterface); -1 keeps their forms' texts
    // until a language arrives.
    explicit Dialog(QWidget* parent = nullptr, int language = -1);
    ~Dialog() override;

    Buttoninterface* ButtonPage() const { return m_buttonPage; }
    Macro* MacroPage() const { return m_macroPage; }
    Sensor* SensorPage() const { return m_sensorPage; }
    FormSetting* SettingPage() const { return m_settingPage; }
    UpDataParam* WaitDialog() const { return m_waitDialog; }

    // No widget of the form has these names: plain members, so that the form's connection by name
    // does not look for their signals.
    void on_MouseB_clicked();
    void on_MouseC_clicked();

  public slots:
    void WindowMin();
    void WindowClosed();
    void on_ButtonMain_clicked();
    void on_SensorButton_clicked();
    void on_MacroButton_clicked();
    void on_FormSetting_clicked();
    void on_LightsButton_clicked();
    void on_SetButton_clicked();
    void on_UpArrow_clicked();
    void on_CloseButton_clicked();
    void SlotSecondDialog();
    void SlotUpDataParam(int index);
    void SlotStartRecord(int index);
    void SlotMouseIndex(int index);
    void SlotBattery(bool IsCharg, int Number, bool IsText);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void applySkin();
    void writeCache();
    void showNothingRead();

    Ui::Dialog* ui;
    QButtonGroup* PageButtonGroup = nullptr;
    Buttoninterface* m_buttonPage = nullptr;
    Macro* m_macroPage = nullptr;
    Sensor* m_sensorPage = nullptr;
    FormSetting* m_settingPage = nullptr;
    UpDataParam* m_waitDialog = nullptr;
    QString m_pictureDir;
    // Set while SlotUpDataParam runs the wait dialog; a request meanwhile never nests a second exec().
    bool m_waitRunning = false;
    bool m_waitRerun = false;
    bool m_rerunRefresh = false;
};
