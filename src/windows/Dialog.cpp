#include "windows/Dialog.h"
#include "ui_Dialog.h"

#include "app/ConfigIni.h"
#include "app/EventLoopWait.h"
#include "app/Timing.h"
#include "device/DeviceImage.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"
#include "pages/button/Buttoninterface.h"
#include "pages/macro/Macro.h"
#include "pages/sensor/Sensor.h"
#include "pages/settings/FormSetting.h"
#include "platform/CrashHandler.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "widgets/MessageDialogSkin.h"
#include "widgets/PictureButtonStyle.h"
#include "widgets/StyleUrl.h"
#include "widgets/UpDataParam.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QKeyEvent>

namespace {
constexpr int LowBatteryLevel = 15;

const char* const LowBatteryStyle =
    "#progressBar{border: none;background-color: transparent;}#progressBar::chunk {background-color: rgb(152, 43, "
    "34);}";
const char* const BatteryStyle =
    "#progressBar{border: none;background-color: transparent;}#progressBar::chunk {background-color: rgb(0, 255, "
    "153);}";

} // namespace

Dialog::Dialog(QWidget* parent, int language) : QWidget(parent), ui(new Ui::Dialog)
{
    ui->setupUi(this);
    ui->stackedWidgetDialog->setCurrentIndex(-1);
    ui->LightsButton->hide();
    ui->line_6->hide();
    m_pictureDir = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/Dialog/");
    // Skinned while the frames are still empty: a style sheet set on a frame restyles everything inside
    // it, which with the pages in place means every widget of every page, once for each sheet.
    applySkin();

    // Each page is made inside the stack, so each of its widgets takes the window's styles once, as it is
    // made; a page made on its own would be restyled as a whole when moved into the stack.
    // Creation order matters: the button page creates the Worker the others rely on.
    QWidget* stack = ui->stackedWidgetDialog;
    m_buttonPage = new Buttoninterface(stack, language);
    m_macroPage = new Macro(stack);
    m_sensorPage = new Sensor(stack);
    m_settingPage = new ::FormSetting(stack);
    ui->stackedWidgetDialog->addWidget(m_buttonPage);
    ui->stackedWidgetDialog->addWidget(m_sensorPage);
    ui->stackedWidgetDialog->addWidget(m_macroPage);
    ui->stackedWidgetDialog->addWidget(m_settingPage);

    m_waitDialog = new UpDataParam(nullptr);
    qDebug() << "Start";

    ui->label->hide();
    ui->SetButton->hide();

    PageButtonGroup = new QButtonGroup(this);
    PageButtonGroup->setExclusive(true);
    PageButtonGroup->addButton(ui->ButtonMain);
    PageButtonGroup->addButton(ui->MacroButton);
    PageButtonGroup->addButton(ui->LightsButton);
    PageButtonGroup->addButton(ui->SensorButton);
    PageButtonGroup->addButton(ui->FormSetting);

    connect(ui->MinButton, &QAbstractButton::clicked, this, &Dialog::WindowMin);
    ui->ButtonMain->setChecked(true);

    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(width(), height());

    // Never deleted: the handler stays installed for the life of the process.
    new CrashDumpHandler();
    CrashDumpHandler::Install(platform::userFolder() + QStringLiteral("/Exception"));

    ui->stackedWidgetDialog->setCurrentWidget(m_buttonPage);

    PostMsg* hub = PostMsg::GetInstance();
    connect(hub, &PostMsg::SigSecondPageChange, this, &Dialog::SlotSecondDialog);
    connect(hub, &PostMsg::SigUpDataParam, this, &Dialog::SlotUpDataParam);
    connect(hub, &PostMsg::SigStartRecord, this, &Dialog::SlotStartRecord);
    connect(hub, &PostMsg::SigMouseIndex, this, &Dialog::SlotMouseIndex);
    connect(hub, &PostMsg::SigBattery, this, &Dialog::SlotBattery, Qt::BlockingQueuedConnection);
    connect(hub, &PostMsg::SigSelectMouseInfo, this, &Dialog::showNothingRead);

    ui->label_3->hide();
}

Dialog::~Dialog()
{
    delete m_buttonPage;
    delete m_macroPage;
    delete m_sensorPage;
    delete m_settingPage;
    delete ui;
}

void Dialog::applySkin()
{
    const QString& d = m_pictureDir;
    // Outside in: a sheet set on a frame restyles each widget inside it that already has one.
    // The background is stored with its 100-pixel header, 134-pixel left column and 2-pixel right and
    // bottom edges at full size and its flat middle reduced: cut at those edges, the middle is stretched.
    ui->frame_2->setStyleSheet(QStringLiteral("#frame_2{border-image: ") +
                               StyleUrl(d + QStringLiteral("BackGround.png")) +
                               QStringLiteral(" 100 2 2 134 stretch stretch;"
                                              "border-width: 100px 2px 2px 134px;}"));
    ui->label_2->setStyleSheet(QStringLiteral("#label_2{color: rgb(") + OptionColour(QStringLiteral("LabelColor")) +
                               QStringLiteral(";);}"));
    // The inner panels only group widgets; the background picture shows through them.
    ui->frame->setStyleSheet(QStringLiteral("#frame{border:0px;background: transparent;}"));
    ui->frame_3->setStyleSheet(QStringLiteral("#frame_3{border:0px;background: transparent;}"));
    ui->frame_4->setStyleSheet(QStringLiteral("#frame_4{border:0px;background: transparent;}"));
    ui->BatteryButtonC->setStyleSheet(QStringLiteral("#BatteryButtonC{border:0px;background-image: ") +
                                      StyleUrl(d + QStringLiteral("Battery.png")) +
                                      QStringLiteral(";background-position:center;background-repeat:"
                                                     "no-repeat;}"));
    ui->label->setStyleSheet(QStringLiteral("#label{border-image: ") + StyleUrl(d + QStringLiteral("Charg.png")) +
                             QStringLiteral(";}"));
    ui->ButtonMain->setStyleSheet(PictureButtonStyle(d, "Home.png", "HomeHover.png", "HomeChecked.png", "checked"));
    ui->CloseButton->setStyleSheet(PictureButtonStyle(d, "Close"));
    ui->LightsButton->setStyleSheet(
        PictureButtonStyle(d, "Light.png", "LightHover.png", "LightChecked.png", "checked"));
    ui->FormSetting->setStyleSheet(
        PictureButtonStyle(d, "Setting.png", "SettingHover.png", "SettingClick.png", "checked"));
    ui->MacroButton->setStyleSheet(PictureButtonStyle(d, "Macro.png", "MacroHover.png", "MacroChecked.png", "checked"));
    ui->MinButton->setStyleSheet(PictureButtonStyle(d, "Min"));
    ui->SensorButton->setStyleSheet(
        PictureButtonStyle(d, "Sensor.png", "SensorHover.png", "SensorChecked.png", "checked"));
    ui->SetButton->setStyleSheet(PictureButtonStyle(d, "Setting"));
    ui->UpArrow->setStyleSheet(PictureButtonStyle(d, "PageChange"));
}

void Dialog::writeCache()
{
    // Only an image read from (or imported into) the device in use is worth keeping as its cache.
    if (ImageHoldsCurrentDevice)
        WriteDeviceCache(GetDeviceCacheSaveName(), CopyCurrentImage());
}

void Dialog::WindowMin()
{
    PostMsg::GetInstance()->PostSigChangeSize(0);
}

void Dialog::WindowClosed()
{
    on_CloseButton_clicked();
}

void Dialog::on_ButtonMain_clicked()
{
    ui->stackedWidgetDialog->setCurrentWidget(m_buttonPage);
    PostMsg::GetInstance()->PostSigAddMacroButton();
}

void Dialog::on_SensorButton_clicked()
{
    ui->stackedWidgetDialog->setCurrentWidget(m_sensorPage);
}

void Dialog::on_MacroButton_clicked()
{
    ui->stackedWidgetDialog->setCurrentWidget(m_macroPage);
}

void Dialog::on_FormSetting_clicked()
{
    ui->stackedWidgetDialog->setCurrentWidget(m_settingPage);
}

void Dialog::on_LightsButton_clicked() {}

void Dialog::on_SetButton_clicked() {}

void Dialog::on_MouseB_clicked() {}

void Dialog::on_MouseC_clicked() {}

void Dialog::SlotMouseIndex(int index)
{
    Q_UNUSED(index);
}

void Dialog::on_UpArrow_clicked()
{
    UsbServer_SetPCDriverStatus(false);
    writeCache();
    ui->ButtonMain->setChecked(true);
    WaitProcessingEvents(timing::BackArrowPause.ms());
    UsbServer_Exit();
    PostMsg* hub = PostMsg::GetInstance();
    hub->PostSigChangeMainDialog(0);
    hub->PostSigSetMacroPage();
}

void Dialog::on_CloseButton_clicked()
{
    writeCache();
    PostMsg::GetInstance()->PostSigChangeSize(1);
}

void Dialog::SlotSecondDialog()
{
    ui->ButtonMain->setChecked(true);
    ui->stackedWidgetDialog->setCurrentWidget(m_buttonPage);
}

void Dialog::SlotUpDataParam(int index)
{
    if (m_waitRunning && !m_waitDialog->CloseTimerActive()) {
        // Its work has begun: run once more when it ends, as a refresh wait if this request asks for one.
        m_waitRerun = true;
        m_rerunRefresh = m_rerunRefresh || index == 1;
        return;
    }
    if (index == 1)
        m_waitDialog->RefreshWaitMode = true;
    if (m_waitRunning) {
        // Still counting: the wait starts again from this request instead of nesting a second exec().
        m_waitDialog->StartCloseTimer();
        return;
    }
    m_waitRunning = true;
    for (;;) {
        m_waitDialog->StartCloseTimer();
        qDebug() << "q";
        qDebug() << "w";
        const QPoint origin = mapToGlobal(QPoint(0, 0));
        m_waitDialog->move(origin.x() + (width() - m_waitDialog->width()) / 2,
                           origin.y() + (height() - m_waitDialog->height()) / 2 - 20);
        qDebug() << "t1";
        m_waitDialog->exec();
        if (!m_waitRerun)
            break;
        if (m_rerunRefresh)
            m_waitDialog->RefreshWaitMode = true;
        m_waitRerun = false;
        m_rerunRefresh = false;
    }
    m_waitRunning = false;
}

void Dialog::SlotStartRecord(int index)
{
    if (index != 0 && index != 1)
        return;
    const bool enable = index == 1;
    ui->ButtonMain->setEnabled(enable);
    ui->SensorButton->setEnabled(enable);
    ui->LightsButton->setEnabled(enable);
    ui->MacroButton->setEnabled(enable);
    ui->FormSetting->setEnabled(enable);
}

void Dialog::SlotBattery(bool IsCharg, int Number, bool IsText)
{
    ui->label->setVisible(IsCharg);
    ui->progressBar->setValue(Number);
    ui->label_2->setText(IsText ? QString::number(Number) + QLatin1Char('%') : QString::number(Number));
    ui->progressBar->setStyleSheet(QLatin1String(Number <= LowBatteryLevel ? LowBatteryStyle : BatteryStyle));
}

// A mouse just chosen has been read neither from itself nor from its cache: the pages show nothing until
// one of the two fills them, rather than the last mouse's settings, and the battery no figure until the
// mouse tells it, rather than the last mouse's or the form's.
void Dialog::showNothingRead()
{
    if (m_sensorPage)
        m_sensorPage->SlotFormReset();
    if (m_buttonPage)
        m_buttonPage->SlotFormResetButton();
    if (m_settingPage)
        m_settingPage->SlotFormResetForm();
    ui->label->hide();
    ui->progressBar->reset();
    ui->label_2->clear();
    ui->progressBar->setStyleSheet(QLatin1String(BatteryStyle));
}

void Dialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F12)
        return;
    QWidget::keyPressEvent(event);
}

void Dialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
