#pragma once

#include "device/DeviceAllInfo.h"
#include "platform/hidusb/FlashDataMap.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>

// Stands in for the pages: subscribes to the hub's device signals with the connection type the real
// receivers use (blocking-queued for the device data, automatic for the rest), so emits from the worker
// and the report thread behave as in the program. Everything is recorded on the GUI thread.
class HubRecorder : public QObject
{
    Q_OBJECT

  public:
    struct Event
    {
        QString name;
        QVariantList args;
        QByteArray data; // the image, or the receiver LED record, as the slot saw it
    };

    explicit HubRecorder(QObject* parent = nullptr);

    QVector<Event> events() const { return m_events; }
    QVector<Event> named(const QString& name) const;
    int count(const QString& name) const;
    void clear() { m_events.clear(); }
    // Names in arrival order, for order checks.
    QStringList names() const;

    // Called inside the slot, on the GUI thread, while a blocking emitter still waits.
    std::function<void(const Event&)> onEvent;

    static QByteArray bytesOf(const FlashDataMap& image);

  private slots:
    void onUpDataConfigUI(int kind, int profile, bool valid);
    void onUpDataLightUIButton(FlashDataMap image);
    void onUpDataLightLight(FlashDataMap image);
    void onUpDataLightSensor(FlashDataMap image);
    void onUpDataReportRate(int code);
    void onUpDataDPI(int level);
    void onUpDataDPILed(FlashDataMap image);
    void onBattery(bool charging, int level, bool show);
    void onRGBValue(DongleRGB* rgb);
    void onLongRangeMode(bool enabled);
    void onForm();
    void onFormReset();
    void onUpDataParam(int mode);
    void onSetver(int code);
    void onLabelTextB(QString version, QString flag);
    void onCloseOffOnline();
    void onChangeMainDialog(int index);
    void onCheckUpdate();
    void onMouseOffLineo(int reason);

  private:
    void record(const QString& name, const QVariantList& args, const QByteArray& data = QByteArray());

    QVector<Event> m_events;
};
