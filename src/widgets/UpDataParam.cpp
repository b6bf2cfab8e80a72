#include "widgets/UpDataParam.h"
#include "ui_UpDataParam.h"

#include "app/EventLoopWait.h"
#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "app/Timing.h"
#include "app/state/ButtonPageState.h"
#include "app/state/SensorPageState.h"
#include "device/ConfigFile.h"
#include "device/DeviceAllInfo.h"
#include "device/DeviceImage.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "platform/hidusb/HIDUsb.h"
#include "widgets/DialogPlacement.h"
#include "widgets/MessageDialogSkin.h"

#include "widgets/InportFail.h"
#include "widgets/StyleUrl.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <QTimer>

int WaitTextIndex = 0;
int ImportResult = 0;

namespace {
constexpr int PollCount = 12;
constexpr int ImportSettlePolls = 5;
} // namespace

UpDataParam::UpDataParam(QWidget* parent) : QDialog(parent), ui(new Ui::UpDataParam)
{
    ui->setupUi(this);
    m_pictureDir = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/WarningDialog/");
    setWindowFlags(FramelessDialogFlags());

    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);

    ui->label->setStyleSheet(MessageLabelStyle(OptionColour(QStringLiteral("LabelColor"))));
    ui->UpDataParamA->setStyleSheet(
        QStringLiteral("#UpDataParamA{border:0px;background-position:center;background-repeat:no-repeat;"
                       "background-image: ") +
        StyleUrl(m_pictureDir + QStringLiteral("BackGround.png")) + QStringLiteral(";}"));

    connect(m_closeTimer, &QTimer::timeout, this, &UpDataParam::onTimeupDestroy);
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &UpDataParam::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor());
}

UpDataParam::~UpDataParam()
{
    delete ui;
}

void UpDataParam::StartCloseTimer()
{
    m_closeTimer->setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the wait is a promise to the pages.
    m_closeTimer->setTimerType(Qt::PreciseTimer);
    m_closeTimer->start(timing::WaitDialogClose.ms());
}

bool UpDataParam::CloseTimerActive() const
{
    return m_closeTimer->isActive();
}

void UpDataParam::reject()
{
    // Ended early, the pages would be open to edits while they are still filled, an import would be
    // dropped, and the timer would still do its work later without the dialog.
    if (m_closing)
        QDialog::reject();
}

void UpDataParam::closeNow()
{
    m_closing = true;
    close();
    m_closing = false;
}

void UpDataParam::SlotAllLanguage(int index)
{
    if (WaitTextIndex != 0 && WaitTextIndex != 1)
        return;
    ui->label->setText(LanguageTextOr(UpDataParamTexts, index, WaitTextIndex, ui->label->text()));
}

bool UpDataParam::waitForPages()
{
    for (int poll = 0; poll < PollCount; ++poll) {
        if (SensorPageUpdated && ButtonPageUpdated)
            return true;
        WaitProcessingEvents(timing::PagePoll.ms());
    }
    return false;
}

void UpDataParam::onTimeupDestroy()
{
    PostMsg* hub = PostMsg::GetInstance();
    hub->PostSigSetver(4);
    if (RefreshWaitMode) {
        refreshWait();
        return;
    }
    qDebug() << "z";
    if (ImportMode) {
        importFile();
        return;
    }
    if (DeviceImageReady) {
        connectionWait();
        return;
    }
    cacheFallback();
}

void UpDataParam::refreshWait()
{
    const bool filled = waitForPages();
    // A blocking pause: the pages settle before the user can touch them again.
    QThread::msleep(timing::RefreshSettle.ms());
    // One refresh per request: a later connection start waits for its pages again and writes the cache.
    RefreshWaitMode = false;
    closeNow();
    if (!filled)
        PostMsg::GetInstance()->PostSigMouseOffLineo(0);
    closeNow();
}

void UpDataParam::importFile()
{
    PostMsg* hub = PostMsg::GetInstance();
    FlashDataMap image{};
    const int result = ReadImportFile(ImportFilePath, &image);
    ImportResult = result;
    if (result != 0) {
        InportFail message;
        MoveOverOpener(&message, this);
        message.exec();
    } else if (!UsbFinderC_GetDeviceOnLine(GetCurrentDevicePath().constData())) {
        // The mouse went away while the file was chosen or read: nothing is applied.
        hub->PostSigMouseOffLineo(0);
    } else if (!ReplaceAndSendCurrentImage(image)) {
        // The mouse did not take it: the image and the pages keep what the mouse holds.
        hub->PostSigMouseOffLineo(0);
    } else {
        hub->PostSigUpDataLightUIA(image);
        hub->PostSigUpDataSensorUIB(image);
        hub->PostSigUpDataButtonUIC(image);
        hub->PostSigFormB();
        for (int i = 0; i < ImportSettlePolls; ++i)
            WaitProcessingEvents(timing::PagePoll.ms());
    }
    ImportMode = false;
    closeNow();
}

void UpDataParam::connectionWait()
{
    qDebug() << "v";
    const bool filled = waitForPages();
    if (filled) {
        SensorPageUpdated = false;
        ButtonPageUpdated = false;
    }
    closeNow();
    qDebug() << "vvv";
    if (!filled)
        PostMsg::GetInstance()->PostSigMouseOffLineo(1);
    qDebug() << "vv";
    FlashDataMap cached{};
    // The first cache of a device is written only from an image read from that device, never from
    // zeros or another device's image left behind by a read that timed out.
    if (DeviceOnline && ImageHoldsCurrentDevice && !ReadDeviceCache(GetDeviceCacheName(), &cached))
        WriteDeviceCache(GetDeviceCacheSaveName(), CopyCurrentImage());
}

void UpDataParam::cacheFallback()
{
    qDebug() << "x";
    PostMsg* hub = PostMsg::GetInstance();
    FlashDataMap cached{};
    if (ReadDeviceCache(GetDeviceCacheName(), &cached)) {
        hub->PostSigUpDataLightUIA(cached);
        hub->PostSigUpDataSensorUIB(cached);
        hub->PostSigUpDataButtonUIC(cached);
        hub->PostSigFormB();
    }
    hub->PostSigMouseOffLineo(0);
    closeNow();
}

int UpDataParam::ReadImportFile(QString path, FlashDataMap* out)
{
    return ReadConfigFile(path, CurrentConfigFileModel(), out);
}
