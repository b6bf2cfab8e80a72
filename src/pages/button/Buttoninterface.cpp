#include "pages/button/Buttoninterface.h"
#include "ui_Buttoninterface.h"

#include "app/ConfigIni.h"
#include "app/DeviceModels.h"
#include "app/LanguageTables.h"
#include "app/state/ButtonPageState.h"
#include "device/DeviceAllInfo.h"
#include "device/DeviceImage.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "platform/hidusb/HIDUsb.h"
#include "windows/MessageDialogSkin.h"
#include "windows/UpDataParam.h"

#include "windows/ContainReset.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QTimer>

namespace {
constexpr int DialogShiftX = -75;
constexpr int DialogShiftY = -65;
constexpr int NameBlockSize = 12;

// Factory functions of buttons 0 to 11 as the page shows them when neither the mouse nor a cache answers.
const int DefaultCategories[12] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 7, 4, 0};
const int DefaultValues[12] = {1, 2, 4, 8, 16, 1, 2, 3, 1, 0, 10, 0};

QByteArray nameBlock(const QByteArray& text)
{
    QByteArray block = text.left(NameBlockSize);
    block.append(QByteArray(NameBlockSize - block.size(), '\0'));
    return block;
}
} // namespace

bool ExportButtonFile(const QString& path, const FlashDataMap& record)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream stream(&file);
    const QByteArray tag = nameBlock(QByteArrayLiteral("Brisq"));
    const QByteArray sensor = nameBlock(
        ConfigIni::Instance()->GetValue(ModelGroup(GetCurrentDevice().driveIndex), QStringLiteral("Sensor")).toUtf8());
    stream.writeBytes(tag.constData(), uint(tag.size()));
    stream.writeBytes(sensor.constData(), uint(sensor.size()));
    stream.writeBytes(reinterpret_cast<const char*>(&record), uint(sizeof(record)));
    return stream.status() == QDataStream::Ok && file.commit();
}

Buttoninterface::Buttoninterface(QWidget* parent) : QWidget(parent), ui(new Ui::Buttoninterface)
{
    ui->setupUi(this);
    // The one device thread of the program lives as long as this page.
    if (!WorkerInstance)
        WorkerInstance = new Worker(this);
    pictureDir = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/Buttoninterface/");
    applySkin();

    PostMsg* hub = PostMsg::GetInstance();
    connect(hub, SIGNAL(SigUpDataLightUIButton(FlashDataMap)), this, SLOT(SlotUpDataButtonUIButton(FlashDataMap)),
            Qt::BlockingQueuedConnection);
    connect(hub, SIGNAL(SigFormReset()), this, SLOT(SlotFormResetButton()), Qt::BlockingQueuedConnection);
    connect(hub, SIGNAL(SigUpDataButtonUIC(FlashDataMap)), this, SLOT(SlotUpDataButtonUIB(FlashDataMap)));
    connect(hub, SIGNAL(SigAddMacroButton()), this, SLOT(SlotAddMacroButton()));
    connect(hub, SIGNAL(SigMouseIndex(int)), this, SLOT(SlotMouseIndex(int)));
    connect(hub, SIGNAL(SigAllLanguage(int)), this, SLOT(SlotAllLanguage(int)));
    SlotAllLanguage(CurrentLanguage);
}

Buttoninterface::~Buttoninterface()
{
    delete ui;
}

void Buttoninterface::applySkin()
{
    const QString label = OptionColour(QStringLiteral("LabelColor"));
    const QString button = OptionColour(QStringLiteral("ButtonColor"));
    ui->label_2->setStyleSheet(MessageLabelStyle(label));
    const QString flat = QStringLiteral("QToolButton{border:1px solid rgb(70, 75, 80);border-radius:3px;"
                                        "background-color: rgb(52, 56, 61);color: rgb(") +
                         button +
                         QStringLiteral(";);}QToolButton:hover{background-color: rgb(0, 120, 128);}"
                                        "QToolButton:pressed{background-color: rgb(0, 190, 200);}");
    ui->Reset->setStyleSheet(flat);
    ui->ImportData->setStyleSheet(flat);
    ui->OutputData->setStyleSheet(flat);
    SlotMouseIndex(0);
}

void Buttoninterface::SlotMouseIndex(int index)
{
    Q_UNUSED(index);
    ui->widget->setStyleSheet(
        QStringLiteral("#widget{border:0px;background-position:center;background-repeat:no-repeat;"
                       "background-image: url(") +
        pictureDir + QStringLiteral("mouse0.png);}"));
}

void Buttoninterface::SlotAllLanguage(int index)
{
    ui->Reset->setText(LanguageTextOr(ButtoninterfaceTexts, index, 1, ui->Reset->text()));
    ui->ImportData->setText(LanguageTextOr(ButtoninterfaceTexts, index, 2, ui->ImportData->text()));
    ui->OutputData->setText(LanguageTextOr(ButtoninterfaceTexts, index, 3, ui->OutputData->text()));
    ui->label_2->setText(LanguageTextOr(ButtoninterfaceTexts, index, 0, ui->label_2->text()));
}

void Buttoninterface::fillFromImage(const FlashDataMap& image)
{
    bool ok = false;
    int count = ConfigIni::Instance()
                    ->GetValue(ModelGroup(GetCurrentDevice().driveIndex), QStringLiteral("KeyNumber"))
                    .toInt(&ok);
    if (!ok || count < 0)
        count = 0;
    count = qMin(count, 12);
    buttonCategories.clear();
    buttonValues.clear();
    buttonExtras.clear();
    for (int i = 0; i < count; ++i) {
        buttonCategories.append(image.buttons[i].category);
        buttonValues.append(image.buttons[i].value);
        buttonExtras.append(image.buttons[i].extra);
    }
}

void Buttoninterface::SlotUpDataButtonUIButton(FlashDataMap image)
{
    ButtonPageUpdated = false;
    ButtonPageRefreshing = true;
    fillFromImage(image);
    ButtonPageRefreshing = false;
    ButtonPageUpdated = true;
}

void Buttoninterface::SlotUpDataButtonUIB(FlashDataMap image)
{
    ButtonPageRefreshing = true;
    fillFromImage(image);
    ButtonPageRefreshing = false;
}

void Buttoninterface::SlotFormResetButton()
{
    ButtonPageRefreshing = true;
    SlotMouseIndex(0);
    PostMsg* hub = PostMsg::GetInstance();
    hub->PostSigMouseIndex(0);
    buttonCategories.clear();
    buttonValues.clear();
    buttonExtras.clear();
    for (int i = 0; i < 12; ++i) {
        buttonCategories.append(DefaultCategories[i]);
        buttonValues.append(DefaultValues[i]);
    }
    hub->PostSigLightToFrom(60);
    ButtonPageRefreshing = false;
}

void Buttoninterface::SlotAddMacroButton()
{
    // The macro buttons of the page come with the macro binding; nothing to rebuild yet.
}

void Buttoninterface::placeOverPage(QWidget* dialog) const
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    dialog->move(origin.x() + (width() - dialog->width()) / 2 + DialogShiftX,
                 origin.y() + (height() - dialog->height()) / 2 + DialogShiftY);
}

void Buttoninterface::on_ImportData_clicked()
{
    if (!UsbFinderC_GetDeviceOnLine(GetCurrentDevicePath().constData())) {
        PostMsg::GetInstance()->PostSigMouseOffLineo(0);
        return;
    }
    ImportOrResetRunning = true;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("SelectFile"), QDir::homePath(),
                                                      QStringLiteral("File(*.bin)"));
    if (!path.isEmpty()) {
        WaitTextIndex = 1;
        {
            UpDataParam wait(nullptr);
            wait.StartCloseTimer();
            wait.ImportMode = true;
            wait.ImportFilePath = path;
            placeOverPage(&wait);
            wait.exec();
            WaitTextIndex = 0;
        }
    }
    ImportOrResetRunning = false;
}

void Buttoninterface::on_Reset_clicked()
{
    if (!UsbFinderC_GetDeviceOnLine(GetCurrentDevicePath().constData())) {
        PostMsg::GetInstance()->PostSigMouseOffLineo(0);
        return;
    }
    ContainReset question(nullptr);
    placeOverPage(&question);
    question.exec();
    if (!question.confirmed)
        return;
    ImportOrResetRunning = true;
    WorkerInstance->OnlineCheckTimer->stop();
    UsbServer_SetBatteryOptimizeEnable(false);
    SendCurrentImage();
    UsbServer_SetClearSetting();
    {
        UpDataParam wait(nullptr);
        wait.StartCloseTimer();
        wait.RefreshWaitMode = true;
        WorkerRunRequested = true;
        WorkerInstance->start(QThread::InheritPriority);
        placeOverPage(&wait);
        wait.exec();
    }
    ImportOrResetRunning = false;
    WorkerInstance->OnlineCheckTimer->start();
}

void Buttoninterface::on_OutputData_clicked()
{
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("FileSave"), QDir::homePath(), QStringLiteral("File(*.bin)"));
    if (path.isEmpty())
        return;
    ExportButtonFile(path, CopyCurrentImage());
}
