#pragma once

#include "device/UpdateRun.h"
#include "pages/settings/InputPicA.h"
#include "pages/settings/InputPicB.h"
#include "pages/settings/LedInfo.h"
#include "pages/settings/LightModeSet.h"
#include "platform/hidusb/FlashDataMap.h"
#include "widgets/OnDemand.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace Ui {
class FormSetting;
}
class QButtonGroup;
class QMouseEvent;
class UpDateWarning;
struct DeviceAllInfo;

// The settings page of the per-device window: language, firmware versions and their update, pairing, the
// idle light-off time, start with the session, the system mouse settings, and the long-range and receiver
// LED sections of the devices that have them.
class FormSetting : public QWidget, private UpdateRunView
{
    Q_OBJECT

  public:
    explicit FormSetting(QWidget* parent = nullptr);
    ~FormSetting() override;
    // The receiver-LED dialog; no window shows it, so it is made only when first asked for.
    LedInfo& LedInfoDialog() { return ledInfo.get(); }

    // The update steps of the receiver and of the cabled mouse; the page calls them itself (no widget of
    // the form has these names, so they are plain members, out of reach of the connection by name).
    void on_Receive_clicked();
    void on_Mouse_clicked();

  public slots:
    void on_pushButton_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_2_clicked();
    void SetVerText();
    void on_comboBox_activated(int index);
    void SlotAllLanguage(int index);
    void SlotLanguageSameB(int index);
    void SlotRGBValue(DongleRGB* rgb);
    void SlotLightToFrom(int seconds);
    void SlotLongRangeMode(bool on);
    void onDongleCheckTimer();
    void onMouseCheckTimer();
    void SlotLabelText(int index, QString text);
    void SlotLabelTextB(QString version, QString flag);
    void SlotScroolChange(int value);
    void SetVer(int code);
    void SlotForm();
    void SlotFormB();
    void SlotFormResetForm();
    void SlotContinue(int value);
    void SlotUpdateFrame(bool show);
    void on_checkBox_clicked(bool ticked);
    void on_checkBox_2_toggled(bool ticked);
    void on_ReUntil_toggled(bool ticked);
    void on_ReUntil_2_toggled(bool ticked);
    void on_ReUntil_3_toggled(bool ticked);
    void on_checkBox_2_clicked(bool ticked);
    void on_Receive_2_clicked();
    void on_Start();
    bool ChechIsUpDate();
    void SlotCheckUpdate();

  protected:
    // A press on the page background stays here and does not move the window.
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void applySkin();
    void showLongRange(bool show);
    void showReceiverLed(bool show);
    // Base layout (false) or the tall one with the receiver LED section (true).
    void applyLayout(bool tall);
    void fitWebButton();
    // Items 0 (long range) and 1 (receiver LED) of the model's Adveanced list; "-1" marks a missing feature.
    QString advancedItem(int item) const;
    void showLedMode(int mode);
    void ledModeToggled(bool ticked, int mode);
    // The model has the receiver LED setting, and the device is wireless behind a 4K receiver.
    bool hasReceiverLed(const DeviceAllInfo& device) const;

    // Firmware update: the run (device/UpdateRun) steps, this page and its window show.
    void openUpdateDialog();
    void setReceiveStyle(bool updateAvailable);
    // Fills the receiver and mouse version texts and the receiver class of the device in use.
    void currentVersions(QString* receiverText, QString* mouseText, int* receiverClass) const;
    void UpdateStep(int kind, const QString& versionText);
    void FinishReceiverUpdate();
    void FinishMouseUpdate();
    QString updateText(UpdateMessage message) const;
    // The page's notice box, over the page.
    void showNotice(const QString& text);

    // UpdateRunView
    QString receiverVersionText() const override;
    QString mouseVersionText() const override;
    void showTip(UpdateMessage message) override;
    void showBusy() override;
    void showWarning(UpdateMessage message) override;
    void setMarkerVisible(int kind, bool visible) override;
    void showReceiveNormal() override;
    void showUpToDate() override;
    void startStepTimer(int kind) override;
    void stopStepTimers() override;

    Ui::FormSetting* ui;
    QString pictureDir;
    QString buttonColour;
    QString labelColour;
    QString receiveText;
    QString noDeviceText;
    QString sameDeviceText;
    QString verNewText;
    QString noReceiverText;
    QString noUsbText;
    QString errorText;
    QString multiMouseText;
    QString multiDongleText;
    UpDateWarning* warningBox = nullptr;
    QPoint versionLabelPos;
    QButtonGroup* ledModeGroup = nullptr;
    int layoutOffset = 80;
    // Shown by no window: made only if asked for. The LED dialog then starts from the last LED report.
    OnDemand<LedInfo> ledInfo{[this](LedInfo& dialog) {
        if (lastReceiverLed)
            dialog.SlotRGBValue(&*lastReceiverLed);
    }};
    OnDemand<LightModeSet> lightModeSet;
    OnDemand<InputPicA> screenDialog;
    OnDemand<InputPicB> screenDialogB;
    std::optional<DongleRGB> lastReceiverLed;
    int firstLanguageDone = 0;
    bool tallLayout = false;
    // Path of the device whose receiver LED report showed the LED section; empty while it is hidden.
    QString ledSectionDevice;

    UpdateRun updateRun{this};
};
