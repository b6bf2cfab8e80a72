#include "windows/DialogMain.h"
#include "ui_DialogMain.h"

#include "app/ConfigIni.h"
#include "app/DeviceModels.h"
#include "app/EventLoopWait.h"
#include "app/LanguageLoader.h"
#include "app/LanguageTables.h"
#include "app/MacroIni.h"
#include "app/Product.h"
#include "app/QtTranslations.h"
#include "app/ScaleFonts.h"
#include "app/StartupProbe.h"
#include "app/Timing.h"
#include "app/state/MacroRecordingState.h"
#include "app/state/SettingsPageState.h"
#include "device/DeviceAllInfo.h"
#include "device/DeviceReport.h"
#include "device/DeviceSyncState.h"
#include "device/FirmwareImages.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "platform/Registry.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "widgets/ContainReset.h"
#include "widgets/DialogPlacement.h"
#include "widgets/Match.h"
#include "widgets/UpDateRepair.h"
#include "widgets/UpDateWarning.h"
#include "windows/Dialog.h"
#include "windows/DialogChange.h"
#include "windows/MouseOffLine.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QThread>
#include <QWindowStateChangeEvent>
#include <cstdlib>

namespace {

// The window whose per-device window EnsureDeviceWindow builds.
DialogMain* deviceWindowHost = nullptr;

// English, Simplified Chinese, Traditional Chinese: the language boxes' entries.
constexpr int LanguageCount = 3;

// "Software\<product>\<product>\<product>": where an older release kept the chosen language.
QString LanguageIndexKey()
{
    const QString product = platform::productName();
    return QStringLiteral("Software\\") + product + QLatin1Char('\\') + product + QLatin1Char('\\') + product;
}

} // namespace

DialogMain::DialogMain(QWidget* parent, DevicePageBuild build, double fontFactor)
    : QDialog(parent), ui(new Ui::DialogMain), m_fontFactor(fontFactor)
{
    ui->setupUi(this);
    setWindowTitle(CurrentProduct().name);

    LoadLanguageFiles();
    MigrateLanguageIndex();
    CurrentLanguage = MacroIni::Instance()->GetValue(QStringLiteral("Language"), QStringLiteral("Language")).toInt();
    // A stored index that names none of the three languages (a hand-edited file) starts in English.
    if (CurrentLanguage < 0 || CurrentLanguage >= LanguageCount)
        CurrentLanguage = 0;

    pictureDir = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/Dialog/");

    // Built now, the per-device window comes first: its button page creates the Worker before the
    // device-choice page registers its hot-plug callback. Built later, it is made by the first path that
    // opens a device (EnsureDeviceWindow), before that path sends anything to it.
    // Both pages are made inside the stack: moved there afterwards, a page's whole widget tree would
    // take its fonts, palette and styles a second time.
    deviceWindowHost = this;
    if (build == DevicePageBuild::Now)
        devicePage = new Dialog(ui->stackedWidgetMain, CurrentLanguage);
    choicePage = new DialogChange(ui->stackedWidgetMain);
    ui->stackedWidgetMain->addWidget(choicePage);
    if (devicePage)
        ui->stackedWidgetMain->addWidget(devicePage);
    ui->stackedWidgetMain->setCurrentWidget(choicePage);

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(width(), height());

    PostMsg* hub = PostMsg::GetInstance();
    connect(hub, &PostMsg::SigAllLanguage, this, &DialogMain::SlotAllLanguage);
    connect(hub, &PostMsg::SigChangeMainDialog, this, &DialogMain::SlotChangeMainDialog);
    connect(hub, &PostMsg::SigChangeSize, this, &DialogMain::SlotChangeSize);
    connect(hub, &PostMsg::SigMouseOffLineo, this, &DialogMain::SlotMouseOffLine);
    connect(hub, &PostMsg::SigUpPageLight, this, &DialogMain::SlotUpPageLight);

    trayIcon = new QSystemTrayIcon();
    trayIcon->setIcon(QIcon(pictureDir + QStringLiteral("Logo.png")));
    trayIcon->setToolTip(CurrentProduct().name);
    setWindowIcon(trayIcon->icon());

    hub->PostSigLanguageSameA(CurrentLanguage);
    hub->PostSigLanguageSameB(CurrentLanguage);
    hub->PostSigAllLanguage(CurrentLanguage);
}

void DialogMain::BuildDevicePage()
{
    if (devicePage)
        return;
    startupprobe::BuildTime timing;
    devicePage = new Dialog(ui->stackedWidgetMain, CurrentLanguage);
    if (m_fontFactor != 1.0)
        ScaleFonts(devicePage, m_fontFactor);
    ui->stackedWidgetMain->addWidget(devicePage);
    // The pages of the new window take the language that the others were given at start.
    PostMsg* hub = PostMsg::GetInstance();
    hub->PostSigLanguageSameB(CurrentLanguage);
    hub->PostSigAllLanguage(CurrentLanguage);
}

void EnsureDeviceWindow()
{
    if (deviceWindowHost)
        deviceWindowHost->BuildDevicePage();
}

// The program never deletes the window; tests do, and the tray icon has no parent.
DialogMain::~DialogMain()
{
    // The device page's teardown still serves queued device events: none may reach this window once its
    // own part is gone (a member-pointer slot would still be called then).
    PostMsg::GetInstance()->disconnect(this);
    if (deviceWindowHost == this)
        deviceWindowHost = nullptr;
    delete trayIcon;
    delete ui;
}

void DialogMain::LoadLanguageFiles()
{
    // The tables are empty at start; emptying them first keeps a second window (tests) from doubling them.
    ClearLanguageTables();
    LanguageLoader loader;
    loader.LoadLanguageFiles();
}

// An older release kept the language index in the registry; it moves to Macro.ini once.
void DialogMain::MigrateLanguageIndex()
{
    const QString key = LanguageIndexKey();
    const QString name = QStringLiteral("LanguageIndex");
    const int index = platform::registry::value(key, name).toInt();
    if (index != 0)
        MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QString::number(index));
    platform::registry::remove(key, name);
}

void DialogMain::SlotAllLanguage(int index)
{
    UseQtTranslations(index);
    mainActionText = LanguageTextOr(DialogMainTexts, index, 0, mainActionText);
    exitActionText = LanguageTextOr(DialogMainTexts, index, 1, exitActionText);
    // Once the tray menu exists it follows the language at once, not only at the next trip to the tray.
    if (mainAction)
        mainAction->setText(mainActionText);
    if (exitAction)
        exitAction->setText(exitActionText);
}

void DialogMain::SlotChangeMainDialog(int index)
{
    DeviceSyncEnabled = true;
    PostMsg* hub = PostMsg::GetInstance();
    if (index == 0) {
        // However the device list is reached (back arrow, device unplugged, repair), a macro recording
        // must not go on with its keyboard hook while no macro page is shown.
        if (MacroRecording)
            hub->PostSigSetMacroPage();
        hub->PostSigSecondPageChange();
        ConnectionActive = 0;
        hub->PostSigMainPageChange();
        UsbServer_Exit();
        QThread::msleep(timing::ConnectionExitSettle.ms());
        ui->stackedWidgetMain->setCurrentWidget(choicePage);
        StartUsbChanged(OnDeviceChoiceHotPlug, 600);
    } else if (index == 1) {
        BuildDevicePage();
        ui->stackedWidgetMain->setCurrentWidget(devicePage);
        StartUsbChanged(OnMainPageHotPlug, 600);
    }
}

void DialogMain::SlotChangeSize(int code)
{
    if (code == 0 || code == 1)
        UsbServer_SetPCDriverStatus(false);

    if (code == 0 || code == 2) {
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            hide();
            ShowTrayIcon();
        } else {
            // No tray to come back from: an ordinary minimised window does instead.
            m_minimisedWithoutTray = true;
            showMinimized();
        }
        return;
    }

    if (code == 1 || code == 3) {
        qDebug() << "close";
        StopUsbChanged();
        WaitProcessingEvents(timing::CloseSettle.ms());
        UsbServer_Exit();
        close();
    }
}

void DialogMain::CreateTrayActions()
{
    mainAction = new QAction(this);
    connect(mainAction, &QAction::triggered, this, &DialogMain::slotActionMain);
    exitAction = new QAction(this);
    connect(exitAction, &QAction::triggered, this, &DialogMain::slotActionExitApp);
}

void DialogMain::CreateTrayMenu()
{
    trayMenu = new QMenu(this);
    trayMenu->addAction(mainAction);
    trayMenu->addSeparator();
    trayMenu->addAction(exitAction);
}

void DialogMain::ShowTrayIcon()
{
    if (!trayMenu) {
        CreateTrayActions();
        CreateTrayMenu();
        trayIcon->setContextMenu(trayMenu);
        connect(trayIcon, &QSystemTrayIcon::activated, this, &DialogMain::on_activatedSysTrayIcon);
    }
    mainAction->setText(mainActionText);
    exitAction->setText(exitActionText);
    trayIcon->show();
}

void DialogMain::on_activatedSysTrayIcon(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Context:
        if (trayMenu)
            trayMenu->exec(QCursor::pos());
        break;
    case QSystemTrayIcon::DoubleClick:
        RestoreFromTray(false);
        break;
    case QSystemTrayIcon::Trigger:
        RestoreFromTray(true);
        break;
    default:
        break;
    }
}

void DialogMain::RestoreFromTray(bool tellDevice)
{
    show();
    if (tellDevice && ui->stackedWidgetMain->currentIndex() == 1)
        UsbServer_SetPCDriverStatus(true);
    trayIcon->hide();
}

void DialogMain::slotActionMain()
{
    RestoreFromTray(true);
}

void DialogMain::slotActionExitApp()
{
    std::exit(0);
}

void DialogMain::SlotMouseOffLine(int reason)
{
    OfflineReason = reason;
    MouseOffLine message;
    MoveOverOpener(&message, this, QPoint(0, -20));
    OfflineDetected = true;
    RestartWhenOnline = true;
    message.exec();
}

void DialogMain::SlotUpPageLight() {}

void DialogMain::mousePressEvent(QMouseEvent* event)
{
    pressGlobalPos = event->globalPos();
    pressWindowPos = pos();
    dragOffset = pressGlobalPos - pressWindowPos;
}

void DialogMain::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::LeftButton && !isMaximized() && !dragOffset.isNull())
        move(event->globalPos() - dragOffset);
}

void DialogMain::mouseReleaseEvent(QMouseEvent* event)
{
    Q_UNUSED(event)
    dragOffset = QPoint(0, 0);
}

void DialogMain::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && m_minimisedWithoutTray && !isMinimized()) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if (change->oldState() & Qt::WindowMinimized) {
            m_minimisedWithoutTray = false;
            if (ui->stackedWidgetMain->currentIndex() == 1)
                UsbServer_SetPCDriverStatus(true);
        }
    }
    QDialog::changeEvent(event);
}

void DialogMain::keyPressEvent(QKeyEvent* event)
{
    // A recording macro takes the keyboard; the window must not act on the keys being recorded.
    if (MacroRecording)
        return;
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F12:
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        PostMsg::GetInstance()->PostSigEnterKey();
        return;
    case Qt::Key_Space:
        SpaceShortcut();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
}

void DialogMain::SpaceShortcut()
{
    if (ui->stackedWidgetMain->currentIndex() != 0) {
        OpenPairingDialog(true);
        return;
    }
    if (DeviceChoiceList.size() != 1 || DeviceChoiceList.first().wired)
        return;
    // Pairing or repair from here ends in a connection to the device.
    BuildDevicePage();

    const DeviceAllInfo device = DeviceChoiceList.first();
    ConfigIni* config = ConfigIni::Instance();
    const QString group = ModelGroup(device.driveIndex);
    const int cid = config->GetValue(QStringLiteral("Option"), QStringLiteral("CID")).toInt();
    const int mid = config->GetValue(group, QStringLiteral("MID")).toInt();

    const QString mouseVersion =
        platform::registry::value(platform::registry::mouseDriveTestKey(), MouseVersionValueName(device.driveIndex))
            .toString();
    if (mouseVersion.isEmpty()) {
        OpenPairingDialog(false);
        return;
    }

    UpDateRepair repair;
    MoveOverOpener(&repair, this);
    const bool mouseUpdate = FindFirmwareImage(
        MouseImageKind, mouseVersion, config->GetValue(group, QStringLiteral("MM")), cid, static_cast<uint8_t>(mid));
    // A model without a receiver image name for this receiver has nothing to restore on the receiver.
    bool receiverUpdate = false;
    const QString receiverKey = ReceiverImageKeyOfClass(ReceiverClassOf(device.receiverType));
    const QString receiverImage = receiverKey.isEmpty() ? QString() : config->GetValue(group, receiverKey);
    if (!receiverImage.isEmpty())
        receiverUpdate =
            FindRepairImage(ReceiverImageKind, device.usbVersion, receiverImage, cid, static_cast<uint8_t>(mid));

    if (receiverUpdate == mouseUpdate) {
        OpenPairingDialog(false);
    } else if (mouseUpdate) {
        UpDateWarning warning;
        warning.SetMessage(WiredModeText);
        MoveOverOpener(&warning, this, QPoint(-20, 0));
        warning.exec();
    } else {
        // Only the receiver is behind: offer to restore it.
        ContainReset question;
        question.SetText(MouseIsNewText);
        MoveOverOpener(&question, this, QPoint(-20, 0));
        question.exec();
        if (question.confirmed) {
            repair.ResetUpgradeState();
            repair.StartAutoRepair(device);
            repair.exec();
        }
    }
}

void DialogMain::OpenPairingDialog(bool pairSelectedDevice)
{
    // The connection made after pairing reports to the pages.
    BuildDevicePage();
    {
        // Its close hands hot-plug back to whichever page is shown then.
        Match match;
        PairSelectedDevice = pairSelectedDevice;
        match.PreparePairing();
        MoveOverOpener(&match, this);
        match.exec();
    }
    const QByteArray path = GetCurrentDevicePath();
    UsbServerC_Start(path.constData(), path.constData(), OnDeviceReport);
}
