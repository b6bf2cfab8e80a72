#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QSystemTrayIcon>

namespace Ui {
class DialogMain;
}
class Dialog;
class DialogChange;
class QAction;
class QEvent;
class QKeyEvent;
class QMenu;
class QMouseEvent;

// Every path that opens a device (a tile, the pairing shortcut, the repair entry) calls this first: the
// top-level window's per-device window is then in place, with its pages, their hub connections and the
// Worker, before anything is sent to them. Without a top-level window (a page tested alone) it does
// nothing. GUI thread only.
void EnsureDeviceWindow();

// The program's one top-level window: a frameless, fixed-size window whose stack holds the device-choice
// page (index 0) and the per-device window (index 1). It loads the language tables, picks the start-up
// language, switches pages together with the hot-plug callback that belongs to each, hides into the tray,
// ends the program, shows the mouse-offline notice and handles the window's keyboard shortcuts.
class DialogMain : public QDialog
{
    Q_OBJECT

  public:
    // When the per-device window is built: at once, or only once a device is opened (the program's
    // start; see EnsureDeviceWindow). Until then the program holds and shows just the device list.
    enum class DevicePageBuild { Now, WhenADeviceOpens };

    explicit DialogMain(QWidget* parent = nullptr, DevicePageBuild build = DevicePageBuild::Now,
                        double fontFactor = 1.0);
    ~DialogMain() override;

    DialogChange* ChoicePage() const { return choicePage; }
    // Null until the per-device window is built (WhenADeviceOpens only).
    Dialog* DevicePage() const { return devicePage; }
    // Builds the per-device window if it does not exist yet: its pages, their hub connections, the Worker.
    void BuildDevicePage();
    QSystemTrayIcon* TrayIcon() const { return trayIcon; }
    QMenu* TrayMenu() const { return trayMenu; }
    QString MainActionText() const { return mainActionText; }
    QString ExitActionText() const { return exitActionText; }

    // The tray icon's activation; also reached from its menu.
    void on_activatedSysTrayIcon(QSystemTrayIcon::ActivationReason reason);

  public slots:
    void SlotAllLanguage(int index);
    void SlotChangeMainDialog(int index);
    void SlotChangeSize(int code);
    void SlotMouseOffLine(int reason);
    void SlotUpPageLight();
    void slotActionMain();
    void slotActionExitApp();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void LoadLanguageFiles();
    void MigrateLanguageIndex();
    void CreateTrayActions();
    void CreateTrayMenu();
    void ShowTrayIcon();
    void RestoreFromTray(bool tellDevice);
    void SpaceShortcut();
    void OpenPairingDialog(bool pairSelectedDevice);

    QMenu* trayMenu = nullptr;
    QSystemTrayIcon* trayIcon = nullptr;
    QAction* mainAction = nullptr;
    QAction* exitAction = nullptr;
    Ui::DialogMain* ui = nullptr;
    QPoint dragOffset;
    QPoint pressGlobalPos;
    QPoint pressWindowPos;
    DialogChange* choicePage = nullptr;
    QString pictureDir;
    Dialog* devicePage = nullptr;
    QString mainActionText;
    QString exitActionText;
    // Minimised by the window's own button where there is no tray: restoring tells the mouse again.
    bool m_minimisedWithoutTray = false;
    double m_fontFactor = 1.0;
};
