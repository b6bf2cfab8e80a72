#pragma once

#include "device/DeviceAllInfo.h"
#include "windows/DeviceChoiceTiles.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace Ui {
class DialogChange;
}

class DialogChange;

// Page-level values of the device-choice page, GUI thread only.
extern DialogChange* DeviceChoicePage;
// applicationDirPath() + "/Picture/DialogChange/": this page's pictures and the tiles'.
extern QString DeviceChoicePicturePath;
// Option/DeviceTotal: a driveIndex equal to it marks a model that Config.ini does not list.
extern int ConfiguredDeviceTotal;
// The tile widgets that carry the tile tooltip; re-texted on a language change.
extern QList<QWidget*> TileTipWidgets;
extern QString NoDeviceText;
extern QString RepairPendingText;
extern QString TileTipFirstLine;
extern QString TileTipSecondLine;
// Shown by the top-level window's key handler when the receiver can be brought up to date.
extern QString MouseIsNewText;

// The first page: one tile per connected device, three to a page, the language box and the repair entry.
class DialogChange : public QWidget
{
    Q_OBJECT

  public:
    explicit DialogChange(QWidget* parent = nullptr);
    ~DialogChange() override;

    Ui::DialogChange* ui;

  public slots:
    void SlotSameLanguageA(int index);
    void SlotUpDateButton(bool hide);
    void SlotEnterKey();
    void SlotAllLanguage(int index);
    // A tile was clicked: pairing check or connection start.
    void slotButtonClicked();

    void on_MinButton_clicked();
    void on_CloseButton_clicked();
    void on_LeftButton_clicked();
    void on_RightButton_clicked();
    void on_Repair_clicked();
    void on_comboBox_activated(int index);
    void on_CloseButton_2_clicked();
    void on_NewHong_clicked();
    void on_NoApear_clicked(bool checked);

  protected:
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    enum class PairingCheck { Handled, GoOn };
    PairingCheck CheckPairingBeforeStart(const DeviceAllInfo& entry);
    void applySkin();
    void applyNoticeSkin();
    // Right after the first paint: what the page does not show at once (the update notice's skin).
    void finishAfterFirstPaint();
    // Opens the pairing dialog for entry, centred on the page.
    void pairDevice(const DeviceAllInfo& entry);

    bool m_afterFirstPaintQueued = false;
    bool m_noticeSkinned = false;
};
