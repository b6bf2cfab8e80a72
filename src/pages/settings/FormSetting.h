#pragma once

#include "pages/lighting/LightModeSet.h"
#include "pages/settings/InputPicA.h"
#include "pages/settings/InputPicB.h"
#include "pages/settings/LedInfo.h"
#include "platform/hidusb/FlashDataMap.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class FormSetting;
}
class QButtonGroup;
class QMouseEvent;
class UpDateWarning;

// The settings page's WiredMode text in the current language; kept current by the page from its
// construction on. GUI thread only.
extern QString WiredModeText;

// The settings page of the per-device window: language, firmware versions and their update, pairing, the
// idle light-off time, start with the session, the system mouse settings, and the long-range and receiver
// LED sections of the devices that have them.
class FormSetting : public QWidget
{
    Q_OBJECT

  public:
    explicit FormSetting(QWidget* parent = nullptr);
    ~FormSetting() override;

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
    void ledModeToggled(bool ticked, int mode);

    // Firmware update.
    void openUpdateDialog();
    void setReceiveStyle(bool updateAvailable);
    // Fills the receiver and mouse version texts and the receiver class of the device in use.
    void currentVersions(QString* receiverText, QString* mouseText, int* receiverClass) const;
    QString modelValue(const QString& key) const;
    uint8_t modelMid() const;
    bool lookup(int kind, const QString& version, const QString& imageName);
    bool tip(const QString& text);
    void startRun(int kind);
    void UpdateStep(int kind, const QString& versionText);
    void FinishReceiverUpdate();
    void FinishMouseUpdate();
    // A stage the library refused ends at once in the failure view with every flag restored.
    void refusedStart(int kind);
    void showWarning(const QString& text);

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
    LedInfo ledInfo;
    LightModeSet lightModeSet;
    InputPicA screenDialog;
    InputPicB screenDialogB;
    int firstLanguageDone = 0;
    bool tallLayout = false;

    int updateStepState = 0;
    bool receiverUpToDate = false;
    bool mouseUpToDate = false;
    bool receiverUpdateStarted = false;
    bool mouseUpdateStarted = false;
    QStringList receiverPaths;
    int bootCount1K = 0;
    int bootCount2K = 0;
    int bootCount4K = 0;
    int bootCount8K = 0;
    int mouseStageFollows = 0;
    bool popupOnFailure = false;
    QString driveGroup;
    QString receiverImageName;
    QString resumeReceiverImageName;
};
