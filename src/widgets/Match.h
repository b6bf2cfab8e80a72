#pragma once

#include "platform/hidusb/HIDUsb.h"

#include <QDialog>
#include <QString>
#include <atomic>
#include <cstdint>

namespace Ui {
class Match;
}
class QTimer;

// Pairing state shared by the dialogs and the library's report thread; outlives a dialog.
// 0 idle, 1 pairing started, 2 success, 3 failure.
extern std::atomic<int> PairingState;
// A pairing runs: set when it starts, cleared by a result, by the status poll or when the dialog ends.
extern std::atomic<bool> PairingInProgress;
// ConnectionActive was 1 when the pairing started and goes back to 1 on its result or the dialog's end.
extern std::atomic<bool> ResumeAfterPairing;
// Set by the openers before PreparePairing: pair SelectedDevice.
extern bool PairSelectedDevice;
// The timers of the most recently constructed dialog.
extern QTimer* UsbTimer;
extern QTimer* PairTimer;
extern QTimer* TextTimer;
extern int PairDotCount;
extern QString PairButtonColor;
extern QString PairPictureDir;

// The library's report callback while a pairing runs (report thread).
void OnPairingReport(const uint8_t* header, int headerLength, const uint8_t* payload, int payloadLength);

// The modal dialog that pairs a wireless mouse with its receiver. Openers build it without a parent,
// call PreparePairing, place it and exec() it.
class Match : public QDialog
{
    Q_OBJECT

  public:
    explicit Match(QWidget* parent = nullptr);
    ~Match() override;

    // Loads the device to pair, gives the button the Space shortcut and starts the 100 ms wired check.
    void PreparePairing();

  public slots:
    void WindowClosedSet();
    void on_MatchButton_clicked();
    void onPairTimeupDestroy();
    void onUSBTimeupDestroy();
    void onTextTimeupDestroy();
    void SlotStopTimer();
    void SlotButtonenable(int result);
    void SlotAllLanguage(int index);
    // Escape: refused while a pairing runs, otherwise the close button's clean-up.
    void reject() override;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void StartPairing();
    // Once, however the dialog ends: timers stopped, the pairing flags and the connection flag restored, and
    // on a close hot-plug handed back to the page that is shown.
    void FinishDialog(bool handBackHotPlug);
    QString buttonStyle(const QString& picture, const QString& colour) const;
    // Every text of the button goes through here, so that Space keeps starting the pairing.
    void setButtonText(const QString& text);

    Ui::Match* ui;
    bool pairingAllowed = false;
    QString openDevicePath;
    uint8_t pairCid = 0;
    QString pairDevicePath;
    QString pairVid;
    QString pairPid;
    bool pairWired = false;
    QString textStart;
    QString textPairing;
    QString textFail;
    QString textSuccess;

    QTimer* m_usbTimer = nullptr;
    QTimer* m_pairTimer = nullptr;
    QTimer* m_textTimer = nullptr;
    bool m_finished = false;
    bool m_spaceShortcut = false;
};
