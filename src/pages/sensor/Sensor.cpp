#include "pages/sensor/Sensor.h"
#include "ui_Sensor.h"

#include "app/LanguageTables.h"
#include "app/state/SensorPageState.h"
#include "device/PostMsg.h"
#include "windows/MessageDialogSkin.h"

Sensor::Sensor(QWidget* parent) : QWidget(parent), ui(new Ui::Sensor)
{
    ui->setupUi(this);
    ui->label_2->setStyleSheet(MessageLabelStyle(OptionColour(QStringLiteral("LabelColor"))));

    PostMsg* hub = PostMsg::GetInstance();
    connect(hub, SIGNAL(SigUpDataLightSensor(FlashDataMap)), this, SLOT(SlotUpDataSenSorUISensor(FlashDataMap)),
            Qt::BlockingQueuedConnection);
    connect(hub, SIGNAL(SigFormReset()), this, SLOT(SlotFormReset()), Qt::BlockingQueuedConnection);
    connect(hub, SIGNAL(SigUpDataSensorUIB(FlashDataMap)), this, SLOT(SlotUpDataSenSorUIB(FlashDataMap)));
    connect(hub, SIGNAL(SigAllLanguage(int)), this, SLOT(SlotAllLanguage(int)));
    SlotAllLanguage(CurrentLanguage);
}

Sensor::~Sensor()
{
    delete ui;
}

void Sensor::SlotUpDataSenSorUISensor(FlashDataMap image)
{
    SensorPageUpdated = false;
    SensorPageRefreshing = true;
    m_shown = image;
    SensorPageRefreshing = false;
    SensorPageUpdated = true;
}

void Sensor::SlotUpDataSenSorUIB(FlashDataMap image)
{
    SensorPageRefreshing = true;
    m_shown = image;
    SensorPageRefreshing = false;
}

void Sensor::SlotFormReset()
{
    SensorPageRefreshing = true;
    m_shown = FlashDataMap{};
    SensorPageRefreshing = false;
}

void Sensor::SlotAllLanguage(int index)
{
    ui->label_2->setText(LanguageTextOr(SensorTexts, index, 0, ui->label_2->text()));
}
