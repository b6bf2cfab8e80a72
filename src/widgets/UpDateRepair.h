#pragma once

#include <QDialog>
#include <QString>

struct DeviceAllInfo;

namespace Ui {
class UpDateRepair;
}

// The firmware window shared by the settings page's update and the repair of a failed update: a tip,
// a message line, a progress bar, Upgrade and Cancel. The settings page keeps one (RepairDialog) for the
// life of the program and drives it through the panel operations and SigProgress.
class UpDateRepair : public QDialog
{
    Q_OBJECT

  public:
    explicit UpDateRepair(QWidget* parent = nullptr);
    ~UpDateRepair() override;

    void ShowReadyState();
    // The caller sets the message first (SetTipText).
    void ShowIdleState();
    void ResetUpgradeState();
    void ShowBusyState();
    void SetTipText(QString text);
    void HideCancelAndProgress();
    // Shown with the progress of a run or the result it ended with, which stays until the user leaves it.
    bool ShowsUpgradeRun() const;

    // Repair of a failed upgrade: checks the failure record against the listed devices, shows what is
    // missing and answers whether Upgrade may be offered.
    bool CheckRepairNeeded();
    // Flashes the receiver image first when there is one, otherwise the mouse image.
    void StartUpgrade();
    // Restores the firmware of `device` without a failure record (the device list's Space key).
    void StartAutoRepair(const DeviceAllInfo& device);

    // Esc: nothing while an image is written or the window is busy, as with its Close button.
    void reject() override;

  public slots:
    void on_CloseButton_clicked();
    void on_NewHong_clicked();
    void SlotAutoRepair(int index);
    void SlotAutoRepairProgress(int index);
    void SlotAllLanguage(int index);
    void SlotProgress(int schedue, int Discrib);
    void on_NewHong_2_clicked();
    void SlotRepairCheckUpdate();

  protected:
    // Keeps RepairDialogShown in step for the core, which cannot see this class.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void applySkin();
    void assignShortcuts();
    // What Close and Cancel do once no flashing runs: leave a finished update, go back to the device list
    // after an unfinished one, or just close.
    void closeAfterUpgrade();
    // The check's messages: the text in the message line, the idle state.
    bool showCheckMessage(const QString& text);
    // Sets the model group, image names, CID and MID of the repair from a model group.
    void takeModelGroup(const QString& group, const QString& receiverClassText);
    // The start failed or found nothing to flash: the message, flags back as before.
    void endWithoutFlashing(bool refused);

    bool autoRepair = false;
    bool ready = false;
    int failedKind = 0;
    QString driveGroup;
    QString receiverImageName;

    Ui::UpDateRepair* ui;
    QString pictureDir;
    QString upgradeText;
    QString cancelText;
    QString repairText;
    QString busyText;
    QString successText;
    QString failureText;
    QString partialText;
    QString readyText;
    QString noDeviceText;
    QString sameDeviceText;
    QString noReceiverText;
    QString noUsbText;
    QString fileErrorText;
    QString multiMouseText;
    QString multiDongleText;
};
