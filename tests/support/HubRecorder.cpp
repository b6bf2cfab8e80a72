/*
 * Records every hub signal a test may check as an Event with its name, its arguments and, for
 * image or LED signals, the raw bytes the slot received. The constructor subscribes to all of them
 * at once, each slot funnels into record, and the queries named, count and names read the list in
 * arrival order. Device data signals use blocking-queued connections, so the emitting thread waits
 * until the event is recorded, while the others are queued without waiting when they come from
 * another thread. onEvent lets a test act while that blocked emitter still waits.
 */
#include "HubRecorder.h"

#include "device/PostMsg.h"

HubRecorder::HubRecorder(QObject* parent) : QObject(parent)
{
    PostMsg* hub = PostMsg::GetInstance();
    // Qt blocks the emitter until the slot has run on this object's thread, so these signals must
    // be emitted from a thread other than the recorder's own.
    const auto blocking = Qt::BlockingQueuedConnection;
    // String-based connections are matched only at run time; a signature that does not match
    // leaves that signal unrecorded, with only a warning from Qt.
    connect(hub, SIGNAL(SigUpDataConfigUI(int, int, bool)), this, SLOT(onUpDataConfigUI(int, int, bool)), blocking);
    connect(hub, SIGNAL(SigUpDataLightUIButton(FlashDataMap)), this, SLOT(onUpDataLightUIButton(FlashDataMap)),
            blocking);
    connect(hub, SIGNAL(SigUpDataLightLight(FlashDataMap)), this, SLOT(onUpDataLightLight(FlashDataMap)), blocking);
    connect(hub, SIGNAL(SigUpDataLightSensor(FlashDataMap)), this, SLOT(onUpDataLightSensor(FlashDataMap)), blocking);
    connect(hub, SIGNAL(SigUpDataReportRate(int)), this, SLOT(onUpDataReportRate(int)), blocking);
    connect(hub, SIGNAL(SigUpDataDPI(int)), this, SLOT(onUpDataDPI(int)), blocking);
    connect(hub, SIGNAL(SigUpDataDPILed(FlashDataMap)), this, SLOT(onUpDataDPILed(FlashDataMap)), blocking);
    connect(hub, SIGNAL(SigBattery(bool, int, bool)), this, SLOT(onBattery(bool, int, bool)), blocking);
    connect(hub, SIGNAL(SigRGBValue(DongleRGB*)), this, SLOT(onRGBValue(DongleRGB*)), blocking);
    connect(hub, SIGNAL(SigLongRangeMode(bool)), this, SLOT(onLongRangeMode(bool)), blocking);
    connect(hub, SIGNAL(SigForm()), this, SLOT(onForm()), blocking);
    connect(hub, SIGNAL(SigFormReset()), this, SLOT(onFormReset()), blocking);
    // Default connection: direct when emitted on the GUI thread, queued without waiting when
    // emitted from the worker or report thread.
    connect(hub, SIGNAL(SigUpDataParam(int)), this, SLOT(onUpDataParam(int)));
    connect(hub, SIGNAL(SigSetver(int)), this, SLOT(onSetver(int)));
    connect(hub, SIGNAL(SigLabelTextB(QString, QString)), this, SLOT(onLabelTextB(QString, QString)));
    connect(hub, SIGNAL(SigCloseOffOnline()), this, SLOT(onCloseOffOnline()));
    connect(hub, SIGNAL(SigChangeMainDialog(int)), this, SLOT(onChangeMainDialog(int)));
    connect(hub, SIGNAL(SigCheckUpdate()), this, SLOT(onCheckUpdate()));
    connect(hub, SIGNAL(SigMouseOffLineo(int)), this, SLOT(onMouseOffLineo(int)));
}

QByteArray HubRecorder::bytesOf(const FlashDataMap& image)
{
    // The image's raw bytes as the slot received them, for byte-wise comparison with the device
    // memory.
    return QByteArray(reinterpret_cast<const char*>(&image), sizeof(image));
}

QVector<HubRecorder::Event> HubRecorder::named(const QString& name) const
{
    // A copy in arrival order; a name never seen gives an empty vector.
    QVector<Event> result;
    for (const Event& event : m_events) {
        if (event.name == name)
            result.append(event);
    }
    return result;
}

int HubRecorder::count(const QString& name) const
{
    // Scans the whole list and copies the matches on every call.
    return named(name).size();
}

QStringList HubRecorder::names() const
{
    QStringList result;
    for (const Event& event : m_events)
        result.append(event.name);
    return result;
}

void HubRecorder::record(const QString& name, const QVariantList& args, const QByteArray& data)
{
    Event event{name, args, data};
    // Appended before onEvent runs, so the handler already finds this event in the list.
    m_events.append(event);
    if (onEvent)
        onEvent(event);
}

void HubRecorder::onUpDataConfigUI(int kind, int profile, bool valid)
{
    // Arguments are kept in the signal's order: kind, profile, valid.
    record(QStringLiteral("SigUpDataConfigUI"), {kind, profile, valid});
}

void HubRecorder::onUpDataLightUIButton(FlashDataMap image)
{
    // The image is copied to bytes right away, so later changes to an image elsewhere do not alter
    // the record.
    record(QStringLiteral("SigUpDataLightUIButton"), {}, bytesOf(image));
}

void HubRecorder::onUpDataLightLight(FlashDataMap image)
{
    record(QStringLiteral("SigUpDataLightLight"), {}, bytesOf(image));
}

void HubRecorder::onUpDataLightSensor(FlashDataMap image)
{
    record(QStringLiteral("SigUpDataLightSensor"), {}, bytesOf(image));
}

void HubRecorder::onUpDataReportRate(int code)
{
    record(QStringLiteral("SigUpDataReportRate"), {code});
}

void HubRecorder::onUpDataDPI(int level)
{
    record(QStringLiteral("SigUpDataDPI"), {level});
}

void HubRecorder::onUpDataDPILed(FlashDataMap image)
{
    record(QStringLiteral("SigUpDataDPILed"), {}, bytesOf(image));
}

void HubRecorder::onBattery(bool charging, int level, bool show)
{
    // Order kept: charging, level, show.
    record(QStringLiteral("SigBattery"), {charging, level, show});
}

void HubRecorder::onRGBValue(DongleRGB* rgb)
{
    // The record the pointer shows is copied at slot time; the pointer itself is not kept.
    record(QStringLiteral("SigRGBValue"), {}, QByteArray(reinterpret_cast<const char*>(rgb), sizeof(DongleRGB)));
}

void HubRecorder::onLongRangeMode(bool enabled)
{
    record(QStringLiteral("SigLongRangeMode"), {enabled});
}

void HubRecorder::onForm()
{
    record(QStringLiteral("SigForm"), {});
}

void HubRecorder::onFormReset()
{
    record(QStringLiteral("SigFormReset"), {});
}

void HubRecorder::onUpDataParam(int mode)
{
    record(QStringLiteral("SigUpDataParam"), {mode});
}

void HubRecorder::onSetver(int code)
{
    record(QStringLiteral("SigSetver"), {code});
}

void HubRecorder::onLabelTextB(QString version, QString flag)
{
    // Version first, then flag, as the signal carries them.
    record(QStringLiteral("SigLabelTextB"), {version, flag});
}

void HubRecorder::onCloseOffOnline()
{
    record(QStringLiteral("SigCloseOffOnline"), {});
}

void HubRecorder::onChangeMainDialog(int index)
{
    record(QStringLiteral("SigChangeMainDialog"), {index});
}

void HubRecorder::onCheckUpdate()
{
    record(QStringLiteral("SigCheckUpdate"), {});
}

void HubRecorder::onMouseOffLineo(int reason)
{
    // Like every event without image data, only the name and its argument are kept.
    record(QStringLiteral("SigMouseOffLineo"), {reason});
}
